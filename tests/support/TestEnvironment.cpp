// Linked into every test program: the tests run headless and never touch the real home
// folder, however they are started (through CTest or by hand), and the sanitizers get
// their settings without anything in the environment.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("HOME", ONDRALA_TEST_HOME, 1);
        setenv("XDG_DATA_HOME", ONDRALA_TEST_HOME "/.local/share", 1);
        setenv("ONDRALA_SOURCE_DIR", ONDRALA_SOURCE_DIR, 1);
        setenv("ONDRALA_BINARY_DIR", ONDRALA_BINARY_DIR, 1);
    }
};

const TestEnvironment environment;

}  // namespace

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Leaks inside the system's graphics and sound stacks, not ours.
const char* __lsan_default_suppressions()
{
    return "leak:libGLX_mesa\n"
           "leak:libEGL_mesa\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libSDL2\n"
           "leak:libopenal\n"
           "leak:libfontconfig\n";
}

}  // extern "C"

// The whole sample resource script through the engine's resource manager, on a started
// system: mounted as the application mounts it, every item made, none missing or failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "ContentFolder.h"
#include "engine/media/vimbAnimVAF.h"
#include "engine/media/vimbAnimation.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"
#include "engine/resources/vimbResMgr.h"
#include "engine/system/vimbSample.h"
#include "engine/system/vimbStream.h"
#include "support/SystemFixture.h"

namespace {

// The application mounts its folders relative to the current directory.
class InFolder {
public:
    explicit InFolder(const std::string& dir)
    {
        // An empty old_ marks that the starting folder is unknown; the destructor then stays where
        // it is instead of calling chdir with a bad path.
        if (!getcwd(old_, sizeof old_))
            old_[0] = 0;
        ok_ = chdir(dir.c_str()) == 0;
    }
    ~InFolder()
    {
        // A failed return is reported, since later tests in the same process would run in the
        // wrong folder.
        if (old_[0] && chdir(old_) != 0)
            ADD_FAILURE() << "cannot return to " << old_;
    }
    bool ok() const { return ok_; }

private:
    char old_[PATH_MAX];
    bool ok_ = false;
};

TEST(ContentResources, TheResourceManagerMakesEveryItemOfTheSampleScript)
{
    testsupport::SystemGuard sys;
    ASSERT_TRUE(sys.started());
    // Declared after the guard, so the old folder comes back before the system is released. The
    // change of folder has to come before MountRelative, which is given bare folder names.
    InFolder here(content::GameDir());
    ASSERT_TRUE(here.ok());
    vimbResMgr mgr;
    mgr.MountRelative(nullptr);
    for (const char* m : content::kMounts)
        mgr.MountRelative(m);
    mgr.LoadScript("ondrala.vrc");
    ASSERT_GT(mgr.items.Count(), 60);

    // As the loading screen does: one item per call until none is left.
    int made = 0;
    // The cap keeps a LoadNext that never reports the end from hanging the test.
    while (mgr.LoadNext(-1) && made < 10000)
        made++;
    EXPECT_GT(made, 60);
    const VimbSoundState& sound = sys.impl()->sound;
    for (int i = 0; i < mgr.items.Count(); i++) {
        RES_ITEM* it = mgr.items.At(i);
        SCOPED_TRACE(it->name);
        // A text is checked by its lookup alone and leaves the loop before the HasObject
        // assertion.
        if (it->kind == RES_KIND_TEXT) {
            EXPECT_STRNE(mgr.GetText(it->name), "");
            continue;
        }
        ASSERT_TRUE(it->HasObject());
        EXPECT_FALSE(it->failed);
        // The kind decides the cast, so each case may touch only the fields of its own RES_ type.
        switch (it->kind) {
        case RES_KIND_SPRITE:
            EXPECT_NE(static_cast<RES_SPRITE*>(it)->sprite->Texture(), 0u);
            break;
        case RES_KIND_ANIMATION: {
            vimbAnimation* a = static_cast<RES_ANIMATION*>(it)->animation;
            EXPECT_NE(a->Texture(), 0u);
            EXPECT_EQ(a->frameCount, static_cast<RES_ANIMATION*>(it)->frames);
            break;
        }
        case RES_KIND_VAF: {
            vimbAnimVAF* v = static_cast<RES_VAF*>(it)->vaf;
            EXPECT_GE(v->frameCount, 10);
            EXPECT_EQ(v->frames.Count(), v->frameCount);
            for (int t = 0; t < v->textures.Count(); t++)
                EXPECT_NE(v->textures.At(t), 0u) << "page " << t;
            break;
        }
        case RES_KIND_FONT: {
            vimbBitmapFont* f = static_cast<RES_FONT*>(it)->font;
            EXPECT_NE(f->texture, 0u);
            EXPECT_NE(f->glyphs[int('?')], nullptr);
            EXPECT_GT(f->MeasureText("Welcome", false), 0.f);
            break;
        }
        case RES_KIND_SOUND: {
            int32_t id = static_cast<RES_SOUND*>(it)->id;
            // The id indexes a table, so its range is tested first in the same condition. ASSERT
            // ends the test on a bad id or an empty slot, before the next line follows the
            // pointer.
            ASSERT_TRUE(id > 0 && id < 256 && sound.samples[id]);
            EXPECT_TRUE(sound.samples[id]->loaded);
            break;
        }
        case RES_KIND_MUSIC: {
            int32_t id = static_cast<RES_MUSIC*>(it)->id;
            ASSERT_TRUE(id > 0 && id < 32 && sound.music[id]);
            EXPECT_TRUE(sound.music[id]->Usable());
            break;
        }
        default:
            break;
        }
    }
    EXPECT_STREQ(mgr.GetText("Emptily"), "Empty");
    // The items are freed while the system is still held, then the mounts go, since the guard's
    // destructor does not unmount.
    mgr.FreeGroup(-1, false);
    sys->UnmountAll();
}

}  // namespace

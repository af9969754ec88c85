// The GUI manager driven through the system's window: posted mouse and key messages, one
// frame per step, the manager's result each frame.
#include "engine/gui/vimbGUIManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Pictures.h"
#include "MediaFiles.h"
#include "ScratchFolder.h"
#include "SystemFixture.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEdit.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUIText2.h"
#include "engine/gui/GUIWindow.h"
#include "engine/media/vimbBitmapFont.h"
#include "engine/media/vimbSprite.h"

using testsupport::PostKey;
using testsupport::PostMouse;

namespace {

std::function<void()> g_frame;
bool OnFrame()
{
    if (g_frame) g_frame();
    return true;
}

// Counts what the manager tells it.
struct Probe : vimbGUIObject {
    std::vector<std::string>* log;
    Probe(int32_t id, bool isStatic, vimbRect r, std::vector<std::string>* log) : vimbGUIObject(id, isStatic), log(log)
    {
        rect = r;
    }
    void Render() override {}
    void Focus(bool gained) override { log->push_back(std::to_string(id) + (gained ? " focus" : " blur")); }
    void Hover(bool entered) override { log->push_back(std::to_string(id) + (entered ? " enter" : " leave")); }
};

// A window filling the middle of the screen, (312, 234) to (712, 534), no effect running.
class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys = std::make_unique<testsupport::SystemGuard>();
        ASSERT_TRUE(sys->started());
        (*sys)->SetOption(OPT_ON_FRAME, reinterpret_cast<vimbOptionValue>(&OnFrame));
        gui = std::make_unique<vimbGUIManager>();
        window = new GUIWindow(4200, 512, 384, 400, 300);
        gui->AddControl(window);
        plain = std::make_unique<vimbSprite>(vimbTexture(0), 0.0f, 0.0f, 100.0f, 40.0f);
    }
    void TearDown() override
    {
        gui.reset();
        plain.reset();
        font.reset();
        g_frame = nullptr;
        sys.reset();
    }

    // Runs one frame with whatever was posted; the manager's result.
    int Frame()
    {
        int result = 0;
        g_frame = [&] { result = gui->Update(0.02f); };
        EXPECT_TRUE((*sys)->RunLoop());
        return result;
    }
    int Move(int x, int y)
    {
        PostMouse(sys->window(), WM_MOUSEMOVE, x, y);
        return Frame();
    }
    int Press(int x, int y)
    {
        PostMouse(sys->window(), WM_MOUSEMOVE, x, y);
        PostMouse(sys->window(), WM_LBUTTONDOWN, x, y);
        return Frame();
    }
    int Release(int x, int y)
    {
        PostMouse(sys->window(), WM_MOUSEMOVE, x, y);
        PostMouse(sys->window(), WM_LBUTTONUP, x, y);
        return Frame();
    }
    int Type(int vk)
    {
        PostKey(sys->window(), vk, true);
        PostKey(sys->window(), vk, false);
        return Frame();
    }

    // Button centred on (cx, cy) in window units; 100 x 40.
    GUIButton* AddButton(int id, float cx, float cy, bool toggle = false)
    {
        auto* b = new GUIButton(id, window, cx, cy, plain.get(), nullptr, nullptr, 0, 0, toggle, 0);
        gui->AddControl(b);
        return b;
    }

    // Glyphs 10 units wide and 16 high for every character code from 32 up.
    vimbBitmapFont* Font()
    {
        std::map<unsigned char, VFNTGlyph> glyphs;
        for (int c = 32; c < 256; ++c) glyphs[static_cast<unsigned char>(c)] = {c % 16 * 10, c / 16 * 16, 10, 16, 0, 0};
        dir.Write("gui.vfnt", testmedia::VfntFile(glyphs));
        dir.Write("gui.png", testsupport::PatternPicture("png", 160, 256));
        EXPECT_TRUE((*sys)->MountFileSystem(dir.Path().c_str(), nullptr));
        font = std::make_unique<vimbBitmapFont>("gui.vfnt");
        return font.get();
    }

    std::unique_ptr<testsupport::SystemGuard> sys;
    std::unique_ptr<vimbGUIManager> gui;
    std::unique_ptr<vimbSprite> plain;
    std::unique_ptr<vimbBitmapFont> font;
    ScratchFolder dir;
    GUIWindow* window = nullptr;
};

}  // namespace

// The later of two overlapping controls gets the mouse; a hidden one still wins the hit
// test, and a hidden button refuses the click itself.
TEST_F(Gui, OverlapOrder)
{
    AddButton(1, 200, 150);
    GUIButton* top = AddButton(2, 250, 150);  // overlaps the right half of 1
    Frame();
    EXPECT_EQ(Press(520, 384), 0);
    EXPECT_EQ(Release(520, 384), 2);
    EXPECT_EQ(Press(480, 384), 0);
    EXPECT_EQ(Release(480, 384), 1);

    top->visible = false;
    EXPECT_EQ(Press(520, 384), 0);
    EXPECT_EQ(Release(520, 384), 0);
    top->enabled = false;  // a disabled control is passed over
    EXPECT_EQ(Press(520, 384), 0);
    EXPECT_EQ(Release(520, 384), 1);
}

TEST_F(Gui, PressDragOffAndRelease)
{
    AddButton(1, 200, 150);
    Frame();
    EXPECT_EQ(Press(512, 384), 0);
    EXPECT_EQ(Move(40, 40), 0);
    EXPECT_EQ(Release(30, 30), 1);  // captured by the press: the release still fires it
    EXPECT_EQ(gui->captured, nullptr);

    // A release over a button fires it even when the press was outside every control.
    EXPECT_EQ(Press(40, 40), 0);
    EXPECT_EQ(gui->captured, nullptr);
    EXPECT_EQ(Release(512, 384), 1);
}

TEST_F(Gui, TogglesAndPushButtons)
{
    GUIButton* box = AddButton(1, 100, 150, true);
    GUIButton* push = AddButton(2, 300, 150);
    Frame();
    struct Step {
        int x;
        bool checked;
    } steps[] = {{412, true}, {412, false}, {412, true}};
    for (const Step& s : steps) {
        EXPECT_EQ(Press(s.x, 384), 0);
        EXPECT_TRUE(box->IsChecked());  // drawn pressed while held
        EXPECT_EQ(Release(s.x, 384), 1);
        EXPECT_EQ(box->IsChecked(), s.checked);
    }
    EXPECT_EQ(Press(612, 384), 0);
    EXPECT_TRUE(push->IsChecked());
    EXPECT_EQ(Release(612, 384), 2);
    EXPECT_FALSE(push->IsChecked());

    // While the window runs an effect it is disabled, and so are its buttons.
    window->StartEffect(512, 384, WINFX_FADE_JUMP, 1, 1);
    EXPECT_EQ(Press(612, 384), 0);
    EXPECT_EQ(Release(612, 384), 0);
}

TEST_F(Gui, SliderClampsAndFiresWhileDragged)
{
    vimbSprite knob(vimbTexture(0), 0.0f, 0.0f, 20.0f, 20.0f);
    auto* slider = new GUISlider(3, window, 200, 150, 200, 20, &knob, 10, 30, 50);
    gui->AddControl(slider);
    EXPECT_EQ(slider->GetValue(), 30);  // clamped from the start
    EXPECT_EQ(knob.hotX, 10);
    Frame();
    EXPECT_EQ(slider->rect.x1, 412);
    EXPECT_EQ(slider->rect.x2, 612);

    EXPECT_EQ(Press(462, 384), 3);  // fires in the press frame: it is dragged
    EXPECT_FLOAT_EQ(slider->GetValue(), 15);
    EXPECT_EQ(Move(300, 384), 3);
    EXPECT_EQ(slider->GetValue(), 10);
    EXPECT_EQ(Move(900, 200), 3);
    EXPECT_EQ(slider->GetValue(), 30);
    EXPECT_EQ(Release(900, 200), 0);
    EXPECT_EQ(Move(500, 384), 0);
    EXPECT_EQ(slider->GetValue(), 30);

    slider->SetValue(-4);
    EXPECT_EQ(slider->GetValue(), 10);

    // No scale: it never drags.
    auto* flat = new GUISlider(4, window, 200, 250, 200, 20, &knob, 5, 5, 5);
    gui->AddControl(flat);
    Frame();
    EXPECT_EQ(Press(512, 484), 0);
    EXPECT_EQ(Move(600, 484), 0);
    EXPECT_EQ(flat->GetValue(), 5);
    Release(600, 484);
}

TEST_F(Gui, FocusMovesOnPresses)
{
    std::vector<std::string> log;
    auto* a = new Probe(11, false, {0, 0, 100, 100, false}, &log);
    auto* s = new Probe(12, true, {200, 0, 300, 100, false}, &log);
    auto* b = new Probe(13, false, {0, 600, 100, 700, false}, &log);
    gui->AddControl(a);
    gui->AddControl(s);
    gui->AddControl(b);

    gui->SetFocus(11);
    EXPECT_EQ(gui->focused, a);
    gui->SetFocus(12);  // static: the focus stays
    EXPECT_EQ(gui->focused, a);
    b->visible = false;
    gui->SetFocus(13);  // hidden: stays
    EXPECT_EQ(gui->focused, a);
    b->visible = true;
    Press(50, 650);
    EXPECT_EQ(gui->focused, b);
    Release(50, 650);
    gui->SetFocus(999);  // unknown: cleared
    EXPECT_EQ(gui->focused, nullptr);
    EXPECT_EQ(gui->FindControl(999), nullptr);
    EXPECT_EQ(gui->FindControl(12), s);
    Move(250, 50);
    Move(700, 700);
    std::vector<std::string> expected = {"11 focus", "13 enter", "11 blur", "13 focus", "13 blur",
                                         "13 leave", "12 enter", "12 leave"};
    EXPECT_EQ(log, expected);
}

// The field takes printable characters at its cursor, removes with backspace, and keeps
// the text within 170 units.
TEST_F(Gui, EditField)
{
    vimbBitmapFont* f = Font();
    ASSERT_EQ(f->MeasureText("ab", true), 20);
    auto* edit = new GUIEdit(5, 100, 100, 200, f, window, nullptr, "", 1);
    gui->AddControl(edit);
    EXPECT_EQ(edit->height, 20);
    Frame();

    Type('A');
    Type('B');
    EXPECT_STREQ(edit->GetText(), "ab");
    Type(VK_BACK);
    Type(VK_BACK);
    Type(VK_BACK);  // at position 0: nothing
    EXPECT_STREQ(edit->GetText(), "");
    EXPECT_EQ(edit->cursorPos, 0);
    for (int vk : {VK_ESCAPE, VK_TAB, VK_RETURN}) Type(vk);
    EXPECT_STREQ(edit->GetText(), "");

    edit->SetText(std::string(16, 'x').c_str());
    Type('Y');  // 17 characters: 170 units
    EXPECT_EQ(std::strlen(edit->GetText()), 17u);
    Type('Z');
    EXPECT_EQ(std::strlen(edit->GetText()), 17u);
    EXPECT_EQ(edit->cursorPos, 17);

    edit->SetText(std::string(100, 'q').c_str());
    EXPECT_EQ(std::strlen(edit->GetText()), 63u);

    // A window popped out to nothing is hidden, and its field no longer edits.
    edit->SetText("ok");
    window->StartEffect(512, 384, WINFX_POP_OUT, 6, 1);
    for (int i = 0; i < 60 && window->effect != WINFX_NONE; ++i) Frame();
    EXPECT_EQ(window->effect, WINFX_NONE);
    EXPECT_FALSE(window->visible);
    Type('K');
    EXPECT_STREQ(edit->GetText(), "ok");
}

TEST_F(Gui, LabelsFollowTheirRectangle)
{
    vimbBitmapFont* f = Font();
    auto* label = new GUIText2(6, f, window, 200, 50, 1, 1, "abcd", FONT_ALIGN_CENTRE, false);
    gui->AddControl(label);
    EXPECT_EQ(label->halfWidth, 20);
    EXPECT_EQ(label->height, 16);
    Frame();
    EXPECT_EQ(label->rect.x1, 312 + 180);
    EXPECT_EQ(label->rect.x2, 312 + 220);
    EXPECT_EQ(Press(512, 284), 0);
    EXPECT_EQ(Release(512, 284), 6);
    label->SetText(nullptr);
    EXPECT_STREQ(label->GetText(), "abcd");
    label->SetText(std::string(300, 'w').c_str());
    EXPECT_EQ(std::strlen(label->GetText()), 255u);
}

// A button without a normal picture is hidden and disabled; the logo button stays inert
// while its pictures have no texture.
TEST_F(Gui, ButtonsWithoutPictures)
{
    auto* missing = new GUIButton(2, window, 200, 250, nullptr, nullptr, nullptr, 0, 0, false, 0);
    gui->AddControl(missing);
    EXPECT_FALSE(missing->visible);
    EXPECT_FALSE(missing->enabled);

    GUIButton* logo = AddButton(GUI_MENU_WEBSITE, 200, 150);
    Frame();
    EXPECT_EQ(Press(512, 384), 0);
    EXPECT_EQ(Release(512, 384), 0);

    vimbTexture tex = (*sys)->NewTexture(128, 64);
    ASSERT_NE(tex, 0u);
    vimbSprite pictured(tex, 0.0f, 0.0f, 100.0f, 40.0f);
    auto* ready = new GUIButton(GUI_MENU_WEBSITE, window, 200, 150, &pictured, nullptr, nullptr, 0, 0, false, 0);
    gui->AddControl(ready);  // above the first one
    Frame();
    EXPECT_EQ(Press(512, 384), 0);
    EXPECT_EQ(Release(512, 384), GUI_MENU_WEBSITE);
    EXPECT_FALSE(logo->IsChecked());
    (*sys)->DeleteTexture(tex);
}

/*
 * Runs the application: Run sets options and callbacks, starts the system, loads, then hands
 * control to the system loop, and the callbacks come back in through g_Application. Widgets sit in
 * one list of all those registered and two lists of the active ones, which Activate fills from the
 * front. Update walks from the head and Render from the tail, so the widget activated last updates
 * first and is drawn over the others. Exceptions from the widget calls are swallowed, so one
 * widget does not stop the rest.
 */
#include "engine/system/vimbEngine.h"

#include <vector>

#include "engine/resources/vimbResMgr.h"
#include "engine/system/vimbPtrList.h"
#include "engine/system/vimbWidget.h"

vimbEngine* g_Application = nullptr;

namespace {

// The screen walks copy the list first: a screen may activate or deactivate screens,
// itself or others, while it runs, and a screen that left the list before its turn is
// skipped rather than reached through a freed node.
std::vector<vimbWidget*> Snapshot(vimbPtrList* list, bool fromTail)
{
    std::vector<vimbWidget*> out;
    if (fromTail) {
        list->Last();
        while (void* p = list->Prev()) out.push_back(static_cast<vimbWidget*>(p));
    } else {
        list->First();
        while (void* p = list->Next()) out.push_back(static_cast<vimbWidget*>(p));
    }
    return out;
}

// Restarts the list's own cursor, so it must not be called inside a First and Next walk of the
// same list; the callers walk a Snapshot instead.
bool Contains(vimbPtrList* list, vimbWidget* w)
{
    list->First();
    while (void* p = list->Next())
        if (p == w) return true;
    return false;
}

}  // namespace

vimbEngine::vimbEngine()
{
    registered = new vimbPtrList();
    registered->Init(0);
    updateOrder = new vimbPtrList();
    updateOrder->Init(0);
    renderOrder = new vimbPtrList();
    renderOrder->Init(0);
}

vimbEngine::~vimbEngine()
{
    delete registered;
    delete updateOrder;
    delete renderOrder;
    registered = updateOrder = renderOrder = nullptr;
    delete event;
    event = nullptr;
    // Goes before TearDown, so that the resource manager is destroyed while the system is still
    // up.
    delete resMgr;
    resMgr = nullptr;
    system->TearDown();
    g_Application = nullptr;
}

bool vimbEngine::Run(const char*, const char* title)
{
    system->SetOption(OPT_ON_FRAME, reinterpret_cast<vimbOptionValue>(&FrameCallback));
    system->SetOption(OPT_ON_RENDER, reinterpret_cast<vimbOptionValue>(&RenderCallback));
    system->SetOption(OPT_ON_CLOSE, reinterpret_cast<vimbOptionValue>(&ExitCallback));
    system->SetOption(OPT_ON_FOCUS_LOST, reinterpret_cast<vimbOptionValue>(&FocusLostCallback));
    system->SetOption(OPT_ON_FOCUS_GAINED, reinterpret_cast<vimbOptionValue>(&FocusGainedCallback));
    system->SetOption(OPT_ON_DEVICE_RESET, reinterpret_cast<vimbOptionValue>(&GfxRestoreCallback));
    system->SetOption(OPT_TITLE, reinterpret_cast<vimbOptionValue>(title));
    system->SetOption(OPT_FULLSCREEN, 1);
    system->SetOption(OPT_COLOUR_DEPTH, 32);
    system->SetOption(OPT_HIDE_CURSOR, 1);
    system->SetOption(OPT_RUN_INACTIVE, 0);
    system->SetOption(OPT_FRAME_RATE, 0);
    system->SetOption(OPT_SMOOTH_TEXTURES, 1);
    // Runs after the defaults above and before StartUp, so an override can still change an option
    // before the system starts.
    if (!PreInit()) return false;
    if (!system->StartUp()) return false;
    system->SeedRandom(0);
    resMgr = new vimbResMgr(nullptr);
    event = new vimbInputEvent();
    if (!Load()) return false;
    system->RunLoop();
    return true;
}

bool vimbEngine::RegisterWidget(vimbWidget* widget, int32_t id)
{
    if (!widget) return false;
    // A negative id leaves the widget with the id it already has.
    if (id >= 0) widget->id = id;
    widget->engine = this;
    try {
        widget->OnRegister();
    } catch (...) {
    }
    registered->PushBack(widget);
    return true;
}

vimbWidget* vimbEngine::FindWidget(int32_t id)
{
    for (vimbWidget* w : Snapshot(registered, false))
        if (w->id == id) return w;
    return nullptr;
}

void vimbEngine::Activate(int32_t id, bool modal)
{
    vimbWidget* w = FindWidget(id);
    if (!w) return;
    w->modal = modal;
    try {
        w->OnActivate();
    } catch (...) {
    }
    // Both lists take the newcomer at the front. After activating 1 and then 2, Update visits 2, 1
    // and RenderWidgets visits 1, 2.
    updateOrder->PushFront(w);
    renderOrder->PushFront(w);
}

void vimbEngine::Deactivate(int32_t id)
{
    vimbWidget* w = FindWidget(id);
    if (!w) return;
    try {
        w->OnDeactivate();
    } catch (...) {
    }
    updateOrder->Remove(w);
    renderOrder->Remove(w);
}

bool vimbEngine::Update(float dt)
{
    if (event) event->Pop();
    bool result = false;
    for (vimbWidget* w : Snapshot(updateOrder, false)) {
        if (!Contains(updateOrder, w)) continue;
        if (!result) {
            try {
                result = w->Update(dt);
            } catch (...) {
                result = false;
            }
        }
        // A modal widget ends the walk whatever its Update returned: with 3 modal above 2 and 1,
        // only 3 is updated. Without one, a true result still keeps the widgets below from
        // updating.
        if (w->modal) break;
    }
    return result;
}

bool vimbEngine::Render()
{
    system->BeginDraw(nullptr);
    bool r = RenderWidgets();
    system->EndDraw();
    return r;
}

bool vimbEngine::RenderWidgets()
{
    for (vimbWidget* w : Snapshot(renderOrder, true)) {
        if (!Contains(renderOrder, w)) continue;
        try {
            // True ends the drawing, leaving out the widgets above; one that throws is passed
            // over.
            if (w->Render()) return true;
        } catch (...) {
        }
    }
    return false;
}

bool vimbEngine::FrameCallback() { return g_Application ? g_Application->Update(g_Application->system->FrameTime()) : true; }
bool vimbEngine::RenderCallback() { return g_Application ? g_Application->Render() : false; }
bool vimbEngine::ExitCallback() { return g_Application ? g_Application->OnExitRequest() : true; }
bool vimbEngine::FocusLostCallback() { return g_Application ? g_Application->OnFocusLost() : true; }
bool vimbEngine::FocusGainedCallback() { return g_Application ? g_Application->OnFocusGained() : true; }
bool vimbEngine::GfxRestoreCallback() { return g_Application ? g_Application->OnGfxRestore() : true; }

// The application base: configures and starts the system, runs the main loop, owns the
// resource manager and the input event record, and keeps the screens in three lists
// (registered; active for update, newest first; active for render, walked oldest first).
#pragma once

#include "engine/system/vimbBasic.h"
#include "engine/system/vimbInputEvent.h"

class vimbPtrList;
class vimbResMgr;
class vimbWidget;

class vimbEngine : public vimbBasic {
public:
    vimbEngine();
    ~vimbEngine() override;

    virtual bool PreInit() { return true; }
    virtual bool Load() { return true; }
    // Pops one event and updates the screens; true ends the main loop.
    virtual bool Update(float dt);
    virtual bool Render();
    virtual bool OnExitRequest() { return true; }
    virtual bool OnFocusLost() { return false; }
    virtual bool OnFocusGained() { return false; }
    // Its result becomes the result of a device reset.
    virtual bool OnGfxRestore() { return false; }

    // The save path is accepted and not used.
    bool Run(const char* savePath, const char* title);
    bool RegisterWidget(vimbWidget* widget, int32_t id);
    vimbWidget* FindWidget(int32_t id);
    void Activate(int32_t id, bool modal);
    void Deactivate(int32_t id);
    bool RenderWidgets();

    // The system callbacks installed by Run; each reaches the application pointer.
    static bool FrameCallback();
    static bool RenderCallback();
    static bool ExitCallback();
    static bool FocusLostCallback();
    static bool FocusGainedCallback();
    static bool GfxRestoreCallback();

    vimbResMgr* resMgr = nullptr;
    vimbInputEvent* event = nullptr;
    vimbPtrList* registered = nullptr;
    vimbPtrList* updateOrder = nullptr;
    vimbPtrList* renderOrder = nullptr;
};

// The single application, set by the application's constructor and cleared by the
// engine's destructor.
extern vimbEngine* g_Application;

// A screen of the application: registered once with the engine, then activated and
// deactivated any number of times. The application owns and deletes its screens.
#pragma once

#include "engine/system/vimbBasic.h"

class vimbEngine;

class vimbWidget : public vimbBasic {
public:
    ~vimbWidget() override = default;

    virtual void OnRegister() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // True ends the main loop.
    virtual bool Update(float dt) { return false; }
    // True stops the drawing of the screens above this one.
    virtual bool Render() { return false; }

    vimbEngine* engine = nullptr;
    int32_t id = -1;
    bool modal = false;
};

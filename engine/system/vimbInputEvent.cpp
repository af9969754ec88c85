/*
 * Keeps a reference to the system object from constructor to destructor; Pop hands that object
 * this record to fill.
 */
#include "engine/system/vimbInputEvent.h"

#include "engine/system/c_VIMB.h"

vimbInputEvent::vimbInputEvent() : system(AcquireSystem(1)) {}

vimbInputEvent::~vimbInputEvent() { system->ReleaseRef(); }

void vimbInputEvent::Pop() { system->PopEvent(this); }

bool vimbInputEvent::IsPress(int32_t k) const
{
    return (type == EVENT_KEY_DOWN || type == EVENT_BUTTON_DOWN) && key == k;
}

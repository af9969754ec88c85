// The engine's callback interface. Whoever is handed a callback object (the tween list,
// for example) owns it and deletes it through the virtual destructor.
#pragma once

namespace Callbacks {

class Callback {
public:
    virtual void Invoke() = 0;
    virtual ~Callback() = default;
};

}  // namespace Callbacks

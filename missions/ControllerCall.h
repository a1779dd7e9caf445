#pragma once
// A button or animation event of shared content calling the scene's controllers: `Call` runs
// the named operation ("GameManager.OnTapPause") on the object tagged "GameController".
#include <string>

#include "engine/object.h"
#include "engine/registry.h"

class ControllerCall : public engine::Component {
public:
    void Call(std::string operation);

    static void reflect(engine::TypeBuilder<ControllerCall>& t) { t.op("Call", &ControllerCall::Call); }
};

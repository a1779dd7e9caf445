#pragma once
// The engine's controller asset: a parsed controller file shared by every animator using it.
#include <memory>
#include <string>

#include "runtime/animation/backend/controller.h"

namespace engine {

struct AnimatorController {
    std::string name;
    std::shared_ptr<const engine::backend::anim::ControllerData> data;
};

}  // namespace engine

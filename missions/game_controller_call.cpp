#include "missions/game_controller_call.h"

#include <string>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/registry.h"

bool call_on_game_controller(std::string_view type_and_operation, std::string_view caller) {
    const std::string call(type_and_operation);
    auto report = [&](const std::string& what) {
        engine::log::warning_once(std::string(caller) + ":" + call, std::string(caller) + ": cannot call " + call + ": " + what);
        return false;
    };
    const auto dot = call.find('.');
    if (dot == std::string::npos) return report("expected \"Type.Operation\"");
    engine::GameObject* controller = engine::find_with_tag("GameController");
    if (!controller) return report("no object tagged GameController");
    engine::Component* target = controller->get_component_by_name(call.substr(0, dot));
    if (!target) return report("no " + call.substr(0, dot) + " on the object tagged GameController");
    const engine::OpInfo* op = target->type().find_op(call.substr(dot + 1));
    if (!op || op->arg != engine::ArgKind::None) return report("no such operation without an argument");
    op->call(*target, engine::OpArg{});
    return true;
}

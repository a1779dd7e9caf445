/*
 * Runs an operation picked by text: the name is split, the component is found by type name, and
 * the operation is looked up in that component's reflected type. Each failing step leaves through
 * report, which logs and returns false.
 */
#include "missions/named_call.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"

namespace {

bool report(std::string_view caller, const std::string& call, const std::string& what) {
    engine::log::warn_once(std::string(caller) + ": cannot call " + call + ": " + what);
    return false;
}

}  // namespace

bool call_named_operation(engine::GameObject* target, std::string_view type_and_operation, std::string_view caller) {
    const std::string call(type_and_operation);
    // The first dot splits: "Zidadid_Controler.Counter_enemy" gives that type and Counter_enemy.
    const auto dot = call.find('.');
    if (dot == std::string::npos) return report(caller, call, "expected \"Type.Operation\"");
    if (!target) return report(caller, call, "no target object");
    engine::Component* component = target->get_component_by_name(call.substr(0, dot));
    if (!component) return report(caller, call, "no " + call.substr(0, dot) + " on " + target->path());
    const engine::OpInfo* op = component->type().find_op(call.substr(dot + 1));
    // An operation that takes an argument is refused too, since the call below passes an empty
    // OpArg.
    if (!op || op->arg != engine::ArgKind::None) return report(caller, call, "no such operation without an argument");
    op->call(*component, engine::OpArg{});
    return true;
}

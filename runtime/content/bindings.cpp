// Button bindings ("on_click": [{"target": path, "call": "Type.Operation", "arg": ...}]) and the
// arguments of bound or called operations.
#include "runtime/content/object_files.h"
#include "runtime/content/reading.h"

using nlohmann::json;

namespace engine {

// Builds one BindingDesc per entry, in list order, with the type and operation already resolved to
// registry pointers. Each check relies on fail not returning: bd.type is dereferenced right after
// its null test. An empty list adds nothing.
void ObjectReader::parse_bindings(ComponentDesc& c, const json& v, const Where& at, Refs& refs, int levels_out) {
    if (!v.is_array()) at.fail("expected a list of {\"target\": path, \"call\": \"Type.Operation\"}");
    for (size_t i = 0; i < v.size(); ++i) {
        const json& b = v[i];
        const Where entry = at[i];
        if (!b.is_object() || !b.contains("call") || !b["call"].is_string())
            entry.fail("expected {\"target\": path, \"call\": \"Type.Operation\", \"arg\": ...}");
        reading::expect_keys(b, {"target", "call", "arg"}, entry);
        BindingDesc bd;
        bd.levels_out = levels_out;
        const std::string call = b["call"].get<std::string>();
        // Split at the first dot: "Door.Open" gives type "Door" and operation "Open", while
        // "A.B.C" asks type "A" for an operation "B.C".
        const auto dot = call.find('.');
        if (dot == std::string::npos) entry["call"].fail("expected \"Type.Operation\"");
        bd.type = Registry::get().find(call.substr(0, dot));
        if (!bd.type) entry["call"].fail("unknown component type '" + call.substr(0, dot) + "'");
        bd.op = bd.type->find_op(call.substr(dot + 1));
        if (!bd.op) entry["call"].fail("'" + bd.type->name + "' has no operation '" + call.substr(dot + 1) + "'");
        // A missing "arg" is handed on as null, which passes for operations that take nothing or
        // an object and is refused for an int, a number or a string.
        bd.arg = parse_op_arg(*bd.op, b.contains("arg") ? b["arg"] : json(), entry["arg"]);
        if (b.contains("target")) {
            if (!b["target"].is_string()) entry["target"].fail("expected an object path");
            bd.target = b["target"].get<std::string>();
        }
        // Targets are only queued here, together with the component type that owns the operation
        // and the place to report. An empty target needs no lookup, so it is not queued.
        if (!bd.target.empty()) refs.push_back(PendingRef{bd.target, FieldKind::ComponentRef, bd.type->cpp, entry["target"]});
        c.on_click.push_back(std::move(bd));
    }
}

// Sets the one member of OpArg that belongs to the operation's kind; the others keep their
// defaults.
OpArg parse_op_arg(const OpInfo& op, const json& a, const Where& at) {
    OpArg arg;
    arg.kind = op.arg;
    switch (op.arg) {
        case ArgKind::None:
            if (!a.is_null()) at.fail("'" + op.name + "' takes no argument");
            break;
        case ArgKind::Int: {
            // 3.0 is refused as well, since the JSON parser keeps it as a floating-point number.
            if (!a.is_number_integer()) at.fail("'" + op.name + "' takes an int");
            const auto i = reading::int_from_json(a);
            if (!i) at.fail("'" + op.name + "' takes an int in " + reading::int_range);
            arg.i = *i;
            break;
        }
        case ArgKind::Float:
            if (!a.is_number()) at.fail("'" + op.name + "' takes a number");
            // Whole numbers are welcome too, but 1e300 has to be stopped before the narrowing
            // below.
            if (!reading::fits_float(a)) at.fail("'" + op.name + "' takes a number that fits a float");
            arg.f = a.get<float>();
            break;
        case ArgKind::String:
            if (!a.is_string()) at.fail("'" + op.name + "' takes a string");
            arg.s = a.get<std::string>();
            break;
        case ArgKind::Object:
            if (!a.is_string() && !a.is_null()) at.fail("'" + op.name + "' takes an object path");
            arg.s = a.is_string() ? a.get<std::string>() : "";
            break;
    }
    return arg;
}

}  // namespace engine

/*
 * Prints the registered engine types with their fields and operations, as indented text written
 * type by type, or as one JSON object collected first and dumped after the loop. The ordered JSON
 * type keeps the registry's order.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "engine/registry.h"

namespace brawl {

int types(bool as_json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const engine::TypeInfo* t : engine::Registry::get().all()) {
        if (as_json) {
            nlohmann::ordered_json fields = nlohmann::ordered_json::array(), ops = nlohmann::ordered_json::array();
            // Inside the braces, pairs that start with a string make nlohmann build an object, so
            // the array gains {"name": ..., "kind": ...}.
            for (auto& f : t->fields) fields.push_back({{"name", f.name}, {"kind", engine::field_kind_text(f)}});
            for (auto& o : t->ops) ops.push_back({{"name", o.name}, {"arg", engine::arg_kind_name(o.arg)}});
            all[t->name] = {{"fields", fields}, {"operations", ops}};
            continue;
        }
        std::cout << t->name << "\n";
        for (auto& f : t->fields) std::cout << "  field " << f.name << ": " << engine::field_kind_text(f) << "\n";
        for (auto& o : t->ops)
            std::cout << "  op    " << o.name << (o.arg == engine::ArgKind::None ? "()" : "(" + std::string(engine::arg_kind_name(o.arg)) + ")")
                      << "\n";
    }
    if (as_json) std::cout << all.dump(2) << "\n";
    return 0;
}

}  // namespace brawl

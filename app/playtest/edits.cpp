/*
 * Turns command-line texts into scenario steps that set one field at frame 0. The text is cut at
 * its first equals sign, then the part before it is split from the right into field, component
 * type with optional index, and object path. A malformed text or a refused step throws
 * std::invalid_argument, so parse_edits returns a step for every text or none at all.
 */
#include "app/playtest/edits.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace brawl::playtest {
namespace {

// "Collider[1]" is the second Collider of the object: takes the index off the type's name.
int component_index(std::string& type, const std::string& form) {
    const auto open = type.find('[');
    if (open == std::string::npos) return 0;
    const std::string digits = type.substr(open + 1, type.size() - open - 2);
    // At most four digits, so std::stoi cannot overflow. "Collider[" leaves the digits empty and
    // is refused here too.
    if (open == 0 || type.back() != ']' || digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument(form);
    type.resize(open);
    return std::stoi(digits);
}

}  // namespace

engine::ScenarioStep parse_edit(const std::string& text) {
    const std::string form = "expected PATH.Component.field=VALUE, not '" + text + "'";
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals + 1 == text.size()) throw std::invalid_argument(form);
    const std::string target = text.substr(0, equals), value_text = text.substr(equals + 1);
    // The field and the type have no dots; an object's name may.
    const auto field_dot = target.rfind('.');
    // In Crate.2.Collider[1].size the path is Crate.2. A last dot at position 0 is ruled out
    // first, since field_dot - 1 would wrap round.
    const auto type_dot = field_dot == std::string::npos || field_dot == 0 ? std::string::npos : target.rfind('.', field_dot - 1);
    if (type_dot == std::string::npos || type_dot == 0 || field_dot == type_dot + 1 || field_dot + 1 == target.size())
        throw std::invalid_argument(form);
    std::string type = target.substr(type_dot + 1, field_dot - type_dot - 1);
    const int index = component_index(type, form);
    nlohmann::json value = nlohmann::json::parse(value_text, nullptr, false);
    // Run is not JSON and becomes a string, while 7 stays a number.
    if (value.is_discarded()) value = value_text;
    engine::ScenarioStep step;
    const std::string why =
        engine::ScenarioStep::set(0, target.substr(0, type_dot), std::move(type), index, target.substr(field_dot + 1), value, step);
    if (!why.empty()) throw std::invalid_argument(text + ": " + why);
    step.location = "--set " + text;
    return step;
}

std::vector<engine::ScenarioStep> parse_edits(const std::vector<std::string>& texts) {
    std::vector<engine::ScenarioStep> out;
    for (const std::string& t : texts) out.push_back(parse_edit(t));
    return out;
}

}  // namespace brawl::playtest

#pragma once
// The nesting that every reader of JSON text refuses (content, scenarios, animator controllers):
// readers of a value recurse, and the deepest content nests 13 levels.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int max_json_depth = 200;

namespace detail {

// Counts the containers open while a text is read, and stops the read at the first that opens
// at the limit (or at the first syntax error, which the parse proper then reports).
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    bool too_deep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open() {
        too_deep = open_ >= max_json_depth;
        ++open_;
        return !too_deep;
    }
    bool close() {
        --open_;
        return true;
    }
    int open_ = 0;
};

}  // namespace detail

// Whether the text opens a container at or past the limit, read once without building anything.
// Done before the parse, not in a parser callback: with a callback the library looks back over
// all of a container's elements each time one of them closes, n * n steps for n elements.
template <class Iterator>
bool nests_too_deep(Iterator first, Iterator last) {
    detail::DepthCheck check;
    nlohmann::json::sax_parse(first, last, &check);
    return check.too_deep;
}

}  // namespace engine

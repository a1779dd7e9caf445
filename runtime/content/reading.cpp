/*
 * Loads content files as text and JSON, and checks the basic shapes of values for the readers
 * above it. A file's text goes through parse_json_text, which reports errors by byte, and
 * json_of_text turns that byte into a line and column. The value helpers come in two sorts: tests
 * and conversions that return false or nothing and leave the message to the caller, and functions
 * taking a Where that fail at that place.
 */
#include "runtime/content/reading.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine::reading {

std::optional<std::string> text_of(const fs::path& p) {
    // Binary mode keeps the bytes as they are in the file, with no translation of line ends, so
    // byte positions in the text match the file.
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string read_text(const fs::path& p) {
    auto text = text_of(p);
    if (!text) Where(p.string()).fail("cannot read the file");
    return *std::move(text);
}

namespace {

// Hands the parser a text byte by byte and counts what it took, so that an error the parser
// reports without a position (a number too large, a nesting refused) still names its byte.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The count lives outside the iterator because iterators are copied freely; all copies add to
    // the same number.
    CountingIterator(const char* at, size_t* taken) : at_(at), taken_(taken) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        ++*taken_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    // Only the position is compared, so an iterator equals the end whatever has been counted.
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    size_t* taken_;
};

}  // namespace

// Goes over the text twice: once to measure the nesting, then to parse it. Failures of either pass
// leave as JsonTextError with a byte offset.
json parse_json_text(const std::string& text) {
    size_t taken = 0;
    const auto first = [&] { return CountingIterator(text.data(), &taken); };
    const auto last = [&] { return CountingIterator(text.data() + text.size(), &taken); };
    if (nests_too_deep(first(), last()))
        throw JsonTextError{taken, "nested deeper than " + std::to_string(max_json_depth) + " levels"};
    // The nesting pass has moved the shared count to the end of the text; without the reset,
    // offsets from the parse would be too large by that much.
    taken = 0;
    try {
        return json::parse(first(), last());
    } catch (const json::parse_error& e) {
        // This exception carries its own byte position; the handlers below have to use the count.
        // The general handler stands last, since it would otherwise catch the specific ones.
        throw JsonTextError{e.byte, "not valid JSON"};
    } catch (const json::out_of_range&) {
        // Raised for a number such as 1e400.
        throw JsonTextError{taken, "a number beyond the range of a double"};
    } catch (const json::exception&) {
        throw JsonTextError{taken, "not valid JSON"};
    }
}

json read_json(const fs::path& p) { return json_of_text(read_text(p), p); }

json json_of_text(const std::string& text, const fs::path& p) {
    try {
        return parse_json_text(text);
    } catch (const JsonTextError& e) {
        size_t line = 1, col = 1;
        for (size_t i = 0; i < std::min(e.byte, text.size()); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        throw ContentError(p.string(), "line " + std::to_string(line) + " column " + std::to_string(col), e.what);
    }
}

std::vector<fs::path> json_files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    // A folder that does not exist counts as empty, which makes it optional.
    if (!fs::is_directory(dir)) return out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // Directory order is unspecified; sorting makes the reading order the same everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

void expect_keys(const json& j, std::initializer_list<const char*> allowed, const Where& at) {
    for (auto& [k, v] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) at[k].fail("unknown key '" + k + "'");
    }
}

std::optional<int> int_from_json(const json& v) {
    // The parser stores integers without a minus sign as unsigned, so these are compared as
    // uint64_t: 3000000000 is refused before get<int> could wrap it. Negative ones take the signed
    // branch, and 2.0 is refused as it is no integer.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    } else if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
               v.get<int64_t>() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return v.get<int>();
}

bool fits_float(const json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Tested as a double, before the narrowing that could turn it into infinity.
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool is_numbers(const json& j, size_t n) {
    return j.is_array() && j.size() == n && std::all_of(j.begin(), j.end(), [](auto& x) { return x.is_number(); });
}

void expect_floats(const json& numbers, const Where& at) {
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!fits_float(numbers[i])) at[i].fail("expected a number that fits a float");
}

std::optional<glm::vec3> vec3_from_json(const json& j) {
    if (!is_numbers(j, 3)) return std::nullopt;
    // No range check here; vec3_of makes it before calling.
    return glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

glm::vec3 vec3_of(const json& j, const Where& at) {
    if (j.is_number()) {
        if (!fits_float(j)) at.fail("expected a number that fits a float");
        return glm::vec3(j.get<float>());
    }
    if (!is_numbers(j, 3)) at.fail("expected an array of 3 numbers");
    expect_floats(j, at);
    return *vec3_from_json(j);
}

Color color_of(const json& v, const Where& at) {
    // The range is checked first because color_from_json narrows without checking. Other shapes
    // pass by and are judged there.
    if (is_numbers(v, 3) || is_numbers(v, 4)) expect_floats(v, at);
    if (auto c = color_from_json(v)) return *c;
    at.fail("expected a colour: [r, g, b(, a)] or \"#rrggbb\"");
}

int layer_of(const std::array<std::string, 32>& layers, const json& v, const Where& at, std::string_view unknown) {
    if (v.is_number_integer()) {
        // Read whole first: 4294967296 taken as an int would wrap to layer 0.
        const auto n = int_from_json(v);
        if (!n || *n < 0 || *n > 31) at.fail("expected a layer 0..31");
        return *n;
    }
    if (v.is_string()) {
        // Slots without a name are skipped, so an empty string never selects one.
        for (size_t i = 0; i < 32; ++i)
            if (layers[i] == v.get<std::string>() && !layers[i].empty()) return static_cast<int>(i);
        at.fail("unknown layer '" + v.get<std::string>() + "'" + std::string(unknown));
    }
    at.fail("expected a layer name or number");
}

}  // namespace engine::reading

namespace engine {

std::optional<Color> color_from_json(const json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The digits are verified up front because stoi would throw on a pair such as "zz".
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Two hex digits become 0 to 1: "#ff8000" gives 1.0, about 0.5 and 0.0, with alpha 1
            // as no fourth pair is present.
            auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            return Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        }
    } else if (reading::is_numbers(v, 3) || reading::is_numbers(v, 4)) {
        return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    return std::nullopt;
}

}  // namespace engine

// Saving an edited field into its content file: the value's place found by scanning the text
// itself (so every other byte, spacing and comments-free layout included, stays as written),
// the new value written in the form the old one had, a one-hunk diff, backup and file written
// atomically.
#include "runtime/content/content_save.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runtime/atomic_file.h"
#include "runtime/content/reading.h"
#include "runtime/json_limits.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {
namespace {

// Walks JSON text without building it, to find where a value begins and ends.
class Scanner {
public:
    // Keeps a reference, so the text must outlive the scanner. After string or skip has returned
    // false the position is wherever the scan stopped, and callers give up instead of going on.
    explicit Scanner(const std::string& s) : s_(s) {}

    size_t at() const { return i_; }
    void seek(size_t at) { i_ = at; }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Moves past white space even when the answer is no; only eat consumes the character.
    bool peek(char c) {
        space();
        return i_ < s_.size() && s_[i_] == c;
    }
    bool eat(char c) {
        if (!peek(c)) return false;
        ++i_;
        return true;
    }
    // A string, decoded (escapes of the Basic Multilingual Plane as UTF-8), into `out` if given.
    bool string(std::string* out) {
        if (!eat('"')) return false;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            if (c != '\\') {
                if (out) *out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            // The four hex digits must all lie inside the text before they are cut out.
            if (e == 'u') {
                if (i_ + 4 > s_.size()) return false;
                const unsigned cp = static_cast<unsigned>(std::stoul(s_.substr(i_, 4), nullptr, 16));
                i_ += 4;
                if (out) utf8(cp, *out);
            } else if (out) {
                // The two strings run in parallel: 'n' is at place 5 in the first, and place 5 of
                // the second is a line feed. When nothing is collected, the character after the
                // backslash is merely passed over, which is enough to keep an escaped quote from
                // ending the string.
                const std::string from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
                const auto k = from.find(e);
                if (k == std::string::npos) return false;
                *out += to[k];
            }
        }
        return false;
    }
    // Past one value of any kind.
    bool skip(int depth = 0) {
        // Each nested list or object is one more recursive call, so the depth limit also bounds
        // the stack.
        if (depth > max_json_depth) return false;
        space();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '"') return string(nullptr);
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++i_;
            // An empty container is settled here, because the loop below demands at least one
            // element.
            if (eat(close)) return true;
            do {
                if (c == '{' && !(string(nullptr) && eat(':'))) return false;
                if (!skip(depth + 1)) return false;
            } while (eat(','));
            return eat(close);
        }
        // A number, true, false or null runs up to the next delimiter and its spelling is not
        // checked; plan_content_save parses the whole result at the end.
        const size_t from = i_;
        while (i_ < s_.size() && std::string_view("]},: \t\r\n").find(s_[i_]) == std::string_view::npos) ++i_;
        // Nothing consumed means no value stood here, as after the comma in "[1,]".
        return i_ > from;
    }

private:
    // Two bytes below 0x800 and three from there on: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82
    // AC.
    static void utf8(unsigned cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    const std::string& s_;
    size_t i_ = 0;
};

// Splits a JSON pointer into its unescaped steps: "/roots/0/name" gives "roots", "0" and "name",
// and an empty pointer gives none, meaning the whole document.
std::vector<std::string> pointer_tokens(std::string_view pointer) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < pointer.size()) {
        const size_t next = pointer.find('/', i + 1);
        std::string token(pointer.substr(i + 1, next == std::string_view::npos ? std::string_view::npos : next - i - 1));
        std::string plain;
        for (size_t k = 0; k < token.size(); ++k) {
            // Escapes are undone in a single pass, "~1" to a slash and "~0" to a tilde, so "~01"
            // correctly ends as "~1" and not as a slash.
            if (token[k] == '~' && k + 1 < token.size()) plain += token[++k] == '1' ? '/' : '~';
            else plain += token[k];
        }
        out.push_back(std::move(plain));
        i = next == std::string_view::npos ? pointer.size() : next;
    }
    return out;
}

// The begin and end of the value at `pointer`; none when there is no such value.
std::optional<std::pair<size_t, size_t>> find_value(const std::string& text, std::string_view pointer) {
    Scanner sc(text);
    // Each round starts in front of a container and leaves the scanner at the start of the chosen
    // child, ready for the next token.
    for (const std::string& token : pointer_tokens(pointer)) {
        if (sc.eat('{')) {
            // The loader reads the last of repeated keys: so does this.
            std::optional<size_t> found;
            if (!sc.peek('}')) {
                do {
                    std::string key;
                    if (!sc.string(&key) || !sc.eat(':')) return std::nullopt;
                    sc.space();
                    // The scan goes on after a match so that a later repeat of the key can replace
                    // it; seek then returns to the last one.
                    if (key == token) found = sc.at();
                    if (!sc.skip()) return std::nullopt;
                } while (sc.eat(','));
            }
            if (!found) return std::nullopt;
            sc.seek(*found);
            continue;
        }
        if (sc.eat('[')) {
            // Only digits may reach stoul, so a sign or a word is refused as an index.
            if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
            const size_t want = std::stoul(token);
            // Skips the elements in front of the wanted one: index 2 in [5, 6, 7] passes "5," and
            // "6," and stops at 7. A list that is too short fails on the missing comma.
            for (size_t k = 0; k < want; ++k)
                if (!sc.skip() || !sc.eat(',')) return std::nullopt;
            sc.space();
            // Index 0 of an empty list skips nothing above, so it has to be caught here.
            if (sc.peek(']')) return std::nullopt;
            continue;
        }
        // The pointer goes on, but the value here is neither an object nor a list.
        return std::nullopt;
    }
    // White space on either side stays outside the span, so replacing it leaves the layout alone.
    sc.space();
    const size_t begin = sc.at();
    if (!sc.skip()) return std::nullopt;
    return std::pair{begin, sc.at()};
}

// A number as content writes it: a whole one without a decimal point.
std::string number_text(const json& v) {
    // 2.0 is written "2" and 0.5 stays "0.5". Below 1e15 a whole double converts to long long
    // exactly; larger floating-point values are left to the JSON writer.
    const double x = v.get<double>();
    if (v.is_number_integer() || (x == std::trunc(x) && std::fabs(x) < 1e15)) return std::to_string(static_cast<long long>(x));
    return json(x).dump();
}

// Expects at least three numbers in the list, and a fourth when alpha is wanted.
std::string hex_colour(const json& rgba, bool alpha) {
    char buf[10];
    // Clamping comes first, because a channel above 1 would need more than two hex digits. 0.5
    // gives 127.5, rounded to 128 and written "80".
    auto byte = [&](size_t k) { return static_cast<unsigned>(std::lround(std::clamp(rgba[k].get<double>(), 0.0, 1.0) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(0), byte(1), byte(2));
    std::string out = buf;
    if (alpha) {
        std::snprintf(buf, sizeof buf, "%02x", byte(3));
        out += buf;
    }
    return out;
}

// True only for a list of exactly n numbers that each fit a float.
bool numbers(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const json& x : v)
        if (!x.is_number() || !reading::fits_float(x)) return false;
    return true;
}

// Either text or error is filled, and callers test error first.
struct ValueText {
    std::string text;
    std::string error = {};
};

// The text of `value` for field `f`, in the form `old` (the value's text now) has: an enum by
// name or by number as it was written, a colour as "#rrggbb(aa)" or a list, lists spaced as they
// were. The reason when the value is not one of the field's kind.
ValueText value_text(const FieldInfo& f, const json& value, const std::string& old_text) {
    // Parsing without exceptions: text that is not valid JSON gives a discarded value, which is no
    // number, string or list, so the cases below fall to their default form.
    const json old = json::parse(old_text, nullptr, false);
    auto refuse = [&](const std::string& what) { return ValueText{{}, "'" + f.name + "' takes " + what}; };
    // "[1,2]" keeps its bare commas and "[1, 2]" its spaces. A list spread over several lines is
    // written back on one line with ", ".
    const std::string comma = old_text.find(", ") != std::string::npos || old_text.find(",\n") != std::string::npos ? ", " : ",";
    auto list = [&](const json& v, size_t n) {
        std::string out = "[";
        for (size_t k = 0; k < n; ++k) out += (k ? comma : "") + number_text(v[k]);
        return out + "]";
    };
    switch (f.kind) {
        case FieldKind::Int:
            if (!reading::int_from_json(value)) return refuse(std::string("a whole number in ") + reading::int_range);
            return {value.dump()};
        case FieldKind::Float:
            if (!value.is_number() || !reading::fits_float(value)) return refuse("a number");
            return {number_text(value)};
        case FieldKind::Bool:
            if (!value.is_boolean()) return refuse("true or false");
            return {value.dump()};
        case FieldKind::Enum: {
            const auto& names = f.enum_names;
            int n = -1;
            // An unknown name gives names.size(), and a value that is neither a name nor an int
            // leaves -1; the range test below refuses both.
            if (value.is_string()) n = static_cast<int>(std::find(names.begin(), names.end(), value.get<std::string>()) - names.begin());
            else if (auto i = reading::int_from_json(value)) n = *i;
            if (n < 0 || n >= static_cast<int>(names.size())) return refuse("one of its names");
            // Only an old value written as a number keeps the number form; otherwise the quoted
            // name is written.
            return {old.is_number() ? std::to_string(n) : json(names[static_cast<size_t>(n)]).dump()};
        }
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4: {
            const size_t n = f.kind == FieldKind::Vec2 ? 2 : f.kind == FieldKind::Vec3 ? 3 : 4;
            if (!numbers(value, n)) return refuse(std::to_string(n) + " numbers");
            return {list(value, n)};
        }
        case FieldKind::Color: {
            if (!numbers(value, 4) && !numbers(value, 3)) return refuse("a colour [r, g, b, a]");
            // A colour of three numbers has no alpha and counts as opaque.
            const bool opaque = value.size() == 3 || value[3].get<double>() == 1.0;
            if (old.is_string()) {
                // Filled up to four numbers, because hex_colour may read the fourth.
                const json rgba = value.size() == 3 ? json{value[0], value[1], value[2], 1.0} : value;
                // Alpha digits are written when the old text had them, being longer than
                // "#rrggbb", or when the new colour needs them: "#ff0000" at alpha 0.5 becomes
                // "#ff000080".
                return {json(hex_colour(rgba, !opaque || old.get<std::string>().size() > 7)).dump()};
            }
            // A three-number list stays at three only while the colour is opaque, so that a real
            // alpha is not dropped.
            return {list(value, old.is_array() && old.size() == 3 && opaque ? 3 : value.size())};
        }
        default:
            return refuse("references, assets or lists, which are not saved from here: edit the file");
    }
}

// "content/scenes/City.json" for a file under the content folder.
std::string shown_name(const std::string& root, const std::string& file) {
    const fs::path r = fs::path(root).lexically_normal();
    // With a trailing slash, as in "content/", the path has no file name, and the folder's name
    // comes from its parent path.
    const fs::path name = r.has_filename() ? r.filename() : r.parent_path().filename();
    const fs::path rel = fs::path(file).lexically_normal().lexically_relative(r);
    // No relative path can be formed between an absolute and a relative path; the file is then
    // shown as given.
    return rel.empty() ? file : (name / rel).generic_string();
}

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t nl = text.find('\n', i);
        out.push_back(text.substr(i, nl == std::string::npos ? std::string::npos : nl - i));
        i = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

}  // namespace

// Replaces only the span found and hands back what stood there: {"a": 1} with pointer "/a" and
// "25" gives {"a": 25} and the old text "1". When nothing is found, only error is filled.
Spliced splice_json_value(const std::string& text, std::string_view pointer, std::string_view value_text) {
    const auto span = find_value(text, pointer);
    if (!span) return {{}, {}, "no value at " + std::string(pointer.empty() ? "/" : pointer)};
    return {text.substr(0, span->first) + std::string(value_text) + text.substr(span->second),
            text.substr(span->first, span->second - span->first), {}};
}

// Everything between the common first and last lines becomes a single hunk; equal texts give an
// empty diff.
std::string unified_diff(const std::string& name, const std::string& before, const std::string& after) {
    const auto a = lines_of(before), b = lines_of(after);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    if (head == a.size() && head == b.size()) return {};
    // The common end is counted only over lines the common start has not used, so the two cannot
    // overlap. Going from two equal lines to one gives head 1 and tail 0, hence one removed line.
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    constexpr size_t context = 2;
    const size_t from = head > context ? head - context : 0;
    const size_t keep_after = std::min(tail, context);
    const size_t a_end = a.size() - tail + keep_after, b_end = b.size() - tail + keep_after;
    std::string out = "--- " + name + "\n+++ " + name + "\n@@ -" + std::to_string(from + 1) + "," + std::to_string(a_end - from) +
                      " +" + std::to_string(from + 1) + "," + std::to_string(b_end - from) + " @@\n";
    for (size_t k = from; k < head; ++k) out += " " + a[k] + "\n";
    for (size_t k = head; k < a.size() - tail; ++k) out += "-" + a[k] + "\n";
    for (size_t k = head; k < b.size() - tail; ++k) out += "+" + b[k] + "\n";
    for (size_t k = a.size() - tail; k < a_end; ++k) out += " " + a[k] + "\n";
    return out;
}

// Works out the whole save without writing anything: the result is either a plan for
// write_content_save or a sentence saying why there is none.
std::variant<ContentSave, std::string> plan_content_save(const std::string& content_root, const ObjectDesc* desc,
                                                         std::string_view type, int index, std::string_view field,
                                                         const json& value) {
    const std::string named = std::string(type) + "." + std::string(field);
    if (!desc) return "this object was made by the game's code, not read from content: nothing to save it into";
    const ComponentDesc* comp = nullptr;
    // index counts only components of the asked type, since seen grows only after the name
    // matches: in Light, Door, Light, index 1 of Light is the third component.
    int seen = 0;
    for (const ComponentDesc& c : desc->components)
        if (c.type->name == type && seen++ == index) comp = &c;
    if (!comp) return "this " + std::string(type) + " was added by the game's code, not read from content";
    const auto fd = std::find_if(comp->fields.begin(), comp->fields.end(), [&](const FieldDesc& d) { return d.field->name == field; });
    if (fd == comp->fields.end())
        return named + " is not written in the content: its value comes from the game's code";
    ContentSave save;
    // This can be a template's file, and then the edit reaches every instance that keeps the
    // template's value.
    save.file = fd->file;
    save.shown = shown_name(content_root, fd->file);
    // Read from the disk now, not from what the game loaded, so edits made to the file since then
    // are kept.
    const auto text = reading::text_of(fd->file);
    if (!text) return save.shown + " cannot be read";
    save.before = *text;
    // The "0" is a placeholder: this call only tests that the place still exists and fetches the
    // old text, whose form value_text follows.
    const Spliced probe = splice_json_value(save.before, fd->pointer, "0");
    if (!probe.error.empty()) return save.shown + " changed since the game read it: " + probe.error;
    const ValueText written = value_text(*fd->field, value, probe.old);
    if (!written.error.empty()) return written.error;
    // Same text and same pointer as the probe, so the place is known to be found.
    save.after = splice_json_value(save.before, fd->pointer, written.text).text;
    // The scanner does not validate what it passes over, so the complete text is parsed before it
    // may be offered for writing.
    if (json::parse(save.after, nullptr, false).is_discarded()) return save.shown + ": the new value does not make valid JSON";
    save.diff = unified_diff(save.shown, save.before, save.after);
    return save;
}

// Returns an empty string on success, otherwise the reason.
std::string write_content_save(const ContentSave& save) {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    std::string error;
    // The backup goes first: if it fails the content file has not been touched, and if the second
    // write fails the old text is already kept.
    if (!write_file_atomic(save.file + std::string(content_backup_suffix), bytes(save.before), &error))
        return "the backup of " + save.shown + " could not be written: " + error;
    if (!write_file_atomic(save.file, bytes(save.after), &error)) return save.shown + " could not be written: " + error;
    return {};
}

}  // namespace engine

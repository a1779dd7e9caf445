#pragma once
// A place in a content or scenario file, and the error that names it.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file and the JSON path of a value inside it ("" is the whole document).
class Where {
public:
    explicit Where(std::string file) : file_(std::move(file)) {}
    // A place named by its path alone, for messages.
    Where(std::string file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

    // The place of a member or an element of the value here.
    Where operator[](std::string_view key) const {
        Where w(file_);
        w.path_ = path_ + "/" + std::string(key);
        w.pointer_ = pointer_ + "/" + escaped(key);
        return w;
    }
    Where operator[](size_t index) const { return (*this)[std::to_string(index)]; }

    // "file: /json/path: what was expected".
    std::string message(std::string_view what) const {
        return file_ + ": " + (path_.empty() ? "/" : path_) + ": " + std::string(what);
    }
    [[noreturn]] void fail(const std::string& what) const;

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    // The same place as a JSON pointer (RFC 6901): a key's '~' and '/' escaped, so a key that
    // holds a path ("Child/Path:Type.field") still names one member.
    const std::string& pointer() const { return pointer_; }

private:
    static std::string escaped(std::string_view key) {
        std::string out;
        for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        return out;
    }
    std::string file_;
    std::string path_;
    std::string pointer_;
};

// A content or scenario error, its message naming the file and the place.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& location, const std::string& what)
        : std::runtime_error(Where(file, location).message(what)) {}
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

inline void Where::fail(const std::string& what) const { throw ContentError(message(what)); }

}  // namespace engine

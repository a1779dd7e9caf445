#pragma once
// A place in a content or scenario file, and the error that names it.
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A file and the JSON path of a value inside it ("" is the whole document).
class Where {
public:
    explicit Where(std::string file, std::string path = {}) : file_(std::move(file)), path_(std::move(path)) {}

    // The place of a member or an element of the value here.
    Where operator[](std::string_view key) const { return Where(file_, path_ + "/" + std::string(key)); }
    Where operator[](size_t index) const { return (*this)[std::to_string(index)]; }

    // "file: /json/path: what was expected".
    std::string message(std::string_view what) const {
        return file_ + ": " + (path_.empty() ? "/" : path_) + ": " + std::string(what);
    }
    [[noreturn]] void fail(const std::string& what) const;

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    std::string file_;
    std::string path_;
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

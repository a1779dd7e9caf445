#pragma once
// Saved progress in SQLite: one row per key, an int or a string. Every write is its own
// transaction with synchronous=FULL, so it is on disk when the call returns.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class PrefsStore {
public:
    using Value = std::variant<int, std::string>;

    // The database lives in data_dir/prefs.db; nothing is created until the first write.
    explicit PrefsStore(std::string data_dir);
    ~PrefsStore();

    std::optional<Value> get(std::string_view key);
    void set(std::string_view key, Value value);
    void erase(std::string_view key);
    // Every key, ordered by name.
    const std::map<std::string, Value, std::less<>>& all();
    std::string path() const { return path_; }

private:
    bool open(bool create);
    void move_aside_damaged(const std::string& why);

    std::string dir_;
    std::string path_;
    sqlite3* db_ = nullptr;
    bool loaded_ = false;
    std::map<std::string, Value, std::less<>> cache_;
};

}  // namespace engine

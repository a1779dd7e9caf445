#pragma once
// Saved progress in SQLite: one row per key, an int or a string, written with synchronous=FULL.
// A write outside a frame is its own transaction, on disk when the call returns; the writes of one
// frame are one transaction at its end, so a crash keeps all of a frame's writes or none.
//
// A damaged store (not a database, failing its integrity check, or with a prefs table that cannot
// hold our keys) is moved aside and a fresh one started. A store another process holds locked is
// not damaged: it is waited for (the busy timeout) and tried once more, and when it stays locked
// the run goes on without saving, says so, and leaves the file as it is. A row that is not one of
// ours (no key, no value, a value of another kind) is skipped with a log line.
#include <chrono>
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
    // `busy_timeout` is how long one attempt waits for another process's lock.
    explicit PrefsStore(std::string data_dir, std::chrono::milliseconds busy_timeout = std::chrono::milliseconds(2000));
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::optional<Value> get(std::string_view key);
    // The run sees the value at once; it is on disk when the call returns, unless the store cannot
    // be written (logged).
    void set(std::string_view key, Value value);
    void erase(std::string_view key);
    // Writes and erases from here until end_frame() go to disk together, in one transaction, when
    // it is called. The run sees each of them at once.
    void begin_frame() { in_frame_ = true; }
    void end_frame();
    // Every key, ordered by name.
    const std::map<std::string, Value, std::less<>>& all();
    std::string path() const { return path_; }
    // False once the store was found locked by another process: the run keeps its progress in memory.
    bool saving() const { return saving_; }
    // True once a write or an erase failed for another reason (a full disk, an I/O error): said
    // once on stderr; the commands end with a failure and the page shows a notice.
    bool save_failed() const { return save_failed_; }

private:
    // What went wrong with one step on the database.
    enum class Fault { none, busy, damaged, other };
    struct Status {
        Fault fault = Fault::none;
        std::string why;
        bool ok() const { return fault == Fault::none; }
    };

    template <class Step>
    bool attempt(bool create, std::string_view what, Step step);
    Status open();
    void close();
    Status read_rows();
    Status upsert(std::string_view key, const Value& value);
    Status remove(std::string_view key);
    Status write_all();
    Status write_held();
    // The key's write or erase on disk now, or with the frame's others when a frame is open.
    void store(std::string_view key, bool erased);
    Status status(int rc) const;
    void move_aside_damaged(const std::string& why);
    void stop_saving(const std::string& why);
    void save_failed(const std::string& why);

    std::string dir_;
    std::string path_;
    std::chrono::milliseconds busy_timeout_;
    sqlite3* db_ = nullptr;
    bool loaded_ = false;
    bool saving_ = true;
    bool save_failed_ = false;
    std::string last_failure_;  // of the last attempt that gave up on an error, for save_failed
    bool carry_ = false;  // a damaged store was moved aside: the keys the run holds go into the fresh one
    std::map<std::string, Value, std::less<>> cache_;
    bool in_frame_ = false;
    std::map<std::string, bool, std::less<>> held_;  // keys the open frame wrote (true) or erased (false)
};

}  // namespace engine

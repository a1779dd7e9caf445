#include "runtime/prefs_store.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/prefs.h"
#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
};

}  // namespace

PrefsStore::PrefsStore(std::string data_dir) : dir_(std::move(data_dir)), path_(dir_ + "/prefs.db") {}

PrefsStore::~PrefsStore() {
    if (db_) sqlite3_close(db_);
}

void PrefsStore::move_aside_damaged(const std::string& why) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    std::string aside = path_ + ".damaged";
    for (int n = 1; fs::exists(aside); ++n) aside = path_ + ".damaged-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    log::error("saved progress at " + path_ + " is damaged (" + why + "); kept as " + aside + ", starting empty");
}

// Opens (and with `create`, makes) the database; a damaged file is moved aside, never deleted.
bool PrefsStore::open(bool create) {
    if (db_) return true;
    if (!create && !fs::exists(path_)) return false;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            move_aside_damaged(db_ ? sqlite3_errmsg(db_) : "cannot open");
            continue;
        }
        sqlite3_busy_timeout(db_, 2000);
        std::string problem;
        {
            Statement check(db_, "PRAGMA quick_check");
            if (!check.s || sqlite3_step(check.s) != SQLITE_ROW)
                problem = sqlite3_errmsg(db_);
            else if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0))) != "ok")
                problem = "integrity check failed";
        }
        if (problem.empty() &&
            (!exec(db_, "PRAGMA journal_mode=DELETE") || !exec(db_, "PRAGMA synchronous=FULL") ||
             !exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT)")))
            problem = sqlite3_errmsg(db_);
        if (problem.empty()) return true;
        move_aside_damaged(problem);
    }
    return false;
}

const std::map<std::string, PrefsStore::Value, std::less<>>& PrefsStore::all() {
    if (loaded_) return cache_;
    loaded_ = true;
    if (!open(false)) return cache_;
    Statement q(db_, "SELECT key, ival, sval FROM prefs");
    while (q.s && sqlite3_step(q.s) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
        if (sqlite3_column_type(q.s, 1) != SQLITE_NULL) cache_[key] = sqlite3_column_int(q.s, 1);
        else if (auto* text = sqlite3_column_text(q.s, 2)) cache_[key] = std::string(reinterpret_cast<const char*>(text));
    }
    return cache_;
}

std::optional<PrefsStore::Value> PrefsStore::get(std::string_view key) {
    const auto& values = all();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void PrefsStore::set(std::string_view key, Value value) {
    all();
    if (!open(true)) {
        log::error("saved progress cannot be written: " + path_);
        return;
    }
    Statement put(db_, "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval");
    sqlite3_bind_text(put.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put.s, 2, *i);
        sqlite3_bind_null(put.s, 3);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_null(put.s, 2);
        sqlite3_bind_text(put.s, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(put.s) != SQLITE_DONE) {
        log::error("saved progress write failed for '" + std::string(key) + "': " + sqlite3_errmsg(db_));
        return;
    }
    cache_[std::string(key)] = std::move(value);
}

void PrefsStore::erase(std::string_view key) {
    all();
    if (!open(false)) return;
    Statement del(db_, "DELETE FROM prefs WHERE key = ?1");
    sqlite3_bind_text(del.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(del.s);
    cache_.erase(std::string(key));
}

// ---- engine/prefs.h ----
namespace prefs {
namespace {
void trace_write(std::string_view key, const PrefsStore::Value& v) {
    Runtime& rt = Runtime::current();
    if (!rt.trace()) return;
    Trace::Fields value = std::holds_alternative<int>(v) ? Trace::Fields(std::get<int>(v)) : Trace::Fields(std::get<std::string>(v));
    rt.trace()->emit("prefs", {{"key", std::string(key)}, {"value", value}});
}
}  // namespace

int get_int(std::string_view key, int default_value) {
    auto v = Runtime::current().prefs().get(key);
    if (!v) return default_value;
    if (auto* i = std::get_if<int>(&*v)) return *i;
    log::warn_once("saved key '" + std::string(key) + "' holds a string, not an int; using the default");
    return default_value;
}

std::string get_string(std::string_view key, std::string_view default_value) {
    auto v = Runtime::current().prefs().get(key);
    if (!v) return std::string(default_value);
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    log::warn_once("saved key '" + std::string(key) + "' holds an int, not a string; using the default");
    return std::string(default_value);
}

void set_int(std::string_view key, int value) {
    Runtime::current().prefs().set(key, value);
    trace_write(key, value);
}

void set_string(std::string_view key, std::string_view value) {
    Runtime::current().prefs().set(key, std::string(value));
    trace_write(key, std::string(value));
}

bool has_key(std::string_view key) { return Runtime::current().prefs().get(key).has_value(); }
void delete_key(std::string_view key) { Runtime::current().prefs().erase(key); }
}  // namespace prefs

}  // namespace engine

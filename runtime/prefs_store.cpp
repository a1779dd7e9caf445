/*
 * Keeps saved values in an in-memory map and mirrors changes into one SQLite table. The first
 * read, write or erase loads the table into the map; after that reads are answered from the map,
 * and a change goes to the map first and then to store(). That runs one statement at once, or
 * notes the key until end_frame() writes the noted keys in one transaction. Work on the database
 * runs inside attempt(), which opens the file when needed and decides from the returned Status
 * whether to retry, start a fresh file or give up. The prefs functions at the end reach the store
 * through services().
 */
#include "runtime/prefs_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <iostream>
#include <limits>

#include "engine/log.h"
#include "engine/prefs.h"
#include "runtime/services.h"
#include "runtime/trace.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// The primary key on `key` is what ON CONFLICT(key) in kUpsert relies on. IF NOT EXISTS leaves a
// table of another shape as it is, so open() still has to test the statements against it.
constexpr const char* kCreate = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT)";
constexpr const char* kSelect = "SELECT key, ival, sval FROM prefs";
constexpr const char* kUpsert = "INSERT INTO prefs(key, ival, sval) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr int kBusyTries = 2;  // a busy store is waited for, then tried once more

// Owns one prepared statement for a scope. `rc` must be checked before `s` is stepped: a failed
// prepare leaves `s` null, which sqlite3_finalize accepts. Copying is deleted because two owners
// would finalize the same statement.
struct Statement {
    // Must stay declared before `rc`. Members are initialised in declaration order, so with `rc`
    // first the null initialiser would overwrite the pointer that the prepare call had just
    // stored.
    sqlite3_stmt* s = nullptr;
    int rc;
    Statement(sqlite3* db, const char* sql) : rc(sqlite3_prepare_v2(db, sql, -1, &s, nullptr)) {}
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// The length comes from SQLite rather than from a terminator, so text with embedded zero bytes
// survives. It is asked for after the text, once any conversion is done. NULL becomes an empty
// string.
std::string column_text(sqlite3_stmt* q, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(q, column))) : std::string();
}

}  // namespace

PrefsStore::PrefsStore(std::string data_dir, std::chrono::milliseconds busy_timeout)
    : dir_(std::move(data_dir)), path_(dir_ + "/prefs.db"), busy_timeout_(busy_timeout) {}

PrefsStore::~PrefsStore() { close(); }

// May be called again, since db_ is nulled; the next attempt() then reopens. Statements must be
// finalized before this, or sqlite3_close refuses; they live inside the steps and are gone when a
// step returns.
void PrefsStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Busy: another process holds the file. Damaged: the file is not a database, or its prefs table
// cannot hold our rows (no such column, no unique key, a constraint or type our rows break).
// Anything else (I/O, a full disk, permissions) says nothing against the file.
PrefsStore::Status PrefsStore::status(int rc) const {
    // The low byte holds the primary result code and the higher bits the extended detail: 517 (5 +
    // 2 * 256) is reduced to 5, SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return {};
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {Fault::busy, sqlite3_errstr(rc)};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:
        case SQLITE_CONSTRAINT:
        // The message belongs to the connection, so it is copied into the Status here, before
        // attempt() closes db_.
        case SQLITE_MISMATCH: return {Fault::damaged, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
        default: return {Fault::other, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    }
}

void PrefsStore::move_aside_damaged(const std::string& why) {
    // Closed before the rename, so that no connection goes on working on the file under its new
    // name.
    close();
    std::error_code ec;
    std::string aside = path_ + ".damaged";
    // Earlier kept files are not overwritten: the names tried are prefs.db.damaged, then
    // prefs.db.damaged-1, prefs.db.damaged-2 and so on.
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    // carry_ stays unset here. The caller's loop opens the same file again, finds it damaged a
    // second time and gives up with an error.
    if (ec) {
        log::error("saved progress at " + path_ + " is damaged (" + why + ") and cannot be moved aside: " + ec.message());
        return;
    }
    // SQLite would take a leftover journal for one belonging to the new file of the same name, so
    // these go once the database itself has moved.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
    log::error("saved progress at " + path_ + " is damaged (" + why + "); kept as " + aside + ", starting empty");
    carry_ = true;
}

void PrefsStore::stop_saving(const std::string& why) {
    close();
    // Nothing sets this back to true, so the loop in attempt() ends at once for the rest of the
    // run. last_failure_ is not touched, which keeps save_failed() from adding a second message.
    saving_ = false;
    const std::string text = "saved progress at " + path_ + " is locked by another process (" + why +
                             "); this run goes on without saving";
    log::warning(text);
    std::cerr << "brawl: " << text << "\n";  // once: nothing is tried again
}

// Opens (making it when missing) and checks the database: its integrity, and a prefs table that
// takes our statements.
PrefsStore::Status PrefsStore::open() {
    std::error_code ec;
    // The error is not examined: if the folder cannot be made, opening the database in it fails
    // and reports why.
    fs::create_directories(dir_, ec);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails; attempt() closes it.
    if (rc != SQLITE_OK) return status(rc);
    // Set before the first statement that needs a lock, which is the check below.
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
    {
        Statement check(db_, "PRAGMA quick_check");
        rc = check.rc == SQLITE_OK ? sqlite3_step(check.s) : check.rc;
        if (rc != SQLITE_ROW) return status(rc);
        // An intact database gives the single row "ok"; otherwise the rows describe problems, and
        // the first is enough to decide.
        if (column_text(check.s, 0) != "ok") return {Fault::damaged, "integrity check failed"};
    }
    for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", kCreate})
        if ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) return status(rc);
    // Preparing is a test without side effects: it fails when a column is missing or when no
    // unique key matches the upsert's ON CONFLICT, and it changes no row.
    for (const char* sql : {kSelect, kUpsert, kDelete}) {
        Statement s(db_, sql);
        if (Status st = status(s.rc); !st.ok()) {
            if (st.fault == Fault::damaged) st.why = "its prefs table cannot hold our keys: " + st.why;
            return st;
        }
    }
    return {};
}

// Runs `step` on the open database (opening it first; making it with `create`). A busy store is
// tried again, then left unsaved for the run; a damaged one is moved aside and a fresh one
// started, holding the keys the run has; anything else is logged and the call gives up.
template <class Step>
bool PrefsStore::attempt(bool create, std::string_view what, Step step) {
    // Counted per call: each read or write gets its own retries.
    int busy = 0, damaged = 0;
    while (saving_) {
        // A read or an erase has nothing to do without a file and must not create one. It returns
        // false with last_failure_ unchanged, so this is not reported as an error.
        if (std::error_code ec; !db_ && !create && !fs::exists(path_, ec)) return false;
        Status st = db_ ? Status{} : open();
        // The flag survives until write_all() succeeds. If the damage is found by the first read,
        // the file is moved and the line above returns; the next write then opens a fresh file and
        // puts the map into it before its own step.
        if (st.ok() && carry_) {
            st = write_all();
            if (st.ok()) carry_ = false;
        }
        if (st.ok()) st = step();
        if (st.ok()) return true;
        // Each failure drops the connection, so the next pass goes through open() and its checks
        // again.
        close();
        if (st.fault == Fault::busy) {
            // The first busy result makes the count 1 and loops; the second makes it 2 and ends
            // saving. With the default timeout of 2000 ms, each try may wait about two seconds for
            // a lock.
            if (++busy < kBusyTries) continue;
            stop_saving(st.why);
            return false;
        }
        // A second damaged result in one call falls through to the error below, so the loop cannot
        // go on moving files aside.
        if (st.fault == Fault::damaged && ++damaged < 2) {
            move_aside_damaged(st.why);
            continue;
        }
        log::error("saved progress " + std::string(what) + " failed at " + path_ + ": " + st.why);
        last_failure_ = st.why;
        return false;
    }
    return false;
}

// Every row as we write them: a text key, and an int in ival or a text in sval with the other
// NULL. Any other row is skipped, named in the log.
PrefsStore::Status PrefsStore::read_rows() {
    Statement q(db_, kSelect);
    if (q.rc != SQLITE_OK) return status(q.rc);
    // Filled apart from cache_ and moved in only after SQLITE_DONE, so a read that fails halfway
    // leaves the map as it was.
    std::map<std::string, Value, std::less<>> rows;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        // The types are taken before the values are fetched, because fetching a column as text may
        // convert it and make its reported type meaningless.
        const int key_type = sqlite3_column_type(q.s, 0);
        const int ival_type = sqlite3_column_type(q.s, 1);
        const int sval_type = sqlite3_column_type(q.s, 2);
        if (key_type != SQLITE_TEXT) {
            log::warning("saved progress at " + path_ + ": skipped a row whose key is " +
                         (key_type == SQLITE_NULL ? "missing" : "not a text"));
            continue;
        }
        std::string key = column_text(q.s, 0);
        const std::string bad = "saved progress at " + path_ + ": skipped key '" + key + "', ";
        if (ival_type == SQLITE_INTEGER && sval_type == SQLITE_NULL) {
            const sqlite3_int64 i = sqlite3_column_int64(q.s, 1);
            // Compared as 64-bit before the cast: 2147483648 is skipped instead of wrapping to a
            // negative int. A skipped row stays in the table until its key is set or erased.
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                log::warning(bad + "its number " + std::to_string(i) + " is out of range");
            else
                rows[std::move(key)] = static_cast<int>(i);
        } else if (ival_type == SQLITE_NULL && sval_type == SQLITE_TEXT) {
            rows[std::move(key)] = column_text(q.s, 2);
        } else if (ival_type == SQLITE_NULL && sval_type == SQLITE_NULL) {
            log::warning(bad + "it has no value");
        } else {
            log::warning(bad + "its value is neither an int nor a text");
        }
    }
    if (rc != SQLITE_DONE) return status(rc);
    cache_ = std::move(rows);
    return {};
}

PrefsStore::Status PrefsStore::upsert(std::string_view key, const Value& value) {
    Statement put(db_, kUpsert);
    if (put.rc != SQLITE_OK) return status(put.rc);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement does not depend on how long
    // the caller's view lives.
    sqlite3_bind_text(put.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put.s, 2, *i);
        // The other column is cleared explicitly. When a key changes from 3 to "a", ival becomes
        // NULL, and read_rows() finds exactly one value in the row.
        sqlite3_bind_null(put.s, 3);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_null(put.s, 2);
        sqlite3_bind_text(put.s, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    return status(sqlite3_step(put.s));
}

// Every key the run holds, in one transaction: what a fresh store starts with.
PrefsStore::Status PrefsStore::write_all() {
    if (cache_.empty()) return {};
    // IMMEDIATE takes the write lock at the start, so a store locked by another writer shows as
    // busy before any row is written.
    Status st = status(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    if (!st.ok()) return st;
    for (const auto& [key, value] : cache_)
        if (st = upsert(key, value); !st.ok()) break;
    if (st.ok()) st = status(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    // A failed COMMIT can leave the transaction open, hence the rollback after either kind of
    // failure. Its own result is ignored: `st` already holds the cause.
    if (!st.ok()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return st;
}

const std::map<std::string, PrefsStore::Value, std::less<>>& PrefsStore::all() {
    if (loaded_) return cache_;
    // Set before the attempt, so a failed read is not repeated and the run goes on with an empty
    // map.
    loaded_ = true;
    attempt(false, "read", [&] { return read_rows(); });
    return cache_;
}

std::optional<PrefsStore::Value> PrefsStore::get(std::string_view key) {
    const auto& values = all();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

PrefsStore::Status PrefsStore::remove(std::string_view key) {
    Statement del(db_, kDelete);
    if (del.rc != SQLITE_OK) return status(del.rc);
    sqlite3_bind_text(del.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that has no row also ends in SQLITE_DONE and counts as success.
    return status(sqlite3_step(del.s));
}

void PrefsStore::set(std::string_view key, Value value) {
    // The table must be loaded before the map changes: a later first load would replace the map
    // and lose this value. The map changes before store(), whose upsert reads the value from it.
    all();
    cache_[std::string(key)] = std::move(value);
    store(key, false);
}

// A person is told once: the run goes on with what it holds, and the store keeps what it had.
void PrefsStore::save_failed(const std::string& why) {
    // An empty reason means attempt() gave up without an error: there was no file to erase from,
    // or saving had already stopped with its own message.
    if (why.empty() || save_failed_) return;
    save_failed_ = true;
    std::cerr << "brawl: warning: progress could not be saved in " << path_ << " (" << why
              << "); the store keeps what it held before, and this run's progress is lost when it ends\n";
}

void PrefsStore::erase(std::string_view key) {
    all();
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    store(key, true);
}

void PrefsStore::store(std::string_view key, bool erased) {
    if (in_frame_) {
        // The last change to a key wins: a set followed by an erase in one frame leaves false.
        // Values are not held here; write_held() takes them from the map.
        held_.insert_or_assign(std::string(key), !erased);
        return;
    }
    // Cleared so that the reason of an earlier failed call is not reported for this one.
    last_failure_.clear();
    const bool saved = erased ? attempt(false, "erase of '" + std::string(key) + "'", [&] { return remove(key); })
                              : attempt(true, "write of '" + std::string(key) + "'", [&] { return upsert(key, cache_.find(key)->second); });
    if (!saved) save_failed(last_failure_);
}

// The held keys as the run now has them, in one transaction.
PrefsStore::Status PrefsStore::write_held() {
    Status st = status(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    if (!st.ok()) return st;
    for (const auto& [key, written] : held_) {
        auto it = cache_.find(key);
        // A key set three times in a frame costs one upsert, with its final value.
        st = written && it != cache_.end() ? upsert(key, it->second) : remove(key);
        if (!st.ok()) break;
    }
    if (st.ok()) st = status(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    if (!st.ok()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return st;
}

void PrefsStore::end_frame() {
    in_frame_ = false;
    if (held_.empty()) return;
    bool any_write = false;
    std::string keys;
    for (const auto& [key, written] : held_) {
        // Becomes attempt()'s `create`: a frame that only erased keys must not bring a database
        // file into being.
        any_write = any_write || written;
        keys += (keys.empty() ? "'" : ", '") + key + "'";
    }
    // For the log: two held keys give "writes of 'a', 'b'" even if one was erased; a single erased
    // key gives "erase of 'a'".
    const std::string what = held_.size() > 1 ? "writes of " + keys : (any_write ? "write of " : "erase of ") + keys;
    last_failure_.clear();
    if (!attempt(any_write, what, [&] { return write_held(); })) save_failed(last_failure_);
    // Emptied after a failed write too; the values themselves remain in the map.
    held_.clear();
}

// ---- engine/prefs.h ----
namespace prefs {
namespace {
void trace_write(std::string_view key, const PrefsStore::Value& v) {
    Trace* trace = services().traces.trace("prefs");
    if (!trace) return;
    Trace::Fields value = std::holds_alternative<int>(v) ? Trace::Fields(std::get<int>(v)) : Trace::Fields(std::get<std::string>(v));
    trace->emit("prefs", {{"key", std::string(key)}, {"value", value}});
}
}  // namespace

int get_int(std::string_view key, int default_value) {
    auto v = services().prefs.get(key);
    if (!v) return default_value;
    // The types are not converted: a stored text "7" gives the default, with one warning.
    if (auto* i = std::get_if<int>(&*v)) return *i;
    log::warn_once("saved key '" + std::string(key) + "' holds a string, not an int; using the default");
    return default_value;
}

std::string get_string(std::string_view key, std::string_view default_value) {
    auto v = services().prefs.get(key);
    if (!v) return std::string(default_value);
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    log::warn_once("saved key '" + std::string(key) + "' holds an int, not a string; using the default");
    return std::string(default_value);
}

void set_int(std::string_view key, int value) {
    services().prefs.set(key, value);
    trace_write(key, value);
}

void set_string(std::string_view key, std::string_view value) {
    services().prefs.set(key, std::string(value));
    trace_write(key, std::string(value));
}

// True for a value of either type, so get_int() may still return its default for a key that
// exists.
bool has_key(std::string_view key) { return services().prefs.get(key).has_value(); }
void delete_key(std::string_view key) { services().prefs.erase(key); }
}  // namespace prefs

}  // namespace engine

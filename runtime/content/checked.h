#pragma once
// Content folders this very program has read and checked before. Every file the loader reads is
// read once, up front, and the digest of their names and bytes and of the program's build id
// names a stamp: when the stamp is there, those bytes passed every check of the loader, so a
// run may leave the scenes it does not play unread. The bytes are kept, and whatever is read
// later is read from them, never again from the disk.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

struct ContentSnapshot {
    std::string digest;                         // 64 hex digits
    std::map<std::string, std::string> bytes;   // by the file's path, made normal
};

class CheckStamps {
public:
    // `folder` empty: no stamps, every load checks everything.
    explicit CheckStamps(std::string folder) : folder_(std::move(folder)) {}

    // The files the loader reads under `root`; none when the folder has no stamps, the program no
    // build id, or a file cannot be read whole (the loader then reads the disk and says why).
    std::optional<ContentSnapshot> snapshot(const std::filesystem::path& root) const;
    bool vouches_for(const ContentSnapshot& s) const;
    // After every check passed; a stamp that cannot be written only costs the next run its time.
    void stamp(const ContentSnapshot& s) const;

    // $BRAWL_CONTENT_CHECKS ("off": none), else $XDG_CACHE_HOME/brawl/checked, else ~/.cache/brawl/checked.
    static std::string default_folder();

private:
    std::string folder_;
};

}  // namespace engine

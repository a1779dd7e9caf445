#pragma once
// Checks of command-line values that CLI11 runs while parsing, so that a run never starts with
// an option it cannot honour (exit 2, the message names the option).
#include <CLI/CLI.hpp>

namespace brawl {

// A folder the run can save into: an existing folder that takes a new file, or one that can be
// made inside the nearest existing folder, by names the file system takes. Probed with a file
// made and removed at once.
CLI::Validator writable_folder();

// A file the run can write at its end: an existing regular file that opens for writing (not
// truncated here), or a new one, of a name the file system takes, in an existing folder that
// takes a new file.
CLI::Validator writable_file();

// A mission index: a whole number the game's per-mission tables cover.
CLI::Validator mission_index();

// A random seed: a whole number from 0 to 2^64 - 1, written in digits (no sign, no wrap).
CLI::Validator seed_value();

// A finite number above 0; the message says so in words, with `what` it counts ("wall seconds").
CLI::Validator positive(const std::string& what);

// An IPv4 or IPv6 address to listen on (no host names: what is listened on is what was asked).
CLI::Validator ip_address();

// A value that is not the empty string.
CLI::Validator not_empty();

}  // namespace brawl

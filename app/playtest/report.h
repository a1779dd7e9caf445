#pragma once
// The playtest's report for a designer: one self-contained HTML page (styles and charts inline,
// the charts SVG written here, so it needs no network and no script to be read).
#include <string>

#include "app/playtest/results.h"

namespace brawl::playtest {

// With `edited` (the matrix run again with edits), the table shows both win rates side by side.
std::string report_html(const Results& results, const Results* edited = nullptr);
// Writes DIR/index.html atomically (made in DIR, then renamed); throws std::runtime_error.
void write_report(const Results& results, const std::string& dir, const Results* edited = nullptr);

}  // namespace brawl::playtest

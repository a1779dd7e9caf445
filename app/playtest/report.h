#pragma once
// The playtest's report for a designer: one self-contained HTML page (styles and charts inline,
// the charts SVG written here, so it needs no network and no script to be read).
#include <string>

#include "app/playtest/results.h"

namespace brawl::playtest {

std::string report_html(const Results& results);
// Writes DIR/index.html atomically (made in DIR, then renamed); throws std::runtime_error.
void write_report(const Results& results, const std::string& dir);

}  // namespace brawl::playtest

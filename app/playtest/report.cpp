/*
 * Turns playtest results into one HTML page held in a string, then writes that string to disk. The
 * runs are aggregated once, the aggregates are grouped into one row per scene and mission, and
 * both charts draw from those rows, while the table reads the aggregates and the level maps read
 * the raw runs. Rows hold pointers into the aggregate vector, so it must outlive them and must not
 * change while they are in use. Scene, profile, cause and result names pass through the escaping
 * helper before they enter the markup.
 */
#include "app/playtest/report.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/playtest/stats.h"
#include "runtime/atomic_file.h"

namespace brawl::playtest {
namespace {

// Works in a single pass over the input, so the ampersands it adds are not escaped again. The
// apostrophe is left as it is, so the result belongs in element text or in a double-quoted
// attribute, not in a single-quoted one.
std::string esc(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Fixed notation keeps large and tiny values out of exponent form. The value is rounded to the
// given digits: num(12.34) gives "12.3".
std::string num(double v, int digits = 1) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(digits);
    s << v;
    return s.str();
}

// Takes a share from 0 to 1, not a percentage: 0.256 gives "26 %".
std::string pct(double v) { return num(100 * v, 0) + " %"; }

// Every profile other than "human" gets the same blue, so two such profiles are told apart by lane
// order and by the labels and tooltips.
const char* colour(const std::string& profile) { return profile == "human" ? "#e07b39" : "#3b6fb6"; }

// One mission of one scene with its aggregates side by side. A profile with no aggregate for this
// mission has no entry, so the charts look it up with find or count before they use it.
struct Row {
    std::string scene;
    int mission;
    // Not owned: the pointers lead into the vector given to rows_of.
    std::map<std::string, const Aggregate*> by_profile;
};

// The linear search keeps rows in the order their mission first appears in `aggs`, which a map
// keyed by scene and mission would lose by sorting. Do not pass a temporary, as the rows would
// then point at destroyed aggregates.
std::vector<Row> rows_of(const std::vector<Aggregate>& aggs) {
    std::vector<Row> rows;
    for (const Aggregate& a : aggs) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.scene == a.scene && r.mission == a.mission; });
        if (it == rows.end()) it = rows.insert(rows.end(), Row{a.scene, a.mission, {}});
        it->by_profile[a.profile] = &a;
    }
    return rows;
}

// Win rate per mission: one bar per profile with its 95 % interval as a whisker.
std::string win_chart(const std::vector<Row>& rows, const std::vector<std::string>& profiles) {
    // The plot gets what the scene labels on the left and the percentages on the right leave: 760
    // - 110 - 60 = 590 pixels. With two profiles a row is 2 * 14 + 10 = 38 pixels high.
    const int label_w = 110, bar_h = 12, gap = 10, width = 760, plot_w = width - label_w - 60;
    const int row_h = static_cast<int>(profiles.size()) * (bar_h + 2) + gap;
    // The extra 40 pixels hold the axis labels under the last row.
    const int height = static_cast<int>(rows.size()) * row_h + 40;
    std::ostringstream s;
    s << "<svg class=chart width=" << width << " height=" << height << " viewBox=\"0 0 " << width << " " << height
      << "\" role=img aria-label=\"win rate per mission\">";
    // Five grid lines from 0 to 100 %. For t = 50, x is 110 + 590 * 50 / 100 = 405.
    for (int t = 0; t <= 100; t += 25) {
        const double x = label_w + plot_w * t / 100.0;
        s << "<line x1=" << x << " x2=" << x << " y1=0 y2=" << height - 25 << " class=grid />"
          << "<text x=" << x << " y=" << height - 10 << " text-anchor=middle>" << t << " %</text>";
    }
    int y = 5;
    for (const Row& r : rows) {
        s << "<text x=" << label_w - 8 << " y=" << y + row_h / 2 << " text-anchor=end>" << esc(r.scene) << " " << r.mission << "</text>";
        // The note replaces the bars only when it holds for every profile of the row. The row
        // still takes its full height, because the picture's height was computed from the number
        // of rows.
        if (std::all_of(r.by_profile.begin(), r.by_profile.end(), [](const auto& p) { return p.second->no_result_by_design(); })) {
            s << "<text x=" << label_w + 4 << " y=" << y + row_h / 2 << " class=small>no result by design</text>";
            y += row_h;
            continue;
        }
        // `by` moves on even when a profile has no aggregate here, so each profile keeps the same
        // lane in every row.
        int by = y;
        for (const auto& p : profiles) {
            if (auto it = r.by_profile.find(p); it != r.by_profile.end()) {
                const Aggregate& a = *it->second;
                // `w` is a length measured from the plot's left edge, while `lo` and `hi` are
                // positions in the picture and so include the label width. A win rate of 0.5 gives
                // w = 295, and an upper bound of 0.75 gives hi = 552.5.
                const double w = plot_w * a.win_rate, lo = label_w + plot_w * a.interval.low, hi = label_w + plot_w * a.interval.high;
                // The percentage is placed 4 pixels past the bar's end or the whisker's end,
                // whichever is further right, so neither runs through the text.
                s << "<rect x=" << label_w << " y=" << by << " width=" << num(w) << " height=" << bar_h << " fill=\"" << colour(p)
                  << "\"><title>" << esc(p) << ": " << a.wins << " of " << a.runs << " won (" << pct(a.interval.low) << " to "
                  << pct(a.interval.high) << ")</title></rect>"
                  << "<line x1=" << num(lo) << " x2=" << num(hi) << " y1=" << by + bar_h / 2 << " y2=" << by + bar_h / 2 << " class=whisker />"
                  << "<text x=" << num(std::max(hi, label_w + w) + 4) << " y=" << by + bar_h - 2 << " class=small>" << pct(a.win_rate) << "</text>";
            }
            by += bar_h + 2;
        }
        y += row_h;
    }
    s << "</svg>";
    return s.str();
}

// Time to win: every winning run as a tick, the 10th to 90th percentile as a band, the median as a bar.
std::string time_chart(const std::vector<Row>& rows, const std::vector<std::string>& profiles) {
    // Starting at 1 keeps the time axis from having zero length when no run was won, since `top`
    // is a divisor below.
    double top = 1;
    // Only the last win time is looked at, so this relies on win_times being in ascending order.
    for (const Row& r : rows)
        for (const auto& [p, a] : r.by_profile)
            if (!a->win_times.empty()) top = std::max(top, a->win_times.back());
    // Rounds the axis up to a whole half minute: 95 becomes 120, and the starting value of 1
    // becomes 30.
    top = std::ceil(top / 30.0) * 30.0;
    const int label_w = 120, lane_h = 14, width = 760, plot_w = width - label_w - 30;
    // Lanes are counted with the same condition the drawing loop uses to skip. Change both
    // together, or the picture's height will no longer fit its lanes.
    int lanes = 0;
    for (const Row& r : rows)
        for (const auto& p : profiles)
            if (r.by_profile.count(p) && !r.by_profile.at(p)->win_times.empty()) ++lanes;
    const int height = lanes * (lane_h + 4) + 40;
    std::ostringstream s;
    s << "<svg class=chart width=" << width << " height=" << height << " viewBox=\"0 0 " << width << " " << height
      << "\" role=img aria-label=\"time to win\">";
    // The wider step keeps long axes readable: 300 s still gets 11 lines at 30 s apart, while 330
    // s gets three, at 0, 120 and 240.
    const double step = top > 300 ? 120 : 30;
    for (double t = 0; t <= top; t += step) {
        const double x = label_w + plot_w * t / top;
        s << "<line x1=" << num(x) << " x2=" << num(x) << " y1=0 y2=" << height - 25 << " class=grid />"
          << "<text x=" << num(x) << " y=" << height - 10 << " text-anchor=middle>" << t << " s</text>";
    }
    int y = 5;
    // The same mapping as the grid lines, already formatted for an attribute. Keep the two the
    // same, or ticks and grid will disagree.
    auto x_of = [&](double t) { return num(label_w + plot_w * t / top); };
    for (const Row& r : rows)
        for (const auto& p : profiles) {
            auto it = r.by_profile.find(p);
            // A profile without a win takes no lane and leaves `y` where it is, unlike in
            // win_chart, where its lane stays empty.
            if (it == r.by_profile.end() || it->second->win_times.empty()) continue;
            const Aggregate& a = *it->second;
            s << "<text x=" << label_w - 8 << " y=" << y + lane_h - 3 << " text-anchor=end class=small>" << esc(r.scene) << " " << r.mission
              << " " << esc(p) << "</text>"
              << "<rect x=" << x_of(a.win_time_p10) << " y=" << y << " width=" << num(plot_w * (a.win_time_p90 - a.win_time_p10) / top)
              << " height=" << lane_h << " fill=\"" << colour(p) << "\" opacity=0.25 />";
            for (double t : a.win_times)
                s << "<line x1=" << x_of(t) << " x2=" << x_of(t) << " y1=" << y + 3 << " y2=" << y + lane_h - 3 << " stroke=\"" << colour(p)
                  << "\" stroke-opacity=0.5 />";
            // SVG paints in document order, so the median comes last to lie on top of the band and
            // the ticks.
            s << "<line x1=" << x_of(a.win_time_median) << " x2=" << x_of(a.win_time_median) << " y1=" << y << " y2=" << y + lane_h
              << " class=median><title>median " << num(a.win_time_median) << " s, 10th " << num(a.win_time_p10) << " s, 90th "
              << num(a.win_time_p90) << " s</title></line>";
            y += lane_h + 4;
        }
    s << "</svg>";
    return s.str();
}

// A level from above: its colliders in grey, and a heat map of where the hero was when lost.
std::string level_map(const std::string& scene, const LevelMap& boxes, const std::vector<RunRecord>& runs) {
    // Runs without a lost position, and runs of other scenes, add nothing to the map.
    std::vector<glm::vec2> lost;
    for (const RunRecord& r : runs)
        if (r.planned.scene == scene && r.lost_at) lost.push_back(*r.lost_at);
    // The bounds start inverted, so the first point taken sets both corners. If they are still
    // inverted afterwards, nothing was taken.
    glm::vec2 lo(1e9f), hi(-1e9f);
    auto take = [&](glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    // A box is min x, min z, max x, max z, so b.y and b.w are z positions. Boxes 400 or more on
    // either side do not stretch the frame, but they are still drawn below, cut to it.
    for (const glm::vec4& b : boxes)
        if (b.z - b.x < 400 && b.w - b.y < 400) take({b.x, b.y}), take({b.z, b.w});  // a ground slab would flatten the rest
    for (glm::vec2 p : lost) take(p);
    if (lo.x > hi.x) return "<p>No colliders and no losses to draw.</p>";
    // The margin also keeps the span at 10 or more each way, so a single loss with no boxes does
    // not lead to a division by zero.
    lo -= glm::vec2(5);
    hi += glm::vec2(5);
    const glm::vec2 span = hi - lo;
    // The longer side becomes 560 pixels and the other follows in proportion: a span of 100 by 50
    // gives a scale of 5.6 and a picture of 560 by 280.
    const double size = 560, scale = size / std::max(span.x, span.y);
    const double w = span.x * scale, h = span.y * scale;
    // North (+z) up: z grows towards the top of the picture.
    auto X = [&](float x) { return (x - lo.x) * scale; };
    auto Y = [&](float z) { return (hi.y - z) * scale; };
    std::ostringstream s;
    s << "<svg class=map width=" << num(w, 0) << " height=" << num(h, 0) << " viewBox=\"0 0 " << num(w, 0) << " " << num(h, 0)
      << "\" role=img aria-label=\"map of " << esc(scene) << "\"><rect width=100% height=100% fill=\"#f4f1ea\" />";
    for (const glm::vec4& b : boxes) {
        // Cuts each box to the frame. One that lies wholly outside ends up with its maximum at or
        // below its minimum and is skipped.
        const float x0 = std::max(b.x, lo.x), z0 = std::max(b.y, lo.y), x1 = std::min(b.z, hi.x), z1 = std::min(b.w, hi.y);
        if (x1 <= x0 || z1 <= z0) continue;
        // An SVG rectangle is placed by its top left corner, and z grows upwards here, so y comes
        // from the larger z.
        s << "<rect x=" << num(X(x0)) << " y=" << num(Y(z1)) << " width=" << num((x1 - x0) * scale) << " height=" << num((z1 - z0) * scale)
          << " class=wall />";
    }
    // Losses binned on a grid of cells about 2 m across; colour and opacity grow with the count.
    const double cell = std::max(2.0, std::max(span.x, span.y) / 60.0);
    // Only cells with at least one loss get an entry, so empty cells are not drawn.
    std::map<std::pair<int, int>, int> bins;
    int most = 0;
    // Each loss lies inside the frame, so the quotients are not negative and the cast rounds down.
    // With lo.x = -5 and cells of 2, x = 13 falls in column 18 / 2 = 9. The increment returns the
    // new count, which keeps `most` current.
    for (glm::vec2 p : lost) most = std::max(most, ++bins[{static_cast<int>((p.x - lo.x) / cell), static_cast<int>((p.y - lo.y) / cell)}]);
    for (const auto& [key, n] : bins) {
        // `most` is at least 1 whenever there is a cell to draw. The scale is relative to this
        // map: 2 losses where the worst cell has 4 give t = 0.5, so hue 25 and opacity 0.65, while
        // a map with one loss per cell is red throughout.
        const double t = static_cast<double>(n) / most;
        // The half moves the circle to the middle of its cell: column 9 above gives -5 + 9.5 * 2 =
        // 14.
        const float cx = lo.x + static_cast<float>((key.first + 0.5) * cell), cz = lo.y + static_cast<float>((key.second + 0.5) * cell);
        s << "<circle cx=" << num(X(cx)) << " cy=" << num(Y(cz)) << " r=" << num(cell * scale * (0.8 + 0.8 * t)) << " fill=\"hsl("
          << num(50 - 50 * t, 0) << ",90%,45%)\" fill-opacity=" << num(0.35 + 0.6 * t, 2) << "><title>" << n << " lost here</title></circle>";
    }
    s << "</svg>";
    return s.str();
}

}  // namespace

// `edited` may be null and only adds two columns to the table. The lists, charts and maps come
// from `results` alone.
std::string report_html(const Results& results, const Results* edited) {
    const std::vector<Aggregate> aggs = aggregate(results.runs);
    // Points into `aggs`, which therefore stays const and alive until the page is finished.
    const std::vector<Row> rows = rows_of(aggs);
    // The matrix's order sets the lane order in the charts. An aggregate whose profile is not in
    // this list would appear in the table but get no bar.
    const std::vector<std::string>& profiles = results.matrix.profiles;
    std::ostringstream s;
    s << "<!doctype html><html lang=en><head><meta charset=utf-8><title>brawl playtest</title><style>"
         "body{font:14px/1.4 system-ui,sans-serif;margin:24px auto;max-width:1180px;color:#222}"
         "h1{font-size:22px}h2{font-size:18px;margin-top:32px;border-bottom:1px solid #ccc}"
         "table{border-collapse:collapse}td,th{padding:3px 8px;border-bottom:1px solid #e4e4e4;text-align:left;vertical-align:top}"
         "td.n{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}svg text{font-size:12px;fill:#333}svg .small{font-size:11px}"
         ".grid{stroke:#ddd}.whisker{stroke:#111;stroke-width:1.5}.median{stroke:#111;stroke-width:2.5}.wall{fill:#8d8d8d;fill-opacity:.55}"
         ".key span{display:inline-block;width:12px;height:12px;margin:0 4px 0 12px;vertical-align:middle}"
         ".maps{display:flex;flex-wrap:wrap;gap:24px}.maps figure{margin:0}.hard{color:#b3261e;font-weight:600}"
         "</style></head><body>";
    const auto& m = results.matrix;
    s << "<h1>brawl playtest</h1><p>" << results.runs.size() << " runs: " << m.scenes.size() << " level scenes, missions";
    for (int mi : m.missions) s << " " << mi;
    s << ", seeds " << m.first_seed << " to " << m.last_seed << ", profiles";
    for (const auto& p : profiles) s << " " << esc(p);
    s << ".</p><p class=key>";
    for (const auto& p : profiles) s << "<span style=\"background:" << colour(p) << "\"></span>" << esc(p);
    s << "</p>";

    s << "<h2>Missions a human-like player wins less than half the time</h2><ul>";
    bool any = false;
    // The limit is strict, so a mission won exactly half the time is not listed, nor is one that
    // has no result by design.
    for (const Aggregate& a : aggs) {
        if (a.profile != "human" || a.win_rate >= 0.5) continue;
        if (a.no_result_by_design()) continue;
        any = true;
        s << "<li><b>" << esc(a.scene) << " " << a.mission << "</b>: " << pct(a.win_rate) << " (" << pct(a.interval.low) << " to "
          << pct(a.interval.high) << ")";
        if (!a.causes.empty()) {
            s << "; lost to ";
            // Takes the first three as they stand, so it depends on the causes being sorted with
            // the most frequent first.
            for (size_t i = 0; i < a.causes.size() && i < 3; ++i)
                s << (i ? ", " : "") << esc(a.causes[i].first) << " (" << a.causes[i].second << ")";
        }
        s << "</li>";
    }
    if (!any) s << "<li>none</li>";
    s << "</ul>";

    s << "<h2>Win rate per mission (bars: share won; whiskers: 95 % Wilson interval)</h2>" << win_chart(rows, profiles);
    s << "<h2>Time to win (game seconds; ticks: runs won; band: 10th to 90th percentile; black: median)</h2>" << time_chart(rows, profiles);

    const std::vector<Aggregate> after = edited ? aggregate(edited->runs) : std::vector<Aggregate>();
    // The two optional header cells must match the two cells each row adds under the same
    // condition, or the later columns shift.
    s << "<h2 id=table>Per mission and profile</h2><table><tr><th>mission</th><th>profile</th><th>runs</th><th>won</th><th>95 % interval</th>"
      << (edited ? "<th>won with edits</th><th>95 % interval</th>" : "")
      << "<th>time to win: median (10th, 90th)</th><th>health left: mean, median</th><th>blows per enemy attack</th>"
         "<th>most one attack took</th><th>results</th><th>failure causes, most frequent first</th></tr>";
    for (const Aggregate& a : aggs) {
        s << "<tr><td>" << esc(a.scene) << " " << a.mission << "</td><td>" << esc(a.profile) << "</td><td class=n>" << a.runs
          << "</td><td class=\"n" << (a.win_rate < 0.5 && !a.no_result_by_design() ? " hard" : "") << "\">" << (a.no_result_by_design() ? "no result by design" : pct(a.win_rate)) << "</td><td class=n>"
          << pct(a.interval.low) << " to " << pct(a.interval.high) << "</td><td class=n>";
        if (edited) {
            // Matched by scene, mission and profile, not by position, since the edited results may
            // hold other aggregates. Those found only in `edited` are not shown.
            const auto b = std::find_if(after.begin(), after.end(), [&](const Aggregate& e) {
                return e.scene == a.scene && e.mission == a.mission && e.profile == a.profile;
            });
            // A cell is already open here. Both branches close it and open the interval's cell,
            // and the line after them opens the next column, so a row without a match keeps its
            // two cells, empty.
            if (b != after.end()) s << pct(b->win_rate) << "</td><td class=n>" << pct(b->interval.low) << " to " << pct(b->interval.high);
            else s << "</td><td class=n>";
            s << "</td><td class=n>";
        }
        // Without a win there are no times or remaining health to show, so those cells stay blank
        // rather than print zeros. The attack columns do the same when no enemy attacked.
        if (a.wins) s << num(a.win_time_median) << " s (" << num(a.win_time_p10) << ", " << num(a.win_time_p90) << ")";
        s << "</td><td class=n>" << (a.wins ? pct(a.health_left) + ", " + pct(a.health_left_median) : "") << "</td><td class=n>"
          << (a.enemy_attacks ? num(a.blows_per_attack(), 2) + " (" + std::to_string(a.blows_taken) + " in " + std::to_string(a.enemy_attacks) + ")" : "")
          << "</td><td class=n>" << (a.enemy_attacks ? pct(a.worst_attack) : "") << "</td><td>";
        for (size_t i = 0; i < a.results.size(); ++i) s << (i ? ", " : "") << esc(a.results[i].first) << " " << a.results[i].second;
        s << "</td><td>";
        for (size_t i = 0; i < a.causes.size(); ++i) s << (i ? ", " : "") << esc(a.causes[i].first) << " " << a.causes[i].second;
        s << "</td></tr>";
    }
    s << "</table>";

    s << "<h2 id=maps>Where the hero was lost (top-down, north up; grey: the level's colliders)</h2><div class=maps>";
    // Goes by the matrix, so a scene without a stored map still gets a figure, drawn from its
    // losses alone.
    for (const auto& scene : m.scenes) {
        const auto it = results.maps.find(scene);
        int losses = 0;
        // Adds a bool, so each matching run counts 1.
        for (const RunRecord& r : results.runs) losses += r.planned.scene == scene && r.lost_at.has_value();
        s << "<figure>" << level_map(scene, it == results.maps.end() ? LevelMap{} : it->second, results.runs) << "<figcaption>"
          << esc(scene) << ": " << losses << " losses (yellow: few, red: the most in one spot)</figcaption></figure>";
    }
    s << "</div></body></html>\n";
    return s.str();
}

void write_report(const Results& results, const std::string& dir, const Results* edited) {
    // The error_code overload lets a failure be rethrown with the option's name in front. A folder
    // that already exists is not an error.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("--report: cannot make the folder " + dir + ": " + ec.message());
    // The whole page is built before the file is touched, so an exception while building leaves an
    // earlier report in place.
    const std::string html = report_html(results, edited);
    std::string error;
    if (!engine::write_file_atomic(dir + "/index.html", std::vector<uint8_t>(html.begin(), html.end()), &error))
        throw std::runtime_error("--report: cannot write " + dir + "/index.html: " + error);
}

}  // namespace brawl::playtest

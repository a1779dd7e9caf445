/*
 * Plays one mission with the autopilot and boils its trace down to a record, and turns such
 * records into JSON and back. run_in_process ties a session, the autopilot and a Recorder
 * together: trace lines reach on_line through the session's listener, and on_line keeps the latest
 * threat, attack, alarm and countdown with their game times. After the last frame, fill compares
 * those times with the moment of the failure dialog and picks a cause; it reads the record's
 * result, so that must be set first. record_from_json checks the fields as it reads them and
 * throws at the first bad one.
 */
#include "app/playtest/run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "autopilot/Autopilot.h"
#include "hero/HealthManager.h"
#include "runtime/navigation/nav_disk_cache.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace brawl::playtest {
namespace {

constexpr double harm_window = 1.0;   // game seconds from a threat's sound to the hero's loss of health
constexpr double blame_window = 4.0;  // from the last harm to the failure dialog (the hero falls first)
constexpr double alarm_window = 8.0;  // an alarm shows its consequence before the level fails
// Game seconds from a countdown's last second to the failure dialog for the loss to be put down to
// the clock.
constexpr double clock_window = 3.0;
constexpr double attack_window = 1.6;  // game seconds an enemy's melee attack may hurt: its hit window or its fists' time
constexpr double alarm_after = 5.0;   // game seconds: the level's intro cameras come before  // from a countdown's last second to the failure dialog

// "7s", "0s", "04:51", "00:00": a countdown on the screen, in seconds; -1 for any other text.
int countdown_seconds(const std::string& text) {
    int minutes = 0, seconds = 0;
    char tail = 0;
    // "04:51" converts two numbers and gives 4 * 60 + 51 = 291. Text after the seconds fills
    // `tail`, which makes the count 3, so "04:51x" is refused.
    if (std::sscanf(text.c_str(), "%d:%d%c", &minutes, &seconds, &tail) == 2 && text.find(':') != std::string::npos) return minutes * 60 + seconds;
    // An empty text makes sscanf return EOF, so back() is reached only when a number was read.
    if (std::sscanf(text.c_str(), "%ds%c", &seconds, &tail) == 1 && text.back() == 's') return seconds;
    return -1;
}

bool ends_with(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.substr(s.size() - end.size()) == end; }
bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// "Gangster4", "Traffic/BurningWreck1", "Thug(Clone)" name the kinds "Gangster", "BurningWreck", "Thug".
std::string kind_of(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    std::string name = path.substr(path.rfind('/') + 1);
    // The clone mark goes first so that digits in front of it become the end of the name:
    // "Thug3(Clone)" turns into "Thug3", then "Thug".
    if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == ' ')) name.pop_back();
    return name;
}

// What a record read from outside may hold (a shard file comes from another machine): known
// words, numbers that are finite and in range, texts of a sane length.
const std::vector<std::string> known_results = {"success", "failure", "time up", "no result", "crashed", "hung"};
// The empty word is the cause of a run that was not lost.
const std::vector<std::string> known_causes = {"", "clock", "enemy blows", "shooter", "hazard", "alarm", "unknown"};
constexpr double max_game_seconds = 1e7;
constexpr int max_count = 1000000;
constexpr size_t max_text = 1000;

const nlohmann::json& field(const nlohmann::json& j, const char* name) {
    if (!j.contains(name)) throw std::runtime_error(std::string("a run has no \"") + name + "\"");
    return j.at(name);
}

// Being noreturn lets word() end in a call to this without a return of its own.
[[noreturn]] void wrong(const char* name, const std::string& expected) {
    throw std::runtime_error(std::string("a run's \"") + name + "\" is not " + expected);
}

std::string text(const nlohmann::json& j, const char* name) {
    const auto& v = field(j, name);
    if (!v.is_string()) wrong(name, "a string");
    if (v.get_ref<const std::string&>().size() > max_text) wrong(name, "a text of at most " + std::to_string(max_text) + " bytes");
    return v.get<std::string>();
}

std::string word(const nlohmann::json& j, const char* name, const std::vector<std::string>& words) {
    const std::string w = text(j, name);
    if (std::find(words.begin(), words.end(), w) != words.end()) return w;
    std::string list;
    for (const auto& k : words)
        if (!k.empty()) list += (list.empty() ? "\"" : ", \"") + k + "\"";
    wrong(name, "one of " + list);
}

template <typename T>
T whole(const nlohmann::json& j, const char* name, T high) {
    const auto& v = field(j, name);
    // The sign is tested before the value is read as unsigned, where -1 would wrap to
    // 18446744073709551615 and pass as the highest seed. A number with a fraction part, even 3.0,
    // is not an integer to the JSON library and is refused.
    const bool negative = v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0;
    if (!v.is_number_integer() || negative || v.get<uint64_t>() > static_cast<uint64_t>(high))
        wrong(name, "a whole number in 0.." + std::to_string(high));
    return static_cast<T>(v.get<uint64_t>());
}

// Converting a double beyond the float range is undefined behaviour, so 1e39 has to be refused
// before the cast and not after it.
bool finite_float(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }

double number(const nlohmann::json& j, const char* name, double low, double high) {
    const auto& v = field(j, name);
    // Asking for "not inside" instead of "outside" also refuses a NaN, for which both comparisons
    // are false.
    if (!v.is_number() || !(v.get<double>() >= low && v.get<double>() <= high)) {
        std::ostringstream range;
        range << low << ".." << high;
        wrong(name, "a number in " + range.str());
    }
    return v.get<double>();
}

}  // namespace

nlohmann::json to_json(const RunRecord& r) {
    nlohmann::json j = {{"scene", r.planned.scene},   {"mission", r.planned.mission}, {"seed", r.planned.seed},
                        {"profile", r.planned.profile}, {"result", r.result},      {"game_time", r.game_time},
                        {"health", r.health},      {"kills", r.kills},         {"transformations", r.transformations},
                        {"enemy_attacks", r.enemy_attacks}, {"blows_taken", r.blows_taken}, {"worst_attack", r.worst_attack},
                        {"cause", r.cause},        {"cause_kind", r.cause_kind}, {"detail", r.detail}};
    // The vec2's y holds the level's z. A run with no known place of loss gets null, which
    // record_from_json reads the same way as a missing key.
    j["lost_at"] = r.lost_at ? nlohmann::json::array({r.lost_at->x, r.lost_at->y}) : nlohmann::json();
    return j;
}

RunRecord record_from_json(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a run is not a JSON object");
    RunRecord r;
    r.planned = {text(j, "scene"), whole<int>(j, "mission", std::numeric_limits<int>::max()),
                 whole<uint64_t>(j, "seed", std::numeric_limits<uint64_t>::max()), text(j, "profile")};
    r.result = word(j, "result", known_results);
    r.game_time = number(j, "game_time", 0, max_game_seconds);
    r.health = number(j, "health", 0, 1);
    r.kills = whole<int>(j, "kills", max_count);
    r.transformations = whole<int>(j, "transformations", max_count);
    // Results written before attacks were counted read as runs without any.
    r.enemy_attacks = j.contains("enemy_attacks") ? whole<int>(j, "enemy_attacks", max_count) : 0;
    r.blows_taken = j.contains("blows_taken") ? whole<int>(j, "blows_taken", max_count) : 0;
    r.worst_attack = j.contains("worst_attack") ? number(j, "worst_attack", 0, 1) : 0.0;
    r.cause = word(j, "cause", known_causes);
    r.cause_kind = text(j, "cause_kind");
    r.detail = text(j, "detail");
    if (const auto at = j.value("lost_at", nlohmann::json()); !at.is_null()) {
        if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number() ||
            !finite_float(at[0].get<double>()) || !finite_float(at[1].get<double>()))
            throw std::runtime_error("a run's \"lost_at\" is not [x, z]");
        r.lost_at = glm::vec2(at[0].get<float>(), at[1].get<float>());
    }
    return r;
}

std::vector<std::string> Recorder::reads() {
    // on_line hands its lines to moments_ first, so the kinds that Moments needs must be listened
    // to as well as the Recorder's own.
    std::vector<std::string> kinds = autopilot::Moments::reads();
    // The parameters that start an enemy's attack, which the blows it lands are counted against.
    for (const char* k : {"fill", "sound", "text", "spawn", "probe", "anim:HitTrigger", "anim:hitnumber"}) kinds.push_back(k);
    return kinds;
}

void Recorder::on_line(const engine::Trace::Fields& line) {
    const std::string ev = line["ev"];
    const double g = line["g"];
    if (auto moment = moments_.read(line)) {
        kills_ += moment->kind == "kill";
        transformations_ += moment->kind == "giant";
    }
    if (ev == "anim") {
        // A fighter's attack ("HitTrigger") or a street enemy's punch ("hitnumber" 1 to 3), not the hero's own.
        const std::string path = line["path"], param = line["param"];
        const bool attack = (param == "HitTrigger" && line.contains("trigger")) ||
                            (param == "hitnumber" && line.contains("value") && line["value"].get<int>() > 0);
        if (!attack || autopilot::hero_or_screen(path)) return;
        ++enemy_attacks_;
        // A new attack replaces the one before and starts its damage at 0, so later drops of the
        // bar count for the newest attacker, even if an earlier attack is still within its window.
        attack_ = {path, g, 0};
    } else if (ev == "fill") {
        const std::string path = line["path"];
        if (!ends_with(path, "Controls/HealthBar/Fill")) return;
        const double value = line["value"];
        // Must come before the comparison below, which needs both values on one scale. If full
        // health went from 100 to 200 while the bar stood at 0.5, health_ becomes 0.25; a blow
        // down to 0.2 then took 0.05, not 0.3.
        rescale_to_full_health();
        if (value < health_ && g - attack_.at <= attack_window) {
            ++blows_taken_;
            // Several drops add up within one attack: started at 10.0, with the bar going from 1
            // to 0.9 at 10.4 and to 0.7 at 11.2, it makes two blows and a worst attack of 0.3.
            attack_.took += health_ - value;
            worst_attack_ = std::max(worst_attack_, attack_.took);
        }
        // A blow is put down to the threat heard just before it, or, when that sound came from no
        // object (a hit played at a point), to the enemy whose attack was under way.
        if (value < health_) {
            if (g - last_threat_.at <= harm_window && !last_threat_.path.empty()) harm_ = last_threat_;
            else if (g - attack_.at <= attack_window) harm_ = {attack_.path, "", attack_.at};
            else harm_ = {};
            // Set on each drop, even when nobody could be blamed: harm_ was then cleared, so that
            // an older culprit is not held responsible for this one.
            harmed_at_ = g;
        }
        health_ = value;
    } else if (ev == "sound") {
        const std::string path = line["path"];
        if (has(path, "Alarm")) alarm_ = {path, line["clip"], g};
        else if (!autopilot::hero_or_screen(path)) last_threat_ = {path, line["clip"], g};
    } else if (ev == "text") {
        // Either 1 or 0 will do, so a display that goes away before it shows 0 still counts as run
        // out.
        if (countdown_seconds(line["value"]) == 0 || countdown_seconds(line["value"]) == 1) ran_out_at_ = g;
    } else if (ev == "active" || ev == "spawn") {
        const std::string path = line["path"];
        const bool on = ev == "spawn" || line["value"].get<bool>();
        if (on && has(path, "Alarm")) alarm_ = {path, "", g};
        // A cut to a camera of its own during play shows what an alarm set off (the jail burning).
        else if (on && ev == "active" && ends_with(path, "Camera") && !ends_with(path, "Main Camera") && !lost_ && g > alarm_after)
            alarm_ = {"", "", g};
        if (ev == "active" && line["value"].get<bool>() && ends_with(path, "FailedPanel") && !lost_) {
            // Only the first dialog counts. lost_g_ is the moment fill measures its windows from,
            // and lost_ makes wants_position ask for the hero's place.
            lost_ = true;
            lost_g_ = g;
        }
    } else if (ev == "probe") {
        if (lost_ && !lost_at_ && line.contains("position")) lost_at_ = glm::vec2(line["position"][0].get<float>(), line["position"][2].get<float>());
    }
}

// What the bar showed, as a share of the full hit points now in force.
void Recorder::rescale_to_full_health() {
    const int full = full_health_ ? full_health_() : 0;
    if (full <= 0) return;
    // Share times old full gives hit points, and dividing by the new full gives the new share.
    // Storing the new full right after keeps a second call from scaling again. The first reading
    // is only stored, as there is no older scale to convert from.
    if (full_health_known_ > 0 && full != full_health_known_) health_ *= static_cast<double>(full_health_known_) / full;
    full_health_known_ = full;
}

void Recorder::fill(RunRecord& r) const {
    r.health = health_;
    r.kills = kills_;
    r.transformations = transformations_;
    r.enemy_attacks = enemy_attacks_;
    r.blows_taken = blows_taken_;
    r.worst_attack = worst_attack_;
    // A run that was not lost keeps an empty cause and no place.
    if (r.result != "failure" && r.result != "time up") return;
    r.lost_at = lost_at_;
    if (r.result == "time up") {
        r.cause = "clock";
        return;
    }
    // The tests run from the most direct cause to the least, and the first that fits wins: with
    // harm at 58, a countdown's end at 59 and the dialog at 60, the harm is blamed. Times start at
    // -1e9, so something that did not happen lies outside its window.
    if (lost_g_ - harmed_at_ <= blame_window && !harm_.path.empty()) {
        const std::string& p = harm_.path;
        r.cause_kind = kind_of(p);
        // The whole path is searched, not just the kind, so a parent's name can decide too.
        // Shooters are tested before hazards, and whatever matches neither list counts as blows.
        if (has(p, "Shooter") || has(harm_.clip, "shot") || has(harm_.clip, "gun")) r.cause = "shooter";
        else if (has(p, "Laser") || has(p, "Mine") || has(p, "Fire") || has(p, "Wreck") || has(p, "Explosion") || has(p, "Beam"))
            r.cause = "hazard";
        else r.cause = "enemy blows";
    } else if (lost_g_ - ran_out_at_ <= clock_window) {
        r.cause = "clock";  // a countdown of the level's own ran out
    } else if (lost_g_ - alarm_.at <= alarm_window) {
        r.cause = "alarm";
        r.cause_kind = alarm_.path.empty() ? "" : kind_of(alarm_.path);
    } else {
        r.cause = "unknown";  // nothing the screen or the speakers told
    }
}

RunRecord run_in_process(std::shared_ptr<const engine::Content> content, const PlannedRun& planned, const std::string& data_dir,
                         std::ostream* trace, const std::vector<engine::ScenarioStep>& edits) {
    const auto profile = autopilot::Profile::named(planned.profile);
    if (!profile) throw std::invalid_argument("no player profile '" + planned.profile + "'");
    engine::Scenario scenario;
    scenario.seed = planned.seed;
    scenario.scene = planned.scene;
    scenario.mission = planned.mission;
    scenario.nav_cache_dir = engine::NavDiskCache::default_folder();
    scenario.steps = edits;
    autopilot::Plan plan;
    plan.whole_game = false;
    plan.mission = planned.mission;
    // One mission without a retry, so the first result read after the loop is the one that this
    // record is about.
    plan.retries = 0;
    plan.profile = *profile;
    plan.seed = planned.seed;
    engine::Session session(content, scenario, data_dir, trace);
    Recorder recorder;
    recorder.read_full_health_with([&session] {
        engine::GameObject* hero = engine::select_object(session.runtime(), "#Player");
        const HealthManager* health = hero ? hero->get_component<HealthManager>() : nullptr;
        // With no hero or no HealthManager the answer is 0, which makes the Recorder leave its
        // scale alone.
        return health ? health->HP : 0;
    });
    session.trace().set_listener(Recorder::reads(), [&](const engine::Trace::Fields& line) { recorder.on_line(line); });
    autopilot::Autopilot pilot(session.runtime(), plan);
    engine::Runtime& rt = session.runtime();
    engine::ScenarioInput input(scenario);
    input.set_player(&pilot);
    rt.set_input(&input);
    session.start();
    // A level without an ending would keep the autopilot going for good, hence the limit. Reaching
    // it with no mission result gives "no result" below.
    while (!pilot.done() && !rt.quit_requested() && rt.real_time() < 1800.0) {
        rt.frame();
        recorder.after_frame();
        // The probe comes back to the recorder as a trace line through the listener. If there is
        // no hero to probe, the next frame tries again, until a position is known.
        if (recorder.wants_position())
            if (engine::GameObject* hero = engine::select_object(rt, "#Player"))
                session.trace().emit("probe", engine::probe_fields(*hero));
    }
    RunRecord r;
    r.planned = planned;
    if (pilot.results().empty()) {
        r.result = "no result";
        r.game_time = rt.game_time();
    } else {
        const autopilot::MissionResult& m = pilot.results().front();
        // "given up" is a word of the autopilot that record_from_json would refuse, so it is
        // stored as "no result".
        r.result = m.result == "given up" ? "no result" : m.result;
        r.game_time = m.seconds;
    }
    recorder.fill(r);
    // The input and the pilot are destroyed before the session, which was declared earlier, so the
    // runtime must let go of the pointer here.
    rt.set_input(nullptr);
    session.finish();
    return r;
}

}  // namespace brawl::playtest

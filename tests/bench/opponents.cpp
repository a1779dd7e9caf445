// Decision steps of a crowd of opponents: 50 melee, 100 street and 50 armed enemies (half
// officers, half shooters) around one hero, and the same at 2x, 3x and 4x, spread over an area
// that grows with the count so the density stays the same. Times the steps alone (called
// directly, once per frame) and whole frames with everything else the engine does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "opponents/EnemyShoot.h"
#include "opponents/FighterEnemy.h"
#include "opponents/FightingPed.h"
#include "opponents/NavMeshMovementPoints.h"
#include "opponents/ShooterControler.h"
#include "runtime/content/content.h"
#include "runtime/scenario.h"
#include "runtime/session.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Three parent steps climb from tests/bench/opponents.cpp to the root of the source tree, so
// moving this file to another depth breaks the reads of content/ below.
const fs::path source_dir = fs::path(__FILE__).parent_path().parent_path().parent_path();

// Returns the whole file as text. A file that can't be opened gives an empty string and no error,
// so a wrong path shows up later, when the copy made from it is loaded.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

json at(glm::vec3 p) { return json::array({p.x, p.y, p.z}); }

// The target of the whole crowd. The enemies refer to it by the name "Player", and the capsule,
// 1.8 high and centred at 0.9, stands on the ground at the origin, the spot grid() keeps clear.
json hero() {
    // Lists are spelled json::array throughout these builders because nlohmann reads a brace list
    // made up of pairs that start with a string as an object.
    return {{"name", "Player"}, {"tag", "Player"}, {"position", at({0, 0, 0})},
            {"components", json::array({{{"type", "Animator"}, {"controller", "hero"}},
                                        {{"type", "Collider"}, {"shape", "capsule"}, {"radius", 0.4}, {"height", 1.8},
                                         {"center", at({0, 0.9f, 0})}}})},
            {"children", json::array({{{"name", "Head"}, {"layer", "Head"},
                                       {"components", json::array({{{"type", "Collider"}, {"shape", "sphere"}, {"radius", 0.3},
                                                                    {"center", at({0, 1.5f, 0})}, {"is_trigger", true}}})}},
                                      {{"name", "Body"}, {"layer", "Body"},
                                       {"components", json::array({{{"type", "Collider"}, {"size", at({0.6f, 0.8f, 0.4f})},
                                                                    {"center", at({0, 1, 0})}, {"is_trigger", true}}})}},
                                      // what the hero's attack clips move
                                      {{"name", "RightHand"}}, {{"name", "LeftHand"}}, {{"name", "LeftUpperHand"}}, {{"name", "RightLeg"}}})}};
}

// A small trigger used as a hand, foot or fist. The flag switches the Collider component and not
// the object, so a path to a disabled sphere still names an existing object.
json trigger_sphere(const std::string& name, glm::vec3 p, bool enabled = true) {
    return {{"name", name}, {"position", at(p)},
            {"components", json::array({{{"type", "Collider"}, {"shape", "sphere"}, {"radius", 0.12}, {"is_trigger", true},
                                         {"enabled", enabled}}})}};
}

// The component finds its parts by path, so "Melee7" asks for "Melee7/RightHand" and
// "Melee7/BarHolder/Bar". The name must therefore be unique in the scene, and the children below
// must keep the names used in these paths. The player's bar is the one the Crowd constructor puts
// under Canvas.
json melee(const std::string& n, glm::vec3 p) {
    return {{"name", n}, {"tag", "Enemy"}, {"position", at(p)},
            {"components", json::array({{{"type", "Animator"}, {"controller", "melee_enemy"}},
                                        {{"type", "AudioSource"}},
                                        {{"type", "FighterEnemy"}, {"hitBoxRightHand", n + "/RightHand"},
                                         {"hitBoxLeftUpperHand", n + "/LeftUpperHand"}, {"hitBoxRightLeg", n + "/RightLeg"},
                                         {"playerHealth", "Canvas/Player1Life (1)"}, {"enemyHealth", n + "/BarHolder/Bar"}}})},
            {"children", json::array({trigger_sphere("RightHand", {0.2f, 1.5f, 0.8f}), trigger_sphere("LeftUpperHand", {-0.2f, 1.2f, 0.8f}),
                                      trigger_sphere("RightLeg", {0.1f, 0.9f, 0.9f}),
                                      {{"name", "BarHolder"},
                                       {"children", json::array({{{"name", "Bar"}, {"components", json::array({{{"type", "Image"}}})}}})}}})}};
}

// Carries two deciding components, FightingPed for the fight and NavMeshMovementPoints for the
// walk along "Route", which is why decide() steps two lists for these enemies. Its fist starts
// disabled, unlike the melee hit boxes.
json street(const std::string& n, glm::vec3 p) {
    return {{"name", n}, {"tag", "Enemy"}, {"position", at(p)},
            {"components", json::array({{{"type", "NavMeshAgent"}, {"speed", 3.5}},
                                        {{"type", "Animator"}, {"controller", "street_enemy"}},
                                        {{"type", "Rigidbody"}, {"is_kinematic", true}},
                                        {{"type", "FightingPed"}, {"navAgent", n}, {"Target", "Player"}, {"punchRate", 1},
                                         {"enemycol", json::array({n + "/Fist"})}},
                                        {{"type", "NavMeshMovementPoints"}, {"MovingPoints", "Route"}, {"canMove", true}, {"anim", n}}})},
            {"children", json::array({{{"name", "ReferenceMovingPoint"}}, trigger_sphere("Fist", {0.3f, 1.2f, 0.6f}, false)})}};
}

// Both variants share the body, the animator and the gun and differ in the deciding component.
// Their launcher names the projectile "bullet_normal", so the constructor has to copy the template
// of that name.
json armed(const std::string& n, glm::vec3 p, bool officer) {
    // Both branches are written as explicit json values because a conditional expression can't
    // take bare brace lists.
    json kind = officer ? json{{"type", "ShooterControler"}, {"Target", "Player"}, {"Weaponshoot", n + "/Hand/Gun"}, {"navAgent", n}}
                        : json{{"type", "EnemyShoot"}, {"Target", "Player"}, {"anim", n}, {"shoot", n + "/Hand/Gun"},
                               {"WeaponLists", json::array({n + "/Hand/Gun"})}};
    json components = json::array({{{"type", "Animator"}, {"controller", "gun_enemy"}}, kind,
                                   {{"type", "Collider"}, {"shape", "capsule"}, {"radius", 0.4}, {"height", 1.8},
                                    {"center", at({0, 0.9f, 0})}}});
    // Officers alone among the armed enemies get an agent; their navAgent field above points at
    // this same object.
    if (officer) components.push_back({{"type", "NavMeshAgent"}, {"speed", 3.5}});
    return {{"name", n}, {"position", at(p)}, {"components", components},
            {"children", json::array({{{"name", "Hand"},
                                       {"children", json::array({{{"name", "Gun"}, {"position", at({0.3f, 1.4f, 0.9f})},
                                                                  {"components", json::array({{{"type", "WeaponLauncher"},
                                                                                               {"projectile", "bullet_normal"},
                                                                                               {"fire_rate", 0.5}}})}}})}}})}};
}

// Places n enemies on a square grid of the given spacing around the hero, clear of his spot.
std::vector<glm::vec3> grid(int n, float spacing, float offset) {
    std::vector<glm::vec3> out;
    // One more than the rounded-up root leaves spare cells for those skipped near the hero: 50
    // enemies give 8 + 1 = 9 columns, so 81 cells for 50 places.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) + 1;
    // Counts enemies placed, not cells visited, so a skipped cell is made up for by a later one
    // and the result has exactly n points.
    for (int i = 0; out.size() < static_cast<size_t>(n); ++i) {
        const float x = (static_cast<float>(i % side) - side / 2.0f) * spacing + offset;
        const float z = (static_cast<float>(i / side) - side / 2.0f) * spacing + offset;
        // Both coordinates must be inside for a cell to be dropped. With 100 enemies at spacing 5
        // and offset 1.7 there are 11 columns, and column 5 of row 5 lands at (5 - 5.5) * 5 + 1.7
        // = -0.8 on both axes, so it is skipped.
        if (std::abs(x) < 1.5f && std::abs(z) < 1.5f) continue;
        out.push_back({x, 0, z});
    }
    return out;
}

// Writes a throwaway content folder, runs a session on it and keeps pointers to the deciding
// components. The pointers are borrowed from the session and must not be used after it is reset.
// The folder has a fixed name that the constructor wipes, so two crowds can't exist at once.
struct Crowd {
    fs::path dir = fs::temp_directory_path() / "brawl-bench-opponents";
    std::unique_ptr<engine::Session> session;
    std::vector<FighterEnemy*> melee_enemies;
    std::vector<FightingPed*> street_enemies;
    std::vector<NavMeshMovementPoints*> patrols;
    std::vector<ShooterControler*> officers;
    std::vector<EnemyShoot*> shooters;

    explicit Crowd(int scale) {
        // Clears what an interrupted run may have left, before the folders are made again.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "animators");
        fs::create_directories(dir / "templates");
        // These are the four controllers named by the builders above; a new controller there needs
        // an entry here. The temporary stream closes at the end of its statement, so the copy is
        // complete before the content is loaded.
        for (const char* a : {"hero", "melee_enemy", "street_enemy", "gun_enemy"})
            std::ofstream(dir / "animators" / (std::string(a) + ".json")) << read(source_dir / "content/animators" / (std::string(a) + ".json"));
        std::ofstream(dir / "templates/bullet_normal.json") << read(source_dir / "content/templates/bullet_normal.json");
        std::ofstream(dir / "settings.json") << read(source_dir / "content/settings.json");
        std::ofstream(dir / "build.json") << R"({"scenes": ["Main"]})";

        const float area = std::sqrt(static_cast<float>(scale));  // the same density at every scale
        json objects = json::array();
        objects.push_back({{"name", "Floor"}, {"static", true}, {"position", at({0, -0.5f, 0})},
                           {"components", json::array({{{"type", "Collider"}, {"size", at({400, 1, 400})}}})}});
        objects.push_back({{"name", "Canvas"},
                           {"children", json::array({{{"name", "Player1Life (1)"}, {"components", json::array({{{"type", "Image"}}})}}})}});
        json points = json::array();
        // The patrol corners move out with the crowd: at scale 4 the factor is 2 and they lie at
        // 80 instead of 40, still well inside the floor, which reaches 200 each way.
        for (glm::vec3 p : {glm::vec3(-40, 0, -40), glm::vec3(40, 0, -40), glm::vec3(40, 0, 40), glm::vec3(-40, 0, 40)}) {
            const std::string name = "P" + std::to_string(points.size());
            points.push_back(json{{"name", name}, {"position", at(p * area)}});
        }
        objects.push_back(json{{"name", "Route"}, {"children", points}});
        // Numbering restarts for each kind; the prefix keeps the names unique, as the component
        // paths require.
        int i = 0;
        for (glm::vec3 p : grid(50 * scale, 4.0f, 0.5f)) objects.push_back(melee("Melee" + std::to_string(i++), p));
        i = 0;
        for (glm::vec3 p : grid(100 * scale, 5.0f, 1.7f)) objects.push_back(street("Street" + std::to_string(i++), p));
        i = 0;
        for (glm::vec3 p : grid(50 * scale, 6.0f, 2.9f)) {
            // The index is used twice here, for the name and for the even-odd split, so it is
            // advanced in a separate statement.
            objects.push_back(armed("Armed" + std::to_string(i), p, i % 2 == 0));
            ++i;
        }
        objects.push_back(hero());  // last: the lookups by tag walk the whole scene first
        std::ofstream(dir / "scenes/Main.json") << json{{"objects", objects}}.dump();

        engine::Scenario scenario = engine::Scenario::parse(json{{"fps", 50}}, "bench.json");
        session = std::make_unique<engine::Session>(engine::Content::load(dir.string()), scenario, (dir / "data").string(), nullptr);
        session->start();
        // The tests are independent, not a chain, and run after start() so that the scene's
        // components exist. A street enemy's two components end up in two different lists.
        for (engine::Component* c : engine::all_components()) {
            if (auto* m = dynamic_cast<FighterEnemy*>(c)) melee_enemies.push_back(m);
            if (auto* s = dynamic_cast<FightingPed*>(c)) street_enemies.push_back(s);
            if (auto* p = dynamic_cast<NavMeshMovementPoints*>(c)) patrols.push_back(p);
            if (auto* o = dynamic_cast<ShooterControler*>(c)) officers.push_back(o);
            if (auto* s = dynamic_cast<EnemyShoot*>(c)) shooters.push_back(s);
        }
        for (int f = 0; f < 150; ++f) rt().frame();  // three seconds: chases and fights are under way
    }
    // The session has to go first: members are destroyed after this body, which would be after its
    // data folder had been deleted.
    ~Crowd() {
        session.reset();
        fs::remove_all(dir);
    }
    engine::Runtime& rt() { return session->runtime(); }
    // Patrols are left out because they sit on street enemies already counted. Scale 1 gives 50 +
    // 100 + 25 + 25 = 200.
    size_t enemies() const { return melee_enemies.size() + street_enemies.size() + officers.size() + shooters.size(); }

    // The frame loop leaves them to the benchmark, which calls them once a frame.
    void take_over_decisions() {
        for (auto* c : melee_enemies) c->set_enabled(false);
        for (auto* c : street_enemies) c->set_enabled(false);
        for (auto* c : patrols) c->set_enabled(false);
        for (auto* c : officers) c->set_enabled(false);
        for (auto* c : shooters) c->set_enabled(false);
    }
    // Expects take_over_decisions() to have run, or the frame loop would make the same decisions a
    // second time. Melee enemies are stepped through fixed_update(), the others through update().
    void decide() {
        for (auto* c : melee_enemies) c->fixed_update();
        for (auto* c : street_enemies) c->update();
        for (auto* c : patrols) c->update();
        for (auto* c : officers) c->update();
        for (auto* c : shooters) c->update();
    }
};

// The frame runs with the clock paused, so the decisions meet a world that has moved on since the
// last iteration while its cost stays out of the result.
void BM_DecisionSteps(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    crowd.take_over_decisions();
    for (auto _ : state) {
        state.PauseTiming();
        crowd.rt().frame();
        state.ResumeTiming();
        crowd.decide();
    }
    state.counters["enemies"] = static_cast<double>(crowd.enemies());
    // The rate flag multiplies by the iterations and divides by the time, and the inversion turns
    // that into seconds per enemy and step: 200 enemies in 100 microseconds give 0.0000005, that
    // is 500 ns.
    state.counters["per_enemy_ns"] = benchmark::Counter(static_cast<double>(crowd.enemies()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
// The argument is the scale, so the runs cover 200, 400, 600 and 800 enemies, and a new crowd is
// built outside the timed loop for each call.
BENCHMARK(BM_DecisionSteps)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The components stay enabled here, so the engine makes the decisions itself and their cost is
// part of the frame.
void BM_WholeFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) crowd.rt().frame();
    state.counters["enemies"] = static_cast<double>(crowd.enemies());
}
BENCHMARK(BM_WholeFrame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace

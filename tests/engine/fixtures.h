#pragma once
// Small components that record what the engine does to them.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

namespace fixtures {

// Every lifecycle call, as "name:hook", in order.
std::vector<std::string>& journal();

class Recorder : public engine::Component {
public:
    int pings = 0;
    int fixed_steps = 0;
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { ++fixed_steps; }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }
    void on_application_quit() override { note("quit"); }
    void Ping() { ++pings; }
    static void reflect(engine::TypeBuilder<Recorder>& t) { t.field("pings", &Recorder::pings).op("Ping", &Recorder::Ping); }

private:
    void note(const char* hook) { journal().push_back(game_object().name() + ":" + hook); }
};

// A component without per-frame hooks: the runtime keeps it out of the update lists.
class Plain : public engine::Component {
public:
    int value = 0;
    std::string label;
    engine::ObjectRef target;
    engine::Ref<Recorder> recorder;
    std::vector<int> numbers;
    engine::Template spawn;
    static void reflect(engine::TypeBuilder<Plain>& t) {
        t.field("value", &Plain::value)
            .field("label", &Plain::label)
            .field("target", &Plain::target)
            .field("recorder", &Plain::recorder)
            .field("numbers", &Plain::numbers)
            .field("spawn", &Plain::spawn);
    }
};

// Runs a stepped task that counts its resumptions.
class Stepper : public engine::Component {
public:
    int steps = 0;
    bool finished = false;
    engine::Task count_game_seconds(double each, int times);
    engine::Task count_real_seconds(double each, int times);
    engine::Task count_frames(int times);
};

}  // namespace fixtures

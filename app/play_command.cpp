#include <iostream>

#include "app/commands.h"
#include "runtime/session.h"

namespace brawl {

// Until the autopilot plays the levels, `play` shows the build list and runs the start-up scene.
int play(const CommonOptions& common, const PlayOptions& options) {
    std::shared_ptr<engine::Content> content;
    try {
        content = engine::Content::load(assets_dir(common));
    } catch (const engine::ContentError& e) {
        std::cerr << "brawl: " << e.what() << "\n";
        return 2;
    }
    std::cout << "Build list:\n";
    for (size_t i = 0; i < content->build().size(); ++i) std::cout << "  " << i << "  " << content->build()[i] << "\n";
    engine::Scenario scenario;
    scenario.seed = options.seed;
    scenario.fps = options.fps;
    scenario.until = 5;
    if (!options.scene.empty()) scenario.scene = options.scene;
    if (options.mission) scenario.mission = *options.mission;
    if (engine::Session::scene_index(*content, scenario.scene) < 0) {
        std::cerr << "brawl: no scene '" << options.scene << "' in the build list\n";
        return 2;
    }
    DataDir data(common.data_dir);
    engine::Session session(content, scenario, data.path(), nullptr);
    session.trace().set_listener([](const engine::Trace::Fields& line) {
        if (line["ev"] == "scene") std::cout << "Screen: " << line["name"].get<std::string>() << "\n";
    });
    session.start();
    session.run();
    session.finish();
    std::cout << "Ran " << session.runtime().frame_count() << " frames (" << session.runtime().real_time() << " s).\n";
    return 0;
}

}  // namespace brawl

#pragma once
// What the runtime offers the systems it drives: narrow views of it, each handed to a system at
// construction. Components and the engine's free functions, which game code calls without a
// runtime in hand, reach the running game's services through services().
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationSystem;
class Component;
class Content;
class GameObject;
class HttpClient;
class NavigationSystem;
class Object;
class PhysicsSystem;
class PrefsStore;
class Scheduler;
class Trace;
struct DeviceProfile;

// The frame's clocks and counters.
class Clock {
public:
    virtual double real_time() const = 0;
    virtual double game_time() const = 0;
    virtual int64_t frame_count() const = 0;
    virtual float time_scale() const = 0;
    // Which of the frame's two immediate-mode GUI passes runs.
    virtual int gui_pass() const = 0;

protected:
    ~Clock() = default;
};

// Trace lines, built only when someone reads them.
class TraceTap {
public:
    // The trace, or null when nothing reads lines of this kind (about this name, for the kinds
    // that have one).
    virtual Trace* trace(std::string_view ev, std::string_view about = {}) = 0;

protected:
    ~TraceTap() = default;
};

// The build's settings with the run's overrides.
class Settings {
public:
    virtual std::string setting(std::string_view key) const = 0;

protected:
    ~Settings() = default;
};

// The objects of the running scenes, and what is told about them.
class ObjectTable {
public:
    virtual const std::vector<GameObject*>& roots() const = 0;
    virtual std::vector<Component*> live_components() const = 0;
    virtual GameObject* find_by_path(std::string_view path) const = 0;
    virtual GameObject* find_with_tag(std::string_view tag) const = 0;
    virtual std::string active_scene_name() const = 0;
    // Logs once per object that it refused a value that is not finite.
    virtual void refuse_non_finite(const Object& obj, std::string_view what) = 0;
    virtual void report_exception(Component& c, const std::exception& e) = 0;

protected:
    ~ObjectTable() = default;
};

// The running game's services.
struct Services {
    Clock& clock;
    TraceTap& traces;
    ObjectTable& objects;
    const Content& content;
    PhysicsSystem& physics;
    NavigationSystem& navigation;
    AnimationSystem& animation;
    PrefsStore& prefs;
    HttpClient& http;
    DeviceProfile& device;
};

// The running game's services; throws when no game runs.
Services& services();
Services* services_or_null();

}  // namespace engine

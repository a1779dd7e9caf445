/*
 * Forwards application-level calls to the current Runtime and the device record it holds, keeping
 * no state here. Setters write to that record and queries read it back, so a change is visible to
 * the next query.
 */
#include "engine/app.h"

#include "runtime/runtime.h"
#include "runtime/trace.h"

namespace engine::app {

void quit() { Runtime::current().request_quit(); }
// The URL is first added to the device's list, then reported to the trace and the live events,
// each only when present.
void open_url(std::string_view url) {
    Runtime& rt = Runtime::current();
    rt.device().opened_urls.emplace_back(url);
    if (Trace* t = rt.trace("url")) t->emit("url", {{"value", std::string(url)}});
    if (rt.live_events()) rt.live_events()->url(std::string(url));
}
std::string platform() { return Runtime::current().device().platform; }
bool is_android() { return platform() == "Android"; }
void keep_screen_awake(bool on) { Runtime::current().device().keep_awake = on; }
bool screen_kept_awake() { return Runtime::current().device().keep_awake; }
bool is_installed(std::string_view package) {
    for (auto& p : Runtime::current().device().installed)
        if (p == package) return true;
    return false;
}
std::vector<std::string> installed_packages() { return Runtime::current().device().installed; }
std::string package_name() { return Runtime::current().device().package; }
std::string setting(std::string_view key) { return Runtime::current().setting(key); }

}  // namespace engine::app

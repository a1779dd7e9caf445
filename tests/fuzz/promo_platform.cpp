// The platform under the fuzzed promotion parse: an Android phone with one game installed, no
// network, a silent log and a fixed pass phrase. Parsing needs no scenes, clocks or HTTP, so the
// runtime is left out and its few services the parse reaches are answered here.
#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/random.h"
#include "promo_platform.h"

namespace engine {
namespace log {
void info(std::string_view) {}
void warning(std::string_view) {}
void error(std::string_view) {}
void warn_once(std::string_view) {}
}  // namespace log
namespace app {
std::string platform() { return "Android"; }
bool is_android() { return true; }
bool is_installed(std::string_view package) { return package == promo_fuzz::installed_package; }
std::string package_name() { return "com.brawl.game"; }
std::string setting(std::string_view key) { return key == "Cipher_Passwords" ? std::string(promo_fuzz::pass_phrase) : ""; }
}  // namespace app
namespace http {
bool reachable() { return false; }
}  // namespace http
namespace random {
int range(int lo, int hi) { return lo; }
}  // namespace random
}  // namespace engine

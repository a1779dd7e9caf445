#pragma once
// Application services and the device profile.
#include <string>
#include <string_view>
#include <vector>

namespace engine::app {

// Ends the run after this frame; every live component gets on_application_quit.
void quit();
// Recorded and traced, never executed.
void open_url(std::string_view url);
// "Android" unless the device profile says otherwise.
std::string platform();
bool is_android();
void keep_screen_awake(bool on);
bool screen_kept_awake();
// The installed-package query of the platform.
bool is_installed(std::string_view package);
std::vector<std::string> installed_packages();
// The application identifier the platform reports.
std::string package_name();
// A build setting from content/settings.json (or a scenario's override); "" when unset.
std::string setting(std::string_view key);

}  // namespace engine::app

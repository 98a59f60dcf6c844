#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// The executable's command line:
// nyamori [--data-dir DIR] [--settings FILE] [--seed N] [--language N] [--verbose] [--show-fps]
//         [--headless] [--scenario FILE] [--out DIR] [--strict-assets] [--server URL]
//         [--server-clock FILE] [--values FILE]
// nyamori [--data-dir DIR] --show-reminder TEXT
struct Options {
    std::string dataDirectory;  // "" = the default writable directory
    std::string settingsFile;   // "" = the default settings only
    std::optional<std::uint32_t> seed;
    int language = 0;           // 1 to 4 saves that language at launch; 0 = the save's (or the desktop's)
    bool headless = false;
    std::string scenarioFile;   // needs --headless
    std::string outDirectory;   // where scenario outputs go; "" = beside the scenario
    bool strictAssets = false;  // a missing asset fails the scenario
    std::string serverUrl;      // scenarios: the server every address points at; "" = offline
    std::string serverClockFile; // scenarios: the device clock is written here before each request
    std::string valuesFile;     // scenarios: remembered values, read for ${NAME}, written by remember
    bool help = false;
    // --verbose: the developer's debug lines on stderr too.
    bool verbose = false;
    // --show-reminder TEXT: what a reminder's timer runs once the game is closed; no window.
    std::optional<std::string> reminderText;
    // --show-fps: frames per second and frame time in a corner of the window.
    bool showFps = false;

    // std::nullopt with `error` set for an unknown option, a missing or bad value, or
    // --scenario without --headless.
    static std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* usage();
};

} // namespace runner

/*
 * Turns the argument list into an Options value in one pass from left to right: an option that
 * takes a value consumes the argument after it, and a repeated option overwrites its earlier
 * value. The first problem ends the parse with a message in error and no Options. The rule that
 * involves two options is tested only after the loop, so options may come in any order. The usage
 * text stands apart from the parser and is kept in step with it by hand.
 */
#include "launch/runner/Options.h"

#include <charconv>

namespace runner {

const char* Options::usage()
{
    // The seed range and the language numbers given here are the ones parse() enforces; a change
    // to either has to be made in both places. The text is one string literal, so the caller has
    // nothing to free.
    return "Usage: nyamori [--data-dir DIR] [--settings FILE] [--seed N] [--language N] [--verbose]\n"
           "               [--show-fps]\n"
           "       nyamori --headless [--scenario FILE [--out DIR] [--strict-assets] [--server URL]\n"
           "               [--server-clock FILE] [--values FILE]] [...]\n"
           "\n"
           "Nyamori, a casual cat-fishing game. Without options it opens its window; the mouse is\n"
           "your finger (press to tap, drag to swipe). Closing the window saves and quits.\n"
           "\n"
           "  --data-dir DIR     keep the save, the store balances and photos in DIR instead of\n"
           "                     $XDG_DATA_HOME/nyamori (usually ~/.local/share/nyamori)\n"
           "  --settings FILE    deployment settings (server addresses, keys) applied over the\n"
           "                     installed res/settings.json; NYAMORI_SETTINGS=FILE does the same\n"
           "  --seed N           seed of the shared random generator (0 to 4294967295)\n"
           "  --language N       play in language N and keep it: 1 Japanese, 2 Traditional Chinese,\n"
           "                     3 Simplified Chinese, 4 English (a first start otherwise follows\n"
           "                     LC_ALL, LC_MESSAGES or LANG; later starts keep the save's)\n"
           "  --verbose          debug lines on the terminal too (NYAMORI_LOG=debug does the same)\n"
           "  --show-fps         frames per second and the time a frame takes, in the\n"
           "                     bottom-left corner\n"
           "  --headless         no window, no sound device; runs 5 s of game time, or a scenario\n"
           "  --scenario FILE    play a scenario script (taps, waits, screenshots, checks; see\n"
           "                     docs/scenario-format.md); needs --headless\n"
           "  --out DIR          where a scenario's screenshots and dumps go\n"
           "  --strict-assets    a missing image, atlas, sound or layout fails the scenario\n"
           "  --server URL       the scenario talks to the server at URL (http://127.0.0.1:PORT);\n"
           "                     without it every server address of the scenario refuses\n"
           "  --server-clock FILE  write the device clock to FILE before each request (the\n"
           "                     server's --clock-file)\n"
           "  --values FILE      values for ${NAME} in the scenario; remember writes them\n"
           "  --show-reminder TEXT  show TEXT as the game's notification (what a reminder's\n"
           "                     timer runs when the game is closed); a click starts the game\n"
           "  -h, --help         this text\n"
           "\n"
           "The game's pictures, layouts and data are found in res/ beside the program (a build)\n"
           "or in ../share/nyamori/res (an installation). News, the login bonus and the data\n"
           "transfer need the server named in the settings (nyamori-server runs one); without it\n"
           "the game plays on, with no news and no login bonus. Photos go to\n"
           "$XDG_PICTURES_DIR/Nyamori (else ~/Pictures/Nyamori).\n"
           "\n"
           "Exit status: 0 normally and when a scenario passes, 1 when the game cannot start or a\n"
           "scenario check fails, 2 for a usage error or a malformed scenario.\n";
}

std::optional<Options> Options::parse(const std::vector<std::string>& arguments, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Bound to the option itself; it still names the option after value() has moved i on to
        // the value.
        const std::string& argument = arguments[i];
        auto value = [&](std::string& out) {
            // An empty value counts as a missing one, so "--out" followed by "" is refused.
            // Anything else is taken as it stands, even when it looks like an option: "--out
            // --headless" stores "--headless" as the folder.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a value";
                return false;
            }
            // Moving i here keeps the loop from reading the value again as an option.
            out = arguments[++i];
            return true;
        };
        if (argument == "--data-dir") {
            if (!value(options.dataDirectory))
                return std::nullopt;
        } else if (argument == "--settings") {
            if (!value(options.settingsFile))
                return std::nullopt;
        } else if (argument == "--scenario") {
            if (!value(options.scenarioFile))
                return std::nullopt;
        } else if (argument == "--out") {
            if (!value(options.outDirectory))
                return std::nullopt;
        } else if (argument == "--server") {
            if (!value(options.serverUrl))
                return std::nullopt;
            // rfind with position 0 can match only at the start, which makes it a prefix test.
            if (options.serverUrl.rfind("http://", 0) != 0 && options.serverUrl.rfind("https://", 0) != 0) {
                error = "--server needs an http:// or https:// address, not \"" + options.serverUrl + "\"";
                return std::nullopt;
            }
            while (options.serverUrl.size() > 8 && options.serverUrl.back() == '/')
                options.serverUrl.pop_back();
        } else if (argument == "--server-clock") {
            if (!value(options.serverClockFile))
                return std::nullopt;
        } else if (argument == "--show-reminder") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            // The optional stays unset unless the option was given, which tells a reminder start
            // from a plain one.
            options.reminderText = text;
        } else if (argument == "--values") {
            if (!value(options.valuesFile))
                return std::nullopt;
        } else if (argument == "--seed") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            // Wider than the stored 32 bits, so that 4294967296 still parses and is then refused
            // by the range test instead of wrapping to 0. A sign makes from_chars fail, and for
            // "12x" ptr stops at the x, short of the end.
            unsigned long long seed = 0;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (ec != std::errc() || ptr != text.data() + text.size() || seed > 0xFFFFFFFFULL) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (argument == "--language") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            // Exactly one digit is accepted, so "04" and "10" are refused; the digit then becomes
            // its number, "3" giving 3.
            if (text.size() != 1 || text[0] < '1' || text[0] > '4') {
                error = "--language needs 1, 2, 3 or 4, not \"" + text + "\"";
                return std::nullopt;
            }
            options.language = text[0] - '0';
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--show-fps") {
            options.showFps = true;
        } else if (argument == "--strict-assets") {
            options.strictAssets = true;
        } else if (argument == "--help" || argument == "-h") {
            // Parsing goes on, so a mistake later on the line is still an error even with --help.
            options.help = true;
        } else {
            error = "unknown option \"" + argument + "\"";
            return std::nullopt;
        }
    }
    if (!options.scenarioFile.empty() && !options.headless) {
        error = "--scenario needs --headless";
        return std::nullopt;
    }
    return options;
}

} // namespace runner

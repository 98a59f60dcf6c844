#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class ScenarioRunner;

// What one command did.
struct CommandOutcome {
    bool ok = true;
    std::string saw;   // what was found instead, when !ok
    bool stop = false; // quit: the run ends here
};

// Where a command may stand in a scenario.
enum class CommandPhase {
    BeforeLaunch, // seed, language, settings, save
    AnyTime,      // clock, kill-at
    Launch,
    AfterLaunch,
};

// One command of the scenario language: how its line is read and checked (by ScenarioParser,
// before anything runs) and what it does (by ScenarioRunner). Both take it from the one table,
// so a command the parser accepts is always one the runner can carry out.
struct CommandEntry {
    using Arguments = std::vector<std::string>;

    std::string_view name;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    CommandPhase phase = CommandPhase::AfterLaunch;
    // The rest of the line is the one argument (or one quoted word), not words split on blanks.
    bool takesRestOfLine = false;
    // Its arguments may be "" (texts); every other command refuses an empty argument.
    bool takesEmptyArguments = false;
    // The argument that names a save key, whose "\b" and "\\" are unescaped once checked; -1: none.
    int keyArgument = -1;
    // Nothing may follow it (quit, kill).
    bool endsScenario = false;
    // The checks of the arguments beyond their count: "" when they are fine. nullptr: none.
    std::string (*check)(const Arguments& args) = nullptr;
    // Carries the command out; its arguments passed `check`.
    CommandOutcome (*run)(ScenarioRunner& runner, const Arguments& args) = nullptr;
};

// Every command of docs/scenario-format.md.
class CommandTable {
public:
    // nullptr for a word that names no command.
    static const CommandEntry* find(std::string_view name);

private:
    static const std::vector<CommandEntry>& all();
};

} // namespace runner

#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// One line of a scenario: the command word and its arguments, already unquoted (and, for the
// save key of expect-save, with "\b" turned into the byte 0x08).
struct ScenarioCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
    // The line as written (without the line end), for messages.
    std::string text;
};

struct Scenario {
    std::string path;
    // The scenario file's folder, ending with '/' ("" for the current directory).
    std::string folder;
    std::vector<ScenarioCommand> commands;
};

// A scenario that cannot be run: where and why.
struct ScenarioError {
    int line = 0; // 0: the file as a whole
    std::string message;
};

// Reads a scenario (docs/scenario-format.md): one command per line, blank lines and lines
// whose first non-blank character is '#' ignored. Every command, its number of arguments, every
// number, direction, condition and clock value and the order rules (seed, language and settings
// before launch; nothing after quit or kill; the game's commands only after launch) are checked
// before anything runs, so a malformed scenario never runs half-way.
// Values that earlier scenarios remembered (`remember`), by name; `${NAME}` in a command line is
// replaced by its value before the line is read.
using ScenarioValues = std::map<std::string, std::string>;

class ScenarioParser {
public:
    // std::nullopt with `error` set when the text is malformed (a `${NAME}` without a value
    // among them).
    static std::optional<Scenario> parse(const std::string& text, const std::string& path, ScenarioError& error,
                                         const ScenarioValues& values = {});
    static std::optional<Scenario> parseFile(const std::string& path, ScenarioError& error,
                                             const ScenarioValues& values = {});

    // A name of a remembered value: letters, digits, '_' and '-', not empty.
    static bool isValueName(const std::string& name);
    // Reads a values file: one NAME=VALUE a line. A missing file gives no values; false (with
    // `error` set) for a file that cannot be read or a line without a good name.
    static bool readValues(const std::string& path, ScenarioValues& values, std::string& error);
    // Writes every value, one a line, replacing the file whole. False when it cannot be written.
    static bool writeValues(const std::string& path, const ScenarioValues& values);

    // Splits a line into words: blanks separate, a word beginning with '"' runs to the next
    // unescaped '"' (inside it \" is a quote and \\ a backslash). False for an unterminated quote.
    static bool splitWords(const std::string& line, std::vector<std::string>& words);
    // "\b" → byte 0x08 and "\\" → backslash; other characters stay.
    static std::string unescapeKey(const std::string& key);
    // "2026-12-23T10:00:00Z" → seconds since the epoch (UTC); std::nullopt for anything else.
    static std::optional<double> parseClock(const std::string& text);
    // A decimal number (optionally signed, with a fraction); std::nullopt for anything else.
    static std::optional<double> parseNumber(const std::string& text);
    static std::optional<long long> parseInteger(const std::string& text);
};

} // namespace runner

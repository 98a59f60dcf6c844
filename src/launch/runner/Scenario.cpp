/*
 * Reads a scenario script into a list of commands, and keeps the file of values that one scenario
 * leaves for the next. parse() takes the text line by line: ${NAME} is replaced first, then the
 * command word is looked up in CommandTable, the arguments are split and checked, and last the
 * order of the commands is tested. The first problem ends the parse with its line number, and no
 * partial scenario is returned. The number and clock readers take the whole text or nothing, so
 * callers need not look for leftovers.
 */
#include "launch/runner/Scenario.h"

#include "launch/runner/CommandTable.h"

#include "data/GameData.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace runner {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The checks of one command's arguments beyond their count; "" when they are fine.
std::string checkArguments(const CommandEntry& entry, const std::vector<std::string>& args)
{
    if (entry.check)
        if (std::string problem = entry.check(args); !problem.empty())
            return problem;
    if (!entry.takesEmptyArguments)
        for (const std::string& arg : args)
            if (arg.empty())
                return "an argument is empty";
    return "";
}

// Replaces every ${NAME} of the line by its value; "" when all are known, else the problem.
std::string substituteValues(std::string& line, const ScenarioValues& values)
{
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t open = line.find("${", at);
        if (open == std::string::npos)
            break;
        const std::size_t close = line.find('}', open + 2);
        if (close == std::string::npos)
            return "a ${ without its }";
        const std::string name = line.substr(open + 2, close - open - 2);
        auto found = values.find(name);
        if (!ScenarioParser::isValueName(name) || found == values.end())
            return "no value named \"" + name + "\" was remembered";
        out += line.substr(at, open - at);
        out += found->second;
        // Scanning goes on behind the placeholder in the original line, so a "${" inside a value
        // is copied and not expanded again.
        at = close + 1;
    }
    // A replacement leaves at at 4 or more, so 0 means there was none and the line can stay as it
    // is.
    if (at == 0)
        return "";
    out += line.substr(at);
    line = std::move(out);
    return "";
}

// A value of several lines stays on one line of the values file: a line break is written "\n",
// a carriage return "\r" and a backslash "\\".
std::string escapeValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescapeValue(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the three escapes that escapeValue() writes are undone; any other backslash, such
        // as the one in "\t" or one at the very end, is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

bool ScenarioParser::isValueName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

bool ScenarioParser::readValues(const std::string& path, ScenarioValues& values, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ignored;
        if (!std::filesystem::exists(path, ignored))
            return true;
        error = "cannot read the values file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // escapeValue() writes a carriage return inside a value as two characters, so a real one
        // here belongs to the line end.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The first "=" splits the line. Names cannot hold one but values can: "a=b=c" gives the
        // name a the value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || !isValueName(line.substr(0, equals))) {
            error = path + ":" + std::to_string(number) + ": not NAME=VALUE";
            return false;
        }
        // Entries are stored as they are read: a repeated name keeps its last value, and after an
        // error the lines before it are already in values.
        values[line.substr(0, equals)] = unescapeValue(line.substr(equals + 1));
    }
    return true;
}

bool ScenarioParser::writeValues(const std::string& path, const ScenarioValues& values)
{
    // The text goes to a second file that is then renamed over the real one, so a failed write
    // leaves the old values in place.
    const std::string temporary = path + ".tmp";
    {
        // The block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& [name, value] : values)
            out << name << '=' << escapeValue(value) << '\n';
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

bool ScenarioParser::splitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        // Only a quote at the start of a word opens a quoted one; in ab"c it is an ordinary
        // character. A pair of quotes with nothing between them gives an empty word.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i];
                // Both characters of an escape are consumed at once, so two backslashes and an n
                // give a backslash and an n, not a line break. Unless a quote, a backslash or an n
                // follows, a backslash is kept as it is.
                if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                    // A text of several lines (a label's line breaks).
                    word += '\n';
                    i += 2;
                } else if (c == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += c;
                    ++i;
                }
            }
            if (!closed)
                return false;
            // A quoted word ends at its quote; something glued to it starts the next word.
        } else {
            while (i < line.size() && !isBlank(line[i]))
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::string ScenarioParser::unescapeKey(const std::string& key)
{
    std::string out;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == 'b') {
            out += '\b';
            ++i;
        } else if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else {
            out += key[i];
        }
    }
    return out;
}

std::optional<double> ScenarioParser::parseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars knows a minus sign but no plus, so a leading plus is stepped over here.
    if (*begin == '+')
        ++begin;
    // The fixed format stops at an exponent, so "1e3" fails the test for leftovers; "inf" and
    // "nan" do parse and are refused by isfinite.
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> ScenarioParser::parseInteger(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    // Fails on a leading plus, on a fraction ("1.5" stops at the point) and on a number too large
    // for long long.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ScenarioParser::parseClock(const std::string& text)
{
    // Exactly YYYY-MM-DDTHH:MM:SSZ.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t length) -> int {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            // -1 stands for a field that is not all digits; it lies below the lower limit of each
            // range tested below.
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Centuries are leap years only when divisible by 400: 2024-02-29 and 2000-02-29 pass,
    // 2100-02-29 is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day > monthDays)
        return std::nullopt;
    std::tm utc{};
    // tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    return static_cast<double>(tama::GameData::my_timegm(&utc));
}

std::optional<Scenario> ScenarioParser::parse(const std::string& text, const std::string& path, ScenarioError& error,
                                              const ScenarioValues& values)
{
    Scenario scenario;
    scenario.path = path;
    // The slash is kept so that a file name can be appended directly: "tests/a.txt" gives
    // "tests/", and "a.txt" gives "".
    const std::size_t slash = path.rfind('/');
    scenario.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);

    bool launched = false;
    bool ended = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        std::size_t first = 0;
        while (first < line.size() && isBlank(line[first]))
            ++first;
        // Skipped before values are filled in, so a comment may mention a ${NAME} that has none.
        // Such lines may also follow quit or kill.
        if (first == line.size() || line[first] == '#') {
            if (end == text.size())
                break;
            continue;
        }
        auto fail = [&](const std::string& message) {
            error.line = lineNumber;
            error.message = message;
            return std::nullopt;
        };

        // Done before the line is split, so a value with blanks in it becomes several words unless
        // the scenario puts quotes around the placeholder. first stays right, since only blanks
        // stand before it and they do not change.
        if (std::string problem = substituteValues(line, values); !problem.empty())
            return fail(problem);

        ScenarioCommand command;
        command.line = lineNumber;
        command.text = line.substr(first);
        std::size_t wordEnd = first;
        while (wordEnd < line.size() && !isBlank(line[wordEnd]))
            ++wordEnd;
        command.name = line.substr(first, wordEnd - first);

        const CommandEntry* entry = CommandTable::find(command.name);
        if (!entry)
            return fail("unknown command \"" + command.name + "\"");

        if (entry->takesRestOfLine) {
            // The rest of the line is the text, or one quoted word.
            std::size_t rest = wordEnd;
            while (rest < line.size() && isBlank(line[rest]))
                ++rest;
            // Without any text this is one empty argument, not a missing one; checkArguments()
            // refuses it unless the command takes empty arguments. Blanks at the end of an
            // unquoted text stay part of it.
            std::string textArgument = line.substr(rest);
            if (!textArgument.empty() && textArgument[0] == '"') {
                std::vector<std::string> words;
                if (!splitWords(textArgument, words) || words.size() != 1)
                    return fail(command.name + " takes the rest of the line, or one quoted text");
                textArgument = words[0];
            }
            command.args.push_back(textArgument);
        } else {
            std::vector<std::string> words;
            if (!splitWords(line.substr(wordEnd), words))
                return fail("a quoted text is not closed");
            command.args = std::move(words);
        }
        if (command.args.size() < entry->minArgs || command.args.size() > entry->maxArgs) {
            const std::size_t lo = entry->minArgs, hi = entry->maxArgs;
            std::string expected = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
            return fail(command.name + " takes " + expected + " argument" + (hi == 1 ? "" : "s") + ", not " +
                        std::to_string(command.args.size()));
        }
        // The checks see the key as written; its escapes are undone only afterwards.
        if (std::string problem = checkArguments(*entry, command.args); !problem.empty())
            return fail(command.name + ": " + problem);
        // splitWords() leaves \b alone, so the escape reaches this point whether or not the key
        // was quoted.
        if (entry->keyArgument >= 0)
            command.args[static_cast<std::size_t>(entry->keyArgument)] =
                unescapeKey(command.args[static_cast<std::size_t>(entry->keyArgument)]);

        if (ended)
            return fail("nothing can follow quit or kill");
        switch (entry->phase) {
        case CommandPhase::BeforeLaunch:
            if (launched)
                return fail(command.name + " must come before launch");
            break;
        case CommandPhase::AnyTime:
            break;
        case CommandPhase::Launch:
            if (launched)
                return fail("the game is launched once per scenario");
            launched = true;
            break;
        case CommandPhase::AfterLaunch:
            if (!launched)
                return fail(command.name + " needs the game launched first");
            break;
        }
        // Set only after the command has passed its own tests, so the ending command itself is not
        // refused by the one above.
        if (entry->endsScenario)
            ended = true;
        scenario.commands.push_back(std::move(command));
        // This was the last line and had no line break; with one, the loop takes one more turn on
        // an empty line and ends above.
        if (end == text.size())
            break;
    }
    return scenario;
}

std::optional<Scenario> ScenarioParser::parseFile(const std::string& path, ScenarioError& error,
                                                  const ScenarioValues& values)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        error.line = 0;
        error.message = "cannot read the scenario file";
        return std::nullopt;
    }
    return parse(text.str(), path, error, values);
}

} // namespace runner

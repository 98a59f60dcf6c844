/*
 * Holds the commands of the scenario language in one static table and finds them by name. An entry
 * serves twice: its check judges the argument strings while the scenario is read and returns "" or
 * the message for the author of the scenario, and its run later gets the same strings to act on a
 * ScenarioRunner. The handlers parse numbers a second time without testing the result, so each
 * argument read through number, seconds or integer must have been proved readable by the check of
 * the same entry.
 */
#include "launch/runner/CommandTable.h"

#include "launch/runner/Scenario.h"
#include "launch/runner/ScenarioRunner.h"

#include <engine/events/EventTouch.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace runner {

namespace {

using Arguments = CommandEntry::Arguments;
using Outcome = CommandOutcome;
using engine::EventTouch;

// "at" is not among the words because it needs a point after it: wait-node refuses it, and
// expect-node deals with it before asking here.
bool isCondition(const std::string& word)
{
    return word == "exists" || word == "absent" || word == "visible" || word == "hidden";
}

bool isDirection(const std::string& word)
{
    return word == "up" || word == "down" || word == "left" || word == "right";
}

// Accepts the two currencies and "item_" followed by digits alone: "item_12" passes, "item_" and
// "item_1a" do not.
bool isBalanceItem(const std::string& item)
{
    if (item == "currency_silver" || item == "currency_gold")
        return true;
    // rfind with position 0 can match at the very start only, which makes it a prefix test; a size
    // of 5 means that no digit follows the prefix.
    if (item.rfind("item_", 0) != 0 || item.size() == 5)
        return false;
    // The cast is needed because isdigit is undefined for a negative char, which a byte of a
    // non-ASCII character can be.
    for (std::size_t i = 5; i < item.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(item[i])))
            return false;
    return true;
}

// Asks just whether the text reads as a number and sets no range, so a coordinate may lie outside
// the screen.
bool isNumber(const std::string& text)
{
    return ScenarioParser::parseNumber(text).has_value();
}

// The comparison is false for a NaN as well as for a negative number. There is no upper limit
// here; keeping infinity out is left to parseNumber.
bool isFiniteNonNegative(const std::string& text)
{
    const auto value = ScenarioParser::parseNumber(text);
    return value && *value >= 0.0;
}

// The arguments once checked: numbers, seconds and whole numbers that are known to read.
float number(const Arguments& a, std::size_t i)
{
    // The optional is dereferenced untested, which is undefined behaviour if the text does not
    // parse. Call this only for an index that the entry's check has covered, and for an optional
    // argument only once the size shows that it is there.
    return static_cast<float>(*ScenarioParser::parseNumber(a[i]));
}

// Under the same condition as number, but kept as a double, so durations are not rounded to float.
double seconds(const Arguments& a, std::size_t i)
{
    return *ScenarioParser::parseNumber(a[i]);
}

// Needs a text that parseInteger accepts; one that merely passed isNumber, such as "1.5", is not
// enough.
long long integer(const Arguments& a, std::size_t i)
{
    return *ScenarioParser::parseInteger(a[i]);
}

// The upper limit is the largest 32-bit unsigned value, because the seed handler casts to
// std::uint32_t: 4294967296 would wrap round to 0 there.
std::string checkSeed(const Arguments& a)
{
    const auto value = ScenarioParser::parseInteger(a[0]);
    if (!value || *value < 0 || *value > 0xFFFFFFFFLL)
        return "the seed must be a whole number from 0 to 4294967295";
    return "";
}

// Compares the text and not its value, so "01" is refused although it would read as 1.
std::string checkLanguage(const Arguments& a)
{
    if (a[0] != "1" && a[0] != "2" && a[0] != "3" && a[0] != "4")
        return "the language must be 1, 2, 3 or 4";
    return "";
}

std::string checkClock(const Arguments& a)
{
    // "+90" has its sign cut off and "90" checked as seconds. A lone "+" is too short for this
    // branch and is judged as a date, so it gets the other message.
    if (a[0].size() > 1 && a[0][0] == '+') {
        if (!isFiniteNonNegative(a[0].substr(1)))
            return "clock +SECONDS needs a number of seconds";
    } else if (!ScenarioParser::parseClock(a[0])) {
        return "the clock must read like 2026-12-23T10:00:00Z or +SECONDS";
    }
    return "";
}

std::string checkWait(const Arguments& a)
{
    if (!isFiniteNonNegative(a[0]))
        return "wait needs a number of seconds (0 or more)";
    return "";
}

std::string checkPoint(const Arguments& a)
{
    if (!isNumber(a[0]) || !isNumber(a[1]))
        return "the point must be two numbers";
    return "";
}

std::string checkSwipe(const Arguments& a)
{
    for (std::size_t i = 0; i < 4; ++i)
        if (!isNumber(a[i]))
            return "the two points must be numbers";
    // The table admits four or five arguments, so a[4] may be read only after the size has been
    // tested.
    if (a.size() == 5 && !isFiniteNonNegative(a[4]))
        return "the duration must be a number of seconds (0 or more)";
    return "";
}

// The node path in a[0] is not judged here; whether such a node exists can be known only while the
// scenario runs.
std::string checkSwipeNode(const Arguments& a)
{
    if (!isDirection(a[1]))
        return "the direction must be up, down, left or right";
    if (a.size() == 3 && !isFiniteNonNegative(a[2]))
        return "the distance must be a number of points (0 or more)";
    return "";
}

std::string checkTapNodeIf(const Arguments& a)
{
    if (!isFiniteNonNegative(a[1]))
        return "tap-node-if needs a number of seconds (0 or more)";
    return "";
}

std::string checkWaitNode(const Arguments& a)
{
    if (!isCondition(a[1]))
        return "the condition must be exists, absent, visible or hidden";
    if (!isFiniteNonNegative(a[2]))
        return "wait-node needs a number of seconds (0 or more)";
    return "";
}

std::string checkWaitActions(const Arguments& a)
{
    if (!isFiniteNonNegative(a[1]))
        return "wait-actions needs a number of seconds (0 or more)";
    return "";
}

// The table can give just the range of 2 to 5 arguments, so the exact counts are settled here: a
// condition takes 2 in all, "at" takes 4, or 5 with a tolerance. "PATH visible 3" and "PATH at 10"
// are both refused.
std::string checkExpectNode(const Arguments& a)
{
    if (a[1] == "at") {
        if (a.size() < 4 || !isNumber(a[2]) || !isNumber(a[3]))
            return "expect-node PATH at X Y [TOLERANCE] needs the point as two numbers";
        if (a.size() == 5 && !isFiniteNonNegative(a[4]))
            return "the tolerance must be a number of points (0 or more)";
    } else if (a.size() != 2) {
        return "expect-node takes PATH and a condition, or PATH at X Y [TOLERANCE]";
    } else if (!isCondition(a[1])) {
        return "the condition must be exists, absent, visible, hidden or at X Y";
    }
    return "";
}

// Shared by remember and remember-save, which both take the name of the value first and its source
// second.
std::string checkValueName(const Arguments& a)
{
    if (!ScenarioParser::isValueName(a[0]))
        return "the name must be letters, digits, '_' and '-'";
    return "";
}

// Checks the file name first, then the width in a[1] and the height in a[2]; a side of 0 is
// refused.
std::string checkExpectImage(const Arguments& a)
{
    if (a[0].find('/') != std::string::npos)
        return "the image is named by a file name in the game's folder, without '/'";
    for (std::size_t i = 1; i < 3; ++i) {
        const auto side = ScenarioParser::parseInteger(a[i]);
        if (!side || *side < 1)
            return "the width and height must be whole numbers of pixels (1 or more)";
    }
    return "";
}

// The balance has no lower limit here, so what parseInteger reads is accepted.
std::string checkExpectBalance(const Arguments& a)
{
    if (!isBalanceItem(a[0]))
        return "the item must be currency_silver, currency_gold or item_N";
    if (!ScenarioParser::parseInteger(a[1]))
        return "the balance must be a whole number";
    return "";
}

// Ends the process on the spot for the kill command: _Exit runs no destructors and no atexit
// handlers, so nothing gets the chance to save on the way out. It need not write out buffered
// output either, hence the two flushes. The exit status is kPassed, so a scenario that ends in
// kill counts as passed.
[[noreturn]] void endProcess()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(ScenarioRunner::kPassed);
}

} // namespace

// Searches from the front and returns the first match, so a second entry with the same name would
// never be reached. The pointer leads into the static table, so callers may keep it but must not
// free it.
const CommandEntry* CommandTable::find(std::string_view name)
{
    const std::vector<CommandEntry>& commands = all();
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const CommandEntry& entry) { return entry.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

// The table is built on the first call and stays constant, which keeps the pointers from find
// valid.
const std::vector<CommandEntry>& CommandTable::all()
{
    using Phase = CommandPhase;
    using R = ScenarioRunner;
    // Fields left out keep the defaults of CommandEntry: no arguments, allowed after the launch
    // only, no check. Designated initializers must follow the order in which the struct declares
    // its members, so a new field has to be named in its place.
    static const std::vector<CommandEntry> table = {
        {.name = "seed", .minArgs = 1, .maxArgs = 1, .phase = Phase::BeforeLaunch, .check = checkSeed,
         .run = [](R& r, const Arguments& a) -> Outcome {
             // The cast loses nothing, since checkSeed has limited the value to 32 bits.
             r.m_seed = static_cast<std::uint32_t>(integer(a, 0));
             return {};
         }},
        {.name = "language", .minArgs = 1, .maxArgs = 1, .phase = Phase::BeforeLaunch, .check = checkLanguage,
         .run = [](R& r, const Arguments& a) -> Outcome {
             r.m_languageCode = static_cast<int>(integer(a, 0));
             return {};
         }},
        {.name = "settings", .minArgs = 1, .maxArgs = 1, .phase = Phase::BeforeLaunch,
         .run = [](R& r, const Arguments& a) { return r.useSettings(a[0]); }},
        {.name = "save", .minArgs = 2, .maxArgs = 2, .phase = Phase::BeforeLaunch, .keyArgument = 0,
         .run = [](R& r, const Arguments& a) -> Outcome {
             // The values are only collected here, in the order of the scenario's lines; the last
             // member tells save (false) from save-text (true).
             r.m_savedValues.push_back({a[0], a[1], false});
             return {};
         }},
        {.name = "save-text", .minArgs = 2, .maxArgs = 2, .phase = Phase::BeforeLaunch,
         .takesEmptyArguments = true, .keyArgument = 0,
         .run = [](R& r, const Arguments& a) -> Outcome {
             // Goes into the same list as save, but the value may be empty, which the parser
             // refuses for save.
             r.m_savedValues.push_back({a[0], a[1], true});
             return {};
         }},
        {.name = "clock", .minArgs = 1, .maxArgs = 1, .phase = Phase::AnyTime, .check = checkClock,
         .run = [](R& r, const Arguments& a) { return r.setClock(a[0]); }},
        {.name = "launch", .phase = Phase::Launch, .run = [](R& r, const Arguments&) { return r.launch(); }},
        {.name = "wait", .minArgs = 1, .maxArgs = 1, .check = checkWait,
         .run = [](R& r, const Arguments& a) { return r.wait(seconds(a, 0)); }},
        {.name = "background", .run = [](R& r, const Arguments&) { return r.enterBackground(); }},
        {.name = "foreground", .run = [](R& r, const Arguments&) { return r.enterForeground(); }},
        {.name = "quit", .endsScenario = true, .run = [](R& r, const Arguments&) { return r.quit(); }},
        {.name = "kill", .endsScenario = true, .run = [](R&, const Arguments&) -> Outcome { endProcess(); }},
        {.name = "kill-at", .minArgs = 1, .maxArgs = 1, .phase = Phase::AnyTime,
         .run = [](R& r, const Arguments& a) { return r.killAt(a[0]); }},
        {.name = "tap", .minArgs = 2, .maxArgs = 2, .check = checkPoint,
         .run = [](R& r, const Arguments& a) { return r.tap(number(a, 0), number(a, 1)); }},
        {.name = "press", .minArgs = 2, .maxArgs = 2, .check = checkPoint,
         .run = [](R& r, const Arguments& a) {
             // press, move and release differ only in the event code they pass to touch, so a
             // scenario can spell out a drag as one press, some moves and a release.
             return r.touch(static_cast<int>(EventTouch::EventCode::Began), number(a, 0), number(a, 1));
         }},
        {.name = "move", .minArgs = 2, .maxArgs = 2, .check = checkPoint,
         .run = [](R& r, const Arguments& a) {
             return r.touch(static_cast<int>(EventTouch::EventCode::Moved), number(a, 0), number(a, 1));
         }},
        {.name = "release", .minArgs = 2, .maxArgs = 2, .check = checkPoint,
         .run = [](R& r, const Arguments& a) {
             return r.touch(static_cast<int>(EventTouch::EventCode::Ended), number(a, 0), number(a, 1));
         }},
        {.name = "swipe", .minArgs = 4, .maxArgs = 5, .check = checkSwipe,
         .run = [](R& r, const Arguments& a) {
             // The duration is read only when a fifth argument is there; otherwise a[4] would lie
             // past the end.
             return r.swipe(number(a, 0), number(a, 1), number(a, 2), number(a, 3),
                            a.size() == 5 ? seconds(a, 4) : R::kDefaultSwipeSeconds);
         }},
        {.name = "tap-node", .minArgs = 1, .maxArgs = 1,
         .run = [](R& r, const Arguments& a) { return r.tapNode(a[0]); }},
        {.name = "tap-node-if", .minArgs = 2, .maxArgs = 2, .check = checkTapNodeIf,
         .run = [](R& r, const Arguments& a) { return r.tapNodeIf(a[0], seconds(a, 1)); }},
        {.name = "swipe-node", .minArgs = 2, .maxArgs = 3, .check = checkSwipeNode,
         .run = [](R& r, const Arguments& a) {
             return r.swipeNode(a[0], a[1], a.size() == 3 ? number(a, 2) : R::kDefaultSwipeDistance);
         }},
        {.name = "type", .minArgs = 1, .maxArgs = 1, .takesRestOfLine = true, .takesEmptyArguments = true,
         .run = [](R& r, const Arguments& a) { return r.typeText(a[0]); }},
        {.name = "wait-node", .minArgs = 3, .maxArgs = 3, .check = checkWaitNode,
         .run = [](R& r, const Arguments& a) { return r.waitNode(a[0], a[1], seconds(a, 2)); }},
        {.name = "wait-actions", .minArgs = 2, .maxArgs = 2, .check = checkWaitActions,
         .run = [](R& r, const Arguments& a) { return r.waitActions(a[0], seconds(a, 1)); }},
        {.name = "screenshot", .minArgs = 1, .maxArgs = 1,
         .run = [](R& r, const Arguments& a) { return r.screenshot(a[0]); }},
        {.name = "expect-node", .minArgs = 2, .maxArgs = 5, .check = checkExpectNode,
         .run = [](R& r, const Arguments& a) {
             // "at" has to be sorted out before the conditions, because its point and tolerance go
             // to another method. checkExpectNode has made sure that a[2] and a[3] exist and are
             // numbers.
             if (a[1] == "at")
                 return r.expectNodeAt(a[0], number(a, 2), number(a, 3),
                                       a.size() == 5 ? number(a, 4) : R::kDefaultNodeTolerance);
             std::string state;
             // nodeCondition needs a string to write to; it is not read here, as the returned
             // outcome is what counts.
             return r.nodeCondition(a[0], a[1], state);
         }},
        {.name = "expect-text", .minArgs = 2, .maxArgs = 2, .takesEmptyArguments = true,
         .run = [](R& r, const Arguments& a) { return r.expectText(a[0], a[1]); }},
        {.name = "expect-save", .minArgs = 2, .maxArgs = 2, .takesEmptyArguments = true, .keyArgument = 0,
         .run = [](R& r, const Arguments& a) { return r.expectSave(a[0], a[1]); }},
        {.name = "expect-balance", .minArgs = 2, .maxArgs = 2, .check = checkExpectBalance,
         .run = [](R& r, const Arguments& a) { return r.expectBalance(a[0], integer(a, 1)); }},
        {.name = "expect-scene", .minArgs = 1, .maxArgs = 1,
         .run = [](R& r, const Arguments& a) { return r.expectScene(a[0]); }},
        {.name = "expect-sound", .minArgs = 1, .maxArgs = 1,
         .run = [](R& r, const Arguments& a) { return r.expectSound(a[0]); }},
        {.name = "expect-host", .minArgs = 1, .maxArgs = 8, .takesEmptyArguments = true,
         .run = [](R& r, const Arguments& a) { return r.expectHost(a[0], Arguments(a.begin() + 1, a.end()), true); }},
        {.name = "expect-no-host", .minArgs = 1, .maxArgs = 8, .takesEmptyArguments = true,
         .run = [](R& r, const Arguments& a) { return r.expectHost(a[0], Arguments(a.begin() + 1, a.end()), false); }},
        {.name = "expect-image", .minArgs = 3, .maxArgs = 3, .check = checkExpectImage,
         .run = [](R& r, const Arguments& a) { return r.expectImage(a[0], integer(a, 1), integer(a, 2)); }},
        {.name = "dump-save", .minArgs = 1, .maxArgs = 1,
         .run = [](R& r, const Arguments& a) { return r.dumpSave(a[0]); }},
        {.name = "remember", .minArgs = 2, .maxArgs = 2, .check = checkValueName,
         .run = [](R& r, const Arguments& a) { return r.remember(a[0], a[1]); }},
        {.name = "remember-save", .minArgs = 2, .maxArgs = 2, .keyArgument = 1, .check = checkValueName,
         .run = [](R& r, const Arguments& a) { return r.rememberSave(a[0], a[1]); }},
        {.name = "mark", .minArgs = 1, .maxArgs = 1,
         .run = [](R&, const Arguments& a) -> Outcome {
             // Tools that watch a run (the crash harness) learn at once how far it got.
             std::printf("mark: %s\n", a[0].c_str());
             // Output to a pipe is usually buffered in blocks, so without the flush the line could
             // stay in this process long after the mark was passed.
             std::fflush(stdout);
             return {};
         }},
    };
    return table;
}

} // namespace runner

/*
 * Checks the text side of the scenario runner: scenario files become lists of commands, values are
 * kept between runs in a small file, and command-line arguments become options. The parsers return
 * a result that tests as false on failure and describe the mistake through an error argument,
 * which for scenarios also carries the line. Remembered values are read from their file first and
 * then handed to the parser, which puts them in place of ${name}. The commands are only parsed
 * here, not run.
 */
#include "launch/runner/Options.h"
#include "launch/runner/Scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using runner::ScenarioError;
using runner::ScenarioParser;

TEST(ScenarioParser, ReadsCommandsSkippingCommentsAndBlankLines)
{
    ScenarioError error;
    const auto scenario = ScenarioParser::parse("# first launch\n"
                                                "seed 7\r\n"
                                                "\n"
                                                "   # indented comment\n"
                                                "launch\n"
                                                "expect-text @HelpLayer/Title \"猫 の \\\"森\\\"\"\n"
                                                "expect-save \\blanding_queue \"a b\"\n"
                                                "expect-text DetailLabel \"one\\ntwo \\\\n\"\n"
                                                "type hello  world\n"
                                                "swipe 10 20 30 40\n",
                                                "dir/a.scn", error);
    // The message is streamed only when parsing fails, so it shows why; the assertion also guards
    // the dereferences below.
    ASSERT_TRUE(scenario) << error.message;
    EXPECT_EQ(scenario->folder, "dir/");
    // Ten lines go in; the two comments and the blank line yield no command, which leaves seven.
    ASSERT_EQ(scenario->commands.size(), 7u);
    EXPECT_EQ(scenario->commands[0].name, "seed");
    EXPECT_EQ(scenario->commands[0].line, 2);
    // This line ends in "\r\n"; the argument must come out as "7" without the carriage return.
    EXPECT_EQ(scenario->commands[0].args, (std::vector<std::string>{"7"}));
    EXPECT_EQ(scenario->commands[1].line, 5);
    EXPECT_EQ(scenario->commands[2].args, (std::vector<std::string>{"@HelpLayer/Title", "猫 の \"森\""}));
    // The scenario holds a backslash and a "b" before "landing_queue"; the parsed key starts with
    // the single byte 8 instead.
    EXPECT_EQ(scenario->commands[3].args, (std::vector<std::string>{"\blanding_queue", "a b"}));
    // Escapes are read from left to right. The first \n becomes a line break, while in \\n the
    // doubled backslash is used up first and leaves a backslash followed by a plain "n".
    EXPECT_EQ(scenario->commands[4].args, (std::vector<std::string>{"DetailLabel", "one\ntwo \\n"}));
    // "type" takes the rest of the line as one argument, so the two spaces between the words
    // survive without quotes.
    EXPECT_EQ(scenario->commands[5].args, (std::vector<std::string>{"hello  world"}));
    EXPECT_EQ(scenario->commands[6].args.size(), 4u);
    EXPECT_EQ(scenario->commands[6].text, "swipe 10 20 30 40");
}

TEST(ScenarioParser, RefusesMalformedScenariosWithTheLineNumber)
{
    // A scenario that must be refused, with the line the error has to name, counted from 1.
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"launch\njump 3\n", 2},                       // unknown command
        {"launch\ntap 10\n", 2},                       // too few arguments
        {"launch\ntap 10 20 30\n", 2},                 // too many
        {"launch\ntap ten 20\n", 2},                   // not a number
        {"launch\nwait -1\n", 2},                      // negative wait
        {"language 5\nlaunch\n", 1},                   // no such language
        {"seed -3\nlaunch\n", 1},                      // bad seed
        {"clock 2026-02-30T10:00:00Z\nlaunch\n", 1},   // no such day
        {"clock 2026-12-23 10:00:00\nlaunch\n", 1},    // not the clock format
        {"clock +x\n", 1},                             // bad forward move
        {"launch\nseed 3\n", 2},                       // seed after launch
        {"tap 1 2\nlaunch\n", 1},                      // game command before launch
        {"launch\nlaunch\n", 2},                       // launched twice
        {"launch\nquit\nwait 1\n", 3},                 // anything after quit
        {"launch\nkill\nexpect-scene A\n", 3},         // anything after kill
        {"launch\nexpect-node A sideways\n", 2},       // bad condition
        {"launch\nswipe-node A north\n", 2},           // bad direction
        {"launch\nexpect-balance diamonds 3\n", 2},    // not a balance
        {"launch\nexpect-balance item_x 3\n", 2},      // not an item id
        {"launch\nexpect-balance item_3 three\n", 2},  // not a whole number
        {"launch\nexpect-text A \"open\n", 2},         // unterminated quote
        {"launch\nwait-node A exists\n", 2},           // no time limit
        {"launch\nremember \"a b\" A\n", 2},           // not a value name
        {"launch\ntype ${code}\n", 2},                 // no value remembered under the name
        {"launch\ntype ${code\n", 2},                  // no closing brace
        {"launch\nexpect-image a.png 640\n", 2},       // no height
        {"launch\nexpect-image a.png 640 0\n", 2},     // no pixels
        {"launch\nexpect-image a.png 6.5 10\n", 2},    // not whole pixels
        {"launch\nexpect-image ../a.png 640 10\n", 2}, // outside the game's folder
        {"launch\nexpect-node A at 10\n", 2},         // a point of one number
        {"launch\nexpect-node A at x 10\n", 2},       // not a number
        {"launch\nexpect-node A at 1 2 -1\n", 2},     // negative tolerance
        {"launch\nexpect-node A visible 1\n", 2},     // a condition takes nothing after it
        {"launch\nwait-actions A\n", 2},              // no time limit
        {"launch\ntap-node-if A soon\n", 2},          // not a number of seconds
        {"launch\nsave-text k 1\n", 2},               // save-text after launch
    };
    for (const Case& c : cases) {
        ScenarioError error;
        EXPECT_FALSE(ScenarioParser::parse(c.text, "x.scn", error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
}

TEST(ScenarioParser, AcceptsEveryCommandInItsPlace)
{
    ScenarioError error;
    // Optional parts appear both present and absent, such as the distance of "swipe-node" and the
    // tolerance after "at". "clock" is used in both forms, a date before "launch" and a forward
    // move after it. "wait 0" and an empty expected text are the smallest values that must still
    // pass.
    const auto scenario = ScenarioParser::parse("seed 1\nlanguage 2\nsettings s.json\nsave-text k 0123\nclock 2026-12-23T10:00:00Z\n"
                                                "launch\nclock +30.5\nwait 0\nbackground\nforeground\n"
                                                "tap 1 2\npress 1 2\nmove 3 4\nrelease 3 4\nswipe 1 2 3 4 0.5\n"
                                                "tap-node A/B\nswipe-node @X up\nswipe-node A left 120\n"
                                                "type x\nwait-node A visible 2\nscreenshot a.png\n"
                                                "expect-node A hidden\nexpect-text A \"\"\nexpect-save k 1\n"
                                                "expect-balance currency_gold 0\nexpect-scene MainScene\n"
                                                "expect-sound a.mp3\nexpect-host showAd\ndump-save d.json\n"
                                                "remember code A/B\nexpect-image cats_*.png 640 3144\n"
                                                "expect-node A at 320 568\nexpect-node A at 1 2 0.5\n"
                                                "wait-actions A 1\nexpect-host showLocalNotification * 86400 2\n"
                                                "expect-no-host openUrl\nquit\n",
                                                "x.scn", error);
    ASSERT_TRUE(scenario) << error.line << ": " << error.message;
    // Repeated commands count separately: five before "launch", then "launch" itself and
    // thirty-one after it.
    EXPECT_EQ(scenario->commands.size(), 37u);
}

TEST(ScenarioParser, RememberedValuesFillTheirPlacesAndRoundTripThroughTheFile)
{
    const std::string path = ::testing::TempDir() + "scenario-values.txt";
    // A file left by an earlier run would spoil the next check, which needs the file to be absent.
    std::filesystem::remove(path);
    runner::ScenarioValues values;
    std::string error;
    ASSERT_TRUE(ScenarioParser::readValues(path, values, error)) << "no file yet: no values";
    EXPECT_TRUE(values.empty());
    // A text of several lines (and backslashes) keeps its place on one line of the file.
    ASSERT_TRUE(ScenarioParser::writeValues(
        path, {{"code", "ab2c-d3ef"}, {"auth_number", "0123456789"}, {"notice", "one\ntwo\\n\\"}}));
    ASSERT_TRUE(ScenarioParser::readValues(path, values, error)) << error;

    ScenarioError parseError;
    const auto scenario = ScenarioParser::parse("launch\ntype ${code}\nexpect-text A \"#${auth_number}#\"\n", "x.scn",
                                                parseError, values);
    ASSERT_TRUE(scenario) << parseError.message;
    EXPECT_EQ(scenario->commands[1].args, (std::vector<std::string>{"ab2c-d3ef"}));
    // The value replaces only the ${...} part inside a quoted text; the "#" on either side stays.
    EXPECT_EQ(scenario->commands[2].args[1], "#0123456789#");
    EXPECT_EQ(values["notice"], "one\ntwo\\n\\");

    std::ofstream(path, std::ios::trunc) << "code=x\nnot a pair\n";
    EXPECT_FALSE(ScenarioParser::readValues(path, values, error));
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
    std::filesystem::remove(path);
}

TEST(ScenarioParser, ReadsTheClockInUtc)
{
    EXPECT_EQ(ScenarioParser::parseClock("1970-01-01T00:00:00Z"), 0.0);
    // The start of 2026 is 1767225600; 356 days later is 1797984000, and ten hours add 36000.
    EXPECT_EQ(ScenarioParser::parseClock("2026-12-23T10:00:00Z"), 1798020000.0);
    EXPECT_EQ(ScenarioParser::parseClock("2024-02-29T23:59:59Z"), 1709251199.0);
    // 2023 is not a leap year, so the day is refused rather than carried over into March. Hour 24
    // is likewise refused, not taken as the next midnight.
    EXPECT_FALSE(ScenarioParser::parseClock("2023-02-29T00:00:00Z"));
    EXPECT_FALSE(ScenarioParser::parseClock("2026-12-23T24:00:00Z"));
}

TEST(ScenarioParser, KeysTurnBackslashBIntoTheByte8)
{
    EXPECT_EQ(ScenarioParser::unescapeKey("\\bfishing_spot"), "\bfishing_spot");
    // The doubled backslash becomes one, and the "b" after it stays a letter; it must not combine
    // with that backslash into byte 8.
    EXPECT_EQ(ScenarioParser::unescapeKey("a\\\\b"), "a\\b");
    EXPECT_EQ(ScenarioParser::unescapeKey("plain"), "plain");
}

TEST(Options, ReadsEveryOptionAndRefusesMistakes)
{
    std::string error;
    const auto options = runner::Options::parse({"--data-dir", "/tmp/d", "--settings", "s.json", "--seed", "42",
                                                 "--headless", "--scenario", "a.scn", "--out", "o",
                                                 "--strict-assets", "--server", "http://127.0.0.1:4000/",
                                                 "--server-clock", "c", "--values", "v", "--language", "4",
                                                 "--verbose", "--show-fps"},
                                                error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->dataDirectory, "/tmp/d");
    EXPECT_EQ(options->settingsFile, "s.json");
    EXPECT_EQ(options->seed, 42u);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->scenarioFile, "a.scn");
    EXPECT_EQ(options->outDirectory, "o");
    EXPECT_TRUE(options->strictAssets);
    // The slash at the end of the given address is dropped.
    EXPECT_EQ(options->serverUrl, "http://127.0.0.1:4000");
    EXPECT_EQ(options->serverClockFile, "c");
    EXPECT_EQ(options->valuesFile, "v");
    EXPECT_EQ(options->language, 4);
    // 0 means that no language was given. It cannot be confused with a choice, since "--language
    // 0" is refused below.
    EXPECT_EQ(runner::Options::parse({}, error)->language, 0);
    EXPECT_TRUE(options->verbose);
    EXPECT_TRUE(options->showFps);
    EXPECT_FALSE(runner::Options::parse({}, error)->showFps);

    // 4294967296 is 2 to the power 32, one more than a 32-bit unsigned seed can hold. "--scenario"
    // is refused on its own, though it passes above together with the other options. "--seed",
    // "--data-dir" and "--language" also appear without their value.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"}, {"--seed"}, {"--seed", "x"}, {"--seed", "4294967296"}, {"--scenario", "a.scn"},
        {"--data-dir"}, {"--server", "127.0.0.1:4000"}, {"--language"}, {"--language", "0"}, {"--language", "5"},
        {"--language", "12"}, {"--language", "en"},
    };
    for (const auto& arguments : bad) {
        // The variable is shared by all the cases; without clearing it, a message from an earlier
        // case would satisfy the check below.
        error.clear();
        EXPECT_FALSE(runner::Options::parse(arguments, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

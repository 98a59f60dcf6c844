/*
 * Feeds arbitrary bytes to the scenario parser and checks both outcomes: an accepted text must
 * carry the folder of the path it was parsed under, with a line and a name on each command, and a
 * refused one must carry a reason. The scenarios of the test tree are the seeds.
 */
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "launch/runner/Scenario.h"

// A scenario file as the headless runner reads it before anything runs. Input: the file.

namespace fuzz {

namespace {

constexpr const char* kName = "scenario_file";

} // namespace

int scenarioFile(const std::uint8_t* data, std::size_t size)
{
    prepareProcess();
    const std::string text(asText(data, size));
    runner::ScenarioError error;
    // The path passed here settles what the folder check expects: "fuzz/input.scn" gives "fuzz/",
    // slash included.
    const auto scenario = runner::ScenarioParser::parse(text, "fuzz/input.scn", error);
    if (scenario) {
        FUZZ_CHECK(kName, scenario->folder == "fuzz/", "the scenario's folder is not the file's");
        for (const runner::ScenarioCommand& command : scenario->commands)
            FUZZ_CHECK(kName, command.line >= 1 && !command.name.empty(), "a command without a line or a name");
    } else {
        FUZZ_CHECK(kName, !error.message.empty(), "a refused scenario without a reason");
    }
    return 0;
}

std::vector<std::string> scenarioFileSeeds()
{
    std::vector<std::string> seeds;
    for (const std::string& file : filesBelow(sourcePath("tests/scenarios"), ".scn"))
        seeds.push_back(readFile(file));
    return seeds;
}

} // namespace fuzz

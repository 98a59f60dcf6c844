/*
 * Ties each target's name to its entry and its seed maker in one table, and finds a row of that
 * table by name.
 */
#include "FuzzTargets.h"

namespace fuzz {

const std::vector<Target>& targets()
{
    static const std::vector<Target> all = {
        {"news_file", newsFile, newsFileSeeds},
        {"landing_queue", landingQueue, landingQueueSeeds},
        {"master_data", masterData, masterDataSeeds},
        {"layout_file", layoutFile, layoutFileSeeds},
        {"scenario_file", scenarioFile, scenarioFileSeeds},
        {"unzipper", unzipper, unzipperSeeds},
        {"server_request", serverRequest, serverRequestSeeds},
        {"web_page", webPage, webPageSeeds},
        {"save_import", saveImport, saveImportSeeds},
        {"transfer_answer", transferAnswer, transferAnswerSeeds},
    };
    return all;
}

const Target* findTarget(const std::string& name)
{
    // Compares the text, not the pointers. The result points into the static table, so it stays
    // valid; an unknown name gives null.
    for (const Target& target : targets())
        if (name == target.name)
            return &target;
    return nullptr;
}

} // namespace fuzz

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fuzz targets: one entry per parser that reads outside input. Each entry takes any bytes,
// returns 0, and stops the process (abort) when a property it checks fails; sanitizers stop it
// on memory and undefined-behaviour faults. The libFuzzer executables (clang, NYAMORI_FUZZ) and
// the regression replay in the normal test run call the same entries.
namespace fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name; // also the folder of its corpus, seeds and regressions
    Entry entry;
    // Seed inputs made from the real files (shipped layouts and plists, scenarios, sample news,
    // archives the game writes, requests the game sends).
    std::vector<std::string> (*seeds)();
};

int newsFile(const std::uint8_t* data, std::size_t size);
int landingQueue(const std::uint8_t* data, std::size_t size);
int masterData(const std::uint8_t* data, std::size_t size);
int layoutFile(const std::uint8_t* data, std::size_t size);
int scenarioFile(const std::uint8_t* data, std::size_t size);
int unzipper(const std::uint8_t* data, std::size_t size);
int serverRequest(const std::uint8_t* data, std::size_t size);
int webPage(const std::uint8_t* data, std::size_t size);
int saveImport(const std::uint8_t* data, std::size_t size);
int transferAnswer(const std::uint8_t* data, std::size_t size);

std::vector<std::string> newsFileSeeds();
std::vector<std::string> landingQueueSeeds();
std::vector<std::string> masterDataSeeds();
std::vector<std::string> layoutFileSeeds();
std::vector<std::string> scenarioFileSeeds();
std::vector<std::string> unzipperSeeds();
std::vector<std::string> serverRequestSeeds();
std::vector<std::string> webPageSeeds();
std::vector<std::string> saveImportSeeds();
std::vector<std::string> transferAnswerSeeds();

// Every target, in a fixed order.
const std::vector<Target>& targets();
const Target* findTarget(const std::string& name);

} // namespace fuzz

#pragma once

#include <functional>
#include <string>

namespace tama {

// Album photos are named after the second they were taken ("%ld.png"). Two photos taken in the
// same second would share a name and the second would overwrite the first, so a taken name moves
// on to the next free second: the name keeps its format and the order of the names stays the
// order the photos were taken in.
class PhotoFileName {
public:
    // How many later seconds are tried before giving up.
    static constexpr int kMaxTries = 100000;

    // "%ld.png" of `seconds`.
    static std::string format(long seconds);
    // The first of `seconds`, `seconds` + 1, ... whose name `isTaken` refuses; "" after kMaxTries.
    [[nodiscard]] static std::string next(long seconds, const std::function<bool(const std::string&)>& isTaken);
    // next() where a name is taken when a file of that name lies in `directory` (which ends with
    // '/') or an album lists it.
    [[nodiscard]] static std::string nextInDirectory(long seconds, const std::string& directory);
};

} // namespace tama

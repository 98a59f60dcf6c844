#pragma once

#include <string>

// Opens a data directory's save for the operator's save commands the way the game finds it at
// start: the key-value store and the billing store's inventory in that directory, the master
// data from the game's resource tree and the store's asset declarations made from it. Exports
// made here do not wait for the file system to settle. One per process.
class ToolSave {
public:
    // False, with problem set, when the directory is missing, holds no save while mustExist is
    // set, the master data cannot be found or a database cannot be opened.
    static bool open(const std::string& dataDirectory, bool mustExist, std::string& problem);
    // The directory opened, ending with "/".
    static const std::string& directory();
};

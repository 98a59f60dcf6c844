#pragma once

#include <string>

namespace tama {

// Where the game's resource tree (the directory holding res/) is. A build tree keeps res/ beside
// the executables; an installed game keeps it in the data directory of the installation
// (../share/nyamori from bin/, the relative path fixed when the project is configured), so an
// installation moved as a whole still finds its resources.
class ResourceRoot {
public:
    // The directory of the running executable, ending with "/"; "" when it cannot be told.
    static std::string executableDirectory();
    // The resource root for an executable in `executableDir` (ending with "/"): that directory
    // when it holds res/, else the installation's data directory when that holds res/, else
    // `executableDir` itself (the game then reports what it misses). The result ends with "/".
    static std::string findFor(const std::string& executableDir);
    // findFor(executableDirectory()).
    static std::string find();
};

} // namespace tama

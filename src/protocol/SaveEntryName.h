#pragma once

#include <string>

// The entries a save archive may hold: the save document "data.json" and album photos (bare
// names ending in ".png", ".jpg" or ".jpeg"). The game extracts nothing else into its writable
// directory, where it also keeps its own databases, and the transfer server accepts no upload
// holding anything else, so that what one end takes the other can restore. No dependencies, so
// that the server can share it; stateless.
namespace SaveEntryName {

constexpr const char* kDocument = "data.json";

// A bare name without separators, drive letters, control bytes or a leading dot.
bool isAllowed(const std::string& name);

} // namespace SaveEntryName

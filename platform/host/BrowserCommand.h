#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the desktop host may hand the address to the system browser: an absolute http or
// https address (scheme in any letter case) with a host part, and no spaces or control
// characters. Everything else (file:, javascript:, data:, relative paths, ...) is refused.
bool isBrowsableUrl(std::string_view url);

// The command that opens a browsable address: {"xdg-open", url}, the address as one argument
// exactly as given (characters a shell would act on stay plain text: no shell ever sees it).
// std::nullopt for an address isBrowsableUrl refuses.
std::optional<std::vector<std::string>> buildBrowserCommand(std::string_view url);

// Starts the program argv[0] (looked up in PATH) with these arguments, without a shell and
// without waiting for it; its standard input is /dev/null and it is reaped in the background.
// False, with a log line, when it could not be started. Any thread.
bool launchDetached(const std::vector<std::string>& argv);

} // namespace platform

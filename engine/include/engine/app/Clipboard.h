#pragma once

#include <string>

namespace engine {

// The system clipboard where a window system gives one (SDL's video), else a clipboard of the
// process's own (headless runs and tests read back what was copied). Main thread only.
class Clipboard {
public:
    // Puts text on the clipboard; false (with a log line) when the system refused it (it is
    // still kept for getText).
    static bool setText(const std::string& text);
    // The clipboard's text: the system's when there is one, else the last text set here.
    static std::string getText();
};

} // namespace engine

#pragma once

#include <engine/math/Vec2.h>

#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
} // namespace ui
} // namespace engine

// The copy action of the screens that show a transfer code and its authentication number: a
// small button in the popup, and Ctrl+C while the popup is on screen, put "code number" on the
// clipboard and show a short "copied" in the player's language. Main thread only.
class TransferCodeCopy {
public:
    static constexpr const char* kButtonName = "CopyButton";
    static constexpr const char* kFeedbackName = "CopiedText";
    // How long "copied" stays before it fades.
    static constexpr float kFeedbackSeconds = 1.2f;

    // Adds the button to `popup` at `centre` (popup points; replacing one added before) for this
    // code and number; does nothing when either is empty.
    static engine::ui::Button* attach(engine::Node* popup, const std::string& code, const std::string& number,
                                      const engine::Vec2& centre);
    // What goes on the clipboard.
    static std::string clipboardText(const std::string& code, const std::string& number);
    // Copies and shows the feedback beside the button.
    static void copy(engine::ui::Button* button, const std::string& code, const std::string& number);
};

#include "app/KeyCommands.h"

#include <engine/app/GLView.h>
#include <engine/events/EventCustom.h>
#include <engine/events/EventDispatcher.h>
#include <engine/layout/CallbackHandler.h>
#include <engine/scene/Director.h>
#include <engine/ui/Widget.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// The click callbacks of the game's layouts that close a popup or leave a screen.
constexpr std::array<std::string_view, 8> kBackNames = {"close",    "goBack",          "onBackClick", "onCancel",
                                                        "onCancelClick", "onNegativeClick", "noAction", "onNoClick"};
// The page buttons of paged screens (album, books, help, shop).
constexpr std::array<std::string_view, 1> kNextNames = {"next"};
constexpr std::array<std::string_view, 1> kPreviousNames = {"previous"};
// Wheel notches not yet turned into a page.
float g_wheelNotches = 0.0f;
// Those that say yes to a dialog (onBuy: the shop's buying popup and the payment sheet).
constexpr std::array<std::string_view, 5> kConfirmNames = {"onPositiveClick", "onYesClick", "onOkClick", "yesAction",
                                                           "onBuy"};

bool named(const engine::ui::Widget& widget, const auto& names)
{
    return std::find(names.begin(), names.end(), widget.getCallbackName()) != names.end();
}

bool pressable(const engine::ui::Widget& widget)
{
    for (const engine::Node* node = &widget; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return widget.isEnabled() && widget.isTouchEnabled();
}

const engine::CallbackHandler* ownerOf(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (const auto* handler = dynamic_cast<const engine::CallbackHandler*>(node))
            return handler;
    return nullptr;
}

// Something that takes every touch and is not a widget (a full-screen touch layer): what lies
// behind it cannot be pressed.
bool coversTheScreen(const engine::EventDispatcher::TouchTarget& target)
{
    if (!target.swallows || dynamic_cast<const engine::ui::Widget*>(target.node.get()))
        return false;
    const engine::Size screen = engine::Director::getInstance().getWinSize();
    const engine::Vec2 local = target.node->convertToNodeSpace(engine::Vec2(screen.width / 2, screen.height / 2));
    const engine::Size& size = target.node->getContentSize();
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height;
}

// The pressable buttons on screen, front to back as touches reach them, up to the first thing
// that takes every touch: `visit` returns the one it wants, or nullptr to go on.
template <typename Visit>
engine::ui::Widget* firstPressable(Visit visit)
{
    for (const auto& target : engine::Director::getInstance().getEventDispatcher().getTouchTargets()) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(target.node.get());
        if (!widget) {
            if (coversTheScreen(target))
                return nullptr;
            continue;
        }
        if (!pressable(*widget))
            continue;
        if (engine::ui::Widget* found = visit(widget))
            return found;
    }
    return nullptr;
}

template <typename Names>
engine::ui::Widget* frontmostNamed(const Names& names)
{
    return firstPressable([&names](engine::ui::Widget* widget) { return named(*widget, names) ? widget : nullptr; });
}

// The yes button of the dialog in front: the one whose close or yes button comes first.
engine::ui::Widget* frontmostYes()
{
    const engine::CallbackHandler* dialog = nullptr;
    return firstPressable([&dialog](engine::ui::Widget* widget) -> engine::ui::Widget* {
        const bool yes = named(*widget, kConfirmNames);
        if (!yes && !named(*widget, kBackNames))
            return nullptr;
        if (!dialog)
            dialog = ownerOf(widget);
        return yes && ownerOf(widget) == dialog ? widget : nullptr;
    });
}

} // namespace

void KeyCommands::install()
{
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.removeCustomEventListeners(engine::GLView::kBackKeyEvent);
    dispatcher.removeCustomEventListeners(engine::GLView::kConfirmKeyEvent);
    dispatcher.addCustomEventListener(engine::GLView::kBackKeyEvent, [](engine::EventCustom*) { back(); });
    dispatcher.addCustomEventListener(engine::GLView::kConfirmKeyEvent, [](engine::EventCustom*) { confirm(); });
    dispatcher.removeCustomEventListeners(engine::GLView::kWheelEvent);
    dispatcher.addCustomEventListener(engine::GLView::kWheelEvent, [](engine::EventCustom* event) {
        wheel(static_cast<float>(event->getPayload().asDouble()));
    });
    g_wheelNotches = 0.0f;
}

engine::ui::Widget* KeyCommands::findBackButton()
{
    return frontmostNamed(kBackNames);
}

engine::ui::Widget* KeyCommands::findConfirmButton()
{
    return frontmostYes();
}

bool KeyCommands::back()
{
    engine::ui::Widget* button = findBackButton();
    return button && button->performTap();
}

bool KeyCommands::confirm()
{
    engine::ui::Widget* button = findConfirmButton();
    return button && button->performTap();
}

bool KeyCommands::wheel(float notches)
{
    g_wheelNotches += notches;
    if (std::abs(g_wheelNotches) < 1.0f)
        return false;
    const bool down = g_wheelNotches < 0.0f;
    g_wheelNotches = 0.0f;
    engine::ui::Widget* button = down ? frontmostNamed(kNextNames) : frontmostNamed(kPreviousNames);
    return button && button->performTap();
}

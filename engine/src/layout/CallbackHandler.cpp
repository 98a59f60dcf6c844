/*
 * Gives default lookups that return an empty callback, so a handler overrides just the kinds it
 * serves and LayoutBuilder attaches nothing for the rest.
 */
#include "engine/layout/CallbackHandler.h"

namespace engine {

ui::Widget::ClickCallback CallbackHandler::onLocateClickCallback(const std::string& /*callbackName*/)
{
    return {};
}

ui::Widget::TouchCallback CallbackHandler::onLocateTouchCallback(const std::string& /*callbackName*/)
{
    return {};
}

ui::Widget::EventCallback CallbackHandler::onLocateEventCallback(const std::string& /*callbackName*/)
{
    return {};
}

} // namespace engine

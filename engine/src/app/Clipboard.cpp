/*
 * Reads and writes clipboard text through SDL when its video runs on a real driver, and through a
 * string held by the process otherwise. Writing fills that string in both cases, so text set
 * without a window system can still be read back.
 */
#include "engine/app/Clipboard.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {

std::string& ownText()
{
    static std::string text;
    return text;
}

// A window system that holds a clipboard: SDL's video is up on a real driver.
bool systemClipboard()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

} // namespace

bool Clipboard::setText(const std::string& text)
{
    ownText() = text;
    if (!systemClipboard())
        return true;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        log("clipboard: the system clipboard refused the text (%s)", SDL_GetError());
        return false;
    }
    return true;
}

std::string Clipboard::getText()
{
    if (!systemClipboard())
        return ownText();
    char* text = SDL_GetClipboardText();
    // SDL may hand back null, which becomes an empty string.
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

} // namespace engine

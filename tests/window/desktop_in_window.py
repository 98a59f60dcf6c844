#!/usr/bin/env python3
"""What the desktop adds to the game in its window, played on a virtual X server.

  input  Escape closes the menu popup and leaves the cat book; the wheel turns the pages of the
         book and of the album (one page a notch, as the arrows turn them) and scrolls the house
         tank (down and back up to where it was); on the shop's buying popup Escape cancels and
         Enter buys; F11 goes fullscreen and back, and the game remembers the state in
         window.plist
  copy   with a transfer pending the lock screen shows the code and number: Ctrl+C puts
         "code number" on the clipboard, read back with xclip

Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb, xdotool (or, for copy, xclip) is
not installed.

desktop_in_window.py --nyamori EXE --work DIR --part input|copy
"""

import os
import plistlib
import shutil
import subprocess
import sys

from windowgame import SKIPPED, WINDOW_SIZE, Failure, GameInWindow, run, wait_for
from screens_in_window import (ALBUM, ALBUM_CLOSE, CATS, CATS_PAGE_1, CATS_PAGE_2, FIELD, FIRST_SILVER, HOUSE, MENU,
                               MENU_ALBUMS, MENU_BUTTON, MENU_CATS, MENU_SHOP, SARDINE_PRICE, SARDINES, SHOP,
                               SHOP_CONFIRM, SHOP_ITEM_1, SHOP_ITEM_1_SELECTED, go)

HOUSE_BUTTON = (320, 75)                 # FooterLayer/HouseButton
TANK = (320, 600)                        # the middle of the house's ScrollView
FLOOR = (320, 150)                       # near the tank's lower edge: water at the top, sand at the floor
SAND = (244, 224, 176)
ALBUM_NEXT, ALBUM_PREVIOUS = (530, 220), (110, 220)   # AlbumLayer/NextButton, PreviousButton
ALBUM_PAGE_NUMBER = (290, 350, 206, 234)              # AlbumLayer/.../PageNumberText: x1, x2, y1, y2
CODE, NUMBER = "k3m9p2q8r4s6", "0123456789"


def key(game, *keys):
    if game.window.xdotool("key", "--window", game.window.id, *keys) is None:
        raise Failure(f"xdotool could not press {keys}")


def wheel(game, point, button, times):
    """Turns the wheel over a design point: button 4 is up (away from the player), 5 down."""
    x, y = game.window.to_window(*point)
    if game.window.xdotool("mousemove", "--window", game.window.id, str(x), str(y), "click", "--repeat",
                           str(times), "--delay", "40", str(button)) is None:
        raise Failure(f"xdotool could not turn the wheel at {point}")


def page_number(game):
    """The pixels of the album's page number ("1/8"), as the window shows it now, or None."""
    picture = game.window.capture()
    if not picture:
        return None
    x1, x2, y1, y2 = ALBUM_PAGE_NUMBER
    left, _ = game.window.to_window(x1, y1)
    right, bottom = game.window.to_window(x2, y1)
    _, top = game.window.to_window(x1, y2)
    return b"".join(picture.rows[row][left * 3:right * 3] for row in range(top, bottom + 1))


def wait_page(game, what, shown, seconds=20):
    """Waits until the album's page number shows as `shown` (pixels from page_number)."""
    wait_for(what, lambda: game.running() and page_number(game) == shown, seconds)


def album_part(game):
    # The album's pages differ in their page number only: the arrows show what "2/8" and "1/8"
    # look like, then each notch of the wheel must turn exactly one page, down the next, up the
    # one before.
    go(game, MENU_BUTTON, MENU, "menu for the album")
    go(game, MENU_ALBUMS, ALBUM[:1], "album")
    first = wait_for("the album's page number", lambda: game.running() and page_number(game), 20)
    game.window.tap(*ALBUM_NEXT)
    second = wait_for("the page number after the next arrow",
                      lambda: game.running() and (page_number(game) or first) != first and page_number(game), 20)
    game.window.tap(*ALBUM_PREVIOUS)
    wait_page(game, "the first page again by the previous arrow", first)
    wheel(game, (320, 700), 5, 1)
    wait_page(game, "the album's second page by the wheel", second)
    game.screenshot("wheel-album-2")
    wheel(game, (320, 700), 4, 1)
    wait_page(game, "the album's first page by the wheel", first)
    game.screenshot("wheel-album-1")
    go(game, ALBUM_CLOSE, FIELD, "field after the album")


def shop_part(game):
    # The buying popup answers the keys as its buttons: Escape cancels, Enter buys one.
    go(game, MENU_BUTTON, MENU, "menu for the shop")
    go(game, MENU_SHOP, SHOP, "shop")
    go(game, SHOP_ITEM_1, SHOP_ITEM_1_SELECTED, "sardines selected")
    go(game, SHOP_ITEM_1, SHOP_CONFIRM, "sardines confirmation")
    key(game, "Escape")
    game.wait_screen("shop after Escape on the confirmation", SHOP, shot="escape-confirmation")
    if game.balance(SARDINES) or game.balance("currency_silver") != FIRST_SILVER:
        raise Failure(f"Escape on the confirmation bought {game.balance(SARDINES)} sardines")
    go(game, SHOP_ITEM_1, SHOP_CONFIRM, "sardines confirmation again")
    key(game, "Return")
    game.wait_balance(SARDINES, 1)
    game.wait_balance("currency_silver", FIRST_SILVER - SARDINE_PRICE)
    game.wait_screen("shop after Enter on the confirmation", SHOP, shot="enter-confirmation")
    key(game, "Escape")
    game.wait_screen("field after Escape on the shop", FIELD, shot="escape-shop")


def window_state(game):
    path = os.path.join(game.data, "window.plist")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        try:
            return plistlib.load(f)
        except Exception:
            return None


def input_part(game):
    # Escape is the phone's back button: the popup goes, then the screen.
    go(game, MENU_BUTTON, MENU, "menu")
    key(game, "Escape")
    game.wait_screen("field after Escape on the menu", FIELD, shot="escape-menu")
    go(game, MENU_BUTTON, MENU, "menu again")
    go(game, MENU_CATS, CATS + CATS_PAGE_1, "cat book")
    wheel(game, (320, 700), 5, 1)
    game.wait_screen("cat book page 2 by the wheel", CATS + CATS_PAGE_2, shot="wheel-book-2")
    wheel(game, (320, 700), 4, 1)
    game.wait_screen("cat book page 1 by the wheel", CATS + CATS_PAGE_1, shot="wheel-book-1")
    key(game, "Escape")
    game.wait_screen("field after Escape on the book", FIELD, shot="escape-book")
    # Nothing to go back to on the field: Escape leaves it as it is.
    key(game, "Escape")
    game.wait_screen("field still", FIELD)
    album_part(game)
    shop_part(game)

    # The house tank scrolls under the wheel, within its bounds: down to the sea floor, where more
    # turns change nothing, and back up to the surface.
    go(game, HOUSE_BUTTON, HOUSE, "house")
    water = game.window.capture().at(*FLOOR)
    wheel(game, TANK, 5, 40)
    floor = game.wait_screen("the sea floor by the wheel", [(FLOOR[0], FLOOR[1], SAND)], shot="wheel-tank-floor")
    wheel(game, TANK, 5, 3)
    game.wait_screen("the sea floor still", [(FLOOR[0], FLOOR[1], SAND)])
    wheel(game, TANK, 4, 40)
    game.wait_screen("the surface again", [(FLOOR[0], FLOOR[1], water)], shot="wheel-tank-top")

    # F11 fullscreen and back; the state is remembered.
    key(game, "F11")
    wait_for("fullscreen remembered", lambda: game.running() and (window_state(game) or {}).get("fullscreen"), 20)
    # Over the whole screen (Xvfb's 1280 x 1024) the letterboxed design reaches past where the
    # 900 x 700 window's right bar began (window x 700 is black in the window, game inside).
    def game_at_700():
        rows = game.window.x11.image(game.window.id, WINDOW_SIZE[0], WINDOW_SIZE[1])
        return rows and max(rows[350][700 * 3:700 * 3 + 3]) > 64
    wait_for("the game over the whole screen", lambda: game.running() and game_at_700(), 20)
    game.screenshot("fullscreen")
    key(game, "F11")
    wait_for("the window again", lambda: game.running() and window_state(game) and
             not window_state(game).get("fullscreen"), 20)
    wait_for("the window at its size again", lambda: game.running() and not game_at_700(), 20)
    game.wait_screen("house in the window again", HOUSE, shot="windowed")


def copy_part(game):
    def clipboard():
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=game.window.env, capture_output=True,
                              text=True, timeout=10)
        return done.stdout if done.returncode == 0 else None

    game.screenshot("lock")
    key(game, "ctrl+c")
    wait_for(f"\"{CODE} {NUMBER}\" on the clipboard (it holds {clipboard()!r})",
             lambda: game.running() and clipboard() == f"{CODE} {NUMBER}", 20)
    game.screenshot("copied")


def play(args):
    if args.part == "copy" and not shutil.which("xclip"):
        print("skipped: xclip is not installed (scripts/setup installs it)")
        sys.exit(SKIPPED)
    # Cat 30 lives deep down: the tank is taller than the window.
    prepare = ["save tutorial_house true", "save crop30_number 1"]
    if args.part == "copy":
        prepare += [f"save-text transfer_id {CODE}", f"save-text transfer_code {NUMBER}"]
    with GameInWindow(args.nyamori, args.work, prepare=prepare) as game:
        {"input": input_part, "copy": copy_part}[args.part](game)
        code = game.close()
        if code != 0:
            raise Failure(f"the game ended with {code} after SIGTERM")


if __name__ == "__main__":
    run(play, __doc__, [("--part", {"required": True, "choices": ["input", "copy"]})])

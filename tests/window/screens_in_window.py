#!/usr/bin/env python3
"""Screens of the menu played in the real window on a virtual X server, by mouse and keyboard.

Each run (--screen NAME) starts the windowed game on its own Xvfb display over a save a headless
run prepared, letterboxed in a landscape window, and goes where a player would:

  shop     the menu's shop: an item chosen (a first click selects, a second asks), the amount
           dragged up on the slider, bought with the silver fish the save holds
  themes   the menu's theme list: an unlocked house theme chosen and confirmed; the house opens
  album    the menu's albums: a cat's album holding a photo, the photo made the best shot
  books    the cat book paged by dragging both ways, the friend book paged by its arrow
  restore  the data transfer's restore form: sent empty, then with a code and an authentication
           number typed while each field has the focus, first to nothing listening, then to the
           reference server with a wrong and at last with the right number; each answer shows
           over the form, which stays usable, and the last one moves the game over

Points are design points (640 x 1136, origin bottom left), the centres of the buttons as the
layouts place them. The game's state is read from the save and the store (SQLite) and from what
the window shows: a screen counts as reached when some of its flat colours show at their design
points. Pictures of the way are kept in WORK/shots/.

Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb or xdotool is not installed.

screens_in_window.py --nyamori EXE --server EXE --work DIR --screen NAME
"""

import json
import os
import subprocess

from windowgame import Failure, GameInWindow, run, stop_process, wait_for

# Buttons, in design points.
MENU_BUTTON = (110, 75)                  # FooterLayer/MenuButton
MENU_CATS = (140, 860)                   # MenuLayer/CatsButton
MENU_FRIENDS = (320, 860)                # MenuLayer/FriendButton
MENU_ALBUMS = (500, 860)                 # MenuLayer/AlbumsButton
MENU_SHOP = (140, 690)                   # MenuLayer/ShopButton
MENU_THEMES = (320, 690)                 # MenuLayer/ThemesButton
MENU_SETTINGS = (500, 520)               # MenuLayer/SettingsButton
SHOP_ITEM_1 = (87, 786)                  # ShopLayer/CurrentNode/Cell1/Node1, the dried sardines
SHOP_SLIDER_KNOB = (120, 595)            # ShopConfirmLayer/Slider at 0 %
SHOP_BUY = (210, 395)                    # ShopConfirmLayer/BuyButton
SHOP_CLOSE = (590, 1071)                 # ShopLayer/CloseButton
THEME_CELL_2 = (320, 690)                # HouseThemeLayer/current/Cell2/BannerButton
THEME_YES = (210, 420)                   # ThemeConfirmLayer/YesButton
ALBUM_CAT_5 = (320, 550)                 # AlbumLayer/Node5, on the first page
ALBUM_PHOTO_1 = (130, 810)               # AlbumDetailLayer/Node1
ALBUM_CLOSE = (588, 1062)                # AlbumLayer/CloseButton, AlbumDetailLayer/CloseButton
BOOK_NEXT = (600, 560)                   # CatsLayer/NextButton, FriendLayer/NextButton
BOOK_CLOSE = (320, 70)                   # CloseButton of both books
SETTINGS_TRANSFER = (320, 350)           # SettingLayer/TransferButton
TRANSFER_RESTORE = (320, 418)            # DataTransferSelectionLayer/PopImageView/DownloadButton
FORM_CODE = (320, 718)                   # DataTransferRestoreFormLayer/.../IdTextFieldBGSprite/TextField
FORM_NUMBER = (320, 538)                 # DataTransferRestoreFormLayer/.../CodeTextFieldBGSprite/TextField
FORM_SEND = (210, 268)                   # DataTransferRestoreFormLayer/PopImageView/PositiveButton
ALERT_OK = (320, 420)                    # AlertPop's button

# What shows on each screen: (x, y, colour) at flat places (no text, no moving picture).
FIELD = [(80, 40, (117, 182, 217)), (280, 40, (98, 162, 81))]            # the footer, not dimmed
MENU = [(140, 740, (249, 215, 114)), (80, 40, (52, 82, 98))]              # the shop button, the footer dimmed
SHOP = [(40, 1100, (241, 107, 104)), (500, 560, (255, 250, 241))]         # the awning, the shelf
SHOP_ITEM_1_SELECTED = [(10, 800, (255, 169, 77))]                       # the cell's orange frame
SHOP_CONFIRM = [(40, 80, (103, 101, 97)), (320, 595, (203, 213, 223))]   # the shop dimmed, the slider
THEMES = [(40, 1100, (215, 199, 242)), (80, 40, (171, 220, 247))]
THEME_CONFIRM = [(40, 40, (71, 91, 102)), (250, 400, (141, 204, 105))]   # the list dimmed, the yes button
HOUSE = [(280, 40, (242, 206, 87)), (320, 1100, (201, 158, 116))]        # the food button, the shelf
ALBUM = [(80, 40, (196, 228, 242)), (360, 560, (131, 203, 237))]         # cat 5's cell shows its photo
ALBUM_DETAIL = [(80, 40, (196, 228, 242)), (360, 560, (255, 246, 229))]
ALBUM_PHOTO_SELECTED = [(38, 810, (255, 169, 77))]                       # the photo's orange frame
CATS = [(40, 1100, (122, 84, 52)), (40, 40, (255, 246, 228))]
CATS_PAGE_1 = [(120, 221, (255, 178, 95))]                               # the starter cat's full gauge
CATS_PAGE_2 = [(120, 221, (165, 153, 146))]                              # an empty gauge there
FRIENDS_PAGE_1 = [(440, 360, (0, 0, 0)), (40, 40, (255, 246, 228))]      # silhouettes of the first page
FRIENDS_PAGE_2 = [(440, 360, (225, 243, 252)), (200, 440, (0, 0, 0))]    # ... and of the second
SETTINGS = [(400, 320, (107, 176, 212))]
TRANSFER_MENU = [(240, 400, (152, 211, 118))]
FORM = [(240, 400, (251, 246, 236)), (160, 240, (144, 203, 109)), (80, 200, (244, 237, 227))]
ANSWER = [(80, 200, (101, 98, 94)), (370, 410, (142, 208, 105))]         # the form dimmed, the alert's button
TRANSFER_COMPLETE = [(370, 410, (142, 208, 105)), (80, 40, (48, 75, 89))]  # the alert over the field, dimmed

# Dried sardines: item 1, 30 silver fish each; a fresh save holds 1000.
SARDINES, SARDINE_PRICE, FIRST_SILVER = "item_1", 30, 1000


def go(game, point, screen, what, seconds=20):
    """Clicks `point` until `screen` shows (a click during a fade or a slide-in may go unheard).

    A click is repeated only after 10 s: on a busy machine a slower answer must not be taken for
    an unheard click, since some repeats mean something else (a second click on a shop item opens
    its buying popup)."""
    for attempt in range(3):
        game.window.tap(*point)
        try:
            return game.wait_screen(what, screen, seconds if attempt == 2 else 10, shot=what.replace(" ", "-"))
        except Failure:
            if attempt == 2:
                raise


def shop(game):
    go(game, MENU_BUTTON, MENU, "menu")
    go(game, MENU_SHOP, SHOP, "shop")
    go(game, SHOP_ITEM_1, SHOP_ITEM_1_SELECTED, "sardines selected")
    go(game, SHOP_ITEM_1, SHOP_CONFIRM, "sardines confirmation")
    # The knob dragged a third of the way along the slider: several at once.
    game.window.drag(SHOP_SLIDER_KNOB[0], SHOP_SLIDER_KNOB[1], 260, SHOP_SLIDER_KNOB[1])
    game.screenshot("amount-dragged")
    game.window.tap(*SHOP_BUY)
    bought = wait_for("the sardines in the store", lambda: game.running() and game.balance(SARDINES), 20)
    wait_for(f"{FIRST_SILVER - SARDINE_PRICE * bought} silver fish for {bought} sardines",
             lambda: game.balance("currency_silver") == FIRST_SILVER - SARDINE_PRICE * bought, 20)
    if bought < 2:
        raise Failure(f"the slider dragged a third of the way bought {bought} sardines")
    game.wait_screen("shop after buying", SHOP, shot="bought")
    go(game, SHOP_CLOSE, FIELD, "field again")


def themes(game):
    go(game, MENU_BUTTON, MENU, "menu")
    go(game, MENU_THEMES, THEMES, "themes")
    go(game, THEME_CELL_2, THEME_CONFIRM, "theme confirmation")
    game.window.tap(*THEME_YES)
    game.wait_saved("house_theme", 1)
    game.wait_screen("house", HOUSE, shot="house")


def album(game):
    go(game, MENU_BUTTON, MENU, "menu")
    go(game, MENU_ALBUMS, ALBUM, "album")
    photo = game.saved("album5")
    if not photo:
        raise Failure("the prepared save holds no photo of cat 5")
    go(game, ALBUM_CAT_5, ALBUM_DETAIL, "album of cat 5")
    go(game, ALBUM_PHOTO_1, ALBUM_PHOTO_SELECTED, "photo selected")
    # A second click on the chosen photo makes it the best shot.
    game.window.tap(*ALBUM_PHOTO_1)
    game.wait_saved("cat5_best", photo)
    game.screenshot("best-shot")
    go(game, ALBUM_CLOSE, ALBUM, "albums again")
    go(game, ALBUM_CLOSE, FIELD, "field again")


def books(game):
    go(game, MENU_BUTTON, MENU, "menu")
    go(game, MENU_CATS, CATS + CATS_PAGE_1, "cat book")
    # Dragged to the left: the next page; to the right: back.
    game.window.drag(500, 700, 150, 700)
    game.wait_screen("cat book page 2", CATS + CATS_PAGE_2, shot="cat-book-2")
    game.window.drag(150, 700, 500, 700)
    game.wait_screen("cat book page 1", CATS + CATS_PAGE_1, shot="cat-book-1")
    go(game, BOOK_CLOSE, FIELD, "field again")
    go(game, MENU_BUTTON, MENU, "menu again")
    go(game, MENU_FRIENDS, FRIENDS_PAGE_1, "friend book")
    go(game, BOOK_NEXT, FRIENDS_PAGE_2, "friend book page 2")
    go(game, BOOK_CLOSE, FIELD, "field at last")


class Server:
    """The reference server on a given loopback port, stopped with the test."""

    def __init__(self, executable, work, port, log):
        self.data = os.path.join(work, "server")
        port_file = os.path.join(work, "server.port")
        self.process = subprocess.Popen([executable, "--port", str(port), "--port-file", port_file,
                                         "--data-dir", self.data, "--stop-with-parent"], stdout=log, stderr=log)
        def listening():
            if not self.alive() or not os.path.exists(port_file):
                return False
            with open(port_file) as text:
                return text.read().strip()

        wait_for("the server to listen", listening, 30)

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"nyamori-server ended with {self.process.returncode}")
        return True

    def stop(self):
        stop_process(self.process)


def upload(args, server_url, work, log):
    """Device A (headless) saves its game on the server; returns its code and number."""
    # The upload needs the server's date, which comes with the day's login bonus.
    settings = os.path.join(work, "a-settings.json")
    with open(settings, "w") as out:
        json.dump({"news_server_url": server_url, "transfer_server_url": server_url + "/app-dm"}, out)
    values = os.path.join(work, "a-values.txt")
    scenario = os.path.join(work, "a-upload.scn")
    with open(scenario, "w") as out:
        out.write("\n".join([
            "save tutorial true", "save tutorial_house true", "save friend2_number 4", f"settings {settings}",
            "launch", "wait 3", "wait-node LoginBonusPop/ResultLayout visible 5", "wait 0.5",
            "tap-node LoginBonusPop/ResultLayout", "wait 1", "tap 320 1000", "wait 0.5",
            "tap-node MenuButton", "wait 0.5", "tap-node @MenuLayer/SettingsButton", "wait 0.5",
            "tap-node @SettingLayer/TransferButton", "wait 0.3",
            "tap-node @DataTransferSelectionLayer/PopImageView/UploadButton", "wait 0.3",
            "tap-node @DataTransferConfirmLayer/PopImageView/PositiveButton", "wait 0.3",
            "wait-node @DataTransferStartLayer/loading absent 10",
            "remember-save code transfer_id", "remember-save number transfer_code", "quit", ""]))
    done = subprocess.run([args.nyamori, "--headless", "--scenario", scenario, "--data-dir",
                           os.path.join(work, "device-a"), "--values", values], stdout=log, stderr=log, timeout=300)
    if done.returncode != 0:
        raise Failure(f"device A's upload ended with {done.returncode}")
    found = {}
    with open(values) as lines:
        for line in lines:
            name, _, value = line.rstrip("\n").partition("=")
            found[name] = value
    if not found.get("code") or not found.get("number"):
        raise Failure(f"device A's upload left no code and number: {found}")
    return found["code"], found["number"]


def restore(game, args):
    window = game.window
    go(game, MENU_BUTTON, MENU, "menu")
    go(game, MENU_SETTINGS, SETTINGS, "settings")
    go(game, SETTINGS_TRANSFER, TRANSFER_MENU, "transfer menu")
    go(game, TRANSFER_RESTORE, FORM, "restore form")

    def answer(what):
        game.window.tap(*FORM_SEND)
        game.wait_screen(what, ANSWER, 40, shot=what.replace(" ", "-"))
        go(game, ALERT_OK, FORM, what.replace(" ", "-") + " read")

    # Nothing typed: the form says so itself.
    answer("answer to an empty form")
    # Typed text reaches the field that has the focus.
    game.type_into(FORM_CODE, "ABCD1234")
    game.type_into(FORM_NUMBER, "0000")
    game.screenshot("form-typed")
    # Nothing listening on the transfer address.
    answer("answer of nothing listening")

    # The reference server takes the port that refused.
    game.release_port()
    port = game.dead_port
    log = game.log
    server = Server(args.server, args.work, port, log)
    try:
        code, number = upload(args, f"http://127.0.0.1:{port}", args.work, log)
        # The right code, a wrong number: the server finds the game, the number does not open it.
        window.tap(*FORM_CODE)
        window.xdotool("key", "--delay", "30", *["BackSpace"] * len("ABCD1234"))
        game.type_into(FORM_CODE, code)
        game.type_into(FORM_NUMBER, "1")
        answer("answer to a wrong number")
        # The number typed anew: the game moves over.
        window.tap(*FORM_NUMBER)
        window.xdotool("key", "--delay", "30", *["BackSpace"] * len("00001"))
        game.type_into(FORM_NUMBER, number)
        game.screenshot("form-right")
        window.tap(*FORM_SEND)
        game.wait_saved("friend2_number", 4, 60)
        # The field again, saying the transfer is complete.
        game.wait_screen("transfer complete", TRANSFER_COMPLETE, 30, shot="transfer-complete")
        go(game, ALERT_OK, FIELD, "field after the transfer")
    finally:
        server.stop()


def play(args):
    prepare, after_launch = [], []
    if args.screen == "themes":
        # Three partners of friend 1 unlock the second house theme.
        prepare = ["save tutorial_house true", "save friend1_number 3"]
    elif args.screen == "album":
        # Cat 5 waits in field 1; the menu's camera frames it and keeps a photo in its album.
        prepare = ["clock 2026-12-23T10:00:00Z", "save crop3_number 1", "save field1_seed 3", "save field1_cat 5",
                   "save field1_atmosphere 0", "save field1_update_time 1798020000",
                   "save field1_finished_time 1798020000"]
        after_launch = ["wait 3.5", "tap-node MenuButton", "wait 0.5", "tap-node @MenuLayer/CameraButton",
                        "wait 0.5", "tap 180 771", "wait 0.2", "tap 180 771", "wait 1",
                        "tap-node @PhotoLayer/YesButton", "wait 0.2", "tap-node @PhotoLayer/CloseButton", "wait 0.5",
                        "tap 562 168", "wait 0.3"]
    elif args.screen == "restore":
        if not args.server:
            raise Failure("the restore form needs --server (nyamori-server)")
        prepare = ["save tutorial_house true"]
    with GameInWindow(args.nyamori, args.work, prepare=prepare, after_launch=after_launch) as game:
        {"shop": shop, "themes": themes, "album": album, "books": books,
         "restore": lambda game: restore(game, args)}[args.screen](game)
        code = game.close()
        if code != 0:
            raise Failure(f"the game ended with {code} after SIGTERM")


if __name__ == "__main__":
    run(play, __doc__, [("--screen", {"required": True, "choices": ["shop", "themes", "album", "books", "restore"]}),
                        ("--server", {"help": "nyamori-server, for the restore form"})])

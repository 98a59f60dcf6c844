#!/usr/bin/env python3
"""Plays the windowed game for a few seconds on a virtual X server, driven like a player.

The save starts with the field's tutorial done (made by the headless runner). The game opens
its window on a private Xvfb display; the window is resized to a landscape shape, so the design
is letterboxed with bars left and right; then mouse clicks at design points mapped through that
letterbox open the seed popup, choose the starter cat and plant it in field 1. Hiding the window
must send the game to the background, which schedules the reminders through the desktop host
(notifications.plist in the data directory, with the growing seed's reminder); SIGTERM closes
it like the window's close button. The save must then hold the planted seed.

Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb or xdotool is not installed.

play_in_window.py --nyamori EXE --work DIR
"""

import os

from windowgame import WINDOW_SIZE, Failure, GameInWindow, run, wait_for

# Field 1 (top left) and the first panel of the seed popup, in design points.
FIELD_1 = (180, 771)
SEED_PANEL_1 = (122, 939)
STARTER_SEED = 3
# The seed popup in its place: its panel near the top and the bottom edge (field and sky there
# before).
SEED_POPUP = [(122, 1018, (255, 247, 231)), (200, 880, (251, 247, 239)), (450, 820, (231, 224, 213))]


def play(args):
    with GameInWindow(args.nyamori, args.work) as game:
        window = game.window
        # A press on the left bar touches nothing.
        width, height = WINDOW_SIZE
        window.press(20, height // 2)

        window.tap(*FIELD_1)
        game.wait_screen("the seed popup", SEED_POPUP, shot="seed-popup")
        window.tap(*SEED_PANEL_1)
        window.tap(*FIELD_1)
        game.wait_saved("field1_seed", STARTER_SEED)

        # Hidden (as minimised): the background after the debounce, reminders scheduled.
        window.xdotool("windowunmap", window.id)
        notifications = os.path.join(game.data, "notifications.plist")
        wait_for("the reminders of the background",
                 lambda: os.path.exists(notifications) and b"<integer>1</integer>" in open(notifications, "rb").read(),
                 20)
        window.xdotool("windowmap", window.id)

        code = game.close()
        if code != 0:
            raise Failure(f"the game ended with {code} after SIGTERM")
        if game.saved("field1_seed") != STARTER_SEED:
            raise Failure(f"field1_seed is {game.saved('field1_seed')!r} after the game closed")


if __name__ == "__main__":
    run(play, __doc__)

#!/usr/bin/env python3
"""Pulls the rod with the mouse, in the window, the way a player would.

A headless run an hour earlier plants the starter cat in field 1 and waits until its catch waits
(the rod shakes and the red pull arrow shows). The windowed game opens on that save, letterboxed;
when the arrow shows, the mouse is pressed on the middle of the rod and dragged 220 points
straight down, over the pond. The pull must land the cat: the field's seed is cleared in the save
at once, and the landing card comes.

Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb or xdotool is not installed.

pull_in_window.py --nyamori EXE --work DIR
"""

import datetime

from windowgame import Failure, GameInWindow, run

FIELD_1 = (180, 771)
STARTER_SEED = 3
# The middle of the still rod and the pull arrow's shaft, in design points.
ROD_MIDDLE = (565, 944)
PULL_ARROW = [(420, 955, (243, 127, 123))]
# The landing card: its paper below the picture, left and right (the fields there before).
LANDING_CARD = [(160, 420, (251, 246, 236)), (500, 380, (251, 246, 236))]


def play(args):
    an_hour_ago = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(hours=1)
    planting = ["wait 3.5", f"tap {FIELD_1[0]} {FIELD_1[1]}", "wait 0.2", "tap-node SeedPopayer/Node1",
                f"tap {FIELD_1[0]} {FIELD_1[1]}", "wait 1.5", "tap-node SeedPopayer/CloseButton", "wait 121",
                "expect-node NoticeNode visible"]
    with GameInWindow(args.nyamori, args.work, prepare=[f"clock {an_hour_ago:%Y-%m-%dT%H:%M:%SZ}"],
                      after_launch=planting) as game:
        if game.saved("field1_seed") != STARTER_SEED:
            raise Failure(f"the prepared save has field1_seed {game.saved('field1_seed')!r}")
        game.wait_screen("the pull arrow", PULL_ARROW, shot="waiting")
        x, y = ROD_MIDDLE
        game.window.drag(x, y, x, y - 220, steps=10)
        game.wait_saved("field1_seed", 0)
        game.wait_screen("the landing card", LANDING_CARD, shot="card")
        code = game.close()
        if code != 0:
            raise Failure(f"the game ended with {code} after SIGTERM")


if __name__ == "__main__":
    run(play, __doc__)

#!/usr/bin/env python3
"""Plays the windowed game for a few seconds on a virtual X server, driven like a player.

The save starts with the field's tutorial done (made by the headless runner). The game opens
its window on a private Xvfb display; the window is resized to a landscape shape, so the design
is letterboxed with bars left and right; then mouse clicks at design points mapped through that
letterbox open the seed popup, choose the starter cat and plant it in field 1. Hiding the window
must send the game to the background, which schedules the reminders through the desktop host
(notifications.plist in the data directory, with the growing seed's reminder); SIGTERM closes
it like the window's close button. The save must then hold the planted seed.

Waits poll for a condition (the window, a saved value, a file) with generous time-outs; nothing
relies on a fixed delay except short pauses between the clicks of one gesture.

Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb or xdotool is not installed.

play_in_window.py --nyamori EXE --work DIR
"""

import argparse
import os
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

SKIPPED = 77
DESIGN_WIDTH, DESIGN_HEIGHT = 640.0, 1136.0
# Field 1 (top left) and the first panel of the seed popup, in design points.
FIELD_1 = (180, 771)
SEED_PANEL_1 = (122, 939)
STARTER_SEED = 3
WINDOW_SIZE = (900, 700)


class Failure(Exception):
    pass


def wait_for(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure(f"gave up after {seconds} s waiting for {what}")


def saved(data_dir, key):
    """The value saved under `key`, or None (also while the store cannot be read)."""
    path = os.path.join(data_dir, "UserDefault.sqlite")
    if not os.path.exists(path):
        return None
    try:
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=1) as db:
            row = db.execute("SELECT value FROM entries WHERE key = ?", (key.encode(),)).fetchone()
    except sqlite3.Error:
        return None
    return row[0] if row else None


class Display:
    """A private Xvfb server on the first free display number (Xvfb picks it)."""

    def __init__(self, log):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise Failure("Xvfb did not say which display it took")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure(f"Xvfb ended (exit code {self.process.wait()})")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        # Answering clients, not just listening.
        env = dict(os.environ, DISPLAY=self.name)
        wait_for(f"the X server {self.name} to answer",
                 lambda: self.alive() and subprocess.run(["xdotool", "getmouselocation"], env=env,
                                                          capture_output=True, timeout=30).returncode == 0,
                 30)

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"Xvfb ended (exit code {self.process.returncode})")
        return True

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Window:
    def __init__(self, env):
        self.env = env
        self.id = None

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=30)
        return result.stdout if result.returncode == 0 else None

    def find(self):
        found = self.xdotool("search", "--name", "^Nyamori$")
        ids = found.split() if found else []
        self.id = ids[0] if ids else None
        return self.id

    def size(self):
        shell = self.xdotool("getwindowgeometry", "--shell", self.id) or ""
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))

    def to_window(self, x, y):
        """A design point (origin bottom left) to window points through the show-all letterbox."""
        width, height = self.size()
        scale = min(width / DESIGN_WIDTH, height / DESIGN_HEIGHT)
        left = (width - DESIGN_WIDTH * scale) / 2
        top = (height - DESIGN_HEIGHT * scale) / 2
        return round(left + x * scale), round(top + (DESIGN_HEIGHT - y) * scale)

    def press(self, x, y):
        """A click at window point (x, y): the left button down and up a moment later."""
        if self.xdotool("mousemove", "--window", self.id, str(x), str(y), "sleep", "0.05",
                        "mousedown", "1", "sleep", "0.08", "mouseup", "1") is None:
            raise Failure(f"xdotool could not click at {x},{y}")

    def tap(self, x, y):
        self.press(*self.to_window(x, y))


def play(nyamori, work):
    data = os.path.join(work, "data")
    home = os.path.join(work, "home")
    os.makedirs(home)
    log = open(os.path.join(work, "window.log"), "w")

    prepare = os.path.join(work, "prepare.scn")
    with open(prepare, "w") as scenario:
        scenario.write("save tutorial true\nlaunch\nquit\n")
    made = subprocess.run([nyamori, "--headless", "--scenario", prepare, "--data-dir", data],
                          stdout=log, stderr=log, timeout=120)
    if made.returncode != 0:
        raise Failure(f"the headless run that prepares the save ended with {made.returncode}")

    display = Display(log)
    game = None
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=display.name, SDL_AUDIODRIVER="dummy", HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_PICTURES_DIR=os.path.join(home, "pictures"))
        game = subprocess.Popen([nyamori, "--data-dir", data], env=env, stdout=log, stderr=log)
        window = Window(env)

        def running():
            if game.poll() is not None:
                raise Failure(f"the game ended early with {game.returncode}")
            return display.alive()

        wait_for("the game's window", lambda: running() and window.find(), 60)
        # The field is ready for touches once its intro is done (it saves the app version then).
        wait_for("the field", lambda: running() and saved(data, "app_version"), 120)

        window.xdotool("windowsize", window.id, *map(str, WINDOW_SIZE))
        wait_for(f"the window at {WINDOW_SIZE[0]} x {WINDOW_SIZE[1]}", lambda: window.size() == WINDOW_SIZE, 20)
        # A press on the left bar touches nothing.
        width, height = WINDOW_SIZE
        window.press(20, height // 2)

        for attempt in range(3):
            window.tap(*FIELD_1)
            time.sleep(1.0)  # the popup slides in
            window.tap(*SEED_PANEL_1)
            time.sleep(0.3)
            window.tap(*FIELD_1)
            try:
                wait_for("the planted seed", lambda: saved(data, "field1_seed") == STARTER_SEED, 10)
                break
            except Failure:
                if attempt == 2:
                    raise

        # Hidden (as minimised): the background after the debounce, reminders scheduled.
        window.xdotool("windowunmap", window.id)
        notifications = os.path.join(data, "notifications.plist")
        wait_for("the reminders of the background",
                 lambda: os.path.exists(notifications) and b"<integer>1</integer>" in open(notifications, "rb").read(),
                 20)
        window.xdotool("windowmap", window.id)

        game.send_signal(signal.SIGTERM)
        code = game.wait(60)
        game = None
        if code != 0:
            raise Failure(f"the game ended with {code} after SIGTERM")
        if saved(data, "field1_seed") != STARTER_SEED:
            raise Failure(f"field1_seed is {saved(data, 'field1_seed')!r} after the game closed")
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        display.stop()
        log.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nyamori", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/setup installs xvfb and xdotool)")
            return SKIPPED
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    try:
        play(os.path.abspath(args.nyamori), args.work)
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"window test failed: {error}; the game's output is in {args.work}/window.log")
        return 1
    print("window test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

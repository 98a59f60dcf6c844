"""The windowed game on a private virtual X server, driven like a player: the pieces the window
tests share.

`GameInWindow` prepares a save with a headless run, starts Xvfb (`-displayfd` picks a free
display number) and the game's window on it, waits for the field and resizes the window so the
design is letterboxed. `Window` clicks, drags and types at design points mapped through that
letterbox with xdotool, and reads back what the window shows (`Window.capture`, through libX11's
XGetImage). `saved` and `balance` read the save and the store's balances as the game left them.

Waits poll for a condition (the window, a saved value, a colour on the screen, a file) with
generous time-outs; nothing relies on a fixed delay except short pauses within one gesture.
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import select
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import time
import zlib

SKIPPED = 77
DESIGN_WIDTH, DESIGN_HEIGHT = 640.0, 1136.0
# Landscape: the design is letterboxed with bars left and right.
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


def _read_only(path, query, parameters):
    if not os.path.exists(path):
        return None
    try:
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=1) as db:
            row = db.execute(query, parameters).fetchone()
    except sqlite3.Error:
        return None
    return row[0] if row else None


def saved(data_dir, key):
    """The value saved under `key`, or None (also while the store cannot be read)."""
    return _read_only(os.path.join(data_dir, "UserDefault.sqlite"),
                      "SELECT value FROM entries WHERE key = ?", (key.encode(),))


def balance(data_dir, item):
    """The store's balance of `item` (`currency_silver`, `item_1` ...), or None."""
    return _read_only(os.path.join(data_dir, "StoreInventory.sqlite"),
                      "SELECT balance FROM balances WHERE item_id = ?", (item,))


class Display:
    """A private Xvfb server on the first free display number (Xvfb picks it)."""

    def __init__(self, log):
        # Two servers starting at once may pick the same free number; the one that loses the
        # lock ends before naming a display, and a new start picks the next one.
        for _ in range(5):
            number = self._start(log)
            if number is not None:
                break
            log.write(f"windowgame: Xvfb ended before naming its display (exit code {self.process.wait()}); "
                      "starting another\n")
            log.flush()
        else:
            raise Failure(f"Xvfb ended five times before naming a display (exit code {self.process.returncode})")
        self.name = ":" + number.decode().strip()
        # Answering clients, not just listening.
        env = dict(os.environ, DISPLAY=self.name)
        wait_for(f"the X server {self.name} to answer",
                 lambda: self.alive() and subprocess.run(["xdotool", "getmouselocation"], env=env,
                                                          capture_output=True, timeout=30).returncode == 0,
                 30)

    def _start(self, log):
        """Starts Xvfb; its display number, or None when it ended before naming one."""
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                if not ready:
                    raise Failure("Xvfb did not say which display it took")
                chunk = os.read(read_end, 16)
                if not chunk:
                    return None
                number += chunk
        finally:
            os.close(read_end)
        return number

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"Xvfb ended (exit code {self.process.returncode})")
        return True

    def stop(self):
        stop_process(self.process)


def stop_process(process):
    """Ends a process this test started: SIGTERM, then SIGKILL after 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels need.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _X11:
    """Just enough of libX11 to read a window's pixels."""
    Z_PIXMAP = 2
    ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)

    def __init__(self, display_name):
        path = ctypes.util.find_library("X11")
        if not path:
            raise Failure("libX11 is not there to read the window's pixels")
        self.lib = ctypes.CDLL(path)
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XGetImage.restype = ctypes.POINTER(_XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise Failure(f"libX11 could not open the display {display_name}")

    def image(self, window_id, width, height):
        """The window's pixels as rows of RGB bytes, or None while it cannot be read (unmapped)."""
        image = self.lib.XGetImage(self.display, int(window_id), 0, 0, width, height, self.ALL_PLANES,
                                   self.Z_PIXMAP)
        if not image:
            return None
        try:
            ximage = image.contents
            if ximage.bits_per_pixel != 32 or ximage.red_mask != 0xFF0000 or ximage.blue_mask != 0xFF:
                raise Failure(f"a window picture of {ximage.bits_per_pixel} bits a pixel is not read here")
            raw = ctypes.string_at(ximage.data, ximage.bytes_per_line * ximage.height)
            stride = ximage.bytes_per_line
        finally:
            self.lib.XFree(image.contents.data)
            self.lib.XFree(image)
        rows = []
        for y in range(height):
            line = raw[y * stride:y * stride + width * 4]
            # Little-endian BGRX to RGB.
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(bytes(rgb))
        return rows

    def close(self):
        if self.display:
            self.lib.XCloseDisplay(self.display)
            self.display = None


class Picture:
    """What the window showed: RGB rows in window pixels, read at design points."""

    def __init__(self, rows, window):
        self.rows = rows
        self.window = window

    def at(self, x, y):
        """The colour at design point (x, y) as (r, g, b)."""
        wx, wy = self.window.to_window(x, y)
        row = self.rows[min(max(wy, 0), len(self.rows) - 1)]
        wx = min(max(wx, 0), len(row) // 3 - 1)
        return tuple(row[wx * 3:wx * 3 + 3])

    def near(self, x, y, colour, tolerance=24):
        """Whether design point (x, y) shows `colour` give or take `tolerance` in every channel."""
        return all(abs(a - b) <= tolerance for a, b in zip(self.at(x, y), colour))

    def save_png(self, path):
        height = len(self.rows)
        width = len(self.rows[0]) // 3 if height else 0
        raw = b"".join(b"\x00" + row for row in self.rows)

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Window:
    def __init__(self, env):
        self.env = env
        self.id = None
        self.x11 = None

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

    def to_window(self, x, y, size=None):
        """A design point (origin bottom left) to window points through the show-all letterbox."""
        width, height = size or self.size()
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

    def drag(self, x1, y1, x2, y2, steps=8):
        """The left button pressed at design point 1, moved to point 2 in steps, released there."""
        size = self.size()
        start = self.to_window(x1, y1, size)
        args = ["mousemove", "--window", self.id, str(start[0]), str(start[1]), "sleep", "0.05", "mousedown", "1"]
        for step in range(1, steps + 1):
            point = self.to_window(x1 + (x2 - x1) * step / steps, y1 + (y2 - y1) * step / steps, size)
            args += ["sleep", "0.02", "mousemove", "--window", self.id, str(point[0]), str(point[1])]
        args += ["sleep", "0.05", "mouseup", "1"]
        if self.xdotool(*args) is None:
            raise Failure(f"xdotool could not drag from {x1},{y1} to {x2},{y2}")

    def type_text(self, text):
        """Types `text` as the keyboard would, into the window that has the keyboard focus."""
        if self.xdotool("type", "--delay", "30", "--", text) is None:
            raise Failure(f"xdotool could not type {text!r}")

    def band(self, x1, x2, y):
        """The pixels of one window row across design points x1 .. x2 at height y, or None."""
        picture = self.capture()
        if not picture:
            return None
        left, row = self.to_window(x1, y)
        right, _ = self.to_window(x2, y)
        line = picture.rows[min(max(row, 0), len(picture.rows) - 1)]
        return line[left * 3:right * 3]

    def capture(self):
        """What the window shows now, or None while it cannot be read."""
        if self.x11 is None:
            self.x11 = _X11(self.env["DISPLAY"])
        width, height = self.size()
        if width <= 0 or height <= 0:
            return None
        rows = self.x11.image(self.id, width, height)
        return Picture(rows, self) if rows else None

    def close(self):
        if self.x11 is not None:
            self.x11.close()
            self.x11 = None


class GameInWindow:
    """The game in its window on a fresh Xvfb display, over a save a headless run prepared.

    `prepare` is the headless scenario's lines before `launch` (saved values, the clock),
    `after_launch` what it plays before it quits. Every server address of the windowed game
    points at a loopback port held bound and never listening (`dead_port`), so requests are
    refused at once whatever runs on the machine; `release_port()` lets a server take it. Use
    as a context manager; `close()` ends the game like the window's close button and returns
    its exit code.
    """

    def __init__(self, nyamori, work, prepare=(), after_launch=()):
        self.nyamori = nyamori
        self.work = work
        self.data = os.path.join(work, "data")
        self.home = os.path.join(work, "home")
        self.shots = os.path.join(work, "shots")
        self.prepare = list(prepare)
        self.after_launch = list(after_launch)
        self.refuser = None
        self.dead_port = None
        self.log = None
        self.display = None
        self.game = None
        self.window = None

    def __enter__(self):
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.shots, exist_ok=True)
        self.log = open(os.path.join(self.work, "window.log"), "w")
        scenario_path = os.path.join(self.work, "prepare.scn")
        with open(scenario_path, "w") as scenario:
            scenario.write("\n".join(["save tutorial true", *self.prepare, "launch", *self.after_launch, "quit", ""]))
        made = subprocess.run([self.nyamori, "--headless", "--scenario", scenario_path, "--data-dir", self.data,
                               "--out", self.shots], stdout=self.log, stderr=self.log, timeout=300)
        if made.returncode != 0:
            raise Failure(f"the headless run that prepares the save ended with {made.returncode}")
        # The field saves the app version when its intro is done: gone from the prepared save, it
        # tells when the window's field takes touches.
        with sqlite3.connect(os.path.join(self.data, "UserDefault.sqlite")) as db:
            db.execute("DELETE FROM entries WHERE key = ?", (b"app_version",))
        self.refuser = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.refuser.bind(("127.0.0.1", 0))
        self.dead_port = self.refuser.getsockname()[1]
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def _start(self):
        self.display = Display(self.log)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=self.display.name, SDL_AUDIODRIVER="dummy", HOME=self.home,
                   XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_PICTURES_DIR=os.path.join(self.home, "pictures"))
        dead = f"http://127.0.0.1:{self.dead_port}"
        settings = os.path.join(self.work, "settings.json")
        with open(settings, "w") as out:
            json.dump({"news_server_url": dead, "news_page_url": dead, "help_web_host": dead,
                       "transfer_server_url": dead + "/app-dm"}, out)
        self.game = subprocess.Popen([self.nyamori, "--data-dir", self.data, "--settings", settings], env=env,
                                     stdout=self.log, stderr=self.log)
        self.window = Window(env)
        wait_for("the game's window", lambda: self.running() and self.window.find(), 60)
        # The field is ready for touches once its intro is done (it saves the app version then).
        wait_for("the field", lambda: self.running() and saved(self.data, "app_version"), 120)
        # Asked again every few seconds: on a loaded machine a resize asked for while the window
        # manager is still placing the window can be lost.
        asked = [0.0]

        def sized():
            if self.window.size() == WINDOW_SIZE:
                return True
            if time.monotonic() - asked[0] >= 5.0:
                self.window.xdotool("windowsize", self.window.id, *map(str, WINDOW_SIZE))
                asked[0] = time.monotonic()
            return False

        wait_for(f"the window at {WINDOW_SIZE[0]} x {WINDOW_SIZE[1]}", sized, 60)

    def release_port(self):
        """Frees `dead_port`, for a server to listen on it."""
        if self.refuser is not None:
            self.refuser.close()
            self.refuser = None

    def running(self):
        if self.game.poll() is not None:
            raise Failure(f"the game ended early with {self.game.returncode}")
        return self.display.alive()

    def saved(self, key):
        return saved(self.data, key)

    def balance(self, item):
        return balance(self.data, item)

    def wait_saved(self, key, value, seconds=20):
        wait_for(f"{key} saved as {value!r} (it is {self.saved(key)!r})",
                 lambda: self.running() and self.saved(key) == value, seconds)

    def wait_balance(self, item, value, seconds=20):
        wait_for(f"a balance of {value} {item} (it is {self.balance(item)!r})",
                 lambda: self.running() and self.balance(item) == value, seconds)

    def type_into(self, field, text, width=220):
        """Clicks the text field centred at design point `field` and types `text` into it.

        Typed text reaches a field only once it has the focus, and the game gives it the focus in
        the frame that handles the click: a key pressed before that frame is not text for it. So
        the first character is typed until the field shows it (its middle row changes), then the
        rest follows."""
        window = self.window
        window.tap(*field)
        x, y = field
        for _ in range(5):
            before = window.band(x - width / 2, x + width / 2, y)
            window.type_text(text[0])
            try:
                wait_for(f"{text[0]!r} in the field at {x},{y}",
                         lambda: self.running() and window.band(x - width / 2, x + width / 2, y) != before, 3)
                break
            except Failure:
                if attempt == 4:
                    raise
        if text[1:]:
            window.type_text(text[1:])

    def screenshot(self, name):
        """Keeps what the window shows as shots/NAME.png, to look at."""
        picture = self.window.capture()
        if picture:
            picture.save_png(os.path.join(self.shots, name + ".png"))
        return picture

    def wait_screen(self, what, probes, seconds=20, shot=None):
        """Polls the window until every probe (x, y, (r, g, b)) shows its colour at its design point.

        The picture that satisfied them is kept as shots/SHOT.png when a name is given; on a time-out
        the last picture is kept as shots/timeout-<what>.png."""
        last = [None]

        def shows():
            self.running()
            picture = self.window.capture()
            last[0] = picture or last[0]
            return picture if picture and all(picture.near(x, y, colour) for x, y, colour in probes) else None

        try:
            picture = wait_for(what, shows, seconds)
        except Failure:
            if last[0]:
                last[0].save_png(os.path.join(self.shots, "timeout-" + what.replace(" ", "-")[:60] + ".png"))
                seen = ", ".join(f"{x},{y} {last[0].at(x, y)}" for x, y, _ in probes)
                raise Failure(f"gave up after {seconds} s waiting for {what} (last seen: {seen})")
            raise
        if shot:
            picture.save_png(os.path.join(self.shots, shot + ".png"))
        return picture

    def close(self):
        """Ends the game as the window's close button would (SIGTERM becomes SDL's quit)."""
        self.game.send_signal(signal.SIGTERM)
        code = self.game.wait(60)
        self.game = None
        return code

    def _stop(self):
        if self.window is not None:
            self.window.close()
        if self.game is not None and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.display is not None:
            self.display.stop()
        self.release_port()
        if self.log is not None:
            self.log.close()

    def __exit__(self, *exception):
        self._stop()
        return False


def main(play, description, extra_options=()):
    """The command line every window test shares: --nyamori EXE --work DIR, then play(args).

    Exit 0 on success, 1 on a failure, 77 (skipped) when Xvfb or xdotool is not installed."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--nyamori", required=True)
    parser.add_argument("--work", required=True)
    for option, settings in extra_options:
        parser.add_argument(option, **settings)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/setup installs xvfb and xdotool)")
            return SKIPPED
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    args.nyamori = os.path.abspath(args.nyamori)
    try:
        play(args)
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"window test failed: {error}; the game's output and pictures are in {args.work}")
        return 1
    print("window test passed")
    return 0


def run(play, description, extra_options=()):
    sys.exit(main(play, description, extra_options))

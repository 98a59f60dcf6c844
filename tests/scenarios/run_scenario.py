#!/usr/bin/env python3
"""Runs one scenario (.scn) or one sequence of scenarios (.seq) for ctest.

A scenario runs headless on a fresh data directory and must end with the runner's exit code 0
(or the one its line "# expect-exit: N" names). A scenario with a line "# server" first gets its
own nyamori-server on a free loopback port with a fresh data directory (the server fills it with
the sample news and pages, dated from the day of the scenario's first clock; then every
"# server-file SRC [DEST]" is copied in), and the game's server addresses point at it. A sequence
runs its scenarios as named devices, in order, against one server; see docs/scenario-format.md.
The server is stopped however the run ends.

run_scenario.py --nyamori EXE --server EXE --tool EXE --source-root DIR --data DIR --out DIR FILE
"""

import argparse
import calendar
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

SERVER_START_SECONDS = 30
NAME = re.compile(r"^[A-Za-z0-9_-]+$")
VALUE = re.compile(r"\$\{([^}]*)\}")


class RunError(Exception):
    pass


CLOCK = re.compile(r"clock ([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})Z")


def first_clock(path):
    """The time of the scenario's first "clock DATE" line, seconds since 1970; None when none."""
    try:
        with open(path, encoding="utf-8") as scenario:
            for line in scenario:
                match = CLOCK.fullmatch(line.strip())
                if match:
                    return calendar.timegm(time.strptime(match.group(1), "%Y-%m-%dT%H:%M:%S"))
    except OSError:
        return None
    return None


def headers(path):
    """The header lines of a scenario: (expected exit code, strict, wants a server, server files)."""
    expected, strict, server, files = 0, False, False, []
    try:
        scenario = open(path, encoding="utf-8")
    except OSError as error:
        raise RunError(f"cannot read the scenario {path}: {error.strerror}") from None
    with scenario:
        for number, line in enumerate(scenario, 1):
            line = line.rstrip("\r\n")
            match = re.fullmatch(r"# expect-exit: ([0-9]+)", line)
            if match:
                expected = int(match.group(1))
            elif line == "# strict-assets":
                strict = True
            elif line == "# server":
                server = True
            elif line.startswith("# server-file "):
                words = line[len("# server-file "):].split()
                if len(words) not in (1, 2):
                    raise RunError(f"{path}:{number}: # server-file SRC [DEST]")
                files.append((number, words))
    if files and not server:
        raise RunError(f"{path}: # server-file without # server")
    return expected, strict, server, files


def safe_destination(destination, where):
    parts = destination.replace("\\", "/").split("/")
    if destination.startswith("/") or any(part in ("", ".", "..") for part in parts):
        raise RunError(f"{where}: the destination {destination!r} must be a relative path inside the server's data")
    return os.path.join(*parts)


class Server:
    """A nyamori-server of its own: fresh data directory, free port, clock file, always stopped."""

    def __init__(self, executable, source_root, directory):
        self.executable = executable
        self.root = directory
        self.data = os.path.join(directory, "server")
        self.clock_file = os.path.join(directory, "server-clock")
        self.port_file = os.path.join(directory, "server-port")
        self.log_path = os.path.join(directory, "server.log")
        self.process = None
        self.url = None
        del source_root
        # The server makes its data directory and fills it with the samples when it starts.
        os.makedirs(directory, exist_ok=True)

    def put_file(self, source, destination, where):
        if not os.path.isfile(source):
            raise RunError(f"{where}: no file {source}")
        target = os.path.join(self.data, safe_destination(destination, where))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # A new file renamed over the old one: the server sees the change at once.
        shutil.copyfile(source, target + ".new")
        os.replace(target + ".new", target)

    def start(self, clock=None):
        """Starts the server with its clock at `clock` (seconds since 1970; now when None): the
        samples it fills its data directory with are dated from that day, as the game will see it."""
        with open(self.clock_file, "w", encoding="ascii") as clock_file:
            clock_file.write(f"{int(time.time() if clock is None else clock)}\n")
        log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [self.executable, "--data-dir", self.data, "--port", "0", "--port-file", self.port_file,
             "--clock-file", self.clock_file, "--stop-with-parent"],
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + SERVER_START_SECONDS
        while not os.path.exists(self.port_file):
            if self.process.poll() is not None:
                raise RunError(f"nyamori-server ended at start with {self.process.returncode}:\n{self.log()}")
            if time.monotonic() > deadline:
                raise RunError(f"nyamori-server did not listen within {SERVER_START_SECONDS} s:\n{self.log()}")
            time.sleep(0.02)  # waiting for another process to start, not game time
        with open(self.port_file, encoding="ascii") as port:
            self.url = f"http://127.0.0.1:{int(port.read().strip())}"

    def stop(self):
        if self.process is None or self.process.poll() is not None:
            return
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""


def run_game(args, scenario, data, out, server=None, values=None):
    expected, strict, _, _ = headers(scenario)
    command = [args.nyamori, "--headless"]
    if strict:
        command.append("--strict-assets")
    command += ["--data-dir", data, "--out", out, "--scenario", scenario]
    if server:
        command += ["--server", server.url, "--server-clock", server.clock_file]
    if values:
        command += ["--values", values]
    print("+ " + " ".join(shlex.quote(word) for word in command), flush=True)
    result = subprocess.run(command, stdin=subprocess.DEVNULL)
    if result.returncode != expected:
        raise RunError(f"{scenario}: the runner exited with {result.returncode}, expected {expected}")


def run_scenario(args):
    expected, strict, wants_server, files = headers(args.file)
    del expected, strict
    if not wants_server:
        os.makedirs(args.data)
        run_game(args, args.file, args.data, args.out)
        return
    folder = os.path.dirname(os.path.abspath(args.file))
    server = Server(args.server, args.source_root, args.data)
    try:
        server.start(first_clock(args.file))
        for number, words in files:
            source = os.path.join(folder, words[0])
            server.put_file(source, words[1] if len(words) == 2 else os.path.basename(words[0]),
                            f"{args.file}:{number}")
        run_game(args, args.file, os.path.join(args.data, "device"), args.out, server,
                 os.path.join(args.data, "values.txt"))
    except RunError:
        print(server.log(), file=sys.stderr)
        raise
    finally:
        server.stop()


def read_values(path):
    values = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\r\n")
                if "=" in line:
                    name, value = line.split("=", 1)
                    values[name] = unescape_value(value)
    return values


# A value of several lines stays on one line of the values file, as the game writes it:
# "\n" is a line break, "\r" a carriage return and "\\" a backslash.
def escape_value(value):
    return value.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r")


def unescape_value(text):
    return re.sub(r"\\([nr\\])", lambda m: {"n": "\n", "r": "\r", "\\": "\\"}[m.group(1)], text)


def write_values(path, values):
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        for name, value in sorted(values.items()):
            out.write(f"{name}={escape_value(value)}\n")
    os.replace(path + ".tmp", path)


def substitute(word, values, where):
    def value(match):
        if match.group(1) not in values:
            raise RunError(f"{where}: no value named {match.group(1)!r} was remembered")
        return values[match.group(1)]
    return VALUE.sub(value, word)


def parse_sequence(path):
    """The steps of a sequence: (line number, command, words)."""
    steps = []
    try:
        sequence = open(path, encoding="utf-8")
    except OSError as error:
        raise RunError(f"cannot read the sequence {path}: {error.strerror}") from None
    with sequence:
        for number, line in enumerate(sequence, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            try:
                words = shlex.split(line)
            except ValueError as error:
                raise RunError(f"{path}:{number}: {error}") from None
            command, rest = words[0], words[1:]
            where = f"{path}:{number}"
            if command == "server-file" and len(rest) in (1, 2):
                pass
            elif command == "device" and len(rest) == 2 and NAME.match(rest[0]):
                pass
            elif command == "value" and len(rest) == 2 and NAME.match(rest[0]) and "\n" not in rest[1]:
                pass
            elif command == "same-save" and len(rest) >= 4:
                pass
            elif command == "tool" and rest:
                if ">" in rest and (rest.index(">") != len(rest) - 2 or len(rest) < 3):
                    raise RunError(f"{where}: tool ARGS... [> FILE]")
            else:
                raise RunError(f"{where}: not a step: {line}")
            steps.append((number, command, rest))
    if not any(command == "device" for _, command, _ in steps):
        raise RunError(f"{path}: a sequence runs at least one device")
    return steps


def compare_saves(first, second, first_data, second_data, ignored, defaults, where):
    """Two dumps of the runner's dump-save hold the same values (but the ignored keys) and
    balances, a key missing from one dump counting as its default (0, "", false), and every photo
    the albums name has the same bytes in both data directories."""
    dumps = []
    for path in (first, second):
        try:
            with open(path, encoding="utf-8") as dump:
                dumps.append(json.load(dump))
        except (OSError, ValueError) as error:
            raise RunError(f"{where}: cannot read {path}: {error}") from None
    problems = []
    for part in ("values", "balances"):
        a, b = dumps[0].get(part, {}), dumps[1].get(part, {})
        for key in sorted(set(a) | set(b)):
            if key in ignored:
                continue
            first_value, second_value = a.get(key), b.get(key)
            # A key never saved reads as its default, which the other device may hold saved.
            if first_value is None or second_value is None:
                held = first_value if second_value is None else second_value
                same = held == defaults[key] if key in defaults else held in (0, "", False)
            else:
                same = type(first_value) is type(second_value) and first_value == second_value
            if not same:
                problems.append(f"{part} {key!r}: {a.get(key)!r} / {b.get(key)!r}")
    for key, value in sorted(dumps[0].get("values", {}).items()):
        if not re.fullmatch(r"album[0-9]+", key) or not isinstance(value, str):
            continue
        for name in filter(None, value.split(",")):
            if "/" in name or name in (".", ".."):
                problems.append(f"photo {name!r} of {key} is no file name")
                continue
            contents = []
            for data in (first_data, second_data):
                try:
                    with open(os.path.join(data, name), "rb") as photo:
                        contents.append(photo.read())
                except OSError:
                    contents.append(None)
            if contents[0] is None or contents[0] != contents[1]:
                problems.append(f"photo {name!r} of {key} differs or is missing")
    if problems:
        raise RunError(f"{where}: the saves differ:\n  " + "\n  ".join(problems))
    print(f"+ same-save {os.path.basename(first)} {os.path.basename(second)}: equal", flush=True)


def run_sequence(args):
    steps = parse_sequence(args.file)
    folder = os.path.dirname(os.path.abspath(args.file))
    os.makedirs(args.out, exist_ok=True)
    server = Server(args.server, args.source_root, args.data)
    values_path = os.path.join(args.data, "values.txt")
    try:
        first_device = next((rest[1] for _, command, rest in steps if command == "device"), None)
        server.start(first_clock(os.path.join(folder, first_device)) if first_device else None)
        devices = sorted({rest[0] for _, command, rest in steps if command == "device"})
        values = {"server_url": server.url, "server_data": server.data, "out": os.path.abspath(args.out)}
        for device in devices:
            values["data_" + device] = os.path.join(args.data, "device-" + device)
        write_values(values_path, values)
        for number, command, rest in steps:
            where = f"{args.file}:{number}"
            if command == "value":
                values = read_values(values_path)
                values[rest[0]] = substitute(rest[1], values, where)
                write_values(values_path, values)
            elif command == "server-file":
                server.put_file(os.path.join(folder, rest[0]), rest[1] if len(rest) == 2 else os.path.basename(rest[0]),
                                where)
            elif command == "same-save":
                values = read_values(values_path)
                words = [substitute(word, values, where) for word in rest]
                # KEY ignores a key, KEY=VALUE names the default that a missing key reads as; "\b"
                # stands for the byte 0x08 that begins some keys.
                ignored, defaults = set(), {}
                for word in words[4:]:
                    key, equals, default = word.partition("=")
                    key = key.replace("\\b", "\b")
                    if equals:
                        defaults[key] = int(default) if re.fullmatch(r"-?[0-9]+", default) else default
                    else:
                        ignored.add(key)
                compare_saves(os.path.join(args.out, words[0]), os.path.join(args.out, words[1]), words[2], words[3],
                              ignored, defaults, where)
            elif command == "device":
                data = os.path.join(args.data, "device-" + rest[0])
                os.makedirs(data, exist_ok=True)
                run_game(args, os.path.join(folder, rest[1]), data, os.path.join(args.out, rest[0]), server,
                         values_path)
            else:
                values = read_values(values_path)
                words = [substitute(word, values, where) for word in rest]
                output = None
                if ">" in words:
                    output = os.path.join(args.out, words[-1])
                    words = words[:-2]
                print("+ nyamori-tool " + " ".join(shlex.quote(word) for word in words), flush=True)
                result = subprocess.run([args.tool] + words, stdin=subprocess.DEVNULL, capture_output=True)
                sys.stderr.write(result.stderr.decode("utf-8", "replace"))
                if output:
                    os.makedirs(os.path.dirname(output), exist_ok=True)
                    with open(output, "wb") as out:
                        out.write(result.stdout)
                else:
                    sys.stdout.write(result.stdout.decode("utf-8", "replace"))
                if result.returncode != 0:
                    raise RunError(f"{where}: nyamori-tool exited with {result.returncode}")
    except RunError:
        print(server.log(), file=sys.stderr)
        raise
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nyamori", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--source-root", required=True)
    parser.add_argument("--data", required=True, help="made afresh for this run")
    parser.add_argument("--out", required=True)
    parser.add_argument("file")
    args = parser.parse_args()
    shutil.rmtree(args.data, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.data)), exist_ok=True)
    try:
        if args.file.endswith(".seq"):
            run_sequence(args)
        else:
            run_scenario(args)
    except RunError as error:
        print(f"run_scenario: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

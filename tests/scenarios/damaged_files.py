#!/usr/bin/env python3
"""A game whose master data is damaged never writes its save, in a process of its own.

A first start with the shipped files plays a little in Traditional Chinese (a cat planted in
field 1, fish in the inventory). Then, for each damage of cats.plist (cut in half, empty, missing), the game starts on a
copy of its resources with that damage, goes to the background and comes back, and quits; every
row of both databases must be as before, and the screen must be the request to install again.
A first start on damaged files saves nothing at all (no first-run grant). The good files back,
the cat is still fishing in field 1.

damaged_files.py --nyamori EXE --work DIR
"""

import argparse
import os
import shutil
import sqlite3
import subprocess
import sys

PLANT = """language 2
save tutorial true
save app_version v1.0.2
clock 2026-12-23T10:00:00Z
launch
wait 3.5
tap-node RodPanel
wait 0.3
tap-node SeedPopayer/Node1
tap 180 771
wait 1.5
tap-node SeedPopayer/CloseButton
wait 2
expect-save field1_seed 3
quit
"""

DAMAGED = """clock 2026-12-23T10:30:00Z
launch
wait 5
expect-scene DamagedFilesLayer
background
clock +7200
foreground
wait 3
expect-scene DamagedFilesLayer
screenshot damaged-{name}.png
quit
"""

CHECK = """clock 2026-12-23T10:40:00Z
launch
wait 3.5
expect-scene MainScene
expect-save field1_seed 3
kill
"""


def rows(path):
    """Every row of every table, as text, read without writing."""
    if not os.path.exists(path):
        return None
    database = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        content = []
        for (table,) in database.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"):
            for row in database.execute(f'SELECT * FROM "{table}" ORDER BY 1'):
                content.append((table,) + tuple(repr(value) for value in row))
        return content
    finally:
        database.close()


def save_rows(data):
    return {name: rows(os.path.join(data, name)) for name in ("UserDefault.sqlite", "StoreInventory.sqlite")}


def run(executable, data, scenario_text, scenario_path, out):
    with open(scenario_path, "w", encoding="utf-8") as scenario:
        scenario.write(scenario_text)
    result = subprocess.run([executable, "--headless", "--data-dir", data, "--scenario", scenario_path, "--out", out],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{scenario_path}: exit {result.returncode}\n{result.stdout}{result.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nyamori", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "data")
    out = os.path.join(work, "out")

    run(options.nyamori, data, PLANT, os.path.join(work, "plant.scn"), out)
    before = save_rows(data)
    if not before["UserDefault.sqlite"] or not before["StoreInventory.sqlite"]:
        raise SystemExit("the first start left no save to protect")

    # A game of its own beside a copy of the resources: it finds them beside the program.
    game_dir = os.path.join(work, "game")
    os.makedirs(game_dir)
    game = os.path.join(game_dir, "nyamori")
    try:
        os.link(options.nyamori, game)
    except OSError:
        shutil.copy2(options.nyamori, game)
    shutil.copytree(os.path.join(os.path.dirname(options.nyamori), "res"), os.path.join(game_dir, "res"))
    cats = os.path.join(game_dir, "res", "data-ja", "cats.plist")
    with open(cats, "rb") as good_file:
        good = good_file.read()

    damages = [("cut", lambda: open(cats, "wb").write(good[: len(good) // 2])),
               ("empty", lambda: open(cats, "wb").close()),
               ("missing", lambda: os.remove(cats))]
    for name, damage in damages:
        damage()
        run(game, data, DAMAGED.format(name=name), os.path.join(work, f"damaged-{name}.scn"), out)
        after = save_rows(data)
        if after != before:
            for store in before:
                if after[store] != before[store]:
                    changed = sorted(set(after[store] or []) ^ set(before[store] or []))
                    raise SystemExit(f"cats.plist {name}: the start wrote {store}: {changed[:5]}")
        with open(cats, "wb") as good_file:
            good_file.write(good)

    # A first start on damaged files: no first-run grant, nothing saved at all.
    fresh = os.path.join(work, "fresh")
    damages[0][1]()
    run(game, fresh, DAMAGED.format(name="fresh"), os.path.join(work, "damaged-fresh.scn"), out)
    for store, content in save_rows(fresh).items():
        if content:
            raise SystemExit(f"a first start on damaged files wrote {store}: {content[:5]}")
    with open(cats, "wb") as good_file:
        good_file.write(good)

    run(game, data, CHECK, os.path.join(work, "check.scn"), out)
    print("damaged_files: the save stayed as it was through", len(damages), "damaged starts")


if __name__ == "__main__":
    sys.exit(main())

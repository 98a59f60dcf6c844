#!/usr/bin/env python3
"""Writes the property-list fixtures read by tests/engine/Plist_test.cpp.

The same records go out once as XML and once as binary; run from anywhere:
    python3 tests/data/plist/make_fixtures.py
"""
import datetime
import os
import plistlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A small table shaped like the game's master data: an array of dictionaries.
ITEMS = [
    {
        "id": 1,
        "name": "にぼし",
        "price": 120,
        "rate": 0.75,
        "limited": False,
        "tags": ["food", "fish"],
    },
    {
        "id": 2,
        "name": "高級かつおぶし",
        "price": -40,
        "rate": 1.5e-3,
        "limited": True,
        "tags": [],
        "effect": {"kind": "lure", "power": 3, "bonus": [1, 2.5, "三"]},
    },
    {
        "id": 9000000000,
        "name": "",
        "price": 0,
        "rate": -2.0,
        "limited": False,
        "tags": [{"nested": [[True]]}],
    },
]

# Kinds with no plain value: a date (read as UTC text) and a data block (left out).
EXTRAS = {
    "opened": datetime.datetime(2024, 12, 23, 4, 5, 6),
    "blob": b"\x00\x01\x02",
    "title": "ねこ",
}


def write(name, value, fmt):
    with open(os.path.join(HERE, name), "wb") as out:
        plistlib.dump(value, out, fmt=fmt, sort_keys=True)


write("items.xml.plist", ITEMS, plistlib.FMT_XML)
write("items.bin.plist", ITEMS, plistlib.FMT_BINARY)
write("extras.xml.plist", EXTRAS, plistlib.FMT_XML)
write("extras.bin.plist", EXTRAS, plistlib.FMT_BINARY)

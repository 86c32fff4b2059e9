#!/usr/bin/env python3
"""Checks that every forced-mate node search and level launcher is defined in exactly one object
file of the core library, the instantiation file of its row.

Usage: check_ffm_objects.py LIBRARY SOURCE_DIR

The rows come from ffm/ffm_search_instances.h (node searches with their launchers, by the file
each list belongs to) and ffm/ffm_level_launcher.h (the bounded searches' launchers, defined in
ffm/ffm_level_launcher.cpp). The definitions come from `nm -C --defined-only` over the library.
"""

import os
import re
import subprocess
import sys

ROW = re.compile(r"X\((-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+), (-?\d+)")
LIST = re.compile(r"#define (BRENNACK_FFM_SEARCH_ROWS_\w+)\(X, F\)")
LIST_FILE = re.compile(r"(BRENNACK_FFM_SEARCH_ROWS_\w+)\(X, \"([^\"]+)\"\)")
SYMBOL = re.compile(
    r"^signed char (FfmSearch|LaunchMultithreadingLevel)<([^<>]*)>"
    r"\((?:TChessboard&, unsigned short|TChessboard&, unsigned char, TMove\*, unsigned short)\)$")
ARGUMENT = re.compile(r"^\((?:unsigned char|signed char|short)\)(-?\d+)$")


def macro_rows(text, first_line):
    """The rows of the macro whose definition starts at `first_line`, up to its last continuation."""
    rows = []
    lines = text.splitlines()
    i = first_line
    while True:
        match = ROW.search(lines[i])
        if match:
            rows.append(tuple(int(v) for v in match.groups()))
        if not lines[i].rstrip().endswith("\\"):
            return rows
        i += 1


def expected_definitions(source_dir):
    expected = {}
    with open(os.path.join(source_dir, "ffm/ffm_search_instances.h")) as f:
        table = f.read()
    files = dict(LIST_FILE.findall(table))
    lines = table.splitlines()
    for number, line in enumerate(lines):
        match = LIST.search(line)
        if not match:
            continue
        obj = os.path.basename(files[match.group(1)]) + ".o"
        for row in macro_rows(table, number):
            expected[("FfmSearch", row)] = obj
            expected[("LaunchMultithreadingLevel", row)] = obj
    with open(os.path.join(source_dir, "ffm/ffm_level_launcher.h")) as f:
        header = f.read()
    for number, line in enumerate(header.splitlines()):
        if line.startswith("#define BRENNACK_FFM_BOUNDED_LAUNCHERS(X)"):
            for row in macro_rows(header, number):
                expected[("LaunchMultithreadingLevel", row)] = "ffm_level_launcher.cpp.o"
    return expected


def definitions(library):
    out = subprocess.run(["nm", "-C", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    found = {}
    obj = None
    for line in out.splitlines():
        if line.endswith(":") and not line.startswith(" "):
            obj = line[:-1]
            continue
        parts = line.split(" ", 2)
        if len(parts) < 3 or parts[1] not in ("T", "W", "t"):
            continue
        match = SYMBOL.match(parts[2])
        if not match:
            continue
        values = []
        for argument in match.group(2).split(", "):
            value = ARGUMENT.match(argument)
            if not value:
                break
            values.append(int(value.group(1)))
        if len(values) != 6:
            continue
        found.setdefault((match.group(1), tuple(values)), []).append(obj)
    return found


def main():
    library, source_dir = sys.argv[1], sys.argv[2]
    expected = expected_definitions(source_dir)
    found = definitions(library)
    errors = []
    for key, obj in sorted(expected.items()):
        name = "%s<%s>" % (key[0], ", ".join(str(v) for v in key[1]))
        objects = found.get(key, [])
        if objects != [obj]:
            errors.append("%s: defined in %s, expected only in %s" % (name, objects or "no object file", obj))
    for key in sorted(set(found) - set(expected)):
        errors.append("%s<%s>: defined in %s but in no row" % (key[0], ", ".join(str(v) for v in key[1]), found[key]))
    nodes = sum(1 for key in expected if key[0] == "FfmSearch")
    launchers = len(expected) - nodes
    for error in errors:
        print(error)
    print("%d node searches, %d launchers, %d errors" % (nodes, launchers, len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

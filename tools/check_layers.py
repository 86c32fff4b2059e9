#!/usr/bin/env python3
"""Checks every project include against tools/layers.txt; prints each one outside it as
file:line: include, and exits 1 when there is any."""
import fnmatch
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('board', 'search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'platform', 'shell', 'app', 'gui')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    layers, shared, exceptions = [], [], []
    section = None
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('[') and line.endswith(']'):
            section = line[1:-1]
            continue
        words = line.split()
        if section == 'layers':
            layers.append(words)
        elif section == 'shared':
            shared.extend(words)
        elif section == 'exceptions' and len(words) == 2:
            exceptions.append((words[0], words[1]))
        else:
            sys.exit(f'{path}:{number}: cannot read this line')
    return layers, shared, exceptions


def layer_of(folder, rank):
    # The deepest listed folder that holds the file decides.
    while folder:
        if folder in rank:
            return rank[folder]
        folder = os.path.dirname(folder)
    return None


def main():
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, 'tools', 'layers.txt')
    root = sys.argv[2] if len(sys.argv) > 2 else TOP
    layers, shared, exceptions = read_table(table)
    rank = {folder: i for i, line in enumerate(layers) for folder in line}
    bad = 0
    for top in CHECKED:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                own = layer_of(os.path.dirname(path), rank)
                for number, text in enumerate(open(os.path.join(root, path), encoding='utf-8', errors='replace'), 1):
                    match = INCLUDE.match(text)
                    if not match:
                        continue
                    header = match.group(1)
                    if not header.split('/')[0] in CHECKED or header in shared:
                        continue
                    target = layer_of(os.path.dirname(header), rank)
                    if own is None or target is None:
                        print(f'{path}:{number}: {header} (folder not in the layer table)')
                        bad += 1
                    elif target > own and not any(fnmatch.fnmatch(path, f) and fnmatch.fnmatch(header, h)
                                                    for f, h in exceptions):
                        print(f'{path}:{number}: {header} (layer {layers[own][0]} may not include layer '
                              f'{layers[target][0]})')
                        bad += 1
    if bad:
        print(f'{bad} include(s) break the layering of {os.path.relpath(table, root)}')
        return 1
    print('layering: every include keeps to the table')
    return 0


if __name__ == '__main__':
    sys.exit(main())

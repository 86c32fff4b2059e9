#!/usr/bin/env python3
"""Lists the files of gui/ that are not Qt code, and exits 1 when there is any: such code
belongs in the core (shell/ for the window's solving threads and commands). A file is Qt code
when it includes a Qt header or names a Qt type, macro or function outside its comments; a
header is Qt code also when its own .cpp is. A file that only reaches Qt through the project
headers it includes is not Qt code."""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QT_INCLUDE = re.compile(r'^\s*#\s*include\s+<Q')
QT_NAME = re.compile(r'\bQ[A-Z][A-Za-z]+\b|\bQ_[A-Z_]+\b|\bQt::|\bq[A-Z][A-Za-z]+\s*\(')
COMMENT = re.compile(r'//.*$')


def is_qt_code(full):
    if not os.path.isfile(full):
        return False
    for text in open(full, encoding='utf-8', errors='replace'):
        if QT_INCLUDE.match(text) or QT_NAME.search(COMMENT.sub('', text)):
            return True
    return False


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else TOP
    plain = []
    for folder, _, files in os.walk(os.path.join(root, 'gui')):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(folder, name)
            body = os.path.splitext(full)[0] + '.cpp'
            if is_qt_code(full) or (name.endswith('.h') and is_qt_code(body)):
                continue
            plain.append(os.path.relpath(full, root))
    for path in sorted(plain):
        print(f'{path}: no Qt code')
    print(f'Qt-free files in gui/: {len(plain)}')
    return 1 if plain else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the one-line vocabulary of board/ lives only there: no file outside board/ defines a
function whose name board/types.h or board/chessboard.h declares at top level (Sign, KingDistance,
IsEdgeSquare, WhiteOfficers, ...). Prints each fault as file:line: text and exits 1 when there is any.

Usage: check_vocabulary.py [tree]"""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'platform', 'app', 'gui', 'tests', 'bench')
VOCABULARY = ('board/types.h', 'board/chessboard.h')
PLANTED = os.path.join('tests', 'tools')  # the planted faults of the tools' own tests
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'sizeof', 'static_assert', 'decltype', 'alignof',
            'noexcept', 'operator', 'defined'}
# A top-level declaration or definition: an unindented line that names a function before its
# parameter list, with no '=' or brace before it.
DECLARATION = re.compile(r'^(?![\s#/}])(?!return\b)(?!using\b)(?!typedef\b)[^\n;{}()=]*?\b([A-Za-z_]\w*)\s*\(', re.M)


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                yield os.path.join(folder, name)


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def exported(tree):
    names = set()
    for header in VOCABULARY:
        path = os.path.join(tree, header)
        if os.path.exists(path):
            for match in DECLARATION.finditer(strip_comments(open(path, encoding='utf-8').read())):
                if match.group(1) not in KEYWORDS:
                    names.add(match.group(1))
    return names


def definitions(text):
    """(line, name) of each top-level function definition: a declaration line whose parameter
    list is followed by a brace."""
    for match in DECLARATION.finditer(text):
        depth, i = 1, match.end()
        while i < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        if re.match(r'\s*(const\s*)?(noexcept\s*)?(->\s*[\w:<>]+\s*)?\{', text[i:]):
            yield text.count('\n', 0, match.start()) + 1, match.group(1)


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else TOP
    names = exported(tree)
    faults = []
    for folder in CHECKED:
        for path in sources(os.path.join(tree, folder)):
            if os.path.relpath(path, tree).startswith(PLANTED + os.sep):
                continue
            text = strip_comments(open(path, encoding='utf-8').read())
            for line, name in definitions(text):
                if name in names and '::' not in name:
                    faults.append(f'{os.path.relpath(path, tree)}:{line}: {name} is defined in board/')
    for fault in faults:
        print(fault)
    if not faults:
        print('vocabulary: no file outside board/ defines a helper of board/')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the template families of tools/families.txt: a template is defined once, and every
member's body is one statement that calls the template or another member of its family. Prints
each fault as file:line: text and exits 1 when there is any.

Usage: check_families.py [table [tree]]"""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('board', 'search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'platform', 'app', 'gui')


def read_table(path):
    families, current = {}, None
    for raw in open(path, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('[') and line.endswith(']'):
            current = line[1:-1]
            families[current] = []
        elif current:
            families[current].extend(line.split())
    return families


def sources(tree):
    roots = [os.path.join(tree, d) for d in CHECKED] if os.path.isdir(os.path.join(tree, 'board')) else [tree]
    for root in roots:
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith(('.h', '.cpp')):
                    yield os.path.join(folder, name)


def definitions(text, name):
    """(line, body) of each top-level definition of `name`: a line that starts unindented, names
    it before its parameter list and reaches a brace before a semicolon."""
    pattern = re.compile(r'^(?!\s)(?!return\b)[^\n;{}()]*\b' + re.escape(name) + r'\s*\(', re.M)
    for match in pattern.finditer(text):
        start = match.end()
        depth, i = 1, start
        while i < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        rest = text[i:]
        head = re.match(r'\s*(const\s*)?(noexcept\s*)?([{;=])', rest)
        if not head or head.group(3) != '{':
            continue
        open_at = i + head.end() - 1
        depth, j = 1, open_at + 1
        while j < len(text) and depth:
            depth += {'{': 1, '}': -1}.get(text[j], 0)
            j += 1
        yield text.count('\n', 0, match.start()) + 1, text[open_at + 1:j - 1]


def main():
    table = sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, 'tools', 'families.txt')
    tree = sys.argv[2] if len(sys.argv) > 2 else TOP
    families = read_table(table)
    texts = {path: open(path, encoding='utf-8').read() for path in sources(tree)}
    faults = []
    for template, members in families.items():
        found = [(path, line) for path, text in texts.items() for line, _ in definitions(text, template)]
        if len(found) > 1:
            for path, line in found:
                faults.append(f'{os.path.relpath(path, tree)}:{line}: {template} is defined more than once')
        callees = [template] + members
        for member in members:
            for path, text in texts.items():
                for line, body in definitions(text, member):
                    statement = ' '.join(body.split())
                    calls = any(re.search(r'\b' + re.escape(c) + r'\b', statement) for c in callees if c != member)
                    if statement.count(';') != 1 or not statement.startswith('return ') or not calls:
                        faults.append(f'{os.path.relpath(path, tree)}:{line}: {member} of {template} has a body '
                                      f'of its own')
    for fault in faults:
        print(fault)
    if not faults:
        print('families: every member calls its template')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

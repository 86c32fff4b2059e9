#!/usr/bin/env python3
"""Checks that threads and clocks go through platform/: prints each use of std::thread,
std::jthread, std::async or the steady or high-resolution clock outside it as file:line: text,
and exits 1 when there is any. std::thread::hardware_concurrency and std::this_thread (sleep_for,
yield) are no threads or clocks of their own and pass. The test programs are checked too, but for
platform/'s own tests, which compare its threads with the standard ones, and the checks' fixtures
in tests/tools, which plant such faults on purpose."""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('board', 'search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'shell', 'app', 'gui', 'bench', 'tests')
EXEMPT = (os.path.join('tests', 'platform'), os.path.join('tests', 'tools'))
FORBIDDEN = re.compile(r'\bstd::(?:thread|jthread)\b(?!::hardware_concurrency)|\bstd::async\b'
                       r'|\b(?:steady|high_resolution)_clock\b')
COMMENT = re.compile(r'//.*')


def uses(root):
    """Yields each forbidden use under root as file:line: text."""
    for top in CHECKED:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders
                                   if os.path.relpath(os.path.join(folder, d), root) not in EXEMPT)
            for name in sorted(n for n in files if n.endswith(('.h', '.cpp'))):
                path = os.path.relpath(os.path.join(folder, name), root)
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
                    for number, text in enumerate(source, 1):
                        if FORBIDDEN.search(COMMENT.sub('', text)):
                            yield f'{path}:{number}: {text.strip()}'


def main():
    found = list(uses(sys.argv[1] if len(sys.argv) > 1 else TOP))
    for line in found:
        print(line, '(use platform::Thread or platform/clock.h)')
    if found:
        print(f'{len(found)} use(s) of threads or clocks outside platform/')
    else:
        print('platform: every thread and clock goes through platform/')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())

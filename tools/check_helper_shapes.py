#!/usr/bin/env python3
"""Checks that no small helper is written twice, under its own name or another: the bodies of the
small functions and named lambdas of the tree are compared after the names they declare
themselves (parameters and locals) are numbered in order of appearance, and two bodies of one
shape are a fault. What a body calls, the fields it reads and the constants it compares with stay
as they are, so that helpers asking different questions in the same words do not meet.

Not a fault: a body that only hands its parameters to one call (a family member's named wrapper,
tools/families.txt); the overloads of one name in one file (a const and a non-const accessor);
bodies that keep state of their own in a static local, or that name a variable their own file
defines (each file's object is another object); and the helpers tools/helper_shapes.txt lists,
each with its reason. An entry of that table that names no helper written twice is a fault.

Prints each helper whose body stands earlier in the tree as file:line: name has the body of name
at file:line, and exits 1 when there is any.

Usage: check_helper_shapes.py [tree]; the table is the tree's tools/helper_shapes.txt."""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('board', 'search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'platform', 'shell', 'app', 'gui')
# A body of fewer tokens says too little to be a helper of its own (a field, a flag test); a
# longer one is no small helper, and the duplicates listing looks after it.
FEWEST_TOKENS = 8
MOST_TOKENS = 160

TOKEN = re.compile(r'''
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->\*?|\+\+|--|<<=?|>>=?|<=>|[<>!=]=|&&|\|\||[-+*/%&|^]=|\.\.\.|[^\s])
''', re.S | re.X)
KEYWORDS = {
    'alignas', 'alignof', 'auto', 'bool', 'break', 'case', 'catch', 'char', 'class', 'const', 'constexpr',
    'consteval', 'constinit', 'const_cast', 'continue', 'decltype', 'default', 'delete', 'do', 'double',
    'dynamic_cast', 'else', 'enum', 'explicit', 'extern', 'false', 'float', 'for', 'friend', 'goto', 'if',
    'inline', 'int', 'long', 'mutable', 'namespace', 'new', 'noexcept', 'nullptr', 'operator', 'private',
    'protected', 'public', 'register', 'reinterpret_cast', 'return', 'short', 'signed', 'sizeof', 'static',
    'static_assert', 'static_cast', 'struct', 'switch', 'template', 'this', 'throw', 'true', 'try', 'typedef',
    'typename', 'union', 'unsigned', 'using', 'virtual', 'void', 'volatile', 'while', 'requires', 'concept',
    'co_await', 'co_return', 'co_yield'}
# Words after which a name is no declaration.
NOT_TYPES = {'return', 'case', 'else', 'goto', 'throw', 'new', 'delete', 'co_return', 'operator', 'sizeof'}
# A block opened after one of these words at namespace level is no function.
NOT_FUNCTIONS = {'namespace', 'class', 'struct', 'union', 'enum', 'extern', 'concept', 'requires'}


class Token:
    __slots__ = ('kind', 'text', 'line')

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def tokens(text):
    """The tokens of a source text without its comments and preprocessor lines."""
    lines = [('' if raw.lstrip().startswith('#') else raw) for raw in text.split('\n')]
    text = '\n'.join(lines)
    line, out = 1, []
    for match in TOKEN.finditer(text):
        kind = 'string' if match.lastgroup == 'delim' else match.lastgroup
        value = match.group(kind)
        if kind not in ('space', 'comment'):
            out.append(Token(kind, value, line))
        line += value.count('\n')
    return out


def matching(toks, i, opening, closing):
    """The index of the token that closes the bracket opened at toks[i]."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j].text == opening:
            depth += 1
        elif toks[j].text == closing:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


def parameters(toks, open_at, close_at):
    """The names a parameter list declares: in each parameter, the name in a '(&name)' or
    '(*name)' declarator, else its last name before a default value."""
    names, depth, last, skipping = [], 0, None, False
    for k in range(open_at + 1, close_at + 1):
        t = toks[k]
        if t.kind == 'punct' and t.text in '([{<':
            if t.text == '(' and toks[k + 1].text in ('&', '*') and toks[k + 2].kind == 'name' and \
                    toks[k + 3].text == ')' and not skipping:
                last = toks[k + 2].text
            depth += 1
            continue
        if t.kind == 'punct' and t.text in ')]}>' and (depth > 0 or t.text != ')'):
            depth -= 1
            continue
        if depth == 0 and t.text in (',', ')'):
            if last is not None:
                names.append(last)
            last, skipping = None, False
            continue
        if depth == 0 and t.text == '=':
            skipping = True
        elif depth == 0 and not skipping and t.kind == 'name' and t.text not in KEYWORDS:
            last = t.text
    return names


def locals_of(body):
    """The names the body declares: a name after a type-like word (or a '*', '&' or '>' after one),
    or after a comma, that an initialiser, a ';', a ',', a ':' or a '[' follows; and the names of a
    structured binding."""
    names = set()
    for k in range(1, len(body) - 1):
        t, before, after = body[k], body[k - 1], body[k + 1]
        if t.kind != 'name' or t.text in KEYWORDS:
            continue
        typelike = before.kind == 'name' and before.text not in NOT_TYPES
        typelike = typelike or (before.text in ('*', '&', '&&', '>') and body[k - 2].kind == 'name')
        if typelike and after.text in ('=', '{', ';', ',', ':', '['):
            names.add(t.text)
        elif before.text == ',' and after.text == '=' and declared_list(body, k):
            names.add(t.text)
        if before.text == '[' and body[k - 2].text == 'auto':
            j = k
            while j < len(body) and body[j].text != ']':
                if body[j].kind == 'name':
                    names.add(body[j].text)
                j += 1
    return names


def declared_list(body, k):
    """The comma before body[k] continues a declaration: the statement it stands in began with a
    declaration of a name (a type-like word, the name and '=')."""
    j = k - 1
    depth = 0
    while j > 0:
        text = body[j].text
        if text in (')', ']', '}'):
            depth += 1
        elif text in ('(', '[', '{'):
            if depth == 0:
                break
            depth -= 1
        elif text == ';' and depth == 0:
            break
        j -= 1
    statement = body[j + 1:k]
    return any(statement[i].kind == 'name' and statement[i + 1].text == '=' and i > 0 and
               statement[i - 1].kind == 'name' and statement[i - 1].text not in NOT_TYPES
               for i in range(len(statement) - 1))


def shape(body, own, file_objects, rel):
    """The body's tokens with its own names numbered in order of appearance and its file's own
    variables marked with the file; a name after '.' or '->' is a field and stays."""
    numbers, out = {}, []
    for k, t in enumerate(body):
        after_member = k > 0 and body[k - 1].text in ('.', '->', '::')
        if t.kind == 'name' and t.text in own and not after_member:
            out.append('$%d' % numbers.setdefault(t.text, len(numbers)))
        elif t.kind == 'name' and t.text in file_objects and not after_member:
            out.append(f'{t.text}@{rel}')
        else:
            out.append(t.text)
    return ' '.join(out)


def is_wrapper(body, params):
    """The body only hands its parameters (or constants) to one call: `return F(a, b);`."""
    texts = [t.text for t in body]
    if texts and texts[0] == 'return':
        texts = texts[1:]
    if len(texts) < 4 or texts[-1] != ';' or texts[-2] != ')':
        return False
    open_at = texts.index('(') if '(' in texts else -1
    if open_at <= 0 or matching(body[len(body) - len(texts):], open_at, '(', ')') != len(texts) - 2:
        return False
    args = texts[open_at + 1:-2]
    callee = texts[:open_at]
    if any(t in ('(', ')', '.', '->') for t in callee):
        return False
    return all(a == ',' or a in params or re.fullmatch(r'\w+', a) and (a.isupper() or a[0].isdigit() or
                                                                   a in ('true', 'false', 'nullptr'))
               for a in args)


def file_variables(toks):
    """The names of the variables a file defines at namespace level."""
    names, scopes, start, i = set(), [], 0, 0
    while i < len(toks):
        t = toks[i]
        if t.text == '{':
            head = {h.text for h in toks[start:i]}
            if head & {'namespace', 'extern'}:
                scopes.append('namespace')
            elif head & NOT_FUNCTIONS or '(' in head:
                i = start = matching(toks, i, '{', '}') + 1  # a class or a function
                continue
            else:
                i = matching(toks, i, '{', '}') + 1  # an initialiser: the declaration goes on
                continue
            start = i + 1
        elif t.text == '}':
            if scopes:
                scopes.pop()
            start = i + 1
        elif t.text == ';':
            head = [h.text for h in toks[start:i]]
            start = i + 1
            if head and head[0] not in ('using', 'typedef', 'friend', 'template') and not set(head) & NOT_FUNCTIONS:
                cut = next((n for n, h in enumerate(head) if h in ('=', '{', '[')), len(head))
                if cut >= 2 and '(' not in head[:cut] and re.fullmatch(r'[A-Za-z_]\w*', head[cut - 1]):
                    names.add(head[cut - 1])
        i += 1
    return names


class Helper:
    __slots__ = ('where', 'line', 'name', 'shape')

    def __init__(self, where, line, name, body_shape):
        self.where, self.line, self.name, self.shape = where, line, name, body_shape


def helpers(path, rel):
    """The small functions defined at namespace level and the named lambdas of the file."""
    try:
        text = open(path, encoding='utf-8').read()
    except UnicodeDecodeError:
        return []
    toks = tokens(text)
    objects = file_variables(toks) if path.endswith('.cpp') else set()
    found = []

    def small(open_at, close_at, name, params):
        body = toks[open_at + 1:close_at]
        if not FEWEST_TOKENS <= len(body) <= MOST_TOKENS or is_wrapper(body, params):
            return
        if any(t.text == 'static' for t in body):
            return  # state of its own
        own = set(params) | locals_of(body)
        found.append(Helper(rel, toks[open_at].line, name, shape(body, own, objects, rel)))

    def lambdas(begin, end):
        for k in range(begin, end - 3):
            if toks[k].kind == 'name' and toks[k + 1].text == '=' and toks[k + 2].text == '[':
                close_capture = matching(toks, k + 2, '[', ']')
                if close_capture + 1 >= end or toks[close_capture + 1].text != '(':
                    continue
                close_paren = matching(toks, close_capture + 1, '(', ')')
                j = close_paren + 1
                while j < end and toks[j].text not in ('{', ';'):
                    j += 1
                if j < end and toks[j].text == '{':
                    small(j, matching(toks, j, '{', '}'), toks[k].text,
                          parameters(toks, close_capture + 1, close_paren))

    scopes = []  # for each open brace: 'namespace', 'class' or 'block'
    start, i = 0, 0
    while i < len(toks):
        t = toks[i]
        if t.text == '{':
            head = toks[start:i]
            words = {h.text for h in head}
            at_namespace = not scopes or scopes[-1] == 'namespace'
            paren = next((n for n, h in enumerate(head) if h.text == '('), len(head))
            is_function = at_namespace and not words & NOT_FUNCTIONS and paren < len(head) and \
                not any(h.text == '=' for h in head[:paren])
            if is_function or (scopes and scopes[-1] == 'class' and not words & NOT_FUNCTIONS):
                close = matching(toks, i, '{', '}')
                if is_function and paren > 0:
                    close_paren = matching(toks, start + paren, '(', ')')
                    small(i, close, head[paren - 1].text, parameters(toks, start + paren, close_paren))
                lambdas(i + 1, close)  # a member function's lambdas count too
                i = start = close + 1
                continue
            if words & NOT_FUNCTIONS:
                scopes.append('namespace' if words & {'namespace', 'extern'} else 'class')
            else:
                scopes.append('block')
            start = i + 1
        elif t.text == '}':
            if scopes:
                scopes.pop()
            start = i + 1
        elif t.text == ';' or (t.text == ':' and i > 0 and toks[i - 1].text in ('public', 'private', 'protected')):
            start = i + 1
        i += 1
    return found


def sources(tree):
    roots = [os.path.join(tree, d) for d in CHECKED]
    if not any(os.path.isdir(r) for r in roots):
        roots = [tree]
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(('.h', '.cpp')):
                    yield os.path.join(folder, name)


def read_table(path):
    """The (file, name) entries of the table, each with its line."""
    entries = {}
    if os.path.exists(path):
        for number, raw in enumerate(open(path, encoding='utf-8'), 1):
            words = raw.split('#', 1)[0].split()
            if len(words) == 2:
                entries[tuple(words)] = number
    return entries


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else TOP
    table_path = os.path.join(tree, 'tools', 'helper_shapes.txt')
    kept = read_table(table_path)
    groups = {}
    for path in sources(tree):
        rel = os.path.relpath(path, tree)
        for helper in helpers(path, rel):
            groups.setdefault(helper.shape, []).append(helper)
    faults, used = [], set()
    for places in groups.values():
        twice = [h for h in places if (h.where, h.name) != (places[0].where, places[0].name)]
        if not twice:
            continue  # one helper, or the overloads of one name in one file
        used.update((h.where, h.name) for h in places if (h.where, h.name) in kept)
        places = [h for h in places if (h.where, h.name) not in kept]
        if not places:
            continue
        first = places[0]
        for other in places[1:]:
            if other.where == first.where and other.name == first.name:
                continue
            faults.append(f'{other.where}:{other.line}: {other.name} has the body of {first.name} at '
                          f'{first.where}:{first.line}')
    for (where, name), number in kept.items():
        if (where, name) not in used:
            faults.append(f'{os.path.relpath(table_path, tree)}:{number}: {where} {name} is no helper written '
                          f'twice')
    for fault in sorted(faults):
        print(fault)
    if faults:
        print(f'helper shapes: {len(faults)} fault(s)')
    else:
        print('helper shapes: no small helper body is written twice')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

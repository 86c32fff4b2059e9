#!/usr/bin/env python3
"""Checks that no small helper is written twice, under its own name or another: the bodies of the
small functions, member functions and named lambdas of the library, the window's code and the
benchmarks are compared after the names they declare themselves (parameters and locals) are
numbered in order of appearance, and two bodies of one shape are a fault. What a body calls, the
fields it reads and the constants it compares with stay as they are, so that helpers asking
different questions in the same words do not meet. Nor does the form of a statement tell two
bodies apart: a statement that an if, an else or a loop controls counts as braced, `i++;` as
`++i;`, a `for` whose index only picks C[i] below C.size() as the range-for over C, and any other
`for` without a `continue` as its init and a `while` with the step at the end of the body (a
`continue` would skip that step).

A small class or struct whose member functions have their bodies in it is compared whole in the
same way, as its head and its members in order (fields with their types, constructors with their
initialiser lists and bodies, the destructor, deleted or defaulted copies, other members), after
the names it declares itself (its own name, its template parameters, its fields, its member
functions, their parameters and locals) are numbered in order of appearance; a member that only
hands its parameters to one call counts there too. In a constructor's body, a parameter that a
field is initialised with counts as that field, unless the body assigns either. A class none of
whose members has a body of its own (a record of fields, an interface) says nothing of what it
does and is not compared; nor is one with a member declared here and defined elsewhere, or with a
static field that is no constant (state of its own).

Not a fault: a body that only hands its parameters to one call (a family member's named wrapper,
tools/families.txt); the overloads of one name in one file (a const and a non-const accessor);
bodies that keep state of their own in a static local, or that name a variable their own file
defines (each file's object is another object); and the helpers tools/helper_shapes.txt lists,
each with its reason. An entry of that table that names no helper written twice is a fault.

Prints each helper whose body stands earlier in the tree as file:line: name has the body of name
at file:line, and exits 1 when there is any. A member is named with its class (TClass::Name), in
its class or outside it, and a class with the classes it stands in.

Usage: check_helper_shapes.py [tree]; the table is the tree's tools/helper_shapes.txt."""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHECKED = ('board', 'search', 'solve', 'registers', 'packing', 'globreg', 'heuristics', 'threads', 'ffm',
           'problems', 'tablebase', 'platform', 'shell', 'app', 'gui', 'bench')
# A body of fewer tokens says too little to be a helper of its own (a field, a flag test); a
# longer one is no small helper, and the duplicates listing looks after it.
FEWEST_TOKENS = 8
MOST_TOKENS = 160
# A class of more tokens is no small class.
MOST_CLASS_TOKENS = 320
# The words of a class's access labels.
ACCESS = {'public', 'private', 'protected', 'signals', 'slots'}

TOKEN = re.compile(r'''\s*(?:
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct>::|->\*?|\+\+|--|<<=?|>>=?|<=>|[<>!=]=|&&|\|\||[-+*/%&|^]=|\.\.\.|[^\s])
)''', re.S | re.X)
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
    __slots__ = ('kind', 'text', 'at')

    def __init__(self, kind, text, at):
        self.kind, self.text, self.at = kind, text, at  # at: the offset in the text


def tokens(text):
    """The tokens of a source text without its comments and preprocessor lines, and the text they
    were read from (its lines where the source has them)."""
    text = '\n'.join(['' if raw.lstrip().startswith('#') else raw for raw in text.split('\n')])
    out = []
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind == 'comment':
            continue
        if kind == 'delim':
            kind = 'string'
        out.append(Token(kind, match.group(kind), match.start(kind)))
    return out, text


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


def statements(toks, begin, end, out, fresh):
    """Writes the statements of toks[begin:end] to out in their one form (see the top)."""
    i = begin
    while i < end:
        i = statement(toks, i, end, out, fresh)


def statement(toks, i, end, out, fresh):
    """Writes the statement at toks[i] to out in its one form and returns the index after it."""
    text = toks[i].text
    if text == '{':
        close = min(matching(toks, i, '{', '}'), end - 1)
        out.append(toks[i])
        statements(toks, i + 1, close, out, fresh)
        out.append(toks[close])
        return close + 1
    if text == 'for' and i + 1 < end and toks[i + 1].text == '(':
        return for_loop(toks, i, end, out, fresh)
    if text in ('if', 'while', 'switch', 'catch'):
        out.append(toks[i])
        j = i + 1
        if j < end and toks[j].text == 'constexpr':
            out.append(toks[j])
            j += 1
        if j < end and toks[j].text == '(':
            close = min(matching(toks, j, '(', ')'), end - 1)
            out.extend(toks[j:close + 1])
            j = close + 1
        if j < end:
            j = braced(toks, j, end, out, fresh)
        if text == 'if' and j < end and toks[j].text == 'else':
            out.append(toks[j])
            j = braced(toks, j + 1, end, out, fresh) if j + 1 < end else j + 1
        return j
    if text in ('do', 'try', 'else'):
        out.append(toks[i])
        j = braced(toks, i + 1, end, out, fresh) if i + 1 < end else i + 1
        if text == 'do' and j < end and toks[j].text == 'while':
            k = j
            while k < end and toks[k].text != ';':
                k += 1
            out.extend(toks[j:k + 1])
            j = k + 1
        return j
    j = i
    if text == 'case' or (text == 'default' and i + 1 < end and toks[i + 1].text == ':'):
        while j < end and toks[j].text != ':':
            j += 1
        out.extend(toks[i:j + 1])
        return j + 1
    depth = 0
    while j < end:
        t = toks[j].text
        if t in ('(', '[', '{'):
            depth += 1
        elif t in (')', ']', '}'):
            depth -= 1
        elif t == ';' and depth <= 0:
            break
        j += 1
    out.extend(postfix_step(toks[i:j]))
    if j < end:
        out.append(toks[j])
    return j + 1


def braced(toks, i, end, out, fresh):
    """Writes the statement at toks[i] in braces."""
    if toks[i].text == '{':
        return statement(toks, i, end, out, fresh)
    out.append(Token('punct', '{', toks[i].at))
    j = statement(toks, i, end, out, fresh)
    out.append(Token('punct', '}', toks[min(j, end) - 1].at))
    return j


def postfix_step(expression):
    """`i++` or `i--` as `++i` or `--i`; any other expression as it is."""
    if len(expression) == 2 and expression[0].kind == 'name' and expression[1].text in ('++', '--'):
        return [expression[1], expression[0]]
    return expression


def depth_zero_split(toks, separator):
    """toks split at the separators outside brackets."""
    parts, depth, start = [], 0, 0
    for k, t in enumerate(toks):
        if t.text in ('(', '[', '{'):
            depth += 1
        elif t.text in (')', ']', '}'):
            depth -= 1
        elif t.text == separator and depth == 0:
            parts.append(toks[start:k])
            start = k + 1
    parts.append(toks[start:])
    return parts


def for_loop(toks, i, end, out, fresh):
    """Writes the for loop at toks[i] in its one form and returns the index after it."""
    open_at = i + 1
    close = min(matching(toks, open_at, '(', ')'), end - 1)
    head = toks[open_at + 1:close]
    body = []
    after = braced(toks, close + 1, end, body, fresh) if close + 1 < end else close + 1
    parts = depth_zero_split(head, ';')
    if len(parts) == 1:
        ranged = depth_zero_split(head, ':')
        if len(ranged) >= 2 and ranged[0]:
            declared = ranged[0]
            if declared[-1].text == ']':
                start = max((k for k, t in enumerate(declared) if t.text == '['), default=0)
                declared = declared[start:]
            else:
                declared = declared[-1:]
            out.extend([toks[i], toks[open_at]] + declared + head[len(ranged[0]):] + [toks[close]] + body)
            return after
    elif len(parts) == 3:
        init, condition, step = parts
        container = indexed_container(init, condition, step)
        if container is not None and only_reads_element(body, init[-3].text, container):
            element = Token('name', '@%d' % len(fresh), toks[i].at)
            fresh.add(element.text)
            out.extend([toks[i], toks[open_at], element, Token('punct', ':', toks[i].at)] + container +
                       [toks[close]] + replace_element(body, init[-3].text, container, element))
            return after
        if body and not continues(body):
            if init:
                out.extend(init + [Token('punct', ';', toks[i].at)])
            out.extend([Token('name', 'while', toks[i].at), toks[open_at]])
            out.extend(condition or [Token('name', 'true', toks[i].at)])
            out.append(toks[close])
            out.extend(body[:-1])
            if step:
                out.extend(postfix_step(step) + [Token('punct', ';', body[-1].at)])
            out.append(body[-1])
            return after
    out.extend(toks[i:open_at + 1])
    for n, part in enumerate(parts):
        out.extend(postfix_step(part) if n == 2 else part)
        if n < len(parts) - 1:
            out.append(Token('punct', ';', toks[i].at))
    out.append(toks[close])
    out.extend(body)
    return after


def indexed_container(init, condition, step):
    """The container C of a loop `for (T i = 0; i < C.size(); ++i)` (C a name or a field path, or
    std::size(C)), else None."""
    if len(init) < 4 or init[-2].text != '=' or init[-1].text != '0' or init[-3].kind != 'name':
        return None
    index = init[-3].text
    if [t.text for t in step] not in (['++', index], [index, '++'], [index, '+=', '1']):
        return None
    texts = [t.text for t in condition]
    if len(texts) < 6 or texts[0] != index or texts[1] not in ('<', '!='):
        return None
    if texts[-4:] == ['.', 'size', '(', ')']:
        container = condition[2:-4]
    elif texts[2:6] == ['std', '::', 'size', '('] and texts[-1] == ')':
        container = condition[6:-1]
    else:
        return None
    path = [t.text for t in container]
    if not path or not all(t.kind == 'name' if n % 2 == 0 else t.text in ('.', '->')
                           for n, t in enumerate(container)) or len(path) % 2 == 0:
        return None
    return container


def element_at(body, k, container):
    """body[k:] begins with container[index]: the length of the container's tokens, else 0."""
    n = len(container)
    if [t.text for t in body[k:k + n]] != [t.text for t in container]:
        return 0
    if k > 0 and body[k - 1].text in ('.', '->', '::'):
        return 0
    return n if k + n + 2 < len(body) and body[k + n].text == '[' and body[k + n + 2].text == ']' else 0


def only_reads_element(body, index, container):
    """The index stands in the body only as container[index]."""
    k = 0
    while k < len(body):
        n = element_at(body, k, container)
        if n and body[k + n + 1].text == index:
            k += n + 3
            continue
        if body[k].text == index and not (k > 0 and body[k - 1].text in ('.', '->', '::')):
            return False
        k += 1
    return True


def replace_element(body, index, container, element):
    """The body with each container[index] written as the element's name."""
    out, k = [], 0
    while k < len(body):
        n = element_at(body, k, container)
        if n and body[k + n + 1].text == index:
            out.append(element)
            k += n + 3
            continue
        out.append(body[k])
        k += 1
    return out


def continues(body):
    """The loop body holds a `continue` of its own (not one of a loop inside it)."""
    k = 0
    while k < len(body):
        text = body[k].text
        if text == 'continue':
            return True
        if text in ('for', 'while') and k + 1 < len(body) and body[k + 1].text == '(':
            k = matching(body, k + 1, '(', ')') + 1
            if k < len(body) and body[k].text == '{':
                k = matching(body, k, '{', '}')
        elif text == 'do' and k + 1 < len(body) and body[k + 1].text == '{':
            k = matching(body, k + 1, '{', '}')
        k += 1
    return False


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


def outside_parentheses(head):
    """The tokens of a declaration's head that stand outside parentheses."""
    depth = 0
    for h in head:
        if h.text == '(':
            depth += 1
        elif h.text == ')':
            depth -= 1
        elif depth == 0:
            yield h


def class_name(head):
    """The name a class head declares, or '' for an unnamed one."""
    keyword = max((n for n, h in enumerate(head) if h.text in ('class', 'struct', 'union')), default=len(head))
    for h in head[keyword + 1:]:
        if h.text in (':', '{'):
            break
        if h.kind == 'name' and h.text not in KEYWORDS and h.text != 'final':
            return h.text
    return ''


def qualified(head, paren, classes):
    """The name of the function whose parameters open at head[paren], with its class: the open
    classes of a member defined in its class, or the qualifier of one defined outside."""
    names, k = [head[paren - 1].text], paren - 2
    if names[0] == ')' and k > 0 and head[k - 1].text == 'operator':
        names[0], k = 'operator()', k - 2
    elif k >= 0 and head[k].text in ('~', 'operator'):  # a destructor, an operator
        names[0] = head[k].text + names[0]
        k -= 1
    while k > 0 and head[k].text == '::':
        k -= 1
        if head[k].text == '>':  # a class template's arguments
            depth = 0
            while k > 0:
                depth += {'>': 1, '<': -1}.get(head[k].text, 0)
                if depth == 0:
                    break
                k -= 1
            k -= 1
        if head[k].kind != 'name':
            break
        names.insert(0, head[k].text)
        k -= 1
    return '::'.join([c for c in classes if c] + names)


def class_members(toks, open_at, close_at):
    """The members of the class body that opens at toks[open_at] and closes at toks[close_at], each
    as (begin, brace, end): a member function's head toks[begin:brace] and body
    toks[brace:end + 1], or (brace None) a declaration, an access label or a nested type
    toks[begin:end + 1]."""
    out, k = [], open_at + 1
    while k < close_at:
        begin, j, brace = k, k, None
        while j < close_at:
            text = toks[j].text
            if text in ('(', '['):
                j = matching(toks, j, text, ')' if text == '(' else ']')
            elif text == '{':
                head = toks[begin:j]
                if is_function_head(head) and not (initialiser_list(head) is not None and
                                                   (head[-1].kind == 'name' or head[-1].text == '>')):
                    brace = j
                    j = matching(toks, j, '{', '}')
                    if j + 1 < close_at and toks[j + 1].text == ';':
                        j += 1
                    break
                j = matching(toks, j, '{', '}')  # a member's initialiser, a nested type
            elif text == ';' or (text == ':' and j > begin and all(t.text in ACCESS for t in toks[begin:j])):
                break
            j += 1
        out.append((begin, brace, j))
        k = j + 1
    return out


def is_function_head(head):
    """The head declares a function: a name's parameters open before any '=' outside them."""
    if {h.text for h in head} & NOT_FUNCTIONS or (head and head[0].text in ('using', 'typedef', 'static_assert')):
        return False
    for n, h in enumerate(head):
        if h.text == '=':
            return False
        if h.text == '(' and n > 0 and (head[n - 1].kind == 'name' and head[n - 1].text not in KEYWORDS or
                                        head[n - 1].text == 'operator' or
                                        n > 1 and head[n - 2].text == 'operator'):
            return True
    return False


def parameter_list(head):
    """The indices of the parentheses that hold a function head's parameters."""
    paren = next(n for n, h in enumerate(head) if h.text == '(')
    if 0 < paren < len(head) - 3 and head[paren - 1].text == 'operator' and head[paren + 1].text == ')':
        paren += 2  # operator(): its parameters follow
    return paren, matching(head, paren, '(', ')')


def initialiser_list(head):
    """The entries of a constructor head's initialiser list, or None when it has none."""
    close = parameter_list(head)[1]
    colon = next((n for n in range(close + 1, len(head)) if head[n].text == ':'), None)
    return None if colon is None else depth_zero_split(head[colon + 1:], ',')


def declared_names(declaration):
    """The names a member declaration declares: in each declarator, the last name before its
    initialiser, its bounds or its bit width."""
    names = []
    for part in depth_zero_split(declaration, ','):
        cut = next((n for n, h in enumerate(part) if h.text in ('=', '{', '[', ':', ';')), len(part))
        if cut >= 1 and part[cut - 1].kind == 'name' and part[cut - 1].text not in KEYWORDS:
            names.append(part[cut - 1].text)
    return names


def template_names(head):
    """The names a class head's template parameter list declares."""
    if not head or head[0].text != 'template':
        return set()
    names, depth = set(), 0
    for k, h in enumerate(head):
        depth += {'<': 1, '>': -1}.get(h.text, 0)
        if depth == 0 and k > 1:
            break
        if h.kind == 'name' and h.text not in KEYWORDS and head[k - 1].kind == 'name' and \
                head[k + 1].text in (',', '>', '=', '...'):
            names.add(h.text)
    return names


def assigned(body, name):
    """The body writes the name itself: `name = ...`, `name += ...`, `++name`."""
    for k, t in enumerate(body):
        if t.text == name and not (k > 0 and body[k - 1].text in ('.', '->', '::')):
            after = body[k + 1].text if k + 1 < len(body) else ''
            if after in ('=', '++', '--') or (after.endswith('=') and after not in ('==', '!=', '<=', '>=')) or \
                    (k > 0 and body[k - 1].text in ('++', '--')):
                return True
    return False


def class_shape(toks, start, open_at, close_at, name, objects, rel):
    """The shape of a small class (see the top) whose head stands at toks[start:open_at], or None
    when it is no small class with its member functions' bodies of its own."""
    if not FEWEST_TOKENS <= close_at - open_at - 1 <= MOST_CLASS_TOKENS:
        return None
    own, parts, acts = {name} | template_names(toks[start:open_at]), [], False
    for begin, brace, end in class_members(toks, open_at, close_at):
        member = toks[begin:end + 1]
        if brace is None:
            words = {h.text for h in member}
            if words & NOT_FUNCTIONS or words <= ACCESS | {':'} or member[0].text in ('using', 'typedef',
                                                                                       'static_assert'):
                pass  # a nested type, an access label, an alias
            elif is_function_head(member):
                if [h.text for h in member[-3:-1]] not in (['=', 'delete'], ['=', 'default'], ['=', '0']):
                    return None  # a body elsewhere
            elif 'static' in words and not words & {'const', 'constexpr'}:
                return None  # state of its own
            else:
                own.update(declared_names(member))
            parts.append(member)
            continue
        head, body = toks[begin:brace], toks[brace + 1:end + 1]
        if body[-1].text == ';':
            body = body[:-1]
        body = body[:-1]  # without its closing brace
        if any(t.text == 'static' for t in body):
            return None  # state of its own
        acts = acts or bool(body)
        paren, close = parameter_list(head)
        params = parameters(head, paren, close)
        if head[paren - 1].kind == 'name' and head[paren - 1].text not in KEYWORDS and \
                (paren < 2 or head[paren - 2].text not in ('~', 'operator')):
            own.add(head[paren - 1].text)
        # A parameter that a field is initialised with stands for that field in the body.
        aliases = {}
        for entry in initialiser_list(head) or []:
            if len(entry) == 4 and entry[1].text in ('(', '{') and entry[2].text in params and \
                    not assigned(body, entry[2].text) and not assigned(body, entry[0].text):
                aliases[entry[2].text] = entry[0]
        body = [aliases[t.text] if t.text in aliases and not (k > 0 and body[k - 1].text in ('.', '->', '::'))
                else t for k, t in enumerate(body)]
        form, fresh = [], set()
        statements(body, 0, len(body), form, fresh)
        own.update(params, locals_of(body), fresh)
        parts.append(head + [toks[brace]] + form + toks[end - (toks[end].text == ';'):end + 1])
    if not acts:
        return None  # a record of fields, or an interface
    return 'class: ' + shape(toks[start:open_at + 1] + [t for p in parts for t in p] + [toks[close_at]], own,
                            objects, rel)


class Helper:
    __slots__ = ('where', 'line', 'name', 'shape')

    def __init__(self, where, line, name, body_shape):
        self.where, self.line, self.name, self.shape = where, line, name, body_shape


def helpers(path, rel):
    """The small functions defined at namespace level, the named lambdas and the small classes of
    the file."""
    try:
        text = open(path, encoding='utf-8').read()
    except UnicodeDecodeError:
        return []
    toks, text = tokens(text)
    objects = file_variables(toks) if path.endswith('.cpp') else set()
    found = []

    def small(open_at, close_at, name, params):
        body = toks[open_at + 1:close_at]
        if not FEWEST_TOKENS <= len(body) <= MOST_TOKENS or is_wrapper(body, params):
            return
        if any(t.text == 'static' for t in body):
            return  # state of its own
        form, fresh = [], set()
        statements(body, 0, len(body), form, fresh)
        own = set(params) | locals_of(body) | fresh
        line = text.count('\n', 0, toks[open_at].at) + 1
        found.append(Helper(rel, line, name, shape(form, own, objects, rel)))

    def small_class(start, open_at, name):
        form = class_shape(toks, start, open_at, matching(toks, open_at, '{', '}'), name.split('::')[-1],
                           objects, rel)
        if form is not None:
            found.append(Helper(rel, text.count('\n', 0, toks[open_at].at) + 1, name, form))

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

    scopes, classes = [], []  # for each open brace: 'namespace', 'class' or 'block'; the open classes
    start, i = 0, 0
    while i < len(toks):
        t = toks[i]
        if t.text == '{':
            head = toks[start:i]
            words = {h.text for h in head}
            at_namespace = not scopes or scopes[-1] == 'namespace'
            in_class = bool(scopes) and scopes[-1] == 'class'
            paren = next((n for n, h in enumerate(head) if h.text == '('), len(head))
            if 0 < paren < len(head) - 3 and head[paren - 1].text == 'operator' and head[paren + 1].text == ')':
                paren += 2  # operator(): its parameters follow
            is_function = at_namespace and not words & NOT_FUNCTIONS and paren < len(head) and \
                not any(h.text == '=' for h in head[:paren])
            # In a class, a '=' outside the parameters starts a member's initialiser.
            is_member = in_class and not words & NOT_FUNCTIONS and paren < len(head) and \
                not any(h.text == '=' for h in outside_parentheses(head))
            if is_function or (in_class and not words & NOT_FUNCTIONS):
                close = matching(toks, i, '{', '}')
                if (is_function or is_member) and paren > 0:
                    close_paren = matching(toks, start + paren, '(', ')')
                    small(i, close, qualified(head, paren, classes if in_class else []),
                          parameters(toks, start + paren, close_paren))
                lambdas(i + 1, close)  # a member function's lambdas count too
                i = start = close + 1
                continue
            if words & NOT_FUNCTIONS:
                scopes.append('namespace' if words & {'namespace', 'extern'} else 'class')
                if scopes[-1] == 'class':
                    classes.append(class_name(head))
                    if words & {'class', 'struct'} and 'enum' not in words and classes[-1]:
                        small_class(start, i, '::'.join(c for c in classes if c))
            else:
                scopes.append('block')
            start = i + 1
        elif t.text == '}':
            if scopes and scopes.pop() == 'class':
                classes.pop()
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

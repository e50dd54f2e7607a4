"""A rough reader of this tree's C++: comments and literals blanked, function bodies by braces.

Enough for the checks over the sources: which functions a file defines, with their class and
body, which data members a class declares, and which names a body uses. It parses nothing the
compiler would need (templates, macros and overloads are taken by name).
"""

import os
import re

IDENT = re.compile(r"[A-Za-z_]\w*")
# A qualified function definition: Class::name( ... ) [const] [noexcept] [override] [-> T] {
QUALIFIED = re.compile(r"\b((?:\w+::)*)(\w+)::(~?\w+)\s*\(")
# An unqualified one at namespace level: type name( ... ) {
FREE = re.compile(r"(?:^|[\s;}])(?:[\w:<>,*&]+\s+)+[*&]*(\w+)\s*\(")
NOT_FUNCTIONS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "decltype", "static_assert",
                 "alignof", "defined", "operator", "new", "delete", "throw"}


def blank(text, fill=" ", directives=False):
    """The text with comments blanked and the insides of string and character literals filled with
    `fill` (offsets and newlines kept); `fill=None` keeps the literals as written, and `directives`
    blanks the preprocessor's lines too."""
    out = []
    i, n = 0, len(text)
    line_start = True  # only blanks since the last newline: a '#' here starts a directive
    while i < n:
        c = text[i]
        if c == "#" and directives and line_start:
            j = i
            while True:
                j = text.find("\n", j)
                if j < 0 or text[j - 1] != "\\":
                    break
                j += 1
            j = n if j < 0 else j
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                line_start = False
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            inside = text[i + 1:j - 1]
            out.append(text[i:j] if fill is None else '"' + re.sub(r"[^\n]", fill, inside) + '"')
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator: 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(text[i:j] if fill is None else c + fill * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
    return "".join(out)


def line_of(text, pos):
    """The 1-based line number of offset pos."""
    return text.count("\n", 0, pos) + 1


def closing(code, start, open_c, close_c):
    """Index of the bracket closing the one at `start`, or -1."""
    depth = 0
    for i in range(start, len(code)):
        if code[i] == open_c:
            depth += 1
        elif code[i] == close_c:
            depth -= 1
            if depth == 0:
                return i
    return -1


def match_close(code, start, open_c, close_c):
    """Index just past the bracket closing the one at `start`, or -1."""
    end = closing(code, start, open_c, close_c)
    return end + 1 if end >= 0 else -1


def _body_after(code, close_paren):
    """The offset of the body's `{` after a parameter list ending at close_paren, or -1."""
    m = re.compile(r"\s*(?:const\b|noexcept\b|override\b|final\b|mutable\b|&|->\s*[\w:<>,*&\s]+?)*\s*").match(
        code, close_paren)
    i = m.end()
    if i < len(code) and code[i] == ":" and not code.startswith("::", i):
        # A constructor's initialiser list: skip to the body's brace past the initialisers.
        depth = 0
        while i < len(code):
            c = code[i]
            if c in "({":
                if c == "{" and depth == 0 and re.search(r"[)}]\s*$", code[max(0, i - 80):i]):
                    return i
                depth += 1
            elif c in ")}":
                depth -= 1
            elif c == ";" and depth == 0:
                return -1
            i += 1
        return -1
    return i if i < len(code) and code[i] == "{" else -1


def _definition(code, open_paren):
    """(offset of the body's brace, offset past its end, whether it is const) of a definition whose
    parameter list opens at open_paren, or (-1, -1, False) when it is a declaration or a call."""
    close = match_close(code, open_paren, "(", ")")
    brace = _body_after(code, close) if close >= 0 else -1
    end = match_close(code, brace, "{", "}") if brace >= 0 else -1
    if end < 0:
        return -1, -1, False
    return brace, end, bool(re.match(r"\s*const\b", code[close:brace]))


class Function:
    def __init__(self, cls, name, path, body, const=False):
        self.cls, self.name, self.path, self.body = cls, name, path, body
        # A const member function: it changes no member but a mutable one.
        self.const = const

    def key(self):
        return f"{self.cls}::{self.name}" if self.cls else self.name


def functions(code, path, inside_class=None):
    """Every function defined in `code` with a body: Function(cls, name, path, body).

    A class's inline methods are found by scanning its body with inside_class set."""
    found = []
    taken = []  # bodies already found: a match inside one is a call, not a definition

    def inside(i):
        return any(a <= i < b for a, b in taken)

    for m in QUALIFIED.finditer(code):
        if inside(m.start()) or m.group(3) in NOT_FUNCTIONS:
            continue
        brace, end, const = _definition(code, m.end() - 1)
        if end < 0:
            continue
        found.append(Function(m.group(2), m.group(3), path, code[brace:end], const))
        taken.append((m.start(), end))
    for m in FREE.finditer(code):
        name = m.group(1)
        if inside(m.start(1)) or name in NOT_FUNCTIONS or code[max(0, m.start(1) - 2):m.start(1)] == "::":
            continue
        # A definition sits at namespace or class level: no unclosed parenthesis before it on its line.
        line_start = code.rfind("\n", 0, m.start(1)) + 1
        if code.count("(", line_start, m.start(1)) > code.count(")", line_start, m.start(1)):
            continue
        brace, end, const = _definition(code, m.end() - 1)
        if end < 0:
            continue
        found.append(Function(inside_class, name, path, code[brace:end], const and inside_class is not None))
        taken.append((m.start(1), end))
    return found


# A nested class defined out of line (`struct Outer::Inner {`) is Inner, not Outer deriving from it.
CLASS = re.compile(r"\b(?:class|struct)\s+(?:\w+\s+)?(?:\w+::)*(\w+)\s*(?:final\s*)?(?::(?!:)\s*([^{;]*))?\{")


def classes(code):
    """name -> (bases text, body text) of every class or struct defined in `code`."""
    out = {}
    for m in CLASS.finditer(code):
        end = match_close(code, m.end() - 1, "{", "}")
        if end < 0:
            continue
        out.setdefault(m.group(1), (m.group(2) or "", code[m.end():end - 1]))
    return out


def top_level(body):
    """The class body with every nested brace block blanked (its own declarations kept)."""
    out, depth = [], 0
    for c in body:
        if c == "{":
            depth += 1
            out.append(" ")
        elif c == "}":
            depth -= 1
            out.append(";" if depth == 0 else " ")
        else:
            out.append(c if depth == 0 else " ")
    return "".join(out)


def mutable_members(body):
    """The data members a class body declares `mutable`: a const method may change them."""
    return {n for n in data_members(body) if re.search(r"\bmutable\b[^;]*\b%s\b" % re.escape(n), top_level(body))}


def data_members(body):
    """The names of the data members a class body declares (static constants left out)."""
    names = set()
    flat = top_level(body)
    for stmt in flat.split(";"):
        s = re.sub(r"\b(?:public|private|protected)\s*:", " ", stmt).strip()
        if not s or re.match(r"(?:using|friend|typedef|enum|template|static_assert|return)\b", s):
            continue
        # Statics (constants, the instance) and the store's own plumbing are no state it shows.
        if re.search(r"\bstatic\b|\bconstexpr\b|\bRegistration\b|\bWatch\b|\bToken\b", s):
            continue
        head = re.split(r"=", s, maxsplit=1)[0]
        if "(" in head or "operator" in head:
            continue
        m = re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)*$", head.strip())
        if m and len(IDENT.findall(head)) >= 2:
            names.add(m.group(1))
    return names


def member_types(body):
    """data member -> the class it is of (the last name of its type), for members of a plain class
    type, a pointer or a reference to one, declared at the top of a class body."""
    out = {}
    for stmt in top_level(body).split(";"):
        s = re.sub(r"\b(?:public|private|protected)\s*:", " ", stmt).strip()
        s = re.sub(r"^(?:mutable|const)\s+", "", s)
        m = re.match(r"(?:\w+::)*(\w+)\s*[*&]?\s*(\w+)\s*(?:=.*)?$", s, re.S)
        if m and m.group(1) not in ("return", "using", "typedef", "friend", "static"):
            out[m.group(2)] = m.group(1)
    return out


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def sources(root, folders, exts=(".cpp", ".h"), skip=()):
    """Every source file under the given folders of root, relative paths, sorted; a folder whose
    first part is in `skip` is not entered."""
    out = []
    for folder in folders:
        base = os.path.join(root, folder)
        for d, dirs, files in os.walk(base):
            rel = os.path.relpath(d, root)
            if rel.split(os.sep)[0] in skip:
                dirs[:] = []
                continue
            dirs.sort()
            for f in sorted(files):
                if f.endswith(exts):
                    out.append(os.path.relpath(os.path.join(d, f), root))
    return out

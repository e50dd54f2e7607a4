#!/usr/bin/env python3
"""The seam ledger's lists, read from the code and compared with what the owners declare.

A seam interface is a class a `Neighbour<I>` holds (directly, through an alias, or as the base
`Installed<I>`), or one an owner declares with `answeredWhile(typeid(I), ...)`. A slot holder is
a struct a `Slots<S>` holds. From the library's sources (not tests, tools or the engine) this
finds:
- every default body of every seam interface: a virtual member function with a body, in the
  class or out of line; each must open with SEAM_DEFAULT(), so the ledger sees it run;
- every owner's declaration (`answeredWhile`): it must name each default-bodied method of its
  interface and nothing else, so a removed override shows as a method the owner leaves;
- every slot holder's members: `forEachSlot` must name each, and an owner's `filledWhile` only
  members of the holder;
- classes whose bodies say SEAM_DEFAULT() but that no holder or declaration puts on the ledger;
- declarations chained with && or ||, where one that answers nothing skips the rest;
- a seam interface held by a plain pointer at namespace scope or in a static member, where
  the ledger cannot see what answers it: such a pointer is a Neighbour<> holder's.
Every class of the library that derives from a seam interface answers each of its
default-bodied methods, or app/seams-waiting.txt lists the method with why: removing an override
fails here by name, and so does removing a slot from forEachSlot. Matching by name is enough:
an override whose signature drifted from its interface's does not build (-Woverloaded-virtual
and -Wsuggest-override are errors).
Prints each problem with its file and line, and exits 1 when there is one. `--root DIR` reads
another tree (the check's own test).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
if len(sys.argv) == 3 and sys.argv[1] == "--root":
    ROOT = os.path.abspath(sys.argv[2])
# The library only; engine/ is the platform's stand-in, whose hooks are no seams of ours.
SKIP = {"build", "tests", "bench", "fuzz", "tools", "testkit", "res", "scripts", "cmake", "engine", ".git"}
SOURCE = (".h", ".hpp", ".cpp", ".cc")

ACCESS = re.compile(r"\b(?:public|private|protected)\s*:(?!:)")
CLASS_HEAD = re.compile(
    r"^(?:template\s*)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\s*\([^)]*\)\s*)?"
    r"([A-Za-z_]\w*)\s*(?:final\s*)?(?::(?!:)(.*))?$", re.S)
NAMESPACE_HEAD = re.compile(r"(?:^|\s)(?:inline\s+)?namespace\s*([\w:]*)\s*$")
ENUM_HEAD = re.compile(r"(?:^|\s)enum\b")
# What ends a function's head before its body: the parameters, qualifiers, a trailing return
# type or a constructor's initializers.
FUNCTION_END = re.compile(r"\)\s*(?:const\s*|volatile\s*|&\s*|noexcept\s*|override\s*|final\s*|mutable\s*)*"
                          r"(?:->[^;]*)?$|\)\s*:(?!:)")
# A pointer variable: `[static] [inline] Type* name [= ...];` (no function, no template).
GLOBAL_POINTER = re.compile(r"^(?:(?:static|inline|extern|constinit|thread_local)\s+)*(?:const\s+)?"
                            r"((?:::)?[A-Za-z_][\w:]*)\s*\*\s*(?:const\s+)?([A-Za-z_]\w*)\s*"
                            r"(?:=[^;]*|\{[^;]*\})?$", re.S)
OVERRIDE = re.compile(r"\)\s*(?:const\s*)?(?:&\s*)?(?:noexcept\s*)?(?:override|final)\b")


def matching(code, i, opening, closing):
    """The index of the bracket that closes the one at i (the end when none does)."""
    end = cpp_scan.closing(code, i, opening, closing)
    return end if end >= 0 else len(code) - 1


def balanced(s):
    return s.count("(") == s.count(")")


def strip_templates(s):
    """s with every <...> removed (for names and heads)."""
    out, depth = [], 0
    for ch in s:
        if ch == "<":
            depth += 1
        elif ch == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return "".join(out)


class Source:
    def __init__(self, path):
        self.path = path
        self.text = cpp_scan.read(os.path.join(ROOT, path))
        # Literals keep their length, filled with '_', so brackets match and `extern "C"` still reads.
        self.code = cpp_scan.blank(self.text, fill="_", directives=True)
        self.scopes = []  # (begin, end, names) of each namespace and class body

    def scope_at(self, pos):
        best = (0, len(self.code), [])
        for s in self.scopes:
            if s[0] <= pos < s[1] and s[1] - s[0] <= best[1] - best[0]:
                best = s
        return best[2]

    def line(self, pos):
        return cpp_scan.line_of(self.text, pos)

    def where(self, pos):
        return f"{self.path}:{self.line(pos)}"


class Method:
    def __init__(self, name, virtual, override, body, pure, src, pos):
        self.name = name
        self.virtual = virtual
        self.override = override
        self.body = body  # (start, end) of the body's inside, or None
        self.pure = pure
        self.src = src
        self.pos = pos
        self.body_src = src


class Class:
    def __init__(self, name, scope, src, pos, bases, kind):
        self.name = name
        self.scope = scope  # enclosing namespaces and classes, outermost first
        self.qual = "::".join(scope + [name])
        self.src = src
        self.pos = pos
        self.bases = bases  # as written
        self.kind = kind
        self.methods = []
        self.members = []  # (name, is_array, pos) of data members
        self.body = None


class Program:
    def __init__(self):
        self.classes = {}  # qualified name -> Class
        self.by_name = {}  # last name -> [Class]
        self.out_of_line = []  # (scope, qualified name, Source, (body start, end), pos)
        self.aliases = []  # (scope, alias, target as written)
        self.pointers = []  # (scope, pointee as written, variable, Source, pos) of global pointers
        self.holder_templates = {"Neighbour"}
        self.sources = []

    # ---------------------------------------------------------------- reading

    def read(self, src):
        self.sources.append(src)
        for m in re.finditer(r"template\s*<\s*(?:class|typename)\s+(\w+)\s*>\s*using\s+(\w+)\s*=\s*"
                             r"(?:[\w:]*::)?Neighbour\s*<\s*\1\s*>", src.code):
            self.holder_templates.add(m.group(2))
        self.scope(src, 0, len(src.code), [], None)

    def scope(self, src, begin, end, names, cls):
        src.scopes.append((begin, end, names))
        code = src.code
        head = begin
        i = begin
        while i < end:
            c = code[i]
            if c == ";":
                self.statement(src, head, i, names, cls)
                head = i + 1
            elif c == ":" and cls is not None:
                m = ACCESS.search(code, head, i + 1)
                if m and m.end() == i + 1:
                    head = i + 1
            elif c == "(":
                # Braces inside parentheses (lambdas, braced arguments) belong to an expression.
                i = matching(code, i, "(", ")")
            elif c == "{":
                close = matching(code, i, "{", "}")
                if self.block(src, head, i, close, names, cls):
                    head = close + 1
                i = close
            elif c == "}":
                head = i + 1
            i += 1

    def block(self, src, head, open_, close, names, cls):
        """Handles the block at open_; false when it is part of a statement that goes on (an
        initializer), whose head then stays."""
        code = src.code
        text = code[head:open_]
        stripped = text.strip()
        pos = head + (len(text) - len(text.lstrip()))
        flat = strip_templates(re.sub(r"operator\s*[^\s(]+", "operator", stripped))
        m = NAMESPACE_HEAD.search(stripped)
        if m and "(" not in stripped:
            parts = [p for p in m.group(1).split("::") if p]
            self.scope(src, open_ + 1, close, names + parts, None)
            return True
        if re.match(r'^extern\s+"_*"$', stripped):
            self.scope(src, open_ + 1, close, names, None)
            return True
        if not stripped:
            return True
        if ENUM_HEAD.search(flat) and "(" not in flat and "=" not in flat:
            return True
        m = CLASS_HEAD.match(flat)
        if m:
            written = stripped[stripped.find(m.group(2)) + len(m.group(2)):]
            colon = re.search(r"(?<!:):(?!:)", written)
            raw = written[colon.end():] if colon else ""
            bases = [re.sub(r"^(?:(?:public|private|protected|virtual)\s+)+", "", b.strip())
                     for b in split_top(raw) if b.strip()]
            c = Class(m.group(2), names, src, pos, bases, m.group(1))
            c.body = (open_ + 1, close)
            self.add_class(c)
            self.scope(src, open_ + 1, close, names + [c.name], c)
            return True
        if "=" not in flat.split("(")[0] and FUNCTION_END.search(flat):
            self.function(src, stripped, pos, (open_ + 1, close), names, cls)
            return True
        return False

    def function(self, src, head, pos, body, names, cls):
        name, qual = function_name(head)
        if name is None:
            return
        virtual = re.search(r"\bvirtual\b", head) is not None
        override = OVERRIDE.search(head) is not None
        if cls is not None and not qual:
            cls.methods.append(Method(name, virtual, override, body, False, src, pos))
        elif qual:
            self.out_of_line.append((names, qual, name, src, body, pos))

    def statement(self, src, head, end, names, cls):
        text = src.code[head:end]
        stripped = text.strip()
        pos = head + (len(text) - len(text.lstrip()))
        m = re.match(r"^(?:template\s*<[^;]*>\s*)?using\s+(\w+)\s*=\s*(.+)$", stripped, re.S)
        if m:
            self.aliases.append((names, m.group(1), m.group(2).strip()))
            return
        if cls is None or re.match(r"^static\b", stripped):
            self.pointer(src, stripped, pos, names)
        if cls is None or not stripped:
            return
        decl = re.sub(r"^template\s*<.*?>\s*", "", stripped, flags=re.S)
        if re.match(r"^(using|typedef|friend|static|enum|class|struct|union|constexpr|inline\s+static|static_assert)\b",
                    decl):
            return
        flat = strip_templates(re.sub(r"operator\s*[^\s(]+", "operator", decl))
        cut = cut_initializer(flat)
        if "(" in cut:
            name, qual = function_name(decl)
            if name is None or qual or re.search(r"=\s*(default|delete)\s*$", flat):
                return
            virtual = re.search(r"\bvirtual\b", decl) is not None
            pure = re.search(r"=\s*0\s*$", flat) is not None
            cls.methods.append(Method(name, virtual, OVERRIDE.search(flat) is not None, None, pure, src, pos))
            return
        m = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])?\s*$", cut)
        if m:
            cls.members.append((m.group(1), m.group(2) is not None, pos))

    def pointer(self, src, decl, pos, names):
        """Notes a plain pointer variable declared at namespace scope or as a static member."""
        m = GLOBAL_POINTER.match(decl)
        if m:
            self.pointers.append((names, m.group(1), m.group(2), src, pos))

    def add_class(self, c):
        if c.qual in self.classes:
            # A forward declaration has no body and never reaches here; a second definition
            # (a test's, an #if branch) keeps the first.
            return
        self.classes[c.qual] = c
        self.by_name.setdefault(c.name, []).append(c)

    # ---------------------------------------------------------------- names

    def resolve(self, written, scope):
        """The class a name written in scope names, through aliases; None when unknown."""
        written = re.sub(r"\s+", "", written)
        written = written[2:] if written.startswith("::") else written
        if written.startswith("class") or written.startswith("struct"):
            written = written.split(None, 1)[-1]
        for depth in range(len(scope), -1, -1):
            prefix = scope[:depth]
            full = "::".join(prefix + [written])
            if full in self.classes:
                return self.classes[full]
            for ascope, alias, target in self.aliases:
                if "::".join(ascope + [alias]) == full:
                    held = self.held(target)
                    return self.resolve(held if held else target, ascope)
        last = written.split("::")[-1]
        candidates = [c for c in self.by_name.get(last, []) if c.qual.endswith(written)]
        return candidates[0] if len(candidates) == 1 else None

    def held(self, written):
        """X of Neighbour<X> (or another holder template), else None."""
        m = re.match(r"^(?:[\w:]*::)?(\w+)\s*<\s*(.+)\s*>$", written.strip(), re.S)
        if m and m.group(1) in self.holder_templates:
            return m.group(2).strip()
        return None


def split_top(s):
    """s split at commas outside brackets."""
    parts, depth, cur = [], 0, []
    for ch in s:
        if ch in "<([{":
            depth += 1
        elif ch in ">)]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def cut_initializer(flat):
    """A declaration up to its initializer (= or a brace)."""
    depth = 0
    for k, ch in enumerate(flat):
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        elif ch in "={" and depth == 0:
            return flat[:k]
    return flat


def function_name(head):
    """(name, qualifier) of a function head: the name before the first parenthesis outside
    template brackets; None for what is not a function."""
    depth = 0
    for k, ch in enumerate(head):
        if ch == "<":
            depth += 1
        elif ch == ">" and depth > 0:
            depth -= 1
        elif ch == "(" and depth == 0:
            before = head[:k].rstrip()
            m = re.search(r"((?:[A-Za-z_]\w*(?:<[^()]*>)?\s*::\s*)*)(~?[A-Za-z_]\w*|operator\s*\S+)$", before)
            if not m:
                return None, None
            name = m.group(2)
            if name in {"if", "for", "while", "switch", "return", "sizeof", "decltype", "alignas", "catch",
                        "static_assert", "noexcept"}:
                return None, None
            qual = re.sub(r"\s+", "", m.group(1))
            qual = strip_templates(qual).rstrip(":").rstrip(":")
            return name, qual
    return None, None


def load():
    p = Program()
    for rel in cpp_scan.sources(ROOT, ["."], SOURCE, skip=SKIP):
        p.read(Source(rel))
    return p



# ---------------------------------------------------------------- the ledger as the code has it

def literal(src, pos):
    """The string literal starting at pos of the original text."""
    end = src.code.find('"', pos + 1)
    return src.text[pos + 1:end]


def call_args(src, open_paren):
    close = matching(src.code, open_paren, "(", ")")
    return open_paren, close


class Ledger:
    def __init__(self, prog):
        self.prog = prog
        self.interfaces = {}  # qual -> (Class, [where it is held])
        self.holders = {}  # qual -> Class
        self.declarations = []  # (src, pos, interface Class or None, written, owner, [(name, pos)])
        self.problems = []
        self.attach_out_of_line()
        self.find()

    def attach_out_of_line(self):
        for names, qual, name, src, body, pos in self.prog.out_of_line:
            c = self.prog.resolve(qual, names)
            if c is None:
                continue
            for m in c.methods:
                if m.name == name and m.body is None and not m.pure:
                    m.body = body
                    m.body_src = src
                    m.out_of_line = (src, pos)
                    break

    def note_interface(self, written, src, pos):
        c = self.prog.resolve(written, src.scope_at(pos))
        if c is None:
            return None
        self.interfaces.setdefault(c.qual, (c, []))[1].append(src.where(pos))
        return c

    def find(self):
        holders = "|".join(sorted(self.prog.holder_templates))
        held = re.compile(r"\b(?:" + holders + r")\s*<")
        for src in self.prog.sources:
            code = src.code
            if src.path.startswith("util" + os.sep) and os.path.basename(src.path).startswith(("Neighbour", "Seams")):
                continue
            for m in held.finditer(code):
                close = matching(code, m.end() - 1, "<", ">")
                written = code[m.end():close].strip()
                if re.fullmatch(r"[\w:]+", written):
                    self.note_interface(written, src, m.start())
            for m in re.finditer(r"\bSlots\s*<", code):
                close = matching(code, m.end() - 1, "<", ">")
                written = code[m.end():close].strip()
                c = self.prog.resolve(written, src.scope_at(m.start()))
                if c is not None:
                    self.holders[c.qual] = c
            for m in re.finditer(r"\bansweredWhile\b", code):
                self.declaration(src, m)

    def declaration(self, src, m):
        code = src.code
        rest = code[m.end():]
        template = re.match(r"\s*<", rest)
        after = m.end()
        if template:
            after = matching(code, m.end() + template.end() - 1, "<", ">") + 1
        paren = re.match(r"\s*\(", code[after:])
        if not paren:
            return
        open_ = after + paren.end() - 1
        close = matching(code, open_, "(", ")")
        args = code[open_ + 1:close]
        typeid = re.match(r"\s*typeid\s*\(\s*([\w:]+)\s*\)", args)
        if typeid:
            written = typeid.group(1)
        else:
            before = code[:m.start()].rstrip()
            if not before.endswith("::"):
                return
            q = re.search(r"((?:[\w]+\s*(?:<[^<>;]*(?:<[^<>;]*>[^<>;]*)*>)?\s*::\s*)+)$", before)
            if not q:
                return
            written = re.sub(r"\s+", "", q.group(1))[:-2]
        interface = self.interface_of(written, src, m.start())
        owner = re.search(r'"', args)
        owner_name = literal(src, open_ + 1 + owner.start()) if owner else "?"
        listed = [(a.group(2), open_ + 1 + a.start()) for a in
                  re.finditer(r"\bSEAM_ANSWERS(_AS)?\s*\(\s*[\w:]+\s*,\s*(\w+)", args)]
        self.declarations.append((src, m.start(), interface, written, owner_name, listed))

    def interface_of(self, written, src, pos):
        """The interface a holder written as Neighbour<X>, an alias of one, or a class that
        derives from Installed<X> answers for."""
        inner = self.prog.held(written)
        scope = src.scope_at(pos)
        if inner:
            return self.prog.resolve(inner, scope)
        c = self.prog.resolve(written, scope)
        return c


def defaults(c):
    """The default-bodied methods of an interface: virtual, with a body, not the destructor."""
    return [m for m in c.methods if m.virtual and m.body is not None and not m.name.startswith("~")]


DEFAULT_FIRST = re.compile(r"^\s*SEAM_DEFAULT\s*\(\s*\)\s*;")


def check(led):
    prog = led.prog
    problems = []
    # Interfaces an owner declares by typeid are on the ledger as well.
    for src, pos, interface, written, owner, listed in led.declarations:
        if interface is None:
            problems.append(f"{src.where(pos)}: {owner} declares {written}, which is no class of the library")
            continue
        led.interfaces.setdefault(interface.qual, (interface, []))[1].append(src.where(pos))

    # Every default body says SEAM_DEFAULT() first.
    for qual, (c, _) in sorted(led.interfaces.items()):
        for m in defaults(c):
            s = m.body_src
            if not DEFAULT_FIRST.match(s.code[m.body[0]:m.body[1]]):
                problems.append(f"{s.where(m.body[0])}: the default body of {qual}::{m.name} does not start with "
                                f"SEAM_DEFAULT()")

    # SEAM_DEFAULT() only in interfaces on the ledger.
    on_ledger = set(led.interfaces)
    for qual, c in sorted(prog.classes.items()):
        if qual in on_ledger:
            continue
        for m in c.methods:
            if m.body is not None and "SEAM_DEFAULT" in m.body_src.code[m.body[0]:m.body[1]]:
                problems.append(f"{c.src.where(c.pos)}: {qual} has default bodies (SEAM_DEFAULT() in {m.name}) but "
                                f"no holder or owner's declaration puts it on the ledger")
                break

    # Each owner's declaration names every default-bodied method of its interface.
    for src, pos, interface, written, owner, listed in led.declarations:
        if interface is None:
            continue
        wanted = {m.name for m in defaults(interface)}
        named = {n for n, _ in listed}
        for name in sorted(wanted - named):
            problems.append(f"{src.where(pos)}: {owner}'s declaration of {interface.qual} leaves out "
                            f"{interface.qual}::{name}, which has a default body")
        methods = {m.name for m in interface.methods}
        for name, at in listed:
            if name not in wanted:
                why = "has no default body" if name in methods else "is no method of it"
                problems.append(f"{src.where(at)}: {owner}'s declaration of {interface.qual} names {name}, which {why}")

    # Each slot holder's forEachSlot names every member, and the owners fill members only.
    for qual, c in sorted(led.holders.items()):
        each = [m for m in c.methods if m.name == "forEachSlot" and m.body is not None]
        if not each:
            problems.append(f"{c.src.where(c.pos)}: {qual} is held by Slots<> but has no forEachSlot")
            continue
        body = c.src.code[each[0].body[0]:each[0].body[1]]
        text = c.src.text[each[0].body[0]:each[0].body[1]]
        named = {}
        for f in re.finditer(r'\bf\s*\(\s*"', body):
            name = literal_at(text, f.end() - 1)
            value = re.match(r'"[^"]*"\s*,\s*(\w+)', body[f.end() - 1:])
            named[name] = value.group(1) if value else None
            if value and value.group(1) != name:
                problems.append(f"{c.src.where(each[0].body[0] + f.start())}: {qual}::forEachSlot names {name} "
                                f"for the member {value.group(1)}")
        members = {n for n, _, _ in c.members}
        for name, array, at in c.members:
            if array:
                if not re.search(r",\s*" + name + r"\s*\[", body):
                    problems.append(f"{c.src.where(at)}: {qual}::{name} is a slot that {qual}::forEachSlot does not name")
            elif name not in named:
                problems.append(f"{c.src.where(at)}: {qual}::{name} is a slot that {qual}::forEachSlot does not name")
        for name, member in named.items():
            if member is not None and member not in members:
                problems.append(f"{c.src.where(each[0].body[0])}: {qual}::forEachSlot names {name}, which is no "
                                f"member of it")

    # Every answer gives each default-bodied method of its interface, or the waiting list says
    # why it leaves it: a removed override fails here by name.
    waiting = waiting_methods()
    for qual, c in sorted(prog.classes.items()):
        if qual in led.interfaces:
            continue
        for interface in answered(prog, c, led):
            given = overridden(prog, c, led)
            for m in defaults(interface):
                if m.name not in given and f"{interface.qual}::{m.name}" not in waiting:
                    problems.append(f"{c.src.where(c.pos)}: {qual} answers {interface.qual} but leaves "
                                    f"{interface.qual}::{m.name} to its default, and the waiting list does not "
                                    f"say why")

    # A seam interface reached through a plain global pointer: its answer is invisible to the
    # ledger, and nothing refuses a second one.
    for names, written, variable, src, pos in prog.pointers:
        c = prog.resolve(written, names)
        if c is not None and c.qual in led.interfaces:
            problems.append(f"{src.where(pos)}: {variable} holds the seam interface {c.qual} by a plain pointer; "
                            f"a korvo_util::Neighbour<{c.qual}> holds it, so the ledger sees what answers it")

    # One declaration a statement: in a chain, one that answers nothing skips the rest.
    for src in prog.sources:
        for m in re.finditer(r"(&&|\|\||\?)\s*((?:[\w:]+(?:<[^;]*?>)?::)*(?:answeredWhile|filledWhile|declareAt|"
                             r"declareSlots)\b)", src.code):
            problems.append(f"{src.where(m.start(2))}: a seam declaration chained after {m.group(1)}: one that "
                            f"answers nothing skips those after it; each its own statement")
    return problems


def base_classes(prog, c):
    for b in c.bases:
        inner = prog.held(b)
        found = prog.resolve(inner if inner else b, c.scope)
        if found is not None and found is not c:
            yield found


def answered(prog, c, led):
    """The seam interfaces c derives from, and the interfaces those derive from."""
    found, todo = [], [b for b in base_classes(prog, c) if b.qual in led.interfaces]
    while todo:
        b = todo.pop(0)
        if b not in found:
            found.append(b)
            todo += [a for a in base_classes(prog, b) if a.qual in led.interfaces]
    return found


def overridden(prog, c, led, seen=None):
    """The methods c and its bases that are no seam interfaces declare."""
    seen = set() if seen is None else seen
    if c.qual in seen or c.qual in led.interfaces:
        return set()
    seen.add(c.qual)
    names = {m.name for m in c.methods}
    for b in base_classes(prog, c):
        names |= overridden(prog, b, led, seen)
    return names


def waiting_methods():
    """The `Interface::method` lines of the waiting list."""
    names = set()
    path = os.path.join(ROOT, "app", "seams-waiting.txt")
    if not os.path.isfile(path):
        return names
    for line in open(path, encoding="utf-8"):
        fields = line.split()
        if fields and not fields[0].startswith("#"):
            names.add(fields[0])
    return names


def literal_at(text, pos):
    end = text.find('"', pos + 1)
    return text[pos + 1:end]


def counted(n, one, many=None):
    return f"{n} {one if n == 1 else (many or one + 's')}"


def main():
    led = Ledger(load())
    problems = check(led)
    for p in problems:
        print(p)
    count = sum(len(defaults(c)) for c, _ in led.interfaces.values())
    print(f"check-seams: {counted(len(led.interfaces), 'interface')} with {counted(count, 'default body', 'default bodies')}, "
          f"{counted(len(led.declarations), 'owner declaration')}, {counted(len(led.holders), 'slot holder')}; "
          f"{counted(len(problems), 'problem')}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

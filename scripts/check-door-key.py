#!/usr/bin/env python3
"""The door key's macro comes from the build only, and window code makes no key or keyless set by a cast.

TRESK_HOLDS_DOOR_KEY makes engine::doors::Ring::key() exist (engine/base/DoorKey.h). The build
defines it for the layers that hold the key and the doors' own sources, in the two functions of
cmake/TreskLayers.cmake that say so (tresk_holds_door_key, tresk_door_sources); a source that
defined it itself would make keys wherever it liked. So this fails on:
- a C or C++ source that defines or undefines it, however the directive is spelt (spaces or a
  comment after the '#', the '%:' digraph, a line continued with a backslash);
- a CMake file that names it outside the bodies of those two functions (a definition added to a
  target, a source or a folder by hand).
Reading the macro (#if defined ...) is no fault.

The compiler refuses a key a window makes itself and a store's set cast down to a keyless kind,
but not what goes past the type system: a reinterpret_cast, a static_cast through void*, a
C-style cast, std::bit_cast or std::memcpy of a look-alike's bytes or pointer, a union that holds
one beside the other. So in window code (WINDOW_FOLDERS) this also fails on such a cast, copy or
union whose type or operand names a door key type (engine::doors::Key, Ring, TakeKey) or a set
of the logic event bus (its kinds, their base, a set by its member name, or a name the file
declares of one of those types or aliases to one). A cast of anything else is no fault. Nor does
window code take the logic connection itself (LogicNet::currentConnection, GetValidConnection,
LogicNet::Connection): its members take no key, so it would send past the acts guard, make up a
connect result or drop the connection; a window sends through SendCmd and asks LogicNet whether
it is up.

tests/fixtures/ holds the trees the checks and the compile cases read, which the build does not
compile. Prints each fault with its file and line and exits 1 when there is one. `--root DIR`
reads another tree (the check's own test); `--window FILE...` reads those files as window code
and nothing else (the attack cases).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
WINDOW_FILES = None
if len(sys.argv) == 3 and sys.argv[1] == "--root":
    ROOT = os.path.abspath(sys.argv[2])
elif len(sys.argv) >= 3 and sys.argv[1] == "--window":
    WINDOW_FILES = sys.argv[2:]
elif len(sys.argv) != 1:
    sys.exit("usage: check-door-key.py [--root DIR | --window FILE...]")

MACRO = "TRESK_HOLDS_DOOR_KEY"
SOURCE = (".h", ".hpp", ".hh", ".inc", ".ipp", ".cpp", ".cc", ".cxx", ".c")
SKIP = {".git", "build", "third_party"}
DIRECTIVE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(define|undef)\b[ \t]*" + MACRO + r"\b", re.M)
CMAKE_FUNCTION = re.compile(r"^[ \t]*function[ \t]*\([ \t]*(\w+)", re.I)
CMAKE_END = re.compile(r"^[ \t]*endfunction[ \t]*\(", re.I)
CMAKE_HOLDERS = {"tresk_holds_door_key", "tresk_door_sources"}

# The folders of window code: every target that builds windows, none of which holds the key.
WINDOW_FOLDERS = ("ui", "app", "GameCity", "workshop/ui", "workshop/screens", "battle/ui", "battle/view",
                  "battle/scene")
# The key's types, and the logic event bus's sets with their common base.
KEY_TYPES = {"Key", "Ring", "TakeKey"}
SET_TYPES = {"LogicEventSet", "StoreEventSet", "WorldEventSet", "UiEventSet", "OrderedEventSet"}
# Where the bus's sets are named: X(Name, Kind) per set.
EVENT_LIST = os.path.join("events", "LogicEventList.h")
CASTS = re.compile(r"\b(reinterpret_cast|static_cast|bit_cast|start_lifetime_as|launder)\s*<")
BUILTIN_CAST = re.compile(r"\b__builtin_bit_cast\s*\(")
COPIES = re.compile(r"\b(memcpy|memmove|__builtin_memcpy|__builtin_memmove|memcpy_s|bcopy)\s*\(")
UNION = re.compile(r"\bunion\b[^{;()]*\{")
# The raw logic connection and the accessors that hand it out.
CONNECTION = re.compile(r"\b(currentConnection|GetValidConnection)\b|\bLogicNet\s*::\s*(Connection)\b")
# A C-style cast to a pointer or reference: `(T*)`, `(const T&)`, followed by its operand.
C_CAST = re.compile(r"\(\s*((?:const\s+|volatile\s+)*[A-Za-z_][\w:\s<>,]*?[\s*&]*[*&]\s*(?:const\s*)?)\)\s*(?=[\w&*(:])")


def files():
    for top, dirs, names in os.walk(ROOT):
        rel_top = os.path.relpath(top, ROOT)
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("build")
                         and os.path.normpath(os.path.join(rel_top, d)) != os.path.join("tests", "fixtures"))
        for name in sorted(names):
            yield os.path.normpath(os.path.join(rel_top, name))


def source_faults(rel, text):
    # Comments and literals blanked, then continued lines spliced as the compiler splices them
    # (a backslash and its newline may even split the name); each character keeps its line.
    code = cpp_scan.blank(text)
    spliced, lines, line = [], [], 1
    i = 0
    while i < len(code):
        if code.startswith("\\\n", i):
            i += 2
            line += 1
            continue
        spliced.append(code[i])
        lines.append(line)
        if code[i] == "\n":
            line += 1
        i += 1
    joined = "".join(spliced)
    for m in DIRECTIVE.finditer(joined):
        verb = "defines" if m.group(1) == "define" else "undefines"
        yield f"{rel}:{lines[m.start()]}: {verb} {MACRO}, which only the build defines (cmake/TreskLayers.cmake)"


def cmake_faults(rel, text):
    inside = None
    for number, line in enumerate(text.split("\n"), 1):
        code = line.split("#", 1)[0]
        m = CMAKE_FUNCTION.match(code)
        if m:
            inside = m.group(1).lower()
        elif CMAKE_END.match(code):
            inside = None
        elif MACRO in code and inside not in CMAKE_HOLDERS:
            yield (f"{rel}:{number}: names {MACRO} outside tresk_holds_door_key and tresk_door_sources: "
                   f"a target or a source holds the key through those two only")


def event_names():
    try:
        with open(os.path.join(ROOT, EVENT_LIST), encoding="utf-8") as f:
            return set(re.findall(r"\bX\(\s*(\w+)\s*,", f.read()))
    except OSError:
        return set()


def angle_close(code, start):
    """Index of the '>' closing the '<' at start ('->' and '>>' taken as the compiler takes them), or -1."""
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in "<([{":
            depth += 1
        elif c == ">" and code[i - 1] != "-":
            depth -= 1
            if depth == 0:
                return i
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return -1
        elif c == ";":
            return -1
        i += 1
    return -1


class Watched:
    """The names a file's casts are judged by: the key's and the sets' types, the bus's set
    members, and what the file itself declares of them (aliases, then variables)."""

    def __init__(self, code, events):
        self.events = events
        qualified = r"(?:\bengine\s*::\s*)?\bdoors\s*::\s*(?:" + "|".join(sorted(KEY_TYPES)) + r")\b"
        # A bare Key or Ring is a key only where the file opened the key's namespace.
        opened = re.search(r"\busing\s+namespace\s+(?:engine\s*::\s*)?doors\b|\bnamespace\s+(?:engine\s*::\s*)?doors\b"
                           r"|\busing\s+(?:engine\s*::\s*)?doors\s*::", code)
        bare = set(SET_TYPES) | (set(KEY_TYPES) if opened else set())
        self.types = re.compile(qualified + r"|\b(?:" + "|".join(sorted(bare)) + r")\b")
        self.aliases = set()
        # `using A = ...;` and `typedef ... A;` over a watched type, to a fixed point.
        alias_defs = [(m.group(1), m.group(2)) for m in re.finditer(r"\busing\s+(\w+)\s*=\s*([^;]*);", code)]
        alias_defs += [(m.group(2), m.group(1)) for m in re.finditer(r"\btypedef\b([^;]*?)\b(\w+)\s*;", code)]
        changed = True
        while changed:
            changed = False
            for name, rhs in alias_defs:
                if name not in self.aliases and (self.names_type(rhs) or self.names_set(rhs)):
                    self.aliases.add(name)
                    changed = True
        # Variables, parameters and members declared of a watched type (or by decltype of one).
        self.variables = set()
        kinds = self.type_pattern()
        for m in re.finditer(r"(?:" + kinds + r")(?:\s*<[^;{}()]*?>)?[\s*&]*(?:const\s*[*&]*\s*)?\b([A-Za-z_]\w*)\s*(?=[=;,)\[{(])",
                             code):
            self.variables.add(m.group(m.lastindex))
        for m in re.finditer(r"\bauto\s*[*&]*\s*([A-Za-z_]\w*)\s*=\s*([^;]*);", code):
            if self.names_set(m.group(2)) or self.names_type(m.group(2)):
                self.variables.add(m.group(1))
        self.variables -= {"const", "override", "final", "operator"}

    def type_pattern(self):
        parts = [self.types.pattern]
        if self.aliases:
            parts.append(r"\b(?:" + "|".join(sorted(self.aliases)) + r")\b")
        return "(?:" + "|".join(parts) + ")"

    def names_type(self, text):
        return bool(self.types.search(text)) or any(re.search(r"\b" + a + r"\b", text) for a in self.aliases)

    def names_set(self, text):
        # A set by its member: bus.FriendInfoUpdate, bus->FriendInfoUpdate, &System::FriendInfoUpdate.
        for m in re.finditer(r"(?:\.|->|::)\s*([A-Za-z_]\w*)", text):
            if m.group(1) in self.events:
                return True
        return False

    def names_variable(self, text):
        return any(v in self.variables for v in cpp_scan.IDENT.findall(text))

    def watched(self, text):
        return self.names_type(text) or self.names_set(text) or self.names_variable(text)


def operand_after(code, i):
    """The operand of a C-style cast that starts at i: a unary chain of names, members, calls and
    subscripts, or a parenthesised expression."""
    j = i
    while j < len(code) and code[j] in " \t\n&*":
        j += 1
    start = j
    while j < len(code):
        c = code[j]
        if c.isalnum() or c in "_:":
            j += 1
        elif c == "." or code.startswith("->", j):
            j += 2 if c == "-" else 1
        elif c in "([":
            end = cpp_scan.closing(code, j, c, ")" if c == "(" else "]")
            if end < 0:
                break
            j = end + 1
        else:
            break
    return code[start:j]


def cast_faults(rel, text, events):
    code = cpp_scan.blank(text)
    names = Watched(code, events)
    found = {}

    def fault(pos, what):
        line = cpp_scan.line_of(code, pos)
        found.setdefault(line, f"{rel}:{line}: {what}: window code makes no key or keyless set past the compiler "
                               f"(it hears a store through its doors)")

    for m in CASTS.finditer(code):
        close = angle_close(code, m.end() - 1)
        if close < 0:
            continue
        target = code[m.end():close]
        operand = ""
        k = close + 1
        while k < len(code) and code[k] in " \t\n":
            k += 1
        if k < len(code) and code[k] == "(":
            end = cpp_scan.closing(code, k, "(", ")")
            operand = code[k + 1:end] if end > 0 else ""
        kind = m.group(1)
        if kind == "launder":
            hit = names.watched(target) or names.watched(operand)
        elif kind == "static_cast":
            # Up- and down-casts the compiler judges; through void* it cannot.
            hit = names.names_type(target) or (re.search(r"\bvoid\b", target) and names.watched(operand))
        else:
            hit = names.watched(target) or names.watched(operand)
        if hit:
            fault(m.start(), f"a {kind} to or from a door key or a store's set")
    for m in BUILTIN_CAST.finditer(code):
        end = cpp_scan.closing(code, m.end() - 1, "(", ")")
        if end > 0 and names.watched(code[m.end():end]):
            fault(m.start(), "a __builtin_bit_cast to or from a door key or a store's set")
    for m in COPIES.finditer(code):
        end = cpp_scan.closing(code, m.end() - 1, "(", ")")
        if end > 0 and names.watched(code[m.end():end]):
            fault(m.start(), f"a {m.group(1)} into or out of a door key or a store's set")
    for m in UNION.finditer(code):
        end = cpp_scan.closing(code, m.end() - 1, "{", "}")
        if end > 0 and names.names_type(code[m.end():end]):
            fault(m.start(), "a union over a door key or a store's set")
    for m in C_CAST.finditer(code):
        target = m.group(1)
        before = code[:m.start()].rstrip()
        # A call's or a declaration's parentheses are no cast: `f(T& t)`, `sizeof(T*)`.
        if before and (before[-1].isalnum() or before[-1] in "_>]"):
            continue
        if names.names_type(target) or (re.search(r"\b(?:void|char|unsigned|signed|std\s*::\s*byte|uint8_t|int8_t)\b", target)
                                         and names.watched(operand_after(code, m.end()))):
            fault(m.start(), "a C-style cast to or from a door key or a store's set")
    for m in CONNECTION.finditer(code):
        line = cpp_scan.line_of(code, m.start())
        found.setdefault(line, f"{rel}:{line}: takes the logic connection ({m.group(1) or 'LogicNet::Connection'}), whose "
                               f"members take no key: a window sends through LogicNet::SendCmd")
    for line in sorted(found):
        yield found[line]


def in_window_folder(rel):
    rel = rel.replace(os.sep, "/")
    return any(rel == f or rel.startswith(f + "/") for f in WINDOW_FOLDERS)


def main():
    faults = []
    events = event_names()
    if WINDOW_FILES is not None:
        for path in WINDOW_FILES:
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    faults.extend(cast_faults(os.path.relpath(path, ROOT), f.read(), events))
            except OSError as e:
                faults.append(f"{path}: cannot be read: {e}")
        for fault in faults:
            print(fault)
        return 1 if faults else 0
    for rel in files():
        name = os.path.basename(rel)
        is_cmake = name == "CMakeLists.txt" or name.endswith(".cmake")
        if not is_cmake and not name.endswith(SOURCE):
            continue
        try:
            with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError as e:
            faults.append(f"{rel}: cannot be read: {e}")
            continue
        if not is_cmake and in_window_folder(rel):
            faults.extend(cast_faults(rel, text, events))
        if MACRO not in text and "\\\n" not in text:
            continue
        faults.extend(cmake_faults(rel, text) if is_cmake else source_faults(rel, text))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

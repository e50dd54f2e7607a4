#!/usr/bin/env python3
"""The door key's macro comes from the build only.

TRESK_HOLDS_DOOR_KEY makes engine::doors::Ring::key() exist (engine/base/DoorKey.h). The build
defines it for the layers that hold the key and the doors' own sources, in the two functions of
cmake/TreskLayers.cmake that say so (tresk_holds_door_key, tresk_door_sources); a source that
defined it itself would make keys wherever it liked. So this fails on:
- a C or C++ source that defines or undefines it, however the directive is spelt (spaces or a
  comment after the '#', the '%:' digraph, a line continued with a backslash);
- a CMake file that names it outside the bodies of those two functions (a definition added to a
  target, a source or a folder by hand).
Reading the macro (#if defined ...) is no fault. tests/fixtures/ holds the trees the checks and
the compile cases read, which the build does not compile. Prints each fault with its file and
line and exits 1 when there is one. `--root DIR` reads another tree (the check's own test).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
if len(sys.argv) == 3 and sys.argv[1] == "--root":
    ROOT = os.path.abspath(sys.argv[2])
elif len(sys.argv) != 1:
    sys.exit("usage: check-door-key.py [--root DIR]")

MACRO = "TRESK_HOLDS_DOOR_KEY"
SOURCE = (".h", ".hpp", ".hh", ".inc", ".ipp", ".cpp", ".cc", ".cxx", ".c")
SKIP = {".git", "build", "third_party"}
DIRECTIVE = re.compile(r"^[ \t]*(?:#|%:)[ \t]*(define|undef)\b[ \t]*" + MACRO + r"\b", re.M)
CMAKE_FUNCTION = re.compile(r"^[ \t]*function[ \t]*\([ \t]*(\w+)", re.I)
CMAKE_END = re.compile(r"^[ \t]*endfunction[ \t]*\(", re.I)
CMAKE_HOLDERS = {"tresk_holds_door_key", "tresk_door_sources"}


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


def main():
    faults = []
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
        if MACRO not in text and "\\\n" not in text:
            continue
        faults.extend(cmake_faults(rel, text) if is_cmake else source_faults(rel, text))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

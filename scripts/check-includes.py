#!/usr/bin/env python3
"""Every project include of a layer's files names a file of that layer or of a layer it links.

The layers and their links come from the tresk_layer() calls of the CMakeLists.txt files (a
layer's DEPS are linked PUBLIC, so links are followed through). A file belongs to the layer
whose folder holds it (DIR, or the calling folder, minus its EXCLUDEd subfolders, plus folders
given as SOURCES). Includes that name no file of the source tree (system and generated
headers) are not checked. The core below the screens, but for session/ and platform/, includes
nothing of engine/ beyond engine/base/, as the top README says. Prints each wrong include and
exits 1 when there is one.
"""

import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SKIP = {"build", "tests", "bench", "fuzz", "tools", "testkit", "res", "scripts", "cmake", ".git"}
CALL = re.compile(r"tresk_layer\((.*?)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
KEYWORDS = {"DIR", "EXCLUDE", "DEPS", "SOURCES"}
# The layers of the core (util/ to battle/) that include only engine/base/ of the engine: the
# connections (session/) and the platform's services (platform/) use its scheduler, references,
# HTTP client and host bridge.
ENGINE_BASE_ONLY = {"util", "events", "config", "net", "protocol", "mapinfo", "data", "battle"}


def layers():
    """name -> {"dirs": [folder], "exclude": [folder], "deps": [name]}"""
    found = {}
    for base, dirs, files in os.walk(ROOT):
        rel = os.path.relpath(base, ROOT)
        if rel.split(os.sep)[0] in SKIP:
            dirs[:] = []
            continue
        if "CMakeLists.txt" not in files:
            continue
        text = open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8").read()
        text = re.sub(r"#[^\n]*", "", text)
        # Folders globbed into a variable that a SOURCES list names.
        globs = {m.group(1): m.group(2) for m in re.finditer(
            r"file\(GLOB(?:_RECURSE)?\s+(\w+)\s+(?:CONFIGURE_DEPENDS\s+)?\"\$\{PROJECT_SOURCE_DIR\}/([^\"*]+)/\*\.cpp\"",
            text)}
        for call in CALL.finditer(text):
            words = call.group(1).split()
            name, key, entry = words[0], None, {"dirs": [], "exclude": [], "deps": []}
            folder = rel
            for w in words[1:]:
                if w in KEYWORDS:
                    key = w
                elif key == "DIR":
                    folder = os.path.join(rel, w.replace("${CMAKE_CURRENT_SOURCE_DIR}/", ""))
                elif key == "EXCLUDE":
                    entry["exclude"].append(w)
                elif key == "DEPS" and w.startswith("tresk_"):
                    entry["deps"].append(w[len("tresk_"):])
                elif key == "SOURCES":
                    var = re.fullmatch(r"\$\{(\w+)\}", w)
                    if var and var.group(1) in globs:
                        entry["dirs"].append(os.path.normpath(globs[var.group(1)]))
            entry["exclude"] = [os.path.normpath(os.path.join(folder, e)) for e in entry["exclude"]]
            entry["dirs"].insert(0, os.path.normpath(folder))
            found[name] = entry
    return found


def owner(path, table):
    """The layer whose folder holds path (the deepest folder wins), or None."""
    best, depth = None, -1
    for name, entry in table.items():
        for d in entry["dirs"]:
            inside = d == "." or path.startswith(d + os.sep)
            if not inside or any(path.startswith(e + os.sep) for e in entry["exclude"]):
                continue
            n = 0 if d == "." else d.count(os.sep) + 1
            if n > depth:
                best, depth = name, n
    return best


def reachable(name, table, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for dep in table.get(name, {}).get("deps", []):
        reachable(dep, table, seen)
    return seen


def main():
    table = layers()
    if not table:
        print("check-includes: no tresk_layer() call found", file=sys.stderr)
        return 1
    # engine/base sits below everything.
    for entry in table.values():
        entry["deps"].append("engine_base")
    problems = []
    checked = 0
    for base, dirs, files in os.walk(ROOT):
        rel = os.path.relpath(base, ROOT)
        if rel.split(os.sep)[0] in SKIP:
            dirs[:] = []
            continue
        for f in sorted(files):
            if not f.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                continue
            path = os.path.normpath(os.path.join(rel, f))
            layer = owner(path, table)
            if layer is None:
                continue
            allowed = reachable(layer, table)
            text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
            for m in INCLUDE.finditer(text):
                target = os.path.normpath(m.group(1))
                if not os.path.isfile(os.path.join(ROOT, target)):
                    continue
                checked += 1
                to = owner(target, table)
                line = text.count("\n", 0, m.start()) + 1
                if to is not None and to not in allowed:
                    problems.append(f"{path}:{line}: includes {target} of tresk_{to}, "
                                    f"which tresk_{layer} does not link")
                elif to == "engine" and layer in ENGINE_BASE_ONLY:
                    problems.append(f"{path}:{line}: includes {target} of tresk_engine; "
                                    f"tresk_{layer} includes only engine/base/ of the engine")
    for p in problems:
        print(p)
    print(f"check-includes: {checked} project includes, {len(problems)} outside the linked layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

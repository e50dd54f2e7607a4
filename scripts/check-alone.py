#!/usr/bin/env python3
"""Every source that a build tree compiles in a unity batch compiles alone too.

A batch includes its sources one after the other, so a file that lacks an include compiles there
when a file before it in its batch has that include. Each source of every batch of the tree is
put through the compiler's syntax check alone, with its batch's own compile line (from the tree's
compile_commands.json), as many at a time as there are jobs. The first source of a batch, and
those the tree compiles alone, are left to the build: nothing comes before them. Prints each source that does not compile alone with the
compiler's first lines about it, and exits 1 when there is one.

--share K checks a K-th of them: those whose path falls, with the checkout's commit, in one of K
lots. Another commit draws another lot, so every source is checked across commits, and every run
of one commit checks the same ones (CI's share; the whole check is the command without it).

Usage: check-alone.py BUILD_DIR [--jobs N] [--share K]
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

BATCH = re.compile(r"/unity/[^/]+/batch_\d+\.cpp$")
MEMBER = re.compile(r'^#include "([^"]+)"$', re.M)


def alone_commands(build_dir):
    """[(source, directory, argv)]: each batched source with its batch's line, checked alone."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    root = None
    cache = os.path.join(build_dir, "CMakeCache.txt")
    with open(cache, encoding="utf-8") as f:
        for line in f:
            if line.startswith("CMAKE_HOME_DIRECTORY:INTERNAL="):
                root = line.split("=", 1)[1].strip()
    if root is None:
        sys.exit(f"check-alone: {cache} names no source folder")
    out, seen = [], set()
    for e in entries:
        if not BATCH.search(e["file"]):
            continue
        with open(e["file"], encoding="utf-8") as f:
            members = MEMBER.findall(f.read())
        argv = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        at = argv.index("-c")
        for rel in members[1:]:
            if rel in seen:
                continue
            seen.add(rel)
            one = argv[:at] + argv[at + 2:]
            if "-o" in one:
                o = one.index("-o")
                del one[o:o + 2]
            out.append((rel, e["directory"], one + ["-fsyntax-only", os.path.join(root, rel)]))
    return out


def commit_of(root):
    """The checkout's commit, or None outside a git checkout."""
    r = subprocess.run(["git", "-C", root, "rev-parse", "HEAD"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    return r.stdout.strip() if r.returncode == 0 and r.stdout.strip() else None


def in_share(rel, commit, share):
    """Whether the source falls in this commit's lot of `share` lots."""
    lot = int(hashlib.sha256(f"{commit}:{rel}".encode()).hexdigest(), 16) % share
    return lot == 0


def check_one(item):
    rel, directory, argv = item
    r = subprocess.run(argv, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return rel, r.returncode, r.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--share", type=int, default=1)
    args = parser.parse_args()
    if args.share < 1:
        sys.exit("check-alone: --share takes a number of lots, 1 or more")
    commands = alone_commands(args.build_dir)
    every = len(commands)
    if args.share > 1:
        commit = commit_of(os.path.dirname(os.path.abspath(__file__)))
        if commit is None:
            print("check-alone: not a git checkout, so every source is checked")
        else:
            commands = [c for c in commands if in_share(c[0], commit, args.share)]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for rel, code, text in pool.map(check_one, commands):
            if code != 0:
                failed.append(rel)
                lines = text.splitlines()
                print(f"check-alone: {rel} does not compile alone:")
                for line in lines[:30]:
                    print(f"  {line}")
                if len(lines) > 30:
                    print(f"  ... {len(lines) - 30} more lines")
    share = f" (this commit's share of {every})" if len(commands) != every else ""
    print(f"check-alone: {len(commands)} sources of unity batches checked alone{share}, {len(failed)} do not compile alone")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

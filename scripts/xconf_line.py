#!/usr/bin/env python3
"""Prints one line of a config table file from its fields, for writing sample data.

Each argument is one field: an argument starting with "s:" is a string (written as its
byte length, a space and its bytes, with LF, tab, CR and backslash escaped), "f:" a float
(written as its bit pattern), anything else is written as it stands (ints, "-", "o", "@").

    python3 scripts/xconf_line.py 40180 "s:Network error"   ->  40180 14 Network error
"""
import struct
import sys


def field(arg: str) -> str:
    if arg.startswith("s:"):
        text = arg[2:]
        if text == "":
            return "-"
        raw = (text.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r"))
        return "%d %s" % (len(raw.encode("utf-8")), raw)
    if arg.startswith("f:"):
        return str(struct.unpack("<i", struct.pack("<f", float(arg[2:])))[0])
    return arg


if __name__ == "__main__":
    print("".join(field(a) + " " for a in sys.argv[1:]))

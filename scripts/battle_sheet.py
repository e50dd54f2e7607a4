#!/usr/bin/env python3
"""Writes the battle's sample sprite sheet, res/Gui/battle.plist and res/Gui/battle.png: the
skill bar's icons (the sample skill rows' icons and the placeholders) and the player info
window's placeholder, each a small square of its own colour. Run from the repository root after
changing the list here."""
import os
import struct
import zlib

SIZE = 32
FRAMES = [
    "skill_icon/wujineng.png",
    "skill_icon/empty.png",
    "skill_icon/axe.png",
    "HUD/bg_jineng.png",
    "Skill/skill_1.png",
    "Skill/skill_2.png",
    "Skill/skill_3.png",
    "Skill/skill_4.png",
    "Skill/skill_5.png",
]


def png(width, height, pixel):
    """An RGBA picture; pixel(x, y) gives its four bytes."""
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def colour(k):
    return bytes([(70 * k + 90) % 256, (130 * k + 40) % 256, (50 * k + 160) % 256, 255])


def main():
    out = os.path.join("res", "Gui")
    picture = png(SIZE * len(FRAMES), SIZE, lambda x, y: colour(x // SIZE))
    with open(os.path.join(out, "battle.png"), "wb") as f:
        f.write(picture)
    frames = "".join(
        "    <key>%s</key>\n    <dict>\n      <key>frame</key><string>{{%d,0},{%d,%d}}</string>\n"
        "      <key>rotated</key><false/>\n      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n"
        % (name, k * SIZE, SIZE, SIZE, SIZE, SIZE) for k, name in enumerate(FRAMES))
    with open(os.path.join(out, "battle.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n  <key>frames</key>\n'
                "  <dict>\n" + frames + "  </dict>\n  <key>metadata</key>\n  <dict>\n"
                "    <key>textureFileName</key><string>battle.png</string>\n  </dict>\n</dict>\n</plist>\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the share window, the two share choosers, the level-up popup, the course viewer and
the returning player's gift under res/Gui/, with the node trees their code looks up by path,
their animations, the level-up skeleton, the course picture sheet and the share picture. Run
from the repository root after changing a tree here."""
import os
import shutil
import struct

from layout_nodes import img, n, text, write_json

SCREEN = [1280, 720]

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def node(name, children=(), **kw):
    return n("Node", name, children, **kw)

def btn(name, pos=(0, 0), children=(), size=(80, 60), **kw):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True, **kw)

def item(name, pos=(0, 0)):
    quality = lay("Quality", [img(str(q), visible=False) for q in range(1, 8)])
    return lay(name, [img("Icon", size=[80, 80]), text("Num"), quality, img("Type", visible=False),
                      img("Super", visible=False)], size=[80, 80], position=list(pos))

def timeline(duration, animations):
    return {"duration": duration, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations]}

def write(name, root, tl=None):
    doc = {"frameRate": 60, "root": root}
    if tl:
        doc["timeline"] = tl
    write_json(os.path.join("res", "Gui", name + ".csb"), doc)

def share_window(video):
    gems = node("Style_Gems", [node("Sum", [text("Num")]), node("Addup", [text("Num")])], position=[300, 200])
    golds = node("Style_Golds", [node("Sum", [text("Num")]), node("Addup", [text("Num")])], position=[300, 200])
    wnd = [btn("Btn_Share", (300, 60)), btn("Btn_Close", (560, 360), size=(60, 60)), gems, golds]
    if video:
        cell = lay("Cell", [item("Icon"), text("Name", position=[40, -20])], size=[100, 120])
        wnd += [btn("Btn_Video", (440, 60)), node("VideoTips", [text("Text")], position=[440, 60]),
                node("Reward", [n("ListView", "List", size=[400, 130], direction="horizontal"), cell],
                     position=[100, 120])]
    root = n("Layer", "SharePanel", [lay("Root", [lay("Space", size=SCREEN, touchEnabled=True),
                                                 lay("Wnd", wnd, size=[620, 420], position=[330, 150])],
                                         size=SCREEN)])
    write("ShareThisGame_New" if video else "ShareThisGame", root, timeline(30, [("Birth", 0, 30)]))

def social_channel():
    main = node("Main", [node("Cell_%d" % k, [btn("Btn", size=(120, 120))], position=[120 + 200 * (k - 1), 80])
                         for k in (1, 2)])
    wnd = lay("Wnd", [btn("Btn_Close", (480, 300), size=(60, 60)), text("Title_Share", "Share"),
                      text("Title_Invite", "Invite"), main], size=[540, 360], position=[370, 180],
              touchEnabled=True)
    write("Share", n("Layer", "SocialChannelHUD", [lay("Root", [wnd], size=SCREEN, touchEnabled=True)]))

def friend_groups():
    bar = node("BtnBar", [btn("Btn_%d" % k, (120 * k, 0)) for k in (1, 2, 3)], position=[40, 100])
    wnd = lay("Wnd", [btn("Btn_Close", (480, 300), size=(60, 60)), bar], size=[540, 360], position=[370, 180])
    write("ShareFacebook", n("Layer", "SelectFBFriendTypeHUD", [lay("Root", [wnd], size=SCREEN)]),
          timeline(20, [("Birth", 0, 20)]))

def level_up():
    root = lay("Root", [node("NewLevel", [text("Num")], position=[640, 300]),
                        node("NewSklllPoint", [text("Num")], position=[640, 240]),
                        text("Level", position=[640, 420]),
                        node("Title", size=[300, 200], position=[490, 400]),
                        btn("Btn_Ok", (600, 100)), node("Tips", [text("Text")], position=[640, 60])],
               size=SCREEN)
    write("LevelUp", n("Layer", "UserLevelUp", [root]), timeline(90, [("Animation0", 0, 30), ("Animation1", 31, 90)]))

def course():
    root = lay("Root", [n("PageView", "Page", size=[960, 540], position=[160, 90], direction="horizontal"),
                        btn("Btn_Close", (1160, 620), size=(60, 60))], size=SCREEN)
    write("Course", n("Layer", "CourseHUD", [root]))

def back_gift():
    cells = [item("Item_%d" % k, (40 + 100 * (k - 1), 120)) for k in (1, 2, 3, 4)]
    main = node("Main", [text("Tips", position=[240, 260])] + cells + [btn("Btn_Buy", (200, 20))])
    particle = "Particle/huodewupin/huodewupin.plist"
    root = lay("Root", [btn("Space", (0, 0), size=SCREEN),
                        lay("Wnd", [main], size=[500, 320], position=[390, 200]),
                        n("Particle", "Particle_Out", file=particle, position=[640, 360]),
                        n("Particle", "Particle_In", file=particle, position=[640, 360])], size=SCREEN)
    write("BackGift", n("Layer", "BackGiftLayer", [root]),
          timeline(120, [("animation0", 0, 30), ("animation1", 31, 60), ("out", 61, 90)]))

def level_up_skeleton():
    doc = {"skeleton": {"width": 300, "height": 200}, "slots": [{"name": "stone", "attachment": "stone"}],
           "animations": {"animation": {"duration": 1.5, "events": [{"time": 0.4, "name": "Animation0"},
                                                                    {"time": 0.7, "name": "hit"}]},
                          "animation2": {"duration": 1.0}}}
    write_json(os.path.join("res", "Spine", "Levelup", "dalishi.json"), doc)
    with open(os.path.join("res", "Spine", "Levelup", "dalishi.atlas"), "w") as f:
        f.write("dalishi.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n")

def course_sheet():
    frames = "".join(
        "    <key>Course/0%d.png</key>\n    <dict>\n      <key>frame</key><string>{{%d,0},{32,18}}</string>\n"
        "      <key>rotated</key><false/>\n      <key>sourceSize</key><string>{32,18}</string>\n    </dict>\n"
        % (k, 0 if k % 2 else 32) for k in range(1, 6))
    with open(os.path.join("res", "Gui", "Course.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n  <key>frames</key>\n'
                "  <dict>\n" + frames + "  </dict>\n  <key>metadata</key>\n  <dict>\n"
                "    <key>textureFileName</key><string>Course.png</string>\n  </dict>\n</dict>\n</plist>\n")
    shutil.copyfile(os.path.join("res", "Gui", "PlayerInfo.png"), os.path.join("res", "Gui", "Course.png"))

def share_picture():
    # A 64 x 64 baseline JPEG header: the picture's size is all the stand-in reads.
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 64, 64, 1) + b"\x01\x11\x00"
    with open(os.path.join("res", "share.jpg"), "wb") as f:
        f.write(b"\xff\xd8" + sof + b"\xff\xd9")

if __name__ == "__main__":
    share_window(False)
    share_window(True)
    social_channel()
    friend_groups()
    level_up()
    course()
    back_gift()
    level_up_skeleton()
    course_sheet()
    share_picture()

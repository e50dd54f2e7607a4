#!/usr/bin/env python3
"""Writes the store window's layouts under res/Gui/ and the slot machine's reel tuning
res/temp/lottery.xml: the window with its tab bar and eight page nodes, the page timelines, and
the slot machine page (in the store and alone) with its sixteen cells, cell and neon timelines.
Buttons sit apart so that a touch at a button's middle reaches it alone. Run from the repository
root after changing a tree here."""
from layout_nodes import bm, img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def btn(name, pos, children=(), size=(60, 60), **kw):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True, **kw)

def timeline(animations, events=(), duration=40):
    t = {"duration": duration, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations],
         "tracks": [{"node": "Root", "property": "opacity",
                     "frames": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]}]}
    if events:
        t["events"] = [{"frame": f, "name": e} for f, e in events]
    return t

def doc(name, root, animations, events=(), duration=40):
    return {"frameRate": 30, "root": n("Node", name, size=[1334, 750], children=[root]),
            "timeline": timeline(animations, events, duration)}

PAGE_ANIMATIONS = [("all_in", 0, 10), ("all_out", 10, 20), ("s_in", 20, 30), ("s_out", 30, 40)]

def mall():
    tabs = []
    for i in range(1, 9):
        kids = [text("Tag", "tab %d" % i)]
        if i == 5:
            kids.append(img("Point", visible=False))
        tabs.append(btn("Tab_%d" % i, (20 + 150 * (i - 1), 660), kids, size=(140, 50)))
    pages = [lay("PageLayout_%d" % i, [lay("Page_%d" % i, size=[1334, 600])], size=[1334, 600]) for i in range(1, 9)]
    root = lay("Root", [lay("_Title", [btn("Btn_Close", (1270, 720))], position=[0, 0]),
                        lay("TabBar", tabs), lay("Page", pages, size=[1334, 600])], size=[1334, 750])
    # The current page comes in at the "pageani" frame event of the opening.
    return doc("Mall", root, [("all_in", 0, 20), ("all_out", 20, 40)], events=[(10, "pageani")])

def page_timeline(name):
    return doc(name, lay("Root", size=[1334, 600]), PAGE_ANIMATIONS)

def slot_cell():
    root = lay("Root", [img("Back_1", size=[100, 100]), img("Back_2", size=[100, 100], visible=False),
                        img("Back_3", size=[100, 100], visible=False),
                        lay("Item", [img("Icon", size=[80, 80]), text("Num")], size=[100, 100])],
               size=[100, 100])
    return doc("SlotMachine_Cell", root, [("Nomal", 0, 10), ("Light", 10, 20), ("Active", 20, 40)])

def ring_position(i):
    """Sixteen cells round a 5 by 5 frame, clockwise from the top left."""
    if i < 5:
        col, row = i, 0
    elif i < 8:
        col, row = 4, i - 4
    elif i < 13:
        col, row = 12 - i, 4
    else:
        col, row = 0, 16 - i
    return [300 + 110 * col, 600 - 110 * row]

def slot_machine(in_store):
    cells = [n("Node", "Cell_%d" % (i + 1), embed="Gui/SlotMachine_Cell.csb", position=ring_position(i))
             for i in range(16)]
    buttons = [btn("Btn_1", (420, 200), [text("Cost"), text("Tips", position=[0, 40])], size=(120, 60)),
               btn("Btn_2", (600, 200), [text("Cost"), text("Tips", position=[0, 40])], size=(120, 60)),
               btn("Btn_VIP", (420, 280), size=(120, 60), visible=False)]
    luck = lay("Luck", [bm("Num", "0"), n("Slider", "Pool", size=[200, 20], position=[0, 30])], position=[420, 380])
    wnd = lay("Wnd", [lay("Items", cells)] + buttons + [luck, img("Icon_Anniversary", position=[800, 600])],
              size=[1334, 750])
    rule = btn("Btn_Rule", (1180, 640), [lay("Tips", [text("Text"), lay("Space", size=[300, 200], touchEnabled=True)],
                                              position=[-300, -220])])
    children = [wnd] + [img("Neon_%d" % k, position=[100 * k, 700]) for k in (1, 2, 3)] + [
        btn("Ad", (1000, 100)), n("CheckBox", "Check_Skip", size=[40, 40], position=[800, 120], touchEnabled=True),
        btn("Btn_Close", (1270, 560)), rule]
    if in_store:
        children.append(lay("Broadcast", [text("Tag")], position=[400, 520]))
    root = lay("Root", children, size=[1334, 600])
    animations = PAGE_ANIMATIONS + [("s_out_gz", 0, 10)] if in_store else [("Birth", 0, 20)]
    return doc("Mall_SlotMachine" if in_store else "SlotMachine", root, animations)

def neon(k):
    return doc("SlotMachine_Neon_%d" % k, lay("Root", size=[40, 40]), [("Loop", 0, 20)], duration=20)

# The reel lands within a few seconds at 30 frames a second.
LOTTERY = [("TotalAnimRound", "integer", 2), ("IntervalDis", "real", 10), ("Count1", "integer", 4),
           ("Count3", "integer", 4), ("v01", "real", 20), ("a1", "real", 200), ("v2", "real", 300),
           ("v03", "real", 150), ("a3", "real", -30), ("v4", "real", 200), ("s4", "real", 0.3)]

def lottery_xml():
    body = "".join("  <key>%s</key><%s>%s</%s>\n" % (k, t, v, t) for k, t, v in LOTTERY)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' + body + "</dict>\n</plist>\n")

if __name__ == "__main__":
    write_json("res/Gui/Mall.csb", mall(), indent=1)
    for name in ("Mall_Main", "Mall_Buy", "Mall_Gift", "Mall_Restrictions"):
        write_json("res/Gui/%s.csb" % name, page_timeline(name), indent=1)
    write_json("res/Gui/Mall_SlotMachine.csb", slot_machine(True), indent=1)
    write_json("res/Gui/SlotMachine.csb", slot_machine(False), indent=1)
    write_json("res/Gui/SlotMachine_Cell.csb", slot_cell(), indent=1)
    for k in (1, 2, 3):
        write_json("res/Gui/SlotMachine_Neon_%d.csb" % k, neon(k), indent=1)
    with open("res/temp/lottery.xml", "w") as f:
        f.write(lottery_xml())

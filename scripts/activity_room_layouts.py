#!/usr/bin/env python3
"""Writes the activity team rooms' and the lobby mode windows' layouts under res/Gui/: the node
trees their code looks up by path. Every button gets a place of its own on the screen, so a
touch at its middle reaches it alone. Run from the repository root after changing a tree here."""
import os

from layout_nodes import img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

# Touchable and small enough for the 50-pixel slots place() hands out.
def btn(name, children=(), **kw):
    return n("Button", name, children, size=[40, 40], touchEnabled=True, **kw)

def place(node, origin=(0, 0), slots=None):
    """Gives every button the next free screen slot (positions are relative to the parent)."""
    if node.get("kind") == "Button":
        i = next(slots)
        x, y = 30 + (i % 25) * 50, 30 + (i // 25) * 50
        node["position"] = [x - origin[0], y - origin[1]]
        origin = (x, y)
    else:
        p = node.get("position", [0, 0])
        origin = (origin[0] + p[0], origin[1] + p[1])
    for c in node.get("children", []):
        place(c, origin, slots)

def counter():
    i = 0
    while True:
        yield i
        i += 1

def chat():
    return [btn("Btn_Quick"), btn("Btn_Enter"), btn("Chat"), btn("Speaker"),
            n("ListView", "List", size=[300, 200]),
            lay("Cell", size=[300, 30], visible=False),
            lay("QuickTalk", [btn("Space"), n("ListView", "List", size=[200, 400]),
                              lay("Cell", [text("Tag")], size=[200, 30])])]

def cell(i):
    player = lay("Player", [lay("Head", size=[80, 80]), img("Flag"), text("Name"), img("Rank"),
                            lay("Equip", [img("Cell_1"), img("Cell_2"), img("Cell_3"), btn("Btn_Change")]),
                            lay("Info")])
    return lay("Cell_%d" % i, [player, img("Captain"), btn("Btn_Hot"), img("BadNet"),
                               lay("BtnBar", [btn("Btn_Info"), btn("Btn_Quit")]), btn("Btn_Prepare")])

def party():
    return lay("Party", [cell(i) for i in (1, 2, 3)])

def room_top():
    return [lay("Title", [text("Tag")]), btn("Btn_Close"), btn("Btn_Invite", [text("Tag", "World")]),
            btn("Btn_Play")]

def doc(name, root, timeline=None):
    place(root, slots=counter())
    d = {"frameRate": 60, "root": n("Node", name, [root])}
    if timeline:
        d["timeline"] = timeline
    return d

BIRTH = {"duration": 20, "animations": [{"name": "Birth", "start": 0, "end": 20}],
         "tracks": [{"node": "Root", "property": "scale",
                     "frames": [{"frame": 0, "value": [0.9, 0.9]}, {"frame": 20, "value": [1, 1]}]}]}

def red_packet():
    quest = lay("Quest", [lay("ItemTips", [lay("Tips", [lay("Item_1", size=[80, 80])])], visible=False)]
                + [img("Get_%d" % k) for k in (1, 2, 3)]
                + [btn("Reward_%d" % k) for k in (1, 2, 3)]
                + [n("Node", "Particle_%d" % k) for k in (1, 2, 3)]
                + [n("LoadingBar", "Bar", size=[300, 16], percent=0), text("Tips_1")])
    wnd = lay("Wnd", room_top() + [party(), lay("Chat", chat()), quest, btn("Btn_Info")])
    return doc("CreateTeam_Activity_2", lay("Root", [wnd, lay("Friend")], size=[1334, 750]), BIRTH)

def three_hero():
    reward = lay("Reward", [text("Tips"), text("Tips_1"), n("ListView", "List", size=[400, 100], direction="horizontal"),
                            lay("Cell", [lay("Icon", size=[80, 80])], size=[90, 90])])
    wnd = lay("Wnd", room_top() + [party(), lay("Chat", chat()), reward, btn("Btn_Info")])
    return doc("CreateTeam_Common", lay("Root", [wnd, lay("Friend")], size=[1334, 750]), BIRTH)

def pubg():
    gamble = lay("Gamble", [text("_Title"),
                            lay("Rule", [lay("Rank_%d" % r, [text("Tag")]) for r in (1, 2, 3, 4)]),
                            lay("BuyMany", [btn("Btn_L"), btn("Btn_R"), btn("Btn_Max"), text("Num")]),
                            img("Tag_Vip"), lay("Cost", [text("Num")])], visible=False)
    shop = lay("Shop", [lay("Item_%d" % i, size=[80, 80]) for i in (1, 2, 3, 4)])
    wnd = lay("Wnd", room_top() + [party(), gamble, btn("Btn_Shop"), shop])
    tabs = lay("TabBar_Main", [btn("Tab_1"), btn("Tab_2")])
    root = lay("Root", [wnd, lay("Chat", chat()), lay("Friend"), btn("Btn_Rule", [n("Node", "Effect")]), tabs],
               size=[1334, 750])
    return doc("CreateTeam_PUBG_1", root)

def select_game_02():
    def mode(i, tag):
        kids = [lay("DI", [btn("But_info"), lay("Icon", [text("Tag")] if i == 1 else [])])]
        if i == 1:
            kids.append(lay("SaveSatrCard", [btn("Icon"), text("Num", "0"),
                                             btn("Btn_Switch", [img("On"), img("Off")])]))
        return btn("Btn_%d" % i, kids, tag=tag)
    select = lay("Select", [mode(i, tag) for i, tag in ((1, 1001), (2, 1002), (3, 1003), (4, 1004))])
    return doc("SelectGame_02", lay("Root", [btn("Btn_Close"), select], size=[1334, 750]))

def select_game_03():
    select = lay("Select", [
        btn("Btn_1", [lay("Lock")]),
        btn("Btn_2", [lay("Lock", [text("Tag")]), n("Slider", "Bar", size=[200, 16], percent=0), n("Node", "Effect"),
                      lay("Pve_active", [lay("Item", size=[60, 60])]), img("Point")]),
        btn("Btn_3", [lay("Lock"), img("Point")])])
    return doc("SelectGame_03", lay("Root", [btn("Btn_Close"), select], size=[1334, 750]))

def twinkle():
    return {"frameRate": 60, "root": n("Node", "TwinkleTips"),
            "timeline": {"duration": 30, "animations": [{"name": "animation0", "start": 0, "end": 30}],
                         "tracks": [{"node": "", "property": "opacity",
                                     "frames": [{"frame": 0, "value": 255}, {"frame": 15, "value": 80},
                                                {"frame": 30, "value": 255}]}]}}

def main():
    out = os.path.join("res", "Gui")
    for name, d in (("CreateTeam_Activity_2", red_packet()), ("CreateTeam_Common", three_hero()),
                    ("CreateTeam_PUBG_1", pubg()), ("SelectGame_02", select_game_02()),
                    ("SelectGame_03", select_game_03()), ("TwinkleTips", twinkle())):
        write_json(os.path.join(out, name + ".csb"), d, indent=1)

if __name__ == "__main__":
    main()

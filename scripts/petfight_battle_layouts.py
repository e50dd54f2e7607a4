#!/usr/bin/env python3
"""Writes the layouts of the pet battle's versus screen, its win and fail windows and the
new mushroom-god component popup under res/Gui/, with the node trees their code looks up by
path, their opening timelines and the component glows' own looping timelines. Run from the
repository root after changing a tree here."""
from layout_nodes import img, n, text, write_json
from petfight_stage_layouts import SCREEN, anim, btn, doc, item, lay

def opening(name, duration):
    return {"duration": duration, "animations": [{"name": name, "start": 0, "end": duration}]}

def battle_start():
    p1 = lay("Player_1", [lay("Head_1", size=[100, 100]), text("Name_1", "me")], position=[200, 375])
    p2 = lay("Player_2", [lay("Head_2", [img("Icon")], size=[100, 100]), text("Name_2", "enemy")],
             position=[1000, 375])
    return doc("PetPVE_BattleStart", [lay("Root", [p1, p2], size=SCREEN)], anim(45))

def battle_result():
    title = lay("Title", [img("Win_1"), text("Win_2", "title")], position=[667, 650])
    cell = lay("Cell", [item("Item", 0), text("Num", "0")], size=[110, 120])
    wnd = lay("Wnd", [title, text("Round", "rounds"), text("Num_1", "0"), text("Num_2", "0"), img("Rank"), cell,
                      n("ListView", "List", size=[660, 130], position=[337, 200])], size=SCREEN)
    return doc("PetPVE_BattleResult", [lay("Root", [btn("Space", (667, 375), size=SCREEN), wnd], size=SCREEN)],
               anim(30))

def battle_lost():
    def cell(k):
        return lay("Cell_%d" % k, [item("Item", 0), text("Name", "name"), text("Tips", "tips"),
                                   btn("Button_1", (200, 40), size=(100, 40))], size=[300, 100],
                   position=[200 + 250 * (k - 1), 300])
    wnd = lay("Wnd", [cell(k) for k in range(1, 5)] + [lay("_Back", [text("_Tag", "grow stronger")])], size=SCREEN)
    return doc("PetPVE_BattleResult_Lose",
               [lay("Root", [btn("Space", (667, 375), size=SCREEN), wnd], size=SCREEN)], anim(30))

def glow(name):
    return doc(name, [img("Light")], anim(40))

def mush_show():
    skill = lay("Skill", [n("ListView", "List", size=[400, 300]), lay("Skill", [text("Tag")], visible=False),
                          lay("Title_1", [text("Tag")], visible=False), lay("Title_2", [text("Tag")], visible=False),
                          lay("Fight", [text("Tag")], visible=False)], size=[400, 300], position=[700, 200])
    icon = lay("Item", [img("Icon"),
                        n("Node", "Effects_Violet", embed="Gui/Petpve_Mushroom_Get_Violet.csb", tag=31),
                        n("Node", "Effects_Orange", embed="Gui/Petpve_Mushroom_Get_Orange.csb", tag=41)],
               size=[150, 150], position=[400, 400])
    root = lay("Root", [btn("Space", (667, 375), size=SCREEN), btn("But_Go", (667, 100), size=(160, 60)),
                        text("Name", "component"), icon, skill], size=SCREEN)
    return doc("Petpve_Mushroom_Get_Show", [root], opening("in", 20))

if __name__ == "__main__":
    for file, layout in [("PetPVE_BattleStart", battle_start()), ("PetPVE_BattleResult", battle_result()),
                         ("PetPVE_BattleResult_Lose", battle_lost()),
                         ("Petpve_Mushroom_Get_Violet", glow("Petpve_Mushroom_Get_Violet")),
                         ("Petpve_Mushroom_Get_Orange", glow("Petpve_Mushroom_Get_Orange")),
                         ("Petpve_Mushroom_Get_Show", mush_show())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

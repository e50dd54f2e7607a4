#!/usr/bin/env python3
"""Writes the layouts of the idle loot window, the special prize list, the sweep result view
with its row timeline and the level rewards under res/Gui/, with the node trees their code looks
up by path. Run from the repository root after changing a tree here."""
from layout_nodes import n, text, write_json
from petfight_stage_layouts import SCREEN, btn, doc, item, lay

def timeline(name, duration):
    return {"duration": duration, "animations": [{"name": name, "start": 0, "end": duration}]}

def loot():
    loots = lay("Loots", [lay("Cell", [item("Item", 0), text("Num", "0")], size=[100, 100]),
                          n("ListView", "List", size=[600, 110], position=[300, 300])], position=[0, 0])
    reward = lay("Reward", [lay("Gold", [text("Num", "0")], position=[300, 200]),
                            lay("Exp", [text("Num", "0")], position=[500, 200]),
                            lay("Time", [text("Tag", "time")], position=[700, 200])])
    wnd = lay("Wnd", [btn("Btn_Close", (1000, 650)), btn("Btn_Yes", (600, 100), size=(120, 50)),
                      btn("Btn_List", (900, 100), size=(120, 50)),
                      lay("Pack", [text("Num", "0/0"), btn("Btn_Add", (120, 0), size=(40, 40))], position=[300, 550]),
                      text("Tips", "tips", position=[600, 500]), loots, reward], size=SCREEN)
    return doc("PetPVE_IdleMap_Loot", [lay("Root", [wnd], size=SCREEN)], timeline("Birth", 30))

def loot_list():
    cell = lay("Cell", [lay("Head", size=[80, 80]), text("Name", "name"), text("Date", "date"),
                        text("Level", "level"), text("Reward", "reward")], size=[800, 90])
    root = lay("Root", [btn("Space", (667, 375), size=SCREEN), btn("Btn_Close", (1100, 650)), cell,
                        n("ListView", "List", size=[800, 500], position=[267, 100], itemsMargin=6)], size=SCREEN)
    return doc("PetPVE_IdleMap_LootList", [root])

def sweep_result():
    slots = [lay("Cell_%d" % k, [item("Item", 0)], size=[90, 90], position=[100 * k, 0]) for k in range(1, 5)]
    row = lay("Cell", [lay("Cell_1", [lay("Cell", [text("Count", "pass")] + slots, size=[600, 100])],
                           size=[600, 100])], size=[600, 100])
    wnd = lay("Wnd", [n("ListView", "List", size=[600, 500], position=[367, 150]), row], size=SCREEN)
    buttons = lay("Btn", [text("Tag", "target"),
                          lay("Btn", [btn("Btn_%d" % k, (400 + 200 * k, 60), size=(120, 50)) for k in (1, 2, 3)])])
    return doc("Getitem_02", [lay("Root", [wnd, buttons], size=SCREEN)], timeline("Birth", 30))

def level_reward():
    def cell(k):
        return lay("Item_%d" % k, [btn("Btn_Get", (100, 50), size=(200, 100)), text("Title", "task %d" % k),
                                   item("Item", 0), n("ImageView", "Lock"), n("ImageView", "Icon_get"),
                                   text("Tips_on", "claim"), text("Tips_off", "running"), n("Node", "Ani_1")],
                   size=[200, 300], position=[220 * k, 200])
    marks = lay("Title_Back", [n("ImageView", k) for k in ("Normal", "Hard", "Hell")], position=[667, 650])
    wnd = lay("Wnd", [btn("Btn_Close", (1200, 680)), text("Title", "level rewards", position=[667, 600]), marks]
              + [cell(k) for k in range(1, 6)], size=SCREEN)
    return doc("PetPVE_LevelReward", [lay("Root", [wnd], size=SCREEN)])

if __name__ == "__main__":
    for file, layout in [("PetPVE_IdleMap_Loot", loot()), ("PetPVE_IdleMap_LootList", loot_list()),
                         ("Getitem_02", sweep_result()),
                         ("GetItem_cell02", doc("GetItem_cell02", [], timeline("in", 20))),
                         ("PetPVE_LevelReward", level_reward())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

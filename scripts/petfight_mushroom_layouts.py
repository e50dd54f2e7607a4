#!/usr/bin/env python3
"""Writes the layouts of the mushroom-god daily active stages, their sub-stage and opponent page
and the read-only mushroom-god view under res/Gui/, with the node trees their code looks up by
path ("Panel_Mushroon_God" is spelled so). Cards and buttons sit apart so that a touch at a
button's middle reaches it alone. Run from the repository root after changing a tree here."""
from layout_nodes import img, lay, n, placed_btn as btn, SCREEN, screen_doc as doc, text, write_json

def item_cell(name, x):
    kids = [img("Icon"), lay("Quality", [img(str(q), visible=False) for q in range(1, 8)]), img("Type"),
            img("Super"), text("Num"), btn("Btn_Hot", (45, 45), size=(90, 90)), img("Tag", visible=False)]
    return lay(name, kids, size=[90, 90], position=[x, 0])

def daily_active():
    row = lay("Cell", [text("Tag_1"), text("Tag_2"), img("Img"), img("Di"),
                       lay("Count_1", [text("Tag", "left"), text("Count")]),
                       btn("Btn", (1000, 50), size=(120, 50))], size=[1100, 100])
    active = lay("Active", [n("ListView", "List", size=[1100, 500], position=[0, 0]), row],
                 size=[1100, 500], position=[117, 100])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), lay("Head", [btn("Btn_Rule", (1200, 710))]), active],
               size=SCREEN)
    return doc("PetPVE_Daily_Active", [root])

def daily_active_page():
    head_cell = lay("Head", [img("Icon")], size=[90, 90])
    info = lay("Info", [head_cell, text("Name"), text("Level"), text("Tag")], position=[10, 300])
    enemy = lay("Enemy", [btn("Mushroom", (300, 60), size=(60, 60)),
                          lay("Scroll", [text("Tag_Pve"), text("Tips_Pve_Fight"), text("Tips_Pve_Score")])],
                position=[10, 150])
    reward = lay("Reward", [item_cell("Item_%d" % k, 100 * (k - 1)) for k in range(1, 4)], position=[10, 60])
    card = lay("Cell", [info, enemy, reward, btn("Btn", (180, 25), size=(120, 40)),
                        lay("Lock", [text("Tag")], visible=False)], size=[380, 420])
    page = lay("Page", [n("ListView", "List", size=[1140, 420], position=[0, 0]), card,
                        btn("Btn_Left", (-40, 210)), btn("Btn_Right", (1180, 210))],
               size=[1140, 420], position=[97, 100])
    refresh = lay("Refresh", [img("Icon"), text("Num"), btn("Btn_Refresh", (100, 30), size=(100, 40))],
                  position=[900, 640])
    head = lay("Head", [refresh, btn("Btn", (200, 660), size=(100, 50)), btn("Btn_Rule", (1200, 710)), text("Tag"),
                        lay("Count", [text("Tag", "fights"), text("Count")], position=[500, 640])])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), head, page], size=SCREEN)
    return doc("PetPve_Daily_Active_1", [root])

def mushroom_show():
    def price(k):
        return n("Button", "Price_%d" % k,
                 [img("Icon"), n("Node", "Effects_Violet", embed="Gui/Petpve_Mushroom_Get_Violet.csb", tag=30 + k),
                  n("Node", "Effects_Orange", embed="Gui/Petpve_Mushroom_Get_Orange.csb", tag=40 + k),
                  img("Select", visible=False)],
                 size=[100, 100], position=[80 + 120 * (k - 1), 600], touchEnabled=True)
    god = lay("Panel_Mushroon_God", [price(k) for k in range(1, 7)] + [btn("Btn_Overview", (800, 600), size=(100, 60))])
    skill = lay("Skill", [n("ListView", "List", size=[500, 300]), lay("Skill", [text("Tag")], visible=False),
                          lay("Title_1", [text("Tag")], visible=False), lay("Title_2", [text("Tag")], visible=False),
                          lay("Fight", [text("Tag")], visible=False)], size=[500, 300], position=[600, 100])
    view = lay("Panel_View", [lay("Info", [img("Icon"), img("Icon_MushroomGod"), text("Name"), text("Name_MushroomGod"),
                                           lay("Count", [text("Num", "0")])], position=[100, 300]), skill])
    wnd = lay("Wnd", [btn("Btn_Close", (1290, 710)), god, view], size=SCREEN)
    return doc("Petpve_Mushroom_Show", [lay("Root", [wnd], size=SCREEN)])

if __name__ == "__main__":
    for file, layout in [("PetPVE_Daily_Active", daily_active()), ("PetPve_Daily_Active_1", daily_active_page()),
                         ("Petpve_Mushroom_Show", mushroom_show())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

#!/usr/bin/env python3
"""Writes the pet choice screen's, its insert animation's, the pet detail popup's and the team
info panel's layouts under res/Gui/, with the node trees their code looks up by path. Slots and
buttons sit apart so that a touch at a slot's middle reaches it alone. Run from the repository
root after changing a tree here."""
from layout_nodes import img, lay, n, placed_btn as btn, SCREEN, screen_doc as doc, text, write_json
from petfight_nodes import four, pet_icon

PARTICLE = "Gui/particle/pifu_star/pifu_star.plist"

def tips():
    pages = lay("Root", [lay("Page_%d" % p, [text("Tips_%d" % t) for t in range(1, 5)] + [img("Icon_3")])
                         for p in range(1, 5)])
    return lay("PetClassTips", [btn("Btn_%d" % i, (60 + 70 * (i - 1), 700), size=(50, 40)) for i in range(1, 5)]
               + [btn("Space", (667, 375), size=(1334, 750)), n("Node", "Tips", [pages])], size=SCREEN)

def pet_choose():
    slots = [lay("Cell_%d" % k, [pet_icon(), img("Select", size=[90, 90], position=[45, 45], visible=False),
                                 img("Use", visible=False)],
                 size=[90, 90], position=[100 * (k - 1) + 5, 5]) for k in range(1, 7)]
    info = lay("PetInfo", [text("Name"), lay("Scroll", [text("Tips")]), four(), lay("Power", [text("Num", "0")]),
                           pet_icon()], size=[600, 120], position=[0, 340])
    pool = lay("Pool", [n("ListView", "List", size=[600, 300], position=[0, 20]), lay("Cell", slots, size=[600, 100]),
                        info, btn("Btn_Insert", (640, 100), size=(80, 40)), btn("Btn_Takeoff", (640, 160), size=(80, 40)),
                        btn("Btn_Info", (640, 220), size=(80, 40))],
               size=[700, 480], position=[20, 120])
    row = lay("Cell_1", [pet_icon(), img("Select", visible=False), text("Num"), text("Name"), text("Power"),
                         btn("Btn_Info", (380, 40), size=(50, 50))], size=[420, 80])
    team = lay("Team", [n("ListView", "List", size=[420, 400], position=[0, 20]), row,
                        lay("Cell_2", [img("Slot")], size=[420, 40]), lay("Title", [text("Num")], position=[0, 440]),
                        btn("Btn_Up", (460, 200), size=(60, 40)), btn("Btn_Down", (460, 140), size=(60, 40))],
               size=[500, 480], position=[780, 120])
    tabs = lay("TabBar", [btn("Tab_%d" % i, (100 + 110 * (i - 1), 660), size=(100, 50)) for i in range(1, 6)])
    insert = lay("Insert_Ani", [pet_icon("Cell_1"), n("Particle", "Particle_1", file=PARTICLE)], position=[600, 400])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), pool, team, tabs, tips(), insert], size=SCREEN)
    return doc("PetPVE_Team_Pet", [root])

def insert_animation():
    return doc("PetPVE_Team_Pet_donghua", [],
               {"duration": 30, "animations": [{"name": "animation0", "start": 0, "end": 30}],
                "events": [{"frame": 10, "name": "hit"}]})

def pet_info():
    wnd = lay("Wnd", [text("Title"), text("Tips"), four(), text("Power"), pet_icon("Item", (600, 450))], size=SCREEN)
    return doc("PetPVE_Info_Pet", [lay("Root", [btn("Space", (667, 375), size=(1334, 750)), wnd], size=SCREEN)])

def team_info():
    chance = lambda pos, kids=(): lay("Chance", [text("Tag"), n("Slider", "Bar", size=[300, 20])] + list(kids),
                                      position=list(pos))
    cell_row = lay("Cell_Row", [text("Tag"), n("ListView", "List", size=[600, 100], direction="horizontal")], size=[600, 130])
    cell_col = lay("Cell_Col", [img("Select"), img("Use"), pet_icon()], size=[100, 100])
    page1 = lay("Page_1", [btn("Btn_L", (40, 250)), btn("Btn_R", (680, 250)),
                           lay("Page", [n("CheckBox", "Cell_%d" % k, size=[20, 20], position=[300 + 30 * k, 20])
                                        for k in range(1, 5)]),
                           chance((60, 440), [text("Num")]), text("Tips"),
                           n("ListView", "List", size=[600, 360], position=[60, 60]), cell_row, cell_col,
                           img("Empty", visible=False)],
                size=[720, 500], position=[20, 120])
    page2 = lay("Page_2", [lay("Cell_%d" % c, [text("Tips_%d" % t) for t in range(1, 5)] + [img("Icon_3", visible=False)],
                               size=[500, 100], position=[0, 400 - 110 * (c - 1)]) for c in range(1, 5)],
                size=[500, 500], position=[780, 120])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), chance((100, 680)), page1, page2], size=SCREEN)
    return doc("PetPVE_IdleMap_TeamInfo_0", [root])

if __name__ == "__main__":
    for file, layout in [("PetPVE_Team_Pet", pet_choose()), ("PetPVE_Team_Pet_donghua", insert_animation()),
                         ("PetPVE_Info_Pet", pet_info()), ("PetPVE_IdleMap_TeamInfo_0", team_info())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

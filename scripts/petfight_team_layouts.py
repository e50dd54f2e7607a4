#!/usr/bin/env python3
"""Writes the pet team screen's layouts under res/Gui/: the team screen, the power breakdown,
the position unlock window and the two power-up advice popups with their panel timeline, with
the node trees their code looks up by path. Slots and buttons sit apart so that a touch at a
button's middle reaches it alone. Run from the repository root after changing a tree here."""
from layout_nodes import img, lay, n, placed_btn as btn, screen_doc as doc, text, write_json
from petfight_nodes import four, pet_icon

ARROW = "Gui/particle/pifu_star/pifu_star.plist"

def tips_group(k, x):
    pages = lay("Root", [lay("Page_%d" % p, [text("Tips_%d" % t) for t in range(1, 5)] + [img("Icon_3")])
                         for p in range(1, 5)])
    return lay("PetClassTips_%d" % k,
               [btn("Btn_%d" % i, (x + 70 * (i - 1), 700), size=(50, 40)) for i in range(1, 5)]
               + [btn("Space", (667, 375), size=(1334, 750)), n("Node", "Tips", [pages])],
               size=[1334, 750])

def team():
    slots = [lay("Cell_%d" % i, [pet_icon(), img("Select", visible=False),
                                 lay("Lock", [text("Tips")], visible=False), img("Empty"), img("Team"),
                                 n("Button", "Btn_Hot", size=[90, 90], position=[45, 45])],
                 size=[90, 90], position=[100 * (i - 1) + 5, 5])
             for i in range(1, 8)]
    state = lay("State", [text("Num"), text("Power"), four(), btn("Btn_Powerinfo", (300, 20), size=(40, 40)),
                          n("Particle", "jiantou_up", file=ARROW), n("Particle", "jiantou_down", file=ARROW)],
                size=[700, 60], position=[0, 400])
    info = lay("PetInfo", [text("Name"), text("Tips"), four(), lay("Power", [text("Num")]), pet_icon(),
                           btn("Btn_Enhance", (600, 30), size=(80, 40))],
               size=[700, 80], position=[0, -100])
    return lay("Team", [n("ListView", "List", size=[700, 300], position=[0, 60]),
                        lay("Cell", slots, size=[700, 100]), state, info,
                        btn("Btn_Setup", (720, 100), size=(80, 40)), btn("Btn_Info", (720, 160), size=(80, 40)),
                        btn("Btn_Auto", (720, 220), size=(80, 40))],
               size=[760, 460], position=[40, 150])

def team_screen():
    hero = lay("Hero", [btn("Btn_Switch", (200, 40), size=(80, 40)),
                        lay("Card", [img("Icon"), img("Star"), text("Name"), btn("Btn_Hot", (60, 200), size=(100, 100))],
                            size=[200, 300], position=[0, 60]),
                        text("Tips")],
                size=[300, 400], position=[950, 150])
    tabs = lay("TabBar", [btn("Btn_%d" % i, (100 + 110 * (i - 1), 660), size=(100, 50)) for i in range(1, 5)])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), team(), hero, tabs, tips_group(1, 60), tips_group(2, 400)],
               size=[1334, 750])
    return doc("PetPVE_Team", [root])

def power_info():
    parts = [lay("Power_%d" % i, [text("Num_%d" % i, "0")], position=[400, 500 - 80 * i]) for i in range(1, 5)]
    return doc("PetPVE_PowerInfo", [btn("Btn_Close", (1000, 600)), lay("Root", parts, size=[1334, 750])])

def confirm_wnd():
    wnd = lay("Wnd", [text("Tips"), lay("Coin", [text("Num")]), btn("Btn_No", (450, 200), size=(120, 50)),
                      btn("Btn_Yes", (850, 200), size=(120, 50))], size=[1334, 750])
    return doc("PetPVE_ConfirmWnd", [lay("Root", [btn("Space", (667, 375), size=(1334, 750)), wnd], size=[1334, 750])])

def advice(name, count):
    def panel(k):
        cell = lay("Item", [img("Icon"), lay("Quality", [img(str(q), visible=False) for q in range(1, 7)]),
                            img("Super"), img("Type"), text("Num"), img("Grade")], size=[100, 100])
        return lay("Advice_%d" % k, [lay("Panel_1", [cell, text("Title"), text("Tag"),
                                                     btn("Button_1", (500, 50), size=(100, 50)),
                                                     btn("Btn_Enter", (650, 50), size=(100, 50))],
                                         size=[800, 100])],
                   size=[800, 100], position=[260, 550 - 120 * k])
    wnd = lay("Wnd", [panel(k) for k in range(1, count + 1)], size=[1334, 750])
    return doc(name, [lay("Root", [btn("Space", (667, 375), size=(1334, 750)), wnd], size=[1334, 750])])

def panel_node():
    return doc("PetPVE_Powerup_Node", [], {"duration": 60, "animations": [{"name": "animation0", "start": 0, "end": 60}]})

if __name__ == "__main__":
    for file, layout in [("PetPVE_Team", team_screen()), ("PetPVE_PowerInfo", power_info()),
                         ("PetPVE_ConfirmWnd", confirm_wnd()), ("PetPVE_Power_pet", advice("PetPVE_Power_pet", 2)),
                         ("PetPVE_Powerup", advice("PetPVE_Powerup", 4)), ("PetPVE_Powerup_Node", panel_node())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

#!/usr/bin/env python3
"""Writes the hero choice screen's, the hero skill popup's and the buff card window's layouts
under res/Gui/, with the node trees their code looks up by path. Card buttons sit apart so that
a touch between two of them reaches neither. Run from the repository root after changing a
tree here."""
from layout_nodes import img, lay, n, placed_btn as btn, screen_doc as doc, text, write_json

def hero_choose():
    inner = lay("Card", [img("Select", size=[160, 220], position=[80, 110]), img("Cost"), img("Icon"),
                         img("Star"), text("Name")], size=[160, 220])
    card = lay("Card", [inner], size=[160, 220], position=[10, 10])
    cell = lay("Cell", [card, img("Use"), img("Free")], size=[180, 240])
    info = lay("HeroInfo", [text("Name"), text("Tips"), lay("Power", [text("Num", "0")]),
                            btn("Btn_Info", (300, 40), size=(50, 50))],
               size=[400, 200], position=[800, 20])
    pool = lay("Pool", [n("ListView", "List", size=[720, 240], position=[20, 200]), cell, info,
                        btn("Btn_Insert", (1000, 300), size=(120, 50)), btn("Btn_Up", (1150, 300), size=(120, 50))],
               size=[1300, 500], position=[17, 100])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), pool], size=[1334, 750])
    return doc("PetPVE_Team_Hero", [root])

def hero_info():
    wnd = lay("Wnd", [btn("Btn_L", (420, 375)), btn("Btn_R", (914, 375)), text("Title"), text("Tips"),
                      lay("Sub", [text("Tips")]),
                      lay("Card", [img("Icon"), img("Star"), text("Name")], size=[160, 220], position=[587, 400])],
              size=[1334, 750])
    return doc("PetPVE_Info_Hero", [lay("Root", [btn("Space", (667, 375), size=(1334, 750)), wnd], size=[1334, 750])])

def buff_card_node(name, pos):
    return lay(name, [img("Back_1"), img("Back_2"), img("Back_3"), img("Icon"), text("Num", "0"),
                      img("Select", visible=False), btn("Btn", (50, 50), size=(100, 100))],
               size=[100, 100], position=list(pos))

def buff_card():
    cell = lay("Cell", [text("Tag_1")] + [buff_card_node("Card_%d" % k, (100 + 160 * (k - 1), 10)) for k in (1, 2, 3)],
               size=[600, 120])
    pack = lay("Pack", [n("ListView", "List", size=[600, 600], position=[0, 0]), cell],
               size=[600, 600], position=[60, 70])
    info = lay("Info", [buff_card_node("Card", (100, 400)), text("Name_1"), text("Name_2"), text("Name_3"),
                        lay("Flip", [text("Tips")]), btn("Btn_Use", (150, 80), size=(120, 50))],
               size=[400, 600], position=[800, 70])
    wnd = lay("Wnd", [btn("Btn_Close", (1290, 710)), pack, info], size=[1334, 750])
    return doc("PetPVE_BUFFCard", [lay("Root", [wnd], size=[1334, 750])])

if __name__ == "__main__":
    for file, layout in [("PetPVE_Team_Hero", hero_choose()), ("PetPVE_Info_Hero", hero_info()),
                         ("PetPVE_BUFFCard", buff_card())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

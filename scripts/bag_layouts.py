#!/usr/bin/env python3
"""Writes the backpack's layouts under res/Gui/: the backpack, its count dialog and its quick
sell dialog, with the node trees their code looks up by path. Buttons sit apart so that a touch
at a button's middle reaches it alone. Run from the repository root after changing a tree here."""
from layout_nodes import img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def btn(name, pos, children=(), size=(60, 60)):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True)

def item_cell(name="Item", pos=(0, 0)):
    quality = lay("Quality", [img(str(q), visible=False) for q in range(1, 8)])
    return lay(name, [img("Icon", size=[100, 100], position=[0, 0]), text("Num"), quality,
                      img("Type", visible=False), img("Super", visible=False)],
               size=[100, 100], position=list(pos))

def doc(name, children):
    return {"frameRate": 60, "root": n("Node", name, size=[1334, 750], children=children)}

def bag():
    tabs = [btn("Tab_%d" % i, (40 + 110 * (i - 1), 680), [text("Tag", "tab %d" % i),
                                                          lay("Point", [text("Num")], visible=False)],
                size=(100, 50))
            for i in range(1, 6)]
    bar = lay("BtnBar", tabs + [btn("Btn_QuickSell", (620, 680), size=(100, 50))])
    slots = [lay("Cell_%d" % k, [item_cell(pos=(20, 20)), img("Select", size=[140, 140], visible=False),
                                 lay("Tag", [img("New", visible=False)])],
                 size=[150, 140], position=[150 * (k - 1), 0])
             for k in range(1, 5)]
    pack = lay("Pack", [n("ListView", "List", size=[600, 420], position=[0, 0]),
                        lay("Cell", slots, size=[600, 140]),
                        text("Tips", "empty", visible=False)],
               size=[600, 420], position=[40, 200])
    info = lay("Info", [text("Name"), item_cell(pos=(20, 300)), lay("Flip", [text("Tips")]),
                        btn("Btn_Use", (100, 60), size=(120, 60)), btn("Btn_Sell", (300, 60), size=(120, 60))],
               size=[500, 520], position=[760, 120])
    root = lay("Root", [btn("Btn_Close", (1270, 680)), bar, pack, info], size=[1334, 750])
    return doc("02_Bag", [root])

def use_item():
    select = lay("SelectNum", [text("Num", "1"), btn("Btn_L", (40, 40)), btn("Btn_R", (200, 40)),
                               btn("Btn_Max", (300, 40))], size=[360, 80], position=[150, 120])
    price = lay("Price", [img("Icon"), text("Num")], visible=False)
    info = lay("Info", [item_cell(pos=(20, 200)), text("Name"), lay("Scroll", [text("Tips")]), price],
               size=[660, 300], position=[0, 220])
    wnd = lay("Wnd", [text("Title"), btn("Btn_Close", (620, 480)), btn("Btn_No", (150, 40), size=(120, 60)),
                      btn("Btn_Yes", (450, 40), size=(120, 60)), info, select],
              size=[680, 520], position=[327, 115], touchEnabled=True)
    root = lay("Root", [lay("Space", size=[1334, 750], touchEnabled=True), wnd], size=[1334, 750])
    return doc("02_Bag_UseItem", [root])

def grid(name, y):
    cell = lay("Cell", [lay("Cell_1", [item_cell(pos=(10, 10)), img("Select", size=[120, 120])],
                            size=[120, 120])], size=[120, 120])
    return lay(name, [n("ListView", "List", size=[600, 120], position=[20, 0]), cell],
               size=[640, 130], position=[20, y])

def quick_sell():
    wnd = lay("Wnd", [btn("Btn_Close", (620, 480)), btn("Btn_No", (150, 40), size=(120, 60)),
                      btn("Btn_Yes", (450, 40), size=(120, 60)), grid("Item", 320), grid("Reward", 140)],
              size=[680, 520], position=[327, 115], touchEnabled=True)
    return doc("02_Bag_QuickSell", [lay("Root", [wnd], size=[1334, 750])])

if __name__ == "__main__":
    write_json("res/Gui/02_Bag.csb", bag(), indent=1)
    write_json("res/Gui/02_Bag_UseItem.csb", use_item(), indent=1)
    write_json("res/Gui/02_Bag_QuickSell.csb", quick_sell(), indent=1)

#!/usr/bin/env python3
"""Writes the market shops' layouts under res/Gui/: the stand-alone shop window, the store's
fragment page (the same window with the two shop tabs), and the buy panel, plain and with the
treasure case preview, with the node trees their code looks up by path. Buttons sit apart so
that a touch at a button's middle reaches it alone. Run from the repository root after
changing a tree here."""
from layout_nodes import img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def btn(name, pos, children=(), size=(60, 60), **kw):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True, **kw)

def item_cell(name="Item", pos=(0, 0), **kw):
    return lay(name, [img("Icon", size=[100, 100]), text("Num")], size=[100, 100], position=list(pos), **kw)

def price(name, pos, extra=()):
    return lay(name, [img("Icon", size=[30, 30]), text("Num")] + list(extra), size=[120, 40], position=list(pos))

def doc(name, root, animations):
    return {"frameRate": 60, "root": n("Node", name, size=[1334, 750], children=[root]),
            "timeline": {"duration": 20, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations],
                         "tracks": [{"node": "Root", "property": "opacity",
                                     "frames": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]}]}}

def goods_cell():
    cost = price("Cost", (50, 20), [text("Tag", "sold out"), img("Tag_back"), text("Tag_Get", "owned")])
    count = lay("Count", [text("Stat"), n("LoadingBar", "Bar", size=[160, 16])], size=[180, 30], position=[20, 70])
    return lay("Cell", [img("Back_Special", size=[220, 300], visible=False), text("Name"),
                        lay("Stock", [text("Num")], position=[20, 250]), cost, item_cell(pos=(60, 110)), count,
                        lay("Type", [text("Tag")], position=[20, 230]),
                        img("Img_Discount", children=[text("Tag")], visible=False),
                        img("Img_Hot", visible=False), img("Img_New", visible=False), img("Img_Free", visible=False)],
               size=[220, 300], position=[0, 0])

def shop_root(tabs):
    reset = btn("Btn_Reset", (60, 20), [text("Tips"), img("Icon", size=[30, 30]), text("Num")], size=(160, 60))
    nexts = lay("Next", [item_cell("Item_%d" % i, (110 * (i - 1), 0)) for i in range(1, 5)], position=[0, 0])
    children = [btn("Btn_Close", (1270, 690)), goods_cell(), lay("List", size=[1100, 320], position=[100, 200]),
                text("Time", position=[600, 560]),
                lay("Group_1", [reset], size=[300, 100], position=[100, 60]),
                lay("Group_2", [nexts], size=[460, 110], position=[700, 60]),
                lay("Wnd", [text("gold_0"), text("gems_0", position=[0, 30])], position=[40, 680])]
    if tabs:
        bar = lay("TabBar", [btn("Tab_%d" % i, (40 + 160 * (i - 1), 600), [text("Tag", "shop %d" % i)], size=(150, 50))
                             for i in (1, 2)], position=[0, 0])
        children.append(bar)
    return lay("Root", children, size=[1334, 750])

def buy_root(show):
    many = lay("BuyMany", [btn("Btn_L", (0, 0)), btn("Btn_R", (240, 0)), btn("Btn_Minus10", (80, 0)),
                           btn("Btn_Add10", (320, 0)), btn("Btn_Add100", (400, 0)), btn("Btn_Max", (480, 0)),
                           text("Num", "1", position=[160, 20]), text("StockNum", position=[160, 60])],
               size=[560, 80], position=[60, 120])
    buy = btn("Btn_Buy", (420, 20), [price("Cost", (0, 0), [text("Tag", "sold out"), text("Tag_Get", "owned")])],
              size=(160, 70))
    count = lay("Count", [text("Stat"), n("LoadingBar", "Bar", size=[160, 16]), img("Icon"),
                          img("Icon_Levelup", visible=False)], size=[180, 30], position=[140, 300])
    main = [btn("Btn_Cancel", (100, 20), size=(160, 70)), buy, many, item_cell(pos=(20, 300)), count,
            lay("Type", [text("Tag")], position=[140, 340]), lay("Scroll", [text("Tips")], position=[20, 240]),
            text("Tips_2", position=[20, 220], visible=False)]
    if show:
        main.append(lay("Show", [n("ListView", "List", size=[600, 110], position=[0, 0]),
                                 lay("Cell", [item_cell("Icon")], size=[110, 110])],
                        size=[600, 110], position=[20, 400]))
    wnd = lay("Wnd", [btn("Btn_Close", (620, 480)), text("Title", position=[300, 490]), lay("Main", main, size=[680, 520])],
              size=[680, 560], position=[327, 95], touchEnabled=True)
    return lay("Root", [lay("Space", size=[1334, 750], touchEnabled=True), wnd], size=[1334, 750])

if __name__ == "__main__":
    write_json("res/Gui/Shop_0.csb", doc("Shop_0", shop_root(False), [("Birth", 0, 20)]), indent=1)
    # The store window plays its page animations on this file too.
    write_json("res/Gui/Mall_Fragment.csb", doc("Mall_Fragment", shop_root(True),
                                                [("Birth", 0, 20), ("all_in", 0, 10), ("all_out", 10, 20),
                                                 ("s_in", 0, 10), ("s_out", 10, 20)]), indent=1)
    write_json("res/Gui/Mall_BuyItem.csb", doc("Mall_BuyItem", buy_root(False), [("Birth", 0, 20)]), indent=1)
    write_json("res/Gui/Mall_BuyItem_Show.csb", doc("Mall_BuyItem_Show", buy_root(True), [("Birth", 0, 20)]), indent=1)

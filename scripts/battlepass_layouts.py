#!/usr/bin/env python3
"""Writes the battle pass windows' layouts under res/Gui/: the pass window with its reward line
and task row templates, the level purchase, the pass purchase, the level-up popup and the super
box, with the node trees their code looks up by path. Run from the repository root after
changing a tree here."""
from layout_nodes import n, write_json

def N(kind, name, pos=None, size=None, children=(), visible=None, text=None, anchor=None, touch=None):
    kw = {}
    if pos is not None: kw["position"] = list(pos)
    if size is not None: kw["size"] = list(size)
    if anchor is not None: kw["anchor"] = list(anchor)
    if visible is not None: kw["visible"] = visible
    if text is not None: kw["text"] = text; kw["fontSize"] = 20
    if touch: kw["touchEnabled"] = True
    return n(kind, name, children, **kw)
def T(name, text="", pos=(0,0), visible=None): return N("Text", name, pos, text=text, visible=visible)
def B(name, pos=(0,0), size=(80,40), children=(), visible=None): return N("Button", name, pos, size, children, visible=visible, anchor=(0,0), touch=True)
def I(name, pos=(0,0), size=(20,20), visible=None, children=()): return N("ImageView", name, pos, size, children, visible=visible)
def item_cell(name, pos):
    return N("Layout", name, pos, (100,100), [
        I("Back", (0,0), (100,100)), I("Icon", (10,10), (80,80)), I("Type", (0,80)), I("Super", (80,80)),
        N("Node", "Quality", (0,0), children=[I(str(k), (0,0), (100,100), visible=False) for k in range(1,7)]),
        I("Grade", (80,0)), T("Name", "", (50,-10)), T("Num", "", (90,10)), B("Btn_Hot", (80,80), (20,20)),
        I("Locked", (0,0), (100,100)), I("Selected", (0,0), (100,100), visible=False), I("Got", (0,0), (100,100), visible=False),
        I("Receivable", (0,0), (100,100), visible=False)], anchor=(0,0))
def doc(root_name, root_children, anims, duration=60):
    return {"frameRate": 60, "root": N("Node", root_name, size=(1334,750), children=[N("Layout", "Root", (0,0), (1334,750), root_children)]),
            "timeline": {"duration": duration, "animations": [{"name": a, "start": s, "end": e} for a,s,e in anims], "tracks": []}}
def wnd(children): return N("Node", "Wnd", (0,0), (1334,750), children)
def save(path, d):
    write_json("res/Gui/" + path, d, indent=1)

line = N("Layout", "Cell", (0,0), (120,400), [I("Star", (50,380)), T("Dec", "", (60,390)),
        item_cell("Cell_1", (10,270)), item_cell("Cell_2", (15,140)), item_cell("Cell_3", (20,10))], anchor=(0,0))
task_cell = N("Layout", "Cell", (0,0), (800,100), [T("Title"), T("Txt"), T("Num"), T("Num_Finish"), T("Times"),
        N("Node", "_Img", children=[T("Num")]), B("Btn_Go", (600,30)), B("Btn_Get", (600,30)), I("Finish", (600,30))], anchor=(0,0))
save("BattlePass.csb", doc("BattlePass", [wnd([
    N("Node", "Top", children=[B("Btn_Close", (1260,690))]),
    N("Node", "TabBar", children=[B("Btn_Exchange", (20,600)), B("Btn_RankList", (20,540))]),
    B("Info", (1200,690), (40,40)),
    N("Node", "Page", children=[
        N("Node", "Level", children=[
            N("Node", "Title", children=[
                N("Slider", "Exp", (300,680), (300,20), [T("Exp", "0/0")]),
                N("Node", "Icon", (200,680), children=[T("Num", "0")]),
                B("GetExp", (650,670), children=[I("Point", (70,30), (16,16), visible=False)]),
                B("GetLevel", (760,670))]),
            B("Btn", (1100,600)),
            N("Node", "Show", (1100,600), visible=False, children=[B("Btn", (0,0))]),
            N("Node", "Reward", children=[
                N("Node", "Left", children=[N("Node", "Special", children=[B("Lock", (0,150), (120,260))])]),
                N("Node", "Middle", (130,100), (960,400), [line, N("ListView", "List", (0,0), (960,400), anchor=(0,0))]),
                N("Node", "Right", (1110,100), children=[N("Node", "Cell", children=[T("Dec"),
                    item_cell("Cell_1", (0,270)), item_cell("Cell_2", (0,140)), item_cell("Cell_3", (0,10))])])]),
            N("Node", "Info", children=[T("Time", "", (200,60))])]),
        N("Node", "Quest", visible=False, children=[
            B("Tab_1", (20,600)), B("Tab_2", (20,540)), B("Btn_Close", (1260,620)),
            B("Btn_Box", (1100,300), (120,120), [I("Img_Box", (0,0), (120,120)), I("Img_Box_Special", (0,0), (120,120), visible=False)]),
            N("ListView", "List", (150,100), (800,450), anchor=(0,0)), task_cell,
            T("Tips_Time_Week", "", (400,600)), T("Tips_EXP_Week", "", (700,600))])])])],
    [("animation0", 0, 30), ("animation1", 31, 60)]))

buy_cell = N("Layout", "Cell", (0,0), (500,100), [item_cell("Cell_%d" % k, (100*(k-1), 0)) for k in range(1,6)], anchor=(0,0))
save("Wnd_BuyLevel.csb", doc("Wnd_BuyLevel", [wnd([
    B("Btn_Close", (900,600)),
    B("Btn_Buy", (600,120), (160,60), [I("Icon", (10,10), (40,40)), T("Num", "0", (100,30))]),
    N("Node", "SelectNum", (400,200), (400,60), [T("Num", "1", (200,30)), B("Btn_L", (100,10)), B("Btn_R", (260,10)),
        B("Btn_Max", (340,10)), B("Btn_Minus10", (20,10)), B("Btn_Add10", (300,10)), B("Btn_Add100", (380,10)),
        T("Tag_BuyLevel", "", (200,70))]),
    T("Tips", "", (600,560)),
    N("Node", "BuyLevel", (400,260), (500,300), [buy_cell, N("ListView", "List", (0,0), (500,300), anchor=(0,0))])])],
    [("Birth", 0, 20)], 20))

save("BattlePass_Buy.csb", doc("BattlePass_Buy", [wnd([
    N("Node", "Top", children=[B("Btn_Close", (1000,600))]),
    N("Node", "Normal", (300,300), children=[B("Btn", (0,0)), I("Tag", (0,0), visible=False)]),
    N("Node", "Special", (700,300), children=[B("Btn", (0,0), children=[T("Num", "--", (40,20))]), I("Tag", (0,0), visible=False)]),
    B("Btn_Back", (600,100), visible=False),
    N("Node", "Receive", children=[N("Node", "Normal", visible=False), N("Node", "Advanced", visible=False)])])],
    [("animation0", 0, 40)], 40))

save("BattlePass_LevelUp.csb", doc("BattlePass_LevelUp", [wnd([
    B("Btn_Go", (620,150)), N("Node", "Level", (667,400), children=[T("Num", "0")])])],
    [("animation0", 0, 30)], 30))

def box_cell(name, x):
    return N("Layout", name, (x,0), (160,240), [T("Name", "", (80,220)), N("Node", "PetItem", (80,100), (100,100)),
        N("Node", "Item", (30,20), (100,200))], anchor=(0,0))
save("BattlePass_SurperBox.csb", doc("BattlePass_SurperBox", [wnd([
    N("Node", "Top", children=[B("Btn_Close", (1200,650))]),
    B("Btn", (600,80), visible=False),
    N("Node", "Cell", (200,300), children=[box_cell("Cell_%d" % k, 180*(k-1)) for k in range(1,6)]),
    N("Node", "Reward", (200,300), children=[B("Btn", (400,-200)),
        N("Node", "Cell", children=[box_cell("Cell_%d" % k, 180*(k-1)) for k in range(1,6)])])])],
    [("animation0", 0, 30)], 30))

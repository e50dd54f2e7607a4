#!/usr/bin/env python3
"""Writes the anniversary pages' layouts under res/Gui/: the lucky-draw board and its cell, the
bonus-pool page of the limited-time draw and its winners popup, and the time-limited ranking,
with the node trees their code looks up by path. Run from the repository root after changing a
tree here."""
from layout_nodes import n, write_json


def N(kind, name, children=None, **kw):
    return n(kind, name, children or (), **kw)


def T(name, **kw): return N("Text", name, text=kw.pop("text", ""), **kw)
def item(name, **kw): return N("Node", name, embed="Gui/00_Node_ItemCell.csb", **kw)
def write(path, root, anims=None, duration=0, rate=30):
    d = {"frameRate": rate, "root": root}
    if anims is not None:
        d["timeline"] = {"duration": duration, "tracks": [],
                         "animations": [{"name": a, "start": s, "end": e} for a, s, e in anims]}
    write_json(path, d, indent=1)

G = "res/Gui"
# The lucky-draw board's cell.
write(G + "/LuckyDraw_Cell.csb",
      N("Node", "LuckyDraw_Cell", [N("Layout", "Root", [
          N("ImageView", "Back_1", size=[100, 100]),
          N("ImageView", "Back_2", size=[100, 100], visible=False),
          N("ImageView", "Back_3", size=[100, 100], visible=False),
          item("Item", position=[50, 50]),
          N("ImageView", "Got", size=[60, 40], position=[20, 30], visible=False)], size=[100, 100])], size=[100, 100]),
      [("Nomal", 0, 10), ("Light", 10, 20), ("Active", 20, 40)], 40)

pos = [(300, 520), (410, 520), (520, 520), (630, 520), (740, 520), (740, 400), (630, 300), (520, 300), (410, 300), (300, 300)]
write(G + "/Anniversary_LuckyDraw.csb",
      N("Node", "Anniversary_LuckyDraw", [N("Layout", "Root", [
          N("Layout", "Wnd", [
              T("Title", position=[640, 680]),
              T("Time", position=[640, 640]),
              N("Button", "Info", size=[60, 60], position=[100, 640]),
              N("Layout", "Reward", [N("Node", "Cell_%d" % (i + 1), embed="Gui/LuckyDraw_Cell.csb", position=list(p))
                                     for i, p in enumerate(pos)]),
              N("Node", "Buy", [
                  N("Button", "Btn_Buy", [N("Node", "Cost", [N("ImageView", "Icon"), T("Num", position=[40, 0])], position=[60, 20])],
                    size=[160, 60], position=[560, 100]),
                  N("ImageView", "All", size=[160, 60], position=[560, 100], visible=False)])], size=[1280, 720]),
          N("Node", "Broadcast", [T("Tag")], position=[640, 40]),
          N("Button", "Btn_Close", size=[60, 60], position=[1200, 650])], size=[1280, 720])], size=[1280, 720]),
      [("Birth", 0, 10)], 10)

# The bonus-pool page.
def pool(i):
    return N("Button", "Pool_%d" % i, [
        N("ImageView", "Select", size=[200, 100], visible=False),
        T("Num", position=[100, 20]),
        N("ImageView", "Failure", visible=False),
        N("ImageView", "Winning", visible=False),
        N("ImageView", "Attended", visible=False)], size=[200, 100], position=[40 + 220 * (i - 1), 500])
winner_cell = lambda name: N("Layout", name, [
    T("Name", position=[120, 40]), T("Name_VIP", position=[120, 40]),
    N("Widget", "Head", size=[60, 60], position=[20, 10])] if name == "Cell_0" else [T("Tag", position=[200, 20])],
    size=[500, 80], visible=False)
write(G + "/Anniversary_BonusPool.csb",
      N("Node", "Anniversary_BonusPool", [N("Layout", "Root", [N("Layout", "Wnd", [
          N("Node", "BonusPool", [T("Time", position=[340, 640])] + [pool(i) for i in (1, 2, 3)]),
          N("Layout", "Prize", [
              N("Node", "Show", [T("Name", position=[0, 60]), item("Item"), N("ImageView", "Gem", visible=False)],
                position=[150, 380]),
              N("Button", "Btn_Go", size=[120, 50], position=[450, 380]),
              N("Node", "Reward", [
                  N("Node", "Back", [T("Tag")], position=[20, 300]),
                  N("ListView", "List", size=[640, 120], position=[20, 150]),
                  N("Layout", "Cell", [item("Item", position=[50, 50])], size=[100, 100], visible=False)])],
            size=[680, 460], position=[0, 0]),
          N("Layout", "Show", [
              N("ImageView", "Title", position=[300, 660]),
              N("ImageView", "Title_1", position=[300, 660], visible=False),
              N("Node", "Rule", [T("Text", position=[0, 0])], position=[20, 520]),
              N("Node", "Task", [T("Title", position=[0, 100]), T("Description", position=[0, 60]),
                                 T("Time", position=[0, 20]), N("ImageView", "Finish", visible=False)],
                position=[20, 300]),
              N("Node", "Winners", [N("ListView", "List", size=[500, 560], position=[0, 0])] +
                [winner_cell("Cell_%d" % k) for k in range(4)], position=[20, 40], visible=False)],
            size=[560, 720], position=[700, 0])], size=[1280, 720])], size=[1280, 720])], size=[1280, 720]))

write(G + "/BonusPool_Winners.csb",
      N("Node", "BonusPool_Winners", [N("Layout", "Root", [
          N("Button", "Btn_Close", size=[60, 60], position=[1000, 600]),
          N("ListView", "List", size=[700, 460], position=[290, 100]),
          N("Layout", "Cell", [T("Name", position=[120, 40]), T("Reward", position=[400, 40]),
                               N("Widget", "Head", size=[60, 60], position=[20, 10])], size=[700, 80], visible=False)],
          size=[1280, 720])], size=[1280, 720]))

# The time-limited ranking page.
row = N("Layout", "Cell", [
    N("Node", "Back", [N("ImageView", "Base", size=[700, 90]), N("ImageView", "Self", size=[700, 90]),
                       N("ImageView", "VIP", size=[700, 90])]),
    N("Node", "Rank", [N("TextBMFont", "Num", text=""), N("ImageView", "1"), N("ImageView", "2"), N("ImageView", "3")],
      position=[40, 45]),
    N("Node", "Tiers", [T("Name")], position=[500, 45]),
    N("Node", "Player", [N("Widget", "Head", size=[70, 70], position=[90, 10]), T("Name", position=[180, 60]),
                         T("Name_VIP", position=[180, 60]), N("ImageView", "Flag", position=[180, 20]),
                         N("ImageView", "Certify", position=[240, 20]), N("ImageView", "Sex", position=[280, 20])]),
    N("Node", "Guild", [T("GuildName", position=[180, 60])]),
    N("Node", "Value", [T("Sum", position=[620, 45])])], size=[700, 90], visible=False)
write(G + "/Anniversary_RankList_Timed.csb",
      N("Node", "Anniversary_RankList_Timed", [N("Layout", "Root", [
          N("Node", "Title", [T("Tag")], position=[400, 690]),
          N("Layout", "Table", [
              N("Node", "Head", [T("Tag_5", position=[620, 640])]),
              N("Layout", "List", size=[700, 540], position=[20, 90]),
              row], size=[740, 660], visible=False),
          N("Node", "MyRank", [N("TextBMFont", "Num", text=""), T("Tips")], position=[100, 40]),
          N("Node", "Reward", [
              N("ListView", "List", size=[480, 560], position=[780, 100]),
              N("Layout", "Tab", [T("_Title", position=[240, 20])], size=[480, 40], visible=False),
              N("Layout", "Item", [item("Cell_%d" % k, position=[60 + 120 * (k - 1), 50]) for k in range(1, 5)],
                size=[480, 100], visible=False)]),
          N("Node", "Time", [T("CountDown_Last")], position=[1000, 60])], size=[1280, 720])], size=[1280, 720]),
      [("Birth", 0, 10)], 10)

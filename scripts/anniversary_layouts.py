#!/usr/bin/env python3
"""Writes the anniversary pages' layouts under res/Gui/: the lucky-draw board and its cell, the
bonus-pool page of the limited-time draw and its winners popup, the time-limited ranking, and the
hub with its blessing, jigsaw, fight-report and guide layouts,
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

# The anniversary hub's frame: six tabs, each with a lock, two looks and (but tab 5) a red point.
def hub_tab(k):
    kids = [N("Button", "Lock", size=[160, 70], visible=False), N("ImageView", "Tag", size=[160, 70]),
            N("ImageView", "Tag_2", size=[160, 70], visible=False)]
    if k != 5:
        kids.append(N("ImageView", "Point", size=[20, 20], position=[150, 60], visible=False))
    return N("Button", "Tab_%d" % k, kids, size=[160, 70], position=[20, 640 - 80 * k])
write(G + "/Anniversary_Main.csb",
      N("Node", "Anniversary_Main", [N("Layout", "Root", [
          N("Node", "TabBar", [hub_tab(k) for k in range(1, 7)]),
          N("Layout", "Page", [N("Layout", "PageLayout_%d" % k, size=[1080, 640], position=[200, 0], visible=False)
                               for k in range(1, 7)], size=[1280, 720]),
          N("Node", "_Title", [N("Button", "Btn_Close", size=[60, 60], position=[1200, 650])])], size=[1280, 720])],
        size=[1280, 720]),
      [("all_in", 0, 10), ("animation0", 10, 40)], 40)

# The blessing page.
def pray_cell(k):
    return N("Node", "Cell_%d" % k, [T("Num"), T("Num_Finish", visible=False), N("ImageView", "Tag"),
                                     N("ImageView", "Tag_Finish", visible=False)], position=[90 * k, 40])
def quest(k):
    return [N("Button", "Check_%d" % k, size=[60, 60], position=[200 * k, 80]),
            N("Button", "Reward_%d" % k, size=[60, 60], position=[200 * k, 80]),
            N("ImageView", "Get_%d" % k, size=[60, 60], position=[200 * k, 80], visible=False),
            N("Node", "Particle_%d" % k, position=[200 * k, 80], visible=False),
            N("Node", "Jd_%d" % k, [T("Tips"), N("ImageView", "Finish", [T("Tips_Finish")], visible=False)],
              position=[200 * k, 40])]
rank_cell = N("Layout", "Cell", [
    N("Node", "Rank", [T("Num"), N("ImageView", "1"), N("ImageView", "2"), N("ImageView", "3")], position=[30, 30]),
    T("Name", position=[120, 30]), T("Name_VIP", position=[120, 30]), T("Num", position=[320, 30])],
    size=[400, 60], visible=False)
write(G + "/Anniversary_Pray.csb",
      N("Node", "Anniversary_Pray", [N("Layout", "Page_2", [
          N("Node", "Info", [N("ScrollView", "ScrollView", [N("Node", "PrayInfo", [pray_cell(k) for k in range(1, 11)])],
                                size=[1000, 100])], position=[40, 520]),
          N("LoadingBar", "Bar", size=[900, 20], position=[60, 500]),
          N("LoadingBar", "NewBar", size=[900, 20], position=[60, 500]),
          T("Tag_Main", position=[540, 560]),
          N("Node", "Ranklist", [
              N("ListView", "List", size=[400, 300], position=[620, 120]), rank_cell,
              N("Button", "Btn_clear", size=[60, 40], position=[980, 430]),
              N("Widget", "Head", size=[60, 60], position=[640, 60]), T("Name", position=[720, 90]),
              T("Myrank", position=[880, 90]), T("MyNum", position=[980, 90])]),
          N("Button", "Btn_Get", size=[120, 50], position=[120, 200]),
          N("Button", "Btn_Donate", [N("Node", "Cost", [T("Num")], position=[60, 10])], size=[160, 60],
            position=[300, 200]),
          N("Node", "Quest", [N("LoadingBar", "Bar", size=[600, 20], position=[0, 60])] +
            [x for k in (1, 2, 3) for x in quest(k)] +
            [N("Layout", "ItemTips", [N("Node", "Tips", [item("Item_1")]), N("Button", "Btn_Close", size=[40, 40])],
               size=[200, 120], position=[0, 160], visible=False)], position=[40, 280]),
          N("Node", "Ani_Finish", position=[540, 520], visible=False),
          N("Node", "Ani_Donate", position=[540, 360], visible=False),
          N("Node", "Ani_Qifu", position=[540, 360], visible=False)], size=[1080, 640])], size=[1080, 640]))
write(G + "/Anniversary_Pray_Finish.csb",
      N("Node", "Anniversary_Pray_Finish", [N("ImageView", "Mark", size=[200, 80])]), [("animation0", 0, 30)], 30)
write(G + "/Anniversary_Pray_Donate.csb",
      N("Node", "Anniversary_Pray_Donate", [N("ImageView", "Light", size=[300, 300])]), [("animation0", 0, 20)], 20)

# The jigsaw page.
write(G + "/Anniversary_Jigsaw.csb",
      N("Node", "Anniversary_Jigsaw", [N("Layout", "Page_3", [
          N("ImageView", "Image_1", size=[450, 450], position=[60, 120], visible=False)] +
          [N("ImageView", "Hide_%d" % k, size=[150, 150], position=[60 + 150 * ((k - 1) % 3), 420 - 150 * ((k - 1) // 3)])
           for k in range(1, 10)] + [
          N("Button", "Btn_Finish", size=[160, 60], position=[200, 40], visible=False),
          T("Title", position=[800, 600]), T("Tag_1", position=[800, 540]),
          N("Layout", "Cell_1", [T("Title", position=[20, 150]),
                                 item("Item_1", position=[60, 80]), item("Item_2", position=[160, 80]),
                                 item("Item_3", position=[260, 80]),
                                 T("Num", position=[380, 150]), T("Num_Finish", position=[380, 150], visible=False),
                                 N("Button", "Btn_Go", size=[120, 50], position=[380, 60]),
                                 N("Button", "Btn_Get", size=[120, 50], position=[380, 60], visible=False),
                                 N("Button", "Finish", size=[120, 50], position=[380, 60], visible=False)],
            size=[500, 200], position=[560, 200])], size=[1080, 640])], size=[1080, 640]))

# The fight report: five pages behind five tabs, the share frame.
def report_tab(k):
    return N("Button", "Tab_%d" % k, [N("ImageView", "Cell_1"), N("ImageView", "Cell_2", visible=False)],
             size=[120, 50], position=[40 + 130 * k, 600])
def next_btn(k):
    return [N("Button", "Btn_Next", size=[80, 50], position=[960, 40])] if k < 5 else []
hero_cell = N("Layout", "Hero_B", [N("ImageView", "Icon", size=[120, 120]), N("Node", "Cost"), N("Node", "Tag"),
                                   N("Button", "Btn_Hot"), N("Node", "_Back_2"), N("Node", "Star"), T("Name")],
              size=[120, 160], position=[200, 200], visible=False)
report_pages = [
    [T("Title_1", position=[500, 400]), T("Title_2", position=[500, 400], visible=False)],
    [T("Num_Season", position=[300, 400]), T("Num_Star", position=[300, 340]),
     N("Node", "Tiers", embed="Gui/TiersCell.csb", position=[600, 360])],
    [T("Num_Battle", position=[300, 400]), T("Num_Kill", position=[300, 340]), T("Num_Rate", position=[300, 280])],
    [T("Num_Pet", position=[300, 400]), T("Num_Power", position=[300, 340])],
    [N("ImageView", "Icon", size=[80, 80], position=[60, 560]), N("ImageView", "Icon_Back_A", size=[300, 300]),
     T("Tips_4_A"), T("Tips_5_A"), T("Tips_6_A"), T("Tips_1_B", visible=False), T("_Tips_2"), T("_Tips_3"),
     T("Name_Hero_B", visible=False), T("Num_Winrate_B", visible=False), hero_cell,
     N("Button", "Btn_Share_A", size=[140, 60], position=[900, 40])]]
write(G + "/Anniversary_Report.csb",
      N("Node", "Anniversary_Report", [N("Layout", "Root", [
          N("Node", "TabBar", [report_tab(k) for k in range(1, 6)])] +
          [N("Layout", "Page_%d" % k, report_pages[k - 1] + next_btn(k), size=[1080, 580], visible=False)
           for k in range(1, 6)] + [
          N("Layout", "Screenshot", [N("ImageView", "QR", size=[120, 120], position=[940, 20], visible=False)],
            size=[1080, 640], backgroundColor=[20, 30, 60], visible=False)], size=[1080, 640])], size=[1080, 640]))
write(G + "/Anniversary_Guide.csb",
      N("Node", "Anniversary_Guide", [N("Layout", "Root", [
          N("Node", "Nextstep", [N("Button", "Click", size=[120, 60], position=[960, 40])]),
          N("Node", "Share", [N("Button", "Click", size=[140, 60], position=[900, 40])], visible=False)],
          size=[1280, 720])], size=[1280, 720]))

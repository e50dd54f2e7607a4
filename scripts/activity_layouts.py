#!/usr/bin/env python3
"""Writes the activity windows' layouts under res/Gui/: the activity panel and its list arrows,
the exchange count popup, the bulletin picture popup, the seven-day sign-in and the seven-day
quest window, with the node trees their code looks up by path. Run from the repository root
after changing a tree here."""
from layout_nodes import img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def btn(name, pos=(0, 0), children=(), size=(60, 60), **kw):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True, **kw)

def item(name, pos=(0, 0), children=()):
    quality = lay("Quality", [img(str(q), visible=False) for q in range(1, 8)])
    return lay(name, [img("Icon", size=[80, 80]), text("Num"), quality, img("Type", visible=False),
                      img("Super", visible=False)] + list(children), size=[80, 80], position=list(pos))

def doc(name, children, timeline=None):
    d = {"frameRate": 60, "root": n("Node", name, size=[1334, 750], children=children)}
    if timeline:
        d["timeline"] = timeline
    return d

def activity_panel():
    tabs = lay("TabBar_1", [btn("Tab_%d" % i, (40 + 130 * (i - 1), 0), [img("Normal"), img("Press")], size=(120, 50))
                            for i in (1, 2)], position=[40, 640])
    cell = btn("Cell", (0, 0), [lay("Normal", [text("Tag")]), lay("Press", [text("Tag")]),
                                lay("Point", [text("Num")]),
                                lay("Tag", [img(f) for f in ("Daily", "Hot", "New", "Forecast", "Notice", "Activity")])],
               size=(240, 80), visible=False)
    bar = lay("TabBar_2", [n("ListView", "List", size=[240, 480], position=[0, 0]), cell,
                           n("Node", "Arror_T", embed="Gui/Activity_ListArrow.csb", position=[120, 490]),
                           n("Node", "Arror_B", embed="Gui/Activity_ListArrow.csb", position=[120, -10])],
              size=[240, 480], position=[40, 120])
    base = lay("Base", [lay("Banner", [img("Image", size=[760, 200], anchor=[0, 1])], size=[760, 220], anchor=[0, 1]),
                        lay("Top", [text("Time")], size=[760, 40], anchor=[0, 1]),
                        lay("Title", [text("Tag")], size=[760, 50], anchor=[0, 1]),
                        text("Info", "", size=[740, 30], position=[10, 0], textColor=[80, 60, 40])],
               size=[760, 300], position=[0, 400])
    task_cell = lay("Cell_1", [item("Item_%d" % i, (20 + 90 * (i - 1), 10)) for i in range(1, 6)] +
                    [text("Info"), btn("Btn_Goto", (600, 20), [text("Tag")], size=(120, 50)),
                     btn("Btn_Get", (600, 80), [text("Tag")], size=(120, 50))], size=[760, 120])
    tokens = [lay("Token_%d" % i, [item("Item"), text("Num")], size=[80, 80], position=[20 + 95 * (i - 1), 10])
              for i in range(1, 7)]
    chars = [img("Char_%d" % i, position=[100 + 95 * (i - 1), 40]) for i in range(1, 6)]
    exchange_cell = lay("Cell_2", [text("Info"), text("Limit")] + tokens + chars +
                        [btn("Btn_Goto", (640, 20), [text("Tag")], size=(100, 50)),
                         btn("Btn_Get", (640, 80), [text("Tag")], size=(100, 50))], size=[760, 120])
    task = lay("Task", [lay("Top", size=[760, 40]), n("ListView", "List_Task", size=[760, 120]), task_cell,
                        n("ListView", "List_Exchange", size=[760, 120]), exchange_cell], size=[760, 160])
    main = lay("Main", [n("ScrollView", "Scroll", size=[780, 560], position=[0, 0]), base, task,
                        btn("Btn_Web", (700, 20), size=(80, 50))], size=[780, 560], position=[320, 60])
    wnd = lay("Wnd", [text("Title", "Activities"), text("Title_CN", "Anniversary"), tabs, bar, main,
                      btn("Btn_Close", (1220, 660))], size=[1334, 750])
    return doc("Activity_0", [lay("Root", [wnd], size=[1334, 750])])

def list_arrow():
    timeline = {"duration": 30, "animations": [{"name": "Play", "start": 0, "end": 30}],
                "tracks": [{"node": "Arrow", "property": "position",
                            "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 15, "value": [0, 6]},
                                       {"frame": 30, "value": [0, 0]}]}]}
    return doc("Activity_ListArrow", [img("Arrow")], timeline)

def exchange_many():
    select = lay("SelectNum", [text("Num", "1"), text("Limit"), btn("Btn_Min", (40, 40)), btn("Btn_L", (120, 40)),
                               btn("Btn_R", (280, 40)), btn("Btn_Max", (360, 40))], size=[420, 80], position=[120, 120])
    cost = lay("Cell", [item("FileNode_1"), text("Num"), text("Num_1")], size=[120, 120])
    transform = lay("Transform", [n("ListView", "List", size=[360, 120], direction="horizontal"), cost,
                                  item("FileNode_2", (420, 20)), text("Num_2")], size=[560, 140], position=[60, 240])
    get = btn("Btn_Get", (330, 40), [text("Tag"), text("Tag_Get", visible=False), text("Tag_Sellout", visible=False)],
              size=(160, 60))
    wnd = lay("Wnd", [lay("Main", [select, transform, get], size=[660, 420]), btn("Btn_Close", (620, 440))],
              size=[680, 480], position=[327, 135], touchEnabled=True)
    return doc("Activity_ExchangeMany", [lay("Root", [wnd], size=[1334, 750])])

def ad_window():
    def frame(name, visible):
        return lay(name, [text("Title"), img("Image", size=[800, 450]), btn("Btn_Hot", (400, 60), size=(200, 60)),
                          btn("Btn_Close", (820, 480))], size=[860, 520], position=[237, 115], visible=visible)
    return doc("AdWnd", [lay("Root", [frame("Wnd_1", True), frame("Wnd_2", False)], size=[1334, 750])])

def seven_days():
    cells = [lay("Cell_%d" % k, [btn("Btn_Hot", (500, 40), size=(120, 60)), img("Pass", visible=False),
                                 img("Today", visible=False), img("Normal"),
                                 item("Item_1", (40, 20), [img("Crown", visible=False)]),
                                 item("Item_2", (140, 20), [img("Crown", visible=False)]),
                                 item("Item_3", (240, 20), [img("Crown", visible=False)])],
                 size=[640, 110], position=[0, 110 * (7 - k)])
             for k in range(1, 8)]
    scroll = n("ScrollView", "ScrollView", [lay("Layout", cells, size=[640, 770])], size=[640, 440],
               innerSize=[640, 770], position=[40, 40])
    wnd = lay("Wnd", [btn("Btn_Close", (680, 500)), lay("Main", [scroll], size=[720, 520])],
              size=[720, 540], position=[307, 105], touchEnabled=True)
    timeline = {"duration": 20, "animations": [{"name": "Birth", "start": 0, "end": 20}],
                "tracks": [{"node": "Root/Wnd", "property": "scale",
                            "frames": [{"frame": 0, "value": [0.8, 0.8]}, {"frame": 20, "value": [1, 1]}]}]}
    root = lay("Root", [lay("Space", size=[1334, 750], touchEnabled=True), wnd], size=[1334, 750], touchEnabled=True)
    return doc("SevenDays", [root], timeline)

def seven():
    tabs = [btn("Tab_%d" % k, (60 + 110 * (k - 1), 660), [text("Tag", "day %d" % k), text("Tag_Down", visible=False),
                                                        img("Lock"), lay("Point", [text("Num")], visible=False)],
                size=(100, 50))
            for k in range(1, 8)]
    cell = lay("Cell", [text("Title"), text("Txt"), item("Item_1", (300, 10)), item("Item_2", (390, 10)),
                        item("Item_3", (480, 10)), text("Num"), text("Num_Finish"), n("LoadingBar", "Jindu"),
                        btn("Btn_Go", (700, 40), size=(100, 50)), btn("Btn_Get", (700, 100), size=(100, 50)),
                        img("Finish", visible=False)], size=[800, 120])
    main = lay("Main", tabs + [lay("Time", [text("Time")]),
                               lay("Quest", [n("ListView", "List", size=[800, 480]), cell], position=[60, 120])],
               size=[1334, 750])
    stages = []
    for k in range(1, 6):
        x = 940 + 70 * (k - 1)
        stages += [item("Reward_%d" % k, (x, 300)), btn("Check_%d" % k, (x, 200), size=(60, 40), visible=False),
                   lay("Jd_%d" % k, [text("Tips")], position=[x, 160]), n("Node", "Particle_%d" % k, visible=False),
                   img("Get_%d" % k, visible=False)]
    reward = lay("Reward", [lay("QuestNumber", [text("Number", "0")])] + stages)
    root = lay("Root", [btn("Btn_Close", (1280, 700)), main, reward], size=[1334, 750])
    return doc("Seven", [root])

if __name__ == "__main__":
    for name, d in [("Activity_0", activity_panel()), ("Activity_ListArrow", list_arrow()),
                    ("Activity_ExchangeMany", exchange_many()), ("AdWnd", ad_window()),
                    ("SevenDays", seven_days()), ("Seven", seven())]:
        write_json("res/Gui/%s.csb" % name, d)

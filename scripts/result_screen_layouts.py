#!/usr/bin/env python3
"""Writes the layouts of the MVP, activity, battle-royale, PvE and single-page result screens
under res/Gui/: the node trees the screens look up by path, with their animations and frame
events. Run from the repository root after changing a tree here."""
import os

from layout_nodes import bm, btn, img, n, text, write_json

def node(name, children=(), **kw):
    return n("Node", name, children, **kw)

def num(name, children=()):
    return node(name, [text("Num")] + list(children))

def share_button(name="Btn_Share"):
    return btn(name, [text("Tips", visible=False),
                      btn("Btn_Rule", [node("Tips", [n("Layout", "Space", size=[1334, 750], touchEnabled=True),
                                                      text("Text")], visible=False)])])

def timeline(duration, animations, events=()):
    t = {"duration": duration, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations]}
    if events:
        t["events"] = [{"frame": f, "name": e} for f, e in events]
    return t

def write(name, root, tl=None):
    doc = {"frameRate": 60, "root": root}
    if tl:
        doc["timeline"] = tl
    write_json(os.path.join("res", "Gui", name + ".csb"), doc)

SCREEN = [1334, 750]

def mvp():
    def player(i):
        return node("Player_%d" % i, [
            text("Name"), text("Name_VIP", visible=False),
            node("Preview", [node("Hero", size=[200, 300]), node("Pet", size=[120, 120])]),
            node("PetInfo", [
                node("Item", [img("Icon"), img("Quality")]),
                img("Grade"), img("Back_S", visible=False),
                node("Effect_S", [node("Slot_Particle", size=[40, 40])], visible=False),
                text("Name"), btn("Btn_Hot")]),
            img("Self", visible=False),
            btn("Btn_Follow", [node("Normal"), node("Press", [node("1"), node("2")], visible=False)]),
        ], position=[200 + 400 * (i - 1), 300])
    root = n("Layer", "BattleResult_MVP", [n("Layout", "Root", [
        btn("Btn_Close", position=[1250, 60]),
        n("Layout", "ToolTips", [
            n("Layout", "Space", size=SCREEN, touchEnabled=True),
            node("Wnd", [text("Title"), node("Main", [text("Tips"), node("Item", [img("Icon"), img("Grade"),
                                                                                   img("Quality")])])]),
        ], size=SCREEN),
    ] + [player(i) for i in range(1, 4)], size=SCREEN)], size=SCREEN)
    write("BattleResult_MVP", root, timeline(60, [("in", 0, 20), ("out", 21, 40)], [(10, "Particle")]))

def record_layout(name, with_data_button_name="Btn_Exit"):
    """The main layout of the activity and battle-royale screens."""
    return n("Layer", name, [
        img("Screenshot", visible=False),
        n("Layout", "Root", [
            node("Node_RB", [share_button(), btn(with_data_button_name)]),
            node("Node_LB", [img("QR")]),
            node("Node_LT", [
                text("PlayerName"), text("VictoryInfo"),
                node("Rank", [node("SpineSlot_Glow", size=[200, 200])]),
                node("Record", [
                    num("Rank"), node("_Reward"), num("Kill"), num("Lived"), num("Rank_Score"), num("Reward"),
                    n("ListView", "List", size=[400, 80], direction="horizontal"),
                    n("Layout", "Cell", [img("Icon"), text("Num")], size=[80, 80]),
                ]),
            ]),
        ], size=SCREEN),
    ], size=SCREEN)

def football():
    write("BattleResult_Football", record_layout("BattleResult_Football"))

def pubg_main():
    write("BattleResult_PUBG_1", record_layout("BattleResult_PUBG_1"), timeline(40, [("Birth", 0, 40)]))
    write("BattleResult_PUBG_2", record_layout("BattleResult_PUBG_2"))

def rank():
    write("BattleResult_Rank", node("BattleResult_Rank", [img("Num")]),
          timeline(90, [("rank1", 0, 29), ("rank2", 30, 59), ("rank3", 60, 89)]))

def pubg_panel():
    def cell(i):
        icon = lambda name, extra=(): btn(name, [img("Icon"), text("Tips")] + list(extra))
        return node("Cell_%d" % i, [
            node("Mastery_Panel", [bm("Mastery"), text("Mastery_plus"), text("Mastery_minus"), img("Mastery_Icon"),
                                   text("Tips", visible=False), btn("Btn_Tips")]),
            node("Player", [img("Head"), text("Name")]),
            btn("Btn_Follow", [node("Normal"), node("Press", visible=False)]),
            node("Btn_Like", [btn("Root", [node("Normal"), node("Press", visible=False)])]),
            node("Btn_Report", [btn("Root", [node("Normal"), node("Press", visible=False)])], visible=False),
            btn("Skill", [icon("Hero", [node("Effect", size=[60, 60])]), icon("Pet")] +
                [icon("Cell_%d" % k) for k in range(5)]),
            node("Data", [num("Cell_1"), num("Cell_2"), num("Cell_3"), num("Cell_4", [img("Icon")]), num("Cell_5")]),
        ])
    root = n("Layer", "BattleResult_PUBG", [n("Layout", "Root", [node("Page", [
        btn("Btn_Close", position=[1250, 680]),
        node("SkillTips", [n("Layout", "Root", [n("Layout", "Space", size=SCREEN, touchEnabled=True),
                                                node("Wnd", [text("Title")])], size=SCREEN)], visible=False),
        share_button(), btn("Btn_SaveReplay"),
        node("PlayerData", [cell(1), cell(2),
                            node("Btn_Switch", [btn("Root", [node("Off"), node("On")])])]),
        text("VictoryInfo"),
        node("TeamData", [text("Rank"), text("Kill")]),
        node("Tips", [node("Cell_4", [img("Icon")])]),
        btn("Btn_Info"),
    ])], size=SCREEN)], size=SCREEN)
    write("BattleResult_PUBG", root)

def world_game_over():
    cell = n("Layout", "Cell", [node("Item_%d" % k, [img("Icon"), text("Num")], position=[50 + 100 * (k - 1), 50])
                                for k in range(1, 6)], size=[500, 100])
    root = n("Layer", "World_GameOver", [
        img("Screenshot", visible=False),
        n("Layout", "Root", [
            share_button(), img("QR"), btn("Btn_Close"), img("Sprite_9"), img("Sprite_7"),
            n("Layout", "Wnd", [text("Round"), n("Layout", "List", size=[500, 300], position=[100, 100]), cell,
                                img("Title_Win"), img("Title_Lose")], size=[700, 500]),
        ], size=SCREEN),
        node("Particle_10"),
        img("Tripple_bouns", visible=False),
    ], size=SCREEN)
    write("World_GameOver", root, timeline(60, [("animation0", 0, 29), ("animation1", 30, 59)]))

def legacy():
    root = n("Layer", "Result", [
        n("Layout", "Root", [
            node("Data", [bm("Num_Score"), bm("Num_Kill"), bm("Num_Dead"), bm("Num_Gold"), text("Title_Killer")]),
            node("Hero", [node("Skill", [img("Icon_%d" % k) for k in range(1, 11)]), img("Grade")]),
            node("Bottom", [btn("Btn_Share"), btn("Btn_Again"), btn("Btn_Quit")]),
            node("AnimSlot"),
        ], size=SCREEN),
        n("Layout", "Reward", [node("Item", [bm("Num")]), btn("Btn_Close")], size=SCREEN, visible=False),
    ], size=SCREEN)
    write("Result", root)

if __name__ == "__main__":
    mvp()
    football()
    pubg_main()
    rank()
    pubg_panel()
    world_game_over()
    legacy()

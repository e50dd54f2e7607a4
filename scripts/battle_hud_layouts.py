#!/usr/bin/env python3
"""Writes the battle HUD's layouts under res/Gui/ (and its skill-combination skeleton): the node
tree the HUD looks up by path. Run from the repository root after changing a tree here."""
import os

from layout_nodes import bm, btn, img, n, text, write_json

def bar(name, width=200):
    return n("LoadingBar", name, size=[width, 16], percent=0)

def slider(name, width=400):
    return n("Slider", name, size=[width, 16], percent=0)

def rows(prefix_kind, names):
    return [prefix_kind(x) for x in names]

R9 = [str(i) for i in range(1, 10)]

def ranking():
    return n("Layout", "Ranking", [
        n("Node", "PlayerName", rows(text, ["Best"] + R9 + ["Local"])),
        n("Node", "Score", rows(text, ["Best"] + R9 + ["Local"])),
        n("Node", "Rank", rows(text, ["Best"] + R9 + ["Local"])),
        n("Node", "Flag", rows(img, R9 + ["Local"])),
        n("Node", "VIP", rows(lambda x: n("Node", x), ["Best"] + R9)),
    ] + [n("Node", "Voice_%d" % v, rows(lambda x: n("Node", x), R9)) for v in range(5)] +
        [n("CheckBox", "Boss", visible=False)],
        position=[1100, 560], size=[260, 300])

def rank_solo():
    def team(i):
        names = lambda: [text("Name_%d" % k) for k in range(1, 4)]
        return n("Node", "Team_%d" % i, [n("Node", "Back_Me", names()), n("Node", "Back_Other", names()),
                                         n("Node", "Back_Num", [text("Num")])])
    return n("Layout", "Rank_Solo", [n("Node", "Rank", [text("Num")])] + [team(i) for i in range(1, 4)],
             position=[1100, 560], size=[260, 200])

def ranking_team():
    return n("Layout", "Ranking_Team", [
        n("Node", "Name", rows(text, R9 + ["Local"])),
        n("Node", "Score", rows(text, R9 + ["Local"])),
        n("Node", "Rank", rows(text, R9 + ["Local"])),
        n("Node", "Boss"),
    ], position=[1100, 560], size=[260, 300])

def football(name, camps):
    slots = [str(k) for k in range(1, camps * 3 + 1)]
    return n("Layout", name, [
        text("Time", "00:00"), n("Node", "Overtime"),
        n("Node", "Name", rows(lambda x: text("Name_" + x), slots)),
        n("Node", "Flag", rows(lambda x: img("Flag_" + x), slots)),
        n("Node", "VIP", rows(lambda x: n("Node", "VIP_" + x), slots)),
    ] + [img("_Team_%d" % i) for i in range(1, camps + 1)] + [
        n("Node", "Score", [n("Node", "First_%d" % i) for i in range(1, camps + 1)] +
          [text("Score_%d" % i, "0") for i in range(1, camps + 1)] +
          [n("Layout", "Particle_%d" % i, size=[40, 40]) for i in range(1, camps + 1)]),
    ], position=[640, 680], size=[400, 80])

def task():
    cell = lambda k: n("Node", "Cell_%d" % k, [text("Tag_1"), text("Tag_2"), text("Num_1"), text("Num_2"), img("Icon")])
    return n("Layout", "Task", [n("Node", "Quest", [
        n("Layout", "Page_1", [cell(k) for k in range(1, 4)] + [btn("Btn_Hide")], size=[260, 160]),
        n("Layout", "Page_2", [text("Tag_1"), text("Tag_2"), text("Num_1"), text("Num_2"), btn("Btn_Show")],
          size=[260, 60]),
    ])], position=[1100, 300], size=[260, 200])

def skill_bar():
    panels = [n("Layout", "P%d" % size, [n("Node", str(k), [img("Icon")]) for k in range(1, size + 1)],
                visible=(size == 4)) for size in (4, 5, 8, 9, 10)]
    tips = [n("Node", "Icon", [img(str(k), position=[10, 20 + 40 * (k - 1)]) for k in range(1, 7)]),
            n("Node", "Tip", [text(str(k), position=[60, 20 + 40 * (k - 1)]) for k in range(1, 7)])]
    return n("Layout", "Skill", panels + [btn("Btn_Hot"), n("Layout", "ToolTips", tips, size=[300, 120])],
             position=[640, 60], size=[500, 100])

def countdown_bar():
    point = lambda name: n("Layout", name, [img("Icon"), text("Score", "0")], size=[40, 40], position=[19, 0])
    return n("Layout", "RemainTime_2", [text("Tips_Team"), text("Tips_Num"), slider("Bar_RemainTime", 400),
                                        slider("Bar_Score", 400), point("TeamPoint"), point("TeamPoint_2")],
             position=[640, 600], size=[420, 60])

def hud():
    lt = n("Node", "Node_LT", [
        n("Node", "NewDemo", [img("Back"), text("Name_1"), text("Name_2")], visible=False), text("Weight"),
        n("Node", "KDA", [text("Num_%d" % k, "0") for k in range(1, 4)]),
        n("Layout", "Cheat", [btn("Btn_Enter"), n("TextField", "Text")], size=[300, 40], position=[200, 600]),
        n("Layout", "PhoneState", [n("Node", "Battery", [bar("1", 40)]), text("Ms_0"), text("Ms"),
                                   n("Node", "Singnal", [img(str(k)) for k in range(1, 5)]),
                                   n("Node", "Wifi", [img(str(k)) for k in range(1, 5)])],
          size=[200, 30], position=[100, 700]),
        n("Layout", "BtnBar", [btn("Seting", position=[30, 0]), btn("Info", position=[100, 0]),
                               btn("MiniMap", position=[170, 0])], size=[240, 60], position=[20, 640]),
        n("Layout", "MiniMap", [n("Layout", "Map", size=[180, 180])], size=[200, 200], position=[20, 420]),
        n("Layout", "State", [text("Name"), n("Node", "Hp", [bar("Bar"), text("Num", "0/0")]),
                              n("Node", "Mp", [bar("Bar"), text("Num", "0/0")])], size=[240, 80], position=[20, 560]),
        n("Layout", "Floor", [text("Tag"), n("Node", "Skill", [n("Layout", "Cell_%d" % k, [img("Img"), text("Name")],
                                                                   size=[60, 60]) for k in range(1, 5)])],
          size=[240, 80], position=[20, 480]),
    ], position=[0, 720])
    lb = n("Node", "Node_LB", [
        n("Node", "LeftTips"), n("Node", "Canjutixing", [text("Tag")]),
        n("Layout", "Chat", [n("ListView", "List", [n("Layout", "Cell", [text("Text")], size=[300, 24])],
                                size=[300, 120], direction="vertical")], size=[300, 120], position=[20, 140]),
        n("Layout", "Display", [text("Ping"), text("Delay"), text("Empty"), text("Cmd")], size=[200, 80],
          position=[20, 300]),
    ], position=[0, 0])
    mt = n("Node", "Node_MT", [
        n("Layout", "KillInfo", [text("Killer"), text("Dead"), img("Word")], size=[400, 60]),
        n("Node", "Treasure"),
        {"embed": "Gui/BattleHUD_BossComing.csb", "name": "PVE_BossComing", "tag": 8102, "visible": False},
        n("Node", "BattleHUD_suoquantixing"),
        n("Node", "RemainTimeTips", [n("Node", "RemainTimeTips", [n("Node", "Tips", [text("Tag_1"), text("Tag_2")])])],
          visible=False),
        n("Node", "WholeTips", [n("Node", "StageTips", [n("Node", "Tips", [text("Tag")])])], visible=False),
        n("Node", "Rule", [n("Node", "Start", [n("Layout", "Tips", [text("Tag")], size=[300, 60])])], visible=False),
        n("Node", "BattleHUD_Overtime"),
        text("Time", "00:00"),
        n("Node", "RemainTime", [bm("Word"), bm("Time")]),
        n("Node", "RemainTime_1", [bm("Word"), bm("Time")]),
        n("Node", "ReadyTime", [bm("Num"), text("Tag")]),
        countdown_bar(),
        n("Layout", "HpBar_Boss", [n("Node", "Root", [text("Name"), n("Node", "Hp", [text("Num"), bar("Bar", 300)])])],
          size=[320, 40]),
        football("Rank_Football_2T", 2), football("Rank_Football_3T", 3),
        n("Node", "StageTips", [n("Node", "StageTips", [n("Node", "Tips", [text("Tag")])])], visible=False),
    ], position=[640, 720])
    rt = n("Node", "Node_RT", [
        ranking(), rank_solo(), ranking_team(),
        btn("Chat", [n("Node", "Tips", [text("Tag")], visible=False)], position=[1180, 400]),
        btn("Speaker", [n("Node", "Tips", [text("Tag")], visible=False)], position=[1240, 400]),
        task(), btn("Btn_Rule", position=[1240, 460]),
        n("Layout", "Coin", [text("Num", "0")], size=[120, 30], position=[1100, 680]),
    ], position=[1280, 720])
    mb = n("Node", "Node_MB", [skill_bar(), n("Node", "Goal", goal_cards())], position=[640, 0])
    rb = n("Node", "Node_RB", [{"embed": "Gui/BattleHUD_Combo1.csb", "name": "BattleHUD_Combo1", "tag": 8101}],
           position=[1280, 0])
    op = n("Layout", "OP", [n("Node", "Node_MM", [text("Type_name"), text("Type_des")])], size=[1280, 720])
    root = n("Layout", "Root", [lt, lb, mt, rt, mb, rb, op], size=[1280, 720])
    anims = [("Anim_RemainTime", 0, 30), ("Treasure_Birth", 31, 90), ("NewDemon", 91, 150), ("OP", 151, 270)]
    anims += [("EquipmentSkill_%d" % k, 271 + 30 * (k - 1), 300 + 30 * (k - 1)) for k in range(1, 5)]
    return {"frameRate": 60, "root": n("Layer", "BattleHUD_1", [root], size=[1280, 720]),
            "timeline": {"duration": 390, "animations": [{"name": a, "start": s, "end": e} for a, s, e in anims]}}

def combo():
    anims = [("allin", 0, 20), ("scombo1", 21, 40), ("scombo2", 41, 60), ("allout", 61, 80)]
    return {"frameRate": 60, "root": n("Node", "BattleHUD_Combo1", [img("Combo"), bm("Num", "0"), combo_tag()]),
            "timeline": {"duration": 80, "animations": [{"name": a, "start": s, "end": e} for a, s, e in anims]}}

def one_shot(name, frames=60, children=(), more=()):
    anims = [("animation0", 0, frames)] + [(a, frames + 1 + 30 * k, frames + 30 * (k + 1)) for k, a in enumerate(more)]
    return {"frameRate": 60, "root": n("Node", name, children),
            "timeline": {"duration": frames + 30 * len(more),
                         "animations": [{"name": a, "start": b, "end": e} for a, b, e in anims]}}

def goal_cards():
    card = lambda name: n("Node", name, [n("Node", "Head_Back", [img("Hero")]), img("Flag"), text("Name"), text("Tag")])
    return [card("Me"), card("Enemy")]

def goal():
    return one_shot("BattleHUD_Goal", 60, goal_cards())

def combo_tag():
    return n("Node", "BattleHUD_Combo3", [text("Tag")])

def boss_coming():
    doc = one_shot("BattleHUD_BossComing", 30, [text("Tips")])
    doc["timeline"]["animations"] = [{"name": "danger", "start": 0, "end": 30}]
    return doc

def particle(duration):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>\n'
            '<key>maxParticles</key><integer>30</integer>\n'
            '<key>duration</key><real>%s</real>\n'
            '<key>particleLifespan</key><real>0.4</real>\n'
            '<key>positionType</key><integer>1</integer>\n</dict></plist>\n' % duration)

def quick_talk():
    return {"root": n("Layer", "BattleHUD_QuickTalk", [n("Layout", "Root", [
        n("Layout", "QuickTalk", [
            n("Layout", "Chat", [n("TextField", "Field"), btn("Btn_Send"),
                                 btn("Btn_Switch", [n("Node", "Team"), n("Node", "All")])], size=[400, 60]),
            n("ListView", "List", [n("Layout", "Cell", [text("Tag")], size=[300, 40])], size=[300, 300],
              direction="vertical"),
            n("Layout", "Expression", [n("Layout", "Cell_%d" % k, [img("Icon"), n("Node", "Use", tag=k - 1)],
                                         size=[60, 60], position=[70 * (k - 1), 0], touchEnabled=True)
                                       for k in range(1, 5)], size=[300, 200]),
        ], size=[420, 420], position=[800, 200]),
        btn("Btn_QuickTalk", position=[1200, 300]),
    ], size=[1280, 720])], size=[1280, 720])}

def player_info():
    def cell(k):
        return n("Layout", "P%d" % k, [
            text("Name"), n("Node", "Head", [img("Flag"), img("Icon"), n("Node", "Lv", [text("Num")])]),
            n("Node", "Scroce_0", [text("Num")]), n("Node", "Scroce_1", [text("Num")]), text("KDA"),
            n("Node", "Skill", [img("Icon_%d" % s) for s in range(6)]),
        ], size=[300, 60])
    teams = [n("Layout", "Team_%d" % t, [text("Tag_Rank", "0"), text("Num", "0")] + [cell(k) for k in range(1, 4)],
               size=[320, 200]) for t in range(1, 4)]
    return {"root": n("Layer", "BattleHUD_PlayerInfo", [n("Layout", "Root", [
        n("Layout", "Space", size=[1280, 720], touchEnabled=True),
        n("Layout", "Wnd", [btn("Btn_Close"), n("Node", "Playerinfo", teams)], size=[1000, 640]),
    ], size=[1280, 720])], size=[1280, 720])}

def main():
    out = {
        "res/Gui/BattleHUD_1.csb": hud(),
        "res/Gui/BattleHUD_Combo1.csb": combo(),
        "res/Gui/BattleHUD_Goal.csb": goal(),
        "res/Gui/BattleHUD_BossComing.csb": boss_coming(),
        "res/Gui/Datatest.csb": {"root": n("Layer", "Datatest", [n("Layout", "Root", [
            text("Text_%d" % k, position=[20, 700 - 16 * k]) for k in range(1, 41)], size=[300, 720])],
            size=[1280, 720])},
        "res/Gui/BattleHUD_suoquantixing.csb": one_shot("BattleHUD_suoquantixing"),
        "res/Gui/BattleHUD_shenglitiaojiantishi.csb": one_shot("BattleHUD_shenglitiaojiantishi", 90),
        "res/Gui/BattleHUD_RemainTimeTips.csb": one_shot("BattleHUD_RemainTimeTips", 90),
        "res/Gui/BattleHUD_canjutixing.csb": one_shot("BattleHUD_canjutixing", 90),
        "res/Gui/CreativeWorkshop_WholeTips.csb": one_shot("CreativeWorkshop_WholeTips", 30, more=["animation1"]),
        "res/Gui/BattleHUD_Overtime.csb": one_shot("BattleHUD_Overtime"),
        "res/Gui/BattleHUD_StageTips.csb": one_shot("BattleHUD_StageTips", 120),
        "res/Gui/BattleHUD_QuickTalk.csb": quick_talk(),
        "res/Gui/BattleHUD_PlayerInfo.csb": player_info(),
        "res/Spine/JinengHecheng/jinenghecheng.json": {
            "skeleton": {"width": 400, "height": 200},
            "slots": [{"name": "main", "attachment": "main"}] + [
                {"name": s, "attachment": a} for s, a in [
                    ("mofadun", "mofadun"), ("mofadun2", "mofadun"), ("shenglongti", "shenglongti"),
                    ("shenglongti2", "shenglongti"), ("saotangtui", "saotangtui"), ("saotangtui2", "saotangtui")]],
            "animations": {"animation": {"duration": 1.5}, "animation2": {"duration": 1.5}}},
    }
    for path, doc in out.items():
        write_json(path, doc, indent=1)
    for path, duration in [("res/Gui/particle/jineng_tuowei/jineng_tuowei.plist", "-1"),
                           ("res/Gui/particle/dataosha_ui/lvse_ui_chongji.plist", "0.8")]:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(particle(duration))
    with open("res/Spine/JinengHecheng/jinenghecheng.atlas", "w") as f:
        f.write("jinenghecheng.png\n")

main()

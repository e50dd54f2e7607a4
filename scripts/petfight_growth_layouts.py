#!/usr/bin/env python3
"""Writes the layouts of the pet growth life page under res/Gui/: the grade panels, the current
task panel, the red points and the reward banner text inside the growth screen, the task and
exchange popup (two windows in one file), the slot shine timeline and the story popup with its
chapter strip and its show and hide animations. Run from the repository root after changing a
tree here."""
import json
from layout_nodes import img, lay, n, placed_btn, SCREEN, text, write_json

def btn(name, pos=(0, 0), children=(), size=(120, 50)):
    return placed_btn(name, pos, children, size)

def slot(i):
    x = 80 + 100 * (i - 1)
    return lay("Mission_" + str(i), [
        img("Di_Icon"), img("Di_Skill", visible=False),
        btn("Btn", size=(80, 80)),
        lay("Panel_Start", [img("Select", visible=False), text("Tag"), img("Icon")]),
        lay("Panel_Finish", [img("Shine", visible=False), text("Tag"), img("Icon")], visible=False),
        lay("Model", size=[80, 80]),
    ], size=[80, 80], position=[x, 200])

def grade_panel(name, slots, lines):
    children = [slot(i) for i in range(1, slots + 1)]
    children.append(lay("Di", [img("Line_" + str(i), visible=False) for i in range(1, lines + 1)]))
    children.append(img("Glow", visible=False))
    return lay(name, children, size=[700, 400], visible=False)

def life_tab():
    return [
        btn("Btn_Huiyilu", (420, 600), [img("Point", visible=False)]),
        n("Node", "Piece", [btn("Btn"), text("Tag")], position=[60, 100], visible=False),
        n("Node", "Mission", [
            btn("Btn", children=[text("Tag")]),
            lay("Panel_Tips", [text("Tips")]),
            lay("Panel_Reward", [text("Tips")]),
            lay("Panel_Progress", [text("Tips")]),
        ], position=[60, 300]),
        n("Node", "Reward_Show", [text("Text"), text("Text_19")], visible=False),
        grade_panel("Panel_LifeS", 7, 6),
        grade_panel("Panel_LifeA", 5, 4),
        grade_panel("Panel_LifeB", 3, 3),
    ]

def find(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    raise KeyError(name)

def growth_screen():
    path = "res/Gui/PetPVE_LevelUp.csb"
    with open(path) as f:
        doc = json.load(f)
    root = find(doc["root"], "Root")
    find(root, "Panel_LifeTab")["children"] = life_tab()
    tab2 = find(find(root, "Panel_Tab"), "Btn_2")
    tab2["children"] = [img("Point", visible=False, children=[text("Num")])]
    write_json(path, doc, indent=1)

def info(skill_title="skill", skin_tag="skin"):
    return lay("Info", [
        lay("Panel_Tips", [text("Tips")]),
        lay("Panel_Progress", [text("Tips"), n("Slider", "ProcessBar", size=[300, 20], percent=0)]),
        lay("Panel_Info", [img("Icon"), text("Tag")]),
        lay("Panel_Skill", [lay("Item", [img("Icon")], size=[80, 80]), text("Title", skill_title), text("Tips", "tips")]),
        lay("Panel_Skin", [text("Tag", skin_tag), lay("Model", size=[120, 120])]),
    ])

def window(name):
    return lay(name, [text("Title"), info(), btn("Btn_Close", (600, 400), size=(60, 60)),
                      btn("Btn", (300, 40), [text("Tag")])], size=[700, 480], position=[317, 135])

def mission_popup():
    root = lay("Root", [window("Wnd"), window("Wnd_1")], size=SCREEN)
    write_json("res/Gui/PetPve_Mission_Deta.csb", {"frameRate": 60, "root": n("Node", "PetPve_Mission_Deta", [root], size=SCREEN)})

def icon_effect():
    doc = {"frameRate": 60, "root": n("Node", "PetPVE_LevelUp_icon_effect", [img("Shine")]),
           "timeline": {"duration": 30, "animations": [{"name": "animation0", "start": 0, "end": 30}], "tracks": []}}
    write_json("res/Gui/PetPVE_LevelUp_icon_effect.csb", doc)

def story_popup():
    cell = lay("Panel_Cell", [
        lay("Story_Open", [text("Tag", "open")], size=[140, 200]),
        lay("Story_Lock", [text("Tag", "locked")], size=[140, 200]),
    ], size=[140, 200], position=[0, 0])
    story = lay("Panel_Story", [
        btn("Btn", (600, 400), size=(60, 60)),
        text("Text_Title", "title"),
        n("ScrollView", "Scrol", [text("Text", "text")], size=[600, 300], innerSize=[600, 900], position=[40, 40]),
    ], size=[700, 480], position=[317, 135])
    root = lay("Root", [
        btn("Btn_Close", (1220, 660), size=(60, 60)),
        lay("Panel_Title", [text("Tag_Name", "name")], position=[600, 650]),
        lay("Panel_Cell", [cell, n("ListView", "List", size=[1000, 200], position=[160, 0], direction="horizontal")],
            size=[1334, 200], position=[0, 300]),
        story,
    ], size=SCREEN)
    doc = {"frameRate": 60, "root": n("Node", "PetPve_Mission_Story", [root], size=SCREEN),
           "timeline": {"duration": 40, "animations": [{"name": "animation1", "start": 0, "end": 20},
                                                      {"name": "animation2", "start": 20, "end": 40}], "tracks": []}}
    write_json("res/Gui/PetPve_Mission_Story.csb", doc)

if __name__ == "__main__":
    growth_screen()
    mission_popup()
    icon_effect()
    story_popup()

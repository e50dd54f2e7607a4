#!/usr/bin/env python3
"""Writes the layouts of the pet battle playback under res/Gui/ (the battle screen and the
five layouts its timelines come from, all at 30 frames a second), its default tile map and a
sample effect armature. Run from the repository root after changing a tree here."""
import os

from layout_nodes import img, n, text, write_json
from petfight_stage_layouts import SCREEN, btn, lay

RATE = 30

def doc(name, children, animations, events=()):
    end = max(a[2] for a in animations)
    t = {"duration": end, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations]}
    if events:
        t["events"] = [{"frame": f, "name": e} for f, e in events]
    return {"frameRate": RATE, "root": n("Node", name, size=SCREEN, children=children), "timeline": t}

def variant(name, hero_panel):
    if hero_panel:
        return lay(name, [text("SkillName", "skill")])
    info = lay("Info", [img("Hero"), lay("Pet", [img("Icon"), img("Quality"), text("Level", "1")], size=[90, 90]),
                        text("SkillName", "skill")])
    return lay(name, [info, n("Particle", "Particle_1", file="Particle/Jinbi/smallglow.plist", visible=False)])

def skill_name():
    return doc("PetPVE_Battle_SkillName", [lay("Root", [variant("Blue", False), variant("Red", False)])],
               [("Play", 0, 40)], [(10, "Particle_1")])

def hero_skill():
    return doc("PetPVE_Battle_HeroSkill", [lay("Root", [variant("Blue", True), variant("Red", True)])],
               [("Play", 0, 45)])

def text_tag():
    return doc("PetPVE_Battle_Texttag",
               [lay("Root", [text("Hurt", "-0"), text("Heal", "+0"), img("Miss"), img("Miss_CN")])], [("Play", 0, 30)])

def team():
    pets = lay("PetTeam", [lay("Pet", size=[60, 50], position=[40, 30], visible=False)], size=[400, 400])
    return doc("PetPVE_Battle_Team", [lay("Root", [lay("Hero", position=[300, 200]), pets], size=[500, 450])],
               [("Attack", 0, 36), ("Hurt", 40, 60), ("Death", 70, 100), ("Birth", 110, 130)])

def mask():
    return doc("PetPVE_Battle_Mask", [lay("Root", [img("Black")], size=SCREEN)], [("Play", 0, 34)])

def player(k, x):
    cells = [lay("Cell_%d" % c, [text("Num", "0")], position=[60 * c, 0]) for c in range(1, 5)]
    bars = lay("HpBar", [n("LoadingBar", "Bar_Hit", size=[300, 16], percent=100),
                         n("LoadingBar", "Bar_Hp", size=[300, 16], percent=100)], position=[0, -40])
    return lay("Player_%d" % k, [text("Name", "name"), text("Power", "0"), lay("Head", [img("Icon")], size=[90, 90]),
                                 lay("PetClass", cells), bars], position=[x, 680])

def hero_skill_panel(k, x):
    info = lay("Skillinfo", [btn("Btn_Close", (200, 100)), text("Name", "skill"), text("Tag", "about")],
               size=[300, 200])
    return lay("HeroSkill_%d" % k, [btn("Btn_Open", (0, 0)), info], position=[x, 560])

def half(side, x):
    return lay(side, [n("Node", "Texttag", embed="Gui/PetPVE_Battle_Texttag.csb", position=[250, 420]),
                      n("Node", "Team", embed="Gui/PetPVE_Battle_Team.csb"),
                      lay("Effect", position=[250, 200])], size=[667, 500], position=[x, 100])

def hud():
    scene = lay("Scene", [half("Left", 0), half("Right", 667),
                          n("Node", "Mask", embed="Gui/PetPVE_Battle_Mask.csb")], size=SCREEN)
    tips = lay("SkillTips", [lay("Root", [text("Name", "skill"), text("Txt", "about")])], position=[667, 150])
    root = lay("Root", [
        scene, player(1, 100), player(2, 900), hero_skill_panel(1, 100), hero_skill_panel(2, 1200),
        btn("Btn_Exit", (1280, 700)), btn("Btn_Start", (667, 60)), lay("SkillName", position=[667, 500]),
        n("Node", "SkillName_Left", embed="Gui/PetPVE_Battle_SkillName.csb", position=[300, 500]),
        n("Node", "SkillName_Right", embed="Gui/PetPVE_Battle_SkillName.csb", position=[1000, 500]),
        n("Node", "HeroSkillName_Left", embed="Gui/PetPVE_Battle_HeroSkill.csb", position=[300, 400]),
        n("Node", "HeroSkillName_Right", embed="Gui/PetPVE_Battle_HeroSkill.csb", position=[1000, 400]),
        tips, lay("Round", [text("Tag ", "1")], position=[667, 700])], size=SCREEN)
    return doc("PetPVE_BattleHUD_0", [root], [("NextRound", 0, 25)])

TMX = """<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="21" height="12" tilewidth="64" tileheight="64">
  <layer name="ground" width="21" height="12"><data encoding="csv">0</data></layer>
</map>
"""

EFFECT = {"frameRate": RATE, "armatures": [{"name": "pet_effect_fire", "size": [120, 120], "anchor": [0.5, 0.5],
                                            "bones": [{"name": "Flame", "displays": ["fire.png"]}],
                                            "animations": [{"name": "stand_0", "frames": 24, "loop": False}]}]}

if __name__ == "__main__":
    for file, layout in [("PetPVE_BattleHUD_0", hud()), ("PetPVE_Battle_SkillName", skill_name()),
                         ("PetPVE_Battle_HeroSkill", hero_skill()), ("PetPVE_Battle_Texttag", text_tag()),
                         ("PetPVE_Battle_Team", team()), ("PetPVE_Battle_Mask", mask())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)
    with open("res/TileMaps/PveMap_103.tmx", "w") as f:
        f.write(TMX)
    write_json("res/Armature/Effect/pet_effect_fire.ExportJson", EFFECT)

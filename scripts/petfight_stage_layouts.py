#!/usr/bin/env python3
"""Writes the layouts of the pet fighting stage popups and the map chooser under res/Gui/: the
stay popup, the locked stage, the stay-prize activity, the map chooser with its two cell
timelines, the map information and the new-map popup with its "lv" frame event and particles,
with the node trees their code looks up by path. Run from the repository root after changing a
tree here."""
from layout_nodes import img, lay, n, placed_btn as btn, SCREEN, screen_doc as doc, text, write_json

PARTICLE = "Gui/particle/pifu_star/pifu_star.plist"

def anim(duration=60, events=()):
    t = {"duration": duration, "animations": [{"name": "animation0", "start": 0, "end": duration}]}
    if events:
        t["events"] = [{"frame": f, "name": e} for f, e in events]
    return t

def item(name, x, tag=False):
    kids = [img("Icon"), lay("Quality", [img(str(q), visible=False) for q in range(1, 8)]), img("Type"),
            img("Super"), text("Num"), btn("Btn_Hot", (45, 45), size=(90, 90))]
    if tag:
        kids.append(img("Tag", visible=False))
    return lay(name, kids, size=[90, 90], position=[x, 0])

def loot(name, tag=False, y=300):
    return lay(name, [item("Item_%d" % k, 100 * (k - 1), tag) for k in range(1, 5)], size=[400, 90], position=[200, y])

def enemy(power=True):
    icon = lay("Icon", [lay("Item", [img("Icon"), img("Quality"), img("Star")], size=[90, 90])], size=[90, 90])
    kids = [icon, text("Name", "name"), text("Info", "info")]
    if power:
        kids.append(text("Power", "power"))
    return lay("Enemy", kids, size=[600, 120], position=[200, 450])

def stay_check():
    wnd = lay("Wnd", [btn("Btn_Close", (1000, 650)),
                      btn("Btn_Yes", (400, 100), [text("Tag", "stay")], size=(120, 50)),
                      btn("Btn_Mop_Up", (600, 100), size=(120, 50)), btn("Btn_Mop_Up_2", (800, 100), size=(120, 50)),
                      lay("Mop_Up", [text("Num", "0"), btn("Btn", (150, 20), size=(40, 40))], position=[900, 200]),
                      enemy(), loot("Loot_1", tag=True),
                      lay("Loot_2", [lay("Item_%d" % k, [text("Num", "0")], position=[100 * k, 0]) for k in (1, 2)],
                          position=[200, 200]),
                      lay("Loot_3", [lay(k, [img("Icon"), text("Num", "0")], position=[x, 0])
                                     for k, x in (("Gold", 0), ("Exp", 200))], position=[200, 150])],
              size=SCREEN)
    return doc("PetPve_IdleMap_MapInfo_Branch", [lay("Root", [wnd], size=SCREEN)])

def locked():
    rules = lay("Rule", [text("Rule_1", "rule one"), text("Rule_2", "rule two")], position=[200, 500])
    wnd = lay("Wnd", [rules, loot("Loot")], size=SCREEN)
    return doc("PetPVE_IdleMap_MapInfo_Locked",
               [lay("Root", [btn("Space", (667, 375), size=SCREEN), wnd], size=SCREEN)])

def active():
    main = lay("Main", [text("Time", "time"), item("Item", 300), text("Tips", "tips"), text("Name", "name")],
               position=[300, 300])
    return doc("PetPve_Active", [lay("Root", [btn("Space", (667, 375), size=SCREEN), lay("Wnd", [main])], size=SCREEN)])

def map_screen(cells=6):
    def cell(i):
        return lay("Cell_%d" % i, [
            lay("Back", [img("Back_%d" % d) for d in (1, 2, 3)]), img("Icon"), text("Name", "map"),
            lay("Bar", [n("Slider", "Bar_%d" % d, size=[200, 16], percent=0) for d in (1, 2, 3)]),
            img("Locked"), n("Node", "MapAni"), n("Node", "Ani", [n("Node", "Ani_1"), n("Node", "Ani_2")]),
            btn("Btn_Hot", (100, 60), size=(160, 80)), btn("Btn_Info", (190, 110), size=(30, 30))],
            size=[200, 120], position=[0, 130 * (cells - i)])
    tabs = lay("TabBar", [btn("Btn_%d" % i, (100 + 110 * (i - 1), 700), [img("Locked"), img("Select", visible=False)],
                              size=(100, 50)) for i in (1, 2, 3)])
    ani = n("Node", "Ani", [n("Node", k) for k in ("Normal", "Hard", "Hell")])
    root = lay("Root", [btn("Btn_Close", (1290, 710)), tabs, ani,
                        lay("Map", [lay("List", [cell(i) for i in range(1, cells + 1)], size=[300, 800])],
                            position=[500, 0])],
               size=SCREEN)
    return doc("PetPVE_Map", [root])

def map_info():
    wnd = lay("Wnd", [btn("Btn_Close", (1000, 650)), btn("Btn_Yes", (600, 100), size=(120, 50)),
                      enemy(), loot("Loot_1"), lay("Loot_2", [text("Num")], position=[200, 200])], size=SCREEN)
    return doc("PetPVE_IdleMap_MapInfo", [lay("Root", [wnd], size=SCREEN)])

def new_map():
    root = lay("Root", [lay("Back", [img("Back_%d" % d) for d in (1, 2, 3)]), img("Icon"), text("Name", "new map"),
                        btn("Btn_Enter", (667, 150), size=(160, 60))]
               + [n("Particle", p, file=PARTICLE) for p in ("lv", "lan", "hong")], size=SCREEN)
    return doc("PetPVE_Map_New", [btn("_Back", (667, 375), size=SCREEN), root], anim(40, [(20, "lv")]))

if __name__ == "__main__":
    for file, layout in [("PetPve_IdleMap_MapInfo_Branch", stay_check()),
                         ("PetPVE_IdleMap_MapInfo_Locked", locked()), ("PetPve_Active", active()),
                         ("PetPVE_Map", map_screen()), ("PetPVE_Map_jian", doc("PetPVE_Map_jian", [], anim())),
                         ("PetPVE_Map_guangyun", doc("PetPVE_Map_guangyun", [], anim())),
                         ("PetPVE_IdleMap_MapInfo", map_info()), ("PetPVE_Map_New", new_map())]:
        write_json("res/Gui/%s.csb" % file, layout, indent=1)

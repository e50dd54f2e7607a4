#!/usr/bin/env python3
"""Writes the equipment layouts under res/Gui/: the equipment screen with its operate menu,
level-up and enhance panels and the enhance results, the making screen with its
effect, chooser and result popup, the compose screen with its tips timeline and result popup,
with the node trees their code looks up by path. Buttons sit apart so that a touch at a button's
middle reaches it alone. Run from the repository root after changing a tree here."""
from layout_nodes import img, n, text, write_json

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def btn(name, pos, children=(), size=(60, 60), **kw):
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True, **kw)

def particle(name, folder, pos):
    return n("Particle", name, file="Particle/%s/%s.plist" % (folder, folder), position=list(pos))

def timeline(animations, duration):
    return {"duration": duration, "animations": [{"name": a, "start": s, "end": e} for a, s, e in animations],
            "tracks": []}

def doc(name, root, animations=(), duration=0):
    d = {"frameRate": 60, "root": n("Node", name, size=[1334, 750], children=[root])}
    if animations:
        d["timeline"] = timeline(animations, duration)
    return d

def equip_cell(name="Item", pos=(0, 0), hot=True):
    """The cell the equipment and item fillers draw into."""
    enhance = n("Node", "Enahnce", [n("Node", "FileNode"), n("Node", "FileNode_1"), text("Num"),
                                    n("Node", "AnimationNode"), n("Node", "AnimationNode1")])
    kids = [img("Type"), text("Num"), lay("Quality", [img(str(q), visible=False) for q in range(1, 8)]),
            lay("Super", [img(str(q)) for q in range(1, 8)] + [n("Node", "Particle")], visible=False),
            text("Level", visible=False, children=[enhance]), img("Equip", visible=False), img("Grade"),
            img("Icon", size=[100, 100])]
    if hot:
        kids.append(n("Button", "Btn_Hot", size=[100, 100], touchEnabled=True))
    return lay(name, kids, size=[100, 100], position=list(pos))

def detail_panel(name, pos, extra=()):
    """The panel the equipment detail filler fills."""
    def attr(i, visible=False):
        return lay("Cell_%d" % i, [text("Tag"), text("Num"), text("Add"), img("Icon")], visible=visible)
    details = n("Node", "Details", [
        n("Node", "Tltle", [equip_cell("Cell", hot=False), text("Name"), text("Info")]),
        n("Node", "Attribute", [n("Node", "Level", [text("Num"), text("Next")])] + [attr(i) for i in range(1, 4)]),
        n("Node", "Enhance", [n("Node", "Level", [text("Num"), text("Next")])] + [attr(i) for i in range(1, 7)]),
        n("Node", "Skill", [n("Node", "Info", [text("Tag"), text("Title")])]),
        n("Node", "NoSkills"), n("Node", "NoAttribute", visible=False)] + list(extra))
    return lay(name, [details], size=[400, 500], position=list(pos))

def make():
    tabs = [btn("Tab_%d" % i, (40 + 90 * (i - 1), 690), [text("Tag_1", "tab %d" % i), text("Tag_2", "tab %d" % i)],
                size=(80, 40)) for i in range(1, 6)]
    row = lay("Cell", [equip_cell(pos=(10, 10)), text("Name", position=[130, 50])], size=[300, 120])
    listbar = lay("ListBar", [lay("List", size=[300, 480], position=[0, 0]), row], size=[300, 480], position=[20, 160])
    simple = lay("Details_Simple", [n("Node", "Tltle", [text("Name"), text("Info")])], visible=False)
    info = detail_panel("Info", (900, 150))
    info["children"].append(simple)

    def cell(i, pos):
        kids = [equip_cell(pos=(0, 0))]
        if i > 1:
            kids += [n("Node", "Requirment", [equip_cell(hot=False)], visible=False), img("Tip", visible=False),
                     img("Tip_1", visible=False), btn("Btn_1", (0, -70), [img("Image")], size=(100, 50), visible=False),
                     text("Tag_1", visible=False), text("Tag_2", visible=False)]
        return lay("Cell_%d" % i, kids, size=[100, 100], position=list(pos))
    cells = [cell(1, (270, 400)), cell(2, (80, 220)), cell(3, (200, 220)), cell(4, (340, 220)), cell(5, (460, 220))]
    formula = lay("Formula", [img("Back_1"), img("Back_2", visible=False), n("Node", "FileNode_2"),
                              lay("Formula_Cell", cells)], size=[560, 520], position=[340, 160])
    root = lay("Root", [btn("Btn_Close", (1270, 690)), lay("BtnBar", tabs), listbar, formula, info,
                        btn("Btn_Make", (600, 60), size=(160, 60)),
                        particle("Particle_31", "huodewupin", (620, 460)),
                        particle("Particle_77", "huodewupin", (620, 460)),
                        particle("Particle_96", "huodewupin", (620, 460))], size=[1334, 750])
    return doc("World_Make", root)

def make_effect():
    return doc("World_Make_eff", n("Node", "Effect"), [("animation0", 0, 30)], 30)

def choose():
    cells = [lay("Cell_%d" % i, equip_cell(pos=(0, 0))["children"] + [img("Selected_1", visible=False)],
                 size=[100, 100], position=[110 * (i - 1), 0]) for i in range(1, 5)]
    filters = [btn("Btn_%d" % i, (0, 60 * (i - 1)), [text("Tag_1"), text("Tag_2", visible=False)], size=(120, 50))
               for i in range(1, 4)]
    equipment = lay("Equipment", [lay("List", size=[440, 400], position=[0, 0]), lay("Cell", cells, size=[440, 110]),
                                  btn("Btn_Show", (460, 420), size=(80, 40)),
                                  lay("FilterView", filters, size=[120, 180], position=[460, 220], visible=False)],
                    size=[560, 460], position=[20, 40])
    wnd = detail_panel("Wnd", (160, 60), [])
    wnd["size"] = [1000, 620]
    wnd["children"] += [equipment, btn("Btn_Close", (940, 560))]
    wnd["children"][0]["position"] = [600, 100]
    wnd["children"][0]["children"].append(btn("Btn", (100, -60), size=(140, 60)))
    return doc("World_Make_Choose", lay("Root", [wnd], size=[1334, 750]))

def make_get_item():
    panel = detail_panel("Root", (0, 0))
    panel["size"] = [1334, 750]
    panel["children"] += [lay("Space", size=[1334, 750], touchEnabled=True),
                          n("Node", "Icon", [equip_cell(hot=False)], position=[200, 400]),
                          btn("Btn", (600, 60), size=(160, 60))]
    return doc("World_Make_GetItem", panel, [("animation0", 0, 40)], 40)

def composite():
    cells = [lay("Cell_%d" % k, equip_cell(pos=(0, 0))["children"] + [img("point"), img("Locked", visible=False),
                                                                      img("Selected", visible=False)],
                 size=[100, 100], position=[110 * (k - 1), 0]) for k in range(1, 6)]
    equipment = lay("Equipment", [lay("List", size=[560, 420], position=[0, 0]), lay("Equipment", cells, size=[560, 110]),
                                  text("Empty", "nothing to compose", visible=False)],
                    size=[560, 420], position=[20, 120])
    slots = [lay("Slot_%d" % s, [equip_cell()], size=[100, 100], position=[130 * (s - 1), 200])
             for s in range(1, 4)]
    for s in slots:
        s["children"][0]["visible"] = False
    composite_panel = lay("Composite", slots + [btn("Btn", (130, 40), size=(160, 60))], size=[400, 400],
                          position=[640, 120])
    tips = detail_panel("Equipment_Tips", (1000, 120))
    tips["children"][0]["children"].append(lay("Space", size=[400, 500], touchEnabled=True))
    wnd = lay("Wnd", [equipment, lay("Top", [btn("Btn_Close", (1200, 560))]), composite_panel, tips,
                      btn("Info", (1100, 560), size=(60, 60))], size=[1334, 650])
    root = lay("Root", [wnd] + [particle("Particle_%d" % i, "huodewupin", (840, 420)) for i in range(11, 15)],
               size=[1334, 750])
    return doc("World_Composite", root,
               [("animation1", 0, 10), ("animation2", 10, 20), ("animation3", 20, 30)], 30)

def equipment_tips():
    return doc("World_Equipment_Tips_01", n("Node", "Tips"), [("animation0", 0, 20)], 20)

def success():
    old = equip_cell("Old", (300, 400), hot=False)
    new = equip_cell("New", (700, 400), hot=False)
    rows = [lay("Cell_%d" % i, [text("Old", "old"), text("New", "new", position=[300, 0])], position=[300, 300 - 60 * i])
            for i in range(1, 4)]
    wnd = lay("Wnd", [lay("Space", size=[1334, 750], touchEnabled=True), lay("Equipment", [old, new]),
                      lay("Detail", rows)], size=[1334, 750])
    return doc("World_Success", lay("Root", [wnd], size=[1334, 750]), [("animation0", 0, 40)], 40)

def equipment():
    cells = [lay("Cell_%d" % j, equip_cell(pos=(0, 0))["children"], size=[100, 100], position=[110 * (j - 1), 0])
             for j in range(1, 5)]
    filters = [btn("Btn_%d" % i, (0, 60 * (i - 1)), [text("Tag_1"), text("Tag_2", visible=False)], size=(120, 50))
               for i in range(1, 4)]
    tab = lay("Tab", [btn("Btn_Show", (460, 470), size=(80, 40)),
                      lay("FilterView", filters, size=[120, 180], position=[420, 280], visible=False)])
    listed = lay("Equipment", [
        lay("List", size=[440, 420], position=[0, 40]), lay("Equipment", cells, size=[440, 110]),
        lay("Tab_1", [text("Tag", "refine materials")], size=[440, 40]), tab,
        text("Empty", "no equipment", visible=False),
        lay("Composite", [btn("Btn", (0, -60), [img("Point", visible=False)], size=(120, 50))]),
        lay("Make", [btn("Btn", (140, -60), [img("Point", visible=False)], size=(120, 50))])],
        size=[560, 460], position=[720, 120])
    slots = [lay("Cell_%d" % n, [equip_cell(pos=(0, 0))], size=[100, 100], position=pos)
             for n, pos in zip(range(1, 5), [(40, 420), (40, 280), (460, 420), (460, 280)])]
    for s in slots:
        s["children"][0]["visible"] = False
    hero = lay("Hero", [n("Node", "Node_Hero", position=[300, 200])] + slots +
               [lay("Attributes", [lay("Back", [text("Hp"), text("Attack", position=[0, -30])])], position=[200, 120])],
               size=[600, 600], position=[40, 40])
    wnd = lay("Wnd", [lay("Space", size=[1334, 650], touchEnabled=True), hero, listed,
                      lay("Top", [btn("Btn_Close", (1270, 600))]),
                      n("Node", "Take_Off", position=[360, 100]), n("Node", "Wear", position=[760, 100])],
              size=[1334, 650])
    return doc("World_Equipment", lay("Root", [wnd], size=[1334, 750]))

def panel_doc(name, panel, animations=(), duration=0):
    d = {"frameRate": 60, "root": panel}
    panel["name"] = name
    if animations:
        d["timeline"] = timeline(animations, duration)
    return d

def details_of(panel):
    return panel["children"][0]["children"]

def operate_menu():
    panel = detail_panel("Tips_02", (0, 0))
    details_of(panel).append(btn("Tip", (340, 440), size=(40, 40)))
    panel["children"] += [btn("Equip", (0, -70), [text("Tag", "wear"), text("Tag_1", "take off", visible=False)],
                              size=(90, 50)),
                          btn("Level", (100, -70), [text("Tag", "level")], size=(90, 50)),
                          btn("Enhance", (200, -70), [text("Tag", "enhance")], size=(90, 50)),
                          btn("Share", (300, -70), [text("Tag", "share")], size=(90, 50))]
    return panel_doc("World_Equipment_Tips_02", panel)

def level_up_panel():
    panel = detail_panel("Tips", (0, 0))
    cost = lay("Cost", [lay("Cell_%d" % i, [text("Text"), text("Num"), img("Icon")], position=[160 * (i - 1), 0])
                        for i in (1, 2)], position=[40, 60])
    details_of(panel).extend([cost, btn("Btn_2", (140, -10), [text("Tag_1", "level up"),
                                                               text("Tag_2", "top level", visible=False)],
                                        size=(140, 50))])
    return panel_doc("World_Equipment_Tips", panel, [("animation0", 0, 20)], 20)

def enhance_panel():
    panel = detail_panel("Tips_03", (0, 0))
    rate = lay("Rate", [btn("Btn_Add", (300, 0), size=(50, 50)), btn("Btn_Reduce", (40, 0), size=(50, 50)),
                        text("Num", "0"), img("Icon"), lay("Rate", [text("Text_62"), text("Fall", visible=False)])],
               position=[0, 120])
    protect = lay("Protect", [btn("Btn_Switch", (300, 0), [img("On"), img("Off", visible=False)], size=(50, 50)),
                              equip_cell("Item", (0, 0), hot=False), text("Tag"), text("Fall", visible=False)],
                  position=[0, 60])
    details_of(panel).extend([rate, protect,
                              btn("Btn", (140, -10), [text("Tag", "enhance"), text("Tag_1", "top level", visible=False),
                                                      text("Num"), img("Icon")], size=(140, 50)),
                              n("Node", "Equipment_Enhance_Success"), n("Node", "Equipment_Enhance_Failure"),
                              img("Icon_Anniversary", visible=False)])
    return panel_doc("World_Equipment_Tips_03", panel)

def enhance_result(name):
    return doc(name, n("Node", "Effect"), [("Play", 0, 30)], 30)

if __name__ == "__main__":
    write_json("res/Gui/World_Make.csb", make(), indent=1)
    write_json("res/Gui/World_Make_eff.csb", make_effect(), indent=1)
    write_json("res/Gui/World_Make_Choose.csb", choose(), indent=1)
    write_json("res/Gui/World_Make_GetItem.csb", make_get_item(), indent=1)
    write_json("res/Gui/World_Composite.csb", composite(), indent=1)
    write_json("res/Gui/World_Equipment_Tips_01.csb", equipment_tips(), indent=1)
    write_json("res/Gui/World_Success.csb", success(), indent=1)
    write_json("res/Gui/World_Equipment.csb", equipment(), indent=1)
    write_json("res/Gui/World_Equipment_Tips_02.csb", operate_menu(), indent=1)
    write_json("res/Gui/World_Equipment_Tips.csb", level_up_panel(), indent=1)
    write_json("res/Gui/World_Equipment_Tips_03.csb", enhance_panel(), indent=1)
    write_json("res/Gui/Equipment_Enhance_Success.csb", enhance_result("Equipment_Enhance_Success"), indent=1)
    write_json("res/Gui/Equipment_Enhance_Failure.csb", enhance_result("Equipment_Enhance_Failure"), indent=1)

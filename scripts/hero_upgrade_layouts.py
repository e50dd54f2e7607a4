"""Writes the hero upgrade flow's layouts: the awaken line window and its cell, the seven result
overlays, the two guide overlays, the hero window's hit effect (whose timeline carries the result
frame events), the line particles and the line scroll time.
Run from the repository root: python3 scripts/hero_upgrade_layouts.py"""
import json
import os

from layout_nodes import n, text, img, btn, write_json

RES = "res"


def timeline(doc, animations, events=(), duration=None):
    end = max(a[2] for a in animations)
    doc["timeline"] = {
        "duration": duration if duration is not None else end,
        "animations": [{"name": a[0], "start": a[1], "end": a[2]} for a in animations],
        "events": [{"frame": f, "name": e} for f, e in events],
    }
    return doc


def layout(root, frame_rate=60):
    return {"frameRate": frame_rate, "root": root}


def particle(name, plist):
    return n("Particle", name, file=plist)


def state(name, extra=()):
    kids = [img("Image_1"), img("Image_2"), img("Image_2_1"), img("Image_4"), img("Image_4_1"), text("Text_1"),
            btn("Btn_1"), img("Image_6")]
    return n("Node", name, kids + list(extra))


def cell():
    on = state("Skill_On", [n("Node", "Particle_1"), n("Node", "Particle_2"), n("Node", "Particle_4")])
    run_extra = [n("Node", "Particle_3"), n("Node", "Particle_5"), text("Text_2")]
    run_extra += [img("Icon_%d" % k) for k in range(1, 13)]
    run_extra += [n("Node", "Node_%d" % k) for k in range(1, 13)]
    run_extra += [n("Node", "Progress_%d" % k, [img("Image_3", scale=[1.2, 1.2])], size=[80, 80]) for k in (1, 2)]
    run = state("Skill_Run", run_extra)
    line = n("Node", "Node_Line", [n("Node", "Node_Line_%d" % k) for k in range(2, 8)] + [n("Node", "Node_success")])
    return n("Layout", "Cell_Last", [state("Skill_Off"), on, run, line], size=[100, 200])


def tips(name, lv5):
    back = n("Node", "Back", [n("Node", "Back_on", [img("skill_on"), text("Text_1")])])
    kids = [back, text("Name"), text("Tips")]
    if lv5:
        kids.append(img("Image_skill"))
    return n("Node", name, kids)


def banner_file(path):
    doc = layout(n("Node", "Banner", [img("Image")]))
    write_json(os.path.join(RES, path), timeline(doc, [("Play", 0, 30)]))


def awaken_line():
    level = n("Node", "Level", [text("Text_1"), img("Image_Star"), text("Text_3"), text("Text_4"), text("Text_5")])
    awaken = n("Node", "Awaken", [n("ListView", "List", size=[500, 220], direction="horizontal"), cell()])
    coin = n("Node", "Coin", [
        n("Node", "Tips", [text("Name"), text("Limit"), text("Info"), text("Level"), n("Node", "ProcessBar")]),
        btn("Btn_Hot"),
        n("Slider", "Bar", [img("Icon"), text("Num"), btn("Btn_Add"), n("Node", "Info")], size=[200, 30]),
    ])
    enhance = btn("Btn_Enhance", [n("Node", "Tag"), n("Node", "Tag_go"), n("Node", "Tag_stop"),
                                  n("Node", "Cost", [text("Num"), img("Icon")])])
    root = n("Layout", "Root", [
        n("Node", "Title", [text("Tag"), btn("Btn_Close")]),
        n("Layout", "Space", size=[1334, 750], touchEnabled=True, visible=False),
        level, awaken, tips("Tips", False), tips("Tips_LV5", True), coin,
        n("CheckBox", "CheckBox", size=[40, 40]), enhance, n("Node", "Tag_1"),
        {"embed": "Gui/Awaken_Line_Banner.csb", "name": "Enhance_Success_Banner", "tag": 7101},
        {"embed": "Gui/Awaken_Line_Banner.csb", "name": "Enhance_Failure_Banner", "tag": 7102},
        n("Node", "Bless", [text("Text"), text("Text_1"), text("Text_2")]),
    ], size=[1334, 750])
    write_json(os.path.join(RES, "Gui/Awaken_Line.csb"), layout(n("Layout", "Root_Layer", [root], size=[1334, 750])),
               indent=1)


def overlays():
    particles = {1: ["Particle_1"], 2: ["Particle_1"], 3: ["Particle_1", "Particle_2"],
                 4: ["Particle_1", "Particle_2"], 5: [], 6: ["Particle_1"], 7: ["Particle_1"]}
    for k in range(1, 8):
        kids = [particle(p, "Gui/particle/juexing/life%d.plist" % (1 + i)) for i, p in enumerate(particles[k])]
        doc = layout(n("Node", "Awaken_Line_%d" % k, [img("Image")] + kids))
        write_json(os.path.join(RES, "Gui/Awaken_Line_%d.csb" % k), timeline(doc, [("animation0", 0, 12)]))


def guides():
    write_json(os.path.join(RES, "Gui/EnhanceGuide.csb"), layout(n("Layout", "Root_Layer", [
        n("Node", "Root", [n("Node", "Enhance", [n("Layout", "Click", size=[200, 100], touchEnabled=True)])])],
        size=[1334, 750])))
    write_json(os.path.join(RES, "Gui/EnhanceGuide_1.csb"), layout(n("Layout", "Root_Layer", [
        n("Node", "Root", [n("Node", "Enhance", [n("Layout", "Click", size=[200, 100], touchEnabled=True)]),
                           n("Node", "End", [n("Layout", "Click", size=[200, 100], touchEnabled=True)])])],
        size=[1334, 750])))


def hero_window():
    # The hit effect's "Play" carries the result events: hide the model, show it again (the
    # next go-on attempt), the banners, the astrolabe.
    doc = layout(n("Node", "Hit", [img("Image")]))
    write_json(os.path.join(RES, "Gui/Hero_Hit_Effect.csb"),
               timeline(doc, [("Play", 0, 28)], [(3, "1"), (10, "2"), (16, "3"), (22, "4")]))
    path = os.path.join(RES, "Gui/Hero_Info.csb")
    with open(path) as f:
        doc = json.load(f)
    embeds = {"Enhance_Hit_Effect": "Gui/Hero_Hit_Effect.csb"}

    def walk(node):
        if node.get("name") in embeds:
            node.pop("kind", None)
            node["embed"] = embeds[node["name"]]
        for c in node.get("children", []):
            walk(c)
    walk(doc["root"])
    write_json(path, doc, indent=1)
    # The astrolabe's failure animations restart the particle of their rune.
    path = os.path.join(RES, "Gui/Hero_Astrolabe.csb")
    with open(path) as f:
        doc = json.load(f)
    tl = doc["timeline"]
    events = [e for e in tl.get("events", []) if not e["name"].startswith("Particle_")]
    for a in tl["animations"]:
        if a["name"].startswith("Fail_"):
            k = (int(a["name"][5:]) - 1) % 5 + 1
            events.append({"frame": a["start"] + 3, "name": "Particle_%d" % k})
    tl["events"] = events
    write_json(path, doc, indent=1)


def assets():
    plist = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>\n'
             '<key>maxParticles</key><integer>%d</integer>\n<key>duration</key><real>-1</real>\n'
             '<key>particleLifespan</key><real>1.0</real>\n<key>positionType</key><integer>0</integer>\n'
             '</dict></plist>\n')
    os.makedirs(os.path.join(RES, "Gui/particle/juexing"), exist_ok=True)
    for name, count in (("life1", 20), ("life2", 20), ("life3", 16), ("shengchong_line1", 12)):
        with open(os.path.join(RES, "Gui/particle/juexing/%s.plist" % name), "w") as f:
            f.write(plist % count)
    os.makedirs(os.path.join(RES, "temp"), exist_ok=True)
    with open(os.path.join(RES, "temp/UpgradeAnimaTime.txt"), "w") as f:
        f.write("0.3\n")


if __name__ == "__main__":
    banner_file("Gui/Awaken_Line_Banner.csb")
    awaken_line()
    overlays()
    guides()
    hero_window()
    assets()

"""What the layout scripts share: node constructors (a node is a dict of its kind, name, fields
and children) and the writer of a layout file."""
import json
import os

def n(kind, name, children=(), **kw):
    d = {"kind": kind, "name": name}
    d.update(kw)
    if children:
        d["children"] = list(children)
    return d

def text(name, s="", **kw):
    return n("Text", name, text=s, fontSize=20, **kw)

def bm(name, s=""):
    return n("TextBMFont", name, text=s)

def img(name, **kw):
    return n("ImageView", name, **kw)

def btn(name, children=(), **kw):
    return n("Button", name, children, size=[60, 60], **kw)

def lay(name, children=(), **kw):
    return n("Layout", name, children, **kw)

def placed_btn(name, pos, children=(), size=(60, 60)):
    """A touchable button of the given size at the given position."""
    return n("Button", name, children, size=list(size), position=list(pos), touchEnabled=True)

SCREEN = [1334, 750]

def screen_doc(name, children, timeline=None):
    """A layout of a screen-sized root node at 60 frames a second, with its timeline if any."""
    d = {"frameRate": 60, "root": n("Node", name, size=SCREEN, children=children)}
    if timeline:
        d["timeline"] = timeline
    return d

def write_json(path, doc, indent=None):
    """Writes the document and a line end, making its folder when missing."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent)
        f.write("\n")

"""The pet screens' shared layout pieces: a pet icon and the row of four class counters."""
from layout_nodes import img, lay, text

def pet_icon(name="Icon", pos=(0, 0)):
    item = lay("Item", [img("Icon"), img("Grade"), img("Quality"), img("Slot_1"), img("Slot_2")], size=[90, 90])
    return lay(name, [item, lay("Panel_Star"), text("Level")], size=[90, 90], position=list(pos))

def four(prefix="PetClass"):
    return lay(prefix, [lay("Cell_%d" % i, [text("Num", "0")], position=[60 * (i - 1), 0]) for i in range(1, 5)])

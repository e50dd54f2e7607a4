#pragma once

// What the workshop map's custom room asks of the workshop's play editor until its answer is
// wired: the camps of the current level's play rules and the level's AI switch. The default is
// no play editor (a room without rows).

#include <string>
#include <vector>

#include "util/Seams.h"

namespace ui::neighbours {

// One camp of a workshop map: its name (empty without a text name) and its size as the rules
// give it (the room caps and clamps it).
struct CampRule {
    std::string name;
    int size = 0;
};

class CustomRoomCalls {
public:
    virtual ~CustomRoomCalls() = default;
    // The workshop has a play editor (PlayEditorMgr).
    virtual bool hasPlayEditor() { SEAM_DEFAULT(); return false; }
    // The camps (play type 10360) of the current level in order; false without a play-rule
    // manager.
    virtual bool camps(std::vector<CampRule>& out) { SEAM_DEFAULT(); return false; }
    // The current level's data value "V_I_Bool_HasAI"; false without a data editor.
    virtual bool levelHasAI() { SEAM_DEFAULT(); return false; }
};

}  // namespace ui::neighbours

#pragma once

// A pet's current skill: the entry of its pet data row's skill list at the pet's skill level;
// null for a level outside the list or an entry without its skill, for which screens draw the
// pet panel's texts as the layout has them.

#include <cstddef>
#include <string>

#include "config/petfight/PetFightRecords.h"
#include "data/enhance/EnhanceRecord.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/NodeHelpers.h"

namespace petfight {

inline const config::petfight::UserPetSkillConfig* currentSkill(const SEnhanceInfoWithConfig* pet,
                                                                const config::petfight::PetDataConfig& data) {
    if (pet == nullptr || pet->growthSkillLv < 0) return nullptr;
    const auto level = static_cast<size_t>(pet->growthSkillLv);
    return level < data.Skills.size() ? data.Skills[level] : nullptr;
}

// The text node at `path` of a pet panel drawn as `laid` (the panel as its layout has it, cloned
// before any draw) has it: its text, visibility and brightness, so a pet the stores give nothing
// for there shows no text of the pet drawn before.
inline void textAsLaid(engine::Node* panel, const engine::Node* laid, const std::string& path) {
    engine::Node* now = nodes::child(panel, path);
    const engine::Node* was = laid != nullptr ? laid->getChildByPath(path) : nullptr;
    if (now == nullptr || was == nullptr) return;
    nodes::setText(now, nodes::getText(was));
    now->setVisible(was->isVisible());
    if (const auto* w = dynamic_cast<const engine::ui::Widget*>(was)) nodes::setBright(now, w->isBright());
}

}  // namespace petfight

#pragma once

// The cells every pet screen shares, filled from the pet fighting model's records: pet and hero
// icons, buff cards, the four-attribute tips panel, a pet's armature inside a layout, and the
// pet information popup. Absent children are skipped.

#include <string>

#include "data/petfight/CPetFightingModel.h"
#include "engine/ui/Widget.h"

namespace storeview {

// A pet's icon cell: icon (its worn skin's when it has one), quality frame, holy-pet site marks,
// step stars and level. Touchable icons open a detail popup while a common scene runs.
void setPetIcon(CPetFightingModel& model, engine::Node* node, const SEnhanceInfoWithConfig* info, bool touchable,
                bool showSlots, bool grey, bool dimensionalDetail, bool showStars);
// The star nodes "Star_1"... of a star panel from a pattern, one character per star ('0' an
// empty star, '1' a full one, any other a higher one); stars past the pattern are hidden.
void drawStarPattern(engine::Node* panel, const std::string& stars);
// A hero's icon cell: icon, quality frame and star.
void setHeroIcon(engine::Node* node, const SEnhanceInfoWithConfig* info, bool showStar);
// A buff card of index 0 to 14; any other index changes nothing.
void setCellItem(const CPetFightingModel& model, engine::Node* node, int index, bool selected, bool showCount);
// The four-attribute tips panel; style 1 to 4 shows that page alone.
void setDimensionalInfo(engine::Node* node, int style, float value1, float value2, float value3, float value4);
// The armature name of a file: the part after its last "/" and before its last "."; the whole
// path when either is missing. Empty for an absolute path or one that climbs with "..".
std::string petArmatureName(const std::string& path);
// The armature of a pet's file (its data loaded on first use) playing its first animation in a
// loop, inside a new wrapper node; null for an empty or refused path or an armature not made.
engine::Node* makePetArmature(const std::string& path);
// The pet's armature in a new node named "pkArNode" of the layout, playing its first animation
// in a loop, scaled and placed at (xOffset + half the layout's width, y).
void createPetArmatrueNode(const std::string& path, engine::Node* layout, float scale, float xOffset, float y);
// The pet information popup of a card the player holds, on the running common scene.
void openPetDetailForDimensional(int enhanceId);
// The touch handler that opens it for the sender's tag.
void onClickPetDetailForDimensional(engine::Ref* sender, engine::ui::TouchEventType type);

}  // namespace storeview

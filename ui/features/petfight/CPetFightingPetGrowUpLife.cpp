// The life page of the pet growth screen: growth tasks, the story and the repeated pieces. Its
// drawing and buttons come with the life page; until then they leave the page as laid out.

#include "ui/features/petfight/CPetFightingPetGrowUp.h"

void CPetFightingPetGrowUp::freshPetLifeNode(const SEnhanceInfoWithConfig*) {}
void CPetFightingPetGrowUp::freshTaskSlots(const SEnhanceInfoWithConfig*) {}
void CPetFightingPetGrowUp::onClickTaskSlot(engine::Ref*, engine::ui::TouchEventType) {}
void CPetFightingPetGrowUp::onClickStoryButton(engine::Ref*, engine::ui::TouchEventType) {}
void CPetFightingPetGrowUp::onClickPieceButton(engine::Ref*, engine::ui::TouchEventType) {}
void CPetFightingPetGrowUp::onClickMissionButton(engine::Ref*, engine::ui::TouchEventType) {}
bool CPetFightingPetGrowUp::onUpdateTaskInfoEvent(const LogicEventArgs&) { return true; }

// The level page of the pet growth screen: the selected pet's redraw, the progress bar, the
// level-up and step-up requests by tap and by hold, the where-to-get buttons and the answers.

#include <algorithm>
#include <optional>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/petfight/CPetGrowUpStepSucc.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"
#include "ui/store/StoreOffer.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using Phase = engine::ui::TouchEventType;
using Record = SEnhanceInfoWithConfig;
using zeph::xconf::TableConfigs;
using PageKind = CPetFightingPetGrowUp::PageKind;

constexpr engine::Color4B kShortRed(255, 0, 0, 255);
constexpr engine::Color4B kEnoughWhite(255, 255, 255, 255);
// Percentages below this count as zero in resetProcessBar, and a repeat interval below it is
// replaced by 1 second, so the step division never runs on a value near 0.
constexpr float kTinyFloat = 1.0f / 8388608.0f;  // 2^-23
// update ignores its time argument and adds one barStep per call, so a move lasts the planned
// interval only at 30 calls a second. At 60 calls a second it takes half that time.
constexpr float kFramesPerSecond = 30.f;

const ItemManager& bag() { return ItemManager::s_pItemManager; }
int ownedCount(int itemId) { return ItemManager::s_pItemManager.getItemNum(itemId); }

// An id of 0 or less means no row and is answered with null before the table is touched. The
// pointers that pageOf fills from it can therefore be null and need a check before use.
template <class T>
const T* growRow(int id) {
    return id > 0 ? TableConfigs::get<T>(id) : nullptr;
}

// A cost without an item row gives item id 0 instead of a null dereference.
int costItem(const config::pet::PetStepupConfig::StepUpCost& c) { return c.Item != nullptr ? c.Item->Id : 0; }

// A step row's costs count only as the three the page draws; an absent entry makes it no such row.
bool hasThreeCosts(const config::pet::PetStepupConfig* s) {
    // The size is tested before the entries, so once this returns true a caller may index Costs[0]
    // to Costs[2] and dereference each one unchecked.
    return s != nullptr && s->Costs.size() == 3 &&
           std::all_of(s->Costs.begin(), s->Costs.end(), [](const auto& c) { return c != nullptr; });
}

void growTip(int id) { MessageTip::CreateTips(nodes::text(id)); }

}  // namespace

// Sorts the pet by its level against the current step row, the lower bound included and the upper
// one not. With MinLevel 10 and MaxLevel 20, levels 10 to 19 give Level; level 20 gives Step if a
// next step row exists, else Top.
CPetFightingPetGrowUp::PageState CPetFightingPetGrowUp::pageOf(const SEnhanceInfoWithConfig* pet) const {
    PageState s;
    CPetFightingModel& m = model();
    s.level = growRow<config::pet::PetLevelupConfig>(m.getUpConfigForId(pet, false));
    s.nextLevel = growRow<config::pet::PetLevelupConfig>(m.getUpConfigForId(pet, true));
    s.step = growRow<config::pet::PetStepupConfig>(m.getStepConfigForId(pet, 0));
    s.nextStep = growRow<config::pet::PetStepupConfig>(m.getStepConfigForId(pet, 1));
    // The kind stays NoStep here, though the level rows may already be filled. Any other kind
    // therefore guarantees a non-null step, which the switches in freshPetInfo and upLevelOrStep
    // rely on.
    if (s.step == nullptr || pet == nullptr) return s;
    const int level = pet->growthLv;
    if (s.step->MinLevel <= level && level < s.step->MaxLevel)
        s.kind = PageKind::Level;
    else
        s.kind = s.nextStep != nullptr ? PageKind::Step : PageKind::Top;
    return s;
}

// A result of 0 does not stop the bar: resetProcessBar then divides by 1, so any positive
// experience shows as a full bar and none as an empty one.
int CPetFightingPetGrowUp::barDenominator(const PageState& s) {
    switch (s.kind) {
    case PageKind::Level: return s.level != nullptr ? s.level->Exp : 0;
    case PageKind::Step: return hasThreeCosts(s.step) ? s.step->Costs[2]->Count : 0;
    default: return 0;
    }
}

// --- the redraw

void CPetFightingPetGrowUp::freshPetInfo(bool animate) {
    // The selection is looked up from the store on each redraw. Without a pet only the tab state
    // is refreshed, and the nodes of both pages keep what they last showed.
    Record* pet = selectedPet();
    showRightTab();
    if (pet == nullptr) return;
    engine::Node* page = nodes::child(rootNode, "Root/Panel_LevelTab");
    // Stays false unless the pet is at a step whose three costs are all owned; it lights the point
    // on the first tab button at the end.
    bool canStepUp = false;
    if (page != nullptr) {
        auto at = [page](const char* path) { return page->getChildByPath(path); };
        // The Top case hides this button, so it is shown again first; otherwise it would stay
        // hidden for the next pet selected.
        nodes::show(at("Btn_LevelUp"), true);
        const PageState s = pageOf(pet);
        int denominator = 0;
        int gain = 0;
        // The third cost on the button, red when short.
        auto showThirdCost = [&] {
            // Both uses test hasThreeCosts first, which makes this dereference valid. The
            // denominator is set here as well, so the experience text is measured against the
            // third cost's count.
            const auto& c3 = *s.step->Costs[2];
            storeview::setItemMoneyView(bag(), at("Btn_LevelUp/Cost"), costItem(c3), c3.Count, true);
            denominator = c3.Count;
        };
        switch (s.kind) {
        case PageKind::Level: {
            nodes::show(at("Btn_LevelUp/Tag_Level"), true);
            nodes::show(at("Btn_LevelUp/Tag_Rank"), false);
            // The button asks for what is still missing, one material for each point of
            // experience. With a requirement of 120 and experience 45 it shows 75, and the text
            // above the bar reads 45/120. Experience past the requirement shows 0, not a negative
            // count.
            const int requirement = s.level != nullptr ? s.level->Exp : 0;
            storeview::setItemMoneyView(bag(), at("Btn_LevelUp/Cost"), kLevelMaterial,
                                        std::max(0, requirement - pet->growthExp), false);
            nodes::show(at("Panel_Item/Item_1"), false);
            nodes::show(at("Panel_Item/Item_2"), false);
            if (s.nextLevel != nullptr && s.level != nullptr)
                gain = std::max(0, s.nextLevel->FightPower - s.level->FightPower);
            nodes::show(at("Panel_Level/Tips"), false);
            nodes::show(at("Panel_Tips/Tips_1"), true);
            nodes::show(at("Panel_Tips/Tips_2"), false);
            nodes::show(at("Panel_Tips/Tips_3"), false);
            denominator = requirement;
            break;
        }
        case PageKind::Step: {
            nodes::show(at("Btn_LevelUp/Tag_Level"), false);
            nodes::show(at("Btn_LevelUp/Tag_Rank"), true);
            // A step row without three usable costs draws none of them. The nodes are rebuilt from
            // the layout so that the costs of the pet shown before do not remain, and the
            // denominator stays 0.
            if (!hasThreeCosts(s.step)) {
                layAgain("Btn_LevelUp/Cost");
                layAgain("Panel_Item/Item_1");
                layAgain("Panel_Item/Item_2");
            } else {
                showThirdCost();
                // The counts are kept in members because openJumpView is given them later, when
                // one of the where-to-get buttons is pressed.
                int* required[2] = {&firstCostCount, &secondCostCount};
                for (int k = 0; k < 2; ++k) {
                    const auto& c = *s.step->Costs[static_cast<size_t>(k)];
                    engine::Node* cell = at(k == 0 ? "Panel_Item/Item_1" : "Panel_Item/Item_2");
                    nodes::show(cell, true);
                    // The tag carries the item id to the press: openJumpView reads it back from
                    // the node that was touched, so it must be set anew with each pet's costs.
                    if (engine::Node* b = nodes::child(cell, "Btn")) b->setTag(costItem(c));
                    storeview::setItemNodeView(bag(), cell, costItem(c), -1, true, false, true);
                    const int have = ownedCount(costItem(c));
                    if (auto* cost = nodes::childAs<engine::ui::Text>(cell, "Cost")) {
                        cost->setString(std::to_string(have) + "/" + std::to_string(c.Count));
                        // Owning exactly the needed count is enough: 3/5 is red, 5/5 is white.
                        cost->setTextColor(have < c.Count ? kShortRed : kEnoughWhite);
                    }
                    *required[k] = c.Count;
                }
                // The third cost, drawn on the button, counts here too, so the point stays dark
                // when only that one is short.
                canStepUp = std::all_of(s.step->Costs.begin(), s.step->Costs.end(),
                                        [](const auto& c) { return ownedCount(costItem(*c)) >= c->Count; });
            }
            // pageOf gives Step only when a next step row exists, so nextStep needs no null check
            // here. A next row with lower fight power shows a gain of 0.
            gain = std::max(0, s.nextStep->FightPower - s.step->FightPower);
            nodes::show(at("Panel_Level/Tips"), true);
            nodes::show(at("Panel_Tips/Tips_1"), false);
            nodes::show(at("Panel_Tips/Tips_2"), true);
            nodes::show(at("Panel_Tips/Tips_3"), false);
            break;
        }
        case PageKind::Top:
            // Hiding the button hides its children too, but the third cost is still drawn below
            // because that also sets the denominator of the experience text.
            nodes::show(at("Btn_LevelUp"), false);
            nodes::show(at("Btn_LevelUp/Tag_Level"), false);
            nodes::show(at("Btn_LevelUp/Tag_Rank"), true);
            if (hasThreeCosts(s.step)) {
                showThirdCost();
                nodes::show(at("Panel_Item/Item_1"), false);
                nodes::show(at("Panel_Item/Item_2"), false);
            } else {
                layAgain("Btn_LevelUp/Cost");
                layAgain("Panel_Item/Item_1");
                layAgain("Panel_Item/Item_2");
            }
            nodes::show(at("Panel_Level/Tips"), true);
            nodes::show(at("Panel_Tips/Tips_1"), false);
            nodes::show(at("Panel_Tips/Tips_2"), false);
            nodes::show(at("Panel_Tips/Tips_3"), true);
            break;
        case PageKind::NoStep:
            // With no step row nothing here decides what to show, so each part goes back to its
            // state in the layout and nothing of an earlier pet stays visible.
            for (const char* part : {"Btn_LevelUp/Tag_Level", "Btn_LevelUp/Tag_Rank", "Panel_Level/Tips", "Panel_Tips/Tips_1",
                                     "Panel_Tips/Tips_2", "Panel_Tips/Tips_3"})
                showAsLaid(part);
            layAgain("Btn_LevelUp/Cost");
            layAgain("Panel_Item/Item_1");
            layAgain("Panel_Item/Item_2");
            break;
        }
        // The text shows the raw experience, which can exceed the denominator, such as 150/120,
        // while the bar itself is held at 100 percent.
        nodes::setText(at("Panel_Level/Exp"), std::to_string(pet->growthExp) + "/" + std::to_string(denominator));
        resetProcessBar(animate);

        // The first four figures show no gain; only the fifth, the fight power, gets one, and at
        // the top step or without a step row it reads +0.
        for (int c = 1; c <= 4; ++c) nodes::show(at(("PetClass/Cell_" + std::to_string(c) + "/NumUp").c_str()), false);
        const auto* data = pet->config != nullptr ? CPetFightingModel::getPetData(pet) : nullptr;
        if (data != nullptr) {
            const CPetFightingModel::Dimensional d = model().getEnhanceDimensional(pet);
            const float values[4] = {d.speed, d.defence, d.dodge, d.morale};
            for (int c = 0; c < 4; ++c)
                nodes::setText(at(("PetClass/Cell_" + std::to_string(c + 1) + "/Num").c_str()),
                               std::to_string(korvo_util::saturatingToInt(values[c])));
        } else {
            for (const char* part : {"PetClass/Cell_1/Num", "PetClass/Cell_2/Num", "PetClass/Cell_3/Num", "PetClass/Cell_4/Num"})
                textAsLaid(part);
        }
        // existing() can give null, and the fight power then reads 0.
        CEnhanceMgr* store = CEnhanceMgr::existing();
        nodes::setText(at("PetClass/Cell_5/Num"), std::to_string(store != nullptr ? store->getEnhanceFightPower(pet) : 0));
        nodes::setText(at("PetClass/Cell_5/NumUp"), "+" + std::to_string(gain));

        storeview::setPetIcon(model(), at("PetInfo/Icon"), pet, false, false, false, false, true);
        // What the pet's rows do not give shows as the layout has it: a skill level outside the
        // list leaves no other pet's description, a pet without a step row no other level limit.
        if (pet->config != nullptr) {
            nodes::setText(at("PetInfo/Name"), pet->config->Name);
        } else {
            textAsLaid("PetInfo/Name");
        }
        const int skill = pet->growthSkillLv;
        // The level is checked against both ends of the list and the entry against null before it
        // is read, since the skill level and the skill list come from different records.
        if (data != nullptr && skill >= 0 && static_cast<size_t>(skill) < data->Skills.size() && data->Skills[skill] != nullptr) {
            nodes::setText(at("PetInfo/Scroll/Tips"), data->Skills[static_cast<size_t>(skill)]->Description);
        } else {
            // data is non-null only when pet->config is, so the log may read the config's id here.
            if (data != nullptr)
                engine::log("CPetFightingPetGrowUp: skill level %d is outside the %zu skills of pet %d", skill,
                            data->Skills.size(), pet->config->Id);
            textAsLaid("PetInfo/Scroll/Tips");
        }
        if (pet->config != nullptr && s.step != nullptr)
            nodes::setText(at("PetInfo/Level"), TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevelLimit),
                                                                                        pet->growthLv, s.step->MaxLevel));
        else
            textAsLaid("PetInfo/Level");
    }
    // The life page is drawn even when the level page's node was not found.
    freshPetLifeNode(pet);
    showRightTab();
    nodes::showAt(rootNode, "Root/Panel_Tab/Btn_1/Point", canStepUp);
}

void CPetFightingPetGrowUp::showAsLaid(const char* path) {
    engine::Node* now = nodes::child(rootNode, std::string("Root/Panel_LevelTab/") + path);
    // Without the kept layout copy, or when either node is missing, the part is left as it is.
    // textAsLaid and layAgain follow the same rule.
    const engine::Node* laid = levelPageLaid ? levelPageLaid->getChildByPath(path) : nullptr;
    if (now != nullptr && laid != nullptr) now->setVisible(laid->isVisible());
}

void CPetFightingPetGrowUp::textAsLaid(const char* path) {
    engine::Node* now = nodes::child(rootNode, std::string("Root/Panel_LevelTab/") + path);
    const engine::Node* laid = levelPageLaid ? levelPageLaid->getChildByPath(path) : nullptr;
    if (now != nullptr && laid != nullptr) {
        nodes::setText(now, nodes::getText(laid));
        // Visibility is restored along with the text, so a label hidden in the layout does not
        // appear merely because its text was put back.
        now->setVisible(laid->isVisible());
    }
}

// Made anew, the node goes last among its parent's children: the cost is the last under its
// button, and the two cost cells are made anew in their order, so each stands where it stood.
void CPetFightingPetGrowUp::layAgain(const char* path) {
    engine::Node* now = nodes::child(rootNode, std::string("Root/Panel_LevelTab/") + path);
    const engine::Node* laid = levelPageLaid ? levelPageLaid->getChildByPath(path) : nullptr;
    engine::Node* parent = now != nullptr ? now->getParent() : nullptr;
    if (parent == nullptr || laid == nullptr) return;
    // The order and the parent are read before the removal, because the node may be destroyed by
    // it.
    const int z = now->getLocalZOrder();
    parent->removeChild(now, true);
    // A clone is added so that the kept layout copy stays untouched for later resets. It takes the
    // same name, by which the path lookups find it again.
    parent->addChild(laid->clone(), z, laid->getName());
}

// --- the progress bar

void CPetFightingPetGrowUp::resetProcessBar(bool animate) {
    const Record* pet = selectedPet();
    if (pet == nullptr) return;
    // Recorded before the early return below, so it names the pet shown even when the bar has
    // nothing new to do.
    barPet = pet->storeId();
    const int denominator = barDenominator(pageOf(pet));
    // Held to the bar: the server's experience may lie far past what the level needs.
    const float pct = static_cast<float>(
        std::clamp(static_cast<double>(pet->growthExp) * 100.0 / (denominator >= 2 ? denominator : 1), 0.0, 100.0));
    // A percentage is worked out from the same denominator that pageOf's kind selects: experience
    // 50 of 200 gives 25, and a denominator of 0 or 1 divides by 1. The interval is the time an
    // animated move is planned to take.
    const float interval = repeatInterval < kTinyFloat ? 1.f : repeatInterval;
    // Drawn again on the same figure, the bar goes on as it moves.
    if (animate && pct == barLastTarget) return;
    if (animate) {
        // The move starts from the last target, not from where the bar is at this moment, so a
        // move cut short by a new figure jumps to its end first.
        const float start = barLastTarget;
        barCurrent = start;
        if (pct < kTinyFloat) {
            // The experience fell to 0: the pet has just gone up; fill up, then start over.
            barTarget = 100.f;
            barFollowUp = 0.f;
            // From 80 with an interval of 1 second the step is 20 / 30, about 0.67 per update, so
            // the bar needs about 30 updates to fill. The last target is already set to 0, so the
            // next animated figure starts from the empty bar.
            barStep = (100.f - start) / (interval * kFramesPerSecond);
            barLastTarget = 0.f;
        } else {
            barTarget = pct;
            barFollowUp = -1.f;
            barStep = (pct - start) / (interval * kFramesPerSecond);
            barLastTarget = pct;
        }
    } else {
        // Without animation all three figures are made equal and the follow-up is cleared, which
        // also cancels a move still running.
        barCurrent = barTarget = barLastTarget = pct;
        barStep = 0.f;
        barFollowUp = -1.f;
    }
}

void CPetFightingPetGrowUp::update(float) {
    if (barCurrent < barTarget) {
        barCurrent += barStep;
    } else if (barFollowUp >= 0.f) {
        // Reached once the fill is done: the bar jumps to the follow-up figure, which is then
        // cleared to -1 so the jump happens once. With current and target equal it then rests.
        barCurrent = barTarget = barFollowUp;
        barFollowUp = -1.f;
    }
    // The percent is cut to a whole number, so 66.7 shows as 66, while barCurrent keeps the
    // fraction and small steps still add up.
    if (auto* bar = nodes::childAs<engine::ui::Slider>(rootNode, "Root/Panel_LevelTab/Panel_Level/ProcessBar"))
        bar->setPercent(static_cast<int>(barCurrent));
}

// --- requests

void CPetFightingPetGrowUp::onClickUpButton(engine::Ref*, Phase type) {
    switch (type) {
    case Phase::Began:
        // A press starts as a possible tap and as a possible hold. Any earlier timer is removed
        // before the new one is set; with a repeat interval of 1 second the ticks come about every
        // 1.2 seconds.
        holdTime = 0.f;
        tapPending = true;
        unschedule(kHoldKey);
        schedule([this](float dt) { upLevelOrStep(dt); }, repeatInterval + kTickExtra, kHoldKey);
        break;
    case Phase::Ended:
        holdTime = 0.f;
        // The negative time marks a tap and skips the hold threshold. A hold that already took
        // over, or was stopped, has cleared tapPending, so letting go sends nothing extra.
        if (tapPending) upLevelOrStep(-1.f);
        tapPending = true;
        unschedule(kHoldKey);
        break;
    case Phase::Canceled:
        // A touch that slid off the button asked for nothing.
        holdTime = 0.f;
        tapPending = true;
        unschedule(kHoldKey);
        break;
    default: break;
    }
}

// Clearing tapPending matters as much as removing the timer: the finger may still be down, and its
// release would otherwise count as a tap and send a request.
void CPetFightingPetGrowUp::stopHold() {
    unschedule(kHoldKey);
    tapPending = false;
}

void CPetFightingPetGrowUp::upLevelOrStep(float elapsed) {
    // While an answer is awaited, taps and ticks are dropped and hold time does not grow. The
    // timer keeps running, so a held button goes on with the first tick after ready is set again.
    if (!ready) return;
    if (elapsed >= 0.f) {
        holdTime += elapsed;
        // With a tick of 0.4 seconds the first brings 0.4 and asks for nothing, the second 0.8 and
        // passes the 0.6 threshold. A release between the two still counts as a tap.
        if (holdTime <= holdThreshold) return;
        // The hold has taken over: its release asks for nothing more.
        tapPending = false;
    }
    Record* pet = selectedPet();
    if (pet == nullptr) {
        // The card went (a logout, a sync) under the hold: nothing to level, and no more ticks.
        engine::log("CPetFightingPetGrowUp: no pet selected; the level-up asks for nothing");
        stopHold();
        return;
    }
    // The state is worked out anew for each request, as an answer may have changed the pet's level
    // or step since the last tick.
    const PageState s = pageOf(pet);
    if (s.step == nullptr) return;
    switch (s.kind) {
    case PageKind::Level: sendLevelUp(pet, s); break;
    case PageKind::Top: growTip(kTextNoStep); break;
    case PageKind::Step: sendStepUp(pet, s); break;
    case PageKind::NoStep: break;
    }
}

namespace {

// A pet's level-up and step-up answers name the pet (card id).
std::optional<ui::common::Answers> answerPet(const PetGrowthArgs& a) { return ui::common::Answers::of(a.petId); }

// One kind serves every instance of the screen; what a given screen has asked is looked up through
// its own m_asker.
ui::common::AskKind<PetGrowthArgs>& levelAsk() {
    static ui::common::AskKind<PetGrowthArgs> kind("a pet's level-up", &LogicEventSystem::PetLevelChange, answerPet);
    return kind;
}

ui::common::AskKind<PetGrowthArgs>& stepAsk() {
    static ui::common::AskKind<PetGrowthArgs> kind("a pet's step-up", &LogicEventSystem::PetStepChange, answerPet);
    return kind;
}

}  // namespace

bool CPetFightingPetGrowUp::isLevelUpOut() const { return levelAsk().out(m_asker); }
bool CPetFightingPetGrowUp::isStepUpOut() const { return stepAsk().out(m_asker); }

// A refusal is told by the send itself; a closed connection frees the button again, and a late
// answer finds nothing asked.
ui::common::AskOptions CPetFightingPetGrowUp::askOptions() {
    return {.ended = [this] { ready = true; }, .sayRefused = false};
}

// Feeds the smaller of the missing experience and the owned material. With 120 needed, 45 reached
// and 30 owned it sends 30, a partial feed; with 500 owned it sends 75.
void CPetFightingPetGrowUp::sendLevelUp(SEnhanceInfoWithConfig* pet, const PageState& s) {
    if (s.level == nullptr) {
        // The config has not been checked yet at this point, so the log names the pet by its uid.
        engine::log("CPetFightingPetGrowUp: pet %u has no level row for level %d; nothing is sent", pet->info.uid(),
                    pet->growthLv);
        return;
    }
    const int have = ownedCount(kLevelMaterial);
    if (have < 1 || pet->config == nullptr) {
        growTip(kTextNoMaterial);
        return;
    }
    // At or past the requirement the server levels the pet by itself; feeding nothing is no request.
    const int count = std::min(s.level->Exp - pet->growthExp, have);
    // Past this check the count is positive, so its conversion to the message's unsigned field
    // cannot wrap.
    if (count <= 0) {
        engine::log("CPetFightingPetGrowUp: pet %d needs no material at experience %d of %d", pet->config->Id,
                    pet->growthExp, s.level->Exp);
        return;
    }
    pto::logic::CPetLvup m;
    // The field is filled with the card id from the config, not with info.uid(). The same id is
    // given to the ask, and the answer's petId is compared with it.
    m.set_enhanceuid(static_cast<uint32_t>(pet->config->Id));
    auto* cost = m.add_material();
    cost->set_itemid(static_cast<uint32_t>(kLevelMaterial));
    cost->set_itemnum(static_cast<uint32_t>(count));
    // One request at a time: a new one replaces whatever an earlier one left.
    if (!levelAsk().ask(m_asker, pet->config->Id, [&m] { return activities::sendOrTip(m, kClassName, "the level-up"); },
                        [this](const PetGrowthArgs& a) { onLevelAnswered(a); }, askOptions())) {
        refused();
        return;
    }
    // Cleared only once the ask was accepted; the answer, or the ask's ended callback, sets it
    // again.
    ready = false;
}

void CPetFightingPetGrowUp::sendStepUp(SEnhanceInfoWithConfig* pet, const PageState& s) {
    if (!hasThreeCosts(s.step)) return;
    bool coinsShort = false;
    bool allOwned = true;
    // The loop goes on past the first short cost, so missing coins are noticed wherever they stand
    // in the list.
    for (const auto& c : s.step->Costs) {
        if (ownedCount(costItem(*c)) >= c->Count) continue;
        allOwned = false;
        if (costItem(*c) == kCoin) coinsShort = true;
    }
    if (allOwned) {
        if (pet->config == nullptr) return;
        pto::logic::CPetStepup m;
        m.set_enhanceuid(static_cast<uint32_t>(pet->config->Id));
        if (!stepAsk().ask(m_asker, pet->config->Id, [&m] { return activities::sendOrTip(m, kClassName, "the step-up"); },
                           [this](const PetGrowthArgs& a) { onStepAnswered(a.petId); }, askOptions())) {
            refused();
            return;
        }
        ready = false;
        return;
    }
    // Missing coins come first, even when another cost is short too. The tip appears only if coins
    // are not short or offerStoreCoins returns false.
    if (coinsShort && storeview::offerStoreCoins()) return;
    growTip(kTextNoStep);
}

void CPetFightingPetGrowUp::refused() {
    // The ready flag stays set so the button is not dead; a hold ends here.
    stopHold();
}

// --- where to get a cost

void CPetFightingPetGrowUp::onClickItemButton1(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) openJumpView(sender, firstCostCount);
}

void CPetFightingPetGrowUp::onClickItemButton2(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) openJumpView(sender, secondCostCount);
}

void CPetFightingPetGrowUp::openJumpView(engine::Ref* sender, int required) {
    // The id comes from the tag that freshPetInfo set on the cost cell's button.
    const int itemId = nodes::tagOf(sender);
    const auto* item = TableConfigs::get<config::item::BaseItemConfig>(itemId);
    // Items that grant a card open nothing.
    if (item != nullptr && item->Enhance != nullptr) return;
    // The earlier window is removed by name first, so a second press replaces it and does not
    // stack another on top.
    removeChildByName("CJumpView", true);
    engine::Node* view = ui::neighbours::WindowMakers::open("CJumpView", this, itemId, false, true, required);
    if (view != nullptr) addChild(view, 0, "CJumpView");
}

// --- answers

// The store has changed either way, so the screen redraws through its door; the highlight, the
// hold's end and the ready flag belong to this screen's own request only (its ask's reaction).

void CPetFightingPetGrowUp::onLevelAnswered(const PetGrowthArgs& answer) {
    const int petId = answer.petId;
    // Set before any of the early returns below, or the button would stay dead when the pet is
    // gone or another one is shown.
    ready = true;
    const Record* pet = selectedPet();
    if (pet == nullptr) return;
    if (pet->config == nullptr || pet->config->Id != petId) {
        engine::log("CPetFightingPetGrowUp: the level-up of pet %d came while another pet is shown; no highlight", petId);
        // A finger still held down would otherwise start feeding the pet now selected.
        stopHold();
        return;
    }
    // An answer with a value of 0 or less still frees the button but plays no highlight.
    if (answer.value > 0) playLevelUpAni();
    // Read after the answer, with the pet's new level. For a MaxLevel of 20, a pet that just
    // reached 20 is out of the range; without the stop, the next tick would find the Step kind and
    // send a step-up.
    const PageState s = pageOf(pet);
    // The hold ends at the step's level limit, and its release asks for no step-up.
    if (s.step != nullptr && !(s.step->MinLevel <= pet->growthLv && pet->growthLv < s.step->MaxLevel)) stopHold();
}

void CPetFightingPetGrowUp::onStepAnswered(int petId) {
    ready = true;
    // The popup names the pet that stepped up, which the grid may no longer have selected.
    CEnhanceMgr* store = CEnhanceMgr::existing();
    // The record only confirms that the card is still held; the popup is built from the id alone.
    const Record* pet = store != nullptr ? store->FindEnhanceInfoByID(petId) : nullptr;
    if (pet == nullptr) {
        engine::log("CPetFightingPetGrowUp: pet %d stepped up but is no longer held; no popup", petId);
        return;
    }
    // An earlier popup is removed first, so two quick step-ups leave a single one on the screen.
    removeChildByName(CPetGrowUpStepSucc::kClassName, true);
    auto* popup = ui::neighbours::openWindow<CPetGrowUpStepSucc>(
        this,
        [](int id) -> CPetGrowUpStepSucc* {
            // A popup whose initLayer fails is not handed on, so a half-built one is never added.
            CPetGrowUpStepSucc* made = CPetGrowUpStepSucc::create();
            return made != nullptr && made->initLayer(id) ? made : nullptr;
        },
        petId);
    if (popup != nullptr) addChild(popup, 0, CPetGrowUpStepSucc::kClassName);
}

void CPetFightingPetGrowUp::playLevelUpAni() {
    if (engine::Node* shine = nodes::child(rootNode, "Root/Panel_LevelTab/PetInfo/LevelUp")) {
        // The node is made visible before its timeline starts, and the timeline plays once without
        // looping.
        shine->setVisible(true);
        if (levelUpTimeline != nullptr) levelUpTimeline->play("animation0", false);
    }
    for (const char* path : {"Root/Panel_LevelTab/PetClass/Particle_1", "Root/Panel_LevelTab/PetClass/Particle_2"}) {
        engine::Node* n = nodes::child(rootNode, path);
        nodes::show(n, true);
        // resetSystem restarts the particles from the beginning, so a level-up that comes during
        // the previous effect shows it in full again. A node that is not a particle system is only
        // made visible.
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
    }
}

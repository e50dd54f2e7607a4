/*
 * Shows the player's talents as a ring of cells and buys level-ups. talents() joins the stored
 * levels with their records, and drawTalents() redraws cells, lines, bonus list and card from it.
 * A level-up goes out as a request, and its answer starts a chain: the first effect, its "hit"
 * event, the second effect at the gained cell, then the panel with the talent and a redraw.
 * m_animating is true from the start of that chain until the panel shows or the player skips;
 * m_selected is 0 while no cell is selected.
 */
#include "ui/features/pveworld/TalentView.h"

#include <optional>

#include "config/TableConfigs.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "data/StoreSlots.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/pveworld/PveWorldTouch.h"
#include "util/TextFormatUtil.h"

namespace {

using config::genius::GeniusConfig;
using config::genius::GeniusLevelUpCostConfig;
using pveworld::onTouchEnded;
using zeph::xconf::TableConfigs;

std::string cellPath(const char* layer, int p) {
    return std::string("Root/Wnd/Talent/") + layer + "/Talent_" + std::to_string(p);
}

// Positions count from 1, so this test keeps the [p - 1] lookups inside arrays of kCells entries;
// a record with Slot 0 gets no cell.
bool validPosition(int p) { return p >= 1 && p <= TalentView::kCells; }

}  // namespace

TalentView* TalentView::create() { return engine::createObject<TalentView>(); }

bool TalentView::initLayer() {
    // Registered before the layout loads, so a window whose layout is missing can still be closed.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("TalentView: %s is missing", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);

    m_bonusList = nodes::child(m_root, "Root/Wnd/PlayerInfo/Info/List");
    auto* list = dynamic_cast<engine::ui::ListView*>(m_bonusList);
    auto* bonusTemplate = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/PlayerInfo/Info/Cell");
    if (list != nullptr && bonusTemplate != nullptr) {
        list->setItemModel(bonusTemplate);
        bonusTemplate->setVisible(false);
    }

    onTouchEnded(nodes::child(m_root, "Root/Wnd/Top/Btn_Close"),
                 [this](engine::Ref*) { onClickCloseButton(); });
    for (int p = 1; p <= kCells; ++p) {
        // Both icons of a position carry the same tag and handler: the bright cell is hidden while
        // its talent is unlit, and the dark one then has to take the touch.
        for (const char* layer : {"Dark", "Bright"}) {
            engine::Node* icon = nodes::child(m_root, cellPath(layer, p) + "/Icon");
            if (icon == nullptr) continue;
            icon->setTag(p);
            onTouchEnded(icon, [this](engine::Ref* s) { onClickSelectButton(nodes::tagOf(s)); });
        }
    }
    onTouchEnded(nodes::child(m_root, "Root/Wnd/SkillInfo/Space"),
                 [this](engine::Ref*) { onClickSkillSpaceButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/PlayerInfo/Btn_Enhance"),
                 [this](engine::Ref*) { onClickObtainButton(); });
    nodes::showAt(m_root, "Root/Mask", false);
    onTouchEnded(nodes::child(m_root, "Root/Mask/GetTalent/Space"),
                 [this](engine::Ref*) { onClickGetTalentButton(); });

    if (engine::Node* wnd = nodes::child(m_root, "Root/Wnd")) {
        if (CoinBar* bar = CoinBar::create()) {
            bar->show(COINBAR_PHYSICAL, COINBAR_CUBE, COINBAR_BOOTY, true, false);
            const engine::Size& size = wnd->getContentSize();
            bar->setPosition({size.width, size.height});
            // The name matters: onClickObtainButton() finds the bar again as Root/Wnd/CoinBar.
            wnd->addChild(bar, 999, "CoinBar");
        }
    }

    m_firstEffect = nodes::child(m_root, "Root/World_Talent_eff01");
    if (m_firstEffect != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kFirstEffectLayout)) {
            // The timeline is attached once here and restarted later by play(). Its frame events
            // reach onFrameEvent(), which starts the second effect.
            t->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
            m_firstEffect->runAction(t);
            m_firstEffectTimeline = t;
        }
    }
    m_secondEffect = nodes::child(m_root, "Root/effectParent/World_Talent_eff02");
    if (m_secondEffect != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kSecondEffectLayout)) {
            // The parent is what gets hidden and shown, here and in the later steps, so the effect
            // stays out of sight until the "hit" event.
            nodes::show(m_secondEffect->getParent(), false);
            t->setLastFrameCallFunc([this] { onSecondEffectEnd(); });
            m_secondEffect->runAction(t);
            m_secondEffectTimeline = t;
        }
    }

    // By now the bonus list has its item model, which setTalentInfo() needs for its default items.
    m_redraw.open();

    if (engine::Node* skip = nodes::child(m_root, "Root/Space")) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(skip))
            w->addClickEventListener([this](engine::Ref*) { onClickSkipAniBtn(); });
        skip->setVisible(false);
    }
    return true;
}

// Built anew on each call, so it follows the store's current levels. With a cap of 10, a talent at
// level 10 stays and one at 11 is left out. Entries without a record are dropped too, which is why
// litFlags() can read config without a test.
std::vector<TalentView::TalentData> TalentView::talents() const {
    std::vector<TalentData> out;
    const CPveStageDataMgr& store = *CPveStageDataMgr::Instance();
    for (const CPveStageDataMgr::GeniusLevelInfo& info : store.m_geniusLevels) {
        if (info.Level > static_cast<uint32_t>(store.m_talentLevelCap)) continue;
        const auto* record = TableConfigs::get<GeniusConfig>(static_cast<int>(info.GeniusId));
        if (record == nullptr) continue;
        out.push_back({info.GeniusId, info.Level, record});
    }
    return out;
}

// Entry p - 1 tells whether position p holds a talent above level 0. When two talents share a
// slot, the later one decides.
std::array<bool, TalentView::kCells> TalentView::litFlags() const {
    std::array<bool, kCells> lit{};
    for (const TalentData& t : talents())
        if (validPosition(t.config->Slot)) lit[static_cast<size_t>(t.config->Slot - 1)] = t.Level != 0;
    return lit;
}

void TalentView::drawTalents() {
    if (m_root == nullptr) return;
    const std::array<bool, kCells> lit = litFlags();
    // A cell whose talent left the list goes dark and loses its selection mark too; listed
    // talents draw their own cells below.
    for (int p = 1; p <= kCells; ++p) {
        if (!lit[static_cast<size_t>(p - 1)]) nodes::showAt(m_root, cellPath("Bright", p), false);
        if (!talentAt(p)) nodes::showAt(m_root, cellPath("Dark", p) + "/Select", false);
    }
    for (const TalentData& t : talents()) setCell(t);
    setLines();
    setTalentInfo();
    if (m_selected != 0) showTalentCard();
}

void TalentView::refreshUI() { m_redraw.redraw(); }

void TalentView::setCell(const TalentData& data) {
    setDarkCell(data, false);
    setBrightCell(data, checkShowTalent(data));
}

void TalentView::setDarkCell(const TalentData& data, bool) {
    const int p = data.config != nullptr ? data.config->Slot : 0;
    if (!validPosition(p)) return;
    engine::Node* cell = nodes::child(m_root, cellPath("Dark", p));
    if (cell == nullptr) return;
    nodes::showAt(cell, "Select", p == m_selected);
}

void TalentView::setBrightCell(const TalentData& data, bool lit) {
    const int p = data.config != nullptr ? data.config->Slot : 0;
    if (!validPosition(p)) return;
    engine::Node* cell = nodes::child(m_root, cellPath("Bright", p));
    if (cell == nullptr) return;
    cell->setVisible(lit);
    nodes::showAt(cell, "Select", p == m_selected);
    nodes::showAt(cell, "Level/Num", true);
    nodes::setTextAt(cell, "Level/Num", std::to_string(data.Level));
    nodes::showAt(cell, "Level/Max", false);
}

void TalentView::setLines() {
    const std::array<bool, kCells> lit = litFlags();
    for (int i = 1; i <= kCells; ++i) {
        const int next = i == kCells ? 1 : i + 1;
        nodes::showAt(m_root, "Root/Wnd/Talent/Bright/Line_" + std::to_string(i),
                      lit[static_cast<size_t>(i - 1)] && lit[static_cast<size_t>(next - 1)]);
    }
}

// Levels is indexed by the level itself, so 11 entries cover levels 0 to 10. If the level has no
// entry, or the entry no property, neither text is written.
void TalentView::showBonus(engine::Node* text, engine::Node* addition, const TalentData& data) const {
    if (data.config == nullptr || data.Level >= data.config->Levels.size()) return;
    const auto& level = data.config->Levels[data.Level];
    if (!level || level->Property == nullptr) return;
    nodes::setText(text, data.config->Info);
    nodes::setText(addition, "+" + EquiDataMgr::Instance()->getValueStrByAffix(level->Property->PropertyType,
                                                                               level->Property->Value));
}

// The price depends on the stored count of level-ups, not on a particular talent: after 4 of them
// the row with Level 5 applies. When no row matches, the result is null, which hides the cost and
// makes canAfford() false.
const GeniusLevelUpCostConfig* TalentView::nextCost() const {
    const int level = static_cast<int>(CPveStageDataMgr::Instance()->m_levelUpTimes + 1);
    // The first row of that level, in the table's order.
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(GeniusLevelUpCostConfig::runtime_typeid())) {
        const auto* row = static_cast<const GeniusLevelUpCostConfig*>(conf);
        if (row != nullptr && row->Level == level) return row;
    }
    return nullptr;
}

void TalentView::drawCost() {
    engine::Node* button = nodes::child(m_root, "Root/Wnd/PlayerInfo/Btn_Enhance");
    const GeniusLevelUpCostConfig* row = nextCost();
    // No cost row, or one without costs: no cost to show.
    const bool costed = row != nullptr && !row->Costs.empty() && row->Costs.front();
    // The button displays the first cost alone, while canAfford() tests the whole list.
    nodes::showAt(button, "Cost", costed);
    if (!costed) return;
    const auto& first = row->Costs.front();
    nodes::setTextAt(button, "Cost/Num", std::to_string(first->Count));
    if (first->Item != nullptr) nodes::loadFrame(nodes::child(button, "Cost/Icon"), first->Item->Icon);
}

// Each listed cost must be covered by itself: 100 needed and 99 held fails. A row with an empty
// cost list is affordable, but a missing row is not.
bool TalentView::canAfford() const {
    const GeniusLevelUpCostConfig* row = nextCost();
    if (row == nullptr) return false;
    for (const auto& cost : row->Costs) {
        if (!cost) continue;
        const int itemId = cost->Item != nullptr ? cost->Item->Id : 0;
        if (ItemManager::s_pItemManager.getItemNum(itemId) < cost->Count) return false;
    }
    return true;
}

void TalentView::setTalentInfo() {
    if (auto* list = dynamic_cast<engine::ui::ListView*>(m_bonusList)) {
        list->removeAllItems();
        for (const TalentData& t : talents()) {
            // A talent at level 0 gets no bonus line, in step with its unlit cell.
            if (t.Level == 0) continue;
            list->pushBackDefaultItem();
            const auto& items = list->getItems();
            if (items.empty()) continue;
            engine::ui::Widget* item = items.back();
            item->setVisible(true);
            showBonus(item->getChildByName("Text"), item->getChildByName("Addition"), t);
        }
    }
    if (engine::Node* button = nodes::child(m_root, "Root/Wnd/PlayerInfo/Btn_Enhance")) {
        nodes::setTextAt(button, "Text",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevelUps),
                                                                    static_cast<int>(CPveStageDataMgr::Instance()->m_levelUpTimes)));
        drawCost();
        // With every talent at its top level there is nothing left to buy, so the button goes
        // away.
        button->setVisible(!checkTalentEnough());
    }
    const int points = ItemManager::s_pItemManager.getItemNum(kPointsItem);
    nodes::setTextAt(m_root, "Root/Wnd/PlayerInfo/Points/Num", std::to_string(points < 1 ? 0 : points));
}

// Walks the whole talent table rather than the player's list, so a talent the player lacks makes
// the result false. The top level is the last index of Levels: 11 entries give 10, and a level of
// 9 is not enough. An empty player list gives false before the table is read.
bool TalentView::checkTalentEnough() const {
    std::map<uint32_t, uint32_t> levels;
    for (const TalentData& t : talents()) levels[t.GeniusId] = t.Level;
    if (levels.empty()) return false;
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(GeniusConfig::runtime_typeid())) {
        const auto* record = static_cast<const GeniusConfig*>(conf);
        if (record == nullptr) continue;
        auto it = levels.find(static_cast<uint32_t>(record->Id));
        // Signed: a talent without level entries has its top at -1, not at a wrapped count.
        const int64_t top = static_cast<int64_t>(record->Levels.size()) - 1;
        if (it == levels.end() || static_cast<int64_t>(it->second) < top) return false;
    }
    return true;
}

std::optional<TalentView::TalentData> TalentView::talentAt(int position) const {
    for (const TalentData& t : talents())
        if (t.config != nullptr && t.config->Slot == position) return t;
    return std::nullopt;
}

void TalentView::showTalentCard() {
    const std::optional<TalentData> t = talentAt(m_selected);
    engine::Node* card = nodes::child(m_root, "Root/Wnd/SkillInfo");
    if (card == nullptr) return;
    // A selected talent that left the list shows no card.
    card->setVisible(t.has_value());
    if (!t) return;
    nodes::loadFrame(card->getChildByName("Skill"), t->config->Icon);
    nodes::setTextAt(card, "Name", t->config->Name);
    nodes::setTextAt(
        card, "Level",
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevel), static_cast<int>(t->Level)));
    showBonus(nodes::child(card, "Cell/Text"), nodes::child(card, "Cell/Addition"), *t);
}

// --- level-up and its animation

void TalentView::onClickObtainButton() {
    // This check only decides whether to ask; which talent was gained is known when the answer
    // reaches processSGeniusLevelUp().
    if (canAfford()) {
        // The talent gained, whichever it is, plays on the window that asked for it.
        static ui::common::AskKind<pto::equip::SGeniusLevelUp> obtainAsk(
            "a talent's obtaining", ui::common::AskKind<pto::equip::SGeniusLevelUp>::FromMessage{},
            [](const pto::equip::SGeniusLevelUp&) { return std::optional(ui::common::Answers::nothing()); });
        if (!obtainAsk.ask(
                m_asker, {}, [] { return data::LogicLink::send(pto::equip::CGeniusLevelUp()); },
                [this](const pto::equip::SGeniusLevelUp& m) { processSGeniusLevelUp(m); },
                {.keepEarlier = true, .sayRefused = false}))
            MessageTip::CreateTips(nodes::text(kTextRefusedSend));
        return;
    }
    MessageTip::CreateTips(nodes::text(kTextShortfall));
    if (auto* bar = dynamic_cast<CoinBar*>(nodes::child(m_root, "Root/Wnd/CoinBar")))
        bar->showBuyOneItem(COINBAR_CUBE);
}

void TalentView::processSGeniusLevelUp(const pto::equip::SGeniusLevelUp& m) {
    // Id and position are stored because the later steps run from timeline callbacks:
    // onFrameEvent() aims by the position and showGetTalent() finds the record by the id. Both
    // must be set before the animation starts.
    m_gainedId = static_cast<int>(m.geniusid());
    const auto* record = TableConfigs::get<GeniusConfig>(m_gainedId);
    if (record == nullptr) {
        engine::log("TalentView: talent %d has no record; nothing shown", m_gainedId);
        return;
    }
    m_gainedPosition = record->Slot;
    playObtainAnim();
}

void TalentView::playObtainAnim() {
    if (m_firstEffect == nullptr || m_firstEffectTimeline == nullptr) return;
    // The mask comes up with its panel hidden; showGetTalent() brings the panel in at the end of
    // the chain.
    if (engine::Node* mask = nodes::child(m_root, "Root/Mask")) {
        mask->setVisible(true);
        nodes::showAt(mask, "GetTalent", false);
    }
    // Arms the skip: onClickSkipAniBtn() acts only while this is true, and Root/Space is the area
    // that takes the tap.
    m_animating = true;
    nodes::showAt(m_root, "Root/Space", true);
    m_firstEffectTimeline->play("animation0", false);
    data::StoreSlots::sceneManager().playSoundEffect(kSoundStart);
}

void TalentView::onFrameEvent(const std::string& event) {
    if (event != "hit" || m_secondEffect == nullptr) return;
    nodes::show(m_secondEffect->getParent(), true);
    engine::Node* target = nodes::child(m_root, cellPath("Dark", m_gainedPosition));
    // The cell's position is copied without conversion, so the effect's parent and the dark layer
    // need a common origin. A missing cell puts the effect at (0, 0).
    m_secondEffect->setPosition(target != nullptr ? target->getPosition() : engine::Vec2(0, 0));
    if (m_secondEffectTimeline != nullptr) m_secondEffectTimeline->play("animation0", false);
    data::StoreSlots::sceneManager().playSoundEffect(kSoundFlight);
}

void TalentView::onSecondEffectEnd() {
    if (m_secondEffect != nullptr) nodes::show(m_secondEffect->getParent(), false);
    showGetTalent();
    m_redraw.redraw();
}

// Created on first use from the window's own layout and run on m_root once; later calls return the
// same timeline. The result is null when the root is missing or no timeline could be made, so
// callers test it.
engine::Timeline* TalentView::ensureTalentTimeline() {
    if (m_talentTimeline == nullptr && m_root != nullptr) {
        m_talentTimeline = engine::LayoutLoader::createTimeline(kLayout);
        if (m_talentTimeline != nullptr) m_root->runAction(m_talentTimeline);
    }
    return m_talentTimeline;
}

void TalentView::showGetTalent() {
    if (engine::Node* panel = nodes::child(m_root, "Root/Mask/GetTalent")) {
        panel->setVisible(true);
        if (const auto* record = TableConfigs::get<GeniusConfig>(m_gainedId)) {
            nodes::setTextAt(panel, "Name", record->Name);
            nodes::setTextAt(panel, "Info", record->Info);
            nodes::loadFrame(panel->getChildByName("Icon"), record->Icon);
        }
    }
    // Still true when the effects ran to their end: the reveal then plays, and its last frame
    // hides Root/Space. After a skip the flag is already false and the timeline stands at
    // kRevealFrame, so nothing is played.
    if (m_animating) {
        if (engine::Timeline* t = ensureTalentTimeline()) {
            t->setLastFrameCallFunc([this] { nodes::showAt(m_root, "Root/Space", false); });
            t->play("animation1", false);
        }
    }
    m_animating = false;
}

void TalentView::onClickSkipAniBtn() {
    if (!m_animating) return;
    // Pausing both effects keeps the "hit" event and the last-frame callback from arriving after
    // the skip.
    if (m_firstEffectTimeline != nullptr) m_firstEffectTimeline->gotoFrameAndPause(0);
    if (m_secondEffectTimeline != nullptr) m_secondEffectTimeline->gotoFrameAndPause(0);
    if (engine::Timeline* t = ensureTalentTimeline()) t->gotoFrameAndPause(kRevealFrame);
    // Cleared before showGetTalent(), which would otherwise play the reveal from its start over
    // the frame just set.
    m_animating = false;
    if (m_secondEffect != nullptr) nodes::show(m_secondEffect->getParent(), false);
    showGetTalent();
    m_redraw.redraw();
    // No reveal plays after a skip, so no last-frame callback would hide this area.
    nodes::showAt(m_root, "Root/Space", false);
}

void TalentView::onClickGetTalentButton() {
    nodes::showAt(m_root, "Root/Mask", false);
    // The timeline runs on the whole layout, so it goes back to frame 0 instead of staying on the
    // reveal's frame. It is null before the first gain.
    if (m_talentTimeline != nullptr) m_talentTimeline->gotoFrameAndPause(0);
}

// --- selection and closing

void TalentView::onClickSelectButton(int position) {
    // A position without a talent can be selected too; drawing then hides the card and leaves no
    // selection mark.
    m_selected = position;
    m_redraw.redraw();
}

void TalentView::onClickSkillSpaceButton() {
    // Hidden directly because drawTalents() does not call showTalentCard() once m_selected is 0.
    nodes::showAt(m_root, "Root/Wnd/SkillInfo", false);
    m_selected = 0;
    m_redraw.redraw();
}

void TalentView::onClickCloseButton() { removeFromParent(); }

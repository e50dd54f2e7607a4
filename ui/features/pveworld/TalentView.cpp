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

bool validPosition(int p) { return p >= 1 && p <= TalentView::kCells; }

}  // namespace

TalentView* TalentView::create() { return engine::createObject<TalentView>(); }

TalentView::TalentView() : m_levelCap(CPveStageDataMgr::Instance()->m_talentLevelCap) {
    if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
        if (e->GeniusInfoUpdate)
            e->GeniusInfoUpdate->RegisterCallback(
                this, [this](const LogicEventArgs& a) { return onTalentChanged(a); });
        if (e->CubeCountChange)
            e->CubeCountChange->RegisterCallback(
                this, [this](const LogicEventArgs& a) { return onCubeChanged(a); });
        m_subscribed = e;
    }
}

TalentView::~TalentView() {
    if (m_subscribed != nullptr && m_subscribed == Singleton<LogicEventSystem>::ms_Singleton) {
        if (m_subscribed->GeniusInfoUpdate) m_subscribed->GeniusInfoUpdate->UnRegisterCallback(this);
        if (m_subscribed->CubeCountChange) m_subscribed->CubeCountChange->UnRegisterCallback(this);
    }
}

bool TalentView::initLayer() {
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("TalentView: %s is missing", kLayout);
        synItems();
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
            wnd->addChild(bar, 999, "CoinBar");
        }
    }

    m_firstEffect = nodes::child(m_root, "Root/World_Talent_eff01");
    if (m_firstEffect != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kFirstEffectLayout)) {
            t->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
            m_firstEffect->runAction(t);
            m_firstEffectTimeline = t;
        }
    }
    m_secondEffect = nodes::child(m_root, "Root/effectParent/World_Talent_eff02");
    if (m_secondEffect != nullptr) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kSecondEffectLayout)) {
            nodes::show(m_secondEffect->getParent(), false);
            t->setLastFrameCallFunc([this] { onSecondEffectEnd(); });
            m_secondEffect->runAction(t);
            m_secondEffectTimeline = t;
        }
    }

    synItems();
    refreshAll();

    if (engine::Node* skip = nodes::child(m_root, "Root/Space")) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(skip))
            w->addClickEventListener([this](engine::Ref*) { onClickSkipAniBtn(); });
        skip->setVisible(false);
    }
    return true;
}

void TalentView::synItems() {
    m_costs.clear();
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(GeniusLevelUpCostConfig::runtime_typeid())) {
        const auto* row = static_cast<const GeniusLevelUpCostConfig*>(conf);
        if (row != nullptr) m_costs.try_emplace(row->Level, row);
    }
    // Rebuilt whole: a talent that left the list must not keep its lit cell or its level.
    m_talents.clear();
    m_lit.fill(false);
    m_levels.clear();
    const CPveStageDataMgr& store = *CPveStageDataMgr::Instance();
    for (const CPveStageDataMgr::GeniusLevelInfo& info : store.m_geniusLevels) {
        if (info.Level > static_cast<uint32_t>(m_levelCap)) continue;
        const auto* record = TableConfigs::get<GeniusConfig>(static_cast<int>(info.GeniusId));
        if (record == nullptr) continue;
        m_talents.push_back({info.GeniusId, info.Level, record});
        if (validPosition(record->Slot)) m_lit[record->Slot - 1] = info.Level != 0;
        m_levels[info.GeniusId] = info.Level;
    }
    m_levelUpCount = store.m_levelUpTimes;
}

void TalentView::refreshAll() {
    // A cell whose talent left the list goes dark too.
    for (int p = 1; p <= kCells; ++p)
        if (!m_lit[p - 1]) nodes::showAt(m_root, cellPath("Bright", p), false);
    for (TalentData& t : m_talents) setCell(t);
    setLines();
    setTalentInfo();
}

void TalentView::refreshUI() { refreshAll(); }

void TalentView::setCell(TalentData& data) {
    setDarkCell(data, false);
    setBrightCell(data, checkShowTalent(data));
}

void TalentView::setDarkCell(TalentData& data, bool) {
    const int p = data.config != nullptr ? data.config->Slot : 0;
    if (!validPosition(p)) return;
    engine::Node* cell = nodes::child(m_root, cellPath("Dark", p));
    if (cell == nullptr) return;
    nodes::showAt(cell, "Select", p == m_selected);
}

void TalentView::setBrightCell(TalentData& data, bool lit) {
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
    for (int i = 1; i <= kCells; ++i) {
        const int next = i == kCells ? 1 : i + 1;
        nodes::showAt(m_root, "Root/Wnd/Talent/Bright/Line_" + std::to_string(i),
                      m_lit[i - 1] && m_lit[next - 1]);
    }
}

void TalentView::showBonus(engine::Node* text, engine::Node* addition, const TalentData& data) const {
    if (data.config == nullptr || data.Level >= data.config->Levels.size()) return;
    const auto& level = data.config->Levels[data.Level];
    if (!level || level->Property == nullptr) return;
    nodes::setText(text, data.config->Info);
    nodes::setText(addition, "+" + EquiDataMgr::Instance()->getValueStrByAffix(level->Property->PropertyType,
                                                                               level->Property->Value));
}

bool TalentView::affordFromCost(bool drawCost) {
    auto it = m_costs.find(static_cast<int>(m_levelUpCount + 1));
    if (it == m_costs.end() || it->second == nullptr) return false;
    const auto& costs = it->second->Costs;
    if (costs.empty()) {
        m_canAfford = true;
        return true;
    }
    if (drawCost) {
        engine::Node* button = nodes::child(m_root, "Root/Wnd/PlayerInfo/Btn_Enhance");
        const auto& first = costs.front();
        if (first) {
            nodes::setTextAt(button, "Cost/Num", std::to_string(first->Count));
            if (first->Item != nullptr)
                nodes::loadFrame(nodes::child(button, "Cost/Icon"), first->Item->Icon);
        }
    }
    bool enough = true;
    for (const auto& cost : costs) {
        if (!cost) continue;
        const int itemId = cost->Item != nullptr ? cost->Item->Id : 0;
        if (ItemManager::s_pItemManager.getItemNum(itemId) < cost->Count) {
            enough = false;
            break;
        }
    }
    m_canAfford = enough;
    return true;
}

void TalentView::setTalentInfo() {
    if (auto* list = dynamic_cast<engine::ui::ListView*>(m_bonusList)) {
        list->removeAllItems();
        for (const TalentData& t : m_talents) {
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
                                                                    static_cast<int>(m_levelUpCount)));
        // Without a cost row for the next level-up the earlier decision stands.
        affordFromCost(true);
        button->setVisible(!checkTalentEnough());
    }
    const int points = ItemManager::s_pItemManager.getItemNum(kPointsItem);
    nodes::setTextAt(m_root, "Root/Wnd/PlayerInfo/Points/Num", std::to_string(points < 1 ? 0 : points));
}

bool TalentView::checkTalentEnough() const {
    if (m_levels.empty()) return false;
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(GeniusConfig::runtime_typeid())) {
        const auto* record = static_cast<const GeniusConfig*>(conf);
        if (record == nullptr) continue;
        auto it = m_levels.find(static_cast<uint32_t>(record->Id));
        // Signed: a talent without level entries has its top at -1, not at a wrapped count.
        const int64_t top = static_cast<int64_t>(record->Levels.size()) - 1;
        if (it == m_levels.end() || static_cast<int64_t>(it->second) < top) return false;
    }
    return true;
}

const TalentView::TalentData* TalentView::talentAt(int position) const {
    for (const TalentData& t : m_talents)
        if (t.config != nullptr && t.config->Slot == position) return &t;
    return nullptr;
}

void TalentView::showTalentCard() {
    const TalentData* t = talentAt(m_selected);
    engine::Node* card = nodes::child(m_root, "Root/Wnd/SkillInfo");
    if (t == nullptr || card == nullptr) return;
    card->setVisible(true);
    nodes::loadFrame(card->getChildByName("Skill"), t->config->Icon);
    nodes::setTextAt(card, "Name", t->config->Name);
    nodes::setTextAt(
        card, "Level",
        TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevel), static_cast<int>(t->Level)));
    showBonus(nodes::child(card, "Cell/Text"), nodes::child(card, "Cell/Addition"), *t);
}

void TalentView::checkCanObtain() { affordFromCost(false); }

// --- level-up and its animation

void TalentView::onClickObtainButton() {
    if (m_canAfford) {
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
    if (engine::Node* mask = nodes::child(m_root, "Root/Mask")) {
        mask->setVisible(true);
        nodes::showAt(mask, "GetTalent", false);
    }
    m_animating = true;
    nodes::showAt(m_root, "Root/Space", true);
    m_firstEffectTimeline->play("animation0", false);
    data::StoreSlots::sceneManager().playSoundEffect(kSoundStart);
}

void TalentView::onFrameEvent(const std::string& event) {
    if (event != "hit" || m_secondEffect == nullptr) return;
    nodes::show(m_secondEffect->getParent(), true);
    engine::Node* target = nodes::child(m_root, cellPath("Dark", m_gainedPosition));
    m_secondEffect->setPosition(target != nullptr ? target->getPosition() : engine::Vec2(0, 0));
    if (m_secondEffectTimeline != nullptr) m_secondEffectTimeline->play("animation0", false);
    data::StoreSlots::sceneManager().playSoundEffect(kSoundFlight);
}

void TalentView::onSecondEffectEnd() {
    if (m_secondEffect != nullptr) nodes::show(m_secondEffect->getParent(), false);
    showGetTalent();
    refreshAll();
}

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
    if (m_firstEffectTimeline != nullptr) m_firstEffectTimeline->gotoFrameAndPause(0);
    if (m_secondEffectTimeline != nullptr) m_secondEffectTimeline->gotoFrameAndPause(0);
    if (engine::Timeline* t = ensureTalentTimeline()) t->gotoFrameAndPause(kRevealFrame);
    m_animating = false;
    if (m_secondEffect != nullptr) nodes::show(m_secondEffect->getParent(), false);
    showGetTalent();
    refreshAll();
    nodes::showAt(m_root, "Root/Space", false);
}

void TalentView::onClickGetTalentButton() {
    nodes::showAt(m_root, "Root/Mask", false);
    if (m_talentTimeline != nullptr) m_talentTimeline->gotoFrameAndPause(0);
}

// --- selection and closing

void TalentView::onClickSelectButton(int position) {
    m_selected = position;
    refreshAll();
    showTalentCard();
}

void TalentView::onClickSkillSpaceButton() {
    nodes::showAt(m_root, "Root/Wnd/SkillInfo", false);
    m_selected = 0;
    refreshAll();
}

void TalentView::onClickCloseButton() { removeFromParent(); }

bool TalentView::onTalentChanged(const LogicEventArgs&) {
    synItems();
    return true;
}

bool TalentView::onCubeChanged(const LogicEventArgs&) {
    checkCanObtain();
    return true;
}

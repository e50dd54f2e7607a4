/*
 * Drives a screen built around one selected map: a group index and a map index into a copy of the
 * store's stage groups give a map id, from which the draw methods derive texts, cost, reward box
 * and buttons. initLayer builds the layout, picks the most recently played map and then opens the
 * redraw door, whose events run drawStage and so setStageInfo2. Changing the selection redraws at
 * once. m_staminaCost and m_canPlay are left by the last draw and read by the play button, so a
 * change to the map or its multi-stamina choice must be followed by a redraw.
 */
#include "ui/features/pveworld/WorldMapView.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/task/TaskRecords.h"
#include "data/ServerSettings.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/role/RoleClamp.h"
#include "data/task/AssignTaskDataManager.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "mapinfo/SMapInfo.h"
#include "session/LogicNet.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/equipment/EquipmentView.h"
#include "ui/features/pveworld/MallView.h"
#include "ui/features/pveworld/PveWorldTouch.h"
#include "ui/features/pveworld/SelectMapView.h"
#include "ui/features/pveworld/TalentView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/neighbours/WorldMapCalls.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

using pveworld::onTouchEnded;

constexpr const char* kRedPointKey = "updateRedPoint";
constexpr const char* kStaminaCostParam = "V_I_Value_Consume";
constexpr const char* kBoxAnimation = "animation_0";
// A prefix, not a full name: setStageInfo2 appends the group index, so group 0 plays "animation0"
// and group 2 plays "animation2". A new stage group needs a matching animation in the water
// layout.
constexpr const char* kWaterAnimation = "animation";
constexpr const char* kBox = "Root/Wnd/Map/Box";
constexpr const char* kBoxTips = "Root/Wnd/Map/Box/Tips";
constexpr const char* kGuide = "Root/Wnd/Guide";
constexpr const char* kPlay = "Root/Wnd/Btn";

CPveStageDataMgr& worldStore() { return *CPveStageDataMgr::Instance(); }
ui::neighbours::WorldMapCalls& worldCalls() { return ui::neighbours::Neighbour<ui::neighbours::WorldMapCalls>::get(); }

template <class... Args>
std::string formatted(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// Entry `index` of a group, 0 when the group is shorter.
int mapOf(const std::vector<int>& group, int index) {
    return index >= 0 && static_cast<size_t>(index) < group.size() ? group[static_cast<size_t>(index)] : 0;
}

// Goes through a signed 64-bit value, so a negative id keeps its sign: -1 becomes all one bits,
// and the cast back to int in setStageInfo2 gives -1 again. The store's lookups and
// m_mapLevelCount use this form as their key.
uint64_t asMapId(int id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

// A map with 10 levels is finished at 10 passed and not at 9. Equal counts are enough, so a map
// for which the store reports 0 and 0 also counts as finished.
bool groupFinished(uint64_t normalMap) {
    return worldStore().getMapIdForPassMaxLevel(normalMap) >= worldStore().getMapIdForMaxLevel(normalMap);
}

const AssignTaskData* taskRecord(int taskId) {
    for (const AssignTaskData& t : AssignTaskDataManager::s_pInstance.getAssignTasksByType(WorldMapView::kPveTaskType))
        if (t.id == taskId) return &t;
    return nullptr;
}

// Status 1 is treated below as in progress and 2 as ready to claim. A task without a record reads
// as 0, which matches neither, so it cannot show the box or be claimed.
int taskState(int taskId) {
    const AssignTaskData* t = taskRecord(taskId);
    return t != nullptr ? t->status : 0;
}

}  // namespace

WorldMapView* WorldMapView::create() { return engine::createObject<WorldMapView>(); }

// A setting of "3:5" multiplies by 3 from VIP level 5 on. Both members are written only when the
// split gives exactly two pieces, so a row such as "3" leaves the header's defaults of 1 and 0 in
// place, with a log line.
WorldMapView::WorldMapView() {
    if (const std::string* row = data::serverSetting(kMultiStaminaSetting)) {
        std::vector<std::string> pieces;
        HelpFunc::split(*row, ":", pieces);
        if (pieces.size() == 2) {
            m_multiStaminaFactor = util::textToInt(pieces[0]);
            m_multiStaminaVipLevel = util::textToInt(pieces[1]);
        } else {
            engine::log("WorldMapView: setting %d is \"%s\", not factor:level; multi-stamina is x1 for all",
                        kMultiStaminaSetting, row->c_str());
        }
    } else {
        engine::log("WorldMapView: setting %d is missing; multi-stamina is x1 for all", kMultiStaminaSetting);
    }
}

WorldMapView::~WorldMapView() {
    // The timelines are held here as well as by their nodes, so an event after the close
    // never reaches a freed one.
    if (m_mainTimeline != nullptr) m_mainTimeline->release();
    if (m_waterTimeline != nullptr) m_waterTimeline->release();
}

bool WorldMapView::initLayer() {
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSpriteSheet);
    m_root = HelpFunc::CreateUINode(kLayout, true);
    // A missing layout still returns true, but leaves m_root null, the groups empty and the door
    // unopened. The draw methods test for this: setStageInfo2 and updateRedPoint return on a null
    // root, and hasSelection is false.
    if (m_root == nullptr) {
        engine::log("WorldMapView: %s is missing", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    // The selection has to exist before the door opens below, because its draw reads the group,
    // the map index and the map id.
    synItems();

    onTouchEnded(nodes::child(m_root, "Root/Wnd/Top/Btn_Close"), [this](engine::Ref*) { onClickCloseButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/BtnBar/Btn_Mall"), [this](engine::Ref*) { onClickMallButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/BtnBar/Btn_Equipment"),
                 [this](engine::Ref*) { onClickEquipmentButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/BtnBar/Btn_Talent"), [this](engine::Ref*) { onClickTalentButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/BtnBar/Btn_Ranklist"), [this](engine::Ref*) { onClickRankButton(); });
    onTouchEnded(nodes::child(m_root, kPlay), [this](engine::Ref*) { onClickPlayButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Map/NewMap/Btn"), [this](engine::Ref*) { onClickSelectNewButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Map/Select/Easy"), [this](engine::Ref*) { onClickSelectNorButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Map/Select/Difficult"),
                 [this](engine::Ref*) { onClickSelectDiffButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Guide/Btn"), [this](engine::Ref*) { onClickGuildButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Map/Box/Btn_Box"), [this](engine::Ref*) { onClickBoxButton(); });
    onTouchEnded(nodes::child(m_root, "Root/Wnd/Map/Box/Tips/Space"), [this](engine::Ref*) { onClickBoxSpaceButton(); });
    m_multiStaminaBox = nodes::childAs<engine::ui::CheckBox>(m_root, "Root/Wnd/Multi_stanima/Checkbox");
    if (m_multiStaminaBox != nullptr) {
        m_multiStaminaBox->setTouchEnabled(true);
        // The checkbox has already changed its own look when this runs. onCheckMultiStamina
        // decides whether the change stands and sets the box again from the store.
        m_multiStaminaBox->addEventListener([this](engine::Ref*, engine::ui::CheckBox::EventType t) {
            onCheckMultiStamina(t == engine::ui::CheckBox::EventType::Selected);
        });
    }
    // Space is a child of the Tips panel, so it is switched on once here and then comes and goes
    // with its parent. Pressing it closes the panel.
    nodes::showAt(m_root, "Root/Wnd/Map/Box/Tips/Space", true);
    m_boxTipsList = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Map/Box/Tips/List");
    m_boxTipsCell = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Map/Box/Tips/Cell");
    // The layout's own cell serves only as the template for the list and stays hidden. setList
    // therefore makes every copy it pushes visible.
    if (m_boxTipsList != nullptr && m_boxTipsCell != nullptr) {
        m_boxTipsList->setItemModel(m_boxTipsCell);
        m_boxTipsCell->setVisible(false);
    }

    if (engine::Node* top = nodes::child(m_root, "Root")) {
        m_coinBar = CoinBar::create();
        if (m_coinBar != nullptr) {
            m_coinBar->show(COINBAR_PHYSICAL, COINBAR_CUBE, COINBAR_BOOTY, true, false);
            const engine::Size& size = top->getContentSize();
            // The content size used as a position is the upper right corner of Root in its own
            // coordinates.
            m_coinBar->setPosition({size.width, size.height});
            top->addChild(m_coinBar, 999, "CoinBar");
        }
    }

    m_mainTimeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_mainTimeline != nullptr) {
        // This reference is the one the destructor releases. It is taken only when the timeline
        // was created, so the null test there matches it exactly.
        m_mainTimeline->retain();
        m_root->runAction(m_mainTimeline);
    }
    if (engine::Node* water = nodes::child(m_root, "Root/Wnd/Map/shuiwen")) {
        m_waterTimeline = engine::LayoutLoader::createTimeline(kWaterLayout);
        if (m_waterTimeline != nullptr) {
            m_waterTimeline->retain();
            water->runAction(m_waterTimeline);
        }
    }

    // Opened after the timelines, the checkbox and the selection are ready, because drawStage uses
    // all of them. A draw made earlier would skip the null timelines and leave the water and the
    // box without their animation.
    m_redraw.open();

    // The flag works once: the guide appears in the first view opened after it was set, and
    // clearing it here keeps later openings from showing it again.
    if (worldStore().m_firstMapJustCompleted) {
        nodes::showAt(m_root, kGuide, true);
        worldStore().m_firstMapJustCompleted = false;
    }

    // Runs once per opening, ahead of the first updateRedPoint, which reads equipCanCompose. The
    // timer below does not repeat this call.
    worldStore().comEquipCanCompose();
    // Called directly so the points are right at once; the scheduled calls start only after the
    // first interval.
    updateRedPoint(0);
    schedule([this](float dt) { updateRedPoint(dt); }, kRedPointInterval, kRedPointKey);

    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Selects the map with the highest play time. With groups {5001, 5002} and {5003, 5004} and times
// 10, 30, 20 and 0, the result is group 0, index 1, map 5002. The groups are copied here, and
// later redraws refresh the level counts but not this copy.
void WorldMapView::synItems() {
    CPveStageDataMgr& store = worldStore();
    m_stageGroups = store.m_stageGroups;
    countLevels();
    m_groupIndex = 0;
    m_mapIndex = 0;
    m_selectedMapId = 0;
    if (m_stageGroups.empty()) {
        engine::log("WorldMapView: the world has no stage groups; no map is selected");
        return;
    }
    // Starts from the first map of the first group, which matches the zero indices set above. If
    // no map has been played, nothing exceeds this value and that map stays selected.
    uint64_t latest = store.getMapIdForPlayTime(asMapId(mapOf(m_stageGroups[0], 0)));
    for (size_t g = 0; g < m_stageGroups.size(); ++g) {
        for (size_t m = 0; m < m_stageGroups[g].size(); ++m) {
            const uint64_t played = store.getMapIdForPlayTime(asMapId(m_stageGroups[g][m]));
            // Strictly greater, so among equal times the earlier map in group order wins.
            if (played > latest) {
                latest = played;
                m_groupIndex = static_cast<int>(g);
                m_mapIndex = static_cast<int>(m);
            }
        }
    }
    m_selectedMapId = asMapId(mapOf(m_stageGroups[static_cast<size_t>(m_groupIndex)], m_mapIndex));
}

void WorldMapView::countLevels() {
    // Cleared first because emplace leaves an existing key alone: without this, a sync with new
    // level counts would keep showing the old ones.
    m_mapLevelCount.clear();
    for (const auto& group : m_stageGroups)
        for (int id : group) m_mapLevelCount.emplace(asMapId(id), worldStore().getMapIdForMaxLevel(asMapId(id)));
}

void WorldMapView::resetSelectMap(int groupIndex) {
    // An index outside the groups is ignored and the present selection stays. This check must come
    // first, as the lines below index the vector directly.
    if (groupIndex < 0 || static_cast<size_t>(groupIndex) >= m_stageGroups.size()) return;
    // Group 0 is open from the start. A later group opens once the first map of the group before
    // it is finished: group 2 depends on the first map of group 1, whatever the state of that
    // group's difficult map.
    if (groupIndex >= 1 && !groupFinished(asMapId(mapOf(m_stageGroups[static_cast<size_t>(groupIndex) - 1], 0))))
        return;
    m_groupIndex = groupIndex;
    // A switch of group starts on its normal map, since the difficult one may not be open there
    // yet.
    m_mapIndex = 0;
    m_selectedMapId = asMapId(mapOf(m_stageGroups[static_cast<size_t>(groupIndex)], 0));
    setStageInfo2();
}

// Redraws everything that depends on the selected map. It changes neither the indices nor the id,
// so callers set those first; it can be repeated for the same map without side effects on the
// selection.
void WorldMapView::setStageInfo2() {
    if (m_root == nullptr) return;
    engine::Node* shown = nodes::child(m_root, "Root/Wnd/Map/NewMap");
    if (!hasSelection()) {
        // Nothing to show: the map area and the play button stay as the layout has them.
        m_canPlay = false;
        return;
    }
    const SMapInfo map(static_cast<int>(m_selectedMapId));
    const auto* open =
        zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(m_selectedMapId));
    if (shown != nullptr) {
        nodes::setTextAt(shown, "Name", map.GetMapName());
        // The id can be absent from the counts, in which case the total is shown as 0. The passed
        // level is raised to at least 0 so that a negative value from the store is not displayed.
        const auto count = m_mapLevelCount.find(m_selectedMapId);
        nodes::setTextAt(shown, "Progress",
                         formatted(kTextProgress, std::max(0, worldStore().getMapIdForPassMaxLevel(m_selectedMapId)),
                                   count != m_mapLevelCount.end() ? count->second : 0));
        // Without a config row the picture already on the card is left as it is.
        if (open != nullptr) nodes::loadFrame(nodes::child(shown, "Back"), open->MapIcon);
    }
    if (m_waterTimeline != nullptr) m_waterTimeline->play(kWaterAnimation + std::to_string(m_groupIndex), true);

    setBoxInfo();
    // Must precede setBtnInfo, which multiplies this value. In the other order the button would
    // show, and m_canPlay would be judged by, the cost of the map drawn before.
    m_staminaCost = map.GetInt(kStaminaCostParam);
    setBtnInfo();
    setMultiStaminaInfo();
    setBtnState();

    engine::Node* saved = nodes::child(m_root, "Root/Wnd/Save_level");
    engine::Node* savedText = nodes::child(saved, "Text");
    if (saved != nullptr && savedText != nullptr) {
        const int level = worldStore().getMapIdForLevel(m_selectedMapId);
        const auto count = m_mapLevelCount.find(m_selectedMapId);
        const int cap = count != m_mapLevelCount.end() ? count->second : 0;
        // The text is hidden when no level above 0 is saved. Otherwise the level is held to the
        // map's count: a saved 12 on a map of 10 levels reads 10.
        savedText->setVisible(level > 0);
        nodes::setText(savedText, formatted(kTextSavedRun, std::min(std::max(level, 0), std::max(cap, 0))));
    }
}

// Used both for the cost shown by setBtnInfo and for the match request in onClickPlayButton, so
// the price on the button and the multiplier sent follow the same choice.
int WorldMapView::awardFactor() const {
    return worldStore().getMapIdForMultiStamina(m_selectedMapId) ? m_multiStaminaFactor : 1;
}

void WorldMapView::setBtnInfo() {
    engine::Node* play = m_root != nullptr ? nodes::child(m_root, kPlay) : nullptr;
    if (play == nullptr) return;
    // Counted wide: a server factor past an int over the cost wrapped into a negative, payable cost.
    const int cost = data::clampToInt32(int64_t{m_staminaCost} * awardFactor());
    const bool costs = worldStore().getNeedCostPower(m_selectedMapId);
    // With a base cost of 30 and a factor of 2 the price is 60: 59 stamina refuses, 60 is enough.
    // A map for which the store asks no stamina is playable at any amount. The result is kept for
    // onClickPlayButton, which does not recompute it.
    m_canPlay = hasSelection() && !(costs && worldStore().getPhysicalNum(true) < cost);
    nodes::setTextAt(play, "Num", std::to_string(cost));
    // The price parts and the Continue label exclude each other, as one group gets the flag and
    // the other its opposite.
    for (const char* part : {"icon", "Num", "Tag"}) nodes::showAt(play, part, costs);
    nodes::showAt(play, "Continue", !costs);
}

// On a map that costs no stamina the box is greyed and cannot be pressed, yet it still shows the
// choice the store holds for that map.
void WorldMapView::setMultiStaminaInfo() {
    if (m_multiStaminaBox == nullptr) return;
    const bool costs = worldStore().getNeedCostPower(m_selectedMapId);
    m_multiStaminaBox->setEnabled(costs);
    m_multiStaminaBox->setBright(costs);
    m_multiStaminaBox->setSelected(worldStore().getMapIdForMultiStamina(m_selectedMapId));
}

void WorldMapView::setBtnState() {
    engine::Node* easy = nodes::child(m_root, "Root/Wnd/Map/Select/Easy");
    engine::Node* difficult = nodes::child(m_root, "Root/Wnd/Map/Select/Difficult");
    if (easy == nullptr || difficult == nullptr || !hasSelection()) return;
    const uint64_t normal = asMapId(mapOf(m_stageGroups[static_cast<size_t>(m_groupIndex)], 0));
    // The normal and difficult switches appear together once the group's normal map is finished.
    // They also stay when another map than the normal one is already selected, so there is a way
    // back to it.
    const bool both = m_mapIndex != 0 || groupFinished(normal);
    easy->setVisible(both);
    difficult->setVisible(both);
    nodes::showAt(easy, "Select", m_mapIndex != 1);
    nodes::showAt(difficult, "Select", m_mapIndex == 1);
}

void WorldMapView::onCheckMultiStamina(bool selected) {
    VIPDataMgr* vip = VIPDataMgr::Instance();
    // A frozen VIP, or no VIP manager, counts as level 0.
    const int level = vip == nullptr || vip->m_frozen ? 0 : vip->m_vipLevel;
    // Only switching on is tested. With a required level of 5, a player at 4 is refused, but can
    // still switch off a choice made earlier.
    const bool refused = selected && level < m_multiStaminaVipLevel;
    if (!refused) worldStore().setMapIdForMultiStamina(m_selectedMapId, selected);
    // The box shows what the store holds after the press: a map it holds no choice for stays
    // unchecked, as its cost does.
    setMultiStaminaInfo();
    // The choice changes the factor, so the price and m_canPlay have to be worked out again;
    // otherwise the next press on play would be judged by the old cost.
    setBtnInfo();
    if (refused) MessageTip::CreateTips(formatted(kTextVipTooLow, m_multiStaminaVipLevel));
}

namespace {
// The trailing space separates the word from the map id. Both methods below build their strings
// from it, so the text written and the text recognised cannot drift apart.
constexpr const char* kMultiMeaning = "multi ";
}

std::string WorldMapView::meaningOfPress(const engine::Node* widget) const {
    // The null test is needed as well as the comparison: a layout without the checkbox leaves
    // m_multiStaminaBox null, and a null widget would then be taken for it.
    if (widget == nullptr || widget != m_multiStaminaBox) return "";
    return kMultiMeaning + std::to_string(m_selectedMapId) +
           (worldStore().getMapIdForMultiStamina(m_selectedMapId) ? " on" : " off");
}

bool WorldMapView::pressMeaning(const std::string& meaning) {
    const std::string on = kMultiMeaning + std::to_string(m_selectedMapId) + " on";
    const std::string off = kMultiMeaning + std::to_string(m_selectedMapId) + " off";
    // Accepts a meaning only for the map selected now. With 5001 selected, "multi 5002 on" returns
    // false and changes nothing.
    if (meaning != on && meaning != off) return false;
    const bool wanted = meaning == on;
    // Acts only when the store differs from the wanted state, so applying the same meaning twice
    // is harmless. The change goes through the normal handler and its VIP rule; true means the
    // meaning was recognised, even if that rule refused it.
    if (worldStore().getMapIdForMultiStamina(m_selectedMapId) != wanted) onCheckMultiStamina(wanted);
    setMultiStaminaInfo();
    return true;
}

// --- the task box

int WorldMapView::canBoxRewardReceive() {
    // Returns the id of the first claimable task, which onClickBoxButton sends as it is; 0 stands
    // for none.
    for (int id : worldStore().getTaskIDForMapid(m_selectedMapId))
        if (taskState(id) == 2) return id;
    return 0;
}

int WorldMapView::currentTask() {
    // For tasks 11, 12 and 13 with states 2, 1 and 1 the answer is 12. If none is in state 1 it
    // falls back to 11, whatever the state of that task.
    const std::vector<int> ids = worldStore().getTaskIDForMapid(m_selectedMapId);
    for (int id : ids)
        if (taskState(id) == 1) return id;
    return ids.empty() ? 0 : ids.front();
}

bool WorldMapView::checkBoxVisible() {
    // One task in progress or ready to claim is enough to show the box. With no tasks, or with all
    // of them in other states, it is hidden.
    for (int id : worldStore().getTaskIDForMapid(m_selectedMapId)) {
        const int state = taskState(id);
        if (state == 1 || state == 2) return true;
    }
    return false;
}

std::vector<WorldMapView::Item> WorldMapView::syncBoxRewardData() {
    std::vector<Item> out;
    const auto* row = zeph::xconf::TableConfigs::get<config::task::PVETaskConfig>(currentTask());
    // A task without a config row gives an empty list, and setList then shows the panel with no
    // rewards.
    if (row == nullptr) return out;
    for (const auto& prize : row->Prizes)
        if (prize != nullptr) out.push_back({prize->ItemId, prize->Count});
    return out;
}

void WorldMapView::setBoxInfo() {
    engine::Node* box = m_root != nullptr ? nodes::child(m_root, kBox) : nullptr;
    if (box == nullptr) return;
    if (engine::Node* tag = nodes::child(box, "Tag_Box")) {
        // A claimable task takes precedence over one in progress: the tag invites a claim and the
        // box animation loops. Otherwise the tag shows the current task's target and the animation
        // is halted, as it may still be looping from the map drawn before.
        if (canBoxRewardReceive() != 0) {
            nodes::setText(tag, nodes::text(kTextBoxClaim));
            if (m_mainTimeline != nullptr) m_mainTimeline->play(kBoxAnimation, true);
        } else {
            const auto* row = zeph::xconf::TableConfigs::get<config::task::PVETaskConfig>(currentTask());
            nodes::setText(tag, formatted(kTextBoxTarget, row != nullptr ? row->TargetCount : 0));
            if (m_mainTimeline != nullptr) m_mainTimeline->pause();
        }
    }
    box->setVisible(checkBoxVisible());
}

void WorldMapView::onClickBoxButton() {
    // A claim ends here without opening the tips panel. The box itself is not redrawn by the
    // press; that is left to the door, which listens for TaskInfoUpdate.
    if (const int task = canBoxRewardReceive(); task != 0) {
        if (!AssignTaskDataManager::s_pInstance.sendGetTaskPrize(task))
            MessageTip::CreateTips(nodes::text(kTextRefusedSend));
        return;
    }
    nodes::showAt(m_root, kBoxTips, true);
    setList(syncBoxRewardData());
}

void WorldMapView::setList(const std::vector<Item>& items) {
    if (m_boxTipsList == nullptr) return;
    // The panel can be opened many times, so the old cells go first; otherwise the rewards would
    // pile up.
    m_boxTipsList->removeAllItems();
    if (m_boxTipsList->getItemModel() == nullptr) return;
    for (const Item& item : items) {
        m_boxTipsList->pushBackDefaultItem();
        // The default item is appended at the end, so the cell just made is the last one.
        engine::ui::Widget* cell = m_boxTipsList->getItem(m_boxTipsList->getItems().size() - 1);
        if (cell == nullptr) continue;
        cell->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(cell, "Item"), item.itemId, item.count,
                                   true, false, false);
    }
}

void WorldMapView::onClickBoxSpaceButton() { nodes::showAt(m_root, kBoxTips, false); }

// --- play and the map switch

void WorldMapView::onClickPlayButton() {
    // Tested ahead of m_canPlay, which is also false without a selection: in the other order an
    // empty world would be reported as a lack of stamina.
    if (!hasSelection()) {
        engine::log("WorldMapView: no map is selected; nothing to start");
        return;
    }
    if (!m_canPlay) {
        MessageTip::CreateTips(nodes::text(kTextNoStamina));
        if (m_coinBar != nullptr) m_coinBar->showBuyOneItem(COINBAR_PHYSICAL);
        return;
    }
    ui::neighbours::WorldMapCalls& calls = worldCalls();
    if (!calls.inLobby()) return;
    // The return target is set only after the request was sent, so a failed send leaves the
    // lobby's target as it was.
    if (calls.sendMatchUp(static_cast<int>(m_selectedMapId), awardFactor())) calls.setLobbyReturnTarget(kReturnToWorldMap);
}

void WorldMapView::onClickSelectNorButton() {
    // Pressing the switch that is already active does nothing and spares a redraw, which would
    // restart the water animation.
    if (m_mapIndex == 0 || !hasSelection()) return;
    m_mapIndex = 0;
    m_selectedMapId = asMapId(mapOf(m_stageGroups[static_cast<size_t>(m_groupIndex)], 0));
    setStageInfo2();
}

void WorldMapView::onClickSelectDiffButton() {
    if (m_mapIndex == 1 || !hasSelection()) return;
    m_mapIndex = 1;
    m_selectedMapId = asMapId(mapOf(m_stageGroups[static_cast<size_t>(m_groupIndex)], 1));
    setStageInfo2();
}

// --- child screens

void WorldMapView::onClickSelectNewButton() {
    // Removes an earlier child of this name first, so repeated presses do not stack windows. The
    // other openers follow the same order.
    removeChildByName(SelectMapView::kClassName, true);
    SelectMapView* select = ui::neighbours::openWindow<SelectMapView>(
        this,
        [](int group) {
            SelectMapView* made = SelectMapView::create();
            if (made != nullptr) made->initLayer(group);
            return made;
        },
        m_groupIndex);
    if (select == nullptr) return;
    addChild(select, 0, SelectMapView::kClassName);
}

void WorldMapView::onClickGuildButton() {
    nodes::showAt(m_root, kGuide, false);
    onClickSelectNewButton();
}

void WorldMapView::onClickTalentButton() {
    removeChildByName(TalentView::kClassName, true);
    TalentView* talents = ui::neighbours::openWindow<TalentView>(this, [] {
        TalentView* made = TalentView::create();
        if (made != nullptr) made->initLayer();
        return made;
    });
    if (talents == nullptr) return;
    addChild(talents, 0, TalentView::kClassName);
}

// Holds the name and the z-order in one place, so the removal and the insertion below refer to the
// same child.
const ui::neighbours::WindowPlace kEquipmentPlace =
    ui::neighbours::ownerPlace<WorldMapView>(EquipmentView::kClassName, EquipmentView::kClassName, 0);

void WorldMapView::onClickEquipmentButton() {
    // One equipment screen at a time, as the other child screens.
    removeChildByName(kEquipmentPlace.name, true);
    addChild(ui::neighbours::openWindow<EquipmentView>(this, [] { return EquipmentView::create(); }), kEquipmentPlace.z,
             kEquipmentPlace.name);
}

void WorldMapView::onClickRankButton() {
    removeChildByName(RankingListHUD::kClassName, true);
    RankingListHUD* ranking = ui::neighbours::openWindow<RankingListHUD>(
        this,
        [](int page) {
            RankingListHUD* r = RankingListHUD::create();
            if (r != nullptr) r->showOn(page);
            return r;
        },
        kRankingPage);
    if (ranking == nullptr) return;
    addChild(ranking, 0, RankingListHUD::kClassName);
}

namespace {
// The mall's plans, answered by the box store's update that says it opens the mall (1); its
// other updates (a box opened, a logout's clear) answer nothing.
ui::common::AskKind<IntArgs>& mallAsk() {
    // Built on the first call and shared by all later ones, so every request for the mall waits on
    // the same kind of answer.
    static ui::common::AskKind<IntArgs> kind("the mall's plans", &LogicEventSystem::EquipBoxData,
                                             [](const IntArgs& a) -> std::optional<ui::common::Answers> {
                                                 if (a.value != 1) return std::nullopt;
                                                 return ui::common::Answers::nothing();
                                             });
    return kind;
}
}  // namespace

void WorldMapView::onClickMallButton() {
    // The press only sends the request; openMall runs when the answer arrives. The asker's own
    // refusal message is switched off because a false result is reported by the tip below.
    if (!mallAsk().ask(
            m_asker, {}, [] { return LogicNet::Instance()->SendCmd(new pto::shop::CGetEquipBoxData()); },
            [this](const IntArgs&) { openMall(); }, {.sayRefused = false}))
        MessageTip::CreateTips(nodes::text(kTextRefusedSend));
}

void WorldMapView::openMall() {
    // Removed here rather than at the press, so a mall already open stays until the answer for its
    // replacement has come.
    removeChildByName(MallView::kClassName, true);
    MallView* mall = ui::neighbours::openWindow<MallView>(this, [] {
        MallView* made = MallView::create();
        if (made != nullptr) made->initLayer();
        return made;
    });
    if (mall == nullptr) return;
    addChild(mall, 0, MallView::kClassName);
}

void WorldMapView::onClickCloseButton() { removeFromParentAndCleanup(true); }

// --- events and red points

// A sync of the levels: the selected map is drawn anew from them, the player's choice kept.
void WorldMapView::drawStage() {
    // The counts come first, because setStageInfo2 takes its progress and saved-run limits from
    // them.
    countLevels();
    setStageInfo2();
}

// The time step is ignored: each call reads the store afresh, which lets initLayer call it with 0
// and the timer with the real interval.
void WorldMapView::updateRedPoint(float) {
    if (m_root == nullptr) return;
    nodes::showAt(m_root, "Root/Wnd/BtnBar/Btn_Mall/Point", CPveStageDataMgr::mallHasFree());
    nodes::showAt(m_root, "Root/Wnd/BtnBar/Btn_Equipment/Point", worldStore().equipCanCompose());
    nodes::showAt(m_root, "Root/Wnd/BtnBar/Btn_Talent/Point", worldStore().talentCanUp());
}

/*
 * Lets the player pick another mode: a mode button's layout tag is the map id, and it serves the
 * requirement check, the request and the rules lookup alike. A tap goes through canSwitchGame to
 * sendSwitchAgreemant, which registers a wait under that id. The answer comes in through the
 * static mapSwitched and is matched to the wait by the same id. Store events redraw the card
 * count, the switch and the key counter through m_starCardDoor, while update replaces the counter
 * with a countdown when the chest is full.
 */
#include "ui/features/teamroom/CreateTeamSwitchGameMode.h"

#include <cstdint>
#include <cstdio>

#include "config/activity/ActivityRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "util/HelpFuncText.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

// A switch of the group's mode; its answer names the map asked for.
ui::common::AskKind<pto::room2::SSwitchMap>& switchAsk() {
    // One object shared by all windows and by the static mapSwitched, which is how an answer
    // arriving without a window pointer finds the wait that was registered.
    static ui::common::AskKind<pto::room2::SSwitchMap> kind("the group's mode switch");
    return kind;
}

ui::neighbours::TeamRoomCalls& roomCalls() { return ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get(); }
int starCardsOwned() { return ItemManager::s_pItemManager.getItemNum(CreateTeamSwitchGameMode::kStarCardItem); }
JewelBoxData& firstBox() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }

constexpr const char* kKeyCounter = "Root/Select/Btn_1/DI/Icon/Tag";

using matchflow::find;

}  // namespace

CreateTeamSwitchGameMode::CreateTeamSwitchGameMode() = default;

CreateTeamSwitchGameMode::~CreateTeamSwitchGameMode() { unscheduleUpdate(); }

// When the layout does not load, this still returns true and leaves the layer empty, without
// bindings, door or back key listener.
bool CreateTeamSwitchGameMode::initLayer() {
    uiRoot = HelpFunc::CreateUINode(kLayout, true);
    if (uiRoot == nullptr) {
        engine::log("CreateTeamSwitchGameMode: %s does not load\n", kLayout);
        return true;
    }
    addChild(uiRoot, 0, kClassName);
    matchflow::bind(uiRoot, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    initUI();
    ui::common::addBackKeyListener(this, [this] {
        engine::RefPtr<CreateTeamSwitchGameMode> keep(this);
        removeFromParentAndCleanup(true);
    });
    return true;
}

void CreateTeamSwitchGameMode::initUI() {
    modeConfigByMapId.clear();
    for (const auto& [id, record] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::activity::ActivityGameOpenConfig::runtime_typeid())) {
        // The cast holds because the table was fetched by this very type's runtime id. The map
        // stores pointers to the table's records, not copies.
        const auto* mode = static_cast<const config::activity::ActivityGameOpenConfig*>(record);
        // emplace keeps the first record when two share a GameOpen id; later ones are ignored.
        if (mode->GameOpen != nullptr) modeConfigByMapId.emplace(mode->GameOpen->Id, mode);
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string path = "Root/Select/Btn_" + std::to_string(i);
        auto* button = find<engine::ui::Widget>(uiRoot, path);
        // The tag is set in the layout and read here so that the info button can be given the same
        // one. Both handlers then find the map id on their own sender.
        const int tag = button != nullptr ? button->getTag() : 0;
        if (button != nullptr)
            button->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSelectGameButton(s, t); });
        if (auto* info = find<engine::ui::Widget>(uiRoot, path + "/DI/But_info")) {
            info->setTag(tag);
            info->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickSelectGameInfoButton(s, t); });
        }
    }
    matchflow::bind(uiRoot, "Root/Select/Btn_1/SaveSatrCard/Icon", [this](engine::Ref* s, TouchType t) { onClickSaveStarButton(s, t); });
    matchflow::bind(uiRoot, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch",
                    [this](engine::Ref* s, TouchType t) { onClickSaveStarButtonSwitch(s, t); });
    m_starCardDoor.open();
    // The countdown runs while the chest is full, whenever it fills: its frame checks.
    if (find(uiRoot, kKeyCounter) != nullptr) scheduleUpdate();
}

void CreateTeamSwitchGameMode::drawStore() {
    setSaveCardUI();
    if (find(uiRoot, kKeyCounter) == nullptr) return;
    const JewelBoxData& box = firstBox();
    char line[32];
    // Shows the day's keys still to be had: a maximum of 10 with 3 taken reads "7/10". When the
    // chest is full, update writes the countdown over this text.
    std::snprintf(line, sizeof line, "%lld/%d", static_cast<long long>(box.maxKeyNums) - box.dailyKeyNums, box.maxKeyNums);
    matchflow::setText(uiRoot, kKeyCounter, line);
}

void CreateTeamSwitchGameMode::update(float) {
    engine::Node* counter = find(uiRoot, kKeyCounter);
    const JewelBoxData& box = firstBox();
    // The test for 0 is needed because an empty chest whose maximum is also 0 would otherwise pass
    // as full.
    if (counter == nullptr || box.boxKeyNums == 0 || box.boxKeyNums != box.maxKeyNums) return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // Both times are cut to whole seconds before they are compared, so the remainder shown is at
    // least 1. A refresh at 90,500 ms with the clock at 30,900 ms gives 90 - 30 = 60 seconds.
    if (box.refreshTime >= 1000 && now / 1000 < box.refreshTime / 1000) {
        const int64_t left = box.refreshTime / 1000 - now / 1000;
        // TimeToHMS is given an int, so a longer remainder is capped and not wrapped.
        matchflow::setText(uiRoot, kKeyCounter, CTimeMgr::TimeToHMS(left > INT32_MAX ? INT32_MAX : static_cast<int>(left)));
    } else {
        // Reached when the refresh second has come, or when refreshTime is below 1000.
        RoleInfoManager::s_Instance.resetJewelBoxData(1);
    }
}

void CreateTeamSwitchGameMode::setSaveCardUI() {
    matchflow::setText(uiRoot, "Root/Select/Btn_1/SaveSatrCard/Num", std::to_string(starCardsOwned()));
    showSaveStarCardButton(ItemManager::s_pItemManager.m_protectStarCard);
}

void CreateTeamSwitchGameMode::showSaveStarCardButton(bool on) {
    engine::Node* sw = find(uiRoot, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch");
    if (sw == nullptr) return;
    if (engine::Node* n = sw->getChildByName("On")) n->setVisible(on);
    if (engine::Node* n = sw->getChildByName("Off")) n->setVisible(!on);
}

void CreateTeamSwitchGameMode::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::RefPtr<CreateTeamSwitchGameMode> keep(this);
    removeFromParentAndCleanup(true);
}

void CreateTeamSwitchGameMode::onClickSelectGameButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    if (canSwitchGame(button->getTag())) sendSwitchAgreemant(button->getTag());
}

// Checks the own level first, then the fight level, and tips the first requirement that fails. A
// map without a config row passes, so the request is sent and the answer decides.
bool CreateTeamSwitchGameMode::canSwitchGame(int mapId) {
    const auto* mode = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(mapId);
    if (mode == nullptr) return true;
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    if (static_cast<int64_t>(self.level) < mode->OpenLevel) {
        matchflow::tip(TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextLevel), mode->OpenLevel));
        return false;
    }
    std::vector<std::string> parts;
    HelpFuncText::split(mode->String1, ",", parts);
    // The fight level is required only when String1 has at least two comma-separated parts, and
    // the first is the one used. "15,3" asks for 15, so 14 is refused; "15" alone asks for
    // nothing.
    if (parts.size() >= 2) {
        const int needed = util::textToInt(parts[0]);
        if (static_cast<int64_t>(self.fightLevel) < needed) {
            // This row supplies only the name for the tip. Without it the switch is still refused,
            // with an empty name in the text.
            const auto* level =
                zeph::xconf::TableConfigs::get<config::fight::FightLevelConfig>(data::levelRowId(needed, 220));
            matchflow::tip(TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextFightLevel),
                                                                      level != nullptr ? level->Name : std::string()));
            return false;
        }
    }
    return true;
}

// The wait is registered under mapId, the value mapSwitched later matches. The message is a local
// taken by reference in the sending lambda, so that lambda must not be kept for use after this
// method returns.
bool CreateTeamSwitchGameMode::sendSwitchAgreemant(int mapId) {
    pto::room2::CSwitchMap m;
    m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(static_cast<int64_t>(mapId)));
    // A refused switch leaves the window open for another choice.
    return switchAsk().ask(
        m_asker, mapId, [&m] { return matchflow::sendOrTip(m); },
        [this](const pto::room2::SSwitchMap& a) {
            // An answer with no result field counts as accepted. Only an explicit false keeps the
            // window, and sayRefused is off for that case.
            if (!a.has_result() || a.result()) removeFromParentAndCleanup(true);
        },
        {.sayRefused = false});
}

void CreateTeamSwitchGameMode::cleanup() {
    // The answer handler captures this, so the wait has to end when the window is removed. The
    // close paths here pass true for cleanup and so come through this method.
    m_asker.end();
    engine::Layer::cleanup();
}

void CreateTeamSwitchGameMode::mapSwitched(const pto::room2::SSwitchMap& answer) {
    // Waits are keyed by a signed id. A larger value would turn negative in the cast below, so it
    // is dropped first.
    if (answer.mapid() > static_cast<uint64_t>(INT64_MAX)) return;
    switchAsk().answer(ui::common::Answers::of(static_cast<int64_t>(answer.mapid())), answer);
}

void CreateTeamSwitchGameMode::onClickSelectGameInfoButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    auto it = modeConfigByMapId.find(button->getTag());
    if (it == modeConfigByMapId.end()) return;
    // The previous rules view is removed before a new one is made, so repeated taps do not stack
    // views under the same name.
    if (engine::Node* old = getChildByName(kRulesName)) old->removeFromParentAndCleanup(true);
    if (engine::Node* view = roomCalls().createRuleTips(it->second->RuleTextId)) addChild(view, 0, kRulesName);
}

void CreateTeamSwitchGameMode::onClickSaveStarButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) CreateTeam::openStarCardView(this);
}

void CreateTeamSwitchGameMode::onClickSaveStarButtonSwitch(engine::Ref*, TouchType type) {
    // The callback ignores its argument and redraws from the stores, so the switch shows the
    // stored state and not an assumed one.
    if (type == TouchType::Ended) CreateTeam::switchStarCard(this, [this](bool) { m_starCardDoor.redraw(); });
}

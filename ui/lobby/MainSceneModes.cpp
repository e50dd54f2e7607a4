// Mode buttons that lead straight into a game mode, the live spectate list, the tournament
// button (its icon, red point and countdown) and the more-modes bar of the new layout.

#include <cstdio>
#include <string>

#include "data/LobbyNeighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "guild/guild.pb.h"
#include "logic/logic.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyModeCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::show;
using Phase = engine::ui::TouchEventType;

// The four map ids below take four different routes: a team request, a match request, a single
// game entered directly, and the practice scene.
constexpr int kSoloMap = 120223;
constexpr int kPveTestMap = 490223;
constexpr int kSingleGameMap = 30223;
constexpr int kPracticeMap = 90223;
constexpr int kWorkshopPopupZ = 200;
constexpr int kTextObWaiting = 80001;
constexpr int kTextLeaveTeam = 110008;
constexpr int kTextDaysHours = 190013;
constexpr int kTipNoTournament = 190018;
// Index into m_vecMoreModeRedPoints, so the vector needs at least five entries before it is used.
// Both writers grow it first.
constexpr size_t kTournamentPoint = 4;
constexpr float kMatchIconRetrySeconds = 2.0f;
// The position in this array is also the index into m_pMatchButtons and m_pMatchButtonTags, so the
// three must keep the same length and order.
constexpr const char* kMatchPaths[2] = {"Root/BtnBar_2/Btn_Match", "Root/BtnBar/Btn_5"};

ui::neighbours::LobbyModeCalls& modes() { return ui::neighbours::Neighbour<ui::neighbours::LobbyModeCalls>::get(); }

// Puts the tournament icon on the button when it is already on disk; false when it is not.
bool loadMatchIcon(engine::Node* button, const pto::logic::SMatchConfigInfo_MatchConfigInfo& record) {
    // The result does not tell a wrong node type, an empty icon address and a file not yet on disk
    // apart. In each of these cases the button keeps the texture it had.
    auto* b = dynamic_cast<engine::ui::Button*>(button);
    if (b == nullptr || record.icon().empty()) return false;
    if (!HttpFileDownload::getInstance()->getIsDownloadFile(record.icon().c_str())) return false;
    const std::string local = HttpFileDownload::getLocalFilePathFromURL(record.icon());
    if (local.empty()) return false;
    b->loadTextureNormal(local);
    return true;
}

}  // namespace

namespace lobby {

// Takes whole seconds. 93784 is 26 hours and some minutes, so it reads as 1 day and 2 hours; 3725
// gives "01:02:05"; 0 or less gives the plain name.
std::string tournamentCountdown(int64_t remaining, const std::string& name) {
    if (remaining < 1) return name;
    const int64_t h = remaining / 3600;
    // The switch falls at exactly one day: 86400 gives 1 day and 0 hours, 86399 still gives
    // "23:59:59".
    if (h >= 24)
        return TextFormatUtil::getSingleton()->formatText(text(kTextDaysHours), static_cast<long long>(h / 24),
                                                          static_cast<long long>(h % 24));
    // Hours are below 24 here and the countdown is positive, so the text is eight characters and
    // fits with room to spare.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(remaining % 3600 / 60),
                  static_cast<int>(remaining % 60));
    return buf;
}

}  // namespace lobby

// --- direct mode buttons

void MainScene::BattleSOLO1V1(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    CreateGroupTeam(SMapInfo(kSoloMap), "");
}

void MainScene::touchThreeHero(engine::Ref* sender, engine::ui::TouchEventType type) {
    // The boss map is the button's tag: without a button there is no map to open.
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    if (type == Phase::Began) scaleBarButtonMax(button);
    if (type == Phase::Canceled) scaleBarButtonMin(button);
    if (type != Phase::Ended) return;
    scaleBarButtonReset(button);
    CreateGroupTeam(SMapInfo(button->getTag()), "");
}

const lobby::Place kSelectGamePlace =
    ui::neighbours::lobbyPlace("SelectGame_ExtraPlay", "SelectGame", 100, "touchChicken");

void MainScene::touchChicken(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindowOn(this, kSelectGamePlace);
}

const lobby::Place kWorldMapPlace = ui::neighbours::lobbyPlace("WorldMapView", "WorldMapView", 100, "touchPVEMainBtn");

void MainScene::touchPVEMainBtn(engine::Ref* sender, engine::ui::TouchEventType type) {
    // The helper is handed each phase, not just the release, so no test for Ended may be put in
    // front of it.
    if (!barButtonReleased(sender, type)) return;
    lobby::openWindowOn(this, kWorldMapPlace);
}

void MainScene::touchPVETestBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The result can be ignored because sendCMatchUp reports a refused send itself.
    sendCMatchUp(kPveTestMap, 1);
}

void MainScene::touchEasyAIBattle(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    enterSingleBattle(kSingleGameMap);
}

// Sends no match request. The game is described by the fields of RoleInfoManager, which are all
// filled in before the scene switch.
void MainScene::enterSingleBattle(int mapId) {
    auto& role = RoleInfoManager::s_Instance;
    role.m_difficulty = 0;
    role.m_watching = false;
    role.m_needPrepare = false;
    role.m_mapInfo = SMapInfo(mapId);
    // Drops members left from an earlier team, so they do not carry over into a battle fought
    // alone.
    role.clearTeamMember();
    SceneManager* sm = SceneManager::Instance();
    // The status goes while the lobby is still the scene: once the switch cuts it, it sends nothing.
    sm->sendUpdateUserStatus(1, -1);
    sm->enterSingleGame();
    // The clock counts milliseconds and the start time is kept in whole seconds: 90500 becomes 90.
    korvo_util::Neighbour<data::BattleDataNeighbour>::get().setStartTime(CTimeMgr::Instance()->GetCurTime() / 1000);
}

bool MainScene::onEnterPractice(const LogicEventArgs&) {
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kPracticeMap);
    SceneManager::Instance()->enterExerciseGame();
    return true;
}

void MainScene::setNewSelectHeroFlag(bool flag) {
    // With the old layout or without a team panel the flag is dropped, not kept for later.
    if (ReadIniConfig::USE_NEW_MAINSCENE && m_pTeamPanel != nullptr) m_pTeamPanel->setNewSelectHeroFlag(flag);
}

// --- the workshop's pop-ups

const lobby::Place kCreativePlayerInfoPlace =
    ui::neighbours::lobbyPlace("CreativePlayerInfoView", "CreativePlayerInfoView", kWorkshopPopupZ);

bool MainScene::onShowCreativeInfoView(const LogicEventArgs& args) {
    lobby::openCreatorPageOn(this, args, kCreativePlayerInfoPlace);
    return true;
}

const lobby::Place kPlayerInfoPopUpPlace =
    ui::neighbours::lobbyPlace("PlayerInfoPopUpPanel", "PlayerInfoPopUpPanel", kWorkshopPopupZ);

bool MainScene::onShowPublishDynamicTip(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const StringArgs*>(&args);
    // An event without text opens nothing but still returns true, like one that was served.
    if (a == nullptr) return true;
    // The map id comes as text: its leading digits, saturated; anything else is map 0.
    const int64_t mapId = lobby::toInt64(a->text);
    // The id is captured by value, so the window's set-up does not depend on the event arguments.
    lobby::addWindow(this, kPlayerInfoPopUpPlace,
                     [mapId](engine::Node* w) { return modes().initPublishTip(w, mapId); });
    return true;
}

// --- the live spectate list

void MainScene::touchLive(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The same gate as in MatchUp: during a small match the list is not asked for, and the red
    // point stays.
    if (m_nSmallMatchType >= 0) {
        lobby::showTip(kTipSmallMatching);
        return;
    }
    // Stored before the list is asked for, so the hint counts as seen even if the request is then
    // refused.
    engine::UserDefault::getInstance().setBoolForKey("ShouldClickLive", false);
    show(widget("Root/BtnBar_2/Btn_Live/Point"), false);
    askLiveList(kTextObWaiting);
}

// Opens no window itself: the reply's callback does that through openLiveList. The result only
// says whether the question was accepted.
bool MainScene::askLiveList(int waitText) {
    pto::room::CMatchObListRequire ask;
    // The refusal message of the ask is switched off below because this method calls refusedSend
    // itself; with both on, the player would be told twice.
    ask.set_listtype(pto::room::EOBLISTTYPE_1);
    if (ui::common::liveListAsk().ask(m_asker, {}, ask, [this](const LogicEventArgs&) { openLiveList(); },
                                      {.wait = lobby::text(waitText), .waitHidesItself = true, .sayRefused = false}))
        return true;
    lobby::refusedSend("CMatchObListRequire");
    return false;
}

const lobby::Place kSpectatorPlace = ui::neighbours::lobbyPlace("SpectatorHUD", "SpectatorHUD", 200, "touchLive");

void MainScene::openLiveList() {
    // A reply that arrives while the list is already up must not open a second one. The name here
    // has to match the one in kSpectatorPlace.
    if (getChildByName("SpectatorHUD") != nullptr) return;
    lobby::openWindowOn(this, kSpectatorPlace);
}

// --- the tournament button

void MainScene::initMatchBtn() {
    // May be null when there is no tournament. The buttons are still shown and bound then; only
    // the icon is left out.
    const auto* record = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
    for (size_t i = 0; i < 2; ++i) {
        auto* button = dynamic_cast<engine::ui::Widget*>(widget(kMatchPaths[i]));
        // Looked up once here: the countdown runs every frame.
        m_pMatchButtons[i] = button;
        m_pMatchButtonTags[i] = button != nullptr ? button->getChildByName("Tag") : nullptr;
        // The null stays in m_pMatchButtons, which is why each later loop over it tests the entry.
        if (button == nullptr) continue;
        button->setVisible(true);
        // initMoreMode has to run after this method: in the reverse order this listener would win
        // on Btn_5, and a press would no longer hide the bar.
        button->addTouchEventListener([this](engine::Ref* s, Phase t) { touchMatchSignUp(s, t); });
        if (record != nullptr) loadMatchIcon(button, *record);
    }
}

const lobby::Place kMatchSignUpPlace = ui::neighbours::lobbyPlace("MatchSignUpHUD", "MatchSignUpHUD", 200);

void MainScene::touchMatchSignUp(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (RoleInfoManager::s_Instance.getFirstSMatchConfigInfo() == nullptr) {
        lobby::showTip(kTipNoTournament);
        return;
    }
    // Growing fills the new entries with 0 and keeps the old ones: a vector of two becomes five
    // long.
    if (m_vecMoreModeRedPoints.size() <= kTournamentPoint) m_vecMoreModeRedPoints.resize(kTournamentPoint + 1, 0);
    m_vecMoreModeRedPoints[kTournamentPoint] = 0;
    // Both layouts show the same red point, so a press on one button clears it on both.
    for (engine::Node* b : m_pMatchButtons)
        if (b != nullptr) show(b->getChildByName("Point"), false);
    lobby::openWindow(this, kMatchSignUpPlace, nullptr);
}

bool MainScene::onShowMatchSignUp(const LogicEventArgs&) {
    const auto* record = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
    if (record == nullptr) return true;
    bool retry = false;
    for (engine::Node* button : m_pMatchButtons) {
        if (button == nullptr) continue;
        if (m_vecMoreModeRedPoints.size() <= kTournamentPoint) m_vecMoreModeRedPoints.resize(kTournamentPoint + 1, 0);
        m_vecMoreModeRedPoints[kTournamentPoint] = 1;
        button->setVisible(true);
        // One button without its icon is enough to ask for the later look.
        if (!loadMatchIcon(button, *record)) retry = true;
        show(button->getChildByName("Point"), true);
    }
    updateMatchButton();
    if (retry) {
        // One more look once the download had time; no further attempt.
        scheduleOnce(
            [this](float) {
                // The record is fetched again because the one read before the delay may have been
                // replaced or removed by now.
                const auto* now = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
                if (now == nullptr) return;
                for (engine::Node* button : m_pMatchButtons)
                    if (button != nullptr) loadMatchIcon(button, *now);
            },
            kMatchIconRetrySeconds, "updateMatchIcon");
    }
    return true;
}

void MainScene::updateMatchButton() {
    const auto* record = RoleInfoManager::s_Instance.getFirstSMatchConfigInfo();
    if (record == nullptr) return;
    // The signed cast lets a tournament that has ended give a negative number instead of wrapping,
    // and tournamentCountdown then shows the name. With an end time of 5000 and a clock at
    // 1275000, 3725 seconds remain and the tag reads "01:02:05".
    const int64_t remaining =
        static_cast<int64_t>(record->endtime()) - CTimeMgr::Instance()->GetCurTime() / 1000;
    for (size_t i = 0; i < 2; ++i) {
        if (m_pMatchButtons[i] == nullptr) continue;
        m_pMatchButtons[i]->setVisible(true);
        // A button without a "Tag" child stays usable and merely shows no countdown.
        if (m_pMatchButtonTags[i] != nullptr)
            nodes::setTextOf<engine::ui::Text>(m_pMatchButtonTags[i], lobby::tournamentCountdown(remaining, record->name()));
    }
}

// --- the more-modes bar

void MainScene::showMoreBtnBar(bool visible) {
    show(widget("Root/BtnBar"), visible);
    // Red points are brought up to date only on opening, so a hidden bar may hold old ones.
    if (visible) updateMoreModeRedPointForBtnBar();
}

void MainScene::initMoreMode() {
    // Despite its name it passes on each touch phase, so every handler bound here must test for
    // Ended itself. A path the layout lacks is skipped.
    auto bindEnded = [this](const char* path, void (MainScene::*handler)(engine::Ref*, Phase)) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(widget(path)))
            w->addTouchEventListener([this, handler](engine::Ref* s, Phase t) { (this->*handler)(s, t); });
    };
    bindEnded("Root/BtnBar_2/Btn_More", &MainScene::touchMoreModeBtn);
    bindEnded("Root/BtnBar/Space", &MainScene::touchBtnBarSpaceBtn);
    bindEnded("Root/BtnBar/Btn_1", &MainScene::touchTriBeBtn2);
    bindEnded("Root/BtnBar/Btn_2", &MainScene::touchTaskBtn2);
    bindEnded("Root/BtnBar/Btn_3", &MainScene::touchFightLevelBtn2);
    bindEnded("Root/BtnBar/Btn_4", &MainScene::touchSevenDayBtn2);
    // Replaces the tournament binding of initMatchBtn: the bar's handler signs up and hides the bar.
    if (auto* w = dynamic_cast<engine::ui::Widget*>(widget("Root/BtnBar/Btn_5"))) {
        w->addTouchEventListener([this](engine::Ref* s, Phase t) { touchEventBtn2(s, t); });
    }
    bindEnded("Root/BtnBar/Btn_6", &MainScene::touchWatchBtn2);
    bindEnded("Root/BtnBar/Btn_7", &MainScene::touchBattleType2);
}

void MainScene::touchMoreModeBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    showMoreBtnBar(true);
}

void MainScene::touchBtnBarSpaceBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    showMoreBtnBar(false);
}

// True means the box is up and the caller must not start its mode. Yes only leaves the team; the
// player has to press the mode button again afterwards. A group of fewer than two members needs no
// question.
bool MainScene::offerLeaveTeam() {
    if (CTeamMgr::Instance()->getGroupMemberNum() < 2) return false;
    // Copied now so that the box can compare later: if it was opened in team 7 and the player is
    // in team 9 by then, the check returns a reason instead of the empty string that lets Yes go
    // ahead.
    const int32_t group = CTeamMgr::Instance()->m_groupId;
    // The quit names no group (without a user id it leaves the sender's own), so the box names no
    // field of it: its Yes re-checks that the player is still in the team it asked about.
    PopBoxesManager::Instance()->showConfirmBox(
        {this,
         [group]() -> std::string {
             CTeamMgr* team = CTeamMgr::Instance();
             if (team->m_groupId != group) return "the player is no longer in team " + std::to_string(group);
             return team->getGroupMemberNum() < 2 ? "the team has no other member" : "";
         }},
        lobby::text(kTextLeaveTeam).c_str(),
        [] {
            if (!LogicNet::Instance()->SendCmd(new pto::room::CQuitGroup())) lobby::refusedSend("CQuitGroup");
        },
        nullptr);
    return true;
}

void MainScene::touchWatchBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // touchLive ignores its sender, so null is fine here. The bar closes whether the list was
    // asked for or the leave-team box came up.
    if (!offerLeaveTeam()) touchLive(nullptr, Phase::Ended);
    showMoreBtnBar(false);
}

void MainScene::touchBattleType2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (!offerLeaveTeam()) {
        // MatchUp takes its page from this field, so it must be set first. Page 0 thereby also
        // becomes the page saved to disk, unless a small match is running.
        m_nMatchTypeTab = 0;
        MatchUp();
    }
    showMoreBtnBar(false);
}

void MainScene::touchTriBeBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // A guild id of 0 or less counts as having no guild, and askGuild is told which case it is.
    askGuild(RoleInfoManager::s_Instance.m_selfInfo.guildId > 0);
    showMoreBtnBar(false);
}

void MainScene::touchTaskBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The call imitates a finished touch without a button, so touchGrowup has to keep working with
    // a null sender.
    touchGrowup(nullptr, Phase::Ended);
    showMoreBtnBar(false);
}

void MainScene::touchFightLevelBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    onClickOpenSeasonMapInfo(nullptr, Phase::Ended);
    showMoreBtnBar(false);
}

void MainScene::touchSevenDayBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    touchSevenDays(nullptr, Phase::Ended);
    showMoreBtnBar(false);
}

void MainScene::touchEventBtn2(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The bar is hidden even when there is no tournament and touchMatchSignUp only shows its tip.
    touchMatchSignUp(nullptr, Phase::Ended);
    showMoreBtnBar(false);
}

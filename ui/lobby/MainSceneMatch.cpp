// The lobby's road into matchmaking: battle pages to match types, the room and match
// requests with the player's own member record, and the last chosen page on disk.

#include <memory>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "data/LobbyNeighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/FilePtoHelper.h"
#include "session/LogicNet.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

// Turns the chosen battle page into a match type, then opens that type's window or sends its
// request. A touch stores the page in m_nMatchTypeTab, MatchUp looks its type up in this table,
// and the page goes to disk for ReadMatchTypeInfo to restore. Match and team requests share one
// course: the lobby's return target is ended, the message is sent, and a wait is held only if the
// send was accepted. m_nSmallMatchType is the gate between them: while it is 0 or more, MatchUp
// starts nothing new.
const int32_t MATCH_TYPE[6] = {0, 2, 3, 4, 0, 5};

namespace {

using lobby::currentLobby;

constexpr int kTextWorkshopLocked = 191102;

// The player's own member record for room requests.
void fillOwnMember(pto::room::MemberInfo& m, bool captain) {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    m.set_userid(self.userId);
    m.set_nickname(captain ? RoleInfoManager::getSimpleName(self.nickName) : self.nickName);
    m.set_headicon(self.headIcon);
    m.set_sex(self.sex);
    m.set_iscaptain(captain);
    m.set_fightlevel(self.fightLevel);
    m.set_fightstar(self.fightStar);
    m.set_nationalflag(self.nationalFlag);
    m.set_customheadicon(self.customHeadIcon);
    m.set_officialverify(self.certified);
}

}  // namespace

// Both kinds of CMatchUp and the CGroupUp request carry this string, so a change here alters all
// three.
std::string MainScene::getMatchVersion() { return ReadIniConfig::MATCH_VERSION + "a"; }

void MainScene::touchBattleType(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (n == nullptr) return;
    // The tag is stored unchecked. MatchUp does the range check, so a tag outside 0 to 5 starts
    // nothing and is not saved.
    m_nMatchTypeTab = n->getTag();
    MatchUp();
}

// The battle button of a page opens the page's match; the difficulty page's is this window.
const lobby::Place kDifficultyPlace =
    ui::neighbours::lobbyPlace("DifficultyHUD", "DifficultyHUD", 0, "touchBattleType",
                               MainScene::getBattlePageIndexByMatchTypeTab(MatchType_Difficulty));

void MainScene::MatchUp() {
    // The unsigned cast covers both ends with one test: -1 becomes 4294967295 and is refused just
    // like 6.
    if (static_cast<uint32_t>(m_nMatchTypeTab) > 5) return;
    const int32_t t = MATCH_TYPE[m_nMatchTypeTab];
    // Must come before the next test: asking again for the type being small-matched ends that
    // state, while the next test would only answer with a tip.
    if (m_nSmallMatchType == t) {
        if (engine::Node* room = getChildByName("CreateTeam")) room->setVisible(true);
        m_nSmallMatchType = -1;
        if (m_pSmallMatching != nullptr) m_pSmallMatching->setVisible(false);
        return;
    }
    if (m_nSmallMatchType >= 0) {
        lobby::showTip(kTipSmallMatching);
        return;
    }
    switch (t) {
        case MatchType_Difficulty:
            lobby::openWindowOn(this, kDifficultyPlace);
            break;
        case MatchType_Single: {
            SceneManager::Instance()->endLobbyReturnTarget("another match asked");
            auto* m = new pto::room::CMatchUp();
            // Only the version is set here. Unlike sendCMatchUp, this request names no map and no
            // award magnification.
            m->set_version(getMatchVersion());
            if (LogicNet::Instance()->SendCmd(m))
                m_matchWait.hold(lobby::text(kTextWaiting), true);
            else
                lobby::refusedSend("CMatchUp");
            break;
        }
        case MatchType_Team:
            CreateGroupTeam(SMapInfo(kTeamMap), "");
            break;
        case MatchType_GameLobby:
            openGameLobby();
            break;
        case MatchType_Activity: {
            // A map id of 0 or less from the store means there is none to use, so the default
            // activity map takes its place.
            int map = korvo_util::Neighbour<data::ActivityStoreNeighbour>::get().activityMapId();
            CreateGroupTeam(SMapInfo(map > 0 ? map : kActivityMapDefault), "");
            break;
        }
        default:
            break;
    }
    // Reached from each case, even after a refused send or an unknown type. Only the three early
    // returns above leave the saved page as it was.
    saveMatchTypeInfo();
}

// Runs during static initialisation for the two places in this file, so it may rely on the
// constant table but not on a lobby. The first hit wins: type 3 gives page 2, while type 0, listed
// for pages 0 and 4, gives 0.
int32_t MainScene::getBattlePageIndexByMatchTypeTab(MatchTypeTab type) {
    for (int32_t p = 0; p < 6; ++p)
        if (MATCH_TYPE[p] == type) return p;
    // Reached for a type the table does not hold, such as 1.
    return -1;
}

// The result says whether the request was accepted for sending, not whether a match was found. A
// refusal is already reported here, so callers need not do it again.
bool MainScene::sendCMatchUp(int mapId, int awardMagnification) {
    // A caller that comes back to a page of its own sets it again once this is sent.
    SceneManager::Instance()->endLobbyReturnTarget("another match asked");
    auto* m = new pto::room::CMatchUp();
    m->set_reconnect(false);
    m->set_version(getMatchVersion());
    m->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(static_cast<int64_t>(mapId)));
    m->set_awardmagnification(awardMagnification);
    if (!LogicNet::Instance()->SendCmd(m)) {
        lobby::refusedSend("CMatchUp");
        return false;
    }
    // The wait belongs to the current lobby, which may be null; the request still counts as sent
    // then.
    if (MainScene* lobby = currentLobby()) lobby->m_matchWait.hold(lobby::text(kTextWaiting), true);
    return true;
}

// The caller owns the returned object. Both CreateGroupTeam overloads put it straight into a
// unique_ptr.
pto::room::MapInfo* MainScene::CreateGroupTeam_NewMapInfo(const SMapInfo& map) {
    auto* info = new pto::room::MapInfo();
    info->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(static_cast<int64_t>(map.mapId)));
    return info;
}

pto::room::MapInfo* MainScene::CreateGroupTeam_NewMapInfo(const pto::mapeditor::DetailMapInfo& map) {
    auto* info = new pto::room::MapInfo();
    *info->mutable_custommapinfo() = map;
    return info;
}

bool MainScene::CreateGroupTeam(const SMapInfo& map, const std::string& password) {
    // This object is freed on return, so CreateGroupTeam_Common has to copy the map into its
    // message and may not keep a reference to it.
    std::unique_ptr<pto::room::MapInfo> info(CreateGroupTeam_NewMapInfo(map));
    return CreateGroupTeam_Common(*info, password);
}

bool MainScene::CreateGroupTeam(const pto::mapeditor::DetailMapInfo& map, const std::string& password) {
    std::unique_ptr<pto::room::MapInfo> info(CreateGroupTeam_NewMapInfo(map));
    return CreateGroupTeam_Common(*info, password);
}

bool MainScene::CreateGroupTeam_Common(const pto::room::MapInfo& mapInfo, const std::string& password) {
    if (MainScene* scene = currentLobby()) scene->removeChildByName("CreateTeam", true);
    SceneManager::Instance()->endLobbyReturnTarget("a team asked");
    auto* m = new pto::room::CGroupUp();
    m->set_version(getMatchVersion());
    // The microphone is announced as open only if both voice switches are on and the player's
    // stored setting agrees; a setting never stored reads as false.
    const bool mic = CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking &&
                     engine::UserDefault::getInstance().getBoolForKey("STRING_OPEN_MIC", false);
    m->set_openmic(mic);
    *m->mutable_mapinfo() = mapInfo;
    fillOwnMember(*m->mutable_memberinfo(), true);
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
        auto* talk = m->mutable_ymtalkserverinfo();
        talk->set_serverregion(static_cast<uint32_t>(voice->GetServerRegion()));
        const char* name = voice->GetRegionName();
        // A null name must not reach the string setter, so it is sent as an empty one.
        talk->set_regionname(name != nullptr ? name : "");
        talk->set_serverzone(static_cast<uint32_t>(voice->GetServerZone()));
    }
    // An empty password leaves the field unset, which is how the team and activity pages ask for a
    // room without one.
    if (!password.empty()) m->set_passwd(password);
    if (!LogicNet::Instance()->SendCmd(m)) {
        lobby::refusedSend("CGroupUp");
        return false;
    }
    if (MainScene* lobby = currentLobby()) lobby->m_matchWait.hold(lobby::text(kTextWaiting), true);
    return true;
}

void MainScene::onClickMatchCancel(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    if (!LogicNet::Instance()->SendCmd(new pto::room::CMatchCancel())) {
        lobby::refusedSend("CMatchCancel");
        return;
    }
    // The room node comes back only after the cancel was accepted for sending; a refused one
    // leaves the screen as it is.
    if (engine::Node* room = getChildByName("CreateTeam")) room->setVisible(true);
}

bool MainScene::onSmallMatch(const LogicEventArgs& args) {
    const auto* seconds = dynamic_cast<const IntArgs*>(&args);
    // An event without an integer still enters the small match state, with 0 seconds.
    m_fSmallMatchSeconds = seconds != nullptr ? static_cast<float>(seconds->value) : 0.f;
    m_nSmallMatchType = MatchType_Activity;
    m_bSmallMatchCancelSent = false;
    if (m_pSmallMatching != nullptr) m_pSmallMatching->setVisible(true);
    removeChildByName("DifficultyHUD", true);
    return true;
}

void MainScene::saveMatchTypeInfo() {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kLastMatchTypeFile;
    pto::temp_cpp::LastMatchType record;
    // The page is stored rather than the type, because type 0 belongs to two pages and could not
    // be turned back into one.
    record.set_page(static_cast<uint32_t>(m_nMatchTypeTab));
    if (!FilePtoHelper::WritePtoToFile(path.c_str(), &record)) engine::log("MainScene: %s not written\n", path.c_str());
}

void MainScene::ReadMatchTypeInfo() {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kLastMatchTypeFile;
    std::unique_ptr<pto::temp_cpp::LastMatchType> record(
        FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::LastMatchType>(path.c_str()));
    // Without a record or a page in it, m_nMatchTypeTab keeps the value it had.
    if (record == nullptr || !record->has_page()) return;
    // No range check is made here; a page above 5 from the file is stopped later by MatchUp.
    m_nMatchTypeTab = static_cast<int32_t>(record->page());
}

const lobby::Place kGameLobbyPlace = ui::neighbours::lobbyPlace(
    "GameLobby", "GameLobby", 0,
    {{"openGameLobby"}, {"touchBattleType", MainScene::getBattlePageIndexByMatchTypeTab(MatchType_GameLobby)}});

void MainScene::openGameLobby() {
    auto& enhance = korvo_util::Neighbour<data::EnhanceStoreNeighbour>::get();
    // Below the opening level no window appears; the player gets a tip naming the level that is
    // needed.
    if (enhance.workShopCanOpen()) {
        lobby::openWindowOn(this, kGameLobbyPlace);
        return;
    }
    const std::string level = RoleInfoManager::s_Instance.getFightLevelName(enhance.workShopOpenLevel());
    engine::log("MainScene tip %d (level %s needed)\n", kTextWorkshopLocked, level.c_str());
    lobby::showTipText(TextFormatUtil::getSingleton()->formatText(lobby::text(kTextWorkshopLocked), level));
}

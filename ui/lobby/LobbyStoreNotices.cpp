#include "ui/lobby/LobbyStoreNotices.h"

#include <memory>
#include <string>

#include "data/LogicLink.h"
#include "data/WindowNotices.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/Node.h"
#include "guild/guild.pb.h"
#include "platform/HostNotices.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/AvatarWindowCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SeasonSlots.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/neighbours/WindowsUp.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/store/VIPView.h"

namespace lobby {

namespace {

using ui::neighbours::lobbyPlace;
using ui::neighbours::Neighbour;
using ui::neighbours::WindowMakers;
using Place = ui::neighbours::WindowPlace;

// The popups the stores' notices add to the lobby.
const Place kLevelUpPlace = lobbyPlace("UserLevelUp", "UserLevelUp", 700);
const Place kPetShowPlace = lobbyPlace("CNewPetShowView", CEnhanceMgr::kPopupName, CEnhanceMgr::kPopupZ);
const Place kSkillGetPlace = lobbyPlace("ShowSkillGet", CEnhanceMgr::kPopupName, CEnhanceMgr::kPopupZ);
const Place kBackGiftPlace = lobbyPlace("PlayerBackGift", "BackGiftLayer", 500);
const Place kMushCombPlace =
    lobbyPlace("CPetFightingShowMushComb", MushRoomGodItemDataManager::kPopupName, MushRoomGodItemDataManager::kPopupZ);
const Place kEquipGetPlace = lobbyPlace("GetEquipView", CPveStageDataMgr::kPopupName, CPveStageDataMgr::kPopupZ);
const Place kImageClipPlace = lobbyPlace("ImageClipHUD", "ImageClipHUD", 500);
// In the recharge window the lobby holds.
const Place kBindChannelPlace = ui::neighbours::ownerPlace<RechargeHUD>("BindChannelHUD", "BindChannel", 0);

class StoreNotices {
public:
    explicit StoreNotices(engine::Node& lobby) : m_lobby(lobby), m_door(&lobby) {
        m_door.onStoreNotice<data::LevelUpNotice>([this](const data::LevelUpNotice& n) {
            m_lobby.removeChildByName("UserLevelUp");
            return add(WindowMakers::open("UserLevelUp", &m_lobby, n.newLevel, n.levelsGained), kLevelUpPlace);
        });
        m_door.onStoreNotice<data::SeasonResultNotice>([this](const data::SeasonResultNotice&) {
            // A settlement sent again (after a reconnect) replaces the open one, not a second on top.
            m_lobby.removeChildByName("SeasonResult");
            auto& make = ui::neighbours::SeasonSlots::get().makeSeasonResult;
            return add(make ? make(&m_lobby) : nullptr, 600, "SeasonResult");
        });
        m_door.onStoreNotice<data::CardPopupNotice>([this](const data::CardPopupNotice& n) {
            engine::Node* popup = n.pet ? WindowMakers::open("CNewPetShowView", &m_lobby, n.enhanceId, n.popupIndex, n.fromEnhance)
                                        : WindowMakers::open("ShowSkillGet", &m_lobby, n.enhanceId);
            if (!add(popup, n.pet ? kPetShowPlace : kSkillGetPlace)) return false;
            // The next card comes once this popup has left the lobby, however it leaves (the pet
            // popup's own close calls only on its OK): the lobby looks for it while it stands.
            m_lobby.schedule([lobby = &m_lobby](float) { nextCardOnceThePopupLeft(*lobby); },
                             CEnhanceMgr::kPopupPollInterval, kCardPopupsTimer);
            return true;
        });
        m_door.onStoreNotice<data::BackGiftNotice>([this](const data::BackGiftNotice&) {
            // The gift up gives way (and hands on what it drew); the new one draws the store's.
            if (engine::Node* old = ui::neighbours::windowUp("PlayerBackGift", &m_lobby)) old->removeFromParentAndCleanup(true);
            return add(WindowMakers::open("PlayerBackGift", &m_lobby), kBackGiftPlace);
        });
        m_door.onStoreNotice<data::MushCombNotice>([this](const data::MushCombNotice& n) {
            if (!add(WindowMakers::open("CPetFightingShowMushComb", &m_lobby, n.record.uid), kMushCombPlace))
                return false;
            // The next component likewise, once this popup has left the lobby.
            m_lobby.schedule([lobby = &m_lobby](float) { nextCombOnceThePopupLeft(*lobby); },
                             MushRoomGodItemDataManager::kPopupPollInterval, kCombPopupsTimer);
            return true;
        });
        m_door.onStoreNotice<data::PveEquipNotice>([this](const data::PveEquipNotice& n) {
            return add(WindowMakers::open("GetEquipView", &m_lobby, n.itemId), kEquipGetPlace);
        });
        m_door.onStoreNotice<data::MonthCardNotice>([this](const data::MonthCardNotice&) {
            m_lobby.removeChildByName("UserGetMonthCard");
            return add(ui::neighbours::openWindow<UserGetMonthCard>(&m_lobby, [] { return UserGetMonthCard::create(); }),
                       400, "UserGetMonthCard");
        });
        m_door.onStoreNotice<data::BindChannelNotice>([this](const data::BindChannelNotice&) {
            engine::Node* recharge = m_lobby.getChildByName("Recharge");
            engine::Node* bind = recharge != nullptr ? WindowMakers::make("BindChannelHUD") : nullptr;
            if (bind == nullptr) return false;
            recharge->addChild(bind, kBindChannelPlace.z, kBindChannelPlace.name);
            return true;
        });
        m_door.onStoreNotice<data::ActivityPanelNotice>([this](const data::ActivityPanelNotice&) {
            if (!MainScene::tutorialLetsPopupsShow(m_lobby)) return false;
            MainScene::OpenActivityPanel(-1, &m_lobby);
            return true;
        });
        m_door.onStoreNotice<data::ItemsGainedNotice>([this](const data::ItemsGainedNotice& n) {
            storeview::showItemsGained(m_lobby);
        });
        m_door.onStoreNotice<data::RechargeOfferNotice>([this](const data::RechargeOfferNotice& n) {
            auto* scene = dynamic_cast<MainScene*>(&m_lobby);
            if (scene == nullptr) return false;
            scene->openRecharge(n.page);
            return true;
        });
        m_door.onStoreNotice<data::StoreOfferNotice>([](const data::StoreOfferNotice&) {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(4, 0, -1, true);
        });
        m_door.onStoreNotice<data::TomorrowGiftNotice>([this](const data::TomorrowGiftNotice&) {
            auto* scene = dynamic_cast<MainScene*>(&m_lobby);
            if (scene == nullptr) return false;
            scene->onShowTomorrowGiftView();
            return true;
        });
        m_door.onStoreNotice<data::NewFansNotice>([this](const data::NewFansNotice&) {
            auto* scene = dynamic_cast<MainScene*>(&m_lobby);
            if (scene == nullptr) return false;
            scene->showNewFansTip();
            return true;
        });
        m_door.onStoreNotice<data::GuildJoinedNotice>([this](const data::GuildJoinedNotice&) {
            // The creation window's work is done; the guild window opens on the details' answer.
            if (m_lobby.getChildByName("GuildCreateHUD") == nullptr) return false;
            m_lobby.removeChildByName("GuildCreateHUD", true);
            if (!data::LogicLink::send(pto::guild::CGuildInfoRequire())) showTip(MainScene::kTipNetworkError);
            return true;
        });
        m_door.onStoreNotice<data::SameMapConflictNotice>([this](const data::SameMapConflictNotice& n) {
            PopBoxesManager::Instance()->showSingleButtonBox(
                {&m_lobby, korvo_util::Recheck::nothingElse()}, n.text.c_str(), [this] {
                    // Direct children only: the hall is the "GameLobby" child's.
                    if (engine::Node* games = m_lobby.getChildByName("GameLobby"))
                        games->removeChildByName("CreativeWorkshopHall", true);
                });
        });
        // The host saved a picked picture: its crop window a moment later, once the picker is
        // gone (a second pick in that moment starts the wait again).
        m_door.onStoreNotice<platform::AvatarPictureSaved>([this](const platform::AvatarPictureSaved&) {
            m_lobby.scheduleOnce([this](float) { showImageClip(); }, CustomHeadIconManager::kClipDelay, "DelayClip");
        });
        m_door.onStoreNotice<platform::CoverPictureSaved>([this](const platform::CoverPictureSaved&) {
            m_lobby.scheduleOnce(
                [this](float) { Neighbour<ui::neighbours::WorkshopScreensCalls>::get().openCoverClip(&m_lobby); },
                kCoverClipDelay, "DelayCoverClip");
        });
    }

    const engine::Node& lobby() const { return m_lobby; }

private:
    // The wait before a cover's crop window, as the avatar's.
    static constexpr float kCoverClipDelay = CustomHeadIconManager::kClipDelay;

    static constexpr const char* kCardPopupsTimer = "CardPopups";

    // The lobby's own timer: it outlives this hearing (a lobby left and entered again).
    static void nextCardOnceThePopupLeft(engine::Node& lobby) {
        if (lobby.getChildByName(CEnhanceMgr::kPopupName) != nullptr) return;
        CEnhanceMgr* store = CEnhanceMgr::existing();
        if (store != nullptr) store->showNextEnhanceGet();
        // A next card shown scheduled the look again for its own popup; cards held back (the
        // super box open) keep it looking.
        if (lobby.getChildByName(CEnhanceMgr::kPopupName) == nullptr && (store == nullptr || store->getQueue.empty()))
            lobby.unschedule(kCardPopupsTimer);
    }

    static constexpr const char* kCombPopupsTimer = "MushCombPopups";

    static void nextCombOnceThePopupLeft(engine::Node& lobby) {
        if (lobby.getChildByName(MushRoomGodItemDataManager::kPopupName) != nullptr) return;
        MushRoomGodItemDataManager* store = MushRoomGodItemDataManager::Instance();
        store->showMushGodComb();
        // Components held back (a pet battle playing) keep it looking.
        if (lobby.getChildByName(MushRoomGodItemDataManager::kPopupName) == nullptr && store->combQueue.empty())
            lobby.unschedule(kCombPopupsTimer);
    }

    // The avatar's crop window, or a reload of the open one.
    void showImageClip() {
        auto& avatar = Neighbour<ui::neighbours::AvatarWindowCalls>::get();
        if (engine::Node* open = m_lobby.getChildByName("ImageClipHUD")) {
            avatar.reloadImageClip(open);
            return;
        }
        add(WindowMakers::open("ImageClipHUD", &m_lobby), kImageClipPlace);
    }
    bool add(engine::Node* window, const Place& place) { return add(window, place.z, place.name); }
    bool add(engine::Node* window, int z, const std::string& name) {
        if (window == nullptr) return false;
        m_lobby.addChild(window, z, engine::Node::kInvalidTag, name);
        return true;
    }

    engine::Node& m_lobby;
    ui::common::NoticeDoor m_door;
};

std::unique_ptr<StoreNotices>& hearing() {
    static std::unique_ptr<StoreNotices> held;
    return held;
}

}  // namespace

void hearStoreNotices(engine::Node& lobby) { hearing() = std::make_unique<StoreNotices>(lobby); }

void stopStoreNotices(engine::Node& lobby) {
    if (hearing() != nullptr && &hearing()->lobby() == &lobby) hearing().reset();
}

}  // namespace lobby

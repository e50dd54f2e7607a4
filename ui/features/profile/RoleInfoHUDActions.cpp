// What the profile window's buttons do: relations with the viewed player, the own account's
// actions, achievements, head icons and photos, the creative workshop, the tier browser and
// the tips. Boxes keep copies of what their buttons need, never the window, which may be gone
// when they are pressed.
#include "assign/assign.pb.h"
#include "data/LogicLink.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/chat/ChatRecords.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "ui/common/AskKinds.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/BindChannelHUD.h"
#include "ui/features/profile/ChangeHeadPortrait.h"
#include "ui/features/profile/CreateRole.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/neighbours/AvatarWindowCalls.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileWorkshopCalls.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/PlayerAsks.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;
using ui::neighbours::Neighbour;

// The kText constants are text ids resolved through nodes::text. Most are shown as passing tips by
// actionTip, while the others word the confirm boxes and the wait of the achievement request.
constexpr int kTextBlockAsk = 10307;
constexpr int kTextNotFan = 3011;
constexpr int kTextPraiseSelf = 545;
constexpr int kTextCopied = 5047;
constexpr int kTextSwitchAsk = 5010;
constexpr int kTextTurnedOfficial = 5015;
constexpr int kTextAchievementWait = 3020;
constexpr int kTextUnfinished = 2003;
constexpr int kTextActionNotSent = 3004;
// Handed to createNewChat as a fixed value; it is not read from the viewed player's record.
constexpr int kOnline = 3;
constexpr int kChatZOrder = 300;
constexpr const char* kChatName = "ChatPanel";
constexpr const char* kBindName = "BindChannel";
constexpr const char* kBindPhoneName = "BindChannelPhone";
constexpr const char* kPhotoName = "CustomHeadIconHUD";
// One string serves both as the class name given to WindowMakers::open and as the child name.
// onClickCustomHeadIconEdit finds an earlier photo window by that child name, so the two uses have
// to stay in step.
const ui::neighbours::WindowPlace kPhotoPlace = ui::neighbours::ownerPlace<RoleInfoHUD>(kPhotoName, kPhotoName, 0);
constexpr const char* kInfoPage = "Root/Wnd/Page/Page_1";
constexpr int kChannelBindKind = 2;
// A loadState above this value counts as a loaded list, so 2 opens the window at once while 0 and
// 1 lead to a request.
constexpr int kAchievementAsked = 1;
// Has two uses that must agree: the mode passed to ChangeHeadPortrait::initLayer, and the tag of
// the button that asks for that mode in onClicChangeHeadIcon.
constexpr int kGuideModeHeadFrame = 2;

// Handlers receive the phase of the touch with each call. Acting on Ended alone makes one press
// count once, when the finger lifts.
bool touchEnded(TouchEventType type) { return type == TouchEventType::Ended; }

// The null test comes first because building a std::string from a null pointer is undefined.
// Without a package name the answer is false, and the ordinary windows are used.
bool channelEdition() {
    const char* package = DeviceManager::s_Instance.GetPackageName();
    return package != nullptr && std::string(package) == DeviceManager::VQ_ANDROID_JINLI_PACKAGE_NAME;
}

// May yield null, so callers test the pointer before using it.
SDKManager* actionSdk() { return Neighbour<ui::neighbours::SceneManagerCalls>::get().sdk(); }

void logOut() { Neighbour<ui::neighbours::SceneManagerCalls>::get().logout(); }

void actionTip(int id) { MessageTip::CreateTips(nodes::text(id)); }

}  // namespace

// --- relations with the viewed player

void RoleInfoHUD::onClickBlock(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type) || m_ownProfile) return;
    CFriendDataMgr& friends = *CFriendDataMgr::Instance();
    // A copy, because both lambdas of the box keep the id and may run after this window has closed
    // or moved on to another player.
    const std::string userId = m_viewedUserId;
    if (friends.IsMyFriend(CFriendDataMgr::kBlock, userId)) {
        friends.OperateFriend(4, userId);
    } else if (!CFriendDataMgr::whyNotOperable(3, userId).empty()) {
        // Nobody to ask about (the own player, shown from a list he is on): the store refuses with its tip.
        friends.OperateFriend(3, userId);
    } else {
        // The check given with the box returns an empty text when nothing stands against the
        // block, and a reason otherwise. It reads the store anew, since the relation can change
        // while the box is waiting.
        PopBoxesManager::Instance()->showConfirmBox(
            {this, "userid", userId,
             [userId]() -> std::string {
                 CFriendDataMgr* store = CFriendDataMgr::Instance();
                 // A missing store raises no objection here; the Yes handler tests for it again
                 // and then does nothing.
                 if (store == nullptr) return "";
                 const std::string why = CFriendDataMgr::whyNotOperable(3, userId);
                 if (!why.empty()) return why;
                 return store->IsMyFriend(CFriendDataMgr::kBlock, userId) ? "the player is blocked already" : "";
             }},
            nodes::text(kTextBlockAsk).c_str(),
            [userId] {
                // Fetches the store at the moment of the press instead of keeping the reference
                // from above.
                if (CFriendDataMgr* store = CFriendDataMgr::Instance()) store->OperateFriend(3, userId);
            },
            nullptr);
    }
    // Reached on all three ways. After the box it runs as soon as the box is put up, without
    // waiting for the player's choice.
    friends.GetFriendsInfoFromServer(CFriendDataMgr::kBlock, "");
}

void RoleInfoHUD::onClickChat(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type) || m_ownProfile) return;
    const RoleInfo viewed = shownRecord();
    // Chat opens only with a player on the kFan list; for anyone else the tip is the whole effect.
    if (!CFriendDataMgr::Instance()->IsMyFriend(CFriendDataMgr::kFan, viewed.userId)) {
        actionTip(kTextNotFan);
        return;
    }
    // Brings the stored chat record in line with the viewed card before the panel is made, so
    // name, icon and rank agree between the two. If there is no record, this step is skipped and
    // the chat still opens.
    if (SChatInfo* record = CChatDataMgr::Instance()->GetChatInfoByUserId(viewed.userId, true)) {
        record->name = viewed.nickName;
        record->headIcon = viewed.headIcon;
        record->sex = viewed.sex;
        record->fightLevel = viewed.fightLevel;
        record->fightStar = viewed.fightStar;
    }
    // The panel hangs under the lobby and not under this window, so closing the profile does not
    // take it along. Without a lobby there is nowhere to put it and the press ends here.
    engine::Node* lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    if (lobby == nullptr) return;
    auto& chats = Neighbour<ui::neighbours::ChatWindowCalls>::get();
    // An earlier panel goes first, so that the lobby never gains a second child under this name
    // from here.
    lobby->removeChildByName(kChatName, true);
    engine::Node* chat = chats.makeChat(-1, 0, false);
    if (chat == nullptr) return;
    lobby->addChild(chat, kChatZOrder, kChatName);
    chats.createNewChat(chat, viewed.userId, viewed.nickName, viewed.headIcon, static_cast<int>(viewed.sex), kOnline,
                        viewed.vipLevel, viewed.vipFrozen);
}

void RoleInfoHUD::onClickPraise(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    // Unlike the block and chat buttons, which ignore a press on the own profile, this one answers
    // with a tip.
    if (m_ownProfile) {
        actionTip(kTextPraiseSelf);
        return;
    }
    const RoleInfo viewed = shownRecord();
    // An unpaid like: the server answers with a price when the free ones are used up, which the
    // confirmation shows.
    storeview::askPraise(
        m_asker, viewed.userId,
        [&viewed] {
            return CFriendDataMgr::Instance()->PraiseFriend(viewed.userId, viewed.nickName, viewed.headIcon,
                                                            viewed.customHeadIcon, static_cast<int>(viewed.sex), true,
                                                            viewed.vipLevel, viewed.vipFrozen);
        });
}

void RoleInfoHUD::onClickCopy(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    // The flag limits the clipboard write to the first press; the tip below is shown on every
    // press.
    if (!m_idCopied) {
        DeviceManager::s_Instance.CopyToClipboard(m_playerIdText);
        m_idCopied = true;
    }
    actionTip(kTextCopied);
}

// --- the own account

void RoleInfoHUD::onClickRegist(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    // This edition binds through the SDK and builds no window, so onTurnOfficialSuccess may find
    // no child named kBindName.
    if (channelEdition()) {
        if (SDKManager* s = actionSdk()) s->bind(kChannelBindKind);
        return;
    }
    // Removing the earlier window keeps the name unique, which lets onTurnOfficialSuccess find the
    // current one by it.
    removeChildByName(kBindName, true);
    // The maker shows the window before it is attached, and passes a failed creation on as null,
    // so the result is tested before addChild.
    BindChannelHUD* bind = ui::neighbours::openWindow<BindChannelHUD>(this, [] {
        BindChannelHUD* made = BindChannelHUD::create();
        if (made != nullptr) made->show();
        return made;
    });
    if (bind == nullptr) return;
    addChild(bind, 0, kBindName);
}

void RoleInfoHUD::onClickSwitchAccount(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    // Here the session ends without a question; the other editions go through the confirm box.
    if (channelEdition()) {
        logOut();
        return;
    }
    // The Yes ends the session on this device: the box names just its window.
    PopBoxesManager::Instance()->showConfirmBox({this, BoxRecheck::nothingElse()}, nodes::text(kTextSwitchAsk).c_str(),
                                                [] { logOut(); }, nullptr);
}

void RoleInfoHUD::onClickPhone(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    // The phone window has its own child name, so replacing it leaves an open BindChannelHUD
    // alone.
    removeChildByName(kBindPhoneName, true);
    BindPhoneChannelHUD* phone = ui::neighbours::openWindow<BindPhoneChannelHUD>(this, [] {
        BindPhoneChannelHUD* made = BindPhoneChannelHUD::create();
        if (made != nullptr) made->show();
        return made;
    });
    if (phone == nullptr) return;
    addChild(phone, 0, kBindPhoneName);
}

void RoleInfoHUD::touchVerification(engine::Ref*, TouchEventType type) {
    if (touchEnded(type)) AntiAddictionMgr::s_Instance.OpenVerificationHUD(this);
}

void RoleInfoHUD::onClickUnscribe(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    if (SDKManager* s = actionSdk()) s->Unsubscribe();
}

bool RoleInfoHUD::onTurnOfficialSuccess(const LogicEventArgs&) {
    nodes::show(child(m_pages[0], "Btn_Register"), false);
    // The cast yields null both when no bind window is open and when the child is of another type,
    // so hiding is simply skipped then.
    if (auto* bind = dynamic_cast<BindChannelHUD*>(getChildByName(kBindName))) bind->hide();
    PopBoxesManager::Instance()->showConfirmBox(nodes::text(kTextTurnedOfficial).c_str());
    return true;
}

// --- achievements

void RoleInfoHUD::onClickAchievement(engine::Ref*) {
    AchievementDataManager& achievements = AchievementDataManager::s_Instance;
    // The lobby holds the achievement window; its button opens a loaded list at once.
    const auto open = [] { Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchAchievemtnt", 0); };
    if (achievements.loadState > kAchievementAsked) {
        open();
        return;
    }
    // A refused send leaves the store as it was: the button asks again on the next press.
    if (!ui::common::achievementListAsk().ask(m_asker, {}, pto::assign::CGetAchieveInfo(),
                                              [open](const AchievementArgs&) { open(); },
                                              {.wait = nodes::text(kTextAchievementWait), .waitHidesItself = true}))
        return;
    // Reached only after the request was accepted. The value is not above the threshold tested at
    // the top, so the list still counts as not loaded.
    achievements.loadState = kAchievementAsked;
}

// --- head icons, photos and the editor

void RoleInfoHUD::onClickEdit(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    CreateRole* editor = ui::neighbours::openWindow<CreateRole>(this, [] {
        CreateRole* made = CreateRole::create();
        if (made != nullptr) made->initCreateRole();
        return made;
    });
    if (editor == nullptr) return;
    addChild(editor, 0, CreateRole::kClassName);
}

namespace {

// Turns the flag into the mode that openWindow hands to the maker: true gives initLayer(2), false
// gives initLayer(0).
void openHeadChooser(RoleInfoHUD* parent, bool frameMode) {
    ChangeHeadPortrait* chooser = ui::neighbours::openWindow<ChangeHeadPortrait>(
        parent,
        [](int mode) {
            ChangeHeadPortrait* made = ChangeHeadPortrait::create();
            if (made != nullptr) made->initLayer(mode);
            return made;
        },
        frameMode ? kGuideModeHeadFrame : 0);
    if (chooser == nullptr) return;
    parent->addChild(chooser);
}

}  // namespace

void RoleInfoHUD::onClicChangeHeadPortrait(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type) || !m_ownProfile) return;
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    // Read before the step is advanced, as it decides both the chooser's mode and whether to
    // advance. At step 0 the chooser opens in frame mode and the step is set to 1; at step 1 it
    // opens in mode 0 and the guide is left alone.
    const bool guiding = guide->frameIconStep < 1;
    openHeadChooser(this, guiding);
    // A failed step only brings up the tip; the chooser stays open.
    if (guiding && !guide->setFrameIconStep(1)) actionTip(kTextActionNotSent);
}

void RoleInfoHUD::onClicChangeHeadIcon(engine::Ref* sender, TouchEventType type) {
    if (!touchEnded(type) || !m_ownProfile) return;
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    const bool guiding = guide->frameIconStep < 1;
    // The mode follows the tag of the pressed button and not the guide, yet a press on either kind
    // of button completes the guide step.
    openHeadChooser(this, nodes::tagOf(sender) == kGuideModeHeadFrame);
    if (guiding && !guide->setFrameIconStep(1)) actionTip(kTextActionNotSent);
}

void RoleInfoHUD::onClickUploadPic(engine::Ref* sender, TouchEventType type) {
    if (!touchEnded(type)) return;
    CustomHeadIconManager& avatars = CustomHeadIconManager::s_Instance;
    // The button's tag is the photo slot. It must be stored before openPhoto, which is given no
    // slot of its own.
    avatars.m_uploadIndex = nodes::tagOf(sender);
    avatars.openPhoto();
}

void RoleInfoHUD::onClickCustomHeadIconEdit(engine::Ref* sender, TouchEventType type) {
    if (!touchEnded(type)) return;
    const int slot = nodes::tagOf(sender);
    // The photo window opens on whose photo and which; one open on another photo is replaced,
    // as nothing points a window at another subject after its opening.
    if (engine::Node* open = getChildByName(kPhotoName)) open->removeFromParentAndCleanup(true);
    // The window is made by class name and receives the id of the player shown, own or viewed,
    // together with the slot. If nothing is made, the earlier window is already gone and none
    // takes its place.
    engine::Node* window = ui::neighbours::WindowMakers::open(kPhotoPlace.className, this, shownUserId(), slot);
    if (window == nullptr) return;
    addChild(window, kPhotoPlace.z, kPhotoPlace.name);
}

// --- the creative workshop

void RoleInfoHUD::onClickCreativeWorkshop(bool own) {
    auto& workshop = Neighbour<ui::neighbours::ProfileWorkshopCalls>::get();
    RoleInfoManager& roles = RoleInfoManager::s_Instance;
    // When the own map data is already held, the page opens without a request. Another player's
    // workshop is requested on every press.
    if (own && workshop.hasCustomMapInfo()) {
        ui::common::openCreatorPage(true, 1);
        return;
    }
    // The own window asks for the own workshop, whoever was viewed last.
    const std::string userId = own ? roles.m_selfInfo.userId : m_viewedUserId;
    // The request is told not to report a refusal itself, because the tip below does so and the
    // player would otherwise be told twice.
    if (!ui::common::askCreatorPage(m_asker, userId, 1, [&] { return workshop.sendCustomMapInfo(0, userId); },
                                    {.sayRefused = false}))
        actionTip(kTextActionNotSent);
}

// --- the fight level page

void RoleInfoHUD::onClickPreFightLevel(engine::Ref*, TouchEventType type) {
    // Stops at the first level and also keeps the subtraction below from going negative before the
    // cast to an unsigned type.
    if (!touchEnded(type) || m_shownFightLevelIndex <= 0) return;
    const std::vector<int>& ids = RoleInfoManager::s_Instance.m_fightLevels;
    const size_t at = static_cast<size_t>(m_shownFightLevelIndex - 1);
    // Guards against an index beyond the list, for instance when the list is empty.
    if (at >= ids.size()) return;
    // Index and level id move together: from index 3, at becomes 2 and the shown level is ids[2].
    // The page is drawn by the id, not by the index.
    m_shownFightLevelIndex = static_cast<int>(at);
    m_shownFightLevel = ids[at];
    updateFightLevel(m_shownFightLevel);
}

void RoleInfoHUD::onClickNextFightLevel(engine::Ref*, TouchEventType type) {
    // A negative index has to be refused before the cast: -1 would wrap round to 0 after the
    // addition and pass the range test below.
    if (!touchEnded(type) || m_shownFightLevelIndex < 0) return;
    const std::vector<int>& ids = RoleInfoManager::s_Instance.m_fightLevels;
    const size_t at = static_cast<size_t>(m_shownFightLevelIndex) + 1;
    // With five levels and index 4, at is 5 and the press does nothing, so browsing stops at the
    // last level without wrapping.
    if (at >= ids.size()) return;
    m_shownFightLevelIndex = static_cast<int>(at);
    m_shownFightLevel = ids[at];
    updateFightLevel(m_shownFightLevel);
}

void RoleInfoHUD::onClickFightLevelInfo(engine::Ref*, TouchEventType type) {
    if (touchEnded(type)) nodes::show(child(m_pages[4], "Rule_Rank"), true);
}

void RoleInfoHUD::onClickCloseFightLevelInfo(engine::Ref*, TouchEventType type) {
    if (touchEnded(type)) nodes::show(child(m_pages[4], "Rule_Rank"), false);
}

void RoleInfoHUD::onClickScoreRule(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    engine::Node* tips = child(m_pages[4], "Btn_ScoreRule/Tips");
    if (tips != nullptr) tips->setVisible(!tips->isVisible());
    // Opening or closing this tip always hides the reward tip, and onClickReward does the same in
    // return, so these two handlers never leave both open.
    nodes::show(child(m_pages[4], "Btn_Reward/Tips"), false);
}

void RoleInfoHUD::onClickReward(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type)) return;
    engine::Node* tips = child(m_pages[4], "Btn_Reward/Tips");
    if (tips != nullptr) tips->setVisible(!tips->isVisible());
    nodes::show(child(m_pages[4], "Btn_ScoreRule/Tips"), false);
}

// --- the title and the placeholders

void RoleInfoHUD::onClickRicher(engine::Ref*, TouchEventType type) {
    if (!touchEnded(type) || m_root == nullptr) return;
    engine::Node* title = child(m_root, std::string(kInfoPage) + "/Info/Certify/Title");
    // The title reacts only while its tag is shown; otherwise there is nothing to unfold and the
    // press is ignored.
    if (title == nullptr || !nodes::shown(child(title, "Tips/Tag"))) return;
    if (title->isVisible()) {
        // Running actions are stopped before hiding, so that none of them goes on changing the
        // title afterwards.
        title->stopAllActions();
        title->setVisible(false);
        return;
    }
    // Made visible before the animation starts; the next press finds it visible and takes the
    // hiding branch above.
    title->setVisible(true);
    playTitleTips(title);
}

void RoleInfoHUD::onClickUnfinishedTip(engine::Ref*, TouchEventType type) {
    if (touchEnded(type)) actionTip(kTextUnfinished);
}

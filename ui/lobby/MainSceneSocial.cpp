// The lobby's social side: chat messages (the notice strip and the team bubble), the golden-horn
// bar, the chat, friends, mail, guild, invite and city buttons.

#include <cmath>
#include <string>

#include "assign/assign.pb.h"
#include "city/city.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "guild/guild.pb.h"
#include "session/LogicNet.h"
#include "ui/common/Ask.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

namespace {

using lobby::features;

using Phase = engine::ui::TouchEventType;
using engine::ui::Text;

constexpr int kChannelPrivate = 3;
constexpr int kChannelPrivateOld = 1;
constexpr int kChannelTeam = 4;
constexpr int kChatTypeVoiceBit = 2;
constexpr int kTextVoiceMessage = 731;
constexpr int kTextNoCommunity = 3021;
constexpr int kNoticeNewFans = 1;
constexpr int kNoticeNewMessage = 2;
constexpr int kChatZ = 300;
constexpr int kNewTipsZ = 300;
constexpr int kBubbleFirstFrame = 36;
constexpr int kBubbleLastFrame = 396;
constexpr float kHornSpeed = 50.f;
constexpr float kHornMinSeconds = 30.f;
constexpr const char* kMessageSound = "event:/UI/newmessege";

data::SocialStoreNeighbour& chats() { return korvo_util::Neighbour<data::SocialStoreNeighbour>::get(); }

const lobby::Place kNewTipsPlace = ui::neighbours::lobbyPlace("NewFans", "NewTips", kNewTipsZ);

// The notice strip, made when missing; null when it cannot be made.
engine::Node* newTips(MainScene* scene) {
    if (engine::Node* strip = scene->getChildByName("NewTips")) return strip;
    return lobby::openWindowOn(scene, kNewTipsPlace, kNoticeNewFans | kNoticeNewMessage);
}

const lobby::Place kChatPlace = ui::neighbours::lobbyPlace("Chat", "ChatPanel", kChatZ, "touchGlobalChat");

void openChat(MainScene* scene, int tab, bool team) {
    // Tab -1 reopens the last chat state, 0 the public tab.
    lobby::openWindowOn(scene, kChatPlace, tab, team);
}

}  // namespace

// --- chat messages

void MainScene::showUnreadMessages() {
    if (chats().NewMessageCount() == 0 || getChildByName("ChatPanel") != nullptr) return;
    if (engine::Node* strip = newTips(this)) features().showNewFansType(strip, kNoticeNewMessage);
}

bool MainScene::onGetMessage(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const GetMessageEventArgs*>(&args);
    if (a == nullptr) return true;
    if (a->channel == kChannelPrivate || a->channel == kChannelPrivateOld) {
        if (chats().NewMessageCount() == 0) return true;
        // The history's summary event carries no text: no sound for it.
        if (a->text3 != nullptr && !a->text3->empty()) SceneManager::Instance()->playSoundEffect(kMessageSound);
        showUnreadMessages();
        return true;
    }
    if (a->channel != kChannelTeam) return true;
    engine::Node* bubble = widget("Root/ChatTeam");
    if (bubble == nullptr) return true;
    if (a->relisted) {
        // No new line: a bubble still up shows a line the store no longer holds.
        bubble->stopAllActions();
        bubble->setVisible(false);
        return true;
    }
    bubble->setVisible(true);
    bubble->stopAllActions();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/MainScene_01.csb")) {
        bubble->runAction(t);
        t->gotoFrameAndPlay(kBubbleFirstFrame, kBubbleLastFrame, false);
        // "LastFrameFuc": the bubble goes at the last frame.
        t->setLastFrameCallFunc([bubble] { bubble->setVisible(false); });
    }
    std::string name, text;
    int chatType = 0;
    if (chats().newestTeamMessage(name, text, chatType)) {
        nodes::setTextOf<Text>(bubble->getChildByName("Name"), name);
        nodes::setTextOf<Text>(bubble->getChildByName("CWText_4"), (chatType & kChatTypeVoiceBit) != 0
                                                        ? TextFormatUtil::getSingleton()->formatText(lobby::text(kTextVoiceMessage))
                                                        : text);
    }
    return true;
}

bool MainScene::onGetSystemMessage(const LogicEventArgs&) {
    engine::Node* point = widget("Root/BtnBar_2/Btn_Mail/Point");
    const int n = chats().unreadMailCount();
    if (point != nullptr) point->setVisible(n > 0);
    if (n > 0) {
        if (point != nullptr) nodes::setTextOf<Text>(point->getChildByName("Num"), std::to_string(n));
        SceneManager::Instance()->playSoundEffect(kMessageSound);
    }
    return true;
}

void MainScene::showNewFansTip() {
    if (engine::Node* strip = newTips(this)) features().showNewFansType(strip, kNoticeNewFans);
}

bool MainScene::hideNewFansTip(int kind) {
    engine::Node* strip = getChildByName("NewTips");
    if (strip == nullptr) return false;
    features().hideNewFansType(strip, kind);
    return true;
}

// --- the golden horn

void MainScene::goldenHornPasses(float barWidth, float textWidth, float& d, int& n) {
    d = std::fabs((barWidth + textWidth) / -kHornSpeed);
    // A zero-length scroll has nothing to show: one pass of no time.
    n = d > 0.f ? static_cast<int>(kHornMinSeconds / d + 1.f) : 1;
}

void MainScene::AddGoldenHorn(const std::string& text) {
    auto* scene = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene());
    if (scene == nullptr) return;
    updateGoldenHorn(scene->m_pGoldenHornBar, text);
    if (engine::Node* lobbyWindow = scene->getChildByName("GameLobby"))
        updateGoldenHorn(features().gameLobbyHornBar(lobbyWindow), text);
}

void MainScene::updateGoldenHorn(engine::Node* bar, const std::string& text) {
    if (bar == nullptr) return;
    engine::Node* txt = bar->getChildByPath("Rect/Txt");
    nodes::setTextOf<Text>(txt, text);
    const float w = bar->getContentSize().width;
    const float t = txt != nullptr ? txt->getContentSize().width : 0.f;
    float d = 0.f;
    int n = 1;
    goldenHornPasses(w, t, d, n);
    const auto times = static_cast<unsigned>(n);
    if (txt != nullptr) {
        txt->stopAllActions();
        txt->setVisible(false);
        const float y = txt->getPositionY();
        txt->runAction(engine::Repeat::create(
            engine::Sequence::create({engine::Place::create(engine::Vec2(w, y)), engine::Show::create(),
                                      engine::MoveBy::create(d, engine::Vec2(-(w + t), 0.f)), engine::Hide::create()}),
            times));
    }
    bar->stopAllActions();
    bar->runAction(engine::Repeat::create(
        engine::Sequence::create({engine::Show::create(), engine::DelayTime::create(d), engine::Hide::create()}), times));
}

// --- the chat and social buttons

void MainScene::touchChat(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    const bool team = button != nullptr && button->getTag() == 2 && CTeamMgr::Instance()->getGroupMemberNum() > 1;
    openChat(this, -1, team);
    hideNewFansTip(kNoticeNewMessage);
}

void MainScene::touchGlobalChat(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    const bool team = node != nullptr && node->getTag() == 2 && CTeamMgr::Instance()->getGroupMemberNum() > 1;
    openChat(this, 0, team);
}

const lobby::Place kFriendPlace = ui::neighbours::lobbyPlace("Friend", "FriendPanel", 0, "touchFriend");

void MainScene::touchFriend(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindowOn(this, kFriendPlace);
}

void MainScene::touchSocial(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::showTip(kTextNoCommunity);
}

const lobby::Place kEmailPlace = ui::neighbours::lobbyPlace("EmailPanel", "Email", 0, "touchEmail");

void MainScene::touchEmail(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindowOn(this, kEmailPlace);
}

namespace {

constexpr int kGuildLists = 1;
constexpr int kOwnGuild = 2;

// The guild button's request: the lists for a player without a guild, the own guild otherwise.
// The guild store's event of that kind answers the oldest ask about it.
ui::common::AskKind<IntArgs>& guildAsk() {
    static ui::common::AskKind<IntArgs> kind("the guild windows' data", &LogicEventSystem::OpenClan,
                                             [](const IntArgs& a) -> std::optional<ui::common::Answers> {
                                                 if (a.value != kGuildLists && a.value != kOwnGuild) return std::nullopt;
                                                 return ui::common::Answers::of(a.value);
                                             });
    return kind;
}

}  // namespace

void MainScene::touchGuild(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    askGuild(RoleInfoManager::s_Instance.m_selfInfo.guildId >= 1);
}

void MainScene::askGuild(bool inGuild) {
    // The guild windows open on the answer.
    const int about = inGuild ? kOwnGuild : kGuildLists;
    auto open = [this](const IntArgs& a) { openGuildWindow(a.value); };
    // A second press keeps the first one's ask: whichever answer comes first opens the window.
    const ui::common::AskOptions options{.keepEarlier = true, .sayRefused = false};
    const bool sent = inGuild ? guildAsk().ask(m_asker, about, pto::guild::CGuildInfoRequire(), open, options)
                              : guildAsk().ask(m_asker, about, pto::guild::CGuildListRandRequire(), open, options);
    if (!sent) lobby::refusedSend(inGuild ? "CGuildInfoRequire" : "CGuildListRandRequire");
}

const lobby::Place kGuildCreatePlace =
    ui::neighbours::lobbyPlace("GuildCreateHUD", "GuildCreateHUD", 200, "touchGuild");
const lobby::Place kGuildMainPlace = ui::neighbours::lobbyPlace("GuildMainHUD", "GuildMainHUD", 100, "touchGuild");

void MainScene::openGuildWindow(int kind) {
    if (kind == kGuildLists && getChildByName("GuildCreateHUD") == nullptr) {
        lobby::openWindowOn(this, kGuildCreatePlace);
    } else if (kind == kOwnGuild && getChildByName("GuildMainHUD") == nullptr) {
        removeChildByName("GuildCreateHUD", true);
        lobby::openWindowOn(this, kGuildMainPlace);
    }
}

bool MainScene::onOpenClan(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const IntArgs*>(&args);
    if (a == nullptr) return true;
    // The open windows follow the guild's state; a window opens from nothing only on the guild
    // button's own answer.
    switch (a->value) {
        case kGuildLists:
            if (engine::Node* hud = getChildByName("GuildCreateHUD")) features().updateGuildCreate(hud);
            break;
        case kOwnGuild: {
            // An open guild window redraws on the store's event itself. Joined or founded from
            // the create window: the guild's own window follows it; a create window that sent
            // nothing stays (the answer is another's).
            engine::Node* create = getChildByName("GuildCreateHUD");
            if (create == nullptr || !features().guildCreateSent(create)) break;
            if (getChildByName("GuildMainHUD") != nullptr) {
                removeChildByName("GuildCreateHUD", true);
            } else {
                openGuildWindow(kOwnGuild);
            }
            break;
        }
        case -1:
            removeChildByName("GuildCreateHUD", true);
            removeChildByName("GuildMainHUD", true);
            break;
        case -2:  // the store was cleared at a logout
            if (engine::Node* hud = getChildByName("GuildCreateHUD")) features().updateGuildCreate(hud);
            break;
        default:
            break;
    }
    return true;
}

const lobby::Place kInviteFBPlace = ui::neighbours::lobbyPlace("InviteFBHUD", "InviteFBHUD", 0, "touchInviteFriends");

void MainScene::touchInviteFriends(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::addWindowOn(this, kInviteFBPlace);
}

void MainScene::updateInviteInfo() {
    int count = 0;
    for (const auto& r : RoleInfoManager::s_Instance.m_inviteRewards)
        if (!r.rewardstatus() && r.curprogress() >= r.targetprogress()) ++count;
    if (engine::Node* point = m_pInviteButton != nullptr ? m_pInviteButton->getChildByName("Point") : nullptr) {
        nodes::setTextOf<Text>(point->getChildByName("Num"), std::to_string(count));
        point->setVisible(count > 0);
    }
    if (engine::Node* hud = getChildByName("InviteFBHUD")) features().updateInvite(hud);
}

void MainScene::touchEnterCity(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    askCityEntry();
}

#include "ui/store/PlayerAsks.h"

#include <optional>

#include "common/common.pb.h"
#include "data/StoreSlots.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "ui/common/Ask.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/neighbours/WindowsUp.h"
#include "ui/store/StoreWindowViews.h"

namespace storeview {

namespace {

constexpr const char* kProfileClass = "RoleInfoHUD";
constexpr const char* kProfileName = "RoleInfo";
constexpr int kProfileZ = 300;
constexpr const char* kMushGodName = "CPetFightingMushGodCommonView";
constexpr int kMushGodZ = 999;
const ui::neighbours::WindowPlace kMushGodPlace = ui::neighbours::lobbyPlace(kMushGodName, kMushGodName, kMushGodZ);

constexpr const char* kPraiseName = "PraiseConform";
constexpr int kPraiseZ = 400;
const ui::neighbours::WindowPlace kPraisePlace = ui::neighbours::lobbyPlace(kPraiseName, kPraiseName, kPraiseZ);

using MushGodAnswer = MessageArgs<pto::common::SGetMushroomGodInfo>;
using PraiseAnswer = MessageArgs<pto::friends::SPraisePlayer>;

// The lobby while it is the running scene, which the answers open their windows on; null
// elsewhere.
engine::Scene* runningLobby() {
    if (data::StoreSlots::sceneType() != data::kSceneLobby) return nullptr;
    return engine::Director::getInstance().getRunningScene();
}

// The window of that class up on the lobby gives way to the one opened in its place.
void replaceOn(engine::Scene& lobby, const char* className, engine::Node* window, int z, const char* name) {
    if (engine::Node* open = ui::neighbours::windowUp(className, &lobby)) open->removeFromParentAndCleanup(true);
    lobby.addChild(window, z, name);
}

// The answer names the player praised.
ui::common::AskKind<PraiseAnswer>& praiseAsk() {
    static ui::common::AskKind<PraiseAnswer> kind(
        "a praise", &LogicEventSystem::StoreAnswer, [](const PraiseAnswer& a) -> std::optional<ui::common::Answers> {
            if (a.message == nullptr) return std::nullopt;
            return ui::common::Answers::of({0, a.message->praiseuserid()});
        });
    return kind;
}

// The role store tells each viewed card it keeps, by the player's id.
ui::common::AskKind<StringArgs>& roleCardAsk() {
    static ui::common::AskKind<StringArgs> kind(
        "a player's role card", &LogicEventSystem::ViewedRoleUpdate,
        [](const StringArgs& a) -> std::optional<ui::common::Answers> { return ui::common::Answers::of({0, a.text}); });
    return kind;
}

// The profile of that player in place of the lobby's open one; a card that comes outside the
// lobby opens nothing.
void openProfile(const std::string& userId) {
    engine::Scene* lobby = runningLobby();
    if (lobby == nullptr) return;
    engine::Node* window = ui::neighbours::WindowMakers::open(kProfileClass, lobby, userId);
    if (window == nullptr) return;
    replaceOn(*lobby, kProfileClass, window, kProfileZ, kProfileName);
}

// The answer names no player: the oldest ask out takes it.
ui::common::AskKind<MushGodAnswer>& mushGodAsk() {
    static ui::common::AskKind<MushGodAnswer> kind(
        "a player's mushroom god", &LogicEventSystem::StoreAnswer,
        [](const MushGodAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

void openMushGod(const std::string& guid) {
    engine::Scene* lobby = runningLobby();
    if (lobby == nullptr) return;
    engine::Node* view = StoreWindowViews::makeMushGodCommonView(guid);
    if (view == nullptr) return;
    replaceOn(*lobby, kMushGodName, view, kMushGodPlace.z, kMushGodPlace.name.c_str());
}

}  // namespace

bool askPraise(ui::common::Asker& asker, const std::string& userId, const std::function<bool()>& send,
               std::function<void(const pto::friends::SPraisePlayer&)> answered) {
    return praiseAsk().ask(
        asker, {0, userId}, send,
        [answered = std::move(answered)](const PraiseAnswer& a) {
            if (a.message == nullptr) return;
            if (answered) {
                answered(*a.message);
            } else if (!a.message->praiseok()) {
                showPraiseConform(*a.message);
            }
        },
        // Each praise is its own request: a press after the resend time praises again, though
        // the earlier answer never came.
        {.keepEarlier = true, .sayRefused = false});
}

void showPraiseConform(const pto::friends::SPraisePlayer& answer) {
    engine::Scene* lobby = runningLobby();
    if (lobby == nullptr) return;
    // The store holds the answer: a popup up on the same player drew it on the store's event; one
    // on another player gives way to a popup on this one, which keeps its subject from its opening.
    const std::string& userId = answer.praiseuserid();
    if (engine::Node* open = ui::neighbours::windowUp(kPraiseName, lobby)) {
        const engine::WindowRecord* record = open->windowRecord();
        const bool same = record != nullptr && record->arguments.size() == 1 &&
                          std::get_if<std::string>(&record->arguments[0].value) != nullptr &&
                          *std::get_if<std::string>(&record->arguments[0].value) == userId;
        if (same) return;
        lobby->removeChild(open, true);
    }
    // A popup that does not build is dropped here.
    if (engine::Node* popup = ui::neighbours::WindowMakers::open(kPraisePlace.className, lobby, userId))
        lobby->addChild(popup, kPraisePlace.z, kPraisePlace.name);
}

bool askMushroomGod(ui::common::Asker& asker, const std::string& userId) {
    return mushGodAsk().ask(
        asker, {0, userId}, [&userId] { return MushRoomGodItemDataManager::Instance()->openMushRoomCommonView(userId); },
        // The store took the answer as about the oldest look out, as the ask did.
        [userId](const MushGodAnswer& a) {
            if (a.message != nullptr) openMushGod(userId);
        },
        {.sayRefused = false});
}

bool askRoleCard(ui::common::Asker& asker, const std::string& userId, std::function<void()> done) {
    // The store says why a request was not sent.
    return roleCardAsk().ask(
        asker, {0, userId}, [&userId] { return RoleInfoManager::s_Instance.sendGetRoleInfo(userId); },
        [done](const StringArgs& a) {
            openProfile(a.text);
            if (done) done();
        },
        {.ended = done, .sayRefused = false});
}

}  // namespace storeview

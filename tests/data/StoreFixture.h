#pragma once

// The stores' test bench: tables in a scratch root, the logic link's handler table fed with
// messages that went through their bytes, a recording send sink, recording slots whose lobby
// is a real scene node, an event recorder, an injected device clock and a pinned time zone.

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/StoreTips.h"
#include "ui/scene/CommonScene.h"
#include "util/GameUserInfo.h"
#include "util/Neighbour.h"

namespace storetest {

// The device clock the stores read.
struct FakeClock {
    static inline long seconds = 1700000000;
    static inline long micros = 0;
    static int read(struct timeval* tv, void*) {
        tv->tv_sec = seconds;
        tv->tv_usec = micros;
        return 0;
    }
};

// Whether the test's lobby is on the screen, where it hears its popups' notices; a test takes it
// off and puts it back.
inline bool& lobbyShown() {
    static bool shown = false;
    return shown;
}

// The lobby's scene node, which the test's notice holder adds the popups to: a common scene, as
// the app's lobby is, so the tips and boxes its windows show have the scene's slots to show in.
class NodeScene {
public:
    NodeScene() : scene(engine::createObject<CommonScene>()) { scene->retain(); }
    virtual ~NodeScene() { scene->release(); }
    NodeScene(const NodeScene&) = delete;
    NodeScene& operator=(const NodeScene&) = delete;
    engine::Node* getChild(const std::string& name) { return scene->getChildByName(name); }
    bool hasChild(const std::string& name) { return getChild(name) != nullptr; }
    // The lobby's own adding inside its direct child, as its notice holder does.
    bool addToChild(const std::string& parent, engine::Node* window, const std::string& name) {
        engine::Node* holder = scene->getChildByName(parent);
        if (holder == nullptr) return false;
        holder->addChild(window, 0, name);
        return true;
    }
    void removeChild(const std::string& name) { scene->removeChildByName(name, true); }
    void addChild(engine::Node* window, int z, const std::string& name) { scene->addChild(window, z, name); }
    // Name and z-order of each child, in child order.
    std::vector<std::pair<std::string, int>> children() const {
        std::vector<std::pair<std::string, int>> out;
        for (engine::Node* c : scene->getChildren()) out.emplace_back(c->getName(), c->getLocalZOrder());
        return out;
    }
    engine::Scene* scene;
    std::vector<std::string> calls;
};

// Window factories that make plain nodes named after the window, and record toasts and boxes.
class RecordingViews : public tresk::testsupport::StoreTipsHeard {
public:
    // The scene's waiting spinner, as the notices of a store's wait hold and end it.
    int linkingBoxHolds = 0;
    int linkingBoxHides = 0;

    static constexpr int kGetItemsTag = 601;
    static constexpr int kBackGiftTag = 501;
    // The boxes the lobby's notice holder stands in for, and the windows it made.
    std::vector<std::string> boxes, made;

    engine::Node* make(const std::string& kind) {
        if (kind != "UserLevelUp" && kind != "PlayerBackGift") made.push_back(kind);
        engine::Node* n = engine::Node::create();
        if (kind == "GetItemsCommon") n->setTag(kGetItemsTag);
        if (kind == "PlayerBackGift") n->setTag(kBackGiftTag);
        return n;
    }
};

// Stands in for the lobby's notice holder: opens the stores' notices on the lobby node as the
// lobby does, recording them in the views' list of made windows.
class LobbyNotices {
public:
    LobbyNotices(NodeScene& lobby, RecordingViews& views) {
        hear<data::LevelUpNotice>([&lobby, &views](const data::LevelUpNotice& n) {
            if (!onScreen()) return false;
            lobby.removeChild("UserLevelUp");
            views.made.push_back("UserLevelUp(" + std::to_string(n.newLevel) + "," + std::to_string(n.levelsGained) + ")");
            lobby.addChild(views.make("UserLevelUp"), 700, "UserLevelUp");
            return true;
        });
        hear<data::SeasonResultNotice>([&lobby, &views](const data::SeasonResultNotice&) {
            if (!onScreen()) return false;
            lobby.removeChild("SeasonResult");
            lobby.addChild(views.make("SeasonResult"), 600, "SeasonResult");
            return true;
        });
        hear<data::BackGiftNotice>([&lobby, &views](const data::BackGiftNotice& n) {
            if (!onScreen()) return false;
            engine::Node* old = lobby.getChild("BackGiftLayer");
            if (old != nullptr && old->getTag() == RecordingViews::kBackGiftTag) lobby.removeChild("BackGiftLayer");
            views.made.push_back("PlayerBackGift(" + std::to_string(n.offlineDays) + ")");
            lobby.addChild(views.make("PlayerBackGift"), 500, "BackGiftLayer");
            return true;
        });
        hear<data::MonthCardNotice>([&lobby, &views](const data::MonthCardNotice&) {
            if (!onScreen()) return false;
            lobby.removeChild("UserGetMonthCard");
            lobby.addChild(views.make("UserGetMonthCard"), 400, "UserGetMonthCard");
            return true;
        });
        hear<data::BindChannelNotice>([&lobby, &views](const data::BindChannelNotice&) {
            return lobby.addToChild("Recharge", views.make("BindChannelHUD"), "BindChannel");
        });
        // The items-gained popup: the open one takes the items. These two are heard only while
        // the lobby is the running scene, as the lobby hears them only while on screen.
        hear<data::ItemsGainedNotice>([&lobby, &views](const data::ItemsGainedNotice&) {
            if (data::StoreSlots::sceneType() != data::kSceneLobby) return false;
            engine::Node* open = lobby.getChild("GetItemsCommon");
            if (open == nullptr || open->getTag() != RecordingViews::kGetItemsTag)
                lobby.addChild(views.make("GetItemsCommon"), 600, "GetItemsCommon");
            views.made.push_back("updateLayer");
            return true;
        });
        hear<data::ActivityPanelNotice>([&lobby](const data::ActivityPanelNotice&) {
            if (data::StoreSlots::sceneType() != data::kSceneLobby) return false;
            lobby.calls.push_back("openActivityPanel(-1)");
            return true;
        });
        // The scene's boxes, recorded as the views' boxes: "text", "text|page N", "text||yes".
        hear<data::InfoBoxNotice>([&views](const data::InfoBoxNotice& n) {
            views.boxes.push_back(n.text);
            return true;
        });
        hear<data::RechargeBoxNotice>([&views](const data::RechargeBoxNotice& n) {
            views.boxes.push_back(n.text + "|page " + std::to_string(n.page));
            return true;
        });
        hear<data::BindAccountBoxNotice>([&views](const data::BindAccountBoxNotice& n) {
            views.boxes.push_back(n.text + "||" + n.yesLabel);
            return true;
        });
        // The recharge page's wait, on the spinner that lets go by itself.
        hear<data::RechargeWaitNotice>([&views](const data::RechargeWaitNotice& n) {
            if (n.out) {
                views.made.push_back("LinkingBox(" + n.text + ",auto)");
                ++views.linkingBoxHolds;
            } else {
                ++views.linkingBoxHides;
            }
            return true;
        });
        hear<data::GuildJoinedNotice>([&lobby](const data::GuildJoinedNotice&) {
            if (data::StoreSlots::sceneType() != data::kSceneLobby) return false;
            lobby.calls.push_back("guildJoined");
            return true;
        });
        hear<data::NewFansNotice>([&lobby](const data::NewFansNotice&) {
            if (data::StoreSlots::sceneType() != data::kSceneLobby) return false;
            lobby.calls.push_back("showNewFansTip");
            return true;
        });
        // The mushroom-god popup records the component and tells the store it shows.
        hear<data::MushCombNotice>([this, &lobby, &views](const data::MushCombNotice& n) {
            if (refuseMushComb) return false;
            views.made.push_back("ShowMushComb(" + std::to_string(n.record.uid) + ")");
            lobby.addChild(engine::Node::create(), MushRoomGodItemDataManager::kPopupZ,
                           MushRoomGodItemDataManager::kPopupName);
            MushRoomGodItemDataManager::Instance()->combPopupShown(true);  // as the popup's entry tells
            return true;
        });
    }
    ~LobbyNotices() {
        for (const std::function<void()>& stop : stops_) stop();
    }
    LobbyNotices(const LobbyNotices&) = delete;
    LobbyNotices& operator=(const LobbyNotices&) = delete;

    bool refuseMushComb = false;

    // The lobby hears its popups' notices only while it is the running scene: shown, and named
    // by the scene manager (a scene being left hears none).
    static bool onScreen() {
        return lobbyShown() && data::StoreSlots::sceneType() == data::kSceneLobby;
    }

    template <class T>
    void hear(typename data::StoreNotices<T>::Hear react) {
        const uint64_t id = data::StoreNotices<T>::listen(engine::doors::key(), std::move(react));
        stops_.push_back([id] { data::StoreNotices<T>::stop(engine::doors::key(), id); });
    }

private:
    std::vector<std::function<void()>> stops_;
};

class RecordingSceneManager : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return sceneType; }
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override { sounds.push_back(id); return -1; }
    void setGameUserInfo(int stage, const GameUserInfo& info) override {
        userInfos.emplace_back(stage, info);
    }
    void trackEvent(const std::string& name, const std::string&) override { tracked.push_back(name); }
    bool isVisitor() override { return visitor; }
    bool visitor = false;
    int sceneType = 3;
    std::vector<int> sounds;
    std::vector<std::pair<int, GameUserInfo>> userInfos;
    std::vector<std::string> tracked;
};

// Records the fires of chosen event sets as "Name" or "Name(v1,v2...)".
class EventRecorder : public ILogicEventHandler {
public:
    using Describe = std::function<std::string(const LogicEventArgs&)>;
    void watch(LogicEventSet& set, const std::string& name, Describe describe = nullptr) {
        set.RegisterCallback(engine::doors::key(), this, [this, name, describe](const LogicEventArgs& a) {
            fired.push_back(describe ? name + "(" + describe(a) + ")" : name);
            return true;
        });
    }
    void watch(LogicEventSet* set, const std::string& name, Describe describe = nullptr) { watch(*set, name, describe); }
    std::vector<std::string> take() { return std::exchange(fired, {}); }
    std::vector<std::string> fired;
};

struct Sent {
    int id;
    std::string bytes;
};

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        setenv("TZ", "CST-8", 1);  // eight hours east of UTC, no daylight saving
        tzset();
        pto::PtoRegistry::initRegistry();
        previousClock_ = CTimeMgr::setDeviceClock(&FakeClock::read);
        FakeClock::seconds = 1700000000;
        FakeClock::micros = 0;
        previousSink_ = data::LogicLink::setSendSink(
            [this](int id, const google::protobuf::MessageLite& m) { sent.push_back({id, m.SerializeAsString()}); });
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneManager);
        lobbyShown() = true;
    }
    ~StoreTest() override {
        data::StoreSlots::setSceneManager(nullptr);
        lobbyShown() = false;
        data::LogicLink::setSendSink(previousSink_);
        CTimeMgr::setDeviceClock(previousClock_);
        engine::AutoreleasePool::getInstance().clear();
    }

    template <class T>
    void deliver(const T& message) {
        tresk::testsupport::deliverEncoded(message);
    }
    template <class T>
    std::vector<T> takeSent() {
        return tresk::testsupport::takeSentOf<T>(sent);
    }
    // A button of the window named asking its store, in its press: when the store says its
    // request did not go, the window tells the player (its tip, recorded as kNotSentTip).
    static constexpr const char* kNotSentTip = "the window's not-sent tip";
    template <class F>
    bool pressAsking(std::string window, F&& ask) {
        return tresk::testsupport::asPressOf(std::move(window), [&] {
            const bool asked = std::forward<F>(ask)();
            if (!asked) views.windowTip(kNotSentTip);
            return asked;
        });
    }

    configtest::ScratchRoot root;
    LogicEventSystem events;
    EventRecorder recorder;
    RecordingViews views;
    RecordingSceneManager sceneManager;
    NodeScene lobby;
    NodeScene battle;
    LobbyNotices notices{lobby, views};
    std::vector<Sent> sent;

private:
    CTimeMgr::DeviceClock previousClock_;
    data::LogicLink::SendSink previousSink_;
};

// Feeds a handled id what a hostile or broken server could send: a message of another class,
// null, and an empty message (every optional field absent) in each of the given scenes.
template <class Wrong>
void dispatchOddMessages(int id, RecordingSceneManager& scenes, std::initializer_list<int> sceneTypes) {
    Wrong wrong;
    data::LogicLink::dispatch(engine::doors::key(), id, &wrong);
    data::LogicLink::dispatch(engine::doors::key(), id, nullptr);
    for (int scene : sceneTypes) {
        scenes.sceneType = scene;
        std::unique_ptr<pto::Message> empty(zeph::net::ProtocolMap::createProtocol(id));
        ASSERT_NE(empty, nullptr);
        data::LogicLink::dispatch(engine::doors::key(), id, empty.get());
    }
}

inline std::string int2(const LogicEventArgs& a) {
    const auto& v = static_cast<const Int2Args&>(a);
    return std::to_string(v.value1) + "," + std::to_string(v.value2);
}
inline std::string int1(const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); }

}  // namespace storetest

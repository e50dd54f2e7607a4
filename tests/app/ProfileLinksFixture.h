#pragma once

// The lobby with the application's own answers and a logic server on 127.0.0.1: the player
// windows open from their real openers (server frames through the handler table), and what
// they send is read back by the server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "common/common.pb.h"
#include "data/role/RoleInfoManager.h"
#include "data/StoreSlots.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "platform/SDKManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/UiTexts.h"
#include "testkit/AppWays.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/common/Asker.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/PlayerAsks.h"

namespace profilelinks {

using lobbytest::idOf;
using Touch = engine::ui::TouchEventType;

class ProfileLinks : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The app's views and screens, not the fixture's stand-ins.
        ui::neighbours::Neighbour<ui::neighbours::MatchScreensCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::install(nullptr);
        app::installLinks();
        for (int id : {3004, 504, 5050, 3011, 543, 544, 40150, 40151, 40152, 80001, 20100, 20101, 20102, 20111})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(80002, "Watch #1?");
        tresk::testsupport::addUiText(556, "Praise no. #1");
        for (int id = 557; id <= 568; ++id) tresk::testsupport::addUiText(id, "R" + std::to_string(id));
        for (int id = 691; id <= 693; ++id) tresk::testsupport::addUiText(id, "Op" + std::to_string(id));
        CFriendDataMgr::Instance();
        SpectatorInfoManager::s_Instance.init();
    }
    void TearDown() override {
        h.reset();
        app::uninstallLinks();
        CFriendDataMgr::destroyInstance();
        SpectatorInfoManager::s_Instance.unregisterHandlers();
        SpectatorInfoManager::s_Instance.clear();
        LobbyTest::TearDown();
    }

    // The lobby on a connected logic line.
    MainScene* enterConnected() {
        EXPECT_TRUE(h->connect());
        return enter(false);
    }
    // The same, with the SDK binding the scene manager keeps current: its calls reach the host.
    MainScene* enterWithSdk() {
        MainScene* s = enterConnected();
        SDKManager* sdk = SceneManager::Instance()->m_pSDKManager;
        if (sdk == nullptr) {
            sdk = SceneManager::systems().makePlatform();
            SceneManager::Instance()->m_pSDKManager = sdk;
        }
        SDKManager::setCurrent(sdk);
        return s;
    }
    // The host calls of that name so far, each as its name and its int and text arguments.
    static std::vector<std::string> hostCalls(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : engine::HostBridge::getInstance().getCalls()) {
            if (c.name != name) continue;
            std::string line = c.name;
            for (const auto& a : c.args) {
                if (const int* i = std::get_if<int>(&a)) line += " " + std::to_string(*i);
                if (const std::string* t = std::get_if<std::string>(&a)) line += " " + *t;
            }
            out.push_back(line);
        }
        return out;
    }
    // The server sends; the client handles it at once.
    template <class M>
    void serverSends(const M& m) {
        ASSERT_TRUE(h->deliver(idOf<M>(), m));
        h->handleAll();
    }
    // A window asks for a player's card, as a head or a row does, and the server answers with
    // it: the profile opens on the lobby.
    // Asked as a player head's press asks it.
    void askedCardArrives(const pto::common::SSynRoleInfo& m) {
        {
            const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, cardAsker.who());
            EXPECT_TRUE(storeview::askRoleCard(cardAsker, m.userinfo().userid()));
        }
        serverSends(m);
    }
    ui::common::Asker cardAsker{"a player head"};
    template <class M>
    std::vector<M> sent(size_t atLeast = 0) {
        if (atLeast > 0) {
            EXPECT_TRUE(h->waitForSent(idOf<M>(), atLeast));
        }
        return h->sentOf<M>(idOf<M>());
    }
    // What the server has read so far (final after a marker()).
    template <class M>
    size_t sentCount() {
        return h->sentFrames(idOf<M>()).size();
    }
    // A request sent after everything before it: once the server has it, it has read all
    // that came before, so counts taken after it are final. The screens send role requests
    // too, some maybe still on their way: only the marker's own are counted.
    void marker() {
        auto markers = [this] {
            size_t n = 0;
            for (const auto& r : sent<pto::common::CGetRoleInfo>()) n += r.userid() == "zz-marker";
            return n;
        };
        const size_t before = markers();
        {
            // Sent as a player head's press sends a card request.
            const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "a player head");
            RoleInfoManager::s_Instance.sendGetRoleInfo("zz-marker");
        }
        EXPECT_TRUE(tresk::testsupport::LoopbackTcpServer::waitUntil([&] { return markers() > before; }));
    }
    // The toast shown last, or "" for none.
    static std::string lastTip() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    static engine::Node* at(engine::Node* n, const std::string& path) { return n ? n->getChildByPath(path) : nullptr; }
    static std::string textAt(engine::Node* n, const std::string& path) {
        return nodes::getText(at(n, path));
    }
    static bool shownAt(engine::Node* n, const std::string& path) {
        engine::Node* c = at(n, path);
        return c != nullptr && c->isVisible();
    }
    // A touch release on the widget, through its listener.
    static void release(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
    }
    // The world centre of a node.
    static engine::Vec2 centre(engine::Node* n) {
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
};

// The chat window neighbour as a recording double: what was made and opened.
struct RecordingChats : ui::neighbours::ChatWindowCalls {
    std::vector<std::string> calls;
    engine::Node* makeChat(int kind, int channel, bool compact) override {
        calls.push_back("makeChat " + std::to_string(kind) + " " + std::to_string(channel) + " " + std::to_string(compact));
        return tresk::testsupport::standInWindow("Chat");
    }
    void createNewChat(engine::Node*, const std::string& userId, const std::string& name, unsigned headIcon, int sex,
                       int onlineStatus, int vipLevel, bool frozen) override {
        calls.push_back("createNewChat " + userId + " " + name + " " + std::to_string(headIcon) + " " +
                        std::to_string(sex) + " " + std::to_string(onlineStatus));
        lastVip = std::to_string(vipLevel) + (frozen ? " frozen" : "");
    }
    std::string lastVip;
};

inline pto::friends::FriendInfo friendRecord(const std::string& id, int types, const std::string& name = "") {
    pto::friends::FriendInfo r;
    r.set_userid(id);
    r.set_sex(1);
    r.set_headicon(2);
    r.set_nickname(name.empty() ? "n" + id : name);
    r.set_status(static_cast<pto::user::OnlineStatus>(3));
    r.set_friendtype(static_cast<uint32_t>(types));
    return r;
}

}  // namespace profilelinks

/*
 * Gives a season test a lobby made of doubles, listeners that write what the windows announce into
 * `fired`, and short helpers to fill the stores and read back what is drawn or sent. SetUp puts
 * these on top of the base bench; TearDown takes the listeners off, removes the windows, empties
 * the stores and leaves the base for last. The stores outlive a single test, so a value left in
 * them would be read by the next one. The helpers that fill stores fire no event, so a test that
 * wants an open window to react fires it itself.
 */
#pragma once

// The season windows' bench: the activity windows' bench (harness, application links, texts
// that read "<id>:#1,#2,#3", a recording lobby) with the application's own store views, the
// box manager, a record of the events the windows fire, and the stores the windows read
// cleared around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/item/ItemRecords.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "events/LogicEventSystem.h"
#include "tests/ui/activities/ActivityFixture.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyCalls.h"
#include "testkit/AppWays.h"

namespace seasontest {

using activitytest::TouchEventType;
using ui::neighbours::Neighbour;

// The lobby as the season windows reach it: a lobby scene or not, matching or not, and the
// team rooms it was asked to open.
class LobbyDouble : public activitytest::Lobby {
public:
    bool isLobbyScene() override { return lobbyScene; }
    // A request is kept as "mapId/password", so map 12 with password "ab" reads "12/ab". It is
    // recorded even when `roomSent` is false and the caller is told that it failed.
    bool createGroupTeam(int mapId, const std::string& password) override {
        rooms.push_back(std::to_string(mapId) + "/" + password);
        return roomSent;
    }
    bool lobbyScene = true;
    bool roomSent = true;
    std::vector<std::string> rooms;
};

class MatchingDouble : public ui::neighbours::LobbyCalls {
public:
    bool isMatching() override { return matching; }
    bool matching = false;
};

class LobbySceneType : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return data::kSceneLobby; }
};

class SeasonTest : public activitytest::ActivityWindowsTest {
protected:
    void SetUp() override {
        ActivityWindowsTest::SetUp();
        activitytest::registerTexts({100, 101, 102, 103, 111, 112, 113, 114, 115, 217, 591, 592, 2603, 10717, 11521, 11523,
                                     11524, 11529, 11530});
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&seasonLobby);
        prevMatching = Neighbour<ui::neighbours::LobbyCalls>::swap(&matching);
        seasonLobby.node = scene;
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        if (LogicEventSystem* e = events()) {
            // The address of `recorder` identifies these callbacks, and TearDown must pass the
            // same one to take them off. The lambdas capture the fixture, so they must not stay
            // registered after it is gone.
            e->SaveStarCardSwitch.RegisterCallback(engine::doors::key(), &recorder, [this](const LogicEventArgs&) {
                fired.push_back("switch");
                return true;
            });
            e->PanelClosed.RegisterCallback(engine::doors::key(), &recorder, [this](const LogicEventArgs& a) {
                // The pointer form of the cast gives null for another argument class, which is
                // then recorded as "closed ?" instead of throwing.
                const auto* s = dynamic_cast<const StringArgs*>(&a);
                fired.push_back("closed " + (s != nullptr ? s->text : std::string("?")));
                return true;
            });
        }
    }
    void TearDown() override {
        // Only a test that called enterLobby() has a saved slot; without the flag the null
        // `prevSceneType_` would be swapped in.
        if (inLobby_) {
            korvo_util::Neighbour<data::SceneManagerSlot>::swap(prevSceneType_);
            lobby::stopStoreNotices(*scene);
        }
        RoleInfoManager::s_Instance.unregisterHandlers();
        if (LogicEventSystem* e = events()) {
            e->SaveStarCardSwitch.UnRegisterCallback(engine::doors::key(), &recorder);
            e->PanelClosed.UnRegisterCallback(engine::doors::key(), &recorder);
        }
        // The listeners are already off, so windows removed here add nothing to `fired`, and the
        // stores are still filled while the windows go.
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        Neighbour<ui::neighbours::LobbyCalls>::swap(prevMatching);
        ItemManager::s_pItemManager.m_items.clear();
        ItemManager::s_pItemManager.m_unshownGains.clear();
        ItemManager::s_pItemManager.m_protectStarCard = false;
        CStoreDataInfoMgr::Instance()->Clear();
        CStoreDataInfoMgr::Instance()->m_itemToCommodity.clear();
        RoleInfoManager& roles = RoleInfoManager::s_Instance;
        roles.m_curSeasonId = 0;
        roles.m_curSeasonRemainTime = 0;
        roles.m_historySeasons.clear();
        roles.m_pendingSeasonResult.reset();
        roles.m_shownSeasonResult.reset();
        roles.m_seasonRewardsTaken = false;
        roles.m_selfInfo = RoleInfo();
        roles.m_fightRewardBoxes.clear();
        roles.m_activityGames.clear();
        roles.m_openFightLevels.clear();
        CTimeMgr::Instance()->mapOpenInfos.clear();
        ActivityWindowsTest::TearDown();
    }

    // The stores see the test scene as the running lobby.
    void enterLobby() {
        lobby::hearStoreNotices(*scene);
        // Call this at most once in a test: a second swap would return `lobbyType_` itself and
        // lose the slot to put back.
        prevSceneType_ = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&lobbyType_);
        inLobby_ = true;
    }

    // Replaces any earlier record of the item. A count of 0 leaves a record that holds zero, not a
    // missing one.
    static void own(int itemId, int count) {
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, count);
    }
    static void booty(int count) { own(ItemManager::kBooty, count); }

    // The child of the scene by name, as its class.
    template <class W>
    W* child(const std::string& name) const {
        return dynamic_cast<W*>(scene->getChildByName(name));
    }
    // Looks at direct children only and compares addresses without reading through `n`, so it can
    // be asked about a window that has closed.
    bool onScene(const engine::Node* n) const {
        for (engine::Node* c : scene->getChildren())
            if (c == n) return true;
        return false;
    }
    // Empty when there is no box, no root or a hidden one, so a match on the text also proves that
    // the box is up.
    std::string confirmText() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        if (box == nullptr || box->getRoot() == nullptr || !box->getRoot()->isVisible()) return "";
        return textAt(box->getRoot(), "Root/Wnd/Tips");
    }
    // Frames of the harness covering `seconds`.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame, so a quotient of 23.99 gives 24 frames and
        // not 23.
        const int n = static_cast<int>(seconds / tresk::testsupport::ScreenTestHarness::kFrame + 0.5f);
        h->frames(n);
    }
    int sentCount(int id) { return static_cast<int>(h->sentFrames(id).size()); }
    template <class M>
    int sentCountOf() {
        return sentCount(data::LogicLink::idOf<M>());
    }
    // Every send before this call has reached the server.
    void flush() { ASSERT_TRUE(h->waitForEverySent()); }

    // Has no behaviour of its own; it serves as the identity the callbacks are registered under.
    struct Recorder : ILogicEventHandler {};
    Recorder recorder;
    std::vector<std::string> fired;
    LobbyDouble seasonLobby;
    MatchingDouble matching;
    ui::neighbours::LobbyCalls* prevMatching = nullptr;

private:
    LobbySceneType lobbyType_;
    data::SceneManagerSlot* prevSceneType_ = nullptr;
    bool inLobby_ = false;
};

}  // namespace seasontest

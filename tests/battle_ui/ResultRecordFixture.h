#pragma once

// The activity and battle-royale screens on the bench: the game-over summary built per test,
// and the requests for it counted on the logic connection.

#include "ResultFixture.h"
#include "common/common.pb.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace resulttest {

// The friend and activity stores as these screens reach them.
struct RecordNeighbours : Neighbours {
    std::optional<std::string> victory;
    std::vector<std::string> followStyled;
    std::optional<std::string> activityVictoryText() override { return victory; }
    void setFollowButton(engine::Node*, const std::string& userId) override { followStyled.push_back(userId); }
};

class RecordScreenTest : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        ui::neighbours::BattleResults::swap(&stores);
        NetworkStatusManager::getSingleton()->m_ullMatchId = 51;
    }
    // A result screen on the match, an entity's record and rank, opened as the battle scene
    // opens it: one without the record still comes up with its layout only, and built() tells
    // which.
    template <class Screen>
    Screen* openOnRecord(const char* name, int z, int key, int rank, uint64_t matchId = 51) {
        return tresk::testsupport::openedOnScene<Screen>(
            h.runningScene(), name, z,
            [](uint64_t match, int entityKey, int r) -> Screen* {
                Screen* made = Screen::create();
                built() = made != nullptr && made->initLayer(match, entityKey, r);
                return made;
            },
            matchId, key, rank);
    }
    // A result screen on the match, a seat and the rank, as the battle scene opens the
    // battle-royale screen.
    template <class Screen>
    Screen* openOnSeat(const char* name, int z, int seat, int rank) {
        return tresk::testsupport::openedOnScene<Screen>(
            h.runningScene(), name, z,
            [](uint64_t match, int s, int r, int lived) -> Screen* {
                Screen* made = Screen::create();
                built() = made != nullptr && made->initLayer(match, s, r, lived);
                return made;
            },
            uint64_t{51}, seat, rank, Screen::fightingSeconds());
    }
    static bool& built() {
        static bool was = false;
        return was;
    }
    // A summary of (award type, value, items of (id, count)).
    struct Award {
        int type;
        uint32_t value;
        std::vector<std::pair<int, uint32_t>> items;
    };
    static pto::common::SSyncGameOverInfo summary(const std::vector<Award>& awards) {
        pto::common::SSyncGameOverInfo m;
        for (const Award& a : awards) {
            auto* e = m.add_awardinfolist();
            e->set_awardtype(static_cast<pto::common::AwardType>(a.type));
            e->set_value(a.value);
            for (auto [id, count] : a.items) {
                auto* item = e->add_iteminfo();
                item->set_itemid(static_cast<uint32_t>(id));
                item->set_itemnum(count);
            }
        }
        return m;
    }
    // A summary as the role store keeps it from the logic connection (the screens waiting for
    // it hear it then).
    static void keep(const pto::common::SSyncGameOverInfo& m) {
        tresk::testsupport::asHandlingOf("pto.common.SSyncGameOverInfo",
                                         [&] { RoleInfoManager::s_Instance.processSSyncGameOverInfo(m); });
    }
    static void forgetSummary() { RoleInfoManager::s_Instance.m_matchSummary.reset(); }
    // The summary as it comes: the role store keeps it, then the screen reacts.
    template <class S>
    static void deliver(S* screen, const pto::common::SSyncGameOverInfo& m) {
        keep(m);
        auto view = pto::StockMessage<pto::common::SSyncGameOverInfo>::borrow(const_cast<pto::common::SSyncGameOverInfo&>(m));
        screen->processSSyncGameOverInfo(&view, nullptr);
    }
    // The game-over requests sent so far: a marker sent after them arrives after them.
    size_t requests() {
        auto* marker = new pto::common::CShareReward();
        marker->set_sharecode("marker");
        marker->set_sharetype(pto::common::SHARE_TYPE_101);
        // As the result screen's share press sends it.
        tresk::testsupport::asPressOf(std::string("BattleResult"), [&] { LogicNet::Instance()->SendCmd(marker, false); });
        EXPECT_TRUE(h.waitForSent(6513, ++markers));
        for (const auto& r : h.sentOf<pto::room::CPlayerGameOver>(2049)) EXPECT_EQ(r.matchid(), 51u);
        return h.sentFrames(2049).size();
    }
    static std::string playing(const engine::Node* n) {
        auto* t = n != nullptr ? dynamic_cast<engine::Timeline*>(n->getActionByTag(engine::Node::kInvalidTag)) : nullptr;
        return t != nullptr ? t->getCurrentAnimation() : "";
    }
    RecordNeighbours stores;
    size_t markers = 0;
};

}  // namespace resulttest

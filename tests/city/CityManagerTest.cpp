// A city visit through the manager: server messages, the own stick and actions, the pool,
// the shadow flag file and the inputs the manager refuses or mends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "GameCity/CityUtils/CityUtils.h"
#include "GameCity/Manager/CityManager.h"
#include "city/city.pb.h"
#include "engine/base/FileUtils.h"
#include "net/Message.h"
#include "tests/city/CityFixture.h"

namespace {

using citytest::BusRecorder;
using citytest::CityTest;

// A short form of a server player, so that a test can write a whole message on one line.
struct P {
    std::string id;
    float x, y;
    int state;  // 1 standing, 2 moving
    std::vector<std::pair<float, float>> line;
    uint32_t dir = 0;
    uint32_t speed = 200;
};

void fill(pto::city::Player* out, const P& p) {
    out->set_userid(p.id);
    out->mutable_curpos()->set_x(p.x);
    out->mutable_curpos()->set_y(p.y);
    out->set_state(static_cast<pto::city::PlayerState>(p.state));
    for (auto [x, y] : p.line) {
        auto* pt = out->add_targetline();
        pt->set_x(x);
        pt->set_y(y);
    }
    out->set_curdir(p.dir);
    // A speed of 0 leaves the field out of the message, which lets a test present a player with no
    // speed at all.
    if (p.speed != 0) out->set_speed(p.speed);
}

pto::city::SEnterCity enterCity(const P& self, const std::vector<P>& others) {
    pto::city::SEnterCity m;
    fill(m.mutable_self(), self);
    for (const P& o : others) fill(m.add_others(), o);
    return m;
}

// The number is the sequence number that the manager compares with its own when the message
// concerns the own player.
pto::city::SMove moveOf(const std::string& id, uint32_t number, float x, float y, std::vector<std::pair<float, float>> line) {
    pto::city::SMove m;
    m.set_userid(id);
    m.set_number(number);
    m.mutable_curpos()->set_x(x);
    m.mutable_curpos()->set_y(y);
    for (auto [px, py] : line) {
        auto* pt = m.add_targetline();
        pt->set_x(px);
        pt->set_y(py);
    }
    return m;
}

pto::city::SStop stopOf(const std::string& id, uint32_t number, float x, float y, uint32_t dir) {
    pto::city::SStop m;
    m.set_userid(id);
    m.set_number(number);
    m.mutable_curpos()->set_x(x);
    m.mutable_curpos()->set_y(y);
    m.set_curdir(dir);
    return m;
}

class Visit : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        // The recorder is attached before the manager starts, so no announcement is missed. The
        // own id must be known before an enter message arrives, since the manager treats that
        // player differently.
        rec = std::make_unique<BusRecorder>(*bus);
        city()->init();
        city()->setMyPlayerId("me");
    }
    void TearDown() override {
        // The recorder refers to the bus, so it has to go before the base class tears down.
        rec.reset();
        CityTest::TearDown();
    }
    static CityManager* city() { return CityManager::Instance(); }
    CityPlayer* player(const std::string& id) { return city()->findPlayer(id); }
    // By default the own player is sent as moving, facing 90 and with a line to walk, which shows
    // what the manager drops for it.
    void enter(const std::vector<P>& others, P self = {"me", 1000, 1000, 2, {{1500, 1000}}, 90}) {
        city()->processSCityEnterCity(enterCity(self, others));
    }
    void frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) city()->update(dt);
    }

    std::unique_ptr<BusRecorder> rec;
};

TEST_F(Visit, EntryWithThreeOthersAnnouncesFourAndTheOwnStandsAtItsPlace) {
    enter({{"b", 2000, 2000, 1, {}, 45}, {"a", 3000, 3000, 2, {{3100, 3000}}}, {"c", 100, 100, 1, {}}});
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"enter me", "enter b", "enter a", "enter c"}));
    ASSERT_EQ(city()->players().size(), 4u);
    CityPlayer* me = player("me");
    EXPECT_EQ(me->getPos().x, 1000.0f);
    EXPECT_EQ(me->getPos().y, 1000.0f);
    // The message said moving with direction 90 and one target, yet the own player keeps just its
    // position: it stands, faces 0 and has no path. Others, such as a, do take over the state sent
    // for them.
    EXPECT_EQ(me->getStatus(), MoveStatus_Stand);
    EXPECT_EQ(me->faceDir(), 0.0f);
    EXPECT_TRUE(me->targets().empty());
    EXPECT_EQ(player("b")->faceDir(), 45.0f);
    EXPECT_EQ(player("a")->getStatus(), MoveStatus_Move);
    // Walked in user-id order, not in the order of arrival.
    std::vector<std::string> order;
    for (const auto& [id, p] : city()->players()) order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "me"}));
}

TEST_F(Visit, PlayersEnterInMessageOrderWithTheirPaths) {
    enter({});
    rec->lines.clear();
    pto::city::SPlayerEnter m;
    fill(m.add_enterplayers(), {"z", 1000, 2000, 2, {{1000, 2100}, {900, 2100}}});
    fill(m.add_enterplayers(), {"y", 500, 500, 1, {}, 270});
    city()->processSCityPlayerEnter(m);
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"enter z", "enter y"}));
    const auto& path = player("z")->targets();
    ASSERT_EQ(path.size(), 2u);
    // Directions come from one point to the next: from (1000, 2000) up to (1000, 2100) is 90, and
    // from there left to (900, 2100) is 180.
    EXPECT_EQ(path[0].dir, 90.0f);
    EXPECT_EQ(path[1].dir, 180.0f);
    EXPECT_EQ(path[1].pos.x, 900.0f);
    // A standing player is sent without a line but still gets one point, which makes it stand and
    // carries the direction from the message.
    ASSERT_EQ(player("y")->targets().size(), 1u);
    EXPECT_EQ(player("y")->targets()[0].arriveStatus, MoveStatus_Stand);
    EXPECT_EQ(player("y")->targets()[0].dir, 270.0f);
}

TEST_F(Visit, LeavingAnnouncesEvenAnUnknownIdAndPoolsThePlayer) {
    enter({{"b", 2000, 2000, 1, {}}});
    CityPlayer* b = player("b");
    rec->lines.clear();
    pto::city::SPlayerLeave leave;
    leave.add_userid("nobody");
    leave.add_userid("b");
    city()->processSCityPlayerLeave(leave);
    // The word none marks a leave fired without a player object; listeners must expect that for an
    // unknown id.
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"leave nobody none", "leave b"}));
    EXPECT_EQ(player("b"), nullptr);
    // Two ids were sent but one object existed, so one goes to the pool.
    ASSERT_EQ(city()->pool().size(), 1u);

    pto::city::SPlayerEnter back;
    fill(back.add_enterplayers(), {"d", 10, 10, 1, {}});
    city()->processSCityPlayerEnter(back);
    EXPECT_EQ(player("d"), b);  // the same object, taken from the pool
    EXPECT_TRUE(city()->pool().empty());
    EXPECT_EQ(b->getUserId(), "d");
    EXPECT_TRUE(b->isAlive());

    // Known already: announced again, left where it is.
    b->setPos({20, 20});
    rec->lines.clear();
    // For a known id the position and speed passed in are ignored and the existing object is
    // returned, so a repeated enter cannot move anybody.
    EXPECT_EQ(city()->createCityPlayer("d", {900, 900}, 100), b);
    EXPECT_EQ(rec->lines, std::vector<std::string>{"enter d"});
    EXPECT_EQ(b->getPos().x, 20.0f);

    // deInit announces a leave for each remaining player in user-id order and then forgets the own
    // id.
    city()->deInit();
    EXPECT_EQ(rec->lines, (std::vector<std::string>{"enter d", "leave d", "leave me"}));
    EXPECT_TRUE(city()->players().empty());
    EXPECT_EQ(city()->getMyPlayerId(), "");
}

TEST_F(Visit, OwnMovesAreStaleOrWithinASecondOfWalking) {
    enter({});
    // From here on, own messages numbered below 5 are stale, while 5 itself is still considered.
    city()->setMsgNumber(5);
    CityPlayer* me = player("me");
    city()->processSCityMove(moveOf("me", 3, 3000, 3000, {{3100, 3000}}));
    EXPECT_EQ(me->getPos().x, 1000.0f);  // stale, though far
    city()->processSCityMove(moveOf("me", 5, 1050, 1000, {{1100, 1000}}));
    EXPECT_EQ(me->getPos().x, 1000.0f);  // 50 pixels at 200: no snap
    EXPECT_TRUE(me->targets().empty());
    // 300 pixels at speed 200 are 1.5 s of walking, more than the one second allowed, so the
    // position is taken over. The 50 pixels before were 0.25 s.
    city()->processSCityMove(moveOf("me", 6, 1300, 1000, {{1400, 1000}}));
    EXPECT_EQ(me->getPos().x, 1300.0f);
    // The same staleness rule holds for stops: 4 is below 5, so the distant position is ignored.
    city()->processSCityStop(stopOf("me", 4, 2000, 2000, 0));
    EXPECT_EQ(me->getPos().x, 1300.0f);
}

TEST_F(Visit, AStopThirtyPixelsAheadIsReachedThroughATimedSegment) {
    enter({{"b", 2000, 2000, 1, {}}});
    frames(1);
    CityPlayer* b = player("b");
    // 30 pixels are too few to snap, as 200 would be one second of walking, but enough for a
    // catch-up: a timed segment to 2060 first, then the stop point itself.
    city()->processSCityStop(stopOf("b", 1, 2030, 2000, 0));
    ASSERT_EQ(b->targets().size(), 2u);
    EXPECT_EQ(b->targets()[0].moveType, 1);
    float maxX = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        maxX = std::max(maxX, b->getPos().x);
    }
    // The peak lies between these limits because the player walks the timed segment towards 2060
    // before it turns back to 2030.
    EXPECT_GT(maxX, 2045.0f);  // ahead along CurDir past the stop, then back
    EXPECT_LE(maxX, 2060.0f);
    EXPECT_EQ(b->getStatus(), MoveStatus_Stand);
    // Within 10 pixels is enough, since a stop point counts as reached inside that radius.
    EXPECT_LT(std::fabs(b->getPos().x - 2030.0f), 10.0f);
}

TEST_F(Visit, OwnStickAndActions) {
    enter({{"b", 2000, 2000, 1, {}}});
    rec->lines.clear();
    CityPlayer* me = player("me");
    CityThumbnailMoveArgs stick;
    stick.dir = 90;
    bus->CityThumbnailMove.FireEvent(stick, true);
    ASSERT_EQ(rec->moves.size(), 1u);
    ASSERT_EQ(rec->moves[0].targetLine.size(), 1u);
    EXPECT_EQ(rec->moves[0].targetLine[0].x, 1000.0f);
    // Up from y 1000 by 5 x 200 pixels.
    EXPECT_EQ(rec->moves[0].targetLine[0].y, 2000.0f);  // five seconds at 200
    EXPECT_EQ(me->faceDir(), 90.0f);
    frames(15);
    // 15 frames of 1/30 s are half a second, which at speed 200 makes 100 pixels.
    EXPECT_NEAR(me->getPos().y, 1100.0f, 0.01f);

    // A direction of -1 means the stick was let go. The stop that goes out keeps the last walking
    // direction, 90, and not the -1.
    stick.dir = -1;
    bus->CityThumbnailMove.FireEvent(stick, true);
    ASSERT_EQ(rec->stops.size(), 1u);
    EXPECT_EQ(rec->stops[0].dir, 90.0f);
    frames(5);
    EXPECT_NEAR(me->getPos().y, 1100.0f, 0.01f);

    CityClickActionArgs click;
    click.actionId = 2;
    bus->CityClickAction.FireEvent(click, true);
    // The own action is queued and announced at once, without waiting for an answer from the
    // server.
    ASSERT_EQ(me->actions().size(), 1u);
    EXPECT_EQ(rec->lines.back(), "action 2");

    // Another player's action is queued; the own echo is not.
    pto::city::SAction act;
    act.set_userid("b");
    act.set_action(3);
    city()->processSCityPlayAction(act);
    ASSERT_EQ(player("b")->actions().size(), 1u);
    EXPECT_EQ(player("b")->actions()[0].pos.x, 0.0f);
    act.set_userid("me");
    act.set_action(1);
    city()->processSCityPlayAction(act);
    // No frame has run since the click, so action 2 is still waiting; had the echo been accepted,
    // action 1 would have joined or replaced it.
    EXPECT_EQ(me->actions()[0].actionId, 2);

    // Without the own player the stick does nothing.
    city()->setMyPlayerId("gone");
    rec->lines.clear();
    bus->CityThumbnailMove.FireEvent(stick, true);
    EXPECT_TRUE(rec->lines.empty());
}

TEST_F(Visit, MendedInputs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    P bad = {"n", nan, 10, 1, {}};
    P badLine = {"i", 10, 10, 2, {{inf, 0}}};
    P slow = {"s", 1000, 1000, 1, {}, 725, 0};
    enter({bad, badLine, slow});
    EXPECT_EQ(player("n"), nullptr);
    EXPECT_EQ(player("i"), nullptr);
    ASSERT_NE(player("s"), nullptr);
    EXPECT_EQ(player("s")->getSpeed(), 1);  // absent speed becomes 1, so the catch-up divides by 1
    // 725 degrees are two full turns and 5.
    EXPECT_EQ(player("s")->faceDir(), 5.0f);

    city()->processSCityMove(moveOf("s", 1, 1100, 1000, {{1200, 1000}}));
    for (const auto& t : player("s")->targets()) {
        EXPECT_TRUE(std::isfinite(t.totalTime));
        EXPECT_TRUE(std::isfinite(t.pos.x));
    }
    const std::size_t goodPath = player("s")->targets().size();
    const float goodX = player("s")->getPos().x;
    // The bad moves carry three points against one in the good move, so accepting either would
    // show in the path length. One bad number anywhere, in the position or in the line, rejects
    // the whole message.
    city()->processSCityMove(moveOf("s", 2, nan, 1000, {{1200, 1000}, {1300, 1000}, {1400, 1000}}));
    city()->processSCityMove(moveOf("s", 2, 1000, 1000, {{1200, nan}, {1300, 1000}, {1400, 1000}}));
    city()->processSCityStop(stopOf("s", 2, 1000, inf, 0));
    EXPECT_EQ(player("s")->targets().size(), goodPath);  // the last good move stands
    EXPECT_EQ(player("s")->getPos().x, goodX);

    std::vector<std::pair<float, float>> longLine;
    // Twenty points above the limit: the message is still accepted, with the path cut to the
    // limit.
    for (int i = 0; i < CityManager::kMaxTargetLine + 20; ++i) longLine.push_back({1000.0f + static_cast<float>(i), 1000});
    city()->processSCityMove(moveOf("s", 3, 1000, 1000, longLine));
    EXPECT_EQ(player("s")->targets().size(), static_cast<std::size_t>(CityManager::kMaxTargetLine));

    // Null and another class are ignored.
    city()->processSCityMove(nullptr, nullptr);
    pto::StockMessage<pto::city::SStop> other;
    // The generic handler has to check the message class before it reads from it; here a stop is
    // handed to the move handler.
    city()->processSCityMove(&other, nullptr);
    pto::StockMessage<pto::city::SPlayerLeave> leave;
    leave->add_userid("s");
    city()->processSCityPlayerLeave(&leave, nullptr);
    EXPECT_EQ(player("s"), nullptr);
}

TEST_F(Visit, NoEntityRecordStoresAndAnnouncesNothing) {
    // Releasing the tables removes the scene record too, so it is added back. What stays absent is
    // the record a player is built from.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    citytest::addCityScene();
    rec->lines.clear();
    enter({{"b", 10, 10, 1, {}}});
    EXPECT_TRUE(rec->lines.empty());
    EXPECT_TRUE(city()->players().empty());
    city()->processSCityMove(moveOf("b", 1, 20, 20, {}));
    pto::city::SPlayerLeave leave;
    leave.add_userid("b");
    city()->processSCityPlayerLeave(leave);
    // The leave is announced although nobody was stored, as for any unknown id.
    EXPECT_EQ(rec->lines, std::vector<std::string>{"leave b none"});
}

TEST_F(Visit, ShadowFlagFile) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("city_shadow_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(root / "temp");
    auto& fu = engine::FileUtils::getInstance();
    const std::string savedRoot = fu.getResourceRoot();
    const auto savedPaths = fu.getSearchPaths();
    // The file utilities are shared by the whole process, so the old root and paths are saved
    // above and put back below. With no search paths left, a file elsewhere cannot answer for the
    // absent one.
    fu.setResourceRoot(root.string());
    fu.setSearchPaths({});
    const struct {
        // The whole text must be exactly true: a trailing line break already makes the flag false,
        // just like an empty or absent file.
        const char* text;  // null: no file
        bool flag;
    } cases[] = {{"true", true}, {"true\n", false}, {"false", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        fs::remove(root / "temp" / "ShadowIsEntity.txt");
        // Binary mode keeps the line break as it is on platforms that would otherwise translate
        // it.
        if (c.text != nullptr) std::ofstream(root / "temp" / "ShadowIsEntity.txt", std::ios::binary) << c.text;
        // The flag starts as the opposite of the expected value, so a case passes only if init
        // really sets it.
        CityUtils::g_bIsShadowEntity = !c.flag;
        city()->init();
        EXPECT_EQ(CityUtils::g_bIsShadowEntity, c.flag) << (c.text ? c.text : "(none)");
    }
    fu.setResourceRoot(savedRoot);
    fu.setSearchPaths(savedPaths);
    fs::remove_all(root);
}

TEST_F(Visit, WithoutABusTheManagerLogsAndGoesOn) {
    // The order matters: the recorder lets go of the bus, then the manager does, and after that
    // the bus can be destroyed.
    rec.reset();
    city()->deInit();
    bus.reset();
    city()->init();
    city()->setMyPlayerId("me");
    enter({{"b", 10, 10, 1, {}}});
    // Both players are stored even though nobody could be told about them.
    EXPECT_EQ(city()->players().size(), 2u);
    frames(3);
    city()->deInit();
    // Puts a bus back so that the tear-down finds the fixture as usual.
    bus = std::make_unique<CityEventSystem>();
}

}  // namespace

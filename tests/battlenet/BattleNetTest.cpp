#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/Acts.h"
#include "tests/battlenet/BattleNetFixture.h"
#include "tests/config/ConfigTestUtil.h"

namespace battlenettest {
namespace {

using pto::battle::COperateMessage__UseSkill;

COperateMessage__UseSkill* skill(uint32_t index) {
    auto* m = new COperateMessage__UseSkill();
    m->set_skillindex(index);
    return m;
}

TEST_F(BattleNetTest, ConnectDataCarriesMatchPlayerAndKind) {
    ServerHost server;
    ASSERT_NE(server.host, nullptr);
    connectTo(server, 0x5000, 3);
    ASSERT_EQ(server.connectData.size(), 1u);
    EXPECT_EQ(server.connectData[0], 0x5F00u);

    net()->ReConnect("127.0.0.1", server.port(), 0x5000, 3, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 2 && net()->IsConnected(); }));
    EXPECT_EQ(server.connectData[1], 0x5E00u);
    net()->ReConnect("127.0.0.1", server.port(), 0x5000, 3, 0);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 3 && net()->IsConnected(); }));
    EXPECT_EQ(server.connectData[2], 0x5C00u);

    // The role store says the player watches: the connect carries the observer bit, with a
    // battle scene's answer and without one (the lobby connects before any scene exists).
    RoleInfoManager::s_Instance.m_watching = true;
    net()->Connect("127.0.0.1", server.port(), 0x5000, 3);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 4; }));
    EXPECT_EQ(server.connectData[3], 0x5F00u | (uint64_t(1) << 54));
    session::BattlePresenceLink::swap(presence.app);
    net()->Connect("127.0.0.1", server.port(), 0x5000, 3);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 5; }));
    EXPECT_EQ(server.connectData[4], 0x5F00u | (uint64_t(1) << 54));
    RoleInfoManager::s_Instance.m_watching = false;
    net()->ReConnect("127.0.0.1", server.port(), 0x5000, 3, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 6; }));
    EXPECT_EQ(server.connectData[5], 0x5E00u);
    session::BattlePresenceLink::swap(&presence);
}

TEST_F(BattleNetTest, OperationsMergeAndRepeatUntilAcknowledged) {
    ServerHost server;
    ASSERT_TRUE(net()->tryResume("127.0.0.1"));
    net()->Connect("127.0.0.1", server.port(), 7, 1);
    // Queued before the peer is connected: both are merged in the first connected pass.
    EXPECT_TRUE(queue(skill(1), false));
    EXPECT_TRUE(queue(skill(2), false));
    ASSERT_TRUE(server.pumpUntil([&] { return server.operations().size() == 1; }));
    auto first = server.operations()[0];
    EXPECT_EQ(first.number(), 4u);
    ASSERT_TRUE(first.has_cmdskill());
    EXPECT_EQ(first.cmdskill().skillindex(), 2u);
    EXPECT_EQ(first.cmdskill().number(), 4u);
    EXPECT_FALSE(first.has_cmdmove());

    // Repeated at the first pass more than 34 ms after the last timer pass.
    SteppedClock::step(34);
    ASSERT_TRUE(passes(server, 3));
    EXPECT_EQ(server.operations().size(), 1u);
    SteppedClock::step(1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.operations().size() == 2; }));

    net()->SetServerPackFrequency(1);
    SteppedClock::step(67);
    ASSERT_TRUE(passes(server, 3));
    EXPECT_EQ(server.operations().size(), 2u);
    SteppedClock::step(1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.operations().size() == 3; }));

    // MaxNumber 4 acknowledges the skill; nothing is sent afterwards.
    server.send(10, frameMessage(1, 4, {}));
    ASSERT_TRUE(server.pumpUntil([&] { return !net()->operateHasKind(1); }));
    const size_t sent = server.operations().size();
    SteppedClock::step(200);
    ASSERT_TRUE(passes(server, 3));
    SteppedClock::step(200);
    ASSERT_TRUE(passes(server, 3));
    EXPECT_EQ(server.operations().size(), sent);
    EXPECT_EQ(net()->operateNumber(), 4u);
}

TEST_F(BattleNetTest, NumbersFollowQueueOrderAcrossThreads) {
    ServerHost server;
    connectTo(server);
    constexpr int kPerThread = 200;
    std::thread other([&] {
        for (int i = 0; i < kPerThread; ++i) net()->SendCmd(new pto::battle::COperateMessage__Revive(), false);
    });
    for (int i = 0; i < kPerThread; ++i) queue(skill(1), false);
    other.join();
    ASSERT_TRUE(server.pumpUntil([&] { return net()->operateNumber() == 2u * 2 * kPerThread; }));
    EXPECT_EQ(net()->m_operateSeq.load(), 2 * 2 * kPerThread);
}

TEST_F(BattleNetTest, SendCmdRefusesWithoutBattleAndDuringReplay) {
    presence.battle = false;
    EXPECT_FALSE(queue(skill(1), false));
    presence.battle = true;
    ReplaySystem::getInstance()->SetState(ReplaySystem::kPlaying);
    EXPECT_FALSE(queue(skill(1), false));
    ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    EXPECT_EQ(net()->pendingCommands(), 0u);
    EXPECT_EQ(net()->m_operateSeq.load(), 0);
    EXPECT_TRUE(queue(skill(1), false));
    EXPECT_EQ(net()->pendingCommands(), 1u);
}

TEST_F(BattleNetTest, CloseOneKeepsAndCloseZeroClears) {
    enterBattle(30);
    net()->setHasSendCBattleReady(true);
    feed(10, frameMessage(1, 0, {"c1"}));
    queue(skill(1), false);
    net()->Close(1, false);
    EXPECT_EQ(net()->pendingCommands(), 2u);  // the acknowledgement and the skill
    std::vector<BattleNet::Unit> units;
    EXPECT_EQ(net()->FetchProtocols(units), 1);
    for (auto& u : units) delete u.message;

    feed(10, frameMessage(2, 0, {"c2"}));
    net()->Close(0, false);
    EXPECT_EQ(net()->pendingCommands(), 0u);
    units.clear();
    EXPECT_EQ(net()->FetchProtocols(units), 0);
}

// A full close ends the battle: what was queued before it reaches the server ahead of the
// disconnect (the reliable team end once, the operations not sent yet once), what already went
// out is not repeated, and what is queued after it goes nowhere.
TEST_F(BattleNetTest, AFullCloseHandsOverWhatWasQueuedBeforeIt) {
    ServerHost server;
    connectTo(server);
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(45);
    queue(move, false);
    ASSERT_TRUE(server.pumpUntil([&] { return server.operations().size() == 1; }));  // unacknowledged

    net()->holdLoop(true);
    auto* end = new pto::battle::CBattleTeamEnd();
    end->set_camp(2);
    end->set_teaminfo("team-2");
    EXPECT_TRUE(queue(end, true));
    EXPECT_TRUE(queue(skill(3), false));
    net()->Close(0, true);
    net()->holdLoop(false);
    EXPECT_FALSE(net()->IsConnected());
    // Queued after the close (the scene still runs its last frames): kept from every peer.
    EXPECT_TRUE(queue(skill(4), false));
    auto* late = new pto::battle::CBattleTeamEnd();
    late->set_camp(3);
    EXPECT_TRUE(queue(late, true));
    SteppedClock::step(1000);  // past the pack timer: nothing is repeated either

    ASSERT_TRUE(server.pumpUntil([&] { return server.disconnects == 1; }));
    EXPECT_EQ(server.order, (std::vector<int>{2, 4, 2, ServerHost::kDisconnected}));
    pto::battle::CBattleTeamEnd got;
    ASSERT_TRUE(server.lastOf(4, got));
    EXPECT_EQ(got.camp(), 2u);
    EXPECT_EQ(got.teaminfo(), "team-2");
    const auto ops = server.operations();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_FALSE(ops[1].has_cmdmove());
    ASSERT_TRUE(ops[1].has_cmdskill());
    EXPECT_EQ(ops[1].cmdskill().skillindex(), 3u);
    EXPECT_EQ(ops[1].number(), 4u);
    EXPECT_EQ(net()->pendingCommands(), 2u);
    net()->Close(0, false);
    EXPECT_EQ(net()->pendingCommands(), 0u);
}

// A close for a reconnect keeps what waits; the new peer gets it, the old one never did.
TEST_F(BattleNetTest, ACloseForAReconnectKeepsItsQueueForTheNewPeer) {
    ServerHost server;
    connectTo(server);
    net()->holdLoop(true);
    auto* reset = new pto::battle::CNetReset();
    EXPECT_TRUE(queue(reset, true));
    EXPECT_TRUE(queue(skill(7), false));
    net()->Close(1, false);
    net()->holdLoop(false);
    ASSERT_TRUE(server.pumpUntil([&] { return server.disconnects == 1; }));
    EXPECT_EQ(server.order, std::vector<int>{ServerHost::kDisconnected});
    EXPECT_EQ(net()->pendingCommands(), 2u);

    net()->ReConnect("127.0.0.1", server.port(), 0x5000, 3, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.operations().size() == 1 && server.countOf(1) == 1; }));
    EXPECT_EQ(server.operations()[0].cmdskill().skillindex(), 7u);
}

// A process forked while the loop rests finds its locks free: the child closes the peer (as
// a copy's frames do) and ends, where a lock the thread held at the fork would never come free.
// Forked many times while operations flow, so a fork lands in every part of a pass.
TEST_F(BattleNetTest, AChildForkedWhileTheLoopRestsClosesThePeer) {
    ServerHost server;
    connectTo(server);
    for (int round = 0; round < 40; ++round) {
        EXPECT_TRUE(queue(skill(static_cast<uint32_t>(round)), false));
        net()->wake();
        net()->restLoop();
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(5);  // a lock the child could never take ends it, not the test run
            net()->Close(1, false);
            ::_exit(0);
        }
        net()->holdLoop(false);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ", status " << status;
        ASSERT_TRUE(server.pumpUntil([&] { return net()->passCount() > 0; }));
    }
    EXPECT_TRUE(net()->IsConnected());
}

TEST_F(BattleNetTest, TheInMatchFlagEndsWhenTheServerDisconnectsOrTheConnectionCloses) {
    ServerHost server;
    ASSERT_NE(server.host, nullptr);
    connectTo(server);
    net()->setInMatch(true);
    enet_peer_disconnect(server.peer, 0);
    EXPECT_TRUE(server.pumpUntil([&] { return !net()->isInMatch(); }));

    connectTo(server);
    net()->setInMatch(true);
    net()->Close(1, false);
    EXPECT_FALSE(net()->isInMatch());
}

TEST_F(BattleNetTest, ReconnectResumesAtNextFrameAndResendsPending) {
    ServerHost server;
    connectTo(server);
    enterBattle(30);
    net()->setHasSendCBattleReady(true);
    server.send(10, frameMessage(1, 0, {"c1", "c2"}));
    ASSERT_TRUE(server.pumpUntil([&] { return net()->m_logicFramesBuilt.load() == 2; }));
    queue(skill(5), false);
    ASSERT_TRUE(server.pumpUntil([&] {
        auto ops = server.operations();
        return !ops.empty() && ops.back().has_cmdskill();
    }));

    net()->ReConnect("127.0.0.1", server.port(), 0x5000, 3, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 2 && net()->IsConnected(); }));
    server.received.clear();
    SteppedClock::step(100);
    ASSERT_TRUE(server.pumpUntil([&] {
        auto ops = server.operations();
        return !ops.empty() && ops.back().has_cmdskill() && ops.back().cmdskill().skillindex() == 5;
    }));
    // Frames go on from 3; the old ones are acknowledged, not released again.
    server.send(10, frameMessage(1, 0, {"c1", "c2", "c3"}));
    ASSERT_TRUE(server.pumpUntil([&] { return net()->m_logicFramesBuilt.load() == 3; }));
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"c1", "c2", "c3"}));
}

TEST_F(BattleNetTest, HostilePacketsAreDropped) {
    ServerHost server;
    connectTo(server);
    enterBattle(30);
    net()->setHasSendCBattleReady(true);
    server.sendRaw(std::string());                 // no id byte
    server.sendRaw(std::string(1, char(77)));      // unknown id
    server.sendRaw(std::string("\x0a\xff", 2));    // bad body
    pto::battle::SFrameUpdate bare;
    server.send(99, bare);                         // a bare frame
    server.send(10, frameMessage(1, 0, {"c1"}));
    ASSERT_TRUE(server.pumpUntil([&] { return net()->m_logicFramesBuilt.load() == 1; }));
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"c1"}));
    EXPECT_TRUE(net()->IsConnected());
}

// A message of the battle connection reaches its handler in the main thread's step of the
// connection, in no context of the test's: it is handled in the handling of its type, where the
// match may act.
TEST_F(BattleNetTest, AMessageIsHandledInTheHandlingOfItsType) {
    std::vector<std::string> seen;
    const zeph::net::PtoInvoker::Registered previous = net()->m_invoker.current(engine::doors::key(), 103);
    const auto own = net()->m_invoker.registerHandler(engine::doors::key(), 103, [&seen](pto::Message*, zeph::net::PtoWatcher*) {
        seen.push_back(engine::acts::current() ? engine::acts::current()->describe() : "none");
        seen.push_back(engine::acts::allow(engine::acts::Act::Send, "pto.battle.CBattleReady") ? "may send" : "may not send");
    });
    pto::room::SEnterBattle enter;
    enter.set_seed(1);
    enter.set_battlestage(0);
    enter.set_serverframe(0);
    enter.set_framepersecond(30);
    enter.set_gamelimittime(0);
    feed(103, pto::StockMessage<pto::room::SEnterBattle>(new pto::room::SEnterBattle(enter)));
    ASSERT_FALSE(engine::acts::inContext());
    net()->UpdateNet();
    EXPECT_EQ(seen, (std::vector<std::string>{"the handling of pto.room.SEnterBattle", "may send"}));
    EXPECT_TRUE(net()->m_invoker.putBack(engine::doors::key(), 103, own, previous));
}

TEST_F(BattleNetTest, ServerFrameIsCountedInLogicFrames) {
    pto::battle::SServerFrame sf;
    sf.set_serverframe(120);
    feed(13, sf);
    int frame = 0;
    EXPECT_FALSE(net()->takeServerFrame(frame));  // frames per logic frame unknown
    enterBattle(60);
    feed(13, sf);
    ASSERT_TRUE(net()->takeServerFrame(frame));
    EXPECT_EQ(frame, 60);
    EXPECT_FALSE(net()->takeServerFrame(frame));
}

TEST_F(BattleNetTest, PingAndPong) {
    ServerHost server;
    connectTo(server);
    step([] { net()->UpdatePing(); });
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(0) == 1; }));
    pto::battle::Ping ping;
    ASSERT_TRUE(ping.ParseFromArray(server.received.back().data() + 1,
                                    static_cast<int>(server.received.back().size() - 1)));
    const uint64_t stamp = ping.timestamp();
    EXPECT_EQ(stamp, static_cast<uint64_t>(SteppedClock::now.load()));

    // A pong stamped later than the ping sent answers nothing.
    pto::battle::Ping forged;
    forged.set_timestamp(stamp + 1000);
    SteppedClock::step(40);
    feed(0, forged);
    EXPECT_EQ(net()->GetPingInMS(), 40);  // still waiting: now - first unanswered
    pto::battle::Ping pong;
    pong.set_timestamp(stamp);
    feed(0, pong);
    EXPECT_EQ(net()->GetPingInMS(), 40);
    // The same pong again changes nothing.
    SteppedClock::step(10);
    feed(0, pong);
    EXPECT_EQ(net()->GetPingInMS(), 40);

    // No pong for 3 s after the next ping: the wait counts.
    SteppedClock::step(1000);
    step([] { net()->UpdatePing(); });
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(0) == 2; }));
    SteppedClock::step(3000);
    EXPECT_GE(net()->GetPingInMS(), 3000);
    step([] { net()->UpdatePing(); });
    EXPECT_GE(net()->GetPingInMS(), 3000);
}

TEST_F(BattleNetTest, APongOlderThanAnyPingInFlightIsIgnored) {
    ServerHost server;
    connectTo(server);
    SteppedClock::step(2 * BattleNet::kMaxRoundTripMs);
    step([] { net()->UpdatePing(); });
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(0) == 1; }));
    const uint64_t stamp = static_cast<uint64_t>(SteppedClock::now.load());
    SteppedClock::step(40);
    configtest::LogCapture log;
    for (const uint64_t old : {uint64_t{1}, stamp - BattleNet::kMaxRoundTripMs - 1}) {
        pto::battle::Ping pong;
        pong.set_timestamp(old);
        feed(0, pong);
        EXPECT_EQ(net()->GetPingInMS(), 40) << old;  // still waiting for the ping
    }
    EXPECT_TRUE(log.contains("older than any ping in flight"));
    pto::battle::Ping pong;
    pong.set_timestamp(stamp);
    feed(0, pong);
    EXPECT_EQ(net()->GetPingInMS(), 40);
}

TEST_F(BattleNetTest, WatchReconnectsThroughTheLinkAndSpectatorReconnectReachesServer) {
    ServerHost server;
    ASSERT_TRUE(net()->tryResume("127.0.0.1"));
    session::BattleLink::get().connect("127.0.0.1", server.port(), 9, 2);
    ASSERT_TRUE(server.pumpUntil([&] { return server.peer != nullptr && session::BattleLink::get().isConnected(); }));
    EXPECT_EQ(server.connectData.back(), 9u | (2u << 10) | 0x300u);
    session::BattleLink::get().reconnect("127.0.0.1", server.port(), 9, 2, 1);
    ASSERT_TRUE(server.pumpUntil([&] { return server.connectData.size() == 2 && net()->IsConnected(); }));
    auto* rc = new pto::battle::CNetReconnect();
    rc->set_matchid(9);
    rc->set_accountid("spectator");
    EXPECT_TRUE(step([&] { return session::BattleLink::get().sendCmd(rc, true); }));
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(5) == 1; }));
}

}  // namespace
}  // namespace battlenettest

namespace battlenettest {
namespace {

TEST_F(BattleNetTest, ConnectionWatchReconnectsASpectatorWhoseReconnectReachesTheServer) {
    ServerHost server;
    RunningBattleUi ui;
    RunningBattleScene scene;
    session::UiLink::swap(&ui);
    session::BattleSceneLink::swap(&scene);
    SpectatorSystem::getInstance()->SetMode(1);
    NetworkStatusManager* watch = NetworkStatusManager::getSingleton();
    watch->setBattleServer("127.0.0.1", server.port(), 9, 2, 1);
    ASSERT_TRUE(net()->tryResume("127.0.0.1"));

    step([&] { watch->checkBattleNetState(NetworkStatusManager::kCheckInterval); });
    ASSERT_TRUE(server.pumpUntil([&] { return server.peer != nullptr && net()->IsConnected(); }));
    EXPECT_EQ(server.connectData.back(), 9u | (2u << 10));  // a reconnect: neither 0x100 nor 0x200
    step([&] { watch->checkBattleNetState(NetworkStatusManager::kCheckInterval); });
    ASSERT_TRUE(server.pumpUntil([&] { return server.countOf(5) == 1; }));
    pto::battle::CNetReconnect sent;
    ASSERT_TRUE(server.lastOf(5, sent));
    EXPECT_EQ(sent.matchid(), 9u);

    session::UiLink::install(nullptr);
    session::BattleSceneLink::install(nullptr);
    watch->m_iBattleReconnectAttempts = 0;
    watch->m_bBattleReconnectPending = false;
}

}  // namespace
}  // namespace battlenettest

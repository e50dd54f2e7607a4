/*
 * Drives the play-time counter through a scripted session and checks what it counts, shows and
 * sends. Time enters as Update(dt) steps, server answers enter as message 1202, and the results
 * are read back from the shell's recorded calls, the link's sent messages and the two logic
 * events. The manager is a singleton whose start values are certified and adult, so a test that
 * wants time counted needs both an Init with the switch open and a SetCertification that says
 * otherwise. Most scenarios run the count across the steps at 3600, 7200, 10800 and 18000 seconds.
 */
#include "PlatformFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "user/user.pb.h"

using namespace platformtest;

namespace {

constexpr const char* kRequest = "pto.user.COnlineDuration";
constexpr const char* kBind = "pto.logic.CBindAccount";

class PlayTimeTest : public PlatformTest {
protected:
    // The lobby is one of the two scenes where time counts, so run() works without further setup.
    // Text 3090 carries the #1 mark to make the hour number visible in reminders; ids without an
    // entry read back as "text3091" and the like.
    void SetUp() override {
        PlatformTest::SetUp();
        shell.scene = platform::kSceneLobby;
        shell.texts[3090] = "played #1 h";
    }
    AntiAddictionMgr& mgr() { return AntiAddictionMgr::s_Instance; }
    // An argument left out leaves its protobuf field unset, which lets a test tell the message's
    // default from an explicit false.
    void init(std::optional<bool> open, std::optional<bool> askUp = std::nullopt) {
        pto::user::SGMSwitch m;
        m.set_gmswitch(false);
        if (open) m.set_openantiaddiction(*open);
        if (askUp) m.set_askupanti(*askUp);
        mgr().Init(&m);
    }
    // Call init() first: the handler for 1202 is there after Init and gone after Deinit. A failed
    // ASSERT in a helper leaves just the helper, so the test body would still run on.
    void serverSays(float seconds) {
        pto::user::SOnlineDuration m;
        m.set_servtime(seconds);
        ASSERT_TRUE(link.deliver(1202, m));
    }
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) mgr().Update(dt);
    }
    int requests() const { return link.countOf(kRequest); }
};

}  // namespace

TEST_F(PlayTimeTest, ACertifiedAdultIsNeverCounted) {
    EventProbe refresh, reminder;
    probe<LogicEventArgs>(events().OnlineDurationUpdate, refresh);
    probe<LogicEventArgs>(events().OnlineReminder, reminder);
    init(true);
    EXPECT_FALSE(mgr().NeedAntiAddiction());
    // 10000 seconds would pass the steps at 3600 and 7200, so a count running by mistake would
    // show up in both probes.
    run(1000, 10.f);
    EXPECT_EQ(mgr().GetOnlineDuration(), 0.f);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(refresh.fires.empty());
    EXPECT_TRUE(reminder.fires.empty());
    EXPECT_EQ(link.handlers.count(1202), 1u);
}

TEST_F(PlayTimeTest, SwitchMessageDefaultsAndCertificationSync) {
    init(std::nullopt);
    EXPECT_FALSE(mgr().IsOpenAntiAddiction());
    EXPECT_TRUE(link.sent.empty());  // no certification yet
    mgr().SetCertification(false, false, true);
    EXPECT_EQ(link.countOf(kBind), 0);  // noSync
    // A player who is neither certified nor adult is still not limited while the switch is closed.
    EXPECT_FALSE(mgr().NeedAntiAddiction());
    mgr().SetCertification(true, false, false);
    ASSERT_EQ(link.countOf(kBind), 1);
    pto::logic::CBindAccount bind;
    ASSERT_TRUE(bind.ParseFromString(link.sent.back().bytes));
    EXPECT_TRUE(bind.realname());
    EXPECT_FALSE(bind.adult());
    EXPECT_FALSE(bind.has_bindaccount() || bind.has_bindphone());

    // A switch message after a certification sends it, then starts counting.
    shell.calls.clear();
    // The second Init repeats the stored certification, hence two binds, and sends the first
    // duration request because counting now begins.
    init(true);
    EXPECT_EQ(link.countOf(kBind), 2);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"overlay show", "lobbyOpenAntiAddiction false"}));
    shell.calls.clear();
    mgr().SetCertification(true, true, true);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"overlay hide", "lobbyOpenAntiAddiction true"}));
}

TEST_F(PlayTimeTest, OnlyLobbyAndBattleTimeCounts) {
    init(true);
    mgr().SetCertification(false, false, true);
    run(10, 1.f);
    EXPECT_EQ(mgr().GetOnlineDuration(), 10.f);
    // These scenes hold the count at 10. Steps of whole seconds add up exactly in a float, so
    // comparing for equality works here.
    for (int scene : {1, 2, 5, 6, 7, 0}) {
        shell.scene = scene;
        run(10, 1.f);
    }
    EXPECT_EQ(mgr().GetOnlineDuration(), 10.f);
    shell.scene = platform::kSceneBattle;
    run(5, 1.f);
    EXPECT_EQ(mgr().GetOnlineDuration(), 15.f);
}

TEST_F(PlayTimeTest, RemindersRefreshesAndPeriodicRequestsFromZero) {
    EventProbe refresh;
    probe<LogicEventArgs>(events().OnlineDurationUpdate, refresh);
    std::vector<float> reminders;
    std::vector<std::string> texts;
    ILogicEventHandler sceneManager;
    // As the scene manager's listener does: the reminder asks for the text.
    events().OnlineReminder.RegisterCallback(engine::doors::key(), &sceneManager, [&](const LogicEventArgs&) {
        // Asking for the text also changes state. At 10800 seconds the interval is 1800 until the
        // three-hour notice has been handed out, then 18000, which is why no reminder comes
        // between 10800 and 18000.
        reminders.push_back(mgr().GetOnlineDuration());
        texts.push_back(mgr().GetOnlineReminderText());
        return true;
    });
    init(true);
    mgr().SetCertification(false, false, true);
    EXPECT_EQ(requests(), 1);
    run(360, 10.f);  // one hour
    // 3600 s give 60 refreshes, one a minute, and 12 requests, one every 300 s, on top of the one
    // sent at the start.
    EXPECT_EQ(refresh.fires.size(), 60u);
    EXPECT_EQ(requests(), 1 + 12);
    run(360 * 4, 10.f);  // five hours
    EXPECT_EQ(reminders, (std::vector<float>{3600.f, 7200.f, 10800.f, 18000.f}));
    EXPECT_EQ(texts, (std::vector<std::string>{"played 1 h", "played 2 h", "text3091", "text3093"}));
    // Past five hours the interval is 900 s, so 90 steps of 10 s bring the next reminder at 18000
    // + 900. A count that reaches the limit locally keeps running; it is the server's answer that
    // stops it.
    run(90, 10.f);
    EXPECT_EQ(reminders.back(), 18900.f);
}

TEST_F(PlayTimeTest, WithoutPeriodicRequestsOnlyTheStartAndTheLastLimitAskAtMostOnceASecond) {
    init(true, false);
    // The adult flag without a certification does not exempt the player: the starting request is
    // still sent.
    mgr().SetCertification(false, true, true);
    EXPECT_EQ(requests(), 1);
    run(1799, 10.f);  // to 17990 s
    EXPECT_EQ(requests(), 1);
    std::vector<int> sendFrames;
    // 300 steps of 0.1 s cover 30 s. About 10 s lead from 17990 to the limit and about 20 s lie
    // beyond it. Since 0.1 has no exact float value, the sums drift, so the checks allow 19 to 21
    // sends and a gap of 9 frames instead of 10.
    for (int f = 0; f < 300; ++f) {
        int before = requests();
        mgr().Update(0.1f);
        if (requests() != before) sendFrames.push_back(f);
    }
    // 20 s past the limit at one request a second, not one per frame.
    ASSERT_GE(sendFrames.size(), 19u);
    EXPECT_LE(sendFrames.size(), 21u);
    for (size_t i = 1; i < sendFrames.size(); ++i) EXPECT_GE(sendFrames[i] - sendFrames[i - 1], 9);
}

TEST_F(PlayTimeTest, FirstAnswerPastThreeHours) {
    // Not certified: the notice counts as given, text 3092, the button opens the entry window.
    init(true);
    mgr().SetCertification(false, false, true);
    EventProbe reminder;
    probe<LogicEventArgs>(events().OnlineReminder, reminder);
    shell.calls.clear();
    serverSays(12000.f);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"box text3092 verify"});
    EXPECT_FALSE(mgr().IsShowPopup());
    // Had the notice not counted as given, the 1800 s interval would have brought a reminder at
    // 12600, inside this run.
    run(599, 10.f);  // to 17990
    EXPECT_TRUE(reminder.fires.empty());
    run(90, 10.f);  // to 18890: the step at 18000 only, then every 900 s
    EXPECT_EQ(reminder.fires.size(), 1u);

    // A second answer shows nothing.
    shell.calls.clear();
    serverSays(12000.f);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(PlayTimeTest, FirstAnswerForACertifiedMinorOnlyCloses) {
    init(true);
    mgr().SetCertification(true, false, true);
    shell.calls.clear();
    // The same 12000 s as for the uncertified player give the same text, but the box has the
    // "read" button in place of "verify".
    serverSays(12000.f);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"box text3092 read"}) << "a box that only informs";
}

TEST_F(PlayTimeTest, TheLastLimitLogsOutAndStopsCounting) {
    init(true);
    mgr().SetCertification(false, false, true);
    shell.calls.clear();
    serverSays(18000.f);
    // The notice counts as given on a first answer past three hours.
    EXPECT_EQ(shell.calls, std::vector<std::string>{"box text3093 spent"});
    // The server's 18000 closes the switch itself, so the 100 s run below adds nothing and sends
    // no request.
    EXPECT_FALSE(mgr().IsOpenAntiAddiction());
    int before = requests();
    run(100, 1.f);
    EXPECT_EQ(mgr().GetOnlineDuration(), 18000.f);
    EXPECT_EQ(requests(), before);
}

TEST_F(PlayTimeTest, TextsAndFormattingOfTheCount) {
    // With the switch closed the server's figures are still stored, so counts can be set freely
    // without a box opening.
    init(false);
    // 3725.9 s is 1 h 2 min 5.9 s; the seconds are cut off, not rounded. Hours are cut the same
    // way, so 7199 s still reads as 1 h.
    serverSays(3725.9f);
    EXPECT_EQ(mgr().FormatOnlineDuration(), "01:02");
    serverSays(7199.f);
    EXPECT_EQ(mgr().GetOnlineReminderText(), "played 1 h");
    EXPECT_EQ(mgr().GetOnlineReminderInterval(), 3600.f);
    serverSays(7200.f);
    EXPECT_EQ(mgr().GetOnlineReminderText(), "played 2 h");
    serverSays(10800.f);
    EXPECT_EQ(mgr().GetOnlineReminderInterval(), 1800.f);
    // Two asks at the same count give different texts: the first hands out the notice, the second
    // finds it given, and the interval moves from 1800 to 18000.
    EXPECT_EQ(mgr().GetOnlineReminderText(), "text3091");
    EXPECT_EQ(mgr().GetOnlineReminderText(), "text3092");
    EXPECT_EQ(mgr().GetOnlineReminderInterval(), 18000.f);
    serverSays(18000.f);
    EXPECT_EQ(mgr().GetOnlineReminderText(), "text3093");
    EXPECT_EQ(mgr().GetOnlineReminderInterval(), 900.f);
    // 90061 s is 25 h 1 min 1 s: hours run on past 24 and do not wrap into days.
    serverSays(90061.f);
    EXPECT_EQ(mgr().FormatOnlineDuration(), "25:01");
    EXPECT_TRUE(shell.calls.empty());  // the limit is off: nothing shown
    // Counts no player reaches, from a hostile server, read within range.
    serverSays(-5.f);
    EXPECT_EQ(mgr().FormatOnlineDuration(), "00:00");
    // The text stops at a ceiling of roughly a thousand million seconds. Converting a float beyond
    // the integer range would be undefined behaviour in C++.
    serverSays(1.7e30f);
    EXPECT_EQ(mgr().FormatOnlineDuration(), "277777:47");
}

TEST_F(PlayTimeTest, DeinitPutsTheStartValuesBack) {
    init(true);
    mgr().SetCertification(false, false, false);
    run(10, 1.f);
    mgr().Deinit();
    EXPECT_EQ(link.handlers.count(1202), 0u);
    EXPECT_TRUE(mgr().IsCertified());
    EXPECT_TRUE(mgr().IsAdult());
    EXPECT_FALSE(mgr().NeedAntiAddiction());
    EXPECT_FALSE(mgr().IsOpenAntiAddiction());
    EXPECT_EQ(mgr().GetOnlineDuration(), 0.f);
    // A newer registration of the id is not the manager's to remove.
    link.registerHandler(engine::doors::key(), 1202, [](pto::Message*, zeph::net::PtoWatcher*) {});
    // Deinit takes away its own registration and nothing else. That one went with the first call,
    // so the handler registered since then must survive the second.
    mgr().Deinit();
    EXPECT_EQ(link.handlers.count(1202), 1u);
}

TEST_F(PlayTimeTest, RealNameAnswerOfTheBindingSyncsOnceInitialised) {
    // Before Init the certification is stored but not sent; the Init that follows sends it once.
    mgr().SetCertification(false, false, false);
    EXPECT_EQ(link.countOf(kBind), 0);  // not initialised
    init(true);
    EXPECT_EQ(link.countOf(kBind), 1);
    mgr().OpenVerificationHUD(nullptr);
    EXPECT_EQ(shell.calls.back(), "openVerificationHUD");
}

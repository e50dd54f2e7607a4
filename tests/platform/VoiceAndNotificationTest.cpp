/*
 * Covers voice switches and their country table, error tips, small text helpers, the voice queue,
 * local notifications and saved accounts. Table tests build rows by hand, register them with the
 * shared tables and then let the manager read them; effects are checked through static switches,
 * calls recorded by the shell or arguments captured at the host. Since tables and managers outlive
 * a test, the voice and notification fixtures release the tables on the way out.
 */
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "PlatformFixture.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "platform/AccountsManager.h"
#include "platform/KTPlayMgr.h"
#include "platform/NotificationMgr.h"
#include "platform/VoiceMgr.h"

using namespace platformtest;
using zeph::xconf::TableConfigs;

namespace {

class VoiceTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        resetVoice();
    }
    void TearDown() override {
        resetVoice();
        TableConfigs::releaseAllForTesting();
        PlatformTest::TearDown();
    }
    static void resetVoice() {
        // Deinit also sets the static pointer to null, so the next Instance call has to meet its
        // conditions afresh.
        if (CVoiceMgr::s_pInstance) CVoiceMgr::s_pInstance->Deinit();
        // The default talking switch is written directly because SetOpenInfo cannot turn it off
        // once it is on.
        CVoiceMgr::s_bOpen = CVoiceMgr::s_bOpenIM = CVoiceMgr::s_bOpenTalking = CVoiceMgr::s_bDefaultTalking = false;
        ResetVoiceErrorTips();
    }
    // Registers one country row, with flags in the order voice, messages, Param3, talking, default
    // talking. Without flags VoiceFunc stays null, which stands for a row that says nothing about
    // voice. The row is handed over as a raw pointer and is not freed here.
    static void country(int id, const char* code, std::optional<std::array<bool, 5>> flags) {
        using config::Role::CountryInfoConfig;
        auto* row = new CountryInfoConfig();
        row->Id = id;
        row->CountryCode = code;
        if (flags) {
            row->VoiceFunc = std::make_unique<CountryInfoConfig::VoiceFuncOpenConfig>();
            row->VoiceFunc->Open = (*flags)[0];
            row->VoiceFunc->OpenIM = (*flags)[1];
            row->VoiceFunc->Param3 = (*flags)[2];
            row->VoiceFunc->OpenTalking = (*flags)[3];
            row->VoiceFunc->DefaultTalking = (*flags)[4];
        }
        TableConfigs::registerConf(CountryInfoConfig::runtime_typeid(), row);
    }
};

}  // namespace

TEST_F(VoiceTest, InstanceNeedsAUserIdAndOpenVoice) {
    CVoiceMgr::s_bOpen = true;
    EXPECT_EQ(CVoiceMgr::Instance(), nullptr);  // no user id yet
    shell.userId = "u1";
    CVoiceMgr::s_bOpen = false;
    EXPECT_EQ(CVoiceMgr::Instance(), nullptr);
    CVoiceMgr::s_bOpen = true;
    CVoiceMgr* v = CVoiceMgr::Instance();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isInitialised());
    EXPECT_EQ(CVoiceMgr::Instance(), v);
    CVoiceMgr::s_bOpen = false;
    // The conditions guard creation only: switching voice off does not take away an existing
    // instance.
    EXPECT_EQ(CVoiceMgr::Instance(), v);  // made once, kept until Deinit

    // No engine: every operation takes its fallback and the microphone state is untouched.
    CVoiceMgr::s_bOpenTalking = CVoiceMgr::s_bOpenIM = true;
    EXPECT_EQ(v->OpenMic(), -1);
    EXPECT_EQ(v->CloseMic(), -1);
    EXPECT_EQ(v->OpenSpeaker(), -1);
    EXPECT_EQ(v->StartRecording("/r"), -1);
    EXPECT_EQ(v->DownloadRecordedFile(5, 0), -1);
    EXPECT_EQ(v->GetServerZone(), -1);
    EXPECT_EQ(v->GetRegionName(), nullptr);
    v->JoinTeamRoom("room", 1);
    EXPECT_FALSE(v->isInRoom());
    EXPECT_TRUE(shell.calls.empty());
    v->Deinit();
    EXPECT_EQ(CVoiceMgr::s_pInstance, nullptr);
}

TEST_F(VoiceTest, SwitchesAndStickyDefaultTalking) {
    CVoiceMgr::SetOpenInfo(true, true, true, true);
    EXPECT_TRUE(CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenIM && CVoiceMgr::s_bOpenTalking);
    CVoiceMgr::SetOpenInfo(false, false, false, false);
    EXPECT_FALSE(CVoiceMgr::s_bOpen || CVoiceMgr::s_bOpenIM || CVoiceMgr::s_bOpenTalking);
    // The second call passed false throughout, yet this switch keeps the true from the first.
    EXPECT_TRUE(CVoiceMgr::s_bDefaultTalking);
}

TEST_F(VoiceTest, CountryTableFirstRowThenThePlayersCountry) {
    CVoiceMgr::InitOpenInfo();  // empty table: nothing
    EXPECT_FALSE(CVoiceMgr::s_bOpen);
    // This first row acts as the default. Of the two CN rows, the one without flags must be passed
    // over for the next, and the all-false US row would show at once if the wrong country were
    // picked.
    country(10103, "AA", std::array<bool, 5>{true, false, false, true, false});
    country(20103, "CN", std::nullopt);
    country(30103, "CN", std::array<bool, 5>{true, true, true, false, true});
    country(40103, "US", std::array<bool, 5>{false, false, false, false, false});
    shell.country = "CN";
    CVoiceMgr::InitOpenInfo();
    EXPECT_TRUE(CVoiceMgr::s_bOpen);
    EXPECT_TRUE(CVoiceMgr::s_bOpenIM);
    EXPECT_FALSE(CVoiceMgr::s_bOpenTalking);
    EXPECT_TRUE(CVoiceMgr::s_bDefaultTalking);
    shell.country = "ZZ";
    // No row matches ZZ, so the first row's values come back: messages go off and talking goes on,
    // the reverse of the CN result.
    CVoiceMgr::InitOpenInfo();
    EXPECT_TRUE(CVoiceMgr::s_bOpen);
    EXPECT_FALSE(CVoiceMgr::s_bOpenIM);
    EXPECT_TRUE(CVoiceMgr::s_bOpenTalking);
}

TEST_F(VoiceTest, ErrorTipsOncePerErrorUnlessAlways) {
    shell.texts[2011] = "voice busy";
    ShowVoiceErrorTip(12293, false);
    ShowVoiceErrorTip(12293, false);
    ShowVoiceErrorTip(5, true);
    ShowVoiceErrorTip(12291, true);
    ShowVoiceErrorTip(12291, true);
    ShowVoiceErrorTip(12291, false);
    // Trace of the seven calls: 12293 shows once and its repeat is dropped, 5 has no tip even with
    // always set, 12291 shows twice with always and then not without it, and 12294 shows text
    // 2012. That makes four toasts.
    ShowVoiceErrorTip(12294, false);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"toast voice busy", "toast voice busy", "toast voice busy", "toast text2012"}));
}

TEST_F(VoiceTest, Utilities) {
    EXPECT_EQ(StringToInt(" 42"), 42u);
    // Leading blanks are skipped and reading stops at the first non-digit, here x, after the
    // largest 64-bit value. A minus sign is not a digit, so "-5" gives 0.
    EXPECT_EQ(StringToInt("\t18446744073709551615x"), 18446744073709551615ull);
    EXPECT_EQ(StringToInt(""), 0u);
    EXPECT_EQ(StringToInt("abc"), 0u);
    EXPECT_EQ(StringToInt("-5"), 0u);
    EXPECT_EQ(IntToString(18446744073709551615ull), "18446744073709551615");
    const char* t = "x";
    // Compares addresses, not text: the helper hands back the same pointer.
    EXPECT_EQ(CharToWchar(t), t);
    EXPECT_EQ(WCharToChar(t), t);
    // The bound only holds for a clock in milliseconds; a count of seconds would be about a
    // thousand times smaller.
    EXPECT_GT(getTimeStamp(), 1600000000000LL);
    std::string longText(1000, 'a');
    VOICE_LOG("%s %d", longText.c_str(), 5);  // formats into its buffer and drops it

    KTPlayMgr* kt = KTPlayMgr::getInstance();
    EXPECT_TRUE(kt->init());
    shell.userId = "u7";
    kt->login();
    kt->login();
    int lines = 0;
    for (auto& l : logLines) lines += l.find("KTPlayMgr::login:u7") != std::string::npos;
    // The repeated login is not filtered, so it logs a second line.
    EXPECT_EQ(lines, 2);
    kt->logout();
    EXPECT_FALSE(kt->isLoggedIn());
    EXPECT_EQ(KTPlayMgr::getInstance(), kt);
}

TEST(VoiceQueue, FirstInFirstOutFromManyAdders) {
    queue_root* q = nullptr;
    init_queue(&q);
    ASSERT_NE(q, nullptr);
    // An empty queue answers null at once instead of waiting, so the reader below has to poll.
    EXPECT_EQ(queue_get(q), nullptr);
    int a = 1, b = 2;
    EXPECT_EQ(queue_add(q, &a), 1);
    queue_add(q, &b);
    EXPECT_EQ(queue_get(q), &a);
    EXPECT_EQ(queue_get(q), &b);
    EXPECT_EQ(queue_get(q), nullptr);

    constexpr int kThreads = 4, kEach = 2000;
    // Only the addresses matter here; the values are never read.
    static int values[kThreads][kEach];
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([q, t] {
            for (int i = 0; i < kEach; ++i) queue_add(q, &values[t][i]);
        });
    std::vector<int> next(kThreads, 0);
    int taken = 0;
    // The spin limit turns a lost entry into a failed count below instead of an endless loop.
    for (int spin = 0; taken < kThreads * kEach && spin < 50'000'000; ++spin) {
        void* v = queue_get(q);
        if (!v) {
            std::this_thread::yield();
            continue;
        }
        auto* p = static_cast<int*>(v);
        // The address alone tells which thread added the entry and where: &values[2][5] lies 4005
        // ints from the start, so 4005 / 2000 gives thread 2 and the remainder gives index 5.
        int t = static_cast<int>((p - &values[0][0]) / kEach);
        int i = static_cast<int>((p - &values[0][0]) % kEach);
        ASSERT_EQ(i, next[t]);  // each adder's values in its order
        ++next[t];
        ++taken;
    }
    // The adders use the queue, so they are joined before it is freed.
    for (auto& th : adders) th.join();
    EXPECT_EQ(taken, kThreads * kEach);
    free_queue(q);
}

// --- notifications and saved accounts ---

namespace {

// Replaces the host's notification method with a recorder that joins title, content, delay, number
// and the last int with bars, so one string compares a whole call.
class NotificationTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        host().setMethod("addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V",
                         [this](const std::vector<engine::HostValue>& a) {
                             // std::get throws if an argument has another type, so the order must
                             // follow the signature above: two strings, then three ints.
                             notes.push_back(std::get<std::string>(a[0]) + "|" + std::get<std::string>(a[1]) + "|" +
                                             std::to_string(std::get<int>(a[2])) + "|" +
                                             std::to_string(std::get<int>(a[3])) + "|" +
                                             std::to_string(std::get<int>(a[4])));
                             return engine::HostValue();
                         });
    }
    void TearDown() override {
        TableConfigs::releaseAllForTesting();
        PlatformTest::TearDown();
    }
    static void row(int id, const char* title, std::optional<std::array<int, 4>> t) {
        using config::common::NotificationConfig;
        auto* r = new NotificationConfig();
        r->Id = id;
        r->Title = title;
        // Content is the title with a c in front, so "a" gives "ca" and swapped arguments would be
        // noticed.
        r->Content = std::string("c") + title;
        if (t) {
            r->Delay = std::make_unique<NotificationConfig::RemainTime>();
            r->Delay->Days = (*t)[0];
            r->Delay->Hours = (*t)[1];
            r->Delay->Minutes = (*t)[2];
            r->Delay->Seconds = (*t)[3];
        }
        TableConfigs::registerConf(NotificationConfig::runtime_typeid(), r);
    }
    std::vector<std::string> notes;
};

}  // namespace

TEST_F(NotificationTest, RowsInIdOrderNumberedFromOne) {
    CNotificationMgr::Instance()->AddLocalNotification();  // empty table
    EXPECT_TRUE(notes.empty());
    row(12, "c", std::array<int, 4>{0, 0, 0, 30});
    row(5, "a", std::array<int, 4>{1, 2, 3, 4});
    row(7, "none", std::nullopt);
    row(9, "b", std::array<int, 4>{0, 1, 0, 0});
    CNotificationMgr::Instance()->AddLocalNotification();
    // Rows were registered as 12, 5, 7, 9 but come out by id. Row 7 is skipped without using up a
    // number, so 9 gets 2. The first delay is 86400 + 7200 + 180 + 4 = 93784 seconds.
    EXPECT_EQ(notes, (std::vector<std::string>{"a|ca|93784|1|0", "b|cb|3600|2|0", "c|cc|30|3|0"}));
    EXPECT_TRUE(logged("notification 7 has no remaining time"));
    notes.clear();
    CNotificationMgr::Instance()->AddLocalNotification();
    // Numbering starts from 1 again on each call.
    EXPECT_EQ(notes.size(), 3u);  // the same ids again

    engine::UserDefault::getInstance().setBoolForKey("isNotificationOn", false);
    notes.clear();
    CNotificationMgr::Instance()->AddLocalNotification();
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(CNotificationMgr::Instance()->Init());
}

TEST(NotificationDelay, SixtyFourBitsClampedToAnInt) {
    EXPECT_EQ(CNotificationMgr::delayOf(1, 2, 3, 4), 93784);
    // 30000 days are 2592000000 seconds, more than an int holds, so the sum is made in 64 bits and
    // then clamped.
    EXPECT_EQ(CNotificationMgr::delayOf(30000, 0, 0, 0), INT_MAX);
    EXPECT_EQ(CNotificationMgr::delayOf(INT_MAX, INT_MAX, INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(CNotificationMgr::delayOf(INT_MIN, 0, 0, 0), INT_MIN);
    // Negative parts are summed as they are, -60 + 30 = -30; the result is not raised to zero.
    EXPECT_EQ(CNotificationMgr::delayOf(0, 0, -1, 30), -30);
}

// Pins that adding, changing, reading and saving leave no account to offer: the getter answers
// null both after those calls and after clear, so callers have to handle null.
TEST(SavedAccounts, NothingIsEverOffered) {
    auto& a = AccountsManager::s_Instance;
    a.init();
    a.AddAccount("me", "pw");
    a.ModifyCurAccount("me", "pw2");
    a.removeAccount(0);
    a.ReadAccountInfo();
    a.SaveAccountInfo();
    EXPECT_EQ(a.getValideAccount(), nullptr);
    a.clear();
    EXPECT_EQ(a.getValideAccount(), nullptr);
}

// The chest's daily reset countdown and the table-text numbers it reads.

#include <ctime>

#include "config/common/CommonRecords.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// Checks the countdown text and the daily reset by fixing both inputs, the reset time in a config
// row and the server clock. A test sets these, enters the lobby and calls
// updateJewelBoxResetTime() directly, then reads the text and the first jewel box's counters.
// Config tables, server clock and role data are shared beyond a single test.
void setResetRow(const std::string& value) {
    auto* r = new config::common::SvrGameConfig();
    r->Id = 30 * 10000 + 240;
    r->Value = value;
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
}

// Moves the server clock to that local time of its current day.
void setLocalTime(int hour, int minute, int second) {
    time_t t = static_cast<time_t>(ScreenTestHarness::serverSeconds.load());
    struct tm local {};
    localtime_r(&t, &local);
    // Adds the signed difference per unit, so the clock can also go back: from 22:59:30 to 0:00:00
    // it moves by -79200 - 3540 - 30 = -82770 seconds.
    t += (hour - local.tm_hour) * 3600 + (minute - local.tm_min) * 60 + (second - local.tm_sec);
    ScreenTestHarness::serverSeconds = static_cast<long>(t);
}

std::string chestText(MainScene* s) {
    auto* t = dynamic_cast<engine::ui::Text*>(s->m_pChestTimeText);
    return t != nullptr ? t->getString() : "<no text>";
}

TEST(LobbyText, NumbersFromTableTextNeverThrow) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Leading spaces are skipped, reading stops at the first non-digit, and no digits give 0.
    // Values out of range clamp: 4294967296 is 2^32, which plain truncation would turn into 0.
    for (const Case& c : {Case{"42", 42}, Case{" 7x", 7}, Case{"-3", -3}, Case{"+5", 5}, Case{"", 0}, Case{"abc", 0},
                          Case{"99999999999999999999", INT32_MAX}, Case{"-99999999999999999999", INT32_MIN},
                          Case{"4294967296", INT32_MAX}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lobby::toInt(c.text), c.value);
    }
}

TEST_F(LobbyTest, ChestCountdownToTheDailyReset) {
    setResetRow("0:0:0");
    auto& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
    setLocalTime(22, 59, 30);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_pChestTimeText, nullptr);
    s->updateJewelBoxResetTime();
    // Midnight is 1:00:30 away; the text shows one second less.
    EXPECT_EQ(chestText(s), "01:00:29");

    // The second the clock reaches the reset: the day's keys and boxes start again.
    box.boxKeyNums = 4;
    box.openBoxTimes = 2;
    s->m_pChestTimeText->setVisible(false);
    setLocalTime(0, 0, 0);
    s->updateJewelBoxResetTime();
    EXPECT_EQ(box.openBoxTimes, 2);  // boxes left today: nothing to reset
    // Visibility is all that changes between the two updates at this second: hidden, the counters
    // stay; visible, they go to 0.
    s->m_pChestTimeText->setVisible(true);
    s->updateJewelBoxResetTime();
    EXPECT_EQ(chestText(s), "23:59:59");
    EXPECT_EQ(box.boxKeyNums, 0);
    EXPECT_EQ(box.openBoxTimes, 0);
}

TEST_F(LobbyTest, ChestCountdownWithoutAUsableResetRow) {
    auto& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
    // At midnight, a missing row taken for 0:0:0 would reset the box at once and show up below.
    setLocalTime(0, 0, 0);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    for (const char* row : {"", "5", "5:30"}) {
        SCOPED_TRACE(row);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        if (*row != '\0') setResetRow(row);
        // The lobby lives on through all three rows, so the hour kept from an earlier one is put
        // back to -1.
        s->m_nJewelBoxResetHMS[0] = -1;
        box.openBoxTimes = 2;
        dynamic_cast<engine::ui::Text*>(s->m_pChestTimeText)->setString("keep");
        s->updateJewelBoxResetTime();
        s->updateJewelBoxResetTime();
        EXPECT_EQ(chestText(s), "keep");
        EXPECT_EQ(box.openBoxTimes, 2);
    }
}

// Three parts are present, so the row counts and each part reads as 0, unlike a row with too few
// parts.
TEST_F(LobbyTest, ChestCountdownReadsNonNumericPartsAsZero) {
    setResetRow("x:y:z");
    setLocalTime(23, 0, 0);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    s->updateJewelBoxResetTime();
    EXPECT_EQ(chestText(s), "00:59:59");
}

}  // namespace
}  // namespace lobbytest

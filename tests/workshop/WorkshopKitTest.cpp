// The kit every workshop window shares: the back key over stacked windows, the press guard on
// the scheduler, the length limit, id tags and local-time texts.

#include <gtest/gtest.h>

#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "tests/workshop/WorkshopScreensFixture.h"
#include "workshop/screens/WorkshopProgressBar.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace workshoptest {
namespace {

using workshop::kit::LimitedTextField;
using workshop::kit::PressGuard;

TEST_F(ScreensTest, OneBackKeyClosesOnlyTheTopWindow) {
    auto* lower = tresk::testsupport::asPressOf(parent(), [&] { return WorkshopProgressBar::OpenProgressBar(parent(), WorkshopProgressBar::PROGRESS_UPLOAD); });
    auto* upper = tresk::testsupport::asPressOf(parent(), [&] { return WorkshopProgressBar::OpenProgressBar(parent(), WorkshopProgressBar::PROGRESS_UPLOAD); });
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    harness_.key(engine::KeyCode::Back);
    EXPECT_FALSE(upper->isShow());
    EXPECT_TRUE(lower->isShow());
    EXPECT_TRUE(upper->wasCancelled());
    // The hidden upper window lets the next key through to the lower one.
    harness_.key(engine::KeyCode::Back);
    EXPECT_FALSE(lower->isShow());
    EXPECT_TRUE(lower->wasCancelled());
}

TEST_F(ScreensTest, AWindowOnAHiddenParentLetsTheKeyPass) {
    engine::Node* hiddenParent = parent(5);
    auto* lower = tresk::testsupport::asPressOf(parent(), [&] { return WorkshopProgressBar::OpenProgressBar(parent(), WorkshopProgressBar::PROGRESS_UPLOAD); });
    auto* upper = tresk::testsupport::asPressOf(hiddenParent, [&] { return WorkshopProgressBar::OpenProgressBar(hiddenParent, WorkshopProgressBar::PROGRESS_UPLOAD); });
    hiddenParent->setVisible(false);
    harness_.key(engine::KeyCode::Back);
    EXPECT_TRUE(upper->isShow()) << "its parent hides it: not the window the player sees";
    EXPECT_FALSE(lower->isShow());
}

TEST_F(ScreensTest, PressGuardOpensAgainAfterItsDelay) {
    engine::Node* owner = parent();
    PressGuard guard("Guard", 0.5f);
    EXPECT_TRUE(tresk::testsupport::asPressOf(owner, [&] { return guard.take(owner); }));
    harness_.step(0.3f);
    EXPECT_FALSE(tresk::testsupport::asPressOf(owner, [&] { return guard.take(owner); })) << "0.3 s after the press";
    harness_.step(0.3f);
    EXPECT_TRUE(tresk::testsupport::asPressOf(owner, [&] { return guard.take(owner); })) << "0.6 s after the press";
    EXPECT_FALSE(tresk::testsupport::asPressOf(owner, [&] { return guard.take(owner); }));
}

TEST_F(ScreensTest, LimitedTextFieldDimsConfirmWhileTooLong) {
    tresk::testsupport::addUiText(LimitedTextField::kLimitTipText, "left #1");
    struct Case {
        const char* name;
        std::string text;
        bool fits;
        std::string tip;
    };
    const Case cases[] = {
        {"empty", "", true, "left 6"},
        {"ascii", "abc", true, "left 3"},
        {"at the limit", "abcdef", true, "left 0"},
        {"one over", "abcdefg", false, "left 0"},
        {"wide characters count two", "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97", true, "left 0"},
        {"a wide character over", "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97" "a", false, "left 0"},
        {"malformed counts as over", "ab\xff", false, "left 0"},
        {"truncated sequence", "ab\xe4\xb8", false, "left 0"},
    };
    auto* field = engine::ui::TextField::create();
    auto* tips = engine::ui::Text::create();
    auto* confirm = engine::ui::Button::create();
    LimitedTextField limited;
    limited.attach(field, tips, confirm, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setString(c.text);
        limited.refresh();
        EXPECT_EQ(limited.fits(), c.fits);
        EXPECT_EQ(confirm->isTouchEnabled(), c.fits);
        EXPECT_EQ(confirm->isBright(), c.fits);
        EXPECT_EQ(tips->getString(), c.tip);
    }
    // Typing refreshes through the field's own events.
    field->setString("");
    limited.refresh();
    field->attachWithIME();
    field->insertText("abcdefgh");
    EXPECT_FALSE(confirm->isTouchEnabled());
}

TEST(WorkshopKit, MapIdTagsAreReadWithoutThrowing) {
    struct Case {
        std::string tag;
        bool ok;
        uint64_t id;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"4294967297", true, 4294967297ull},
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"+5", false, 0},
        {"12a", false, 0},
        {" 12", false, 0},
    };
    for (const Case& c : cases) {
        uint64_t id = 7;
        EXPECT_EQ(workshop::kit::mapIdOfTag(c.tag, &id), c.ok) << c.tag;
        EXPECT_EQ(id, c.ok ? c.id : 7u) << c.tag;
    }
}

TEST(WorkshopKit, LocalTimeKeepsTheTextWhenThereIsNone) {
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(workshop::kit::localTimeText(0, "%Y-%m-%d %H:%M", "old"), "1970-01-01 00:00");
    // Far beyond any year the C library can hold.
    EXPECT_EQ(workshop::kit::localTimeText(INT64_MAX, "%Y", "old"), "old");
    EXPECT_EQ(workshop::kit::localTimeText(0, nullptr, "old"), "old");
}

TEST(WorkshopKit, LivenessEndsWithItsOwner) {
    workshop::kit::Liveness::Watch watch;
    {
        workshop::kit::Liveness owner;
        watch = owner.watch();
        EXPECT_TRUE(workshop::kit::Liveness::alive(watch));
    }
    EXPECT_FALSE(workshop::kit::Liveness::alive(watch));
}

}  // namespace
}  // namespace workshoptest

// The head and frame chooser over the app's links: the head lists and the custom avatars as the
// server sends them, the pages and their rows, the marks and the info panel, the countdown of
// timed heads and frames, touches hit by location, and the three kinds of change it sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileEditFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/profile/ChangeHeadPortrait.h"

namespace headchooser {

using profilelinks::idOf;
using tresk::testsupport::ScreenTestHarness;

// The valid time of an entry that does not run out; other valid times are absolute milliseconds on
// the CTimeMgr clock.
constexpr int64_t kForever = -1;

// Turns a short index into a record id: 2 gives 20111 and 101 gives 1010111. Tests name heads by
// index, while messages and table rows carry the id.
unsigned headId(int index) { return static_cast<unsigned>(index * 10000 + 111); }

// Hands the new row over to the config table and does not delete it. The tests add their rows
// before the chooser opens, because its lists are built from this table.
void addHeadRow(int index, int kind) {
    auto* r = new config::item::HeadIconConfig();
    r->Id = static_cast<int>(headId(index));
    r->Name = "name " + std::to_string(index);
    r->Tips = "tips " + std::to_string(index);
    r->Way = "way " + std::to_string(index);
    r->Classification = {kind, 0, 0, 0, 0};
    r->Param14 = true;
    zeph::xconf::TableConfigs::registerConf(config::item::HeadIconConfig::runtime_typeid(), r);
}

class HeadChooser : public profileedit::ProfileEdit {
protected:
    static int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
    // Heads 1..heads (kind 19) and frames 101..100+frames (kind 6) in the table.
    void rows(int heads, int frames) {
        for (int i = 1; i <= heads; ++i) addHeadRow(i, 19);
        for (int i = 1; i <= frames; ++i) addHeadRow(100 + i, 6);
    }
    // What the server owns for the player: (record id, valid time).
    void owned(const std::vector<std::pair<unsigned, int64_t>>& entries) {
        pto::common::SHeadIconList m;
        for (auto [id, t] : entries) {
            auto* e = m.add_icon();
            e->set_iconid(id);
            e->set_validtime(t);
        }
        serverSends(m);
    }
    // The own custom avatars: a status per slot.
    void avatars(const std::vector<int>& statuses, bool open = true, uint32_t useIndex = 0) {
        pto::logic::SCustomHeadIconInfo m;
        for (size_t i = 0; i < statuses.size(); ++i) {
            auto* icon = m.add_headicons();
            icon->set_name1("pic" + std::to_string(i));
            icon->set_name2("thumb" + std::to_string(i));
            icon->set_status(static_cast<pto::logic::SCustomHeadIconInfo_AUDIT_STATUS>(statuses[i]));
        }
        m.set_useindex(useIndex);
        m.set_assetupload("");
        m.set_assetdownload("");
        m.set_guid("U1");
        m.set_assetdelete("");
        m.set_isopen(open);
        serverSends(m);
    }
    // As the profile's head button opens it: in a press of the profile.
    ChangeHeadPortrait* open(int mode) {
        ChangeHeadPortrait* c = tresk::testsupport::openedInPressOf<ChangeHeadPortrait>(
            profile, profile, "", 0,
            [](int opening) {
                ChangeHeadPortrait* made = ChangeHeadPortrait::create();
                if (made != nullptr) made->initLayer(opening);
                return made;
            },
            mode);
        EXPECT_NE(c, nullptr);
        chooser = c;
        return c;
    }
    engine::Node* info() { return at(chooser->root(), "Root/Wnd/CurrentAvatar"); }
    static bool visible(const engine::Node* n) { return n != nullptr && n->isVisible(); }
    engine::ui::TableViewCell* row(engine::ui::TableView* t, long r) { return t->cellAtIndex(r); }
    // Row 0 belongs to the avatar slots, so heads start at row 1, with i counted from 1. Seven fit
    // in a row: headCell(2, 2) is the ninth head.
    engine::Node* headCell(long r, int i) { return at(row(chooser->getHeadTable(), r), "Cell/Cell_" + std::to_string(i)); }
    // Frames have no avatar row before them, so counting starts at row 0, five to a row, with j
    // from 1.
    engine::Node* frameCell(long r, int j) {
        return at(row(chooser->getFrameTable(), r), "Cell/Cell_" + std::to_string(j));
    }
    // Counts from 1, while onClickSelectCustomHeadIcon counts from 0: slot(2) is the cell of
    // custom avatar 1.
    engine::Node* slot(int i) { return at(row(chooser->getHeadTable(), 0), "Cell_Photo/Cell_" + std::to_string(i)); }
    // The button must be both bright and enabled. A missing button also gives false, so the tests
    // pair this with cases that expect true.
    bool confirmUsable() {
        auto* w = nodes::childAs<engine::ui::Widget>(chooser->root(), "Root/Wnd/Page_1/Btn_Yes");
        return w != nullptr && w->isBright() && w->isEnabled();
    }
    void confirm() { release(at(chooser->root(), "Root/Wnd/Page_1/Btn_Yes")); }
    // By address among the parent's children: a closed chooser is freed and must not be touched.
    bool isOpen() {
        if (chooser == nullptr || profile == nullptr) return false;
        const auto& children = profile->getChildren();
        return std::find(children.begin(), children.end(), chooser) != children.end();
    }

    ChangeHeadPortrait* chooser = nullptr;
};

TEST_F(HeadChooser, OpeningAsksForTheListAndModeTwoShowsTheFramePage) {
    rows(3, 3);
    enterWithRole();
    ChangeHeadPortrait* c = open(2);
    ASSERT_NE(c->root(), nullptr);
    // Opening sends one list request, before any head or frame has been received.
    EXPECT_EQ(sent<pto::common::CHeadIconList>(1).size(), 1u);
    EXPECT_EQ(c->getPage(), 2);
    auto* tab3 = nodes::childAs<engine::ui::Widget>(c->root(), "Root/Wnd/TabBar/Tab_3");
    auto* tab1 = nodes::childAs<engine::ui::Widget>(c->root(), "Root/Wnd/TabBar/Tab_1");
    // The tab of the shown page is the one that is not bright, and its label takes the dark
    // colour.
    EXPECT_FALSE(tab3->isBright());
    EXPECT_TRUE(tab1->isBright());
    EXPECT_EQ(nodes::childAs<engine::ui::Text>(tab3, "Tag")->getTextColor(), engine::Color4B(55, 67, 79, 255));
    EXPECT_EQ(nodes::childAs<engine::ui::Text>(tab1, "Tag")->getTextColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(c->getFrameTable()->isVisible());
    EXPECT_FALSE(c->getHeadTable()->isVisible());
    EXPECT_EQ(c->getHeadTable()->getTag(), 1);
    EXPECT_EQ(c->getFrameTable()->getTag(), 2);
    EXPECT_FALSE(shownAt(c->root(), "Root/Wnd/Page_1/Main/Cell"));
    EXPECT_FALSE(shownAt(c->root(), "Root/Wnd/Page_1/Main/List"));
    // Page 2 is already shown, and 3 and 7 lie outside the pages 0 to 2; none of them may change
    // the page or the tabs.
    for (int p : {2, 3, 7}) {
        c->showPage(p);
        EXPECT_EQ(c->getPage(), 2);
        EXPECT_FALSE(tab3->isBright());
    }
    release(tab1);
    EXPECT_EQ(c->getPage(), 0);
    EXPECT_TRUE(tab3->isBright());
    EXPECT_FALSE(c->getFrameTable()->isVisible());
}

TEST_F(HeadChooser, RowsHoldSevenHeadsAfterTheAvatarRowAndFiveFrames) {
    rows(15, 12);
    enterWithRole();
    ChangeHeadPortrait* c = open(0);
    EXPECT_EQ(c->numberOfCellsInTableView(c->getHeadTable()), 0) << "no list yet";
    EXPECT_EQ(textAt(c->root(), "Root/Wnd/Page_1/Count/Num"), "0/0");
    owned({{headId(1), kForever}});
    // 15 heads fill rows of 7, 7 and 1, and the avatar row makes four. That is why row 3 shows its
    // first cell and hides the second.
    EXPECT_EQ(c->numberOfCellsInTableView(c->getHeadTable()), 4);
    EXPECT_TRUE(visible(headCell(3, 1)));
    EXPECT_FALSE(visible(headCell(3, 2)));
    EXPECT_TRUE(shownAt(row(c->getHeadTable(), 0), "Cell_Photo"));
    EXPECT_EQ(textAt(row(c->getHeadTable(), 0), "Cell_Title/Tag"), "T40413");
    EXPECT_EQ(textAt(row(c->getHeadTable(), 1), "Cell_Title/Tag"), "T40414");
    // The title stands on the first row of heads only; the rows after it go without.
    EXPECT_FALSE(shownAt(row(c->getHeadTable(), 2), "Cell_Title"));
    // The total counts the heads in the table, owned or not, and leaves out the frames.
    EXPECT_EQ(textAt(c->root(), "Root/Wnd/Page_1/Count/Num"), "1/15");
    c->showPage(2);
    // 12 frames fill rows of 5, 5 and 2, so the last row stops after its second cell.
    EXPECT_EQ(c->numberOfCellsInTableView(c->getFrameTable()), 3);
    EXPECT_TRUE(visible(frameCell(2, 2)));
    EXPECT_FALSE(visible(frameCell(2, 3)));
    c->showPage(1);
    // Page 1 has no rows of its own in the head table, so the count drops to 0 although the list
    // is still held.
    EXPECT_EQ(c->numberOfCellsInTableView(c->getHeadTable()), 0);
    EXPECT_TRUE(shownAt(c->root(), "Root/Wnd/Page_2"));
    EXPECT_FALSE(shownAt(c->root(), "Root/Wnd/Page_1"));
}

TEST_F(HeadChooser, WithNothingChosenTheWornHeadIsMarkedAndCannotBeConfirmed) {
    rows(3, 0);
    // Read by enterWithRole(), so it has to be set before that call. The worn head is given by its
    // index, not by its record id.
    headIcon = 2;
    enterWithRole();
    ChangeHeadPortrait* c = open(0);
    owned({{headId(1), kForever}, {headId(2), kForever}});
    engine::Node* worn = headCell(1, 2);
    // Select marks the choice and Active the head being worn. Without a choice both fall on the
    // worn head, and confirming it would change nothing, so the button is off.
    EXPECT_TRUE(shownAt(worn, "Select"));
    EXPECT_TRUE(shownAt(worn, "Active"));
    EXPECT_FALSE(shownAt(headCell(1, 1), "Select"));
    EXPECT_EQ(textAt(info(), "Name"), "name 2");
    EXPECT_EQ(textAt(info(), "Way"), "way 2");
    EXPECT_FALSE(confirmUsable());
    confirm();
    marker();
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
    EXPECT_TRUE(isOpen());
    (void)c;
}

TEST_F(HeadChooser, TimedFramesCountDownInDaysHoursMinutesAndSeconds) {
    rows(0, 1);
    // The low 16 bits hold the worn head, 1, and the bits above them the worn frame, 101. The
    // frame page then starts with that frame as its choice.
    headIcon = 1 | (101u << 16);
    enterWithRole();
    ChangeHeadPortrait* c = open(2);
    // The largest unit that fits decides the text. Days count the one already begun, so 86,400 and
    // 90,000 seconds both hold one full day and show 2. Smaller units are cut down: 7,200 seconds
    // are 2 hours and 3,599 are 59 minutes.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {90000, "T40333 2"}, {86400, "T40333 2"}, {7200, "T40334 2"}, {3599, "T40335 59"}, {120, "T40335 2"},
        {59, "T40336 59"}};
    for (const auto& [seconds, shown] : cases) {
        owned({{headId(101), nowMs() + seconds * 1000}});
        EXPECT_EQ(c->getChosenFrame(), static_cast<int>(headId(101)));
        EXPECT_TRUE(shownAt(info(), "FreeTime")) << seconds;
        EXPECT_EQ(textAt(info(), "FreeTime"), shown) << seconds;
    }
    // Expiring while shown: zero, and the page refreshed every second.
    owned({{headId(101), nowMs() + 2000}});
    EXPECT_FALSE(shownAt(frameCell(0, 1), "Locked"));
    // Makes the check above mean that the lock is hidden, not that the node is absent.
    ASSERT_NE(at(frameCell(0, 1), "Locked"), nullptr);
    // Two seconds of validity and three seconds passed leave -1, which has to show as 0. The
    // frames that follow let the once-a-second refresh run without a new message.
    ScreenTestHarness::serverSeconds += 3;
    h->frames(32);
    EXPECT_EQ(textAt(info(), "FreeTime"), "T40336 0");
    EXPECT_TRUE(shownAt(frameCell(0, 1), "Locked"));
    EXPECT_FALSE(confirmUsable());
    // The clock offset is static and outlives the test, so the three seconds are taken back.
    ScreenTestHarness::serverSeconds -= 3;
    // Permanent ones show no countdown.
    owned({{headId(101), kForever}});
    EXPECT_FALSE(shownAt(info(), "FreeTime"));
}

TEST_F(HeadChooser, AnExpiredHeadCountsAsOwnedButIsDimAndNotSent) {
    rows(3, 0);
    headIcon = 1;
    enterWithRole();
    ChangeHeadPortrait* c = open(0);
    owned({{headId(1), kForever}, {headId(2), nowMs() - 1000}});
    // Both entries the server sent count, the run-out one included; head 3 is in the table only.
    EXPECT_EQ(textAt(c->root(), "Root/Wnd/Page_1/Count/Num"), "2/3");
    // Permanent first, then timed, then not owned.
    engine::Node* expired = at(headCell(1, 2), "Head");
    // The tag of a head is its position in the sorted list, counted from 0: the permanent head is
    // 0 and the expired one 1.
    ASSERT_EQ(expired->getTag(), 1);
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(expired, "Cell/Icon")->isBright());
    EXPECT_TRUE(nodes::childAs<engine::ui::Widget>(at(headCell(1, 1), "Head"), "Cell/Icon")->isBright());
    tresk::testsupport::asPressOf(
        c, [&] { c->onClickSelectHeadPortraitButton(expired, profilelinks::Touch::Ended); });
    // The first three numbers belong to the avatar slots, so list position 1 becomes 3 + 1 = 4.
    EXPECT_EQ(c->getChosenHead(), 4);
    EXPECT_TRUE(shownAt(headCell(1, 2), "Select"));
    EXPECT_FALSE(confirmUsable());
    // The countdown text is written by the refresh that runs each second, so frames have to pass
    // before it shows zero.
    h->frames(31);
    EXPECT_EQ(textAt(info(), "FreeTime"), "T40336 0");
    confirm();
    marker();
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
    EXPECT_TRUE(isOpen());
}

TEST_F(HeadChooser, EachKindOfChoiceSendsItsOwnFields) {
    rows(3, 2);
    headIcon = 1;
    enterWithRole();
    avatars({2, 2});
    // Sorting puts permanent head 1 first, timed head 3 second and head 2, which is not owned,
    // last. The second cell is therefore head 3, the id expected in the first message.
    owned({{headId(1), kForever}, {headId(3), nowMs() + 60000}, {headId(101), kForever}, {headId(102), kForever}});

    ChangeHeadPortrait* c = open(0);
    tresk::testsupport::asPressOf(c, [&] {
        c->onClickSelectHeadPortraitButton(at(headCell(1, 2), "Head"), profilelinks::Touch::Ended);
    });
    EXPECT_TRUE(confirmUsable());
    confirm();
    // A change that was sent closes the chooser, so the next kind needs a new one and the old
    // pointer must not be used again.
    EXPECT_FALSE(isOpen());

    c = open(0);
    tresk::testsupport::asPressOf(c, [&] { c->onClickSelectCustomHeadIcon(1); });
    EXPECT_TRUE(confirmUsable());
    confirm();
    EXPECT_FALSE(isOpen());

    c = open(2);
    // The table's own touch callback must do nothing with null arguments; the choice comes from
    // the location of the tap below.
    tresk::testsupport::asPressOf(c, [&] { c->tableCellTouched(nullptr, nullptr, nullptr); });
    engine::Node* second = at(frameCell(0, 2), "Head");
    // Frames carry their record id as tag, and getChosenFrame() returns that id. Heads use the
    // list position for both.
    ASSERT_EQ(second->getTag(), static_cast<int>(headId(102)));
    h->tap(centre(second));
    EXPECT_EQ(c->getChosenFrame(), static_cast<int>(headId(102)));
    EXPECT_TRUE(shownAt(frameCell(0, 2), "Select"));
    EXPECT_TRUE(confirmUsable());
    confirm();
    EXPECT_FALSE(isOpen());

    auto sent = changes();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].headicon(), static_cast<int32_t>(headId(3)));
    // This is -1 as an unsigned 32-bit number: choosing a normal head also says that no custom
    // avatar is used.
    EXPECT_EQ(sent[0].customheadicon(), 4294967295u);
    EXPECT_FALSE(sent[0].has_sex());
    // An avatar goes out as its slot number from 0 with no head id. A frame, in the third message,
    // travels in the head field and leaves the avatar field unset.
    EXPECT_FALSE(sent[1].has_headicon());
    EXPECT_TRUE(sent[1].has_customheadicon());
    EXPECT_EQ(sent[1].customheadicon(), 1u);
    EXPECT_EQ(sent[2].headicon(), static_cast<int32_t>(headId(102)));
    EXPECT_FALSE(sent[2].has_customheadicon());
    for (const auto& m : sent) {
        EXPECT_FALSE(m.has_age());
        EXPECT_FALSE(m.has_nickename());
        EXPECT_FALSE(m.has_nationalflag());
    }
}

TEST_F(HeadChooser, AvatarSlotsAreSelectableByStatusAndOnlyAnApprovedOneIsSent) {
    rows(1, 0);
    enterWithRole();
    avatars({1, 3, 2});
    owned({{headId(1), kForever}});
    ChangeHeadPortrait* c = open(0);
    // A picture with status 1 leaves its slot looking like an open, empty one. Status 3 shows the
    // photo with a state mark, and status 2 the photo alone.
    EXPECT_TRUE(shownAt(slot(1), "Unlocked"));
    EXPECT_TRUE(shownAt(slot(2), "ShowPhoto/State/Cell_2"));
    EXPECT_TRUE(shownAt(slot(3), "ShowPhoto"));
    EXPECT_FALSE(shownAt(slot(3), "ShowPhoto/State/Cell_2"));
    struct Case {
        int slot;
        bool selectable;
        bool confirmable;
    };
    // Slot 0 has status 1 and cannot be chosen. Slot 1 can be chosen but not confirmed, slot 2
    // allows both, and 5 lies beyond the three slots.
    for (const Case& k : std::vector<Case>{{0, false, false}, {1, true, false}, {2, true, true}, {5, false, false}}) {
        SCOPED_TRACE(k.slot);
        const int before = c->getChosenHead();
        tresk::testsupport::asPressOf(c, [&] { c->onClickSelectCustomHeadIcon(k.slot); });
        // A refused slot must leave the earlier choice as it was, not clear it.
        EXPECT_EQ(c->getChosenHead(), k.selectable ? k.slot : before);
        if (k.selectable) {
            EXPECT_EQ(confirmUsable(), k.confirmable);
            EXPECT_TRUE(shownAt(slot(k.slot + 1), "Select"));
            EXPECT_EQ(textAt(info(), "Name"), "T40411");
        }
    }
    tresk::testsupport::asPressOf(c, [&] { c->onClickSelectCustomHeadIcon(1); });
    confirm();
    marker();
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
    EXPECT_TRUE(isOpen());
}

TEST_F(HeadChooser, EmptySlotsShowTheirUnlockLevelWhileAvatarsAreOn) {
    rows(1, 0);
    auto* setting = new config::common::SvrGameConfig();
    setting->Id = CustomHeadIconManager::kLockLevelSetting;
    setting->Value = "5|20#1|2|3";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), setting);
    // Reads the setting out of the table, so the row must be registered before this call.
    CustomHeadIconManager::s_Instance.initCustomHeadIconLockLevel();
    enterWithRole();
    owned({{headId(1), kForever}});
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // Switched off, an empty slot shows neither the open nor the locked picture, so the
        // expectations below follow the switch.
        avatars({}, on);
        ChangeHeadPortrait* c = open(0);
        // Level 10: the first slot is open, the second at 20, the third takes the last level.
        EXPECT_EQ(shownAt(slot(1), "Unlocked"), on);
        EXPECT_FALSE(shownAt(slot(1), "Locked"));
        for (int i : {2, 3}) {
            EXPECT_EQ(shownAt(slot(i), "Locked"), on) << i;
            EXPECT_FALSE(shownAt(slot(i), "Unlocked")) << i;
            if (on) {
                EXPECT_EQ(textAt(slot(i), "Locked/Tips"), "T40404 20");
            }
        }
        tresk::testsupport::asPressOf(c, [&] { c->onClickSelectCustomHeadIcon(0); });
        // An empty slot cannot be chosen even when it is unlocked, so there is still no choice.
        EXPECT_EQ(c->getChosenHead(), -1);
        tresk::testsupport::closeAsPress(c);
    }
}

// The switch comes again alone (a new address message): the open chooser's photo slots follow it.
TEST_F(HeadChooser, TheOpenChooserFollowsTheAvatarSwitch) {
    rows(1, 0);
    enterWithRole();
    owned({{headId(1), kForever}});
    avatars({});
    open(0);
    ASSERT_TRUE(shownAt(slot(1), "Unlocked"));
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Carries the switch without the slots. Going off and on again checks that the open
        // chooser redraws both ways without a new avatar list.
        pto::logic::SUpdateCustomHeadIconUrl m;
        m.set_assetupload("");
        m.set_assetdownload("");
        m.set_assetdelete("");
        m.set_isopen(on);
        serverSends(m);
        EXPECT_EQ(shownAt(slot(1), "Unlocked"), on);
    }
}

// The info panel's own head is the role store's: a role sync redraws it as a chooser opened
// after it draws it, on each page.
TEST_F(HeadChooser, TheOwnHeadInTheInfoPanelFollowsARoleSync) {
    rows(1, 1);
    enterWithRole();
    owned({{headId(1), kForever}, {headId(101), kForever}});
    // The first chooser of each pass stays open through the sync, and the second is opened after
    // it as the reference. Since chooser then points at the second, the comparison goes through
    // both roots directly.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ChangeHeadPortrait* aged = open(mode);
        pto::common::SSynRoleInfo m;
        m.set_isself(true);
        auto* u = m.mutable_userinfo();
        u->set_userid("U1");
        u->set_nickname("Hero#123");
        u->set_age(20);
        u->set_signature("sig");
        u->set_headicon(headId(1));
        u->set_sex(1);
        u->set_nationalflag(2);
        u->set_userlevel(userLevel);
        // The first pass raises the VIP level to 3 and the second takes it back to 0, so the mark
        // is checked both when it comes and when it goes.
        u->set_viplevel(mode == 0 ? 3 : 0);
        serverSends(m);
        ChangeHeadPortrait* fresh = open(mode);
        for (const char* part : {"Head/Cell/Icon", "Head/Cell/Vip", "Name", "Way"}) {
            SCOPED_TRACE(part);
            const engine::Node* was = at(aged->root(), std::string("Root/Wnd/CurrentAvatar/") + part);
            const engine::Node* now = at(fresh->root(), std::string("Root/Wnd/CurrentAvatar/") + part);
            ASSERT_NE(was, nullptr);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(was->isVisible(), now->isVisible());
        }
        EXPECT_EQ(textAt(aged->root(), "Root/Wnd/CurrentAvatar/Name"), textAt(fresh->root(), "Root/Wnd/CurrentAvatar/Name"));
    }
}

TEST_F(HeadChooser, AvatarsSwitchedOffRefuseWithATipAndStayOpen) {
    rows(1, 0);
    enterWithRole();
    avatars({2}, false);
    owned({{headId(1), kForever}});
    ChangeHeadPortrait* c = open(0);
    tresk::testsupport::asPressOf(c, [&] { c->onClickSelectCustomHeadIcon(0); });
    // The approved picture can still be chosen while avatars are off; it is the confirming that is
    // refused.
    EXPECT_EQ(c->getChosenHead(), 0);
    EXPECT_FALSE(confirmUsable());
    // Calls the handler directly because the button is off, so the refusal inside the handler is
    // tested as well. The sender may be null.
    tresk::testsupport::asPressOf(c, [&] { c->onClickConformButton(nullptr, profilelinks::Touch::Ended); });
    EXPECT_EQ(lastTip(), "T40424");
    EXPECT_TRUE(isOpen());
    marker();
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
}

TEST_F(HeadChooser, TouchesPickTheHeadOrSlotUnderThem) {
    rows(9, 0);
    enterWithRole();
    avatars({2, 2});
    owned({{headId(1), kForever}, {headId(2), kForever}, {headId(8), kForever}});
    ChangeHeadPortrait* c = open(0);
    // Lets a frame pass before the taps, which are aimed at where the cells are on screen.
    h->step();
    engine::Node* target = at(headCell(1, 3), "Head");
    h->tap(centre(target));
    // Third in the list, at position 2, so 3 + 2 = 5. It is head 8, since owned heads come before
    // the others.
    EXPECT_EQ(c->getChosenHead(), 5);
    h->tap(centre(at(headCell(2, 2), "Head")));
    // The ninth head, at position 8, which is not owned: a tap can choose it all the same.
    EXPECT_EQ(c->getChosenHead(), 3 + 8);
    h->tap(centre(slot(2)));
    // The choice counts slots from 0, while the logged number counts them from 1.
    EXPECT_EQ(c->getChosenHead(), 1);
    EXPECT_TRUE(h->logs.contains("CustomHeadIcon click 2"));
}

TEST_F(HeadChooser, ASelectionPastAShrunkListIsDropped) {
    rows(10, 2);
    enterWithRole();
    owned({{headId(1), kForever}, {headId(101), kForever}});
    ChangeHeadPortrait* c = open(0);
    tresk::testsupport::asPressOf(c, [&] {
        c->onClickSelectHeadPortraitButton(at(headCell(2, 2), "Head"), profilelinks::Touch::Ended);
    });
    ASSERT_EQ(c->getChosenHead(), 3 + 8);
    auto& own = RoleInfoManager::s_Instance.m_selfInfo;
    // Shrinks the store by hand, past the message handling, so the update event has to be fired
    // for the chooser to notice. Position 8 no longer exists among 4 heads.
    own.headIcons.resize(4);
    own.headFrames.clear();
    data::fireEvent(&LogicEventSystem::HeadIconListUpdate);
    EXPECT_EQ(c->getChosenHead(), -1);
    // Four heads fit in one row, and the avatar row makes two.
    EXPECT_EQ(c->numberOfCellsInTableView(c->getHeadTable()), 2);
    confirm();
    c->showPage(2);
    // No frame is 0, as frames are held by id; no head is -1, because 0 is already the first
    // avatar slot.
    EXPECT_EQ(c->getChosenFrame(), 0);
    confirm();
    marker();
    EXPECT_EQ(sentCount<pto::common::CChange>(), 0u);
    EXPECT_TRUE(isOpen());
}

TEST_F(HeadChooser, ARefusedChangeShowsTheTipAndStays) {
    rows(2, 0);
    enterWithRole();
    owned({{headId(1), kForever}, {headId(2), kForever}});
    ChangeHeadPortrait* c = open(0);
    tresk::testsupport::asPressOf(c, [&] {
        c->onClickSelectHeadPortraitButton(at(headCell(1, 2), "Head"), profilelinks::Touch::Ended);
    });
    // With the link gone the change cannot be sent, so the choice is refused at the moment of
    // confirming although the head itself is valid.
    h->disconnect();
    confirm();
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_TRUE(isOpen());
}

TEST_F(HeadChooser, TheBackKeyClosesOnlyTheChooser) {
    rows(1, 0);
    enterWithRole();
    open(0);
    h->step();
    // The key must be used up by the chooser; passed on, it would reach the profile underneath.
    h->key(engine::KeyCode::Back);
    EXPECT_FALSE(isOpen());
    EXPECT_NE(profile, nullptr);
}

}  // namespace headchooser

/*
 * Drives SettingPanel's zone choice, feedback form and code fields through their handlers, then
 * checks the widgets, the tip text and the messages recorded in sent. A test usually prepares the
 * stores, opens a panel, presses a button or calls a handler, and reads the panel again; the zone
 * tests also pass a server reply to RoleInfoManager, whose news reaches the open panels over the
 * bus held by Pages. Feedback builds on Pages with a panel already open on its second tab.
 * Expected texts such as "T40105" are a "T" followed by the text's id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "logic/logic.pb.h"
#include "events/LogicEventSystem.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/features/settings/SettingPanel.h"
#include "user/user.pb.h"
#include "testkit/AppWays.h"

namespace {

using settingstest::SettingsTest;
using engine::ui::TouchEventType;

// The bus is a plain member, so it exists before SetUp runs and is destroyed only after TearDown.
// The static helpers look widgets up afresh at each call, so a test can compare the panel before
// and after a step without holding pointers that a redraw could replace.
class Pages : public SettingsTest {
protected:
    // The role store hands the area's answer to the panel's ask through the bus.
    LogicEventSystem bus;
    SettingPanel* open(bool inBattle = false) {
        return openPanel(false, false, inBattle);
    }
    static engine::Node* at(SettingPanel* p, const std::string& path) { return p->getRootNode()->getChildByPath(path); }
    // Areas 11 "north", 22 "south", 33 "east".
    void areas() {
        // Puts the list straight into the role store's field, which tells no panel about it. Call
        // it before opening the panel that should show the zones; to test a redraw, go through
        // processSSSyncMatchAreaInfo instead.
        auto m = std::make_unique<pto::user::SSyncMatchAreaInfo>();
        // Only the first element spells out std::pair: the list's element type is deduced from it,
        // and the braced ones convert to that type.
        for (auto [id, name] : {std::pair{11u, "north"}, {22u, "south"}, {33u, "east"}}) {
            auto* a = m->add_matchareainfos();
            a->set_areaid(id);
            a->set_areaname(name);
        }
        RoleInfoManager::s_Instance.m_matchAreaInfo = std::move(m);
    }
    // The battle layout has an extra "Wnd" node between the root and its pages, so inBattle must
    // match the way the panel was opened.
    static std::string zoneText(SettingPanel* p, bool inBattle = false) {
        return dynamic_cast<engine::ui::Text*>(
                   at(p, std::string("Root") + (inBattle ? "/Wnd" : "") + "/Page_1/CellList/Cell_9/Tag"))
            ->getString();
    }
    // Needs an open zone window, because getZoneWindow() is null while none is shown. Tests assert
    // the window first where its opening is in question.
    static const std::vector<engine::ui::Widget*>& rows(SettingPanel* p) {
        return p->getZoneWindow()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Panel_1/List")->getItems();
    }
    static engine::ui::Widget* button(engine::Node* row) { return row->getChildByPathAs<engine::ui::Widget>("Button_1"); }
    // Per row: "E" enabled and bright, "d" dimmed and disabled; "*" after it when marked.
    static std::string rowStates(SettingPanel* p) {
        // One string covers the whole list: "Ed*E" means three rows, with the middle one dimmed,
        // disabled and marked. A button whose enabled and bright states disagree gives "?", which
        // no expected string contains, so a half-applied state fails the comparison.
        std::string s;
        for (auto* r : rows(p)) {
            auto* b = button(r);
            s += b->isEnabled() && b->isBright() ? "E" : (!b->isEnabled() && !b->isBright() ? "d" : "?");
            if (r->getChildByPath("Text_3")->isVisible()) s += "*";
        }
        return s;
    }
    static std::string rowName(SettingPanel* p, size_t i) {
        return dynamic_cast<engine::ui::Text*>(rows(p)[i]->getChildByPath("Text_1"))->getString();
    }
};

TEST_F(Pages, TheZoneRowAndWindowFollowTheChosenAndRecommendedZones) {
    struct Case {
        unsigned chosen;
        int best;
        const char* label;
        const char* states;
        int selected;
    };
    // The label depends on finding the zone in the list. With 33 chosen and 22 recommended, the
    // row reads T40101, and row 2 is dimmed and marked: "EEd*". An id missing from the list, such
    // as 44 or 99, gives T40102. The selected index stays 0 when no row is marked, so 0 alone does
    // not mean that the first zone was chosen.
    const Case cases[] = {
        {0, 22, "T40105", "EEE", 0},          // nothing chosen yet: the recommended zone, no row marked
        {0, 99, "T40102", "EEE", 0},          // the recommended zone is not in the list
        {0xFFFFFFFFu, 22, "T40102", "Ed*E", 1},  // -1: the window marks the recommended zone
        {33, 22, "T40101", "EEd*", 2},        // a chosen zone other than the recommended one
        {22, 22, "T40105", "Ed*E", 1},        // the chosen zone is the recommended one
        {44, 22, "T40102", "EEE", 0},         // a chosen zone that is not in the list
    };
    areas();
    for (const Case& c : cases) {
        // Both values are in place before open(), so the panel's first drawing already uses them.
        RoleInfoManager::s_Instance.m_chosenMatchArea = c.chosen;
        stores.best = c.best;
        SettingPanel* p = open();
        EXPECT_EQ(zoneText(p), c.label) << c.chosen;
        tresk::testsupport::asPressOf(p, [&] { p->showSelectZone(); });
        // This must be an ASSERT: rowStates goes through the window pointer and would crash on
        // null.
        ASSERT_NE(p->getZoneWindow(), nullptr);
        EXPECT_EQ(rowStates(p), c.states) << c.chosen;
        EXPECT_EQ(p->getSelectedZoneIndex(), c.selected) << c.chosen;
        EXPECT_EQ(p->getBestZoneId(), c.best);
        // Closing here gives the next case a new panel and window instead of one that carries this
        // case's selection.
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(Pages, WithoutAnAreaListTheRowSaysSoAndTheWindowIsEmpty) {
    stores.best = 22;
    SettingPanel* p = open();
    // A recommended id is set, but there is no list to find it in, so the label is the same as for
    // an unknown zone.
    EXPECT_EQ(zoneText(p), "T40102");
    press(at(p, "Root/Page_1/CellList/Cell_9/Btn_Switch"));
    ASSERT_NE(p->getZoneWindow(), nullptr);
    EXPECT_TRUE(rows(p).empty());
    // Confirming an empty list must cope with a selected index that has no row behind it: nothing
    // is sent.
    tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, TouchEventType::Ended); });
    EXPECT_TRUE(sent.empty());
}

TEST_F(Pages, ARowClickMovesTheDimmedButtonButNotTheMarkerAndYesSendsItsArea) {
    areas();
    stores.best = 22;
    RoleInfoManager::s_Instance.m_chosenMatchArea = 11;
    SettingPanel* p = open();
    tresk::testsupport::asPressOf(p, [&] { p->showSelectZone(); });
    // The recommended zone's row shows a text of its own in place of its name "south", while the
    // other rows keep their area names.
    EXPECT_EQ(rowName(p, 1), "T40105");
    EXPECT_EQ(rowName(p, 2), "east");
    EXPECT_EQ(rowStates(p), "d*EE");
    // onClickCell takes the row's button, not the row itself. Clicking the third row turns "d*EE"
    // into "E*Ed": the dimmed button shows the pick, while the marker stays on area 11, which is
    // still the chosen one until the server answers.
    tresk::testsupport::asPressOf(p, [&] { p->onClickCell(button(rows(p)[2]), TouchEventType::Ended); });
    EXPECT_EQ(rowStates(p), "E*Ed");
    tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, TouchEventType::Ended); });
    auto msgs = sentOf<pto::user::CChooseMatchArea>();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].choosematcharea(), 33u);
    EXPECT_NE(p->getZoneWindow(), nullptr);  // open until the reply
}

TEST_F(Pages, ChoosingTheRecommendedZoneShowsTheBoxBeforeTheWindowCloses) {
    areas();
    stores.best = 22;
    SettingPanel* p = open();
    tresk::testsupport::asPressOf(p, [&] { p->showSelectZone(); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickCell(button(rows(p)[1]), TouchEventType::Ended); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, TouchEventType::Ended); });
    pto::user::SChooseMatchArea reply;
    reply.set_choosematcharea(22);
    // The reply goes to the role store, not to the panel, so this also covers the way over the bus
    // from the store to the panel that asked.
    tresk::testsupport::asHandlingOf("SChooseMatchArea", [&] { RoleInfoManager::s_Instance.processSChooseMatchArea(reply); });
    SingleButtonBox* box = PopBoxesManager::Instance()->m_pSingleButtonBox;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips")->getString(), "T180005");
    ASSERT_NE(p->getZoneWindow(), nullptr);
    // The window is still open behind the box and already shows the new choice: area 22 is both
    // dimmed and marked.
    EXPECT_EQ(rowStates(p), "Ed*E");
    // Confirming the box is what closes the zone window in this case.
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(p->getZoneWindow(), nullptr);
    EXPECT_EQ(zoneText(p), "T40105");

    // Another zone closes the window at once.
    tresk::testsupport::asPressOf(p, [&] { p->showSelectZone(); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickCell(button(rows(p)[2]), TouchEventType::Ended); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, TouchEventType::Ended); });
    // Area 33 is not the recommended one, so the same reply type now closes the window with no box
    // to confirm first.
    reply.set_choosematcharea(33);
    tresk::testsupport::asHandlingOf("SChooseMatchArea", [&] { RoleInfoManager::s_Instance.processSChooseMatchArea(reply); });
    EXPECT_EQ(p->getZoneWindow(), nullptr);
    EXPECT_EQ(zoneText(p), "T40101");
}

// The areas come unasked (again after a reconnect): the role store only keeps them and tells
// it, and every open panel, the lobby's or a battle's, draws its zone and an open list again.
TEST_F(Pages, AreasTheRoleStoreGetsRedrawEachOpenPanelsZoneAndList) {
    stores.best = 22;
    SettingPanel* lobby = open();
    SettingPanel* battle = openPanel(true, true, true, "BattleSetting");
    tresk::testsupport::asPressOf(battle, [&] { battle->showSelectZone(); });
    // At this point no area list has arrived, so zone 22 cannot be found. After the sync below,
    // the same lookup succeeds and the label turns into T40105.
    EXPECT_EQ(zoneText(lobby), "T40102");
    EXPECT_TRUE(rows(battle).empty());
    // Built by hand instead of with areas(), because the message has to pass through the role
    // store's handler for the panels to be told.
    pto::user::SSyncMatchAreaInfo m;
    for (auto [id, name] : {std::pair{11u, "north"}, {22u, "south"}}) {
        auto* a = m.add_matchareainfos();
        a->set_areaid(id);
        a->set_areaname(name);
    }
    tresk::testsupport::asHandlingOf("SSSyncMatchAreaInfo", [&] { RoleInfoManager::s_Instance.processSSSyncMatchAreaInfo(m); });
    EXPECT_EQ(zoneText(lobby), "T40105");
    EXPECT_EQ(lobby->getZoneWindow(), nullptr);  // no list opened by the redraw
    // The battle panel's window was open before the sync, so it must survive the redraw and go
    // from no rows to two.
    ASSERT_NE(battle->getZoneWindow(), nullptr);
    EXPECT_EQ(rows(battle).size(), 2u);
}

// The answer reaches the panel that chose, wherever it is (a battle's too); an answer for
// another area, or one nobody asked for, leaves an open list as it is.
TEST_F(Pages, TheAnswerReachesThePanelThatChoseOnly) {
    areas();
    SettingPanel* p = openPanel(true, true, true, "BattleSetting");
    tresk::testsupport::asPressOf(p, [&] { p->showSelectZone(); });
    pto::user::SChooseMatchArea reply;
    // This is the very area that is requested later on, so only the absence of a request can
    // explain why the window stays open.
    reply.set_choosematcharea(11);
    tresk::testsupport::asHandlingOf("SChooseMatchArea", [&] { RoleInfoManager::s_Instance.processSChooseMatchArea(reply); });
    ASSERT_NE(p->getZoneWindow(), nullptr);
    tresk::testsupport::asPressOf(p, [&] { p->onClickCell(button(rows(p)[0]), TouchEventType::Ended); });
    tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, TouchEventType::Ended); });
    const auto sentAreas = sentOf<pto::user::CChooseMatchArea>();
    ASSERT_EQ(sentAreas.size(), 1u);
    // Row 0 is area 11, so this reply names 12: a request is pending, but the answer does not
    // match it. The reply after it names 11 and closes the window.
    reply.set_choosematcharea(sentAreas[0].choosematcharea() + 1);
    tresk::testsupport::asHandlingOf("SChooseMatchArea", [&] { RoleInfoManager::s_Instance.processSChooseMatchArea(reply); });
    EXPECT_NE(p->getZoneWindow(), nullptr);
    reply.set_choosematcharea(sentAreas[0].choosematcharea());
    tresk::testsupport::asHandlingOf("SChooseMatchArea", [&] { RoleInfoManager::s_Instance.processSChooseMatchArea(reply); });
    EXPECT_EQ(p->getZoneWindow(), nullptr);
}

class Feedback : public Pages {
protected:
    // The host's answers are set before the panel opens, so they hold whether the panel reads them
    // on opening or on sending. Tab indexes count from 0, so index 1 is the tab of Page_2.
    void SetUp() override {
        Pages::SetUp();
        auto& host = engine::HostBridge::getInstance();
        host.setAnswer("GetPhoneBrand", "()Ljava/lang/String;", std::string("Acme"));
        host.setAnswer("GetPhoneModel", "()Ljava/lang/String;", std::string("X1"));
        host.setAnswer("GetBuildVersion", "()Ljava/lang/String;", std::string("14"));
        p = open();
        p->setTabByIndex(1);
    }
    // Sets the box's state directly, without a press. The number k counts from 1, as in the widget
    // names.
    void check(int k) {
        dynamic_cast<engine::ui::CheckBox*>(at(p, "Root/Page_2/Select/Check_" + std::to_string(k)))->setSelected(true);
    }
    engine::ui::Widget* sendButton() { return dynamic_cast<engine::ui::Widget*>(at(p, "Root/Page_2/Btn_Enter")); }
    SettingPanel* p = nullptr;
};

TEST_F(Feedback, CheckedCategoriesWithoutTextAreSentAsAMask) {
    check(2);
    check(5);
    press(sendButton());
    auto msgs = sentOf<pto::common::CReportMsg>();
    ASSERT_EQ(msgs.size(), 1u);
    // Box k contributes the bit 2^(k-1): boxes 2 and 5 give 2 + 16 = 18.
    EXPECT_EQ(msgs[0].type(), 18);
    EXPECT_EQ(msgs[0].content(), "");
    EXPECT_EQ(msgs[0].deversion(), "14");
    // The string is compared exactly, with the three spaces between the parts and a space after
    // the first colon only.
    EXPECT_EQ(msgs[0].channel(), "Phone Brand: Acme   Phone Model:X1");
    EXPECT_FALSE(msgs[0].has_clientip());
    EXPECT_EQ(tipText(), "T2001");
    // After an accepted send the button is disabled as well as dimmed, so another press cannot
    // send the same report again.
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_FALSE(sendButton()->isBright());
}

TEST_F(Feedback, NothingTypedOrCheckedSendsNothing) {
    press(sendButton());
    EXPECT_EQ(tipText(), "T2007");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(sendButton()->isEnabled());
}

TEST_F(Feedback, ADroppedSendClaimsNoSuccessAndKeepsEverything) {
    // With sends refused, the panel must not behave as if the report had gone out: text, checked
    // box and button all stay as they were, ready for another try.
    acceptSends(false);
    check(1);
    type(at(p, "Root/Page_2/Input/Field"), "it lags");
    press(sendButton());
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at(p, "Root/Page_2/Input/Field"))->getString(), "it lags");
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(at(p, "Root/Page_2/Select/Check_1"))->isSelected());
}

TEST_F(Feedback, TheCounterShowsTheLengthInCharactersOutOfAHundred) {
    // The counter's text needs its two placeholders; an unregistered text would read as its bare
    // id and show no numbers.
    settingstest::registerText(2009, "#1/#2");
    auto* field = dynamic_cast<engine::ui::TextField*>(at(p, "Root/Page_2/Input/Field"));
    EXPECT_EQ(field->getMaxLength(), 99);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_TRUE(field->isLineBreakWithoutSpace());
    // The accented letter takes two bytes in UTF-8, so the string has 6 bytes but 5 characters.
    // The expected "5/100" therefore proves that characters are counted.
    field->setString("h\xc3\xa9llo");
    // A frame runs before the counter is read, since setString changes the field without any
    // typing.
    frames(1, 1.f / 60);
    auto* counter = dynamic_cast<engine::ui::Text*>(at(p, "Root/Page_2/Input/Tips"));
    EXPECT_EQ(counter->getString(), "5/100");
}

TEST_F(Pages, CodesOfAtLeastTwoBytesAreSentAndTheFieldEmptied) {
    struct Case {
        const char* code;
        bool sent;
    };
    // The third code is a single character of three bytes. It is sent while "a" is not, so the
    // limit of two applies to bytes, not characters.
    const Case cases[] = {{"a", false}, {"ab", true}, {"\xe4\xb8\xad", true}, {"", false}};
    SettingPanel* p = open();
    for (const Case& c : cases) {
        // One panel serves all the cases, so the record of sends and the tip are cleared before
        // each attempt; a leftover would count for the wrong code.
        sent.clear();
        clearTip();
        auto* gift = at(p, "Root/Page_3/Input/Field");
        type(gift, c.code);
        tresk::testsupport::asPressOf(p,
                                      [&] { p->onClickGiftCodeSendButton(nullptr, TouchEventType::Ended); });
        auto gifts = sentOf<pto::logic::CObtainSeraial>();
        EXPECT_EQ(gifts.size(), c.sent ? 1u : 0u) << c.code;
        // The count above is only an EXPECT, so this guard keeps a missing message from turning
        // into a read past the end of the vector.
        if (c.sent && !gifts.empty()) {
            EXPECT_EQ(gifts[0].serial(), c.code);
        }
        EXPECT_EQ(tipText(), c.sent ? "" : "T10455") << c.code;
        // The field is emptied for a refused short code too, not just after a send.
        EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(gift)->getString(), "");

        sent.clear();
        clearTip();
        auto* invite = at(p, "Root/Page_6/Input/Field");
        type(invite, c.code);
        tresk::testsupport::asPressOf(p, [&] { p->onClickShareExchangeBtn(nullptr); });
        auto invites = sentOf<pto::activity::CWriteInviteCode>();
        EXPECT_EQ(invites.size(), c.sent ? 1u : 0u) << c.code;
        if (c.sent && !invites.empty()) {
            EXPECT_EQ(invites[0].invitecode(), c.code);
        }
        EXPECT_EQ(tipText(), c.sent ? "" : "T191202") << c.code;
        EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(invite)->getString(), "");
    }
}

TEST_F(Pages, ADroppedCodeSendShowsTheRefusalAndKeepsTheCode) {
    SettingPanel* p = open();
    acceptSends(false);
    type(at(p, "Root/Page_3/Input/Field"), "GIFT1");
    tresk::testsupport::asPressOf(p, [&] { p->onClickGiftCodeSendButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at(p, "Root/Page_3/Input/Field"))->getString(), "GIFT1");
    // Both refusals show the same tip, so without this the second check could pass on the first
    // one's text.
    clearTip();
    type(at(p, "Root/Page_6/Input/Field"), "INV");
    tresk::testsupport::asPressOf(p, [&] { p->onClickShareExchangeBtn(nullptr); });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at(p, "Root/Page_6/Input/Field"))->getString(), "INV");
}

}  // namespace

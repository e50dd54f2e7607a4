// The ranking settings panel: what it shows of the stored settings, its two editors and the
// completions it takes (only its own editors'), the rules popup, Cancel and Confirm with the
// bytes at the loopback server, a refused send, and the whole road of an author naming a
// ranking.
#include "engine/ui/TextField.h"
#include "testkit/AppWays.h"
#include "events/LogicEventSystem.h"
#include "tests/support/UiTexts.h"
#include "tests/workshop/MapRankingFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/features/bag/CommonRulerTipsView.h"

namespace workshoptest {
namespace {

// Exercises the ranking settings panel through the detail page that owns it. A test makes a map
// current first, because openPanel opens the page for that map and presses its settings button,
// then finds widgets by node path under the panel's root. Edits go through real taps and the
// editors' OK, or skip the editor by firing its completion event on the shared bus. Outgoing
// messages are read at the loopback server once connected() has run, and from the fixture's own
// send sink otherwise.
class RankingSettings : public RankingTest {
protected:
    // The panel of the current map's page, opened by the page's settings button.
    Panel* openPanel(Page** pageOut = nullptr) {
        // With no page the result is null and pageOut keeps its old value, so callers assert on
        // the panel before they touch the page.
        Page* p = open();
        if (p == nullptr) return nullptr;
        tresk::testsupport::asPressOf(p, [&] { p->onClickRankingBtn(nullptr); });
        if (pageOut != nullptr) *pageOut = p;
        return panelOf(p);
    }
    static engine::Node* in(Panel* panel, const std::string& path) { return nodes::child(panel->rootNode(), path); }
    static engine::Node* editorOf(Panel* panel) { return panel->getChildByName(ValueEditPanelBase::kChildName); }
    static LogicEventSystem* bus() { return Singleton<LogicEventSystem>::ms_Singleton; }
    // Fires the event with no sender named, so the same call can stand for the panel's own editor
    // or for one that belongs to another window. Which one it is depends on what the test opened
    // before.
    static void textDone(const std::string& text) {
        StringArgs a;
        a.text = text;
        bus()->TextValueEditComplete.FireEvent(a);
    }
    static void enumDone(std::vector<int32_t> values) {
        IntArrayArgs a;
        a.values = std::move(values);
        bus()->EnumValueEditComplete.FireEvent(a);
    }
    // The name editor opened from the panel and its text set, not confirmed.
    TextValueEditPanel* nameEditor(Panel* panel) {
        // The editor becomes a child of the panel under one name shared by both kinds of editor.
        // The cast gives null if the enum editor sits there instead.
        tapAt(panel->rootNode(), "Root/Set_2/Btn_Hot");
        return dynamic_cast<TextValueEditPanel*>(editorOf(panel));
    }
    // Waits until count messages have arrived over the whole test, then returns all of them, not
    // just the new ones. A test that confirms several times passes the running total. EXPECT is
    // used because ASSERT can't stand in a function that returns a value.
    std::vector<me::CSetMapRank> atServer(size_t count) {
        EXPECT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<me::CSetMapRank>(), count));
        return sentOnLine<me::CSetMapRank>();
    }
    // An own map with one release that stores no ranking settings.
    void ownReleased() {
        // Neither a ranking name nor a win switch is set on this map, so the panel falls back to
        // the parameter rows: "Top players" for the name and index 1, "yes", for the switch.
        currentMap(kMap, 3);
        mgr().m_pCurMapInfo->add_versionlist()->set_version(1);
    }
    void connected() {
        ASSERT_TRUE(harness_.connect());
        // With the sink gone the messages travel over the connection, which is where atServer
        // looks. Tests that read with takeSent must leave the sink in place.
        data::LogicLink::setSendSink(nullptr);
    }
};

TEST_F(RankingSettings, ShowsTheStoredSettingsAndConfirmsAllFourFieldsUnchanged) {
    connected();
    // u100 is the viewer in these tests, so this map is the player's own.
    me::DetailMapInfo d = othersMap(kMap, "maps/r/1", "u100");
    d.set_openrank(true);
    d.set_rankname("Fastest");
    // The stored false differs from the row's default of index 1, so "no" with index 0 below can
    // only come from the record.
    d.set_wininrank(false);
    ASSERT_TRUE(makeCurrent(d));
    Page* p = nullptr;
    Panel* panel = openPanel(&p);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent()->getName(), Page::WND_NAME);
    EXPECT_TRUE(nodes::childAs<engine::ui::CheckBox>(panel->rootNode(), "Root/Set_1/Check")->isSelected());
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_2/Value")), "Fastest");
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_3/Value")), "no");
    // The value label carries the chosen index as its tag, next to the text of that choice. Here
    // choice 0 of {"no", "yes"} gives tag 0.
    EXPECT_EQ(in(panel, "Root/Set_3/Value")->getTag(), 0);
    EXPECT_EQ(in(panel, "Root/Set_3/Btn_Hot")->getTag(), 19);
    EXPECT_EQ(panel->winSwitchIndex, 0);

    tapAt(panel->rootNode(), "Root/Btn_Confirm");
    const auto sent = atServer(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kMap);
    // An unset protobuf field reads as its default, so the value alone doesn't show that the field
    // was written. The has_ checks matter most for wininrank, where the expected false is also
    // what an unset field would return.
    EXPECT_TRUE(sent[0].has_open() && sent[0].open());
    EXPECT_TRUE(sent[0].has_rankname());
    EXPECT_EQ(sent[0].rankname(), "Fastest");
    EXPECT_TRUE(sent[0].has_wininrank());
    EXPECT_FALSE(sent[0].wininrank());
    // The closed panel is freed: ask the page, not the panel.
    EXPECT_EQ(panelOf(p), nullptr) << "closed after the send";
}

// An edit lives only in the panel until Confirm. The label changes to "Mine" as soon as the editor
// is accepted, yet after Cancel the manager still answers with the default name and no request has
// gone out.
TEST_F(RankingSettings, CancelAfterEditsSendsNothing) {
    ownReleased();
    Page* p = nullptr;
    Panel* panel = openPanel(&p);
    ASSERT_NE(panel, nullptr);
    nodes::childAs<engine::ui::CheckBox>(panel->rootNode(), "Root/Set_1/Check")->setSelected(true);
    TextValueEditPanel* editor = nameEditor(panel);
    ASSERT_NE(editor, nullptr);
    editor->field()->setString("Mine");
    // Accepting the editor reaches the panel through the text completion event, which the panel
    // takes because the editor is its own.
    tresk::testsupport::asPressOf(editor, [&] { editor->onClickOK_impl(nullptr, kEnded); });
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_2/Value")), "Mine");
    tapAt(panel->rootNode(), "Root/Btn_Cancel");
    EXPECT_EQ(panelOf(p), nullptr);
    // No connection is made in this test, so the sink is the place where a stray request would
    // show up.
    EXPECT_TRUE(takeSent<me::CSetMapRank>().empty());
    EXPECT_EQ(mgr().GetCurRankingName(), "Top players");
}

TEST_F(RankingSettings, TheNameEditorStartsFromTheStoredName) {
    ownReleased();
    // Has to be set before the panel opens, so that both the label and the editor start from it.
    mgr().m_pCurMapInfo->set_rankname("Stored");
    Panel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    TextValueEditPanel* editor = nameEditor(panel);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->field()->getString(), "Stored");
    editor->field()->setString("Edited");
    tresk::testsupport::asPressOf(editor, [&] { editor->onClickOK_impl(nullptr, kEnded); });
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_2/Value")), "Edited");
    // The accepted editor is gone from the panel, so the old pointer must not be used again and
    // the next tap creates a fresh one.
    EXPECT_EQ(editorOf(panel), nullptr);
    editor = nameEditor(panel);
    ASSERT_NE(editor, nullptr);
    // The label says "Edited" by now while the record still says "Stored". The editor reads the
    // record each time it opens, so an unconfirmed edit is not carried into it.
    EXPECT_EQ(editor->field()->getString(), "Stored") << "not what the panel shows";
}

TEST_F(RankingSettings, TheWinSwitchStartsFromTheRowsDefaultAndTakesTheEditorsChoice) {
    ownReleased();  // an entry that stores no win switch
    // Guards the premise: with a stored switch the row's DefaultIndex would not be used and the
    // checks below would prove nothing.
    ASSERT_FALSE(mgr().m_pCurMapInfo->has_wininrank());
    Panel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->winSwitchIndex, 1);
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_3/Value")), "yes");
    // The enum editor has to be open before the event is fired, since a choice that arrives
    // without it is ignored.
    tapAt(panel->rootNode(), "Root/Set_3/Btn_Hot");
    auto* editor = dynamic_cast<EnumValueEditPanel*>(editorOf(panel));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selected(), std::list<int>{1});
    EXPECT_EQ(editor->defaults(), std::list<int>{1});
    // Index 0 goes from the event into winSwitchIndex, picks the label "no" from the row's choices
    // and ends up as the label's tag.
    enumDone({0});
    EXPECT_EQ(panel->winSwitchIndex, 0);
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_3/Value")), "no");
    EXPECT_EQ(in(panel, "Root/Set_3/Value")->getTag(), 0);
}

TEST_F(RankingSettings, CompletionsThePanelDidNotAskForAreIgnored) {
    ownReleased();
    Panel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // The cases share one panel and run in this order. The first two need it without an editor,
    // and the last one relies on the enum editor opened by the cases before it.
    const Case cases[] = {
        {"a text from another window's editor", [] { textDone("foreign"); }},
        {"a choice from another window's editor", [] { enumDone({0}); }},
        {"an empty choice from the own editor",
         [&] {
             tapAt(panel->rootNode(), "Root/Set_3/Btn_Hot");
             enumDone({});
         }},
        {"a choice outside the row from the own editor",
         [&] {
             tapAt(panel->rootNode(), "Root/Set_3/Btn_Hot");
             // The row has two choices, so 0 and 1 are valid. 2 is the first index past the end
             // and -1 lies below the start, which covers both bounds.
             enumDone({2});
             enumDone({-1});
         }},
        {"a text while the enum editor is open", [] { textDone("foreign"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Text, tag and index are all compared after every case, so a completion that was taken
        // only in part would show as well.
        EXPECT_EQ(nodes::getText(in(panel, "Root/Set_2/Value")), "Top players");
        EXPECT_EQ(nodes::getText(in(panel, "Root/Set_3/Value")), "yes");
        EXPECT_EQ(in(panel, "Root/Set_3/Value")->getTag(), 1);
        EXPECT_EQ(panel->winSwitchIndex, 1);
    }
}

TEST_F(RankingSettings, TheRulesPopupNamesTheLevelOfItsSetting) {
    // The tips row has the key 301 * 10000 + 186 = 3010186. Its #1 is the place where the level's
    // name goes.
    auto* rules = workshoptables::addRow<config::common::CommonRulerTips>(301 * 10000 + 186);
    rules->Title = "Rules";
    rules->Content = "reach #1 to rank";
    ownReleased();
    Panel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // Tells three states apart: no popup child at all, a popup whose content was never loaded, and
    // a filled one, for which the description text is returned.
    auto shownText = [&]() -> std::string {
        engine::Node* tips = panel->getChildByName(Panel::kRulesName);
        auto* view = dynamic_cast<CommonRulerTipsView*>(tips);
        if (view == nullptr) return "<no popup>";
        if (view->getRoot() == nullptr) return "<unfilled>";
        return nodes::getText(nodes::child(view->getRoot(), CommonRulerTipsView::kDescriptionPath));
    };
    tapAt(panel->rootNode(), "Root/Btn_Info");
    EXPECT_EQ(shownText(), "<unfilled>") << "no setting 854";
    // The setting holds the level as text. With "6" stored but no row for that level, there is
    // still no name to put in and the popup stays unfilled.
    setting(Panel::kRulesLevelSetting, "6");
    tapAt(panel->rootNode(), "Root/Btn_Info");
    EXPECT_EQ(shownText(), "<unfilled>") << "no level 6";
    // Completes the chain: setting "6" leads to the level row 6 * 10000 + 220 = 60220, whose name
    // "Gold" replaces #1 in the content.
    workshoptables::addRow<config::fight::FightLevelConfig>(6 * 10000 + 220)->Name = "Gold";
    tapAt(panel->rootNode(), "Root/Btn_Info");
    EXPECT_EQ(shownText(), "reach Gold to rank");
    int popups = 0;
    for (engine::Node* c : panel->getChildren()) popups += c->getName() == Panel::kRulesName;
    // The button was tapped three times, so a count of one shows that popups don't pile up under
    // the panel.
    EXPECT_EQ(popups, 1);
}

// The server's new settings reach the open panel: what the player did not edit shows them, what
// the player edited stays the edit, and Confirm sends that.
TEST_F(RankingSettings, ANewRecordRedrawsTheSettingsNotEditedAndKeepsTheEdits) {
    connected();
    me::DetailMapInfo d = othersMap(kMap, "maps/r/1", "u100");
    d.set_openrank(false);
    d.set_rankname("Fastest");
    d.set_wininrank(false);
    ASSERT_TRUE(makeCurrent(d));
    Panel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    auto* check = nodes::childAs<engine::ui::CheckBox>(panel->rootNode(), "Root/Set_1/Check");
    ASSERT_NE(check, nullptr);
    ASSERT_FALSE(check->isSelected());
    // A real tap and not setSelected, because the panel has to register the tick as the player's
    // edit for it to survive the new record.
    tapAt(panel->rootNode(), "Root/Set_1/Check");
    ASSERT_TRUE(check->isSelected());
    EXPECT_EQ(panel->meaningOfPress(check), "ranking opened") << "the tick is told by what it set";

    // The record d still says the ranking is closed. If the panel redrew everything from it, the
    // tick would be lost.
    d.set_rankname("Quickest");
    d.set_wininrank(true);
    mgr().AddCustomMapInfo(d);
    EXPECT_TRUE(check->isSelected()) << "the player's tick stays";
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_2/Value")), "Quickest");
    EXPECT_EQ(nodes::getText(in(panel, "Root/Set_3/Value")), "yes");
    EXPECT_EQ(panel->winSwitchIndex, 1);
    tapAt(panel->rootNode(), "Root/Btn_Confirm");
    const auto sent = atServer(1);
    ASSERT_EQ(sent.size(), 1u);
    // The request mixes both sources: open comes from the player's tick, the name and the win
    // switch from the newer record.
    EXPECT_TRUE(sent[0].open());
    EXPECT_EQ(sent[0].rankname(), "Quickest");
    EXPECT_TRUE(sent[0].wininrank());
}

TEST_F(RankingSettings, ARefusedSendKeepsThePanelOpen) {
    data::LogicLink::setSendSink(nullptr);  // the harness is not connected
    ownReleased();
    Page* p = nullptr;
    Panel* panel = openPanel(&p);
    ASSERT_NE(panel, nullptr);
    // Drops tips raised while the page and panel opened, so the list below holds only what the
    // refused Confirm told.
    views.tips.clear();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickConfirmBtn(nullptr); });
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"});
    // The same panel object is still there, so the player's edits aren't lost and Confirm can be
    // pressed again.
    EXPECT_EQ(panelOf(p), panel);
}

// The settings are of the map current at the panel's opening: another map made current under
// it (or none) leaves Confirm sending nothing, with the reason told.
TEST_F(RankingSettings, ConfirmSendsOnlyForTheMapThePanelWasOpenedOn) {
    enum Then { kSame, kOtherMap, kNoMap };
    struct Case {
        const char* what;
        Then then;
    } cases[] = {{"the same map current", kSame}, {"another map current", kOtherMap}, {"no map current", kNoMap}};
    connected();
    // Counts over all cases, as atServer does. Only the first case adds to it, so the total stays
    // at 1 through the other two.
    size_t sentSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ownReleased();
        Page* p = nullptr;
        Panel* panel = openPanel(&p);
        ASSERT_NE(panel, nullptr);
        if (c.then == kOtherMap) {
            ASSERT_TRUE(makeCurrent(othersMap(kMap + 1, "maps/r/2")));
        }
        if (c.then == kNoMap) mgr().m_pCurMapInfo = nullptr;
        // Removes a tip left by an earlier case, which shownTip would otherwise report for this
        // one.
        MessageTip::deinit();
        tresk::testsupport::asPressOf(panel, [&] { panel->onClickConfirmBtn(nullptr); });
        if (c.then == kSame) ++sentSoFar;
        // In the cases that send nothing, the wait in atServer is met at once by the earlier
        // message. These frames give an unexpected request time to go out before the count is
        // compared.
        harness_.frames(2);
        const auto sent = atServer(sentSoFar);
        ASSERT_EQ(sent.size(), sentSoFar);
        if (c.then == kSame) {
            EXPECT_EQ(sent.back().mapid(), kMap);
        }
        EXPECT_EQ(tresk::testsupport::shownTip(), c.then == kSame ? "" : "the map of these settings is no longer shown");
        // A panel that sent has closed itself, while one that refused is still open and is closed
        // here before its page.
        if (panelOf(p) != nullptr) tresk::testsupport::closeAsPress(panelOf(p));
        tresk::testsupport::closeAsPress(p);
    }
}

// An author opens the ranking, names it and prunes it, through the loopback server.
TEST_F(RankingSettings, AnAuthorOpensNamesAndPrunesARanking) {
    connected();
    // The entries exist from the start but the ranking is closed, so the page hides its ranking
    // tab until the server confirms the opening.
    me::DetailMapInfo d = rankedMap({ranked("u7", "Ann", 1, 9), ranked("u8", "Bob", 2, 4)}, "u100", false);
    Page* p = nullptr;
    Panel* panel = openPanel(&p);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(shown(p, "Root/Page/TabBar_2"));
    tapAt(panel->rootNode(), "Root/Set_1/Check");
    TextValueEditPanel* editor = nameEditor(panel);
    ASSERT_NE(editor, nullptr);
    editor->field()->setString("Speedrun");
    tresk::testsupport::asPressOf(editor, [&] { editor->onClickOK_impl(nullptr, kEnded); });
    tapAt(panel->rootNode(), "Root/Btn_Confirm");
    const auto sent = atServer(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].open());
    EXPECT_EQ(sent[0].rankname(), "Speedrun");
    EXPECT_EQ(panelOf(p), nullptr);

    // The server stores it, sends the new map info and confirms.
    d.set_openrank(true);
    d.set_rankname("Speedrun");
    // The map info goes first because the confirmation makes the page rebuild from the stored
    // record, which must already hold the new name and the open flag.
    ASSERT_TRUE(harness_.deliver(zeph::net::ProtocolMap::idOf<me::SSyncMapInfo>(), sync(d)));
    me::SSetMapRank set;
    set.set_mapid(kMap);
    set.set_open(true);
    set.set_rankname("Speedrun");
    ASSERT_TRUE(harness_.deliver(zeph::net::ProtocolMap::idOf<me::SSetMapRank>(), set));
    harness_.frames(3);
    harness_.handleAll();
    EXPECT_TRUE(shown(p, "Root/Page/TabBar_2"));
    EXPECT_EQ(textAt(p, "Root/Page/Page_3/Title/Tag"), "Speedrun");
    ASSERT_EQ(rows(p).size(), 2u);

    p->setTab(2);
    tapAt(p->rootNode(), "Root/Page/Page_3/Btn_Clear");
    // Row 1 is Bob, u8, the second entry handed to rankedMap. That is the id expected in the
    // removal request.
    tapNode(nodes::child(rows(p)[1], "Btn_Del"));
    ASSERT_NE(box(), nullptr);
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<me::CClearMapRank>()));
    EXPECT_EQ(sentOnLine<me::CClearMapRank>().back().clearplayer(0), "u8");
}

}  // namespace
}  // namespace workshoptest

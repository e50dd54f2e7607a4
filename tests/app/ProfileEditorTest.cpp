// The own profile's editor over the app's links: inputs checked and trimmed, the change sent
// field by field, the flag chooser, the answer that closes it, the back key and the rename hint.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "session/LogicNet.h"
#include "tests/support/FireSet.h"
#include "tests/app/ProfileEditFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/profile/CreateRole.h"
#include "ui/features/profile/RenameCardView.h"

namespace profileeditor {

using pto::common::CChange;
using profilelinks::idOf;

// The three paths start at the editor's root. field() and type() look them up in the editor open
// at that moment, so one constant serves every editor a test opens.
constexpr const char* kName = "Root/Wnd/Name/Input";
constexpr const char* kSign = "Root/Wnd/Signature/Input";
constexpr const char* kAge = "Root/Wnd/Age/Input";

// Each helper looks its node up anew on every call and keeps no pointer, so it stays right when a
// test closes one editor and opens another.
class ProfileEditor : public profileedit::ProfileEdit {
protected:
    // Needs an open editor, as editor() is used here without a null check. Pressing OK proves
    // nothing by itself: a test reads the outcome from changes(), the tip or cards().
    void ok() { release(at(editor()->root(), "Root/Wnd/Btn_Ok")); }
    // The rename card window is a child of the editor. Null means either that no editor is open or
    // that this editor asked for no rename.
    RenameCardView* cards() {
        return editor() != nullptr ? dynamic_cast<RenameCardView*>(editor()->getChildByName(RenameCardView::kClassName))
                                   : nullptr;
    }
    // Needs the chooser opened once, so that flagRoot() exists. A row past the last one gives
    // null, which the tests use to check how many rows there are.
    engine::Node* flagRow(size_t r) {
        auto* list = nodes::childAs<engine::ui::ListView>(editor()->flagRoot(), "Root/Wnd/Main/List");
        return list != nullptr ? list->getItem(r) : nullptr;
    }
    // Turns a zero-based flag index into a row and a cell whose name counts from 1: flag 8 is row
    // 8 / 7 = 1 and Cell_2 (8 % 7 + 1), flag 2 is row 0 and Cell_3.
    engine::Node* flagCell(int k) { return at(flagRow(static_cast<size_t>(k / 7)), "Cell_" + std::to_string(k % 7 + 1)); }
};

TEST_F(ProfileEditor, OpensWithTheRoleAndSendsOnlySexAndAgeWhenNothingIsTouched) {
    enterWithRole("Hero#123", 2, 0, 31, "my words");
    CreateRole* e = openEditor();
    ASSERT_NE(e->root(), nullptr);
    // The stored name loses its "#123" and stands only as a hint, as does the signature. The
    // inputs themselves stay empty, which is how OK knows that neither was touched.
    EXPECT_EQ(field(kName)->getPlaceHolder(), "Hero");
    EXPECT_EQ(field(kName)->getString(), "");
    EXPECT_EQ(field(kSign)->getPlaceHolder(), "my words");
    // The age is real text and not a hint, so OK reads it from the input and sends it even when
    // the player left it alone.
    EXPECT_EQ(field(kAge)->getString(), "31");
    EXPECT_EQ(field(kName)->getTextVerticalAlignment(), engine::ui::TextVAlignment::Center);
    EXPECT_FALSE(shownAt(e->root(), "Root/Wnd/Name/Alart"));
    EXPECT_FALSE(shownAt(e->root(), "Root/Wnd/Signature/Alart"));
    auto* female = nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Female");
    auto* male = nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Male");
    // The tag of a box is the value sent as the sex: 0 for female, 1 for male.
    EXPECT_EQ(female->getTag(), 0);
    EXPECT_EQ(male->getTag(), 1);
    EXPECT_TRUE(female->isSelected());
    EXPECT_FALSE(male->isSelected());
    ok();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    // The presence has to be checked apart from the value, because an unset field would read as 0
    // too, the same as female.
    EXPECT_TRUE(sent[0].has_sex());
    EXPECT_EQ(sent[0].sex(), 0u);
    EXPECT_EQ(sent[0].age(), 31u);
    EXPECT_FALSE(sent[0].has_nickename());
    EXPECT_FALSE(sent[0].has_signature());
    EXPECT_FALSE(sent[0].has_nationalflag());
    EXPECT_FALSE(sent[0].has_headicon());
    EXPECT_FALSE(sent[0].has_customheadicon());
    EXPECT_FALSE(sent[0].has_passwd());
    // Sent, the editor waits for the answer.
    EXPECT_NE(editor(), nullptr);
}

// The stored 7 matches neither box's tag, so both start unselected until the player picks one.
TEST_F(ProfileEditor, PickingASexSetsBothBoxesAndAStrangeStoredSexShowsNeither) {
    enterWithRole("Hero", 2, 7);
    CreateRole* e = openEditor();
    auto* female = nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Female");
    auto* male = nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Male");
    EXPECT_FALSE(female->isSelected());
    EXPECT_FALSE(male->isSelected());
    // The handler goes by the box pressed and not by the event type: a press that would have
    // unticked the male box still leaves it picked, so a pick can't end with neither box on.
    e->selectedSexEvent(male, engine::ui::CheckBox::EventType::Unselected);
    EXPECT_TRUE(male->isSelected());
    EXPECT_FALSE(female->isSelected());
    e->selectedSexEvent(female, engine::ui::CheckBox::EventType::Selected);
    EXPECT_TRUE(female->isSelected());
    EXPECT_FALSE(male->isSelected());
    ok();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sex(), 0u);
}

// A name may measure up to 16 units. It is measured and trimmed at OK; a real rename then goes to
// the card window, while a name that comes out empty or unchanged lets the rest of the change go
// at once.
TEST_F(ProfileEditor, NamesAreMeasuredTrimmedAndEitherRefusedSentOrPriced) {
    enterWithRole("Hero#123");
    struct Case {
        std::string typed;
        bool refused;          // tip 5048, nothing saved
        bool sentAtOnce;       // a change without a name
        std::string newName;   // what the rename card window is asked for
    };
    const std::string wide = "\xe4\xb8\xad";  // one character of two units
    const std::string emoji = "\xf0\x9f\x98\x80";  // four bytes, two units
    // Eight characters of two units fill the 16 exactly, so one more "a" makes 17 and is refused.
    // Counting bytes would give 24 and 32 and refuse both strings.
    std::string eightWide, eightEmoji;
    for (int i = 0; i < 8; ++i) eightWide += wide, eightEmoji += emoji;
    // Only spaces are trimmed: "  abc  " becomes "abc", but the tab in "\tabc" stays part of the
    // name. Bytes that are not UTF-8 are refused whatever their length. Four spaces trim to
    // nothing and "  Hero " to the present name, so neither asks for a rename.
    const std::vector<Case> cases = {
        {std::string(16, 'a'), false, false, std::string(16, 'a')},
        {std::string(17, 'a'), true, false, ""},
        {eightWide, false, false, eightWide},
        {eightWide + "a", true, false, ""},
        {eightEmoji, false, false, eightEmoji},
        {eightEmoji + "a", true, false, ""},
        {"\xff\xfe", true, false, ""},
        {"  abc  ", false, false, "abc"},
        {"\tabc", false, false, "\tabc"},
        {"    ", false, true, ""},
        {"Hero", false, true, ""},
        {"  Hero ", false, true, ""},
    };
    // changes() returns everything the server has read since the test began, so each case is
    // compared with the count left by the one before.
    size_t changesSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CreateRole* e = openEditor();
        type(kName, c.typed);
        ok();
        const auto sent = changes();
        if (c.refused) {
            EXPECT_EQ(lastTip(), "T5048");
            EXPECT_EQ(cards(), nullptr);
            EXPECT_EQ(sent.size(), changesSoFar);
            EXPECT_EQ(e->getNewName(), "");
        } else if (c.sentAtOnce) {
            ASSERT_EQ(sent.size(), changesSoFar + 1);
            EXPECT_FALSE(sent.back().has_nickename());
            EXPECT_EQ(cards(), nullptr);
        } else {
            // A rename sends nothing at OK; the editor only holds the new name for the card window
            // to ask about.
            EXPECT_EQ(sent.size(), changesSoFar);
            ASSERT_NE(cards(), nullptr);
            EXPECT_EQ(e->getNewName(), c.newName);
            // The fixture's text 11801 is "#1 to #2", filled with the present name without its
            // "#123" and the trimmed new one: "  abc  " reads "Hero to abc".
            EXPECT_EQ(textAt(cards()->root(), "Root/Wnd/UseCard/ToUse/Tips_3"), "Hero to " + c.newName);
            // Set up in its opening: a copy made again from the record asks the same rename.
            tresk::testsupport::expectCopyDrawsAsWindow(cards(), e);
        }
        changesSoFar = sent.size();
        tresk::testsupport::closeAsPress(e);
        // All refused cases expect the same T5048, so a tip left over from one case could pass for
        // the tip of a later one.
        MessageTip::deinit();
    }
}

// Unlike a name, a signature is not trimmed: a space, 48 letters and a space are 50 units, just
// allowed, and all of them are sent. The added "x" makes 51 and is refused.
TEST_F(ProfileEditor, SignaturesKeepTheirSpacesUpToFiftyUnits) {
    enterWithRole();
    CreateRole* e = openEditor();
    const std::string fifty = " " + std::string(48, 's') + " ";
    type(kSign, fifty + "x");
    ok();
    EXPECT_EQ(lastTip(), "T5049");
    EXPECT_EQ(e->getNewSignature(), "");
    type(kSign, fifty);
    ok();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].signature(), fifty);
    // The signature as it is: nothing changes, nothing carried.
    type(kSign, "sig");
    // No answer has come, so the same editor is still open. The fifty units taken at the OK before
    // must be dropped here, or they would go out again.
    ok();
    sent = changes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[1].has_signature());
}

// Leading spaces and a plus sign are accepted and reading stops at the first other character. No
// number or a negative one gives 0, and a number too large for an int stops at INT_MAX.
TEST_F(ProfileEditor, AgesAreReadAsTheirLeadingNumberWithoutWrapping) {
    enterWithRole();
    openEditor();
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"25abc", 25}, {"", 0}, {"abc", 0}, {"-5", 0}, {"  7", 7}, {"+8", 8}, {"99999999999", INT_MAX}};
    // One editor takes all seven inputs: the server never answers, so it stays open, and each OK
    // sends one more change.
    for (const auto& c : cases) {
        tresk::testsupport::asPressOf(field(kAge), [&] { field(kAge)->setString(c.first); });
        ok();
    }
    auto sent = changes();
    ASSERT_EQ(sent.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // An age of 0 is still sent as a set field, not left out.
        EXPECT_TRUE(sent[i].has_age()) << cases[i].first;
        EXPECT_EQ(sent[i].age(), cases[i].second) << cases[i].first;
    }
}

// The alert shows the limit, 16 for the name and 50 for the signature, less the units typed.
// Exactly at the limit it still reads as 0 remaining; 20 letters in the name read as 4 over.
TEST_F(ProfileEditor, LengthAlertsCountRemainingOrExceedingUnits) {
    enterWithRole();
    CreateRole* e = openEditor();
    struct Case {
        const char* input;
        const char* alert;
        std::string typed;
        std::string shown;  // "" hidden
    };
    // Spaces count while typing although OK trims them: "  a" is 3 units and leaves 13. The
    // closing empty signature comes after one that was too long, so its alert must hide again.
    const std::vector<Case> cases = {
        {kName, "Root/Wnd/Name/Alart", "", ""},
        {kName, "Root/Wnd/Name/Alart", std::string(16, 'n'), "T5045 0"},
        {kName, "Root/Wnd/Name/Alart", std::string(20, 'n'), "T5046 4"},
        {kName, "Root/Wnd/Name/Alart", "  a", "T5045 13"},
        {kSign, "Root/Wnd/Signature/Alart", std::string(50, 's'), "T5045 0"},
        {kSign, "Root/Wnd/Signature/Alart", std::string(52, 's'), "T5046 2"},
        {kSign, "Root/Wnd/Signature/Alart", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.input, c.typed);
        if (c.shown.empty()) {
            EXPECT_FALSE(shownAt(e->root(), c.alert));
        } else {
            EXPECT_TRUE(shownAt(e->root(), c.alert));
            EXPECT_EQ(textAt(e->root(), c.alert), c.shown);
        }
    }
}

TEST_F(ProfileEditor, TheFlagChooserShowsRowsOfSevenAndANewFlagGoesAsZigzag) {
    profileedit::addCountries(10);
    enterWithRole("Hero", 2);
    CreateRole* e = openEditor();
    release(at(e->root(), "Root/Wnd/ChangeFlag/Change"));
    ASSERT_NE(e->flagRoot(), nullptr);
    EXPECT_EQ(e->flagRoot()->getName(), "SetFlag");
    EXPECT_FALSE(shownAt(e->flagRoot(), "Root/Wnd/Main/Cell"));
    // Ten flags make a full row of seven and a second row of three, whose other four cells stay
    // hidden.
    ASSERT_NE(flagRow(1), nullptr);
    EXPECT_EQ(flagRow(2), nullptr);
    for (int j = 1; j <= 7; ++j) {
        EXPECT_TRUE(shownAt(flagRow(0), "Cell_" + std::to_string(j)));
        EXPECT_EQ(shownAt(flagRow(1), "Cell_" + std::to_string(j)), j <= 3) << j;
    }
    // A cell's tag is its flag index: the second cell of the second row is 7 + 1 = 8.
    EXPECT_EQ(at(flagRow(1), "Cell_2")->getTag(), 8);
    EXPECT_TRUE(shownAt(flagCell(2), "Active"));
    EXPECT_TRUE(shownAt(flagCell(2), "Select"));

    // Close keeps the flag; reopening marks it again.
    release(flagCell(8));
    // A press moves only the pending flag and its mark. The editor's own flag stays 2 until
    // Btn_Yes takes the pending one over.
    EXPECT_EQ(e->getPendingFlagIndex(), 8);
    EXPECT_TRUE(shownAt(flagCell(8), "Select"));
    EXPECT_FALSE(shownAt(flagCell(2), "Select"));
    release(at(e->flagRoot(), "Root/Wnd/Btn_Close"));
    // Closing hides the chooser and keeps its node, so the next opening has to set the pending
    // flag back to 2 itself.
    EXPECT_FALSE(e->flagRoot()->isVisible());
    EXPECT_EQ(e->getFlagIndex(), 2);
    release(at(e->root(), "Root/Wnd/ChangeFlag/Change"));
    EXPECT_TRUE(e->flagRoot()->isVisible());
    EXPECT_EQ(e->getPendingFlagIndex(), 2);
    EXPECT_TRUE(shownAt(flagCell(2), "Select"));
    EXPECT_FALSE(shownAt(flagCell(8), "Select"));

    release(flagCell(8));
    release(at(e->flagRoot(), "Root/Wnd/Btn_Yes"));
    EXPECT_FALSE(e->flagRoot()->isVisible());
    EXPECT_EQ(e->getFlagIndex(), 8);
    ok();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].nationalflag(), 8);
    // sint32 on the wire: field 8, zigzag 16.
    const auto frames = h->sentFrames(idOf<CChange>());
    // The key byte is field 8 shifted left by 3 with wire type 0, so 0x40, and zigzag doubles 8 to
    // 16, 0x10. A plain int32 would have sent 0x08 instead.
    EXPECT_NE(frames.back().body.find(std::string("\x40\x10", 2)), std::string::npos);
}

// What the player did not choose is the role store's now: a sync under the open editor moves its
// age, sex, flag and hints, and its OK sends no flag the player never picked; what he typed or
// picked stays his.
TEST_F(ProfileEditor, WhatThePlayerDidNotChooseFollowsTheRoleStore) {
    profileedit::addCountries(10);
    enterWithRole("Hero#1", 2, 0, 31, "old words");
    CreateRole* e = openEditor();
    // The chooser is opened before the sync, so its marks have to move while it is on screen and
    // not only when it opens.
    release(at(e->root(), "Root/Wnd/ChangeFlag/Change"));
    sendOwnRole("Knight#1", 5, 1, 40, "new words");
    EXPECT_EQ(field(kName)->getPlaceHolder(), "Knight");
    EXPECT_EQ(field(kSign)->getPlaceHolder(), "new words");
    EXPECT_EQ(field(kAge)->getString(), "40");
    EXPECT_TRUE(nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Male")->isSelected());
    EXPECT_FALSE(nodes::childAs<engine::ui::CheckBox>(e->root(), "Root/Wnd/Sex/Female")->isSelected());
    EXPECT_TRUE(shownAt(flagCell(5), "Active"));
    EXPECT_TRUE(shownAt(flagCell(5), "Select"));
    EXPECT_FALSE(shownAt(flagCell(2), "Active"));
    // Btn_Yes without a press on any cell confirms the role's own flag, which does not count as a
    // pick, so the change below carries no flag.
    release(at(e->flagRoot(), "Root/Wnd/Btn_Yes"));
    ok();
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sex(), 1u);
    EXPECT_EQ(sent[0].age(), 40u);
    EXPECT_FALSE(sent[0].has_nationalflag());

    // Typed and picked: a sync leaves them.
    type(kAge, "25");
    e->selectedSexEvent(at(e->root(), "Root/Wnd/Sex/Female"), engine::ui::CheckBox::EventType::Selected);
    release(at(e->root(), "Root/Wnd/ChangeFlag/Change"));
    release(flagCell(8));
    release(at(e->flagRoot(), "Root/Wnd/Btn_Yes"));
    // Age, sex and flag all differ here from the player's 25, 0 and 8, so any choice the sync
    // overwrote would show.
    sendOwnRole("Knight#1", 6, 1, 50, "new words");
    EXPECT_EQ(field(kAge)->getString(), "25");
    EXPECT_EQ(e->getSex(), 0);
    EXPECT_EQ(e->getFlagIndex(), 8);
    ok();
    sent = changes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].sex(), 0u);
    EXPECT_EQ(sent[1].age(), 25u);
    EXPECT_EQ(sent[1].nationalflag(), 8);
}

TEST_F(ProfileEditor, OnlyAnOkAfterItsOwnChangeClosesIt) {
    profileedit::addCountries(3);
    // The role store answers an unset flag with a change of its own.
    enterWithRole("Hero", -1);
    // This change is the store's, sent before any editor exists, so its answer is still to come
    // when the editor opens and the counts below start from 1.
    ASSERT_EQ(changes().size(), 1u);
    CreateRole* e = openEditor();
    ASSERT_NE(e, nullptr);
    pto::common::SChange yes;
    yes.set_ok(true);
    pto::common::SChange no;
    no.set_ok(false);
    serverSends(yes);
    EXPECT_NE(editor(), nullptr) << "the answer to the store's own change";
    ok();
    ASSERT_EQ(changes().size(), 2u);
    // A refusal uses up the wait for an answer but leaves the editor open, so the player can press
    // OK again.
    serverSends(no);
    EXPECT_NE(editor(), nullptr);
    // Its change was answered: an OK after it answers nothing of the editor's.
    serverSends(yes);
    EXPECT_NE(editor(), nullptr);
    // A new OK starts a new wait, and only now does a positive answer close the editor.
    ok();
    ASSERT_EQ(changes().size(), 3u);
    serverSends(yes);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_NE(profile, nullptr);
}

// The answer to a change of an editor that closed before it came is used up by no one: an editor
// opened since, whose own change is still out, stays open on it and closes on its own answer.
TEST_F(ProfileEditor, AnEditorClosedBeforeItsAnswerLeavesItToNoOne) {
    enterWithRole();
    CreateRole* first = openEditor();
    ASSERT_TRUE(tresk::testsupport::asPressOf(first, [&] { return first->sendChange(); }));
    // The editor goes while its change is still unanswered, so one answer is on its way with no
    // window waiting for it.
    release(at(first->root(), "Root/Wnd/Top/Btn_Close"));
    EXPECT_EQ(editor(), nullptr);
    CreateRole* second = openEditor();
    ASSERT_TRUE(tresk::testsupport::asPressOf(second, [&] { return second->sendChange(); }));
    pto::common::SChange yes;
    yes.set_ok(true);
    // Both answers look the same, so only their order tells them apart: the first belongs to the
    // closed editor's change, the second to the open one's.
    serverSends(yes);
    EXPECT_NE(editor(), nullptr) << "the closed editor's answer";
    serverSends(yes);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_NE(profile, nullptr);
}

TEST_F(ProfileEditor, TheBackKeyClosesTheEditorOnly) {
    enterWithRole();
    openEditor();
    h->step();
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(editor(), nullptr);
    // editor() is null without a profile window too, so this check shows that the key closed the
    // editor and not its parent.
    ASSERT_NE(profile, nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(profile, nullptr);
}

TEST_F(ProfileEditor, ARefusedSendShowsTheTipAndKeepsTheEditor) {
    enterWithRole();
    CreateRole* e = openEditor();
    h->disconnect();
    // With the link down sendChange() reports false and shows the tip, and the editor must not
    // count a change as sent.
    EXPECT_FALSE(tresk::testsupport::asPressOf(e, [&] { return e->sendChange(); }));
    EXPECT_EQ(lastTip(), "T3004");
    pto::common::SChange yes;
    yes.set_ok(true);
    // The connection is gone, so the OK is handed to the editor directly. It waits for no answer,
    // so it has to ignore this one.
    tresk::testsupport::asReactionOf(e->windowName(), [&] { e->processSChange(yes); });
    EXPECT_NE(editor(), nullptr);
}

TEST_F(ProfileEditor, TheRenameHintShowsBeforeTheGuideStepAndReportsIt) {
    enterWithRole();
    // The hint shows while the step is below 1. The step is set before the opening because the
    // editor decides then whether to show it.
    CUserGuideMgr::Instance()->renameStep = 0;
    CreateRole* e = openEditor();
    engine::Node* guide = e->root()->getChildByName("EditName_Guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    // Pressing the hint takes it off the editor and reports step 1 to the server, the value at
    // which the editor opened below shows no hint.
    release(at(guide, "Click"));
    EXPECT_EQ(e->root()->getChildByName("EditName_Guide"), nullptr);
    auto steps = sent<pto::common::CUpdateGuideStep>(1);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].type(), 8);
    EXPECT_EQ(steps[0].step(), 1);
    tresk::testsupport::closeAsPress(e);
    CUserGuideMgr::Instance()->renameStep = 1;
    CreateRole* again = openEditor();
    EXPECT_FALSE(shownAt(again->root(), "EditName_Guide"));

    // The guide store's step moves while the editor is up (a sync, another account's login):
    // the hint follows it, as an editor opened then shows it.
    for (const int step : {0, 1}) {
        // The event carries no step, so the store must hold the new value before it fires. Going
        // to 0 first makes the open editor bring up a hint it did not open with; going to 1 takes
        // it away again.
        CUserGuideMgr::Instance()->renameStep = step;
        testsupport::fireSet(Singleton<LogicEventSystem>::ms_Singleton->UserGuideUpdate, UserGuideEventArgs());
        EXPECT_EQ(shownAt(again->root(), "EditName_Guide"), step < 1) << step;
    }
}

}  // namespace profileeditor

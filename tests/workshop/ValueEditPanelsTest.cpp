// The three value popups on the shipped layout: what each shows, what it broadcasts on OK and
// what it refuses.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "testkit/AppWays.h"
#include "config/common/CommonRecords.h"
#include "data/text/ForbiddenWord.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "tests/workshop/WorkshopScreensFixture.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/ui/ValueEditPanels.h"

namespace {

using engine::ui::TouchEventType;

// Every completion the popups broadcast.
struct Completions : ILogicEventHandler {
    Completions() {
        events()->NumberValueEditComplete.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            numbers.push_back(static_cast<const FloatArgs&>(a).value);
            return true;
        });
        events()->EnumValueEditComplete.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            lists.push_back(static_cast<const IntArrayArgs&>(a).values);
            return true;
        });
        events()->TextValueEditComplete.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            texts.push_back(static_cast<const StringArgs&>(a).text);
            return true;
        });
    }
    std::vector<float> numbers;
    std::vector<std::vector<int>> lists;
    std::vector<std::string> texts;
};

class ValuePanels : public workshoptest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        host_ = parent();
        done_ = std::make_unique<Completions>();
        tresk::testsupport::addUiText(TextValueEditPanel::kCharsLeftText, "left #1");
        tresk::testsupport::addUiText(TextValueEditPanel::kCharsOverText, "over #1");
    }
    void TearDown() override {
        done_.reset();
        ScreensTest::TearDown();
    }
    // Each panel opened whole on its figures, as the editor's rows open it on a record's.
    NumberValueEditPanel* number(float lo, float hi, float value, float def, float scale = 1.f, bool percent = false) {
        auto* p = tresk::testsupport::openedWholeOnScene<NumberValueEditPanel>(
            host_, ValueEditPanelBase::kChildName, 0, lo, hi, 1.f, value, percent, false, "Speed", "How fast",
            def, scale);
        EXPECT_NE(p, nullptr) << logs();
        return p;
    }
    EnumValueEditPanel* list(int maxSelect, int entries) {
        auto* p = tresk::testsupport::openedOnScene<EnumValueEditPanel>(
            host_, ValueEditPanelBase::kChildName, 0,
            [](int most, int count) -> EnumValueEditPanel* {
                EnumValueEditPanel* made = EnumValueEditPanel::create();
                if (made == nullptr || !made->initLayer("Pick", "One or more", most)) return nullptr;
                for (int i = 0; i < count; ++i) made->addEnumValue("entry" + std::to_string(i), false);
                return made;
            },
            maxSelect, entries);
        EXPECT_NE(p, nullptr);
        return p;
    }
    TextValueEditPanel* text(const std::string& start, int limit) {
        auto* p = tresk::testsupport::openedWholeOnScene<TextValueEditPanel>(
            host_, ValueEditPanelBase::kChildName, 0, start, "Name", "The map's name", "New map", limit);
        EXPECT_NE(p, nullptr);
        return p;
    }
    static void type(engine::ui::TextField* f, const std::string& s) {
        f->attachWithIME();
        f->insertText(s);
    }
    static bool boxSelected(EnumValueEditPanel* p, long row) {
        engine::ui::TableViewCell* cell = p->table()->cellAtIndex(row);
        auto* box = cell != nullptr ? cell->getChildByPathAs<engine::ui::CheckBox>("Cell/Check_1/Check") : nullptr;
        return box != nullptr && box->isSelected();
    }
    std::string logs() const {
        std::string all;
        for (const auto& l : harness_.logs.lines) all += l + "\n";
        return all;
    }
    bool open() const { return host_->getChildByName(ValueEditPanelBase::kChildName) != nullptr; }

    engine::Node* host_ = nullptr;
    std::unique_ptr<Completions> done_;
};

TEST_F(ValuePanels, ANumberAboveTheMaximumIsShownClampedAfterOkAndTheEventCarriesTheMaximum) {
    NumberValueEditPanel* p = number(0, 10, 5, 2);
    EXPECT_EQ(p->field()->getString(), "5");
    EXPECT_EQ(p->slider()->getPercent(), 50);
    EXPECT_EQ(nodes::getText(p->rootNode()->getChildByPath("Root/Wnd/SetNum/Max")), "10");
    p->field()->setString("25");
    engine::RefPtr<NumberValueEditPanel> keep(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOK_impl(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(p->field()->getString(), "10");
    EXPECT_EQ(p->slider()->getPercent(), 100);
    ASSERT_EQ(done_->numbers.size(), 1u);
    EXPECT_FLOAT_EQ(done_->numbers[0], 10.f);
    EXPECT_FALSE(open());
}

TEST_F(ValuePanels, ResetShowsTheDefaultWithoutAnEventAndTheSliderAndFieldFollowEachOther) {
    NumberValueEditPanel* p = number(0, 10, 5, 2);
    tresk::testsupport::asPressOf(p, [&] { p->onClickReset_impl(nullptr, TouchEventType::Began); });
    EXPECT_EQ(p->field()->getString(), "5");  // only the end of a tap acts
    tresk::testsupport::asPressOf(p, [&] { p->onClickReset_impl(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(p->field()->getString(), "2");
    EXPECT_EQ(p->slider()->getPercent(), 20);
    EXPECT_TRUE(done_->numbers.empty());
    EXPECT_TRUE(open());

    p->slider()->setPercent(70);
    p->onSlideSlider(p->slider(), engine::ui::Slider::EventType::PercentChanged);
    EXPECT_EQ(p->field()->getString(), "7");
    p->field()->setString("3");
    p->onEditTextField(p->field(), engine::ui::TextField::EventType::InsertText);
    EXPECT_EQ(p->slider()->getPercent(), 30);
}

TEST_F(ValuePanels, AScaledPercentNumberIsShownScaledAndReadBack) {
    NumberValueEditPanel* p = number(0, 1, 0.25f, 0, 100, true);
    EXPECT_EQ(p->field()->getString(), "25%");
    p->field()->setString("40");
    p->AdjustSliderValue();
    EXPECT_EQ(p->slider()->getPercent(), 40);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOK_impl(nullptr, TouchEventType::Ended); });
    ASSERT_EQ(done_->numbers.size(), 1u);
    EXPECT_FLOAT_EQ(done_->numbers[0], 0.4f);
}

TEST_F(ValuePanels, AClosedRangeAndUnreadableTextsGiveTheMinimum) {
    NumberValueEditPanel* fixed = number(3, 3, 3, 3);
    EXPECT_EQ(fixed->slider()->getPercent(), 0);
    fixed->field()->setString("9");
    fixed->AdjustSliderValue();
    EXPECT_EQ(fixed->slider()->getPercent(), 0);
    tresk::testsupport::asPressOf(fixed, [&] { fixed->onClickOK_impl(nullptr, TouchEventType::Ended); });
    ASSERT_EQ(done_->numbers.size(), 1u);
    EXPECT_FLOAT_EQ(done_->numbers[0], 3.f);

    NumberValueEditPanel* p = number(-5, 5, 0, 0);
    struct Case {
        const char* text;
        float read;
    };
    for (const Case& c : {Case{"12abc", 12.f}, Case{"abc", 0.f}, Case{"nan", -5.f}, Case{"inf", -5.f},
                          Case{"-infinity", -5.f}, Case{"1e999", -5.f}, Case{"1e39", -5.f}, Case{"-2.5", -2.5f}}) {
        SCOPED_TRACE(c.text);
        p->field()->setString(c.text);
        EXPECT_FLOAT_EQ(p->readField(), c.read);
        p->AdjustSliderValue();  // a number far outside the range still gives a percent
    }
}

TEST_F(ValuePanels, ASingleChoiceListStartsWithEntryZeroAndItsDefaultIsReplaced) {
    EnumValueEditPanel* p = list(1, 5);
    EXPECT_EQ(p->defaults(), (std::list<int>{0}));
    EXPECT_TRUE(p->addDefaultValue(3));
    EXPECT_EQ(p->defaults(), (std::list<int>{3}));
    EXPECT_FALSE(p->addDefaultValue(5));
    EXPECT_FALSE(p->addDefaultValue(-1));
    EXPECT_TRUE(p->addDefaultValue(std::string("entry1")));
    EXPECT_FALSE(p->addDefaultValue(std::string("none")));
    EXPECT_EQ(p->defaults(), (std::list<int>{1}));
    EXPECT_TRUE(p->addSelectedValue(2, true));
    EXPECT_TRUE(p->addSelectedValue(4, true));
    EXPECT_EQ(p->selected(), (std::list<int>{4}));
    tresk::testsupport::asPressOf(p, [&] { p->onClickReset_impl(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(p->selected(), (std::list<int>{1}));
    EXPECT_TRUE(boxSelected(p, 1));
    EXPECT_FALSE(boxSelected(p, 4));
}

TEST_F(ValuePanels, AListOfTwoChoicesRefusesAThirdAndKeepsItsLastSelection) {
    EnumValueEditPanel* p = list(2, 4);
    EXPECT_TRUE(p->defaults().empty());
    EXPECT_TRUE(p->addSelectedValue(1, true));
    EXPECT_TRUE(p->addSelectedValue(1, true));  // already selected: no change
    EXPECT_TRUE(p->addSelectedValue(3, true));
    EXPECT_FALSE(p->addSelectedValue(0, true));
    EXPECT_FALSE(p->addSelectedValue(9, true));
    EXPECT_EQ(p->selected(), (std::list<int>{1, 3}));
    EXPECT_TRUE(p->removeSelectedValue(1, true));
    EXPECT_FALSE(p->removeSelectedValue(3, true));
    EXPECT_EQ(p->selected(), (std::list<int>{3}));

    // The same rule through a row's box: the last selected box stays checked.
    auto* box = p->table()->cellAtIndex(3)->getChildByPathAs<engine::ui::CheckBox>("Cell/Check_1/Check");
    ASSERT_NE(box, nullptr);
    p->onCheckEnum(box, engine::ui::CheckBox::EventType::Unselected);
    EXPECT_EQ(p->selected(), (std::list<int>{3}));
    EXPECT_TRUE(boxSelected(p, 3));
}

TEST_F(ValuePanels, ATapOnARowTogglesItsEntry) {
    EnumValueEditPanel* p = list(3, 4);
    ASSERT_TRUE(p->addSelectedValue(0, true));
    engine::Node* entry = p->table()->cellAtIndex(2)->getChildByPath("Cell/Check_1");
    ASSERT_NE(entry, nullptr);
    const engine::Rect box = entry->getWorldBoundingBox();
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    harness_.tap(centre);
    EXPECT_EQ(p->selected(), (std::list<int>{0, 2}));
    harness_.tap(centre);
    EXPECT_EQ(p->selected(), (std::list<int>{0}));
}

TEST_F(ValuePanels, RefreshingKeepsTheRowsOnScreenAndOkFiresTheSelectionInTheOrderAdded) {
    EnumValueEditPanel* p = list(3, 20);
    p->refreshLayer();
    engine::ui::TableView* t = p->table();
    const float rowHeight = p->tableCellSizeForIndex(t, 0).height;
    ASSERT_GT(t->getContainerSize().height, t->getViewSize().height);
    t->setContentOffset(engine::Vec2(0, t->getContentOffset().y + 3 * rowHeight));
    const float before = t->getContentOffset().y;
    p->refreshLayer();
    EXPECT_FLOAT_EQ(t->getContentOffset().y, before);
    p->addEnumValue("entry20", true);  // one row more: the offset follows the taller container
    EXPECT_FLOAT_EQ(t->getContentOffset().y, before - rowHeight);

    for (int i : {4, 1, 2}) ASSERT_TRUE(p->addSelectedValue(i, false));
    engine::RefPtr<EnumValueEditPanel> keep(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOK_impl(nullptr, TouchEventType::Ended); });
    ASSERT_EQ(done_->lists.size(), 1u);
    EXPECT_EQ(done_->lists[0], (std::vector<int>{4, 1, 2}));
    EXPECT_FALSE(open());
}

TEST_F(ValuePanels, TheLimitLabelCountsWhatIsLeftAndOkFollowsIt) {
    TextValueEditPanel* p = text("abcdefghij", 10);
    EXPECT_EQ(nodes::getText(p->limitLabel()), "left 0");
    type(p->field(), "k");
    EXPECT_EQ(nodes::getText(p->limitLabel()), "over 1");
    EXPECT_FALSE(p->okButton()->isTouchEnabled());
    EXPECT_FALSE(p->okButton()->isBright());
    p->field()->deleteBackward();
    EXPECT_EQ(nodes::getText(p->limitLabel()), "left 0");
    EXPECT_TRUE(p->okButton()->isTouchEnabled());
    EXPECT_TRUE(p->okButton()->isBright());

    TextValueEditPanel* unlimited = text("anything", 0);
    EXPECT_FALSE(unlimited->limitLabel()->isVisible());
    type(unlimited->field(), std::string(300, 'x'));
    EXPECT_TRUE(unlimited->okButton()->isTouchEnabled());
}

TEST_F(ValuePanels, AForbiddenWordReachesTheEventMaskedWhileTheFieldKeepsIt) {
    auto* word = new config::common::ForbiddenWordConfig;
    word->Id = 7;
    word->Word1 = "gnarl";
    zeph::xconf::TableConfigs::registerConf(config::common::ForbiddenWordConfig::runtime_typeid(), word);
    ForbiddenWord::m_Instance.Init();
    TextValueEditPanel* p = text("my GNARL map", 20);
    tresk::testsupport::asPressOf(p, [&] { p->onClickReset_impl(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(p->field()->getString(), "New map");
    p->field()->setString("my GNARL map");
    engine::RefPtr<TextValueEditPanel> keep(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickOK_impl(nullptr, TouchEventType::Ended); });
    ASSERT_EQ(done_->texts.size(), 1u);
    EXPECT_EQ(done_->texts[0], "my ***** map");
    EXPECT_EQ(p->field()->getString(), "my GNARL map");
    EXPECT_FALSE(open());
}

TEST_F(ValuePanels, TheBackKeyClosesOnePopupAtATimeWithoutAnEvent) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        for (int i = 0; i < 2; ++i) {
            if (kind == 0) number(0, 1, 0, 0);
            if (kind == 1) list(1, 2);
            if (kind == 2) text("", 5);
        }
        ASSERT_EQ(host_->getChildrenCount(), 2u);
        harness_.key(engine::KeyCode::Back);
        EXPECT_EQ(host_->getChildrenCount(), 1u);
        harness_.key(engine::KeyCode::Back);
        EXPECT_EQ(host_->getChildrenCount(), 0u);
        harness_.key(engine::KeyCode::Back);
    }
    EXPECT_TRUE(done_->numbers.empty());
    EXPECT_TRUE(done_->lists.empty());
    EXPECT_TRUE(done_->texts.empty());
}

TEST_F(ValuePanels, TheCloseButtonAndTheBackdropRemoveThePopup) {
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space"}) {
        SCOPED_TRACE(path);
        NumberValueEditPanel* p = number(0, 1, 0, 0);
        auto* w = p->rootNode()->getChildByPathAs<engine::ui::Widget>(path);
        ASSERT_NE(w, nullptr);
        const engine::Rect r = w->getWorldBoundingBox();
        // The backdrop at a corner outside the window, the button at its centre.
        const bool backdrop = std::string(path) == "Root/Space";
        harness_.tap(backdrop ? engine::Vec2(r.getMinX() + 5, r.getMinY() + 5) : engine::Vec2(r.getMidX(), r.getMidY()));
        EXPECT_FALSE(open());
    }
    EXPECT_TRUE(done_->numbers.empty());
}

}  // namespace

/*
 * Checks how text fields take their strings from a dictionary instead of from the table line. A
 * test loads the dictionary, splits its tables and then calls finish(), where the records are read
 * and each text field draws the next string of the dictionary line with the record's id. A missing
 * string or a dash leaves the table's own text. Dictionary, loader and registry are static state,
 * so they are cleared between cases and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/Loader.h"
#include "config/MultiLanguage.h"
#include "config/Record.h"
#include "config/TableConfigs.h"
#include "tests/config/ConfigTestUtil.h"

namespace dicttest {

using namespace zeph::xconf::kinds;

// clang-format off
struct Texts : zeph::xconf::IdConf {
    // The number between the text fields shows whether the table line stays in step when a text is
    // replaced.
    XCONF_TABLE_KEYED(Texts, 1101, "test.Texts",
        (T1, text),
        (N, i32),
        (T2, text),
        (T3, text))
};
// Texts before, inside and after a list of objects, to show that nested objects share the draw
// order of their owner.
struct Labelled : zeph::xconf::IdConf {
    struct Label {
        XCONF_NESTED(Label, (Name, text))
    };
    XCONF_TABLE_KEYED(Labelled, 1102, "test.Labelled",
        (Head, text),
        (Labels, list<object<Label>>),
        (Tail, text))
};
// SharedA has the lower type key, 1103 against 1104. The test on shared ids depends on that order.
struct SharedA : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(SharedA, 1103, "test.SharedA", (X, text))
};
struct SharedB : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(SharedB, 1104, "test.SharedB", (Y, text))
};
// clang-format on

XCONF_LOAD(Texts)
XCONF_LOAD(Labelled::Label)
XCONF_LOAD(Labelled)
XCONF_LOAD(SharedA)
XCONF_LOAD(SharedB)

}  // namespace dicttest

namespace {

using namespace dicttest;
using configtest::copyOf;
using zeph::xconf::Loader;
using zeph::xconf::MultiLanguage;
using zeph::xconf::TableConfigs;

class Dictionary : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT has left a test early, so no dictionary or record reaches
    // the next one.
    void TearDown() override {
        MultiLanguage::clearData();
        Loader::cleanup();
        TableConfigs::releaseAllForTesting();
    }
    void dictionary(const std::string& d) { MultiLanguage::loadData(copyOf(d), static_cast<int>(d.size())); }
    template <class T>
    void table(const std::string& t) {
        Loader::load<T>(copyOf(t), static_cast<int>(t.size()));
    }
    zeph::xconf::FinishCounts finish() {
        // The counts come from the pass that reads the split lines, so the loader is cleaned up
        // only after it. The records stay readable afterwards.
        auto c = TableConfigs::finishLoad();
        Loader::cleanup();
        return c;
    }
};

TEST_F(Dictionary, TextFieldsTakeTranslationsInReadOrder) {
    const std::string line = "7 5 Hello 42 3 Two 5 Three \n";
    const struct {
        const char* name;
        const char* dict;
        const char* t1;
        const char* t2;
        const char* t3;
    } cases[] = {
        {"no dictionary", "", "Hello", "Two", "Three"},
        {"no line for the id", "8 7 Bonjour \n", "Hello", "Two", "Three"},
        {"first string", "7 7 Bonjour \n", "Bonjour", "Two", "Three"},
        {"dash keeps the table's string", "7 - 4 Deux 5 Trois \n", "Hello", "Deux", "Trois"},
        {"two strings for three fields", "7 1 A 1 B \n", "A", "B", "Three"},
        {"extra strings are never handed out", "7 1 A 1 B 1 C 1 D \n", "A", "B", "C"},
        {"later line for the id wins", "7 1 A \n7 1 Z \n", "Z", "Two", "Three"},
        {"a length past the LF ends the line", "7 1 A 40 B \n8 1 Q \n", "A", "Two", "Three"},
        {"last line without LF", "7 1 A 1 B ", "A", "B", "Three"},
        {"empty lines are passed over", "\n\n7 1 A \n\n", "A", "Two", "Three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.dict) dictionary(c.dict);
        table<Texts>(line);
        EXPECT_EQ(finish().malformed, 0);
        const Texts* r = TableConfigs::get<Texts>(7);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->T1, c.t1);
        // With "5 Hello" left unread, N would take the 5 instead of 42.
        EXPECT_EQ(r->N, 42);  // the table's string is consumed in every case
        EXPECT_EQ(r->T2, c.t2);
        EXPECT_EQ(r->T3, c.t3);
        MultiLanguage::clearData();
        TableConfigs::releaseAllForTesting();
    }
}

TEST_F(Dictionary, NestedTextsDrawFromTheOwnersLine) {
    // Five draws in reading order: Head takes H, the labels take L1, the dash and L3, and Tail
    // takes T. The dash uses up a draw, so the second label keeps l2 and the third does not slip
    // onto its place.
    dictionary("3 1 H 2 L1 - 2 L3 1 T \n");
    table<Labelled>("3 1 h 3 @ 2 l1 @ 2 l2 @ 2 l3 1 t \n");
    finish();
    const Labelled* r = TableConfigs::get<Labelled>(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Head, "H");
    ASSERT_EQ(r->Labels.size(), 3u);
    EXPECT_EQ(r->Labels[0]->Name, "L1");
    EXPECT_EQ(r->Labels[1]->Name, "l2");
    EXPECT_EQ(r->Labels[2]->Name, "L3");
    EXPECT_EQ(r->Tail, "T");
}

TEST_F(Dictionary, SharedIdsDrawInTheStableSecondPassOrder) {
    // Records that share an id draw from one line in type-key order, whatever the order
    // in which their files were split.
    dictionary("9 5 first 6 second \n");
    // SharedB is split first and still gets the second string. The draw position is not reset
    // between the two records, so the later one goes on where the first stopped.
    table<SharedB>("9 1 b \n");
    table<SharedA>("9 1 a \n");
    finish();
    EXPECT_EQ(TableConfigs::get<SharedA>(9)->X, "first");
    EXPECT_EQ(TableConfigs::get<SharedB>(9)->Y, "second");
}

TEST_F(Dictionary, TheCursorNeverPassesItsLineEnd) {
    dictionary("1 3 abc \n2 2 xy \n");
    MultiLanguage::setCurUid(1);
    EXPECT_EQ(MultiLanguage::getNextTranslation(), "abc");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MultiLanguage::getNextTranslation(), "");
    MultiLanguage::setCurUid(2);
    EXPECT_EQ(MultiLanguage::getNextTranslation(), "xy");  // the next line is untouched
    // Id 2 is still selected when the data goes; a further draw must give an empty string.
    MultiLanguage::clearData();
    EXPECT_EQ(MultiLanguage::getNextTranslation(), "");
}

}  // namespace

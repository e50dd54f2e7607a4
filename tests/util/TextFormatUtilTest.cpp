/*
 * Checks the filling of #1 to #7 in a template, through formatText with typed arguments and
 * formatTextList with a vector of strings. Both must read the template once from left to right, so
 * a value put in is not scanned again. The functions are reached through one shared instance,
 * which fmt() fetches for each call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/TextFormatUtil.h"

namespace {

TextFormatUtil& fmt() { return *TextFormatUtil::getSingleton(); }

TEST(TextFormatUtil, WorkedExamples) {
    EXPECT_EQ(fmt().formatText("Level #1", 5), "Level 5");
    EXPECT_EQ(fmt().formatText("#2 beats #1", "A", "B"), "B beats A");
    EXPECT_EQ(fmt().formatText("#1 and #1", "x"), "x and x");
    EXPECT_EQ(fmt().formatText("Tag: #1", "x#y"), "Tag: x#y");
    // The value of #1 is itself the text "#1". It lands in the output as it is and is not replaced
    // by "z".
    EXPECT_EQ(fmt().formatText("#2 #1", "#1", "z"), "z #1");
    // After #1 gives 50, the pair "##" gives one literal "#".
    EXPECT_EQ(fmt().formatText("#1##", 50), "50#");
    EXPECT_EQ(fmt().formatText("#1 of #2", 7), "7 of 2");
    // A "#" with neither a digit nor another "#" after it is dropped, at the end of the text too.
    EXPECT_EQ(fmt().formatText("a#b#"), "ab");
    EXPECT_EQ(fmt().formatText("###"), "#");
}

TEST(TextFormatUtil, EdgeCases) {
    EXPECT_EQ(fmt().formatText("no marks", 1, "two"), "no marks");
    EXPECT_EQ(fmt().formatText("", 1), "");
    // With two arguments #3 has no value: the mark goes and the digit stays.
    EXPECT_EQ(fmt().formatText("#3", 1, 2), "3");
    EXPECT_EQ(fmt().formatText("only #1", 1, "ignored"), "only 1");
    EXPECT_EQ(fmt().formatText("#1", -3), "-3");
    EXPECT_EQ(fmt().formatText("#1", "##"), "##");
    EXPECT_EQ(fmt().formatText("100#%", 1), "100#");
    EXPECT_EQ(fmt().formatText("#1#2#3#4#5#6#7", 1, 2, 3, 4, 5, 6, 7), "1234567");
}

TEST(TextFormatUtil, ArgumentKinds) {
    const std::string s = "str";
    char mutableText[] = "mut";
    const char* none = nullptr;
    EXPECT_EQ(fmt().formatText("#1 #2 #3 #4 #5 #6", int32_t{-7}, int64_t{-9000000000},
                               uint64_t{18000000000000000000u}, "lit", s, mutableText),
              "-7 -9000000000 18000000000000000000 lit str mut");
    // A null C string formats as empty text.
    EXPECT_EQ(fmt().formatText("[#1]", none), "[]");
}

TEST(TextFormatUtil, ValuesAreNeverExpandedAgain) {
    // A value next to a literal "#" in the template, or holding a placeholder of its own.
    EXPECT_EQ(fmt().formatText("##2", "A", "1"), "#2");
    EXPECT_EQ(fmt().formatText("##1", "v"), "#1");
    EXPECT_EQ(fmt().formatText("#1 #2", "#2", "B"), "#2 B");
    EXPECT_EQ(fmt().formatText("#1", "#%"), "#%");
}

TEST(TextFormatUtil, TemplateIsTakenByValue) {
    std::string tmpl = "Hi #1";
    EXPECT_EQ(fmt().formatText(tmpl, "Bo"), "Hi Bo");
    EXPECT_EQ(tmpl, "Hi #1");
    std::string inPlace = "#1!";
    // The _impl form changes the caller's string and returns a reference to that same object.
    EXPECT_EQ(&fmt().formatText_impl(inPlace, 3), &inPlace);
    EXPECT_EQ(inPlace, "3!");
    EXPECT_EQ(TextFormatUtil::getSingleton(), TextFormatUtil::getSingleton());
}

TEST(TextFormatUtil, RunTimeArgumentsFollowTheSameRules) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(fmt().formatTextList("file #1, client #2", {"0.9", "1.2"}), "file 0.9, client 1.2");
    EXPECT_EQ(fmt().formatTextList("#1 #2", {"#2", "B"}), "#2 B");
    EXPECT_EQ(fmt().formatTextList("none: #1##", Args{}), "none: 1#");
    // Only #1 to #7 take arguments, however many are given.
    EXPECT_EQ(fmt().formatTextList("#7#8", {"1", "2", "3", "4", "5", "6", "7", "8"}), "78");
}

}  // namespace

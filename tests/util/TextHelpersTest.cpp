#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "tests/config/ConfigTestUtil.h"
#include "util/HelpFuncText.h"

namespace {

using configtest::LogCapture;
using configtest::ScratchRoot;

// A width table: CJK ideographs 2 wide, a Latin-1 range 1 wide, and an overlapping later row
// that must lose to the earlier one.
class WidthTable : public ::testing::Test {
protected:
    WidthTable() {
        root.table("config.common.WordLengthConfig", "1 19968 40959 2 \n2 128 255 1 \n3 160 40959 9 \n");
        EXPECT_TRUE(InitConfigData::init());
    }
    ScratchRoot root;
};

TEST_F(WidthTable, CharacterWidthsFollowTheFirstMatchingRow) {
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xE4\xB8\xAD", 3), 2);  // 中 U+4E2D
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xC3\xA9", 2), 1);      // é U+00E9, row 2 before row 3
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xD0\x96", 2), 9);      // Ж U+0416 only in row 3
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xEA\xB0\x80", 3), 2);  // 가 U+AC00: no row
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xF0\x9F\x98\x80", 4), 2);
    // Cut short, or a byte after the lead that is not a continuation byte.
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xE4\xB8", 3), -1);
    EXPECT_EQ(HelpFuncText::calcWordLengthOfUTF8Char("\xE4\x41\xAD", 3), -1);
}

TEST_F(WidthTable, TotalWidth) {
    EXPECT_EQ(HelpFuncText::calcCharCountOfUTF8String("hello"), 5);
    EXPECT_EQ(HelpFuncText::calcCharCountOfUTF8String(""), 0);
    EXPECT_EQ(HelpFuncText::calcCharCountOfUTF8String("a中b"), 4);
    // Every character has a width, the emoji included: it cannot pad a name for free.
    EXPECT_EQ(HelpFuncText::calcCharCountOfUTF8String("😀ab"), 4);
}

TEST(TextWidth, WithoutRangesEveryWideCharacterCountsTwo) {
    ScratchRoot root;
    EXPECT_EQ(HelpFuncText::calcCharCountOfUTF8String("é中가"), 6);
}

TEST(TextWidth, MalformedTextFailsEveryWidthLimit) {
    LogCapture log;
    for (const char* bad : {"ab\x80", "\xE4\xB8", "a\xFF", "\xC3(", "ok\xF0\x9F\x98"}) {
        SCOPED_TRACE(bad);
        const int w = HelpFuncText::calcCharCountOfUTF8String(bad);
        EXPECT_EQ(w, HelpFuncText::kMalformedWidth);
        EXPECT_GT(w, 1000000);  // a name check "width <= max" rejects it
        EXPECT_EQ(HelpFuncText::SubString(bad, 0, 2), "");
        EXPECT_EQ(HelpFuncText::WrapString(bad, 2), "");
        EXPECT_EQ(HelpFuncText::AdaptString(bad, 2, 4), "");
    }
    EXPECT_TRUE(log.contains("not valid UTF-8"));
}

TEST(TextWidth, SubStringByColumns) {
    struct Case {
        const char* text;
        unsigned start, limit;
        const char* want;
    } cases[] = {
        {"abcdef", 0, 3, "abc"},
        {"abcdef", 3, 2, "cd"},  // the third character has column 3
        {"abcdef", 1, 2, "ab"},  // columns 0 and 1 both start at the first character
        {"abcdef", 0, 0, ""},
        {"", 0, 5, ""},
        {"abc", 9, 2, ""},  // no character reaches the start column
        {"abcdef", 2, UINT_MAX, "bcdef"},
        {"a中b", 0, 2, "a中"},  // a wide character crossing the limit is kept whole
        {"中中中", 3, 2, "中"},
        {"😀ab", 0, 2, "😀"},  // the emoji has its width of 2
        {"😀ab", 3, 1, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.limit));
        EXPECT_EQ(HelpFuncText::SubString(c.text, c.start, c.limit), c.want);
    }
}

TEST(TextWidth, WrapAndAdapt) {
    EXPECT_EQ(HelpFuncText::WrapString("abcd", 2), "ab\ncd\n");
    EXPECT_EQ(HelpFuncText::WrapString("abc", 2), "ab\nc");
    EXPECT_EQ(HelpFuncText::WrapString("a中bc", 2), "a中\nbc\n");  // never splits a character
    EXPECT_EQ(HelpFuncText::WrapString("abc", 0), "abc");
    EXPECT_EQ(HelpFuncText::WrapString("", 3), "");

    EXPECT_EQ(HelpFuncText::AdaptString("short", 0, 10), "short");
    EXPECT_EQ(HelpFuncText::AdaptString("abcdefgh", 0, 3), "abc......");
    // The full stops count one each when wrapping.
    EXPECT_EQ(HelpFuncText::AdaptString("abcdefgh", 5, 3), "abc..\n....");
    EXPECT_EQ(HelpFuncText::AdaptString("abcdefgh", 4, 0), "abcd\nefgh\n");
}

TEST(StringHelpers, Split) {
    struct Case {
        const char* text;
        const char* delims;
        std::vector<std::string> want;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"a,b;c", ",;", {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out{"kept"};
        HelpFuncText::split(c.text, c.delims, out);
        std::vector<std::string> want{"kept"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(out, want) << c.text;
    }
    std::vector<int> numbers;
    HelpFuncText::split(" 12,-3,x,7y,", ",", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{12, -3, 0, 7, 0}));
}

TEST(StringHelpers, ItemLists) {
    std::map<int, int> m;
    HelpFuncText::getItemsByStr("1:2|3:4|1:9", m);
    EXPECT_EQ(m, (std::map<int, int>{{1, 2}, {3, 4}}));

    std::map<int, int> empty;
    HelpFuncText::getItemsByStr("", empty);
    EXPECT_TRUE(empty.empty());

    std::map<int, int> trailing;
    HelpFuncText::getItemsByStr("5:6|", trailing);
    EXPECT_EQ(trailing, (std::map<int, int>{{5, 6}}));

    std::map<int, int> earlier{{5, 1}};
    HelpFuncText::getItemsByStr("5:6|7:8", earlier);
    EXPECT_EQ(earlier, (std::map<int, int>{{5, 1}, {7, 8}}));
}

TEST(StringHelpers, IsEqual) {
    EXPECT_TRUE(HelpFuncText::IsEqual(1.0f, 1.00005f));
    EXPECT_FALSE(HelpFuncText::IsEqual(1.0f, 1.0002f));
}

TEST(RandomHelpers, RangesAndSeeds) {
    HelpFuncText::SetRandSeed(7);
    int a = 0;
    HelpFuncText::RandInt(5, 5, a);
    EXPECT_EQ(a, 5);
    HelpFuncText::RandInt(9, 2, a);
    EXPECT_EQ(a, 9);
    // Neither call drew: the next draw is the seed's first.
    const int first = std::rand();
    HelpFuncText::SetRandSeed(7);
    EXPECT_EQ(std::rand(), first);

    HelpFuncText::SetRandSeed(3);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = 0;
        HelpFuncText::RandInt(-2, 2, v);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        sawMin |= v == -2;
        sawMax |= v == 2;
        float f = -1.f;
        HelpFuncText::Rand0_1(f);
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    int wide = 0;
    HelpFuncText::RandInt(INT_MIN, INT_MAX, wide);  // the range does not overflow
}

TEST(StringHelpers, ConversionsConvertNothing) {
    EXPECT_TRUE(HelpFuncText::Utf8ToUnicode("abc").empty());
    EXPECT_TRUE(HelpFuncText::StringToWString("abc").empty());
    EXPECT_TRUE(HelpFuncText::UnicodeToUtf8(L"abc").empty());
    EXPECT_TRUE(HelpFuncText::WStringToString(L"abc").empty());
}

}  // namespace

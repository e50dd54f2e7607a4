/*
 * Checks two readers of configuration tables: one returns a tip by its number, the other replaces
 * listed words in a text with stars. Rows go into a scratch root first, InitConfigData::init()
 * loads them, and only then can the readers answer. The filter needs its own Init() after that,
 * and without it a text comes back unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/InitConfigData.h"
#include "data/text/ForbiddenWord.h"
#include "data/text/TextConfigLoader.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using configtest::ScratchRoot;

TEST(TextLookup, RowsAndMissingIds) {
    ScratchRoot root;
    // Each row holds its id, the byte length of the text and the text. Text n is looked up as row
    // n * 10000 + 180, so 1 finds row 10180 and 2 finds row 20180.
    root.table("config.common.TipsModule", "180 4 zero \n10180 2 OK \n20180 0  \n");
    ASSERT_TRUE(InitConfigData::init());
    const TextConfigLoader& texts = TextConfigLoader::s_pInstance;
    EXPECT_STREQ(texts.getTextByID(0), "zero");
    EXPECT_STREQ(texts.getTextByID(1), "OK");
    EXPECT_STREQ(texts.getTextByID(2), "");  // an empty text is not a missing one
    EXPECT_STREQ(texts.getTextByID(3), " ");
    EXPECT_EQ(std::strlen(texts.getTextByID(3)), 1u);
    EXPECT_STREQ(texts.getTextByID(-1), " ");
    EXPECT_STREQ(texts.getTextByID(2147483647), " ");  // the row id wraps, it does not trap
}

class Filter : public ::testing::Test {
protected:
    void load(const std::string& rows) {
        root.table("config.common.ForbiddenWordConfig", rows);
        ASSERT_TRUE(InitConfigData::init());
        filter.Init();
    }
    std::string masked(std::string text) const {
        filter.Transfer(text);
        return text;
    }
    ScratchRoot root;
    ForbiddenWord filter;
};

TEST_F(Filter, MasksEveryCaseOfAnAsciiWord) {
    load("1 3 bad - - - - \n");
    EXPECT_EQ(masked("This is BAD, Bad and bAd"), "This is ***, *** and ***");
    EXPECT_EQ(masked("clean"), "clean");
    EXPECT_EQ(masked(""), "");
}

TEST_F(Filter, OverlapsAndRepeats) {
    // One match must not hide another: abc and bcd share bc, yet all of abcd is masked. Matches of
    // a single word do not overlap, so aaa holds one aa and keeps its last letter.
    load("1 3 abc 3 bcd - - - \n2 2 aa - - - - \n");
    EXPECT_EQ(masked("abcd"), "****");
    EXPECT_EQ(masked("aaa"), "**a");
    EXPECT_EQ(masked("aaaa"), "****");
    EXPECT_EQ(masked("xAbCdx"), "x****x");
}

TEST_F(Filter, EmptyWordsAreSkippedAndMultiByteWordsMatchExactly) {
    // Only the first word of row 1 is filled; Cyrillic is not folded.
    load("1 5 cheat - - - - \n2 8 ДУРА - - - - \n3 3 坏 - - - - \n");
    EXPECT_EQ(filter.wordCount(), 3u);
    EXPECT_EQ(masked("no CHEATING"), "no *****ING");
    EXPECT_EQ(masked("ДУРА дура"), "******** дура");
    EXPECT_EQ(masked("好坏"), "好***");  // three bytes, three stars: the length never changes
}

TEST(FilterBeforeInit, LeavesTextAlone) {
    ForbiddenWord fresh;
    std::string t = "anything bad";
    fresh.Transfer(t);
    EXPECT_EQ(t, "anything bad");
}

}  // namespace

/*
 * Checks that the JSON readers give an empty result for a missing key or a value of another type,
 * and that parsing gives a null document for bad text. Callers can therefore test each result
 * without looking at the type first.
 */
#include <gtest/gtest.h>

#include "util/JsonValue.h"

using namespace korvo_util;

TEST(JsonValue, WrongTypesReadAsAbsent) {
    auto doc = jsonParse(R"({"n": 3.9, "s": "x", "a": [1], "o": {}, "t": true, "neg": -1e20, "n": 7})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(jsonInt(doc.get(), "n"), 7);  // the later member wins
    // -1e20 is clamped to the lowest int. It is spelled as a subtraction because 2147483648 does
    // not fit an int.
    EXPECT_EQ(jsonInt(doc.get(), "neg"), -2147483647 - 1);
    EXPECT_FALSE(jsonInt(doc.get(), "s"));
    // A boolean does not count as the number 1.
    EXPECT_FALSE(jsonInt(doc.get(), "t"));
    EXPECT_FALSE(jsonInt(doc.get(), "missing"));
    EXPECT_EQ(jsonString(doc.get(), "s"), "x");
    EXPECT_FALSE(jsonString(doc.get(), "n"));
    EXPECT_TRUE(jsonArray(doc.get(), "a"));
    EXPECT_FALSE(jsonArray(doc.get(), "o"));
    EXPECT_TRUE(jsonObject(doc.get(), "o"));
    EXPECT_FALSE(jsonObject(doc.get(), "a"));
}

TEST(JsonValue, NonObjectsAndBadText) {
    EXPECT_FALSE(jsonParse(""));
    EXPECT_FALSE(jsonParse("{\"a\":"));
    auto arr = jsonParse("[1,2]");
    ASSERT_TRUE(arr);
    EXPECT_EQ(jsonMember(arr.get(), "a"), nullptr);
    // A null value reads like an absent member, so lookups can be chained.
    EXPECT_FALSE(jsonInt(nullptr, "a"));
    // A zero byte inside the text ends the document; nothing reads past the buffer.
    const std::string withZero("{\"a\":1}\0garbage", 15);
    // The length 15 covers the seven bytes of JSON, the zero and the seven bytes after it.
    auto z = jsonParse(withZero);
    ASSERT_TRUE(z);
    EXPECT_EQ(jsonInt(z.get(), "a"), 1);
}

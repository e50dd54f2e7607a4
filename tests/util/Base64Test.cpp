/*
 * Checks the Base64 encoder against known pairs, covering each padding length, and against raw
 * bytes that text input would not reach.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/Base64.h"

namespace {

TEST(Base64, TheTestVectorsOfRfc4648) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) EXPECT_EQ(korvo_util::Base64Encode(bytes), text) << bytes;
}

TEST(Base64, BytesAboveSevenBitsAndZerosUseTheWholeAlphabet) {
    // The 24 bits split into the six-bit values 62, 63, 62, 63, the last two letters of the
    // alphabet.
    EXPECT_EQ(korvo_util::Base64Encode(std::string("\xfb\xff\xbf", 3)), "+/+/");
    // The explicit length keeps the zero bytes, which would otherwise end the literal.
    EXPECT_EQ(korvo_util::Base64Encode(std::string("\0\0", 2)), "AAA=");
}

}  // namespace

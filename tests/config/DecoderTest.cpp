#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "config/Decoder.h"
#include "tests/config/ConfigTestUtil.h"

using configtest::lineOver;
using zeph::xconf::DataLine;
using zeph::xconf::Decoder;

namespace {

struct IntCase {
    const char* text;  // the line, LF included when it has one
    int64_t value;
    bool malformed;
    int cursor;  // after the read
};

TEST(Decoder, IntegerFields) {
    const IntCase cases[] = {
        {"7 \n", 7, false, 2},
        {"-12 \n", -12, false, 4},
        {"+3 \n", 3, false, 3},
        {"abc \n", 0, false, 4},    // no digits reads 0
        {"  \n", 0, false, 1},      // an empty field: two separators in a row
        {"12ab \n", 12, false, 5},  // digits stop at the first other byte
        {"\t5 \n", 5, false, 3},    // leading white space is skipped
        {"2147483647 \n", INT32_MAX, false, 11},
        {"-2147483648 \n", INT32_MIN, false, 12},
        {"2147483648 \n", 0, true, 11},  // overflow is malformed, not wrapped
        {"-2147483649 \n", 0, true, 12},
        {"99999999999999999999 \n", 0, true, 21},
        {"5\n6 \n", 0, true, 1},  // the separator is not looked for past the LF
        {"5", 0, true, 1},        // the buffer ends inside the field
        {"", 0, true, 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine l = lineOver(text);
        const int v = Decoder::decodeInt(l);
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
        EXPECT_EQ(l.malformed(), c.malformed) << '"' << c.text << '"';
        EXPECT_EQ(l.cursor, c.cursor) << '"' << c.text << '"';
        EXPECT_LE(l.cursor, l.limit());
    }
}

TEST(Decoder, LongFieldsAndNarrowReaders) {
    const IntCase cases[] = {
        {"9223372036854775807 \n", INT64_MAX, false, 20},
        {"-9223372036854775808 \n", INT64_MIN, false, 21},
        {"9223372036854775808 \n", 0, true, 20},
        {"4294967296 \n", 4294967296LL, false, 11},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine l = lineOver(text);
        EXPECT_EQ(Decoder::decodeLong(l), c.value) << c.text;
        EXPECT_EQ(l.malformed(), c.malformed) << c.text;
    }
    std::string text = "-7 300 \n";
    DataLine l = lineOver(text);
    EXPECT_EQ(Decoder::decodeByte(l), -7);
    EXPECT_EQ(Decoder::decodeShort(l), 300);
    EXPECT_TRUE(l.endsCleanly());
}

TEST(Decoder, FloatsAreBitPatterns) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1065353216 \n", 1.0f},
        {"1056964608 \n", 0.5f},
        {"-1082130432 \n", -1.0f},
        {"0 \n", 0.0f},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine l = lineOver(text);
        const float f = Decoder::decodeFloat(l);
        EXPECT_EQ(std::bit_cast<uint32_t>(f), std::bit_cast<uint32_t>(c.value)) << c.text;
    }
}

TEST(Decoder, FlagsAndMarkers) {
    const struct {
        const char* text;
        bool flag;
        bool object;
        bool malformed;
    } cases[] = {
        {"o \n", true, false, false},  {"x \n", false, false, false},
        {"1 \n", false, false, false}, {"t \n", false, false, false},
        {"@ \n", false, true, false},  {"ox\n", true, false, false},  // the byte after is skipped unread
        {"o\n", false, false, true},  // the separator is missing before the LF
        {"o", false, false, true},     {"", false, false, true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine a = lineOver(text);
        EXPECT_EQ(Decoder::decodeBool(a), c.flag) << '"' << c.text << '"';
        EXPECT_EQ(a.malformed(), c.malformed) << '"' << c.text << '"';
        DataLine b = lineOver(text);
        EXPECT_EQ(Decoder::hasObject(b), c.object) << '"' << c.text << '"';
        EXPECT_LE(a.cursor, a.limit());
    }
}

TEST(Decoder, Strings) {
    const struct {
        const char* text;
        std::string value;
        bool clean;  // the line ends exactly after the string
        bool malformed;
    } cases[] = {
        {"- \n", "", true, false},
        {"0  \n", "", true, false},  // length 0 and two separators
        {"5 Hello \n", "Hello", true, false},
        {"11 hello world \n", "hello world", true, false},
        {"12 Line1\\nLine2 \n", "Line1\nLine2", true, false},
        {"4 a\\qb \n", "ab", true, false},  // an unknown pair vanishes
        {"4 a\\\\b \n", "a\\b", true, false},
        {"12 \\b\\f\\r\\t\\\\\\n \n", "\b\f\r\t\\\n", true, false},
        {"2 a\\ \n", "a", true, false},                      // a lone backslash at the end gives nothing
        {"3 \xE4\xBD\xA0 \n", "\xE4\xBD\xA0", true, false},  // bytes pass through
        {"5 Hello\n", "", true, true},                       // no separator before the LF
        {"9 Hello \n", "", true, true},                      // length beyond the line
        {"-5 Hello \n", "", false, false},                   // "-" is the empty string; the rest is left over
        {"\t-5 Hello \n", "", true, true},                   // a negative length
        {"2147483647 x \n", "", true, true},
        {"5 Hello", "", true, true},  // buffer ends inside the string
        {"-", "", true, true},
        {"3 ab", "", true, true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine l = lineOver(text);
        EXPECT_EQ(Decoder::decodeString(l), c.value) << '"' << c.text << '"';
        EXPECT_EQ(l.malformed(), c.malformed) << '"' << c.text << '"';
        EXPECT_EQ(l.endsCleanly(), c.clean && !c.malformed) << '"' << c.text << '"';
        EXPECT_LE(l.cursor, l.limit());
    }
}

TEST(Decoder, CountsAreBoundedByTheLine) {
    const struct {
        const char* text;
        int count;
        bool malformed;
    } cases[] = {
        {"0 \n", 0, false},    {"3 1 2 3 \n", 3, false},   {"-1 \n", 0, true},
        {"7 1 2 \n", 0, true}, {"2147483647 \n", 0, true},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        DataLine l = lineOver(text);
        EXPECT_EQ(Decoder::decodeCount(l), c.count) << c.text;
        EXPECT_EQ(l.malformed(), c.malformed) << c.text;
    }
}

TEST(Decoder, AMalformedLineStaysMalformedAndStopsReading) {
    std::string text = "x99999999999 5 Hello \n";
    DataLine l = lineOver(text);
    Decoder::decodeInt(l);  // "x..." has no digits: 0, fine
    EXPECT_FALSE(l.malformed());
    text = "99999999999 5 Hello \n";
    l = lineOver(text);
    Decoder::decodeInt(l);
    ASSERT_TRUE(l.malformed());
    const char* first = l.fault;
    EXPECT_EQ(Decoder::decodeString(l), "");
    EXPECT_EQ(Decoder::decodeInt(l), 0);
    EXPECT_STREQ(l.fault, first);  // the first reason is kept
    EXPECT_EQ(l.cursor, l.limit());
}

TEST(Decoder, UnmeasuredLineIsBoundedByTheBuffer) {
    // A module file is read through one line over the whole buffer.
    std::string text = "3 60 100 200 \n";
    DataLine l(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
    EXPECT_EQ(Decoder::decodeInt(l), 3);
    EXPECT_EQ(Decoder::decodeInt(l), 60);
    EXPECT_EQ(Decoder::decodeInt(l), 100);
    EXPECT_EQ(Decoder::decodeInt(l), 200);
    EXPECT_FALSE(l.malformed());
    EXPECT_EQ(Decoder::decodeInt(l), 0);  // "\n" runs into the end of the buffer
    EXPECT_TRUE(l.malformed());
    EXPECT_LE(l.cursor, static_cast<int>(text.size()));
}

}  // namespace

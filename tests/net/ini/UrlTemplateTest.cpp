#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ini/UrlTemplate.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using zeph::ini::fillUrlTemplate;
using zeph::ini::UrlArg;

TEST(UrlTemplate, FillsConversionsInOrder) {
    const std::vector<UrlArg> args{std::string("pkg"), 1LL, 2LL, 40LL};
    struct Case {
        const char* format;
        const char* want;
    } cases[] = {
        {"http://h/q?p=%s&a=%d&b=%d&r=%d", "http://h/q?p=pkg&a=1&b=2&r=40"},
        {"http://h/q?r=%s", "http://h/q?r=pkg"},  // unused arguments are fine
        {"100%% %s", "100% pkg"},
        {"%5s|%-5s|%.2s", "  pkg|1    |2"},
        {"%03d %ld %u %i", "000 1 2 40"},  // a string for %d is read as a number: none here
        {"plain", "plain"},
        {"%", "%"},
        {"%x %s", "%x pkg"},
    };
    for (const auto& c : cases) EXPECT_EQ(fillUrlTemplate(c.format, args), c.want) << c.format;
}

TEST(UrlTemplate, MissingArgumentsGiveNothing) {
    configtest::LogCapture log;
    EXPECT_EQ(fillUrlTemplate("a=%s&b=%d&c=%s&d=%n", {std::string("x")}), "a=x&b=&c=&d=%n");
    EXPECT_TRUE(log.contains("more than 1"));
    EXPECT_EQ(fillUrlTemplate("%999999999d", {7LL}), fillUrlTemplate("%64d", {7LL}));
    EXPECT_EQ(fillUrlTemplate("%d", {-5LL}), "-5");
    EXPECT_EQ(fillUrlTemplate("%05d", {42LL}), "00042");
}

TEST(UrlTemplate, QueryValuesAreEscaped) {
    using zeph::ini::escapeQueryValue;
    EXPECT_EQ(escapeQueryValue("Hong Kong&x=1#y"), "Hong%20Kong%26x%3D1%23y");
    EXPECT_EQ(escapeQueryValue("a-b.c_d~9Z"), "a-b.c_d~9Z");
    EXPECT_EQ(escapeQueryValue(std::string("\xC3\xA9\0%", 4)), "%C3%A9%00%25");
    EXPECT_EQ(escapeQueryValue(""), "");
}

}  // namespace

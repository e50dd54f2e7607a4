#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"

namespace {

// What `body` writes to standard error, through the log's default sink.
template <class Body>
std::string capturedStderr(Body body) {
    std::fflush(stderr);
    char path[] = "/tmp/tresk-log-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    const int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    return text.str();
}

}  // namespace

TEST(Log, SinkCapturesFormattedLinesIncludingLongOnes) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    engine::log("vqSDKCallBack %d %d %s", 1, 2, "ok");
    std::string longText(3000, 'x');
    engine::log("%s!", longText.c_str());
    engine::setLogSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "vqSDKCallBack 1 2 ok");
    EXPECT_EQ(lines[1], longText + "!");
}

// The default sink says a repeated line once with a count; a caller's sink still sees each one.
TEST(Log, StderrSaysARepeatedLineOnceWithItsCount) {
    std::vector<std::string> seen;
    const std::string text = capturedStderr([&] {
        engine::log("first");  // ends whatever an earlier test left pending
        for (int i = 0; i < 4; ++i) engine::log("cannot resolve %s", "\"\"");
        engine::log("other");
        auto previous = engine::setLogSink([&](const std::string& l) { seen.push_back(l); });
        engine::log("other");
        engine::log("other");
        engine::setLogSink(previous);
        engine::log("last");
    });
    EXPECT_EQ(text, "first\ncannot resolve \"\"\n(the line above 3 more times)\nother\nlast\n");
    EXPECT_EQ(seen.size(), 2u);
}

// A developer's line reaches a caller's sink always, standard error only with debug lines on; a
// format's own newline prints no blank line after it.
TEST(Log, DebugLinesReachStderrOnlyWhenAskedFor) {
    std::vector<std::string> seen;
    const std::string text = capturedStderr([&] {
        const bool was = engine::setDebugLog(false);
        engine::log("start");
        engine::debugLog("trace %d", 1);
        engine::log("warning\n");
        auto previous = engine::setLogSink([&](const std::string& l) { seen.push_back(l); });
        engine::debugLog("trace %d", 2);
        engine::setLogSink(previous);
        engine::setDebugLog(true);
        engine::debugLog("trace %d", 3);
        engine::setDebugLog(was);
    });
    EXPECT_EQ(text, "start\nwarning\ntrace 3\n");
    EXPECT_EQ(seen, std::vector<std::string>{"trace 2"});
}

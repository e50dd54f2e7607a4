#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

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

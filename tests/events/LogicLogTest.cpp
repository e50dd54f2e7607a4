/*
 * Checks that a formatted log line goes to exactly one place: the engine log while no sink is
 * installed, otherwise the installed sink. Both sinks are globals that end up pointing at locals
 * of the test, so each is put back before the test ends.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "events/LogicLog.h"

namespace {

struct RecordingSink : LogicLogInterface {
    std::vector<std::string> lines;
    void LogicLog(const char* format, ...) override {
        char buf[256];
        va_list args;
        va_start(args, format);
        // Cuts a line at 255 characters plus the terminator instead of overrunning the buffer.
        std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
        lines.emplace_back(buf);
    }
};

TEST(LogicLogInterface, LogGoesToTheInstalledSinkOrElseToTheEngineLog) {
    std::vector<std::string> engineLines;
    engine::LogSink previous =
        engine::setLogSink([&engineLines](const std::string& line) { engineLines.push_back(line); });

    ASSERT_EQ(LogicLogInterface::s_LogicLogInterface, nullptr);
    LogicLogInterface::Log("CBattleSceneManager::InitRandomBlock can not find entity config: %d", 17);
    ASSERT_EQ(engineLines.size(), 1u);
    EXPECT_EQ(engineLines[0], "CBattleSceneManager::InitRandomBlock can not find entity config: 17");

    RecordingSink sink;
    LogicLogInterface::setLogicLog(&sink);
    EXPECT_EQ(LogicLogInterface::s_LogicLogInterface, &sink);
    LogicLogInterface::Log("value %s", "100%d");  // a '%' in a value is not read as a format
    LogicLogInterface::setLogicLog(nullptr);

    EXPECT_EQ(sink.lines, (std::vector<std::string>{"value 100%d"}));
    // Still one line, from before the sink was installed: the second message was not copied to the
    // engine log.
    EXPECT_EQ(engineLines.size(), 1u);
    engine::setLogSink(std::move(previous));
}

}  // namespace

/*
 * Gives media tests a known start: fixture files as the resource root, caches reset before and
 * after, and log lines collected for logged() to search. The shared settings it replaces are saved
 * in SetUp and restored in TearDown.
 */
#pragma once

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/AsyncTasks.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Label.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderCommands.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"

// Resource root on the engine fixtures, empty media caches, and the log captured.
class MediaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/engine");
        fu.setSearchPaths({});
        resetCaches();
        prevSink_ = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        resetCaches();
        // The sink captures this fixture, so it is replaced before the fixture ends, but after the
        // reset, whose log lines it can still take.
        engine::setLogSink(prevSink_);
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
    }
    static void resetCaches() {
        // Pending loads are dropped first, because one that finished later would put its texture
        // back into an emptied cache.
        engine::AsyncTasks::getInstance().clear();
        engine::resetMediaState();
        engine::ui::FontSettings::setDefaultFontName("");
        engine::ui::FontSettings::clearTemporaryFontName();
    }
    // Matches any part of a line, so a test can look for a file name without knowing the full
    // message.
    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logLines;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    engine::LogSink prevSink_;
};

#pragma once
// The sample root's tables, loaded once a process with the log silenced, for the benchmarks that
// play the scripted battle on them.
#include <string>

#include "config/InitConfigData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

inline void loadSample() {
    static const bool done = [] {
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance().setResourceRoot(TRESK_SOURCE_DIR + "/res");
        return InitConfigData::init();
    }();
    (void)done;
}

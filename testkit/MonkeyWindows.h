#pragma once

// The monkey's windows part: what can open, what opened and how, the windows seen by class, and
// the running scene's own layers.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Scene;
}

namespace tresk::testkit {

struct MonkeyWindowState {
    int framesRun = 0;
    // What opens.
    std::vector<std::string> classNames;
    std::vector<int32_t> jumpCodes;
    std::map<std::string, std::string> makerNull;  // class -> why it never opened
    std::set<std::string> openedByMaker;
    std::map<std::string, int> appOpened;  // class -> opens by the app (an opener, a jump, an answer)
    std::map<const engine::Node*, std::string> windowClass;  // open windows the monkey saw, by class
    engine::Scene* baseScene = nullptr;
    std::vector<engine::RefPtr<engine::Node>> base;  // the running scene's own children
    int baseFrames = 0;
    engine::RefPtr<engine::Node> lastTapped;
    std::set<std::string> makerClasses;  // every class the window makers hold (makerSet())
};

}  // namespace tresk::testkit

#pragma once

// The monkey's fresh copies part: the windows it opened by name with the draws their set-up took,
// the taps each window took since, and per class what the comparisons with a copy found.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/lobby/GuiJumpManager.h"

namespace engine {
class Node;
}

namespace tresk::testkit {

class FreshSubject;

struct MonkeyFreshCopyState {
    // The windows the monkey opened by name, with the draws their set-up took (none for a
    // window set up as a panel): what a copy of each is opened on.
    struct Opening {
        std::string cls;
        std::shared_ptr<FreshSubject> subject;
    };
    std::map<const engine::Node*, Opening> openings;
    // The windows opened (by the app or the monkey) as panels, with the arg each panel was
    // opened with: a copy of one is opened with the same.
    std::map<const engine::Node*, std::pair<std::string, int>> panelArgs;
    // The steps jumps ran on windows (a tab, a page), in their order: run on a copy the same way.
    struct JumpSteps {
        std::string cls;
        std::vector<GuiJumpManager::Plan> plans;
        std::vector<int64_t> at;  // each step's time (the app's clock)
    };
    std::map<const engine::Node*, JumpSteps> jumpSteps;
    // Per class: the windows compared with a copy, those that differed, and those not compared
    // (opened by the app on a subject of its own; a copy that did not open).
    struct Runs {
        int compared = 0, differed = 0, ownSubject = 0, offRecord = 0, copyNotOpened = 0;
    };
    std::map<std::string, Runs> runs;
    // The taps on each window's widgets since it opened (paths in it), which a copy takes too;
    // a window that took a touch of another kind (a press way's, a touch beside the widgets)
    // is off the record: no copy can be brought where it is.
    struct Pressed {
        std::string cls;
        std::vector<std::string> paths;
        bool offRecord = false;
        std::vector<int64_t> at;  // each tap's time (the app's clock)
    };
    std::map<const engine::Node*, Pressed> pressesOn;
    // When each window was first seen up (the app's clock): a copy lives each stretch of its
    // window's life (to its first tap, between its taps, from its last to now) as long, up to
    // kAgedMs each.
    static constexpr int64_t kAgedMs = 5000;
    std::map<const engine::Node*, std::pair<std::string, int64_t>> seenAt;
    engine::Node* tapping = nullptr;  // the widget the tap step touches now
    std::vector<std::string> differences;  // each one named, when the run goes on past them

    void noteOpening(const engine::Node* w, const std::string& cls, const std::shared_ptr<FreshSubject>& subject);
    // A tap on a widget at `path` in window `w`, which a copy takes too.
    void noteTap(const engine::Node* w, const std::string& cls, const std::string& path);
    void noteSeen(const engine::Node* w, const std::string& cls);
    // A touch on `w` no copy can take.
    void noteOffRecord(const engine::Node* w, const std::string& cls);

    // The closing table's lines: the counts by class and each difference named.
    std::string table() const;
    // The arg a window was opened with as a panel (0 when none was told).
    int panelArgOf(const engine::Node* window, const std::string& cls) const;
};

}  // namespace tresk::testkit

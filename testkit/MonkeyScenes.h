#pragma once

// The monkey's scenes part: the scenes entered with their time, the scene now, the battle over
// the relay, and what the seam ledger said after each scene.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "testkit/BattleRelay.h"
#include "testkit/Monkey.h"
#include "util/Seams.h"

namespace tresk::testkit {

struct MonkeySceneState {
    std::map<std::string, Monkey::SceneVisit> visits;
    std::string now;
    // A battle whose connection runs through the battle relay, and what it took.
    struct RelayRun {
        std::unique_ptr<BattleRelay> relay;
        int messages = 0;   // battle and proxy messages that reached it
        int battles = 0;
        std::string state = "never tried";
        uint64_t scene = 0;  // the serial of the battle scene it plays for, once that came
    } overRelay;

    // The seam defaults that had run when the scene now running came, and the ledger's
    // problems met so far.
    korvo_util::seams::DefaultsRun defaults;
    std::set<std::string> ledgerSeen;
    std::set<std::string> ledgerScenes;  // the scenes the ledger was checked after
    static constexpr const char* kLedgerCheck = "(the seam ledger after each scene)";
};

}  // namespace tresk::testkit

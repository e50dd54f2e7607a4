/*
 * Turns the jump target of a task into one call on a lobby neighbour, either at once or a frame
 * later on the lobby node. A target is tried as a number first, then against the store codes, then
 * the opener codes, and ends on the battle mode window when nothing fits.
 */
#include "ui/features/activities/ActivityCommon.h"

#include "ui/neighbours/LobbyFeatureCalls.h"
#include "engine/Node.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/TextNumber.h"

namespace activities {

using ui::neighbours::LobbyJumpCalls;
using ui::neighbours::LobbyMatchCalls;
using ui::neighbours::Neighbour;

void toast(const std::string& text) { MessageTip::CreateTips(text); }


namespace {

struct Opener {
    const char* code;
    const char* opener;
    int tag;
};
// The tags do not follow the codes: "B0" opens tag 2 and "B2" tag 0.
constexpr Opener kOpeners[] = {
    {"S0", "touchPay", 0},        {"B4", "BattleSOLO1V1", 0},   {"hero", "touchTrain", 0},
    {"petpve", "touchPetIdle", 0}, {"B0", "touchBattleType", 2}, {"B1", "touchBattleType", 1},
    {"B2", "touchBattleType", 0}, {"B3", "touchBattleType", 3},
};
struct StoreCode {
    const char* code;
    int tab;
};
constexpr StoreCode kStoreCodes[] = {{"S1", 0}, {"S2", 1}, {"S3", 2}, {"S4", 4}};

}  // namespace

void runJumpTarget(const std::string& target, bool profileCode) {
    const std::optional<int64_t> number = util::leadingInt64(target);
    // "12" jumps to screen 12. "0", or a number that does not fit an int, falls through to the
    // codes; no code starts with a digit, so it ends on the last line.
    if (number && *number != 0 && *number >= INT32_MIN && *number <= INT32_MAX) {
        Neighbour<LobbyJumpCalls>::get().jumpUIByType(static_cast<int>(*number), "", nullptr);
        return;
    }
    for (const StoreCode& s : kStoreCodes) {
        if (target == s.code) {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(s.tab, 2, -1, true);
            return;
        }
    }
    if (profileCode && target == "R1") {
        Neighbour<LobbyJumpCalls>::get().touchOpener("touchRoleInfo", 0);
        return;
    }
    for (const Opener& o : kOpeners) {
        if (target == o.code) {
            Neighbour<LobbyJumpCalls>::get().touchOpener(o.opener, o.tag);
            return;
        }
    }
    Neighbour<LobbyJumpCalls>::get().touchOpener("touchBattleType", 0);
}

void scheduleJumpTarget(const std::string& target, bool profileCode) {
    if (target.empty()) return;
    engine::Node* lobby = Neighbour<LobbyMatchCalls>::get().lobbyNode();
    if (lobby == nullptr) return;
    lobby->scheduleOnce(
        [lobby, target, profileCode](float) {
            // The captured pointer is only compared here, never followed, so a lobby replaced in
            // the meantime just drops the jump.
            if (Neighbour<LobbyMatchCalls>::get().lobbyNode() != lobby) return;
            runJumpTarget(target, profileCode);
        },
        0.f, "gotoUI");
}

}  // namespace activities

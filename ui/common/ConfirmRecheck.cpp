/*
 * Runs the re-check at the press and reports a failure to both log and player.
 */
#include "ui/common/ConfirmRecheck.h"

#include <string>

#include "engine/Node.h"
#include "engine/base/Log.h"
#include "ui/common/MessageTip.h"

namespace ui::common {

bool confirmHolds(const engine::Node* window, const korvo_util::Recheck& recheck) {
    // An empty string means the confirm holds; any other text is the reason, shown to the player
    // as it stands.
    const std::string why = recheck();
    if (why.empty()) return true;
    const std::string who = window != nullptr ? window->windowName() : std::string("?");
    engine::log("%s: its confirm no longer holds (%s); nothing is done", who.c_str(), why.c_str());
    MessageTip::CreateTips(why);
    return false;
}

}  // namespace ui::common

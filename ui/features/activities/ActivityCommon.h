#pragma once

// What the activity windows share: texts by id with placeholders, toasts, claims that show the
// network tip when the connection refuses them, and the jump targets of task records.

#include <string>

#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "util/WebAddress.h"

namespace activities {

constexpr int kTipNotSent = 3004;

template <class... Args>
std::string textOf(int id, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) return nodes::text(id);
    else return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

void toast(const std::string& text);
inline void toastId(int id) { toast(nodes::text(id)); }

// Sends through the logic connection; a refusal is logged and shows tip 3004. True when queued.
template <class T>
bool sendOrTip(const T& message, const char* window, const char* what) {
    if (data::LogicLink::send(message)) return true;
    engine::log("%s: %s not sent, the logic connection refused it\n", window, what);
    toastId(kTipNotSent);
    return false;
}

// The jump of a task record: a text whose leading digits read as a number other than 0 goes to
// the screen-jump dispatcher; otherwise the code names a lobby opener ("S1" to "S4" open the
// store, unknown codes the battle mode window on tab 0). `profileCode` adds "R1" (the profile).
void runJumpTarget(const std::string& target, bool profileCode);
// The same one frame later on the running lobby under the key "gotoUI"; nothing when the target
// is empty, outside the lobby, or when the lobby has gone by then.
void scheduleJumpTarget(const std::string& target, bool profileCode);

}  // namespace activities

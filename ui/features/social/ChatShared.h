#pragma once

// What the chat window's source files share: the store, texts, and the small node steps.

#include <string>

#include "data/chat/CChatDataMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Node.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace chatwindow {

inline CChatDataMgr& store() { return *CChatDataMgr::Instance(); }

inline std::string textOf(int id) {
    const char* t = TextConfigLoader::s_pInstance.getTextByID(id);
    return t != nullptr ? t : "";
}

// Bright or dim, enabled or not; a node that is no widget is left alone.
inline void brighten(engine::Node* n, bool on) {
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (w == nullptr) return;
    HelpFunc::SetButtonBright(w, on);
    w->setEnabled(on);
}

inline bool released(engine::ui::TouchEventType type) { return type == engine::ui::TouchEventType::Ended; }

// The character limit of horn lines and quick messages: setting row 380240 read as a decimal
// integer; a missing or non-numeric row gives 120.
int chatCharLimit();
// The limit label and send button of an input under that limit: text 100192 with the characters
// left, or 100193 with the characters over and the button dim and closed to touches. Malformed
// text never fits. Nothing happens without the field or the label.
void showCharLimit(engine::Node* label, engine::Node* button, const std::string& text, int limit);

// The key a translate button carries: the line found again in the store at the touch.
std::string channelLineKey(const CChatDataMgr& chat, const SGlobalMsgCell& line);
SGlobalMsgCell* channelLineOf(CChatDataMgr& chat, const std::string& key);
std::string privateLineKey(const std::string& conversation, const SChatDataCell& line);
SChatDataCell* privateLineOf(CChatDataMgr& chat, const std::string& key);

}  // namespace chatwindow

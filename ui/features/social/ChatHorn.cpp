// The chat window's horns, the golden-horn panel and the new-conversation popup; they come
// with the chat's sub-windows and do nothing until then.
#include "ui/features/social/Chat.h"

using engine::ui::TouchEventType;

void Chat::showHornView() {}
void Chat::showGoldenHornMessages() {}
void Chat::onClickHornButton(engine::Ref*, TouchEventType) {}
bool Chat::onBagItemCountChanged(const LogicEventArgs&) { return true; }
void Chat::onClickCreateNewChatButton(engine::Ref*, TouchEventType) {}

/*
 * Paints a widget's picture through the call its type takes, and reports a send that did not go
 * out.
 */
#include "ui/features/mushroomgod/MushRoomGodRecords.h"

#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"

namespace mushroomgod {

void showIcon(engine::Node* node, const std::string& frame) {
    // Null fails this cast too and goes on to loadFrame.
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        button->loadTextureNormal(frame, engine::ui::TextureResType::Plist);
        return;
    }
    nodes::loadFrame(node, frame);
}

void refusedSend(const char* what) {
    engine::log("MushRoomGodHUD: %s not sent", what);
    MessageTip::CreateTips(nodes::text(kTextRefusedSend));
}

}  // namespace mushroomgod

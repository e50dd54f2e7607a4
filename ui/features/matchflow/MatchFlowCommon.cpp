#include "ui/features/matchflow/MatchFlowCommon.h"

#include "data/text/TextConfigLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "ui/common/MessageTip.h"

namespace matchflow {

std::string text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }
void tip(const std::string& value) { MessageTip::CreateTips(value); }
void tipText(int id) { tip(text(id)); }

bool bind(engine::Node* root, const std::string& path, TouchHandler handler) {
    auto* w = find<engine::ui::Widget>(root, path);
    if (w == nullptr) return false;
    w->addTouchEventListener(std::move(handler));
    return true;
}

void setText(engine::Node* root, const std::string& path, const std::string& value) {
    engine::Node* n = find(root, path);
    if (auto* t = dynamic_cast<engine::ui::Text*>(n))
        t->setString(value);
    else if (auto* f = dynamic_cast<engine::ui::TextField*>(n))
        f->setString(value);
}

void setVisible(engine::Node* root, const std::string& path, bool visible) {
    if (engine::Node* n = find(root, path)) n->setVisible(visible);
}

}  // namespace matchflow

#pragma once

// The item tooltip: the name and description of one catalogue item or head icon, or free texts
// with an icon frame. Closed by its close button, its "Space" area or the back key (the upper of
// two stacked tooltips first).

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class ItemDetail : public engine::Layer {
public:
    static constexpr const char* kClassName = "ItemDetail";
    static constexpr const char* kLayout = "Gui/ToolTips.csb";

    static ItemDetail* create();
    bool initLayer(int itemId);
    bool initLayerWithUserInfo(const std::string& title, const std::string& tips, const std::string& iconFrame);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_root; }

private:
    void build();
    void bindBackKey();

    engine::Node* m_root = nullptr;
    bool m_backKeyBound = false;
};

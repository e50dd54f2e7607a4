/*
 * Builds its whole window in init: the layout, the back button and a list filled with copies of
 * one row template. The template gets its touch handler before it becomes the list's model, and
 * each copy then gets its own index as the button's tag.
 */
#include "ui/features/growup/MissionHUD.h"

#include "engine/LayoutLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

using engine::Node;
using engine::ui::TouchEventType;

MissionHUD* MissionHUD::create() { return engine::createObject<MissionHUD>(); }

bool MissionHUD::init() {
    Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("MissionHUD: %s does not load\n", kLayout);
        // A missing layout still counts as success, so the caller gets an empty layer instead of a
        // failed creation.
        return true;
    }
    addChild(root, 0, "Mission");
    nodes::bindTouchAt(root, "LT/back", this, &MissionHUD::onClickBack);
    Node* cell = engine::LayoutLoader::createNode(kCellLayout);
    // The two paths differ in case only, which matters on file systems that tell case apart.
    if (cell == nullptr) cell = engine::LayoutLoader::createNode(kCellLayoutFallback);
    auto* list = nodes::childAs<engine::ui::ListView>(root, "RC/content");
    auto* model = cell != nullptr ? dynamic_cast<engine::ui::Widget*>(cell->getChildByName("Mission_cell")) : nullptr;
    if (list == nullptr || model == nullptr) {
        engine::log("MissionHUD: no row template or list; the mission list stays empty\n");
        return true;
    }
    // The handler goes with every row copied from the model.
    nodes::bindTouchAt(model, "bottom/go", this, &MissionHUD::onClickListButton);
    list->setItemModel(model);
    for (int i = 0; i < kRows; ++i) {
        list->pushBackDefaultItem();
        // The tags run from 0 to 13, which lets the one shared handler tell the rows apart.
        if (Node* go = nodes::child(list->getItem(static_cast<size_t>(i)), "bottom/go")) go->setTag(i);
    }
    return true;
}

void MissionHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::RefPtr<Node> keep(this);
    removeFromParentAndCleanup(true);
}

void MissionHUD::onClickListButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) (void)nodes::tagOf(sender);
}

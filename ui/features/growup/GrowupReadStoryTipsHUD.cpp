/*
 * Shows one story item in a popup with two alternative panels, one with an image and one with text
 * only. showWithStoryId loads the layout on first use, binds the closing touches and passes the
 * item to initStoryInfoPanel, which picks the panel by the item's classification. Both paths end
 * in fill, which sets the title and sizes the scroll area to the wrapped text. The root must be
 * loaded before a panel is filled.
 */
#include "ui/features/growup/GrowupReadStoryTipsHUD.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

using engine::Node;
using engine::ui::TouchEventType;

GrowupReadStoryTipsHUD* GrowupReadStoryTipsHUD::create() { return engine::createObject<GrowupReadStoryTipsHUD>(); }

void GrowupReadStoryTipsHUD::showWithStoryId(int itemId) {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("GrowupReadStoryTipsHUD: %s does not load\n", kLayout);
            return;
        }
        addChild(m_root, 0, "GrowupReadStoryTipsLayer");
    }
    for (const char* path : {"Root/Space", "Root/Wnd/Btn_Close"})
        nodes::bindTouchAt(m_root, path, this, &GrowupReadStoryTipsHUD::onClickClose);
    initStoryInfoPanel(itemId);
}

void GrowupReadStoryTipsHUD::initStoryInfoPanel(int itemId) {
    // Both panels hide first, so a text story shown after a picture story leaves no old panel
    // behind. An item id without a record ends with both hidden.
    nodes::showAt(m_root, "Root/Wnd/Picture", false);
    nodes::showAt(m_root, "Root/Wnd/Text", false);
    m_storyId = itemId;
    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
    if (item == nullptr) return;
    if (item->Classification[1] == kPictureKind)
        initStoryWithFormat1(*item);
    else
        initStoryWithFormat2(*item);
}

void GrowupReadStoryTipsHUD::initStoryWithFormat1(const config::item::BaseItemConfig& item) {
    fill(nodes::child(m_root, "Root/Wnd/Picture"), item, true);
}

void GrowupReadStoryTipsHUD::initStoryWithFormat2(const config::item::BaseItemConfig& item) {
    fill(nodes::child(m_root, "Root/Wnd/Text"), item, false);
}

void GrowupReadStoryTipsHUD::fill(Node* panel, const config::item::BaseItemConfig& item, bool picture) {
    if (panel == nullptr) return;
    panel->setVisible(true);
    nodes::setTextAt(m_root, "Root/Wnd/Title", item.Name);
    const config::item::StoryDetailConfig* story = item.Story;
    if (picture && story != nullptr && !story->Picture.empty()) {
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(panel->getChildByName("Image")))
            image->loadTexture(story->Picture);
    }
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(panel->getChildByName("ScrollView"));
    if (scroll == nullptr) return;
    scroll->setTouchEnabled(true);
    scroll->setSwallowTouches(false);
    scroll->setClippingEnabled(true);
    Node* content = scroll->getChildByName("Panel");
    if (content == nullptr) return;
    content->setPositionX(0);
    // The text has to sit in the inner container to move with the scrolling. The RefPtr keeps the
    // node alive between leaving one parent and joining the other.
    if (content->getParent() != scroll->getInnerContainer()) {
        engine::RefPtr<Node> keep(content);
        content->removeFromParentAndCleanup(false);
        scroll->getInnerContainer()->addChild(content);
    }
    auto* label = dynamic_cast<engine::ui::Text*>(content->getChildByName("Text"));
    const float width = content->getContentSize().width;
    if (label != nullptr) {
        // The line width is set before the text, so that the height read below already counts the
        // wrapped lines.
        label->setMaxLineWidth(width);
        const std::string name = RoleInfoManager::getSimpleName(RoleInfoManager::s_Instance.m_selfInfo.nickName);
        label->setString(story != nullptr ? TextFormatUtil::getSingleton()->formatText(story->Content, name) : "");
    }
    const float textHeight = label != nullptr ? label->getContentSize().height : 0.f;
    // The content is at least as tall as the view: text of 300 in a view of 400 gives 400, while
    // text of 900 gives 900.
    const float height = std::max(textHeight, scroll->getContentSize().height);
    content->setContentSize(engine::Size(width, height));
    scroll->setInnerContainerSize(engine::Size(scroll->getInnerContainerSize().width, height));
    // The label's position follows the content's height, so it has to be set after that height is
    // known.
    if (label != nullptr) label->setPositionY(height);
}

void GrowupReadStoryTipsHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void GrowupReadStoryTipsHUD::hide() {
    // Leaving the parent may drop the last reference, so this one keeps the object alive until the
    // method returns.
    engine::RefPtr<Node> keep(this);
    removeFromParentAndCleanup(true);
}

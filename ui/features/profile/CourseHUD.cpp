/*
 * Shows the course pictures as pages of a page view and removes itself once the player is done.
 * show() builds the nodes on first use and rewinds to the first page. From then on a page turn,
 * the close button and the back key lead to hide(), which takes the layer off its parent. The page
 * index ties building and closing together: the empty page's index equals kPictures, and
 * onPageTurn() tests for that value.
 */
#include "ui/features/profile/CourseHUD.h"

#include <cstdio>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

namespace {

using engine::ui::TouchEventType;

std::string coursePicture(int i) {
    char name[32];
    // The zero is literal, not padding: 3 gives "Course/03.png", while 10 would give
    // "Course/010.png".
    std::snprintf(name, sizeof name, "Course/0%d.png", i);
    return name;
}

}  // namespace

CourseHUD* CourseHUD::create() { return engine::createObject<CourseHUD>(); }

void CourseHUD::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CourseHUD: %s does not load; no viewer", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    m_pageView = nodes::childAs<engine::ui::PageView>(m_root, "Root/Page");
    if (m_pageView == nullptr) {
        engine::log("CourseHUD: %s has no page view at Root/Page", kLayout);
    } else {
        if (engine::FileUtils::getInstance().isFileExist(kSheet))
            engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
        for (int i = 1; i <= kPictures; ++i) {
            engine::ui::Layout* page = engine::ui::Layout::create();
            engine::ui::ImageView* picture = engine::ui::ImageView::create(coursePicture(i), engine::ui::TextureResType::Plist);
            picture->setAnchorPoint(engine::Vec2(0.f, 0.f));
            const engine::Size size = picture->getContentSize();
            // A missing frame has no size to cover the page with: it stays unscaled.
            if (size.width > 0.f && size.height > 0.f) {
                picture->setScaleX(kPageWidth / size.width);
                picture->setScaleY(kPageHeight / size.height);
            }
            page->addChild(picture);
            // Pictures are numbered from 1 and pages from 0, so picture 1 lands on page 0 and
            // picture 5 on page 4.
            m_pageView->insertPage(page, static_cast<size_t>(i - 1));
        }
        // The empty last page: reaching it closes the viewer.
        m_pageView->insertPage(engine::ui::Layout::create(), kPictures);
        m_pageView->addEventListener(
            [this](engine::Ref* sender, engine::ui::PageView::EventType type) { onPageTurn(sender, type); });
        m_pageView->setCustomScrollThreshold(kScrollThreshold);
    }
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

void CourseHUD::show() {
    // A layout that failed to load leaves m_root null, so the next call tries again.
    if (m_root == nullptr) build();
    if (m_pageView != nullptr) m_pageView->scrollToPage(0);
    setVisible(true);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &CourseHUD::onClickBack);
}

void CourseHUD::hide() {
    // Removal can drop the last reference to this layer; keep holds it until the function has
    // returned.
    engine::RefPtr<CourseHUD> keep(this);
    setVisible(false);
    removeFromParent();
}

void CourseHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void CourseHUD::onPageTurn(engine::Ref*, engine::ui::PageView::EventType type) {
    if (type != engine::ui::PageView::EventType::Turning || m_pageView == nullptr) return;
    // The page view is still turning inside its own touch handling: close after it returns.
    if (m_pageView->getCurrentPageIndex() == kPictures) scheduleOnce([this](float) { hide(); }, 0.f, "CourseClose");
}

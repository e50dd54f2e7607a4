/*
 * Turns an id into a row id, looks that row up in the rules table and writes its title and text
 * into the loaded layout. Both makers that take arguments go through initLayer, which can run
 * again on the same view: the layout is replaced, the back key listener is kept.
 */
#include "ui/features/bag/CommonRulerTipsView.h"

#include <limits>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

CommonRulerTipsView* CommonRulerTipsView::create() { return engine::createObject<CommonRulerTipsView>(); }

CommonRulerTipsView* CommonRulerTipsView::createWithRule(int id) {
    CommonRulerTipsView* view = create();
    if (view != nullptr) view->initLayer(id);
    return view;
}

CommonRulerTipsView* CommonRulerTipsView::createWithText(const std::string& title,
                                                         const std::string& description) {
    CommonRulerTipsView* view = create();
    if (view == nullptr) return nullptr;
    // Key 0 fills in row 186 first, so the two setters must come after this call to replace its
    // texts.
    view->initLayer(0);
    view->setTitle(title);
    view->setDes(description);
    return view;
}

// Both forms of an id meet in one row id: 10186 gives key 1 and so 10186 again, while 301 gives
// 3010186. Keys from 214749 up pass the int range, hence the 64-bit product.
int64_t CommonRulerTipsView::rowIdFor(int id) {
    const int key = id % 1000 == 186 ? id / 10000 : id;
    return int64_t{key} * 10000 + 186;
}

const config::common::CommonRulerTips* CommonRulerTipsView::rowOf(int64_t rowId) {
    if (rowId < std::numeric_limits<int>::min() || rowId > std::numeric_limits<int>::max()) {
        engine::log("CommonRulerTipsView: rules row %lld is out of range; none shown",
                    static_cast<long long>(rowId));
        return nullptr;
    }
    return zeph::xconf::TableConfigs::get<config::common::CommonRulerTips>(static_cast<int>(rowId));
}

// The header only forward-declares the row type, so its initLayer template reads Content through
// this function.
std::string CommonRulerTipsView::descriptionOf(const config::common::CommonRulerTips& row) {
    return row.Content;
}

void CommonRulerTipsView::initLayer(int id) {
    // Built again on a second call, never stacked.
    if (m_root != nullptr) m_root->removeFromParentAndCleanup(true);
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CommonRulerTipsView: %s did not load", kLayout);
    } else {
        addChild(m_root, 0, kRootName);
        nodes::bindTouchAt(m_root, "Root/Space",
                           [this](engine::Ref* sender, engine::ui::TouchEventType type) {
                               onClicCancelButton(sender, type);
                           });
        if (const config::common::CommonRulerTips* row = rowOf(rowIdFor(id))) {
            setTitle(row->Title);
            setDes(row->Content);
        }
    }
    // The listener is bound to the view, not to m_root, so it outlives a rebuild and is added
    // once, even if the layout did not load.
    if (!m_backKeyBound) {
        m_backKeyBound = true;
        ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    }
}

void CommonRulerTipsView::setTitle(const std::string& text) { nodes::setTextAt(m_root, kTitlePath, text); }

void CommonRulerTipsView::setDes(const std::string& text) {
    nodes::setTextAt(m_root, kDescriptionPath, text);
}

void CommonRulerTipsView::onClicCancelButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) removeFromParentAndCleanup(true);
}

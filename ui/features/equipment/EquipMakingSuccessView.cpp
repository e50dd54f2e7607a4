/*
 * Builds the popup layer around one layout and fills it from the equipment store by piece id. init
 * loads the layout, plays the intro once and binds the ways to close; setEquipmentInfo draws the
 * piece into m_root, so it has to run after init.
 */
#include "ui/features/equipment/EquipMakingSuccessView.h"

#include "data/equip/EquiDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/EquipViews.h"

EquipMakingSuccessView* EquipMakingSuccessView::create() { return engine::createObject<EquipMakingSuccessView>(); }

bool EquipMakingSuccessView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipMakingSuccessView: %s did not load", kLayout);
    } else {
        addChild(m_root, 0, "World_Make_GetItem");
        if (engine::Timeline* intro = engine::LayoutLoader::createTimeline(kLayout)) {
            m_root->runAction(intro);
            intro->play("animation0", false);
        }
        // Bound before a piece is drawn: setEquipmentInfo has the filler rename the Root panel,
        // and these paths start with that name.
        for (const char* path : {"Root/Btn", "Root/Space"})
            nodes::bindTouchAt(m_root, path,
                               [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseBtn(s, t); });
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    return true;
}

void EquipMakingSuccessView::setEquipmentInfo(uint64_t equipId) {
    const EquiDataMgr& equips = *EquiDataMgr::Instance();
    const pto::equip::EquipmentInfo* piece = equips.getEquipInfoById(equipId);
    storeview::setEquipNodeView(equips, nodes::child(m_root, "Root/Icon/Item"), piece, nullptr, true);
    // The filler names the panel after the piece; nothing here looks it up again.
    storeview::showEquipDetailInfo(equips, nodes::child(m_root, "Root"), piece);
}

void EquipMakingSuccessView::onClickCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    // Only the release over the widget closes the popup; the other touch phases also arrive here.
    if (type == engine::ui::TouchEventType::Ended) removeFromParent();
}

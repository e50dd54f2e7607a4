/*
 * Draws a loading cover from one static progress record that all covers share. Showing, hiding and
 * reporting a percentage change that record and then redraw, which copies it to the bar, label,
 * root and spinner. The frame update repeats the copy, so a change made through another cover also
 * appears here. The layer has to be initialised first to have nodes to draw on; if the layout is
 * missing the root stays null and the drawing skips it.
 */
#include "ui/common/LoadingLayer.h"

#include <cstdlib>

#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace {

engine::ui::LoadingBar* barAt(engine::Node* root) {
    return nodes::childAs<engine::ui::LoadingBar>(root, "Root/Bar/Bar");
}

// The text of the k-th record of a tip table in id order, or null.
template <class T>
const char* pickTipOf() {
    auto& table = zeph::xconf::TableConfigs::getTableConf_internal(T::runtime_typeid());
    if (table.empty()) return nullptr;
    // The remainder is an offset from 0 to size - 1: a random 17 with 5 rows gives 2, the third
    // row. The empty check above also keeps this from dividing by zero.
    size_t k = static_cast<size_t>(std::rand()) % table.size();
    auto it = table.begin();
    std::advance(it, static_cast<long>(k));
    const auto* row = static_cast<const T*>(it->second);
    return row ? row->Text.c_str() : nullptr;
}

}  // namespace

LoadingLayer* LoadingLayer::create() { return engine::createObject<LoadingLayer>(); }

LoadingLayer::~LoadingLayer() {
    // Balances the retain made in initLayer.
    if (m_spinner) m_spinner->release();
}

std::string LoadingLayer::pickTip() {
    const bool battleGround = RoleInfoManager::s_Instance.m_mapInfo.GetMapType() == 1;
    const char* tip = battleGround ? pickTipOf<config::resource::BattleGroundLoadingTipsConfig>()
                                   : pickTipOf<config::resource::TipsResourceConfig>();
    return tip != nullptr ? tip : "";
}

void LoadingLayer::initLayer() { initLayer(pickTip()); }

void LoadingLayer::initLayer(const std::string& tip) {
    m_rootNode = HelpFunc::CreateUINode(kLayout, false);
    if (m_rootNode) {
        addChild(m_rootNode, 0, "LoadingLayer");
        HelpFunc::AutoResize(m_rootNode);
        if (auto* bar = barAt(m_rootNode)) bar->setPercent(0.f);
        m_rootNode->setVisible(false);
        if (auto* label = nodes::childAs<engine::ui::Text>(m_rootNode, "Root/Bar_Tips"))
            label->setString(TextConfigLoader::s_pInstance.getTextByID(kBarLabelText));
        // Has to be read before the first draw, which overwrites this label; a loading with no
        // report yet gets this text back.
        if (auto* label = nodes::childAs<engine::ui::Text>(m_rootNode, "Root/Bar_Tips_2")) m_percentLabel = label->getString();
    } else {
        engine::log("LoadingLayer: %s missing", kLayout);
    }
    m_spinner = engine::SkeletonAnimation::createWithJsonFile("Spine/linking.json", "Spine/linking.atlas", 1.f);
    if (m_spinner) {
        // Our own reference keeps the pointer valid for later draws even when the layout has no
        // AnimSlot and the spinner therefore gets no parent.
        m_spinner->retain();
        m_spinner->setVisible(false);
        if (engine::Node* slot = m_rootNode ? m_rootNode->getChildByName("AnimSlot") : nullptr) {
            slot->addChild(m_spinner);
            m_spinner->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
        }
    }
    if (!tip.empty()) setLoadingText(tip.c_str());
    // Draws at once, so a cover opened in the middle of a loading shows its state without waiting
    // for the next frame.
    drawProgress();
    scheduleUpdate();
}

void LoadingLayer::update(float) { drawProgress(); }

void LoadingLayer::drawProgress() {
    const Progress& p = progressNow();
    // Before a report (a loading started anew) the bar and its label are as the layout has them.
    if (auto* bar = barAt(m_rootNode)) bar->setPercent(p.reported ? p.percent : 0.f);
    // The percentage is cut to a whole number, not rounded: 99.9 is formatted as 99.
    if (auto* label = nodes::childAs<engine::ui::Text>(m_rootNode, "Root/Bar_Tips_2"))
        label->setString(p.reported ? TextFormatUtil::getSingleton()->formatText(
                                          TextConfigLoader::s_pInstance.getTextByID(kPercentText), static_cast<int>(p.percent))
                                    : m_percentLabel);
    if (m_rootNode) m_rootNode->setVisible(p.shown);
    if (m_spinner) {
        // This runs every frame, so the animation is set only when track 0 is empty; setting it
        // each time would keep replacing the track. Clearing it while hidden makes the next
        // showing set it anew.
        if (!p.shown) m_spinner->clearTracks();
        else if (m_spinner->getCurrent(0) == nullptr) m_spinner->setAnimation(0, "flying", true);
        m_spinner->setVisible(p.shown);
    }
}

void LoadingLayer::show() {
    progressNow().shown = true;
    // From its start again, as each showing plays it.
    if (m_spinner) m_spinner->clearTracks();
    drawProgress();
}

void LoadingLayer::hide() {
    progressNow().shown = false;
    drawProgress();
}

// Reads the node, not the shared record, so it tells what was last drawn and is false when the
// layout did not load.
bool LoadingLayer::isShow() const { return m_rootNode && m_rootNode->isVisible(); }

void LoadingLayer::updatePercent(float percent) {
    if (percent > 100.f) percent = 100.f;
    // Written as a negation so that NaN, which fails every comparison, also becomes 0.
    if (!(percent >= 0.f)) percent = 0.f;
    Progress& p = progressNow();
    p.percent = percent;
    p.reported = true;
    // The exact comparison works because the clamp assigns exactly 100: a report of 150 hides the
    // cover, 99.99 does not. A lower report afterwards does not bring it back; that takes show().
    if (percent == 100.f) p.shown = false;
    drawProgress();
}

void LoadingLayer::setLoadingText(const char* text) {
    if (!text) return;
    if (auto* tips = nodes::childAs<engine::ui::Text>(m_rootNode, "Root/Tips")) tips->setString(text);
}

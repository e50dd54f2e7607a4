/*
 * Shows one toast at a time over a common scene. A request queues its text, takes the old tip off,
 * builds a new layer that shows the text while initialising, and hands that layer to the scene.
 * The layer's repeating timer then takes the next queued text or, with the queue empty, removes
 * the tip. The queue and the current instance are static, so all tips share them.
 */
#include "ui/common/MessageTip.h"

#include "data/text/MissingTexts.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/HelpFunc.h"

namespace {
const char* kLayout = "Gui/Tips.csb";
const char* kTickKey = "MessageTip::tipStep";
}  // namespace

std::list<std::string> MessageTip::s_pTips;
MessageTip* MessageTip::s_pInstance = nullptr;

MessageTip::~MessageTip() {
    // An old tip may be destroyed after a newer one has taken the pointer, which must then stay.
    if (s_pInstance == this) s_pInstance = nullptr;
}

MessageTip* MessageTip::createLayer() {
    auto* tip = engine::createObject<MessageTip>();
    if (tip != nullptr) tip->schedule([tip](float) { tip->tipStep(); }, kTickInterval, kTickKey);
    return tip;
}

void MessageTip::removeFromScene() {
    if (CommonSceneSlots* scene = ui::common::runningCommonScene()) scene->removeMessageTipLayer();
    s_pInstance = nullptr;
}

MessageTip* MessageTip::CreateTips(const std::string& text) {
    CommonSceneSlots* scene = ui::common::runningCommonScene();
    if (scene == nullptr) {
        // Only common scenes have a tip slot; a queued text would wait for nothing.
        engine::log("MessageTip: no common scene to show \"%s\"", text.c_str());
        return nullptr;
    }
    // Every road to a tip ends here, so this is where a tip without a text is counted (and
    // named once); it still shows, as an empty tip.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos && texts::noteBlankTip())
        engine::log("tips: a tip without a text was shown (not named again)");
    engine::acts::toldPlayer();
    s_pTips.push_back(text);
    // Must come before the new tip is stored, because it resets s_pInstance.
    removeFromScene();
    MessageTip* tip = createLayer();
    if (tip == nullptr) {
        s_pTips.clear();
        return nullptr;
    }
    // Holds the layer through its initialisation until the scene has been given it.
    engine::RefPtr<MessageTip> keep(tip);
    s_pInstance = tip;
    if (!tip->initLayer()) {
        engine::log("MessageTip: %s does not load; the tip is skipped", kLayout);
        // A text left behind would be shown ahead of the next tip's own, since the queue is read
        // from the front.
        s_pTips.clear();
        s_pInstance = nullptr;
        return nullptr;
    }
    scene->addMessageTipLayer(tip);
    return tip;
}

bool MessageTip::initLayer() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRoot == nullptr) return false;
    addChild(m_pRoot, 0, "MessageTip");
    m_pTimeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_pTimeline != nullptr) m_pRoot->runAction(m_pTimeline);
    tipStep();
    return true;
}

void MessageTip::playAni() {
    if (m_pTimeline != nullptr) m_pTimeline->play("Play", false);
}

void MessageTip::tipStep() {
    if (s_pTips.empty()) {
        // Removal may drop the last other reference to this tip while its own method is still
        // running; this one delays the destruction until the return.
        engine::RefPtr<MessageTip> keep(this);
        removeFromScene();
        return;
    }
    if (m_pRoot != nullptr) {
        if (auto* label = m_pRoot->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips"))
            label->setString(s_pTips.front());
    }
    s_pTips.pop_front();
    playAni();
}

void MessageTip::deinit() {
    s_pTips.clear();
    removeFromScene();
}

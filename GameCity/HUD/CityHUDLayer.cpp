/*
 * Puts the city's controls together and leaves the city on request. initCityHUD loads the layout,
 * then adds the stick and the action panel, which it tries even when the layout fails.
 * onClickSetting sends the leave message and goes to the main scene, while update passes the frame
 * time on to the action panel.
 */
#include "GameCity/HUD/CityHUDLayer.h"

#include "GameCity/HUD/CityActionPanel.h"
#include "GameCity/HUD/CityStick.h"
#include "city/city.pb.h"
#include "engine/base/Log.h"
#include "session/LogicNet.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/scene/SceneManager.h"

CityHUDLayer* CityHUDLayer::create() {
    auto* hud = engine::createObject<CityHUDLayer>();
    if (hud != nullptr) hud->initCityHUD();
    return hud;
}

void CityHUDLayer::initCityHUD() {
    m_hudRoot = HelpFunc::CreateUINode(kLayout, false);
    if (m_hudRoot != nullptr) {
        HelpFunc::ResetRootSize(m_hudRoot);
        if (engine::Node* root = m_hudRoot->getChildByName("Root")) HelpFunc::RePosAllNode(root, false);
        addChild(m_hudRoot, 0, -1, "CityHUD");
        m_hudRoot->setVisible(true);
        m_btnBar = m_hudRoot->getChildByPath("Root/Node_LT/BtnBar");
    } else {
        engine::log("CityHUDLayer: %s does not load; no leave button", kLayout);
    }
    // Without the layout or its bar there is no widget to bind, and the null checks skip the
    // listener.
    if (auto* leave = m_btnBar != nullptr ? dynamic_cast<engine::ui::Widget*>(m_btnBar->getChildByName("Seting")) : nullptr) {
        leave->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { onClickSetting(s, t); });
    }
    m_stick = CityStick::createStick();
    if (m_stick != nullptr) addChild(m_stick, 0, -1, "CityStick");
    m_actionPanel = CityActionPanel::createActionPanel();
    if (m_actionPanel != nullptr) addChild(m_actionPanel, 0, -1, "CityActionPanel");
}

void CityHUDLayer::onClickSetting(engine::Ref*, engine::ui::TouchEventType type) {
    // Acts on the lift alone; the other touch events of the same tap would send the leave more
    // than once.
    if (type != engine::ui::TouchEventType::Ended) return;
    if (!LogicNet::Instance()->SendCmd(new pto::city::CLeaveCity(), false)) {
        engine::log("CityHUDLayer: CLeaveCity not sent, the logic connection refused it");
        MessageTip::CreateTips(nodes::text(kSendRefusedText));
    }
    // The lobby is entered whether or not the server heard of the leave.
    SceneManager::Instance()->enterMainScene(false);
}

void CityHUDLayer::update(float dt) {
    // Drives the clock that times the button cooldown.
    if (m_actionPanel != nullptr) m_actionPanel->update(dt);
}

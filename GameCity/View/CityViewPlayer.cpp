/*
 * Joins a city player to its on-screen figure: a body node that can be replaced and a name label
 * that stays. createPlayerWithData builds both, bindWithCityPlayer then connects the player in
 * both directions, and updateEntity copies the position and refreshes the body. deInit undoes the
 * binding and removes the body. Most calls pass through to m_body and do nothing when there is
 * none.
 */
#include "GameCity/View/CityViewPlayer.h"

#include "GameCity/View/CityViewBody3D.h"
#include "GameCity/View/CityViewBodyNode.h"
#include "engine/Actions.h"
#include "engine/media/Label.h"

CityViewPlayer* CityViewPlayer::create() {
    return engine::createObject<CityViewPlayer>();
}

CityViewPlayer::~CityViewPlayer() {
    // The player may be gone by now, and a node being destroyed must not remove children
    // itself (the removal would hold and drop a reference on it): the body is only taken
    // down, the node's own teardown frees it.
    m_cityPlayer = nullptr;
    if (m_body != nullptr) m_body->deInit();
    m_body = nullptr;
}

void CityViewPlayer::createPlayerWithData(const CityEntityResData& res, bool createNow) {
    setVisible(true);
    if (auto* old = dynamic_cast<CityViewBodyNode*>(getChildByName("BodyNode"))) {
        // Taken down before removal, since removing it from its parent may free it.
        old->deInit();
        old->removeFromParent();
    }
    m_body = nullptr;
    m_body = CityViewBodyFactory::newCityViewBodyWithType(res.viewBodyType);
    if (m_body != nullptr) {
        addChild(m_body, 0, -1, "BodyNode");
        m_body->createViewBodyWithResData(res, createNow);
    }
    // The label survives a rebuild of the body, so it is created once and shows kUnboundName until
    // a player is bound.
    if (getChildByName("name") == nullptr) {
        auto* name = engine::Label::createWithSystemFont(kUnboundName, "Arial", kNameFontSize);
        name->setPosition(engine::Vec2(0.0f, kNameHeight));
        addChild(name, 1, -1, "name");
    }
}

void CityViewPlayer::bindWithCityPlayer(const CityPlayer* player) {
    m_cityPlayer = player;
    if (player == nullptr) return;
    if (m_body != nullptr) m_body->setEntityDelegate(player);
    // The entity's action queue reaches playAction through this.
    const_cast<CityPlayer*>(player)->setView(this);
    // The layer is copied at binding only; a later change in the player does not reach m_layer.
    m_layer = player->getLayer();
    updatePosition(0.0f);
    if (auto* name = dynamic_cast<engine::Label*>(getChildByName("name"))) name->setString(player->getUserId());
}

void CityViewPlayer::updateEntity(float dt) {
    // deInit hides the node, so this test also ends the per-frame work for a view that has been
    // taken down.
    if (!isVisible()) return;
    updatePosition(dt);
    if (m_body != nullptr) m_body->updateView(dt);
}

void CityViewPlayer::updatePosition(float) {
    if (m_cityPlayer == nullptr) return;
    const CityVec2 pos = m_cityPlayer->getPos();
    setPosition(engine::Vec2(pos.x, pos.y));
}

void CityViewPlayer::playAction(int actionId) {
    if (actionId < 0 || m_cityPlayer == nullptr || m_body == nullptr) return;
    // The action id doubles as the tag, so an emote still running is not restarted, while a
    // different one may run alongside it. For example, a second 2 during the one-second scaling is
    // ignored, but a 3 starts blinking at once.
    if (m_body->getActionByTag(actionId) != nullptr) return;
    engine::Action* action = nullptr;
    switch (actionId) {
        case 1:
            action = engine::RotateBy::create(1.0f, 360.0f);
            break;
        case 2:
            action = engine::Sequence::create({engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.5f, 1.0f)});
            break;
        case 3:
            action = engine::Blink::create(1.0f, 2);
            break;
        default:
            return;
    }
    action->setTag(actionId);
    m_body->runAction(action);
}

void CityViewPlayer::setShadow(engine::Node* sprite) {
    if (m_body != nullptr) m_body->setShadow(sprite);
}

engine::Node* CityViewPlayer::getShadow() const { return m_body != nullptr ? m_body->getShadow() : nullptr; }

// The hero shadow is the body's shadow root, which holds the black copies, and is separate from
// the blob shadow of setShadow.
void CityViewPlayer::setHeroShadow(engine::Node* root) {
    if (m_body != nullptr) m_body->setShadowRoot(root);
}

engine::Node* CityViewPlayer::getHeroShadow() const { return m_body != nullptr ? m_body->getShadowRoot() : nullptr; }

// An avatar without a body counts as loaded, so it does not hold up the load queue until the time
// limit.
bool CityViewPlayer::checkIsFinishLoaded() { return m_body == nullptr || m_body->checkIsFinishLoaded(); }

void CityViewPlayer::deInit() {
    setVisible(false);
    // The player may have been bound to another view since; only a link that still points here is
    // cleared.
    if (m_cityPlayer != nullptr && m_cityPlayer->getView() == this) const_cast<CityPlayer*>(m_cityPlayer)->setView(nullptr);
    m_cityPlayer = nullptr;
    if (m_body != nullptr) {
        CityViewBodyNode* body = m_body;
        // Cleared before the removal, which may free the body, so that no member is left pointing
        // at it.
        m_body = nullptr;
        body->deInit();
        body->removeFromParent();
    }
}

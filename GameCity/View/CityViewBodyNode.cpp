/*
 * Keeps what both kinds of body share: the part nodes, their black copies under a separate shadow
 * root, and the last facing and animation shown for each part. A build sets up the containers and
 * calls specialInit, after which the derived class hands its nodes to setBodyNode. updateView
 * offers both parts to updateBodyAction, whose overrides use beginPartRefresh to detect a change
 * and mirrorPart to finish it, and then moves the shadows. deInit empties the body for another
 * build but keeps the container and the shadow root.
 */
#include "GameCity/View/CityViewBodyNode.h"

#include "battle/view/AnimationNames.h"
#include "config/resource/ResourceRecords.h"
#include "engine/media/Armature.h"
#include "util/SaturatingCast.h"

CityViewBodyNode::~CityViewBodyNode() { setShadowRoot(nullptr); }

// The body holds one reference to its root. The new root is retained before the old one is
// released, so setting the same root again cannot destroy it. A root from outside belongs here
// before the build, which looks up its shadow parent in it.
void CityViewBodyNode::setShadowRoot(engine::Node* root) {
    if (root != nullptr) root->retain();
    engine::Node* old = m_shadowRoot;
    m_shadowRoot = root;
    if (old != nullptr) old->release();
}

void CityViewBodyNode::createViewBodyWithResData(const CityEntityResData& res, bool createNow) {
    m_createNow = createNow;
    setVisible(true);
    // Sizes come in percent: a bodyScale of 120 gives 1.2.
    m_partScale = static_cast<float>(res.bodyScale) / 100.0f;
    m_dirCount = res.animDirCount;
    m_skinRenderMode = res.resConfig != nullptr && res.resConfig->ArmatureRenderMode;
    m_blobShadowScale = static_cast<float>(res.shadeSize) / 100.0f;
    m_bodyPaths[0] = res.bodyPaths[0];
    m_bodyPaths[1] = res.bodyPaths[1];
    specialInit(res);
    if (m_createNow) {
        auto& armatures = engine::ArmatureDataManager::getInstance();
        // Joins a background load of the same file instead of loading it a second time.
        if (armatures.isLoadingArmatureInfoAsync(res.bodyPaths[0]) || armatures.isLoadingArmatureInfoAsync(res.bodyPaths[1])) {
            m_createNow = false;
        }
    }
    m_bodyLift = m_liftsBody ? static_cast<float>(res.shadeOffset) / 100.0f : 0.0f;
    // deInit leaves the container in place, so a rebuilt body uses it again.
    if (m_bodyContainer == nullptr) {
        m_bodyContainer = engine::Node::create();
        addChild(m_bodyContainer);
    }
    m_bodyContainer->setPositionY(m_bodyLift);
    // A root made here starts hidden and without a parent; updateShodow shows it only after it has
    // been added to one.
    if (m_shadowRoot == nullptr) {
        m_shadowRoot = engine::Node::create();
        m_shadowRoot->retain();
        m_shadowRoot->setSkewX(kShadowSkew);
        m_shadowRoot->setScaleY(0.5f);
        m_shadowRoot->setVisible(false);
    }
    m_shadowParent = m_shadowRoot->getChildByName("ShadowParent");
    if (m_shadowParent == nullptr) {
        m_shadowParent = engine::Node::create();
        m_shadowRoot->addChild(m_shadowParent, 0, "ShadowParent");
    }
    m_shadowParent->setPositionY(m_bodyLift);
}

void CityViewBodyNode::setBodyNode(engine::Node* node, CityBodyType part, bool isShadow) {
    // The slot is overwritten without removing the node it held, so deInit has to come before a
    // rebuild. Null is stored too and makes beginPartRefresh skip the part.
    const int i = partIndex(part);
    (isShadow ? m_shadowBodyNodes : m_bodyNodes)[i] = node;
    if (node == nullptr) return;
    node->setScale(m_partScale);
    engine::Node* parent = isShadow ? m_shadowParent : m_bodyContainer;
    if (parent != nullptr) parent->addChild(node);
}

void CityViewBodyNode::setShadow(engine::Node* sprite) {
    m_blobShadow = sprite;
    if (sprite == nullptr) return;
    // Uses the shadeSize of the latest build, so the sprite has to be set after that build. It
    // stays hidden until updateShodow has placed it.
    sprite->setScale(m_blobShadowScale);
    sprite->setVisible(false);
}

int CityViewBodyNode::getAnimationName(std::string& out, int dir, int anim) const {
    return viewnames::animationName(out, m_dirCount, dir, anim);
}

void CityViewBodyNode::shownState(CityBodyType part, int& dir, int& anim) const {
    if (m_entityDelegate == nullptr) {
        dir = 0;
        anim = kStandAnimation;
        return;
    }
    // Reduced as an integer: a facing far outside one turn keeps its angle.
    dir = korvo_util::saturatingToInt(m_entityDelegate->getFaceDir(part)) % 360;
    // The result lies between -179 and 180: 270 becomes -90, -270 becomes 90 and -180 becomes 180.
    if (dir > 180) dir -= 360;
    if (dir <= -180) dir += 360;
    anim = m_entityDelegate->getAnimation(part);
}

// True tells the caller to play out.name. A missing node returns before anything is recorded, so
// its state is not taken as already shown when the node arrives later.
bool CityViewBodyNode::beginPartRefresh(CityBodyType part, bool force, PartRefresh& out) {
    const int i = partIndex(part);
    engine::Node* node = m_bodyNodes[i];
    if (node == nullptr) return false;
    int dir = 0, anim = kStandAnimation;
    shownState(part, dir, anim);
    if (dir == m_lastFaceDir[i] && anim == m_lastAnimation[i] && !force) return false;
    out.index = i;
    out.anim = anim;
    out.previousAnim = m_lastAnimation[i];
    out.dir = dir;
    out.sign = getAnimationName(out.name, dir, anim);
    // Recorded even when no clip name was found; the part is then hidden and not tried again until
    // its state changes or a refresh is forced.
    m_lastFaceDir[i] = dir;
    m_lastAnimation[i] = anim;
    engine::Node* shadowNode = m_shadowBodyNodes[i];
    const bool shown = !out.name.empty();
    node->setVisible(shown);
    if (shadowNode != nullptr) shadowNode->setVisible(shown);
    return shown;
}

// With a part scale of 1.2, a sign of -1 gives -1.2 across and 1.2 up. Both parts share the shadow
// root, so the one refreshed last sets its direction.
void CityViewBodyNode::mirrorPart(int index, int sign) {
    if (engine::Node* node = m_bodyNodes[index & 1]) node->setScale(static_cast<float>(sign) * m_partScale, m_partScale);
    if (m_shadowRoot != nullptr) {
        m_shadowRoot->setScaleX(static_cast<float>(sign));
        m_shadowRoot->setSkewX(static_cast<float>(sign) * kShadowSkew);
    }
}

void CityViewBodyNode::updateView(float) {
    updateBodyAction(0, false);
    updateBodyAction(1, false);
    updateShodow();
}

void CityViewBodyNode::updateShodow() {
    engine::Node* parent = getParent();
    if (parent == nullptr || (m_blobShadow == nullptr && m_shadowRoot == nullptr)) return;
    if (m_blobShadow != nullptr) {
        // The shadow is not moved along with the body's parent, so it is put at that parent's
        // position on each update.
        m_blobShadow->setPosition(parent->getPosition());
        m_blobShadow->setVisible(isVisible());
    }
    if (m_shadowRoot != nullptr && m_shadowRoot->getParent() != nullptr) {
        m_shadowRoot->setPosition(parent->getPosition());
        m_shadowRoot->setVisible(isVisible());
    }
}

void CityViewBodyNode::deInit() {
    setVisible(false);
    stopAllActions();
    setScale(1.0f);
    // The entity has to be set again for the next use; until then shownState reports a standing
    // body with facing 0.
    m_entityDelegate = nullptr;
    m_createNow = false;
    for (int i = 0; i < 2; ++i) {
        m_lastFaceDir[i] = kNoDirection;
        m_lastAnimation[i] = kStandAnimation;
        if (m_bodyNodes[i] != nullptr) m_bodyNodes[i]->removeFromParent();
        // The black copies go too: the shadow parent is found again by the next build, and
        // stale copies would be drawn beside the new ones.
        if (m_shadowBodyNodes[i] != nullptr) m_shadowBodyNodes[i]->removeFromParent();
        m_bodyNodes[i] = nullptr;
        m_shadowBodyNodes[i] = nullptr;
    }
    m_shadowParent = nullptr;
}

/*
 * Keeps one map marker's child sprites in step with its numeric type. changeType picks icon and
 * arrow names from a fixed table or from the configured paths, and setBackImg rebuilds the sprites
 * from them. The remaining setters adjust whichever children exist and mostly do nothing when
 * theirs is missing. m_isMiniMap, m_key and the paths are read during changeType, so they must be
 * set before it; a repeated call with the same type returns early and picks up no later change.
 */
#include "battle/ui/ImagePoint.h"

#include <cstdio>

#include "battle/ui/ControlLinks.h"
#include "data/role/RoleInfoManager.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Label.h"
#include "engine/media/Particles.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"

engine::ParticleSystem* ImagePoint::m_pParticleF = nullptr;
engine::ParticleSystem* ImagePoint::m_pParticleE = nullptr;

namespace {

// A sprite of a loaded frame; null for an empty name or one no loaded sheet has.
engine::Sprite* frameSprite(const std::string& name) {
    // Checking the cache first turns a missing frame into a null result, which callers treat as
    // "no such child".
    if (name.empty() || !engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)) return nullptr;
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Takes the pointer by reference so the member is nulled along with the removal; later null checks
// then see that the child is gone.
template <class T>
void drop(T*& child) {
    if (child == nullptr) return;
    child->removeFromParentAndCleanup(true);
    child = nullptr;
}

struct TypeLook {
    const char* icon;
    const char* arrow;
    int hidden;  // 1 set, 0 cleared
};

// Types 0 to 10; 11 and 12 take the configured paths.
constexpr TypeLook kLooks[] = {
    {"Map/xiaoditu-ziji.png", "Map/xiaoditu-ziji-arrow.png", 0},
    {"Map/xiaoditu-1st2.png", "Map/xiaoditu-ziji-arrow.png", 0},
    {"Map/xiaoditu-demonme.png", "Map/xiaoditu-ziji-arrow.png", 0},
    {"Map/xiaoditu-duiyou.png", "Map/xiaoditu-duiyou-arrow.png", 0},
    {"Map/xiaoditu-1st1.png", "Map/xiaoditu-demonalliance-arrow.png", 0},
    {"Map/xiaoditu-demonalliance.png", "Map/xiaoditu-demonalliance-arrow.png", 0},
    {"Map/xiaoditu-dijun.png", "Map/xiaoditu-dijun-arrow.png", 1},
    {"Map/xiaoditu-1st.png", "Map/xiaoditu-demon-arrow.png", 0},
    {"Map/xiaoditu-demon.png", "Map/xiaoditu-demon-arrow.png", 0},
    {"Map/xiaoditu-murder.png", "Map/xiaoditu-murder-arrow.png", 0},
    {"Map/xiaoditu-baoxiang.png", "Map/xiaoditu-baoxiang-arrow.png", 1},
};

}  // namespace

ImagePoint* ImagePoint::create() { return engine::createObject<ImagePoint>(); }

// Types outside 0 to 12 get the look of type 0 and leave m_isHidden as it was.
void ImagePoint::changeType(int type) {
    if (type == m_type) return;
    // Stored before anything else because setBackImg and isDemonType below read the new type.
    m_type = type;
    const engine::Vec2 centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    if (!m_isMiniMap) {
        // The health ring and its backing are built once, on the first type change off the
        // minimap, and stay invisible until a type needs them.
        if (m_pHpBackImg == nullptr && (m_pHpBackImg = frameSprite("Map/demon-hp00.png")) != nullptr) {
            addChild(m_pHpBackImg, 1);
            m_pHpBackImg->setVisible(false);
        }
        if (m_pHpTimer == nullptr && (m_pHpTimer = engine::ProgressTimer::create(frameSprite("Map/demon-hp02.png"))) != nullptr) {
            m_pHpTimer->setType(engine::ProgressTimer::Type::Radial);
            m_pHpTimer->setPosition(centre);
            addChild(m_pHpTimer, 2);
            m_pHpTimer->setVisible(false);
        }
    }
    std::string icon = kLooks[0].icon;
    std::string arrow = kLooks[0].arrow;
    if (type >= 0 && type <= 10) {
        icon = kLooks[type].icon;
        arrow = kLooks[type].arrow;
        m_isHidden = kLooks[type].hidden != 0;
    } else if (type == 11) {
        // Each path falls back separately, so a configured icon can be paired with the stock arrow
        // of type 10.
        icon = m_backPath.empty() ? kLooks[10].icon : m_backPath;
        arrow = m_arrowPath.empty() ? kLooks[10].arrow : m_arrowPath;
        m_isHidden = false;
    } else if (type == 12) {
        // The effect is created only once; a particle path set after that has no influence. Unlike
        // type 11 there is no fallback image, so an empty icon path leaves the particles alone.
        if (m_pParticle == nullptr && !m_particlePath.empty() &&
            (m_pParticle = engine::ParticleSystem::create(m_particlePath)) != nullptr) {
            m_pParticle->setPosition(centre);
            addChild(m_pParticle);
        }
        icon = m_backPath;
        arrow = m_arrowPath;
        m_isHidden = false;
    }
    if ((type == 5 || type == 8) && m_pHpBackImg != nullptr && m_pHpTimer != nullptr) {
        m_pHpBackImg->setVisible(true);
        m_pHpTimer->setVisible(true);
        // The timer was built with the type 5 ring, so the sprite is set here for both types to
        // survive a switch between 5 and 8.
        if (engine::Sprite* ring = frameSprite(type == 5 ? "Map/demon-hp02.png" : "Map/demon-hp01.png")) m_pHpTimer->setSprite(ring);
        m_pHpTimer->setPercentage(0.01f);
    }
    setBackImg(icon.c_str(), arrow.c_str());
    if (!m_isMiniMap) {
        // Must follow setBackImg, whose new icon sprite would otherwise not have this visibility
        // applied.
        setNameVisible(type == 3);  // teammates are marked by their name
        setBackVisible(type != 3);
    }
    // Badges may have been made under an earlier type, so their visibility is refreshed here.
    if (m_pUpgradeImg != nullptr) m_pUpgradeImg->setVisible(isDemonType());
    if (m_pStarImg != nullptr) m_pStarImg->setVisible(isDemonType());
}

// Replaces the sprites instead of retexturing them, so a rotation or visibility set on the old
// ones is lost. A null or unknown name leaves that child absent.
void ImagePoint::setBackImg(const char* back, const char* arrow) {
    drop(m_pBackImg);
    if ((m_pBackImg = frameSprite(back != nullptr ? back : "")) != nullptr) addChild(m_pBackImg, 3);
    drop(m_pSelfArrowImg);
    const auto& links = Controls::get();
    const bool ownType = m_type >= 0 && m_type <= 2;
    // The heading arrow belongs to the main hero's own minimap point only. hasWorldLayer is tested
    // first, so the hero key is not asked for without a world layer.
    if (m_isMiniMap && ownType && links.hasWorldLayer() && links.getMainHeroKey() == m_key &&
        (m_pSelfArrowImg = frameSprite(arrow != nullptr ? arrow : "")) != nullptr)
        addChild(m_pSelfArrowImg, 3);
    if (m_isMiniMap) return;
    drop(m_pArrowImg);
    // The own hero's types point at nothing off screen.
    if (!ownType && (m_pArrowImg = frameSprite(arrow != nullptr ? arrow : "")) != nullptr) addChild(m_pArrowImg, 3);
}

void ImagePoint::setImagePath(const std::string& back, const std::string& arrow, const std::string& particle) {
    m_backPath = back;
    m_arrowPath = arrow;
    m_particlePath = particle;
}

void ImagePoint::setBackVisible(bool visible) {
    if (m_pBackImg != nullptr) m_pBackImg->setVisible(visible);
}
void ImagePoint::setNameVisible(bool visible) {
    if (m_pNameLabel != nullptr) m_pNameLabel->setVisible(visible);
}
void ImagePoint::setArrowVisible(bool visible) {
    if (m_pArrowImg != nullptr) m_pArrowImg->setVisible(visible);
}

void ImagePoint::setHeadImg(const std::string& frame) {
    drop(m_pHeadImg);
    if ((m_pHeadImg = frameSprite(frame)) != nullptr) addChild(m_pHeadImg, 3);
}

void ImagePoint::setHP(float percent) {
    if (m_pHpTimer != nullptr) m_pHpTimer->setPercentage(percent);
}

// Half the icon's width, or 0 while there is no icon; a 40 wide icon gives 20.
float ImagePoint::getOffset() const { return m_pBackImg != nullptr ? m_pBackImg->getContentSize().width * 0.5f : 0.f; }

void ImagePoint::setArrowRotation(float degrees) {
    if (m_pArrowImg != nullptr) m_pArrowImg->setRotation(degrees);
}

// The argument is ignored: the angle is copied from the stick's arrow, and the last one stays when
// there is no stick arrow.
void ImagePoint::setBackImgArrowRotation(float) {
    if (m_pSelfArrowImg == nullptr) return;
    if (engine::Node* arrow = Controls::get().getStickArrow()) m_pSelfArrowImg->setRotation(arrow->getRotation());
}

void ImagePoint::setName(const std::string& name) {
    if (m_isMiniMap) return;
    if (m_pNameLabel == nullptr) {
        m_pNameLabel = engine::Label::createWithSystemFont("", "", 12.f);
        if (m_pNameLabel == nullptr) return;
        addChild(m_pNameLabel);
    }
    m_pNameLabel->setString(RoleInfoManager::getSimpleName(name));
}

// Edges 1 to 3 shift the label sideways by half its width or centre it, and edge 4 raises it by
// its height. Another value keeps x and resets y to 0. The width depends on the text, so call this
// again after setName changes it.
void ImagePoint::setNameOffset(int edge) {
    if (m_pNameLabel == nullptr) return;
    const float halfWidth = m_pNameLabel->getContentSize().width * 0.5f;
    engine::Vec2 p(m_pNameLabel->getPosition().x, 0.f);
    if (edge == 1) p.x = -halfWidth;
    else if (edge == 2) p.x = 0.f;
    else if (edge == 3) p.x = halfWidth;
    else if (edge == 4) p = engine::Vec2(0.f, m_pNameLabel->getContentSize().height);
    m_pNameLabel->setPosition(p);
}

// For type 3 the distance sits one name height below the name's line, using the same edge codes as
// setNameOffset, so the two need the same edge to stay aligned. Other types ignore the edge and
// hang the text from the icon: a 60 high icon gives y = -30 + 20 = -10.
void ImagePoint::setDistanceOffset(int edge) {
    if (m_pDistanceText == nullptr) return;
    if (m_type == 3) {
        if (m_pNameLabel == nullptr) return;
        const float halfWidth = m_pNameLabel->getContentSize().width * 0.5f;
        engine::Vec2 p(m_pDistanceText->getPosition().x, -m_pNameLabel->getContentSize().height);
        if (edge == 1) p.x = -halfWidth;
        else if (edge == 2) p.x = 0.f;
        else if (edge == 3) p.x = halfWidth;
        else if (edge == 4) p = engine::Vec2(0.f, 0.f);
        m_pDistanceText->setPosition(p);
        return;
    }
    if (m_pBackImg != nullptr) m_pDistanceText->setPosition(0.f, -m_pBackImg->getContentSize().height * 0.5f + 20.f);
}

void ImagePoint::setDistance(int meters) {
    if (m_isMiniMap) return;
    char text[512];
    std::snprintf(text, sizeof text, "%dM", meters);
    if (m_pDistanceText == nullptr) {
        // The first call creates the label with its text already in place; later calls only
        // replace the string.
        m_pDistanceText = engine::Label::createWithBMFont("Gui/Font/BMFont_Outline.fnt", text);
        if (m_pDistanceText == nullptr) return;
        m_pDistanceText->setScale(0.6f);
        addChild(m_pDistanceText, 5);
        return;
    }
    m_pDistanceText->setString(text);
}

// Levels 5 to 29 map to badge numbers 1 to 5 by integer division: 5 gives 1, 14 gives 2, 29 gives
// 5. Any other level just removes the old badges.
void ImagePoint::setHeroUpgradeLevel(int level) {
    drop(m_pUpgradeImg);
    drop(m_pStarImg);
    if (level < 5 || level > 29) return;
    const std::string n = std::to_string(level / 5);
    if ((m_pUpgradeImg = frameSprite("Map/mowang_" + n + ".png")) != nullptr) {
        addChild(m_pUpgradeImg, 0);
        m_pUpgradeImg->setVisible(isDemonType());
    }
    if ((m_pStarImg = frameSprite("Map/star_" + n + ".png")) != nullptr) {
        addChild(m_pStarImg, 4);
        m_pStarImg->setVisible(isDemonType());
    }
}

void ImagePoint::show() {
    // Restarting only an inactive system lets show be called repeatedly without the effect jumping
    // back to its start.
    if (m_pParticle != nullptr && !m_pParticle->isActive()) m_pParticle->resetSystem();
    setVisible(true);
}

void ImagePoint::hide() {
    if (m_pParticle != nullptr && m_pParticle->isActive()) m_pParticle->stopSystem();
    setVisible(false);
}

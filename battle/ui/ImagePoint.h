#pragma once

// One marker of the battle's map widgets: an off-screen indicator on the screen edge, or a
// point of the square minimap. The owning layer decides type, place and visibility; the point
// builds and switches its child sprites for its type.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {
class Label;
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace engine

class ImagePoint : public engine::Node {
public:
    static constexpr int kMaxTypes = 13;

    static ImagePoint* create();
    ~ImagePoint() override = default;

    void changeType(int type);
    void setBackImg(const char* back, const char* arrow);
    void setImagePath(const std::string& back, const std::string& arrow, const std::string& particle);
    void setBackVisible(bool visible);
    void setNameVisible(bool visible);
    void setArrowVisible(bool visible);
    void setHeadImg(const std::string& frame);
    void setHP(float percent);
    float getOffset() const;
    void setArrowRotation(float degrees);
    void setBackImgArrowRotation(float ignored);
    void setName(const std::string& name);
    void setNameOffset(int edge);
    void setDistanceOffset(int edge);
    void setDistance(int meters);
    void setHeroUpgradeLevel(int level);
    void show();
    void hide();

    engine::Sprite* m_pBackImg = nullptr;
    engine::Sprite* m_pSelfArrowImg = nullptr;
    engine::Sprite* m_pArrowImg = nullptr;
    engine::Sprite* m_pHeadImg = nullptr;
    engine::ProgressTimer* m_pHpTimer = nullptr;
    engine::Sprite* m_pHpBackImg = nullptr;
    engine::Sprite* m_pUpgradeImg = nullptr;
    engine::Sprite* m_pStarImg = nullptr;
    engine::Label* m_pNameLabel = nullptr;
    engine::Label* m_pDistanceText = nullptr;
    engine::ParticleSystem* m_pParticle = nullptr;
    int32_t m_key = 0;
    int32_t m_type = -1;
    int32_t m_camp = -1;
    bool m_isMiniMap = false;
    bool m_isHidden = false;
    bool m_isClosest = false;
    std::string m_backPath;
    std::string m_arrowPath;
    std::string m_particlePath;
    int32_t m_hideMode = 0;
    std::vector<int32_t> m_hideCamps;
    std::vector<int32_t> m_hideKeys;

    // The two demon-king hint effects the off-screen layer moves between points.
    static engine::ParticleSystem* m_pParticleF;
    static engine::ParticleSystem* m_pParticleE;

private:
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    ImagePoint() = default;
    // Types 2, 5 and 8: a demon king, whose badges show.
    bool isDemonType() const { return m_type == 2 || m_type == 5 || m_type == 8; }
};

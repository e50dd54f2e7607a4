#pragma once

// An avatar's body in the city: its figure in two parts, a black copy of both parts as the
// projected shadow, and perhaps a blob shadow under its feet. The base holds what the 2D and
// the 3D body share; each frame it shows the delegate's facing and animation.

#include <string>

#include "GameCity/Model/CityEntity.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

class CityViewBodyNode : public engine::Node {
public:
    static constexpr int kNoDirection = 268435455;  // no facing takes it
    static constexpr int kStandAnimation = 21;
    static constexpr int kWalkAnimation = 11;
    static constexpr float kShadowSkew = -20.0f;

    ~CityViewBodyNode() override;

    bool init() override { return engine::Node::init(); }
    virtual void deInit();
    virtual void createViewBodyWithResData(const CityEntityResData& res, bool createNow);
    virtual void updateView(float dt);
    virtual bool checkIsFinishLoaded() { return true; }
    virtual void specialInit(const CityEntityResData& res) {}
    virtual engine::Node* CreateArmatrueNode(const char* path, CityBodyType part, bool nameFromPath, bool isShadow) {
        return nullptr;
    }
    virtual void updateBodyAction(CityBodyType part, bool force) {}

    void setEntityDelegate(const CityEntityDelegate* delegate) { m_entityDelegate = const_cast<CityEntityDelegate*>(delegate); }
    void setBodyNode(engine::Node* node, CityBodyType part, bool isShadow);
    void setShadow(engine::Node* sprite);
    engine::Node* getShadow() const { return m_blobShadow; }
    // Writes the clip name for a facing (-179..180) and returns the mirror sign.
    int getAnimationName(std::string& out, int dir, int anim) const;
    void updateShodow();

    engine::Node* getShadowRoot() const { return m_shadowRoot; }
    // The body holds its own reference on the root, adopted by the map layer or not: the
    // black copies under it are the body's to take down, whoever goes first.
    void setShadowRoot(engine::Node* root);
    engine::Node* getBodyNode(int part) const { return m_bodyNodes[part & 1]; }
    engine::Node* getShadowBodyNode(int part) const { return m_shadowBodyNodes[part & 1]; }
    engine::Node* getBodyContainer() const { return m_bodyContainer; }
    engine::Node* getShadowParent() const { return m_shadowParent; }
    bool isCreateNow() const { return m_createNow; }
    float getBodyLift() const { return m_bodyLift; }

protected:
    CityViewBodyNode() = default;
    // Part 0 and 1; anything above 1 reads as part 0.
    static int partIndex(CityBodyType part) { return part == 1 ? 1 : 0; }
    // The delegate's facing as shown (-179..180) and animation; 0 and standing without one.
    void shownState(CityBodyType part, int& dir, int& anim) const;

    // The refresh steps both bodies share: nothing when the part has no node or nothing
    // changed (unless forced); a part whose animation has no clip is hidden. True when the
    // part shows `name` now, its node and black copy visible.
    struct PartRefresh {
        int index = 0;
        int anim = 0;
        int previousAnim = 0;
        int dir = 0;
        int sign = 1;
        std::string name;
    };
    bool beginPartRefresh(CityBodyType part, bool force, PartRefresh& out);
    // Scales the part's node with the mirror sign, and the projected shadow with it.
    void mirrorPart(int index, int sign);

    CityEntityDelegate* m_entityDelegate = nullptr;
    engine::Node* m_bodyNodes[2] = {nullptr, nullptr};
    engine::Node* m_bodyContainer = nullptr;
    float m_bodyLift = 0.0f;
    bool m_liftsBody = true;
    int m_dirCount = 1;
    bool m_skinRenderMode = false;
    float m_partScale = 1.0f;
    float m_blobShadowScale = 1.0f;
    engine::Node* m_blobShadow = nullptr;
    engine::Node* m_shadowBodyNodes[2] = {nullptr, nullptr};
    engine::Node* m_shadowRoot = nullptr;  // retained
    engine::Node* m_shadowParent = nullptr;
    int m_lastFaceDir[2] = {kNoDirection, kNoDirection};
    int m_lastAnimation[2] = {kStandAnimation, kStandAnimation};
    bool m_createNow = false;
    std::string m_bodyPaths[2];
};

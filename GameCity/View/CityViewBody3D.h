#pragma once

// A city body drawn with 3D models: each part turns to the facing instead of mirroring, part 0
// carries the weapons on "Weapon_R", and the models draw with a depth buffer of their own.

#include <string>
#include <vector>

#include "GameCity/View/CityViewBodyNode.h"
#include "engine/render/RenderCommands.h"

namespace engine {
class Sprite3D;
class Renderer;
struct AffineTransform;
}  // namespace engine

class CityViewBody3D : public CityViewBodyNode {
public:
    static constexpr float kModelScale = 0.15f;

    static CityViewBody3D* create();
    ~CityViewBody3D() override;

    bool init() override;
    void deInit() override;
    void createViewBodyWithResData(const CityEntityResData& res, bool createNow) override;
    void updateView(float dt) override;
    bool checkIsFinishLoaded() override { return m_pendingLoads <= 0; }
    void specialInit(const CityEntityResData& res) override;
    using CityViewBodyNode::CreateArmatrueNode;
    void updateBodyAction(CityBodyType part, bool force) override;
    virtual engine::Node* CreateArmatrueNode(const char* path, CityBodyType part, bool load, bool isShadow,
                                             engine::Sprite3D* model);
    void setWeaponNode(engine::Sprite3D* weapon, CityBodyType part, bool isShadow, int index);
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    engine::Sprite3D* getModel(int part, bool shadow) const { return (shadow ? m_shadowModels : m_models)[part & 1]; }
    engine::Sprite3D* getWeapon(int index, bool shadow) const { return (shadow ? m_shadowWeapons : m_weapons)[index & 1]; }
    const std::string& currentClip(int part) const { return m_currentClips[part & 1]; }
    int pendingLoads() const { return m_pendingLoads; }
    int modelTilt() const { return m_modelTilt; }

private:
    // A loaded black copy or weapon whose part model has not arrived yet.
    struct Waiting {
        engine::Sprite3D* model;  // retained while it waits
        int part;
        bool shadow;
        bool weapon;
        int index;
    };

    void startLoad(const std::string& path, int part, bool shadow, bool weapon, int index);
    void onLoaded(engine::Sprite3D* model, int part, bool shadow, bool weapon, int index);
    // Builds what waited on a model that has arrived; when no load is left, drops the rest.
    void settleWaiting();
    void dropWaiting();
    bool canTake(int part, bool shadow, bool weapon) const;
    void take(engine::Sprite3D* model, int part, bool shadow, bool weapon, int index);

    int m_modelTilt = 0;
    std::string m_weaponPaths[2];
    engine::Sprite3D* m_models[2] = {nullptr, nullptr};
    engine::Sprite3D* m_shadowModels[2] = {nullptr, nullptr};
    engine::Sprite3D* m_weapons[2] = {nullptr, nullptr};
    engine::Sprite3D* m_shadowWeapons[2] = {nullptr, nullptr};
    std::string m_currentClips[2];
    int m_pendingLoads = 0;
    // Moves on every deInit, so a load started before it only drops its reference.
    unsigned m_generation = 0;
    std::vector<Waiting> m_waiting;
    engine::CustomCommand m_depthOn;
    engine::CustomCommand m_depthOff;
};

// Makes the body of either kind for a player view.
class CityViewBodyFactory {
public:
    // New, initialised and autoreleased; null for a kind other than 2D and 3D.
    static CityViewBodyNode* newCityViewBodyWithType(int type);
};

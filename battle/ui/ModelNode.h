#pragma once

// A hero or pet model shown outside battle, in two body parts (0: the main part that carries
// the weapons, 1: the second part). Each part is, by its file's extension, a 3D model
// (".c3t"/".c3b"), a spine skeleton (".json") or a skeleton armature (anything else). Poses
// are chosen by ActionStyle; a model with a 3D main part draws its subtree with its own depth
// test. Lobby and feature screens place it in a ModelOutline to outline it.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/media/Sprite3D.h"
#include "engine/render/RenderCommands.h"

namespace engine {
class Armature;
}

// A pose: the facing of a new 3D part and the clip played at creation and by a reset.
enum ActionStyle : std::int32_t {
    kStyleFront = 0,
    kStyleFront1 = 1,
    kStyleFront2 = 2,
    kStyleBack = 4,
    kStyleBack1 = 5,
    kStyleBack2 = 6,
    kStyleLeft = 8,
    kStyleLeft1 = 9,
    kStyleLeft2 = 10,
    kStyleSideStand = 12,
    kStyleSideWalk = 13,
    kStyleSideAttack = 14,
    kStyleDance = 16,
    kStyleSuccess = 17,
    kStyleFail = 18,
    kStyleShow = 19,
};

class ModelNode : public engine::Node {
public:
    // What a style means for a part.
    struct StyleClips {
        engine::Vec3 facing;                // rotation of a new 3D part
        const char* createModel;            // clip at creation, 3D part
        const char* createArmature;         // movement at creation, armature part
        const char* resetModel;             // clip played by resetPlayAction, 3D part
        const char* resetArmature;          // movement played by resetPlayAction, armature part
    };
    static StyleClips clipsOf(ActionStyle style);

    static constexpr float kModelHolderY = -24.f;
    static constexpr float kModelScale = 0.15f;

    // Autoreleased; null when initialisation fails.
    static ModelNode* create();
    ModelNode() = default;
    const char* getKind() const override { return "ModelNode"; }

    // Builds both parts under a new holder; always true (a part that cannot be built is left out).
    bool initNode(const std::string& mainPath, const std::string& secondPath, const std::string& rightWeapon,
                  const std::string& leftWeapon, float scale, bool showExtraLayers, ActionStyle mainStyle,
                  ActionStyle secondStyle, bool loop, bool noCulling);
    // One body part's root node, or null when the path gives no part.
    engine::Node* CreateArmatrueNode(const std::string& path, const std::string& firstWeapon,
                                     const std::string& secondWeapon, float scale, bool showExtraLayers,
                                     bool mainPart, ActionStyle style, bool loop, bool noCulling);
    void resetPlayAction(bool mainPart, ActionStyle style, bool loop);
    // The style last recorded for a 3D part (armature resets record nothing).
    ActionStyle getActionStyle(bool mainPart) const { return mainPart ? m_style0 : m_style1; }
    // Turns both 3D parts' tilt; nothing unless both parts are 3D models.
    void setModelRotation(const engine::Vec3& rotation);
    engine::Vec3 getModelRotation(int bodyType) const;
    void addPetModelInNode(const std::string& path, const std::string& clip, float x, float y, float z, float scale);
    void setDemon();

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    // Read by tests and the screens that place the model.
    bool is3DMode() const { return m_3dMode; }
    engine::Sprite3D* getSprite(bool mainPart) const { return mainPart ? m_sprite0 : m_sprite1; }
    engine::Armature* getArmature(bool mainPart) const { return mainPart ? m_armature0 : m_armature1; }

private:
    engine::Node* createModelPart(const std::string& path, const std::string& firstWeapon,
                                  const std::string& secondWeapon, bool mainPart, ActionStyle style, bool loop,
                                  bool noCulling);
    engine::Node* createSpinePart(const std::string& path);
    engine::Node* createArmaturePart(const std::string& path, bool showExtraLayers, bool mainPart,
                                     ActionStyle style, bool loop);
    void attachWeapon(engine::Sprite3D* model, const std::string& path, const char* attachPoint, bool noCulling);

    bool m_3dMode = false;
    engine::Sprite3D* m_sprite0 = nullptr;
    engine::Sprite3D* m_sprite1 = nullptr;
    ActionStyle m_style0 = kStyleFront;
    ActionStyle m_style1 = kStyleFront;
    engine::Armature* m_armature0 = nullptr;
    engine::Armature* m_armature1 = nullptr;
    engine::CustomCommand m_depthOn;
    engine::CustomCommand m_depthOff;
};

#pragma once

// The sprite of one placed entity on the editor's map view, and of the brush and combine
// markers. Built once from the entity's resource record, then recycled by the map view: hidden,
// pooled by its battle entity's typed id and readied again for another unit.

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"

namespace engine {
class Sprite3D;
}

struct VELoadInfo;

class MapEditorViewEntity : public engine::Node {
public:
    // Body slots, as the battle's body types.
    enum BodyType { kBody0 = 0, kBody1 = 1 };
    enum ColorChangeType { kColorHurt = 0, kColorSelect = 1 };
    // Part indices: armature, skeleton, particle, a fourth kind, 3D model (two slots each), weapons.
    static constexpr int kArmature = 0, kSkeleton = 2, kParticle = 4, kFourth = 6, kModel = 8, kWeapon = 10;
    static constexpr int kPartCount = 12;
    static constexpr int kMarkerLogicLayer = 20;
    static constexpr int kTopDrawLayer = 6;
    static constexpr float kModelScale = 0.15f;
    static constexpr float kFloatSpeed = 60.f;
    static constexpr float kFloatHeight = 32.f;
    static constexpr int kDisplayStepsPerFrame = 100;
    static constexpr float kScreenMargin = 100.f;

    static const std::string BUILDING_PREVIEW_RES_PATH;
    static const std::string COMBINED_AREA_RES_PATH;
    static engine::Size s_fullScreenSize;
    static engine::Size s_halfScreenSize;
    static void resetScreenSize();

    static MapEditorViewEntity* create();
    MapEditorViewEntity();
    ~MapEditorViewEntity() override;
    const char* getKind() const override { return "MapEditorViewEntity"; }

    bool createEntity(int entityConfigId);
    bool createTmpEntity(const std::string& path);
    void initEntity(uint64_t key, const engine::Vec2& pos, bool translucent);
    void deInit();
    void resetData();
    void update(float dt) override;
    void startFloatAnim();
    void stopFloatAnim();
    // Opacity of the parts only: the view's own opacity property stays as it is.
    void setOpacity(uint8_t opacity) override;
    bool checkInRenderRect() const override;

    // Loaders: each gives a new container holding the part, or null.
    engine::Node* CreateArmatrueNode(const char* path, BodyType slot, bool byFile, engine::Sprite3D* model);
    engine::Node* loadExportJsonRes(const std::string& path, BodyType slot, bool byFile);
    engine::Node* loadJsonRes(const std::string& path, BodyType slot);
    engine::Node* loadPlistRes(const std::string& path, BodyType slot);
    engine::Node* load3DRes(const std::string& path, BodyType slot, engine::Sprite3D* model);
    engine::Node* loadPNGRes(const std::string& path, BodyType slot);
    void setOriginBodyBox(const engine::Rect& rect);
    void checkBodyBox();
    void setBodyNode(engine::Node* node, BodyType slot);
    void setWeaponNode(engine::Sprite3D* model, int slot, int hand);
    void createBodyNodeSync();
    void createWeaponNodeSync();
    void createBodyNodeAsync();
    void createWeaponNodeAsync();
    // Loads a 3D model for this view's unit; `ready` runs only if the view still shows that unit.
    using ModelReady = void (*)(MapEditorViewEntity*, engine::Sprite3D*, const VELoadInfo&);
    void loadModelAsync(const std::string& path, const VELoadInfo& info, ModelReady ready);
    void updateCreateArmature(float dt);
    bool isLoadNow() const;
    static void ArmatureLoaded(float, int) {}

    void startChangeColor(ColorChangeType kind, const engine::Color4B& colour);
    void recoverColor();
    void updateColorEffect(float, bool) {}
    void setAngle(float degrees);

    // The armature name of a file path: between the last '/' and the last '.'; empty when
    // either is missing.
    static std::string armatureNameOf(const std::string& path);

    engine::Node* part(int index) const { return index >= 0 && index < kPartCount ? m_parts[static_cast<size_t>(index)] : nullptr; }
    engine::Node* holder() const { return m_pHolder; }
    engine::Node* inner() const { return m_pInner; }
    engine::Node* bodyNode(int slot) const { return slot == 1 ? m_pBodyNode1 : m_pBodyNode0; }
    const std::string& resPath(int i) const { return m_resPath[static_cast<size_t>(i & 3)]; }
    const std::array<float, 4>& renderBox() const { return m_renderBox; }
    bool isFloating() const { return m_bFloating; }
    bool isLoading() const { return m_bLoading; }

    // Public as the map view reads and sets them.
    float m_fScale = 1.f;
    bool m_bArmatureSkinMode = false;
    int32_t m_iLogicLayer = 21;
    int32_t m_iDrawLayer = 6;
    int32_t m_i3DTilt = 0;
    engine::Node* m_pParentBackground = nullptr;
    uint64_t m_uKey = 0;
    int32_t m_iPoolKey = 0;
    int32_t m_iBoxMode = 1;
    int32_t m_iEntityType = 101;
    bool m_b3DBody = false;

private:
    bool onOpacityChanged(const LogicEventArgs& args);
    void makeHolder();
    // Additive colour on armatures and 3D models (weapons too), the tint on the other parts.
    void colourParts(const engine::Color4B& additive, const engine::Color3B& tint);
    engine::Node* contain(engine::Node* part);

    std::array<engine::Node*, kPartCount> m_parts{};
    std::array<std::string, 4> m_resPath;
    engine::Node* m_pBodyNode0 = nullptr;
    engine::Node* m_pBodyNode1 = nullptr;
    engine::Node* m_pHolder = nullptr;
    engine::Node* m_pInner = nullptr;
    std::array<float, 4> m_originBox{};
    std::array<float, 4> m_renderBox{};
    bool m_bFloating = false;
    float m_fFloatSpeed = 0.f;
    engine::Vec2 m_restPos;
    float m_fTop = 0.f;
    float m_fRememberedOpacity = 255.f;
    bool m_bLoading = false;
    int32_t m_iLoadsDone = 0;
    std::list<std::string> m_pendingNames;
    std::list<std::string> m_pendingFiles;
    ui::common::NoticeDoor m_notices{this};
};

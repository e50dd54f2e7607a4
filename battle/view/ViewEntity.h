#pragma once

// The render twin of one battle object: a logic entity, a mushroom or a chain. It builds a
// body from resource paths (2D armature, skeleton, particles or 3D model), follows the
// logic object between logic frames, plays the animation the logic asks for, shows the
// visual reactions of skill functions and carries the overhead bar, the tips bar and the
// speech bubble. It reads the model and never changes it.
//
// Its parts: ViewEntity.cpp building and looks (creation, the body, weapons, custom shapes,
// angles, the skill direction and the accessors); ViewEntityAnimation.cpp animation (the
// per-frame update, position, jumps, body actions, walking, chains, shadow and visibility);
// ViewEntityEffects.cpp the effects (the reactions to skill functions) and the overhead bar,
// tips bar and bubble.

#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/model/PosDelegate.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/render/RenderCommands.h"

class BloodBar;
class CChain;
class Entity;
class IntPointEventArgs;
class HeroChangeColor2EventArgs;
class MushroomSource;
struct VELoadInfo;
namespace engine {
class Armature;
class Node3D;
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
class Sprite3D;
}  // namespace engine
namespace config::skill {
struct FunctionHurtTransform;
struct FunctionXYTransform;
struct FunctionZInitSpeedForHeight;
struct FunctionChangeColor;
}  // namespace config::skill

// Settings the world layer loads at battle start; these are their initial values.
extern float g_fPosFixDis;
extern bool g_bIsShadowEntity;
extern float g_fJumpGravity;
extern float g_fHitEffectTime1;
extern float g_fHitEffectTime2;
extern float g_fHitEffectSkew;
extern float g_fHitEffectScale;
// The default hurt flash; null until the world layer sets it.
extern const config::skill::FunctionChangeColor* g_DefaultHurtChangeColorConfig;

enum BodyType : int { kBody0 = 0, kBody1 = 1 };
using AnimationType = int;

struct AttachedModelInfo {
    int bodyIndex = 0;
    std::string attachPoint;
    engine::Sprite3D* model = nullptr;
};

struct AudioInfo {
    int soundId = 0;
    int instanceId = -1;
};

class ViewEntity : public engine::Node, public PosDelegate {
public:
    // Action tags of the hurt squash and of the scale pulse on the body root.
    static constexpr int kHurtTag = 1024;
    static constexpr int kXYTag = 1025;
    // Preparation calls an asynchronous build may make in one frame.
    static constexpr int kPreparationsPerFrame = 100;
    // A 3D body stands this far below its logic position.
    static constexpr float k3DOffsetY = 15.f;
    static constexpr int kAtkRangeConfigId = 710005;
    static constexpr int kSkillDirResource = 6320080;
    static constexpr int kFollowedHeroSound = 380081;

    static ViewEntity* create();
    ViewEntity();
    ~ViewEntity() override;
    const char* getKind() const override { return "ViewEntity"; }

    void initData();
    void deInit();

    // --- creation ---
    void createHeroWithLogicHero(const Entity* entity);
    void createItemWithLogicHero(const Entity* entity, bool resetRes, engine::Node* parent);
    void createMushroomWithLogicMushroom(const MushroomSource* mushroom);
    void createLinkWithLogicChain(const CChain* chain);
    void commonInit(const Entity* entity);

    // --- body ---
    engine::Node* CreateArmatrueNode(const char* path, BodyType body, bool byExtension, bool isShadow,
                                     engine::Sprite3D* loadedModel);
    void setBodyNode(engine::Node* node, BodyType body, bool isShadow);
    void setWeaponNode(engine::Sprite3D* weapon, BodyType body, bool isShadow, int index);
    void ResetRes(engine::Node* parent);
    void GenNodesForCustomShape(BodyType body, engine::Node* parent);
    void checkBodyBox();
    void setAngle(BodyType body);
    static float convertToCocosDegree(float degrees) { return 360.f - degrees; }
    void initSkillDirNode();
    void updateSkillDirNode(bool visible, int angle);
    int getAnimationName(std::string& name, int angle, AnimationType type) const;
    void updateCreateArmature(float dt);
    static void ArmatureLoaded(float, int) {}
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    // --- per frame ---
    void updateEntity(float dt);
    void updatePosition(float dt);
    void updateBodyAction(BodyType body);
    void updateChain(float dt);
    void updateShodow(float dt);
    void syncWalk();
    void SmallJump(float dt);
    void updateJumpEffect(float dt);
    void updateSpecialFeature(float dt);
    void ResetJump();
    void setVisible(bool v) override;
    bool checkInRenderRect() const override;
    void setHeroShadowVisible(bool v);
    void resetViewPos();
    void SetPos(float x, float y) override;
    void checkMushroomVisibility(float dt);
    void checkVisibility(float) {}
    void updateMushroom(float) {}

    // --- effect reactions ---
    void onHurtFrom(const ViewEntity* attacker);
    void onHeroHurtTransform(const config::skill::FunctionHurtTransform* row, int angle);
    void onHeroXYTransform(const config::skill::FunctionXYTransform* row);
    void onHeroInitSpeedZ(const config::skill::FunctionZInitSpeedForHeight* row);
    void onHeroJump(float gravity, int frames, bool keepHeight);
    void onHeroChangeColor(const config::skill::FunctionChangeColor* row, bool dark);
    void updateColorEffect(float dt, bool visible);
    void onArmatureGrayAndOutline(const IntPointEventArgs& args);
    void updateArmatureGrayAndOutline(float dt);
    void onPlaySound(int soundId, bool play);
    int playSound(const std::string& path, bool loop, float volume);
    void onAttachModel(int functionId, int tag);
    void onRemoveModel(int tag);
    void onDemonChanged();
    void onDemonReset();
    void onArmatureLayerShow(int layerIndex, bool show);
    void showDemonFlag();
    void clearFlag();
    void showMurderFlag();
    void showNomanaAni(float value);
    void onEatLittleMushroom(int, int count);

    // --- bar, tips bar and bubble ---
    void addBloodBar(int barType, int camp);
    void refreshFlagType();
    void setBloodBarProperty(const std::string& json);
    void setBloodLevel();
    void setBloodMaxEnergy();
    void setBloodExp(float percent);
    void onLevelUp();
    void resetBloodBarAlpha();
    void showLevelUpTips();
    void showExpTips(int amount);
    void setName(const std::string& name);
    void setNotice(const std::string& text);
    void addListNotice(const std::string& text);
    void addTipsBar(const std::string& json);
    void removeTipsBar();
    void addDialogBox(const std::string& json);
    void removeDialogBox();
    void playPopAni(const std::string& name, const char* animation);
    void playThinkingAni(const std::string&, const char*) {}

    // --- accessors ---
    int getKey() const;
    int getCamp() const;
    int getLevel() const;
    float getExpPercent() const;
    int getWeight() const;
    void calcWeight();
    engine::Vec2 getViewPosition() const;
    engine::Vec2 getPosWithLogicHero() const;
    void checkHeroInit(float dt);
    void setViewEntityVisible(bool v) { setVisible(v); }
    void setShadow(engine::Sprite* sprite);
    engine::Sprite* getShadow() const { return shadowSprite; }
    void setHandleDir(int dir) { handleDir = dir; }
    void setWorldNode(engine::Node* node) { worldNode = node; }

    // Members, named as the world layer and the HUD read them.
    const Entity* logicEntity = nullptr;
    const MushroomSource* logicMushroom = nullptr;
    const CChain* logicChain = nullptr;
    std::string bodyPath;
    std::string weaponModelPath[2];
    std::string baseTexturePath;
    std::string demonTexturePath;
    int weightBase = 0;
    int directionCount = 1;
    bool skinRenderMode = false;
    BloodBar* bloodBar = nullptr;
    std::string playerName, noticeText;
    engine::Node* tipsBar = nullptr;
    engine::Node* tipsIcon = nullptr;
    engine::Node* tipsNumber = nullptr;
    engine::Node* bodyRoot = nullptr;
    engine::Node* bodyInner = nullptr;
    float bodyRootY = 0.f;
    engine::Node* bodyContainer[2] = {};
    engine::Armature* armature[2] = {};
    engine::SkeletonAnimation* skeleton[2] = {};
    engine::ParticleSystem* particle[2] = {};
    engine::Sprite3D* model[2] = {};
    engine::Sprite3D* weaponModel[2] = {};
    engine::Armature* chainCapStart = nullptr;
    engine::Armature* chainCapEnd = nullptr;
    engine::Sprite* mushroomSprite = nullptr;
    std::vector<engine::Node*> shapeTiles;
    engine::Node* shadowRoot = nullptr;
    engine::Node* shadowInner = nullptr;
    engine::Node* shadowContainer[2] = {};
    engine::Armature* shadowArmature[2] = {};
    engine::Sprite3D* shadowModel[2] = {};
    engine::Sprite3D* shadowWeaponModel[2] = {};
    engine::Sprite* shadowSprite = nullptr;
    engine::Armature* skillDirArmature = nullptr;
    std::unique_ptr<std::map<int, AttachedModelInfo*>> attachedModels;
    engine::CustomCommand depthOnCommand, depthOffCommand;
    float spawnX = 0.f, spawnY = 0.f;
    float bodyScale = 1.f;
    int shownAngle[2] = {0, 0};
    int shownAnimationType[2] = {21, 21};
    std::string currentModelAnimation[2];
    int layer = 0;
    int minimapShowType = 0;
    bool hopActive = false;
    float bodyBaseY = 0.f, hopOffset = 0.f, hopPhase = 0.f;
    bool colorEffectActive = false;
    float colorFadeInEnd = 0.f, colorHoldEnd = 0.f, colorFadeOutEnd = 0.f, colorElapsed = 0.f;
    engine::Color4B colorTarget{0, 0, 0, 0};
    uint8_t colorTargetOpacity = 255;
    bool jumpActive = false;
    float jumpDuration = 0.f, jumpElapsed = 0.f, jumpGravity = 0.f, jumpStartSpeed = 0.f, jumpStartHeight = 0.f,
          jumpHeight = 0.f;
    std::list<HeroChangeColor2EventArgs*> pendingGrayOutline;
    std::list<AudioInfo*> sounds;
    int handleDir = -1;
    uint8_t opacity = 255;
    engine::Node* dialogBox = nullptr;
    int dialogTimeMs = 0;
    bool killerFlag = false, demonFlag = false;
    bool hasShadow = false;
    bool liftBody = true;
    bool is3D = false;
    float liftHeight = 0.f, shadowScale = 0.f;
    int modelTiltX = 0;
    engine::Node* worldNode = nullptr;
    engine::Size cullSize;
    engine::Size halfWinSize;
    float localBounds[4] = {0, 0, 0, 0};
    float cullBounds[4] = {0, 0, 0, 0};
    bool followPositioned = false;
    bool pendingArmature = false;
    int pendingStep = 0;
    // One entry per display still to build: armature name, file, body and shadow flag.
    struct PendingBuild {
        std::string name;
        std::string file;
        int body = 0;
        bool shadow = false;
    };
    std::vector<PendingBuild> pendingBuilds;
    std::vector<std::string> pendingArmatureFiles;

private:
    void mergeBounds(const engine::Rect& box);
    bool isHeroEntity() const;
    bool isCustomShape() const;
    float barHeight() const;
    void placeBar();
    void placeDialogBox();
    void startAsyncArmatureBuild();
    void requestAsyncModels();
    void moveToLogicPosition();
    bool testRenderRect();

    // Offsets of the custom-shape tiles from the view before any turn.
    std::vector<engine::Vec2> shapeTileOffsets_;
    unsigned long long rectFrame_ = ~0ull;
    bool rectResult_ = true;
};

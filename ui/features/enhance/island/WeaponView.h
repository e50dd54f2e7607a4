#pragma once

// The pet weapon island screen, the lobby's "WeaponView" child: the own island or a visited
// one with its pets, the assignable pets and soul items, the experience store and the operate
// buttons, the owner panel and the two ranking pages, the introduction guide, the energy points
// over the placed pets, arrivals, the level-up sequence and the scenery of the island's level.
// The whole screen is drawn by drawIsland() through its redraw door on every change of the
// island, card, item, friend and ranking stores; a visited island is known by its owner's id and
// looked up in the island store at each draw, and the screen goes to it on the answer to its own
// visit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Touch;
class Event;
namespace ui {
class Button;
}
}  // namespace engine
struct SEnhanceInfoWithConfig;
struct RankingInfo;
namespace pto::friends {
class SGetShowPetWeaponInfo;
}

class WeaponView : public engine::Layer, public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "WeaponView";
    static constexpr const char* kLayout = "Gui/WeaponIsland.csb";
    static constexpr const char* kGuideLayout = "Gui/WeaponIsland_Guide.csb";
    static constexpr const char* kGuideName = "WeaponIslandGuide";
    static constexpr const char* kEnergyLayout = "Gui/WeaponIsland_EnergyPoint.csb";
    static constexpr const char* kNextLevelEffect = "Gui/WeaponIsland_Nextlevel_eff.csb";
    static constexpr const char* kLevelUpName = "WeaponIslandLevelUpView";
    static constexpr const char* kLevelInfoName = "WeaponIslandLevelInfoView";
    static constexpr const char* kEnergyKey = "showPetEnergyPoint";
    static constexpr const char* kAssignTipKey = "ShowAssginTip";
    static constexpr int kTextRefusedSend = 3004;
    static constexpr int kTextExpRate = 15033;
    static constexpr int kTextProduction = 93514;
    static constexpr int kTextNextLevel = 93506;
    static constexpr int kTextLevel = 1207;
    static constexpr int kTextNewPets = 93510;
    static constexpr int kTextNewExp = 93511;
    static constexpr int kTextNewProduction = 93512;
    static constexpr int kCollectionJump = 2300;
    static constexpr int kRankType = 44;
    static constexpr int kSoundBubble = 469;
    static constexpr int kLevelUpZ = 700;
    static constexpr int kLastEffectFrame = 75;

    static WeaponView* create();
    WeaponView() = default;
    ~WeaponView() override;
    const char* getKind() const override { return kClassName; }
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual bool getIsMainSceneOpen() const { return isMainSceneOpen; }
    virtual void setIsMainSceneOpen(bool open) { isMainSceneOpen = open; }

    // --- the frame
    void onClickBtnClose(engine::Ref* sender);
    void onClickBtnAssign(engine::Ref* sender);
    void onClickBtnPet(engine::Ref* sender);
    void onClickBtnGet(engine::Ref* sender);
    void onClickBtnLevelUp(engine::Ref* sender);
    void onClickLevelInfoBtn(engine::Ref* sender);
    void showExpTips(engine::Ref* sender);
    // The one draw: the island shown, its pets, bars, level, store and scenery, the owner panel
    // and both ranking pages, from the stores now. Never acts.
    void drawIsland();
    // The pets of the own island (visited null) or of the visited one on their anchors.
    void placePets(bool own, const pto::friends::SGetShowPetWeaponInfo* visited);
    void createPetArmatrueNode(engine::Node* parent, const engine::Vec2& at, const std::string& path,
                               const SEnhanceInfoWithConfig* record);
    void createPetArmatrueNode(engine::Node* parent, const engine::Vec2& at, const std::string& path, int siteLevel,
                               int grade, int petId);
    void initPetList();
    void initSoulList();
    void initRankingList();
    void showNoviceGuidance();
    // The guide as on a window opened now, until the player clicks one of its pages: up while the
    // step is below 3, on the step's page.
    void drawNoviceGuidance();

    // --- the owner view and the rankings
    // Back to the own island (own), or the island shown drawn again.
    void showWeaponIslandByOwner(bool own);
    void drawOwner(const pto::friends::SGetShowPetWeaponInfo* visited);
    void onClickFollowButton(engine::Ref* sender);
    void onClickCancelBlockButton(engine::Ref* sender);
    void onClickBtnOnRanking(engine::Ref* sender);
    void drawRankings();
    void onClickIconInRankingList(engine::Ref* sender);
    // A ranking head's press that went back to the own island is told so: it meant the player's
    // own island, whoever the role store names him later.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;

    // --- experience, energy points and operations
    // The level, experience and store of the island shown (visited null: the own one).
    void drawLevel(const pto::friends::SGetShowPetWeaponInfo* visited);
    void setOperateBtnState();
    void showPetEnergyPoint(float elapsed);
    void showExpAddAni(int gain);

    // --- arrivals, level-up and scenery
    bool showNewPetAssigned(const LogicEventArgs& args);
    bool showLevelUpAni(const LogicEventArgs& args);
    void setBackground(int level);

    engine::Node* getRoot() const { return rootNode; }
    bool isOwn() const { return isOwnIsland; }
    bool energyScheduled() const { return isEnergyScheduled; }
    bool levelUpPlaying() const { return isLevelUpPlaying; }
    engine::Node* background() const { return backgroundMap; }
    const std::vector<engine::Node*>& ownAnchors() const { return ownPetNodes; }
    const std::vector<engine::Node*>& otherAnchors() const { return otherPetNodes; }

private:
    engine::Node* at(const std::string& path) const;
    void bindClick(const std::string& path, int tag, void (WeaponView::*handler)(engine::Ref*));
    void exitIsland();
    void onGuidePageClick();
    // Asks for the egg machine's data; the machine opens beside the island on its answer.
    bool askEggMachine();
    void fillRankingPage(const std::vector<RankingInfo>& rows, bool friendsPage);
    void playEnergyPoint(engine::Node* energy);
    void storeFullEffects(bool full, bool restart);
    void finishLevelUpEffect();

    engine::Node* rootNode = nullptr;
    engine::Node* assignTips = nullptr;
    engine::Node* barPet = nullptr;
    engine::Node* barExp = nullptr;
    engine::ui::Button* btnAssign = nullptr;
    engine::ui::Button* btnLevelUp = nullptr;
    engine::ui::Button* btnGet = nullptr;
    engine::ui::Button* btnUse = nullptr;
    engine::Node* nextLevelTips = nullptr;
    engine::Node* nextLevelTips2 = nullptr;
    engine::Node* backgroundMap = nullptr;
    std::vector<engine::Node*> ownPetNodes;
    std::vector<engine::Node*> otherPetNodes;
    bool isEnergyScheduled = false;
    bool isOwnIsland = false;
    // The own island's experience as this window last drew it; none before its first draw.
    std::optional<uint64_t> drawnOwnExp_;
    bool isLevelUpPlaying = false;
    // The visited island's owner; empty on the own island.
    std::string visitedOwner;
    int backgroundLevel = -1;
    ui::common::Asker m_asker{"WeaponView", this};
    bool isMainSceneOpen = false;
    engine::Node* guideRoot = nullptr;
    // The step this window's last guide click sent, while the store still holds it: the guide is
    // the player's to finish, its last click asking for the egg machine. A sync naming another
    // step (another device's, a reconnect's) hands the guide back to the store.
    std::optional<int> guideSentStep;
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { drawIsland(); },
        {&LogicEventSystem::PetWeaponData, &LogicEventSystem::PetWeaponShowPets, &LogicEventSystem::PetWeaponPetList,
         &LogicEventSystem::PetWeaponExperience, &LogicEventSystem::WeaponIslandTip,
         &LogicEventSystem::PetWeaponFriendRanking, &LogicEventSystem::RankingListUpdate,
         &LogicEventSystem::FriendInfoUpdate, &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::ItemCountsChange,
         &LogicEventSystem::UserGuideUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
};

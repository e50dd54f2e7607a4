#pragma once

// The pet battle playback: the battle screen (`Gui/PetPVE_BattleHUD_0.csb`) with both player
// panels, teams and hero models, the versus screen, then every step of the server's battle
// shown by its presentation, and the win or fail window. Opened by the hub on the number of the
// pet fight store's battle it shows.

#include <array>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/petfight/PetFightingPlayback.h"

class LogicEventSystem;

namespace engine {
class Armature;
class Timeline;
}

class CPetFightingView : public engine::Layer, public ILogicEventHandler, public StepPresenter {
public:
    static constexpr const char* kClassName = "CPetFightingView";
    static constexpr const char* kLayout = "Gui/PetPVE_BattleHUD_0.csb";
    static constexpr const char* kDefaultMap = "TileMaps/PveMap_103.tmx";
    static constexpr const char* kResultName = "CPetFightingArrayed";
    static constexpr const char* kBattleMusic = "event:/BGM/pve-zhandou";
    static constexpr const char* kIdleMusic = "event:/BGM/pve-guaji";
    static constexpr int kTextSkipped = 90013;
    static constexpr int kTextNoPet = 90017;
    static constexpr int kTextNoMonthCard = 93001;
    static constexpr int kTextRound = 93007;
    static constexpr int kNoPetSkill = 6010331;
    static constexpr int kFallFrames = 30;

    // The view's timelines, by the node each runs on.
    enum TimelineId : int {
        kSkillNameLeft, kSkillNameRight, kTagLeft, kTagRight, kTeamLeft, kTeamRight, kMask,
        kHeroSkillLeft, kHeroSkillRight, kScreen, kTimelineCount
    };
    struct HpDisplay {
        float max = 1.f;
        float current = 1.f;
        float trailing = 1.f;
        float step = 0.f;
        int fallFrames = kFallFrames;
    };

    static CPetFightingView* create();
    CPetFightingView() : playback_(record_, *this) {}
    ~CPetFightingView() override;
    const char* getKind() const override { return kClassName; }

    // Builds the screen; false when the layout is missing.
    bool initLayer();
    // Builds the screen and plays the store's battle of that number (nothing, logged, when the
    // store holds another or none).
    bool initLayer(uint32_t battleSerial);
    // Converts the battle, fills the screen and starts the playback with the versus screen.
    void initProcessSPetFightPveBalance(const pto::logic::PetFightBalanceResult& result,
                                        const PetFightingCheckpoint& checkpoint, const std::string& opponentId);
    void update(float dt) override;
    void onClickCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    StepWait presentStep(const PetFightingBattleAtomicStep& step, const PetFightingStepOperands& operands) override;

    const PetFightingBattleRecord& record() const { return record_; }
    const PetFightingPlayback& playback() const { return playback_; }
    engine::Node* getRoot() const { return rootNode_; }
    // The hit points of the player drawn on that side now; a default when none is.
    const HpDisplay& hp(bool own) const;
    engine::Timeline* timeline(TimelineId id) const { return timelines_[id]; }
    // The effect a side cast (shown on the other side), or null.
    engine::Armature* effect(bool ownCast) const { return effects_[ownCast ? 0 : 1]; }
    // Where a pet site sits in a team's pet grid; (0, 0) outside 1 to 40.
    engine::Vec2 calculatePetPos(bool own, int site) const;

private:
    void calculateLayoutData();
    void initBackground();
    void petFightingInitView();
    void fillScene(const PetFightingBattlePlayerInfo& p);
    void fillHero(const PetFightingBattlePlayerInfo& p, bool own);
    // Both player panels: the own side found anew from the players' ids and the role store, so a
    // view whose own player went (a logout) draws as one opened then would; never an act.
    void drawSides();
    void drawPanel(const PetFightingBattlePlayerInfo& p);
    void fillHead(const PetFightingBattlePlayerInfo& p, bool own, engine::Node* panel);
    // Where a player sits in the record, by its index in the battle; -1 for none.
    int playerAt(int playerIdx) const;
    void fillHeroSkillPanel(const PetFightingBattlePlayerInfo& p, bool own);
    void createPetArmatrueNode(bool own, int site, const std::string& armatureFile);
    void createTimelines();
    void showBattleStartView();
    void openResultView();
    void onResultClosed();
    // Steps the trailing bars, then draws the bars and hit points.
    void updateBlood();
    // Each player's bars and hit points on the side it is drawn on.
    void drawHp();
    void updateRoundText();
    void setHp(int playerIdx, float value);
    void onSkillNameEvent(bool left, const std::string& event);

    // The step overlays: hidden, their timelines off their nodes, between passes.
    static bool isOverlay(TimelineId id);
    void endOverlay(TimelineId id);
    int playTimeline(TimelineId id, const char* animation);
    StepWait timelineWait(TimelineId id, int frames) const;
    StepWait stepForHeroSkill(bool own, int casterId, int skillId);
    StepWait stepForCallSkill(int mode, bool own, int petId, int skillId, const std::string& panelText);
    StepWait stepForSufferAtk(int playerIdx, int hitKind, float damage, float hpAfter);
    StepWait stepForHealHp(int playerIdx, float amount, float hpAfter);
    StepWait stepForTeam(bool own, const char* animation);
    StepWait stepForSkip(bool own);
    StepWait stepForEffect(bool own, const std::string& armatureFile, int soundValue);
    void showSkillTips(const std::string& name, const std::string& description, int casterId);
    int createEffectArmatrueNode(bool ownCast, const std::string& armatureFile);
    void dropEffect(int index);
    void checkEffectsInTree();
    engine::Node* variantOf(engine::Node* panel, bool own) const;

    PetFightingBattleRecord record_;
    PetFightingPlayback playback_;
    engine::Node* rootNode_ = nullptr;
    std::array<engine::Timeline*, kTimelineCount> timelines_{};
    std::array<engine::Node*, kTimelineCount> timelineNodes_{};
    std::array<engine::Armature*, 2> effects_{};
    // Per player, as the record lists them: the side a player is drawn on may change.
    std::vector<HpDisplay> hp_;
    engine::Vec2 selfHeroPos_, enemyHeroPos_, petGridOrigin_;
    engine::Size petCellSize_;
    int shownRound_ = -1;
    bool resultOpened_ = false;
    bool closing_ = false;
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawSides(); }, {&LogicEventSystem::RoleLevelInfoUpdate}};
};

#pragma once

// The talent tree of the PvE world: nine cells joined into a ring, the bonuses of the learned
// talents, the card of the selected one, the talent points and the level-up button with its
// cost. The server picks the talent a level-up raises; its answer plays the obtain animation
// (an effect, a flight to the gained cell, the reveal panel), which a skip cuts short.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"

namespace config::genius {
struct GeniusConfig;
struct GeniusLevelUpCostConfig;
}  // namespace config::genius
namespace engine {
class Timeline;
}
class LogicEventSystem;

class TalentView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "TalentView";
    static constexpr const char* kLayout = "Gui/World_Talent.csb";
    static constexpr const char* kFirstEffectLayout = "Gui/World_Talent_eff01.csb";
    static constexpr const char* kSecondEffectLayout = "Gui/World_Talent_eff02.csb";
    static constexpr int kCells = 9;
    static constexpr int kPointsItem = 340110;
    static constexpr int kTextLevel = 120000;
    static constexpr int kTextLevelUps = 120001;
    static constexpr int kTextShortfall = 120014;
    static constexpr int kTextRefusedSend = 3004;
    static constexpr int kSoundStart = 536;
    static constexpr int kSoundFlight = 537;
    static constexpr int kRevealFrame = 241;

    struct TalentData {
        uint32_t GeniusId = 0;
        uint32_t Level = 0;
        const config::genius::GeniusConfig* config = nullptr;
    };

    static TalentView* create();
    TalentView();
    ~TalentView() override;
    const char* getKind() const override { return kClassName; }

    bool initLayer();
    void synItems();
    void refreshUI();
    void setCell(TalentData& data);
    bool checkShowTalent(const TalentData& data) const { return data.Level != 0; }
    void setDarkCell(TalentData& data, bool lit);
    void setBrightCell(TalentData& data, bool lit);
    void setLines();
    void setTalentInfo();
    void showTalentCard();
    void checkCanObtain();
    bool checkTalentEnough() const;

    void playObtainAnim();
    void onFrameEvent(const std::string& event);
    void showGetTalent();
    void onClickSkipAniBtn();

    void onClickCloseButton();
    void onClickSelectButton(int position);
    void onClickSkillSpaceButton();
    void onClickObtainButton();
    void onClickGetTalentButton();

    bool onTalentChanged(const LogicEventArgs& args);
    bool onCubeChanged(const LogicEventArgs& args);
    void processSGeniusLevelUp(const pto::equip::SGeniusLevelUp& m);

    engine::Node* getRoot() const { return m_root; }
    const std::vector<TalentData>& talents() const { return m_talents; }
    const std::array<bool, kCells>& litFlags() const { return m_lit; }
    bool canAfford() const { return m_canAfford; }
    bool animating() const { return m_animating; }
    int selectedPosition() const { return m_selected; }
    int gainedPosition() const { return m_gainedPosition; }
    engine::Timeline* talentTimeline() const { return m_talentTimeline; }
    engine::Timeline* firstEffectTimeline() const { return m_firstEffectTimeline; }
    engine::Timeline* secondEffectTimeline() const { return m_secondEffectTimeline; }

private:
    void onSecondEffectEnd();
    void refreshAll();
    // The afford decision from the cost row of the next level-up; false without that row.
    bool affordFromCost(bool drawCost);
    const TalentData* talentAt(int position) const;
    engine::Timeline* ensureTalentTimeline();
    void showBonus(engine::Node* text, engine::Node* addition, const TalentData& data) const;

    engine::Node* m_root = nullptr;
    engine::Node* m_bonusList = nullptr;
    engine::Node* m_firstEffect = nullptr;
    engine::Node* m_secondEffect = nullptr;
    engine::Timeline* m_firstEffectTimeline = nullptr;
    engine::Timeline* m_secondEffectTimeline = nullptr;
    engine::Timeline* m_talentTimeline = nullptr;

    std::vector<TalentData> m_talents;
    std::array<bool, kCells> m_lit{};
    std::map<uint32_t, uint32_t> m_levels;
    std::map<int, const config::genius::GeniusLevelUpCostConfig*> m_costs;
    uint32_t m_levelUpCount = 0;
    int m_levelCap = 0;
    int m_selected = 0;
    bool m_canAfford = false;
    int m_gainedPosition = 0;
    int m_gainedId = 0;
    bool m_animating = false;

    ui::common::Asker m_asker{"TalentView", this};
    LogicEventSystem* m_subscribed = nullptr;
};

#pragma once

// The talent tree of the PvE world: nine cells joined into a ring, the bonuses of the learned
// talents, the card of the selected one, the talent points and the level-up button with its
// cost. The server picks the talent a level-up raises; its answer plays the obtain animation
// (an effect, a flight to the gained cell, the reveal panel), which a skip cuts short. It holds
// only its selection and the animation's state: every draw and the level-up press read the
// stage store's talents and the item counts as they are then, through its redraw door.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace config::genius {
struct GeniusConfig;
struct GeniusLevelUpCostConfig;
}  // namespace config::genius
namespace engine {
class Timeline;
}
class LogicEventSystem;

class TalentView : public engine::Layer {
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
    const char* getKind() const override { return kClassName; }

    bool initLayer();
    void refreshUI();
    void setCell(const TalentData& data);
    bool checkShowTalent(const TalentData& data) const { return data.Level != 0; }
    void setDarkCell(const TalentData& data, bool lit);
    void setBrightCell(const TalentData& data, bool lit);
    void setLines();
    void setTalentInfo();
    void showTalentCard();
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

    void processSGeniusLevelUp(const pto::equip::SGeniusLevelUp& m);

    engine::Node* getRoot() const { return m_root; }
    // The talents the store holds now, within the level cap.
    std::vector<TalentData> talents() const;
    std::array<bool, kCells> litFlags() const;
    // The next level-up's cost is owned now; false without a cost row for it.
    bool canAfford() const;
    bool animating() const { return m_animating; }
    int selectedPosition() const { return m_selected; }
    int gainedPosition() const { return m_gainedPosition; }
    engine::Timeline* talentTimeline() const { return m_talentTimeline; }
    engine::Timeline* firstEffectTimeline() const { return m_firstEffectTimeline; }
    engine::Timeline* secondEffectTimeline() const { return m_secondEffectTimeline; }

private:
    void onSecondEffectEnd();
    // The one draw: cells, lines, bonuses, the card of the selection, points and the level-up.
    void drawTalents();
    void drawCost();
    const config::genius::GeniusLevelUpCostConfig* nextCost() const;
    std::optional<TalentData> talentAt(int position) const;
    engine::Timeline* ensureTalentTimeline();
    void showBonus(engine::Node* text, engine::Node* addition, const TalentData& data) const;

    engine::Node* m_root = nullptr;
    engine::Node* m_bonusList = nullptr;
    engine::Node* m_firstEffect = nullptr;
    engine::Node* m_secondEffect = nullptr;
    engine::Timeline* m_firstEffectTimeline = nullptr;
    engine::Timeline* m_secondEffectTimeline = nullptr;
    engine::Timeline* m_talentTimeline = nullptr;

    int m_selected = 0;
    int m_gainedPosition = 0;
    int m_gainedId = 0;
    bool m_animating = false;

    ui::common::Asker m_asker{"TalentView", this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawTalents(); },
                                    {&LogicEventSystem::GeniusInfoUpdate, &LogicEventSystem::CubeCountChange,
                                     &LogicEventSystem::ItemCountsChange}};
};

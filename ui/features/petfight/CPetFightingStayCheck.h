#pragma once

// The popup of one open stage of the hub: what staying there brings, the enemy, the sweep
// tickets, and the stay, sweep once, sweep five times and ticket store actions. The answer to its
// sweep opens the sweep result view, which asks for repeats.

#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/petfight/CPetFightingIdle.h"

class LogicEventSystem;
namespace config::petfight {
struct PveStageConfig;
}
namespace pto::logic {
class SPetFightPveSweep;
}

class CPetFightingStayCheck : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingStayCheck";
    static constexpr const char* kLayout = "Gui/PetPve_IdleMap_MapInfo_Branch.csb";
    static constexpr const char* kResultName = "CPetFightingSweepResultView";
    static constexpr int kTicketItem = 910560110;
    static constexpr int kCoinItem = 10110;
    static constexpr int kExpItem = 910440110;
    static constexpr int kTextStayDisabled = 90020;
    static constexpr int kTextPower = 92008;
    static constexpr int kTextPerHour = 92010;
    static constexpr int kTextNoTickets = 94036;
    static constexpr int kTextRefused = 3004;
    static constexpr int kLootSlots = 4;

    static CPetFightingStayCheck* create();
    CPetFightingStayCheck();
    const char* getKind() const override { return kClassName; }

    // The flag has no effect; the hub passes false. Whether the stay is offered is the store's
    // to say, at each draw and at the press.
    bool initLayer(int index, int stageConfigId, bool showActions, bool, SweepPara para);
    // The stage's loot (the activity's first), its island bonuses, the enemy and the tickets owned.
    void initUI();
    void refreshUI() {}
    void synItems() {}

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickYesButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton5(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddSweepButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The egg result window's sweep again (1 or 5 passes), as the buttons do.
    void onClickSweepEvent(const LogicEventArgs& args);
    // The result view of the sweep the store just kept, on this stage and target; one up redraws.
    void showSweepResult();

    // The loot list of a stage: the running activity's items first when one of its entries
    // matches the stage, then the stay prize's items not already listed. Each entry says
    // whether it came from the activity.
    struct LootEntry {
        int itemId = 0;
        bool fromActivity = false;
        bool operator==(const LootEntry&) const = default;
    };
    static std::vector<LootEntry> lootList(const config::petfight::PveStageConfig& stage);

    engine::Node* getRoot() const { return rootNode; }
    int getIndex() const { return index; }
    int getStageConfigId() const { return stageConfigId; }
    const SweepPara& getSweepTarget() const { return sweepTarget; }

private:
    const config::petfight::PveStageConfig* stage() const;
    // Why this stage may not be stayed on now, "" when it may (the pet fight store's rule).
    std::string whyNoStay() const;
    // The stay button greyed, untouchable and tagged while the store refuses the stay.
    void drawStay();
    void showTicketCount();
    // The way to the ticket store while the sweep still lacks `needed` tickets.
    void showNoTicketsBox(int needed);
    void sendSweep(const config::petfight::PveStageConfig& r, int num, int targetMissing);

    // --- members in the documented order
    engine::Node* rootNode = nullptr;
    int index = 0;
    int stageConfigId = 0;
    SweepPara sweepTarget{-1, -1};
    std::string stayTag;  // the stay button's tag as the layout has it

    ui::common::Asker m_asker{kClassName, this};
    ui::common::NoticeDoor m_notices{this};
    // The tickets owned, the activity's loot, the island's bonuses and whether the stay is
    // offered (the progress, the stay and the search). Last: it leaves the sets
    // before the rest of the window goes.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] {
                                        if (rootNode != nullptr) initUI();
                                    },
                                    {&LogicEventSystem::SweepCountChange, &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::WeaponIslandTip, &LogicEventSystem::PetFightHurdlesUpdate}};
};

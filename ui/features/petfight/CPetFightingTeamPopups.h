#pragma once

// The two popups over the pet team screen: the team power's parts, and the confirmation of a
// position unlock, which sends the unlock request itself.

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingPowerInfo : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingPowerInfo";
    static constexpr const char* kLayout = "Gui/PetPVE_PowerInfo.csb";

    static CPetFightingPowerInfo* create();
    const char* getKind() const override { return kClassName; }
    // The parts of a team's power as the server computed them, looked up by the team's index at
    // each draw: a sync that moves them, or a team gone (drawn as zeros), is shown while the
    // popup is up. Opened on the team its screen shows and the team in use then: once the team
    // in use moves to another team the model holds, it shows that one, as its screen does.
    bool initLayer(int team, int teamInUse);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }
    // The team it shows now.
    int shownTeam() const;

private:
    void drawParts();

    engine::Node* rootNode = nullptr;
    int team = 0;
    int inUseAtOpening = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawParts(); }, {&LogicEventSystem::PVEArrayedChange}};
};

class CPetFightingConfirmWnd : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingConfirmWnd";
    static constexpr const char* kLayout = "Gui/PetPVE_ConfirmWnd.csb";
    static constexpr int kUnlockItem = 900010110;
    static constexpr int kTextCoinsShort = 21;
    static constexpr int kTextItemShort = 92006;
    static constexpr int kTextRefused = 3004;

    // The screen that opens it and sends the unlock its Yes asks for (false: refused).
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual bool askUnlock(int rowId) = 0;
    };

    static constexpr int kTextUnlock = 92001;
    static constexpr int kRowBase = 10337;

    static CPetFightingConfirmWnd* create();
    const char* getKind() const override { return kClassName; }
    // The unlock of the next position as the stores hold it at each draw (its price row by the
    // positions open now, the keys owned); its Yes asks the screen it sits in (an Owner) for that
    // row's unlock, judged at the press.
    bool initLayer();
    // The price row of the next position to unlock: by the model's count of open positions.
    static int nextRowId();
    // The row's two costs (the coins, then the unlock item) against the bag as it is now.
    struct Enough {
        bool coins = true;
        bool item = true;
    };
    static Enough enoughFor(int unlockRowId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSure(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRoot() const { return rootNode; }

private:
    void drawUnlock();

    engine::Node* rootNode = nullptr;
    // Last: it leaves the sets before the rest of the window goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawUnlock(); },
                                    {&LogicEventSystem::ItemCountsChange, &LogicEventSystem::UnlockSite,
                                     &LogicEventSystem::PVEArrayedChange}};
};

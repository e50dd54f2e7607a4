#pragma once

// What a sweep brought: one row per pass with up to four items (the target item first), rows
// entering one after another, how far the target item has come, sweeping again once or five
// times, and on continue the converted items in the pet egg result window. It opens on the stage,
// the target (id and count wanted) and the number of the sweep reply it was opened for, and
// draws the pet fighting store's last sweep reply and the bag at each draw: a later reply
// starts its rows over.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class LogicEventSystem;
namespace engine {
class Timeline;
}
namespace engine::ui {
class ListView;
class Widget;
}
namespace pto::backpack {
class SOptItemNotice;
class SOptItemNotice_ConvItem;
}
namespace pto::logic {
class SPetFightPveSweep;
}

// One item of a pass.
struct StItem2 {
    int32_t itemId = 0;
    int32_t targetItemId = -1;  // the view's target when the pass was read; -1: none
    int64_t count = 0;  // the server's uint32 whole
    bool operator==(const StItem2&) const = default;
};

class CPetFightingSweepResultView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingSweepResultView";
    static constexpr const char* kLayout = "Gui/Getitem_02.csb";
    static constexpr const char* kCellLayout = "Gui/GetItem_cell02.csb";
    static constexpr const char* kEggResultName = "ResultOfPetEggView";
    static constexpr int kTextTarget = 94040;
    static constexpr int kTextPass = 94042;
    static constexpr int kItemsPerPass = 4;
    static constexpr int kPieceItemType = 3;

    static CPetFightingSweepResultView* create();
    CPetFightingSweepResultView();
    ~CPetFightingSweepResultView() override;
    const char* getKind() const override { return kClassName; }

    // The target {-1, -1} is none; `sweepSerial` is the store's number of the reply that opened it.
    bool initLayer(int stageConfigId, int targetItemId, int targetItemNum, uint32_t sweepSerial);
    void synItems(const pto::logic::SPetFightPveSweep& sweep);

    void onClickContinueButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton5(engine::Ref* sender, engine::ui::TouchEventType type);
    // The egg result window's continue: this view goes with it.
    void onClickCloseSweepView();
    void showPetEggResult();
    // Whether a conversion, or one nested in it, gives an item that is no piece.
    static bool hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& entry);
    // The target item's entries first (each moved to the front in the order met), the rest in order.
    static void sortPass(std::vector<StItem2>& pass);

    engine::Node* getRoot() const { return rootNode; }
    const std::vector<std::vector<StItem2>>& getPasses() const { return passes; }
    // The shown reply's item notice while its converted items wait for continue; null after.
    const pto::backpack::SOptItemNotice* getNotice() const;
    int getNextRow() const { return nextRow; }
    int64_t getTargetGained() const { return targetGained; }

private:
    // The one draw: the rows anew when the store holds another reply than they show, the tag
    // from the bag.
    void drawView();
    void _refreshUI();
    void drawTag();
    void _setCell1(engine::Node* node, int index, const std::vector<StItem2>& items);
    void _playAction();

    engine::Node* rootNode = nullptr;
    engine::ui::ListView* list = nullptr;
    engine::ui::Widget* cellTemplate = nullptr;
    engine::Timeline* cellTimeline = nullptr;  // retained; each row runs a copy
    std::vector<std::vector<StItem2>> passes;
    int32_t nextRow = -1;
    int32_t stageConfigId = 0;
    int64_t targetGained = 0;
    int32_t targetItemId = -1;
    int32_t targetItemNum = -1;
    uint32_t openedSerial = 0;
    // The store's reply the rows show; the one whose converted items the egg window showed.
    uint32_t rowsSerial = 0;
    uint32_t eggShownSerial = 0;
    bool rowsBuilt = false;

    ui::common::NoticeDoor m_notices{this};
    // Last: it leaves the sets before the rest of the window goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawView(); },
                                    {&LogicEventSystem::PetSweepUpdate, &LogicEventSystem::ItemCountsChange}};
};

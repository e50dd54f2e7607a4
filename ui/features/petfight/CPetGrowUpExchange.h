#pragma once

// The repeated-piece exchange of a pet whose growth chain is done: the pieces owned against the
// price of the next exchange (a first price raised by a step per exchange done) and the fixed
// gain, by the pet's grade. It opens on the pet's card id and draws the enhance store and the
// bag as they are now; the exchange judges at the press.

#include <cstdint>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;
class PetGrowthArgs;

class CPetGrowUpExchange : public engine::Layer {
public:
    static constexpr const char* kClassName = "CPetGrowUpExchange";
    static constexpr const char* kLayout = "Gui/PetPve_Mission_Deta.csb";
    static constexpr int kTextTitle = 94038;
    static constexpr int kTextNeeded = 92019;
    static constexpr int kTextDone = 94039;

    // The settings of a grade (0 for a grade outside 4 to 6 or a missing row).
    static int gainOf(int grade);
    static int firstPriceOf(int grade);
    static int stepOf(int grade);
    // first + done × step, formed wide and held within int.
    static int priceOf(int first, int64_t done, int step);

    static CPetGrowUpExchange* create();
    const char* getKind() const override { return kClassName; }
    // Removed, it waits on nothing: a late answer is used up unseen.
    void cleanup() override;

    bool initLayer(int petCard);
    // The one draw: the price, the pieces owned and the button, by the stores now.
    void initUI();
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The answer to this popup's exchange of `paid` pieces for `gained`: a toast, and the popup
    // closes.
    void onExchanged(const PetGrowthArgs& answer, int paid, int gained);

    engine::Node* getRoot() const { return rootNode; }
    int getOwned() const { return owned; }
    int getNeeded() const { return needed; }
    int getGain() const { return gain; }

private:
    struct Price {
        int owned = 0;
        int needed = 0;
        int gain = 0;
    };
    const SEnhanceInfoWithConfig* currentPet() const;
    // What the pet's next exchange costs and gives, and the pieces the bag holds, now.
    Price priceNow() const;

    engine::Node* rootNode = nullptr;
    // Kept by card id: the store may replace its records while the popup is open.
    int petCard = 0;
    // As last drawn.
    int owned = 0;
    int needed = 0;
    int gain = 0;
    ui::common::Asker m_asker{kClassName, this};
    // The cards (an exchange done moves the price) and the bag's counts. Last: it leaves the
    // sets before the rest of the popup goes.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { initUI(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::HolyPetSync,
                                     &LogicEventSystem::PetGrowthExchange, &LogicEventSystem::ItemCountsChange}};
};

#pragma once

// The repeated-piece exchange of a pet whose growth chain is done: the pieces owned against the
// price of the next exchange (a first price raised by a step per exchange done) and the fixed
// gain, by the pet's grade. The values are those of the moment it opened.

#include <cstdint>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

struct SEnhanceInfoWithConfig;
class LogicEventSystem;

class CPetGrowUpExchange : public engine::Layer, public ILogicEventHandler {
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
    CPetGrowUpExchange();
    ~CPetGrowUpExchange() override;
    const char* getKind() const override { return kClassName; }

    bool initLayer(const SEnhanceInfoWithConfig* pet);
    void initUI();
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onPetUpgradeExchangeEvent(const LogicEventArgs& args);

    engine::Node* getRoot() const { return rootNode; }
    int getOwned() const { return owned; }
    int getNeeded() const { return needed; }
    int getGain() const { return gain; }

private:
    const SEnhanceInfoWithConfig* currentPet() const;

    engine::Node* rootNode = nullptr;
    // Kept by card id: the store may replace its records while the popup is open.
    int petCard = 0;
    int owned = 0;
    int needed = 0;
    int gain = 0;
    // The pet's exchange count when the popup opened; an answer that leaves it is another pet's.
    int openedCount = 0;
    LogicEventSystem* m_events = nullptr;
};

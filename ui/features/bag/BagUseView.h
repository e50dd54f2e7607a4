#pragma once

// The backpack's count dialog: how many units of an owned item to use or to sell. It keeps
// the item's id and reads the owned count only while opening, since the store deletes a
// record whose count drops to 0.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/bag/ItemAddSubtractBar.h"

class Item;

class CBagUseView : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/02_Bag_UseItem.csb";
    static constexpr const char* kCloseKey = "closeView";
    static constexpr float kCloseDelay = 0.01f;
    static constexpr int kUseSound = 325;

    // A window that takes the chosen count itself (a donation) instead of the bag's use or sale:
    // the dialog's Yes hands it the item and count when the dialog sits in it.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void countChosen(int itemId, int count) = 0;
    };

    static CBagUseView* create();
    ~CBagUseView() override;

    // False, with a log line, for a null item or a layout that does not load.
    bool initLayer(bool useMode, const Item* item);
    void refreshUI(bool useMode, int itemId);
    void itemBarChangedCallback(int* value);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void closeView(float);

    engine::Node* getRoot() const { return m_root; }
    int getItemId() const { return m_itemId; }
    int getCount() const { return m_count; }
    bool isUseMode() const { return m_useMode; }

private:
    void onItemAnswered();
    // The count bar's top, the count held, and the sale's price for the count chosen, by the
    // count the item store holds.
    void drawBar();
    // The sale's price for the count shown.
    void drawPrice();
    engine::Node* m_root = nullptr;
    engine::Node* m_countContainer = nullptr;
    // The count shown, and the count the player chose on the bar.
    int m_count = 1;
    int m_chosen = 1;
    int m_itemId = 0;
    bool m_useMode = true;
    ItemAddSubtractBar<CBagUseView>::Holder m_bar;
    ui::common::Asker m_asker{"CBagUseView", this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawBar(); }, {&LogicEventSystem::ItemCountsChange}};
};

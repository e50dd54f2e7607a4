#pragma once

// The invite-friends reward window: one row per invite stage of the role store with its
// progress, up to five reward items and a get button, and the invite button that opens the
// invite chooser. Claims go to the server, which decides; the lobby refreshes the window when
// a new stage list arrives.

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"

namespace engine {
class Timeline;
}

class InviteFBHUD : public engine::Layer,
                    public engine::ui::TableViewDataSource,
                    public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "InviteFBHUD";
    static constexpr const char* kLayout = "Gui/MainScene_InviteFB.csb";
    static constexpr int kTextTips = 100100, kTextProgress = 100102, kTextGet = 9502, kTextTaken = 9503;
    static constexpr int kItemSlots = 5;

    static InviteFBHUD* create();

    void show();
    void updateHUD();
    void hide();
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInvite(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetReward(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }

private:
    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::ui::TableView* m_table = nullptr;
    int32_t m_rows = 0;
};

#pragma once

// The achievement window: the level with its score bar, the next level award with a claim
// button, and a three-column table with one entry per kind (reached kinds, then open ones);
// touching an entry opens the kind's tiers in a detail window.

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class AchievementHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "AchievementHUD";
    static constexpr const char* kLayout = "Gui/Achievement.csb";
    static constexpr const char* kDetailLayout = "Gui/Achievement_Detail.csb";
    static constexpr int kTextLevel = 9000;
    static constexpr int kTextReward = 9001;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kCoinBarZOrder = 999;

    static AchievementHUD* create();
    ~AchievementHUD() override = default;

    void show();
    // Draws all the window shows of the store (the level, the award, the list and an open
    // detail); run at opening and on every change of the store.
    void updateAchievement();
    void updateList();
    void hide();
    void showDetailWindow(int kind);
    void updateDetail(int kind);
    void hideDetailWindow();

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAward(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAchieve(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDetailBack(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override { return m_rows; }
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    engine::Node* layout() const { return m_layout; }
    engine::Node* detail() const { return m_detail; }
    engine::ui::TableView* table() const { return m_table; }

private:
    void fillEntry(engine::Node* sub, int index);
    static bool nextAwardHasBrokenEntry();
    void close();

    engine::Node* m_layout = nullptr;
    engine::Node* m_detail = nullptr;
    engine::Node* m_list = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::ui::TableView* m_table = nullptr;
    long m_rows = 0;
    int m_detailKind = 0;
    ui::common::Asker m_asker{kClassName, this};
    ui::common::RedrawDoor m_redraw{
        this, [this] { updateAchievement(); },
        {&LogicEventSystem::OpenAchievement, &LogicEventSystem::NewAchievementChange, &LogicEventSystem::RoleLevelInfoUpdate}};
};

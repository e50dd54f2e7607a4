#pragma once

// The story of a pet: a strip of chapter cells, one per growth task the pet's grade allows;
// chapter i opens once the prize of the pet's i-th growth task is taken, and a tap on an open
// chapter shows its title and text in the story panel. It opens on the pet's card id and draws
// the enhance and task stores as they are now.

#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}

class CPetGrowUpStory : public engine::Layer,
                        public ILogicEventHandler,
                        public engine::ui::TableViewDataSource,
                        public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetGrowUpStory";
    static constexpr const char* kLayout = "Gui/PetPve_Mission_Story.csb";
    static constexpr int kTextLocked = 92020;
    static constexpr int kShowTag = 1;
    static constexpr int kHideTag = 2;

    static CPetGrowUpStory* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int petCard);
    void initdata();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHideButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void freshStoryPanel(int taskId);
    void refreshUI();
    void freshTableView(bool reload);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return table; }
    int getChapterCount() const { return chapterCount; }
    engine::Timeline* getTimeline() const { return timeline; }

private:
    std::vector<int32_t> tasks() const;
    static bool unlocked(int taskId);
    // The one draw: the pet's name and the chapter strip anew (its grade sets the chapters, a
    // chapter unlocks with its task's prize taken).
    void drawChapters();

    engine::ui::TableView* table = nullptr;
    engine::Size cellSize;
    engine::Node* rootNode = nullptr;
    // Kept by card id: the store may replace its records while the popup is open.
    int petCard = 0;
    int chapterCount = 0;
    engine::Timeline* timeline = nullptr;
    std::vector<const CPetFightingModel::StoryEntry*> stories;
    // Last: it leaves the sets before the rest of the popup goes.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawChapters(); },
                                    {&LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::HolyPetSync}};
};

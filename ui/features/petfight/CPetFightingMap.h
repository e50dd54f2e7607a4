#pragma once

// The map chooser of the pet fighting mode: the maps of one difficulty as cells with their
// progress and locks, a tab per difficulty, and an information button per map. Choosing an
// open map tells the hub which map and difficulty to show, then closes the chooser.

#include <map>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingMap : public engine::Layer {
public:
    static constexpr const char* kClassName = "CPetFightingMap";
    static constexpr const char* kLayout = "Gui/PetPVE_Map.csb";
    static constexpr const char* kArrowTimeline = "Gui/PetPVE_Map_jian.csb";
    static constexpr const char* kGlowTimeline = "Gui/PetPVE_Map_guangyun.csb";
    static constexpr const char* kInfoName = "CPetFightingStageInfo";
    static constexpr int kStagesPerMap = 25;
    static constexpr int kTextHardClosed = 91001;
    static constexpr int kTextHellClosed = 91002;
    static constexpr int kTextMapClosed = 91005;

    static CPetFightingMap* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int difficulty);
    void synItems();
    // Whether a difficulty's tab (0 to 2) is open by the normal progress.
    static bool tabOpen(int tab);
    void showTabBar();
    void setTab(int tab);
    void setCell(int index);
    void refreshUI();
    // The tabs' locks, the tab shown and the cells, from the progress the model holds.
    void drawMap();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCellButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // The current map and its passed stages of a progress: a finished map (stage 25) makes the
    // next one current with none passed.
    struct Current {
        int map = 1;
        int passed = 0;
    };
    static Current currentOf(const PetFightingCheckpoint& progress);

    engine::Node* getRoot() const { return rootNode; }
    int getDifficulty() const { return difficulty; }
    int getMapCount() const { return mapCount; }
    const std::map<int64_t, int>& getStageIndex() const { return stageIndex; }

private:
    engine::Node* cell(int index) const;
    int recordIdOf(int index) const;

    // --- members in the documented order
    engine::Node* rootNode = nullptr;
    std::map<int64_t, int> stageIndex;
    int difficulty = 1;
    PetFightingCheckpoint progress{1, 1, 1, 0};
    int mapCount = 0;
    int openedDifficulty = 1;
    // The open tabs the player pressed, the last one last.
    std::vector<int> chosenTabs;
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawMap(); },
                                    {&LogicEventSystem::PVEArrayedChange}};
};

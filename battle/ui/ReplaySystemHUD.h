#pragma once

// The list of battle recordings kept on the device: the recent ones (watch or keep for good)
// and the kept ones (watch or delete), newest first.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "util/Neighbour.h"

namespace engine {
class Timeline;
}

class ReplaySystemHUD : public engine::Layer,
                        public engine::ui::TableViewDataSource,
                        public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/ReplaySystem.csb";
    static constexpr int kTextSaveConfirm = 70002;
    static constexpr int kTextDeleteConfirm = 70003;
    static constexpr int kTextDeleteFailed = 70005;
    static constexpr int kTextSaveFailed = 70006;

    // What the window asks of the scenes above it: whether the lobby is the running scene, and
    // starting a playback there.
    class Links {
    public:
        virtual ~Links() = default;
        virtual bool isLobbyScene() { SEAM_DEFAULT(); return false; }
        virtual void startReplay(const std::string& path) { SEAM_DEFAULT(); }
    };
    using Scenes = korvo_util::Neighbour<Links>;

    static ReplaySystemHUD* create();
    ReplaySystemHUD();
    ~ReplaySystemHUD() override;

    bool init() override { return true; }
    void show();
    void hide();
    void updateStatus();
    void updateHUD();

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPage(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPlay(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSave(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDel(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override { return rowCount; }
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}

    // The part of a path after its last "/".
    static std::string fileNameOf(const std::string& path);
    // The path a recording is kept under: its file name without its first "-Auto".
    static std::string keptPathOf(const std::string& path);

    int getPage() const { return page; }
    engine::Node* getWindowRoot() const { return windowRoot; }
    engine::ui::TableView* getTableView() const { return tableView; }

private:
    void build();

    engine::Node* windowRoot = nullptr;
    engine::Timeline* windowTimeline = nullptr;
    int page = 0;
    engine::ui::TableView* tableView = nullptr;
    int rowCount = 0;
    engine::Node* rowTemplate = nullptr;
    // Cleared when the window goes: a confirmation answered later must not touch it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

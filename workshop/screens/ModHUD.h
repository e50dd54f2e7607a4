#pragma once

// The map editor's module window: lists the module files of one editor's folder, reads one,
// imports it into the current level, deletes it, exports the current level's play or data
// settings as a new module and turns a dragged region of the map into a combined entity.

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"

namespace engine::ui {
class Text;
class TextField;
}  // namespace engine::ui
namespace pto::mapeditor {
class DataEditorLevelData;
class MapEditor_CombinedEntity;
class PlayEditorLevelData;
}  // namespace pto::mapeditor

class ModHUD : public engine::Layer, public engine::ui::TableViewDataSource, public engine::ui::TableViewDelegate {
public:
    enum ModType { MOD_TYPE_COMBINED_ENTITY = 0, MOD_TYPE_PLAY = 1, MOD_TYPE_DATA = 2, MOD_TYPE_NONE = 3 };
    enum HudType { HUD_TYPE_MOD = 0, HUD_TYPE_IMPORT = 1, HUD_TYPE_CONFIRM = 2, HUD_TYPE_NONE = 3 };

    static constexpr const char* kChildName = "ModHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_Mod.csb";

    // Replaces the parent's module window with a new one built as `type` (none: unbuilt), the
    // confirmation on the box of cells it combines; null for a null parent or a build that failed.
    static ModHUD* Open(engine::Node* parent, HudType type = HUD_TYPE_NONE, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0);
    static ModHUD* create();
    ~ModHUD() override;

    // Builds the window once and shows the page; false when the layout does not load.
    bool InitUI(HudType type);
    void SwitchType(HudType type);
    void refreshModList(ModType type);

    void onClickCloseBtn(engine::Ref* sender);
    void onClickImportBtn_ModHUD(engine::Ref* sender);
    void onClickExportBtn_ModHUD(engine::Ref* sender);
    void onClickImportBtn_ImportHUD(engine::Ref* sender);
    void onClickCancelBtn_ImportHUD(engine::Ref* sender);
    void onClickDeleteBtn_ImportHUD(engine::Ref* sender);
    void onClickExportBtn_ConfirmHUD(engine::Ref* sender);
    void onClickCancelBtn_ConfirmHUD(engine::Ref* sender);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    HudType hudType = HUD_TYPE_NONE;
    ModType modType = MOD_TYPE_NONE;
    // The combined entity's region in map cells, corners included (the combine gesture's).
    int combineMinX = 0;
    int combineMinY = 0;
    int combineMaxX = 0;
    int combineMaxY = 0;
    std::vector<std::string> combinedEntityNames;
    std::vector<std::string> playModNames;
    std::vector<std::string> dataModNames;
    std::unique_ptr<pto::mapeditor::MapEditor_CombinedEntity> selectedCombinedEntity;
    std::unique_ptr<pto::mapeditor::PlayEditorLevelData> selectedPlayMod;
    std::unique_ptr<pto::mapeditor::DataEditorLevelData> selectedDataMod;

    engine::Node* rootNode = nullptr;
    engine::ui::Text* introduceText = nullptr;
    engine::ui::TableView* modTableView = nullptr;
    engine::ui::TextField* nameField = nullptr;
    engine::ui::TextField* introduceField = nullptr;
    engine::Node* modNode = nullptr;

private:
    void close();
    // The list of a kind and its editor's module folder (empty without the editor).
    std::vector<std::string>* namesOf(ModType type);
    std::string folderOf(ModType type) const;
    // Reads the i-th listed file of the current kind into its selection slot.
    void selectRow(long index);
    engine::Node* rowTemplate() const;
};

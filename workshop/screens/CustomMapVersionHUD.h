#pragma once

// A map's version window ("CustomMapVersionHUD"): the map's information block, a version table,
// a room password field filled through the numeric keypad and a create button. Nothing opens it
// yet: the table has no rows and the create button no action.

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "ui/features/rooms/RoomPassward.h"

namespace engine::ui {
class TextField;
}

class CustomMapVersionHUD : public engine::Layer,
                            public engine::ui::TableViewDataSource,
                            public engine::ui::TableViewDelegate,
                            public RoomPassward::Owner {
public:
    static constexpr const char* kChildName = "CustomMapVersionHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_MapInfo_Version.csb";
    static constexpr int kPasswordSetText = 3501;

    // Null when the layout does not load.
    static CustomMapVersionHUD* create();

    void onClickCloseBtn(engine::Ref* sender);
    void onClickPasswordButton(engine::Ref* sender);
    // Its keypad confirmed: the password field shows the digits.
    void passwordChosen(const std::string& digits) override;
    void onClickCreateButton(engine::Ref* sender);
    void initVersionList();
    void loadVersionList(bool keep);
    void deInit() {}

    engine::Size cellSizeForTable(engine::ui::TableView*) override { return engine::Size(); }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView*, long) override { return nullptr; }
    long numberOfCellsInTableView(engine::ui::TableView*) override { return 0; }
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}

    engine::Node* rootNode() const { return rootNode_; }
    engine::ui::TextField* passwordField() const { return passwordField_; }
    engine::ui::TableView* versionTableView() const { return versionTableView_; }

private:
    bool build();

    engine::Node* rootNode_ = nullptr;
    engine::Node* nameText_ = nullptr;
    engine::Node* versionText_ = nullptr;
    engine::Node* iconImage_ = nullptr;
    engine::Node* introductionText_ = nullptr;
    engine::Node* ruleText_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
    engine::ui::TableView* versionTableView_ = nullptr;
};

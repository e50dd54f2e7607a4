/*
 * Runs a window of three pages: one to choose a kind of module, one to list and import files, one
 * to name a new module. modType decides which name list, folder and selection slot the handlers
 * work on, so it is set before the list is refreshed. Names go from the kind's folder into its
 * vector and on to the table's rows; a touched row is read into the slot that Import and Delete
 * then use. Export runs the other way, from the confirmation page's text fields to the kind's
 * editor.
 */
#include "workshop/screens/ModHUD.h"

#include <algorithm>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/Event.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"
#include "session/FileUtilsExt.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace me = pto::mapeditor;

namespace {

WorkshopMgr& workshopMgr() { return WorkshopMgr::Instance(); }
MapEditorMgr* mapEditor() { return workshopMgr().m_pMapEditorMgr; }
PlayEditorMgr* playEditor() { return workshopMgr().m_pPlayEditorMgr.get(); }
DataEditorMgr* dataEditor() { return workshopMgr().m_pDataEditorMgr.get(); }

// Indexed by HudType: 0 is the choice of kind, 1 the import list, 2 the confirmation. SwitchType
// relies on this order matching the enum.
const char* const kPages[] = {"Root/Page/Page_1", "Root/Page/Page_2", "Root/Page/Page_3"};

// The touch lies inside the node's bounding box, taken in world space.
bool touchInside(const engine::Node* n, const engine::Vec2& at) {
    // getBoundingBox answers in the parent's coordinates, so the origin has to go through the
    // parent's conversion. A node without a parent has no such space and counts as not touched.
    if (n == nullptr || n->getParent() == nullptr) return false;
    engine::Rect box = n->getBoundingBox();
    box.origin = n->getParent()->convertToWorldSpace(box.origin);
    return box.containsPoint(at);
}

// Reads a module file of one message class into `slot` (emptied first); true when one was read.
template <class T>
bool readModule(const std::string& path, std::unique_ptr<T>& slot) {
    // The slot is emptied before the read, so a file that fails to parse leaves no earlier module
    // selected, and Import or Delete cannot act on the previous row's choice. The slot then owns
    // the message that was read.
    slot.reset();
    slot.reset(FilePtoHelper::ReadPtoFromFile<T>(path.c_str()));
    if (!slot) engine::log("ModHUD: %s is no module of its kind; nothing selected", path.c_str());
    return slot != nullptr;
}

}  // namespace

// Registers Open during static initialization; the constant exists for that side effect, not for
// its value. The six names stand in the order of Open's parameters, so a changed signature needs a
// changed list.
[[maybe_unused]] const bool kModOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&ModHUD::Open>({"parent", "type", "x0", "y0", "x1", "y1"});

ModHUD* ModHUD::create() { return engine::createObject<ModHUD>(); }

// The old window goes before the new one is built, so a failed build leaves the parent with no
// module window at all. The new one is added under kChildName, which is how the next call finds
// it.
ModHUD* ModHUD::Open(engine::Node* parent, HudType type, int x0, int y0, int x1, int y1) {
    if (parent == nullptr) return nullptr;
    // Only an older module window under the name is replaced, never another kind of child.
    if (auto* old = dynamic_cast<ModHUD*>(parent->getChildByName(kChildName))) old->removeFromParentAndCleanup(true);
    ModHUD* window = ui::neighbours::openWindow<ModHUD>(
        parent,
        [](HudType kind, int minX, int minY, int maxX, int maxY) -> ModHUD* {
            ModHUD* made = create();
            // HUD_TYPE_NONE skips InitUI and gives a bare window without layout or table; a later
            // InitUI call can still build it.
            if (made == nullptr || (kind != HUD_TYPE_NONE && !made->InitUI(kind))) return nullptr;
            // The corners may be stored after InitUI because building does not read them. They are
            // used when the confirmation page's export button is pressed.
            made->combineMinX = minX;
            made->combineMinY = minY;
            made->combineMaxX = maxX;
            made->combineMaxY = maxY;
            return made;
        },
        type, x0, y0, x1, y1);
    if (window == nullptr) return nullptr;
    parent->addChild(window, 0, kChildName);
    return window;
}

// Defaulted here and not in the header: the header only forward-declares the message classes, and
// the unique_ptr slots need their full definitions to delete them.
ModHUD::~ModHUD() = default;

bool ModHUD::InitUI(HudType type) {
    // rootNode marks the layout as built. A second call skips the whole block, so handlers, table
    // and back key are not added twice, and just changes the page.
    if (rootNode == nullptr) {
        engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
        if (root == nullptr) {
            engine::log("ModHUD: %s does not load\n", kLayout);
            return false;
        }
        addChild(root, 0, "ModWnd");
        rootNode = root;
        for (const char* path : {"Root/Space", "Root/Btn_Close"})
            workshop::kit::bindEnded(root, path, [this](engine::Ref* s) { onClickCloseBtn(s); });
        for (int kind = 0; kind < 3; ++kind) {
            engine::Node* cell = nodes::child(root, std::string(kPages[0]) + "/Cell_" + std::to_string(kind + 1));
            if (cell == nullptr) continue;
            if (engine::Node* b = nodes::child(cell, "Btn_1")) {
                // The tag carries the ModType to the shared click handler. Cell names count from 1
                // and tags from 0: Cell_2 gets tag 1, which is MOD_TYPE_PLAY.
                b->setTag(kind);
                workshop::kit::bindEnded(b, [this](engine::Ref* s) { onClickImportBtn_ModHUD(s); });
            }
            if (engine::Node* b = nodes::child(cell, "Btn_2")) {
                b->setTag(kind);
                workshop::kit::bindEnded(b, [this](engine::Ref* s) { onClickExportBtn_ModHUD(s); });
            }
        }
        if (engine::Node* page = nodes::child(root, kPages[1])) {
            workshop::kit::bindEnded(page, "Btn_1", [this](engine::Ref* s) { onClickImportBtn_ImportHUD(s); });
            workshop::kit::bindEnded(page, "Btn_2", [this](engine::Ref* s) { onClickCancelBtn_ImportHUD(s); });
            workshop::kit::bindEnded(page, "Btn_3", [this](engine::Ref* s) { onClickDeleteBtn_ImportHUD(s); });
            introduceText = nodes::childAs<engine::ui::Text>(page, "Introduce");
            if (introduceText != nullptr) introduceText->setString("");
            modNode = nodes::child(page, "Mod");
            auto* list = nodes::childAs<engine::ui::ListView>(modNode, "List");
            nodes::show(nodes::child(modNode, "Cell"), false);
            if (list != nullptr) {
                // The layout's own list serves as a placeholder: it is hidden and emptied, and the
                // table takes over its size, anchor and position.
                list->setVisible(false);
                list->removeAllItems();
                modTableView = engine::ui::TableView::create(this, list->getContentSize());
                modTableView->setDirection(engine::ui::TableView::Direction::Vertical);
                // Without this the table could ignore its anchor point when placed, and the anchor
                // and position copied from the list would not put it on the list's spot.
                modTableView->setIgnoreAnchorPointForPosition(false);
                modTableView->setAnchorPoint(list->getAnchorPoint());
                modTableView->setPosition(list->getPosition());
                modTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
                modTableView->setDelegate(this);
                modNode->addChild(modTableView);
                // In a window made by Open modType is still MOD_TYPE_NONE here, so the row count
                // is 0 and the table starts empty until refreshModList runs.
                modTableView->reloadData();
            }
        }
        if (engine::Node* page = nodes::child(root, kPages[2])) {
            nameField = nodes::childAs<engine::ui::TextField>(page, "Name/TextField");
            introduceField = nodes::childAs<engine::ui::TextField>(page, "Introduce/TextField");
            workshop::kit::bindEnded(page, "Btn_1", [this](engine::Ref* s) { onClickExportBtn_ConfirmHUD(s); });
            workshop::kit::bindEnded(page, "Btn_2", [this](engine::Ref* s) { onClickCancelBtn_ConfirmHUD(s); });
        }
        ui::common::addBackKeyListener(this, [this] { close(); });
    }
    SwitchType(type);
    // A window opened straight on the confirmation page has had no kind chosen on the first page.
    // Setting it here makes export call AddCombinedEntity, and makes cancel close the window.
    if (type == HUD_TYPE_CONFIRM) modType = MOD_TYPE_COMBINED_ENTITY;
    return true;
}

// Shows the page whose index equals the type and hides the other two: HUD_TYPE_IMPORT is 1, so
// Page_2 shows. HUD_TYPE_NONE is 3, matches no index and hides all three. The early return keeps a
// repeated call from touching the nodes.
void ModHUD::SwitchType(HudType type) {
    if (type == hudType) return;
    hudType = type;
    for (int i = 0; i < 3; ++i) nodes::show(nodes::child(rootNode, kPages[i]), static_cast<int>(type) == i);
}

// Returns a pointer into the window itself, or null for MOD_TYPE_NONE, so callers test it before
// use.
std::vector<std::string>* ModHUD::namesOf(ModType type) {
    switch (type) {
        case MOD_TYPE_COMBINED_ENTITY: return &combinedEntityNames;
        case MOD_TYPE_PLAY: return &playModNames;
        case MOD_TYPE_DATA: return &dataModNames;
        default: return nullptr;
    }
}

// File names are appended to this string without a separator, so the folder has to end in one. An
// empty result means there is no folder to work in, and listing, reading and deleting all stop on
// it.
std::string ModHUD::folderOf(ModType type) const {
    switch (type) {
        case MOD_TYPE_COMBINED_ENTITY: return mapEditor() != nullptr ? mapEditor()->m_strModuleDir : std::string();
        case MOD_TYPE_PLAY: return playEditor() != nullptr ? playEditor()->moduleFolder() : std::string();
        case MOD_TYPE_DATA: return dataEditor() != nullptr ? dataEditor()->moduleFolder() : std::string();
        default: return {};
    }
}

// The names are cleared before the folder is looked at, so a missing editor gives an empty list,
// not a stale one. The table counts its rows through modType, so the caller sets modType to the
// same kind first.
void ModHUD::refreshModList(ModType type) {
    if (std::vector<std::string>* names = namesOf(type)) {
        names->clear();
        const std::string folder = folderOf(type);
        if (!folder.empty()) {
            FileUtilsExt* files = FileUtilsExt::getInstance();
            // A copy: the walk's list is the utility's own and the next walk refills it.
            const std::vector<std::string> paths = files->WalkPath(folder);
            for (const std::string& path : paths) {
                std::string name;
                // Paths that are not existing files, or that yield no file name, are left out. The
                // bare name is kept because selectRow joins it to the folder again.
                if (!engine::FileUtils::getInstance().isFileExist(path) || !files->GetFileName(path, &name)) continue;
                if (!name.empty()) names->push_back(name);
            }
        }
    }
    if (modTableView != nullptr) modTableView->reloadData();
}

// Removal can drop the last reference and destroy the window, so callers make this their last step
// and touch no member afterwards.
void ModHUD::close() { removeFromParentAndCleanup(true); }

void ModHUD::onClickCloseBtn(engine::Ref*) { close(); }

void ModHUD::onClickImportBtn_ModHUD(engine::Ref* sender) {
    const int kind = nodes::tagOf(sender);
    // The range is checked before the cast, so a sender with a foreign tag cannot put modType
    // outside the three kinds.
    if (kind < MOD_TYPE_COMBINED_ENTITY || kind > MOD_TYPE_DATA) return;
    modType = static_cast<ModType>(kind);
    refreshModList(modType);
    SwitchType(HUD_TYPE_IMPORT);
}

void ModHUD::onClickExportBtn_ModHUD(engine::Ref* sender) {
    const int kind = nodes::tagOf(sender);
    if (kind < MOD_TYPE_COMBINED_ENTITY || kind > MOD_TYPE_DATA) return;
    modType = static_cast<ModType>(kind);
    // Play and data settings need a name and description first, so they go to the confirmation
    // page. A combined entity also needs a region of the map, which this page does not have, so
    // the map editor takes over.
    if (modType != MOD_TYPE_COMBINED_ENTITY) {
        SwitchType(HUD_TYPE_CONFIRM);
        return;
    }
    if (MapEditorMgr* editor = mapEditor()) editor->ExportCombinedEntity();
}

// Hands the selected module to the editor of its kind. With nothing selected or no editor the
// level is left alone, yet the window still closes.
void ModHUD::onClickImportBtn_ImportHUD(engine::Ref*) {
    switch (modType) {
        case MOD_TYPE_DATA:
            if (DataEditorMgr* editor = dataEditor(); editor != nullptr && selectedDataMod)
                editor->LoadDataFromProto(editor->curLevel(), *selectedDataMod, true);
            break;
        case MOD_TYPE_PLAY:
            if (PlayEditorMgr* editor = playEditor(); editor != nullptr && selectedPlayMod)
                editor->ImportLevelData(*selectedPlayMod);
            break;
        case MOD_TYPE_COMBINED_ENTITY:
            if (MapEditorMgr* editor = mapEditor(); editor != nullptr && selectedCombinedEntity) {
                // The current level is cleared first and the entity set after it; in the reverse
                // order the clearing would come on top of what was just imported.
                editor->ClearLevelData(editor->GetCurLevel(), true);
                editor->SetCombinedEntity(0, 0, selectedCombinedEntity.get());
            }
            break;
        default: break;
    }
    close();
}

void ModHUD::onClickCancelBtn_ImportHUD(engine::Ref*) { SwitchType(HUD_TYPE_MOD); }

void ModHUD::onClickDeleteBtn_ImportHUD(engine::Ref*) {
    std::vector<std::string>* names = namesOf(modType);
    const std::string folder = folderOf(modType);
    std::string name;
    bool selected = false;
    switch (modType) {
        case MOD_TYPE_COMBINED_ENTITY:
            // The name comes from inside the module that was read, not from the touched row. It
            // has to equal a listed file name, or the search below finds nothing and the file
            // stays.
            selected = selectedCombinedEntity != nullptr;
            if (selected) name = selectedCombinedEntity->name();
            break;
        case MOD_TYPE_PLAY:
            selected = selectedPlayMod != nullptr;
            if (selected) name = selectedPlayMod->name();
            break;
        case MOD_TYPE_DATA:
            selected = selectedDataMod != nullptr;
            if (selected) name = selectedDataMod->name();
            break;
        default: break;
    }
    // Only a name the folder listing holds is removed: that confines the delete to the folder.
    if (selected && names != nullptr && !names->empty() && !folder.empty()) {
        auto it = std::find(names->begin(), names->end(), name);
        if (it != names->end()) {
            // The entry leaves the list whether or not the file could be removed; a failure is
            // logged, and the next refreshModList lists the file again if it still exists.
            names->erase(it);
            if (!engine::FileOps::removeFile(folder + name)) engine::log("ModHUD: %s%s was not removed", folder.c_str(), name.c_str());
            if (modType == MOD_TYPE_COMBINED_ENTITY) {
                // No null check is needed: folderOf gives an empty folder for this kind when there
                // is no map editor, and that case has been ruled out above.
                mapEditor()->DelCombinedEntity(name);
                selectedCombinedEntity.reset();
            } else if (modType == MOD_TYPE_PLAY) {
                selectedPlayMod.reset();
            } else {
                selectedDataMod.reset();
            }
        }
    }
    if (modTableView != nullptr) modTableView->reloadData();
}

void ModHUD::onClickExportBtn_ConfirmHUD(engine::Ref*) {
    const std::string name = nameField != nullptr ? nameField->getString() : std::string();
    const std::string desc = introduceField != nullptr ? introduceField->getString() : std::string();
    // The name becomes a file of the editor's folder: anything but a plain file name is refused
    // and the page stays open for another.
    if (!WorkshopMgr::IsPlainFileName(name)) {
        engine::log("ModHUD: module name \"%s\" is not a plain file name; nothing exported", name.c_str());
        return;
    }
    switch (modType) {
        case MOD_TYPE_DATA:
            if (DataEditorMgr* editor = dataEditor()) editor->ExportLevelData(name, desc);
            break;
        case MOD_TYPE_PLAY:
            if (PlayEditorMgr* editor = playEditor()) editor->ExportLevelData(name, desc);
            break;
        case MOD_TYPE_COMBINED_ENTITY:
            if (MapEditorMgr* editor = mapEditor())
                editor->AddCombinedEntity(name, desc, combineMinX, combineMinY, combineMaxX, combineMaxY);
            break;
        default: break;
    }
    // Reached once the name is accepted, so the window closes after the export call without
    // looking at its outcome.
    close();
}

void ModHUD::onClickCancelBtn_ConfirmHUD(engine::Ref*) {
    // The combine gesture opened the page directly: there is no list to go back to.
    if (modType == MOD_TYPE_COMBINED_ENTITY) {
        close();
        return;
    }
    SwitchType(HUD_TYPE_MOD);
}

engine::Node* ModHUD::rowTemplate() const { return nodes::child(modNode, "Cell"); }

engine::Size ModHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    const engine::Node* row = rowTemplate();
    return row != nullptr ? row->getContentSize() : engine::Size();
}

long ModHUD::numberOfCellsInTableView(engine::ui::TableView*) {
    const std::vector<std::string>* names = namesOf(modType);
    return names != nullptr ? static_cast<long>(names->size()) : 0;
}

// A reused cell already has its "Cell" row, so the template is cloned just for new cells and the
// texts are written again each time. Without a template the bare cell is returned.
engine::ui::TableViewCell* ModHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) {
        const engine::Node* from = rowTemplate();
        row = from != nullptr ? from->clone() : nullptr;
        if (row == nullptr) return cell;
        row->setPosition(engine::Vec2(0, 0));
        nodes::disableTouch(row);
        // The template was hidden in InitUI and its clone may start hidden too, so it is shown
        // explicitly.
        row->setVisible(true);
        cell->addChild(row, 1, "Cell");
    }
    // The tag is how tableCellTouched learns the row. It must be renewed on reuse, or a cell that
    // last showed row 2 and now shows row 9 would still select row 2.
    cell->setTag(static_cast<int>(idx));
    const std::vector<std::string>* names = namesOf(modType);
    nodes::setTextAt(row, "Num", std::to_string(idx));
    if (names != nullptr && idx >= 0 && static_cast<std::size_t>(idx) < names->size())
        nodes::setTextAt(row, "Name", (*names)[static_cast<std::size_t>(idx)]);
    return cell;
}

void ModHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    // The touch has to fall on the row's Back node; one elsewhere in the cell selects nothing.
    if (!touchInside(nodes::child(cell, "Cell/Back"), touch->getLocation())) return;
    selectRow(cell->getTag());
}

// The index is checked against the current list because it comes from a cell's tag. desc points
// into the message held by the slot, so it stays valid until the text is copied to the label, and
// it stays null when the read fails.
void ModHUD::selectRow(long index) {
    const std::vector<std::string>* names = namesOf(modType);
    const std::string folder = folderOf(modType);
    if (names == nullptr || folder.empty() || index < 0 || static_cast<std::size_t>(index) >= names->size()) return;
    const std::string path = folder + (*names)[static_cast<std::size_t>(index)];
    const std::string* desc = nullptr;
    switch (modType) {
        case MOD_TYPE_COMBINED_ENTITY:
            if (readModule(path, selectedCombinedEntity)) desc = &selectedCombinedEntity->desc();
            break;
        case MOD_TYPE_PLAY:
            if (readModule(path, selectedPlayMod)) desc = &selectedPlayMod->desc();
            break;
        case MOD_TYPE_DATA:
            if (readModule(path, selectedDataMod)) desc = &selectedDataMod->desc();
            break;
        default: break;
    }
    if (desc != nullptr && introduceText != nullptr) introduceText->setString(*desc);
}

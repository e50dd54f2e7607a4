/*
 * Shows a map's settings as rows of text and changes each through a popup. A row's button carries
 * the setting's kind as its tag: InitEnumBtn and InitTextBtn set it, and the click handlers and
 * row updates read it back. A click fills a popup from what mgr() holds and keeps the kind in
 * m_iEditType. The popup answers on the event bus with a value but no kind, so the completion
 * handlers pick the setter by m_iEditType. WorkshopConfigHUD adds tabs and pages, and applies an
 * answer only while its owner shows it.
 */
#include "workshop/ui/WorkshopConfigHUD.h"

#include <cstddef>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/ui/EditorTouch.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/ui/ValueEditPanels.h"
#include "workshop/ui/WorkshopEditorUILayer.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;

namespace {

WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }

// Decides in refreshRow whether a kind is read as a string; the other kinds are read as lists of
// choice indices.
bool isTextType(int type) { return type == 2 || type == 3 || type == 4 || type == 6 || type == 7 || type == 8; }

// Null both when the kind maps to id 0, which stands for no record and is not looked up, and when
// the table has no such entry.
const cfg::EnumTypeParamConfig* enumRecord(int type) {
    const int id = WorkshopMgr::GetParamConfigId(type);
    return id != 0 ? TableConfigs::get<cfg::EnumTypeParamConfig>(id) : nullptr;
}
const cfg::TextTypeParamConfig* textRecord(int type) {
    const int id = WorkshopMgr::GetParamConfigId(type);
    return id != 0 ? TableConfigs::get<cfg::TextTypeParamConfig>(id) : nullptr;
}

// The choice at `index`, null outside the list.
const cfg::EnumTypeParamConfig::EnumValueConfig* choiceAt(const cfg::EnumTypeParamConfig& record, int index) {
    // A slot inside the range can still hold no choice, so callers test the pointer and not just
    // the index. The record keeps ownership.
    if (index < 0 || static_cast<std::size_t>(index) >= record.Choices.size()) return nullptr;
    return record.Choices[static_cast<std::size_t>(index)].get();
}

// Reads back the kind stored as the button's tag, so a row can be redrawn without being told its
// kind. Gives -1 for a null row or one without Btn_Hot.
int rowType(const engine::Node* row) {
    const engine::Node* button = row != nullptr ? row->getChildByName("Btn_Hot") : nullptr;
    return button != nullptr ? button->getTag() : -1;
}

// Null when there is no map editor as well as when the editor has no current level;
// GetDefaultIntValue tells the two apart by testing the editor itself.
MapEditorMgr::LevelData* currentLevel() {
    MapEditorMgr* editor = mgr().m_pMapEditorMgr;
    return editor != nullptr ? editor->GetCurLevel() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- base

bool WorkshopConfigBase::init() {
    // The rows are built before the popup results are subscribed to, and a failed layer gets
    // neither.
    if (!engine::Layer::init()) return false;
    initUI();
    // The value editors this panel opens tell their end on the bus.
    m_notices.onEvent(&LogicEventSystem::EnumValueEditComplete, [this](const LogicEventArgs& a) { onEnumValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::TextValueEditComplete, [this](const LogicEventArgs& a) { onTextValueEditComplete(a); });
    m_redraw.open();
    return true;
}

// The handlers registered in init capture this, so the subscriptions have to end before the panel
// does.
void WorkshopConfigBase::deInit() { m_notices.close(); }

// Walks the whole range of kinds; refreshRow passes over those that have no row on this panel.
void WorkshopConfigBase::drawRows() {
    for (int t = 0; t < kTypeCount; ++t) refreshRow(t);
}

// Binds the row's button first and only then looks for a value. Without a value the button still
// opens its popup, but the row is not recorded in m_pRows and keeps the text of its layout.
void WorkshopConfigBase::InitEnumBtn(int type, engine::Node* row) {
    if (row == nullptr) return;
    if (auto* button = nodes::childAs<engine::ui::Widget>(row, "Btn_Hot")) {
        // Must come before UpdateEnumBtn below, which finds its record through this tag.
        button->setTag(type);
        button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickEnumBtn(s, t); });
    }
    std::vector<int> value;
    if (!intValue(type, value)) return;
    // The kind indexes a fixed array, so one outside 0 to kTypeCount - 1 is drawn once here but
    // not stored.
    if (type >= 0 && type < kTypeCount) m_pRows[type] = row;
    UpdateEnumBtn(row, value);
}

// Same order as InitEnumBtn: tag, listener, value, record the row, draw. UpdateTextBtn also
// depends on the tag being set.
void WorkshopConfigBase::InitTextBtn(int type, engine::Node* row) {
    if (row == nullptr) return;
    if (auto* button = nodes::childAs<engine::ui::Widget>(row, "Btn_Hot")) {
        button->setTag(type);
        button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTextBtn(s, t); });
    }
    std::string value;
    if (!textValue(type, value)) return;
    if (type >= 0 && type < kTypeCount) m_pRows[type] = row;
    UpdateTextBtn(row, value);
}

bool WorkshopConfigBase::GetDefaultIntValue(WorkshopMgr::DetailMapInfoUpdateType type, std::vector<int>& out) {
    // Cleared up front so that a false return leaves an empty list, which onClickEnumBtn takes as
    // the sign to preselect the record's default.
    out.clear();
    switch (type) {
        case WorkshopMgr::kUpdateCover: out.push_back(mgr().GetCurMapCoverId()); return true;
        case WorkshopMgr::kUpdateModId: out.push_back(mgr().m_iCurModId); return true;
        case WorkshopMgr::kUpdateModVersionType: out.push_back(mgr().m_iCurModVersionType); return true;
        case WorkshopMgr::kUpdateMapStyle: WorkshopMgr::ParseMapStyleAsEnumIndex(out, mgr().GetCurMapStyle()); return true;
        case WorkshopMgr::kUpdateLevelBgm:
        case WorkshopMgr::kUpdateLevelGab:
        case WorkshopMgr::kUpdateLevelMushroom: {
            // Without an editor none of the level settings has a value. With an editor but no
            // level, music and gab fall back to index 0, while the mushroom list reports failure.
            if (mgr().m_pMapEditorMgr == nullptr) return false;
            const MapEditorMgr::LevelData* level = currentLevel();
            if (type == WorkshopMgr::kUpdateLevelMushroom) {
                if (level == nullptr) return false;
                // The list may be empty and still count as a value; UpdateEnumBtn then leaves the
                // row as it was.
                out = level->mushrooms;
                return true;
            }
            const int index = level == nullptr ? 0 : type == WorkshopMgr::kUpdateLevelBgm ? level->bgmIndex : level->gabIndex;
            out.push_back(index);
            return true;
        }
        default: return false;
    }
}

// Leaves out untouched for a kind it does not know, unlike GetDefaultIntValue, which empties it.
// onClickTextBtn relies on this to keep the default text it put there.
bool WorkshopConfigBase::GetDefaultTextValue(int type, std::string& out) {
    switch (type) {
        case WorkshopMgr::kUpdateMapName: out = mgr().GetCurMapName(); return true;
        case WorkshopMgr::kUpdateMapDesc: out = mgr().GetCurMapDesc(); return true;
        case WorkshopMgr::kUpdateRule: out = mgr().GetCurMapDetailDesc(); return true;
        case WorkshopMgr::kUpdateModName: out = mgr().m_strCurModName; return true;
        case WorkshopMgr::kUpdateModDesc: out = mgr().m_strCurModDesc; return true;
        case WorkshopMgr::kUpdateModDetailDesc: out = mgr().m_strCurModDetailDesc; return true;
        default: return false;
    }
}

void WorkshopConfigBase::UpdateEnumBtn(engine::Node* row, const std::vector<int>& indices) {
    // An empty selection stops here because the code below reads the front entry and the one at
    // shown - 1.
    if (row == nullptr || indices.empty()) return;
    const cfg::EnumTypeParamConfig* record = enumRecord(rowType(row));
    if (record == nullptr) return;
    const auto labelOf = [record](int index) {
        const auto* choice = choiceAt(*record, index);
        return choice != nullptr ? choice->Label : std::string();
    };
    // At most three labels fit the row. Indices {5, 2, 9, 4} give shown = 3: the labels of 5, 2
    // and 9 joined by commas, then kMoreText for the fourth. Exactly three indices get no
    // kMoreText.
    const std::size_t shown = indices.size() < 3 ? indices.size() : 3;
    std::string text;
    // Stops one short of the last shown entry, which is handled separately below. An index without
    // a choice is skipped together with its separator.
    for (std::size_t k = 0; k + 1 < shown; ++k)
        if (choiceAt(*record, indices[k]) != nullptr) text += labelOf(indices[k]) + ", ";
    // The last shown entry decides the ending. If it has no choice, the default's label takes its
    // place and kMoreText is left out: {0, 99} with no choice 99 reads as label 0, a comma and the
    // default label.
    const int last = indices[shown - 1];
    if (choiceAt(*record, last) != nullptr) {
        text += labelOf(last);
        if (indices.size() > 3) text += kMoreText;
    } else {
        text += labelOf(record->DefaultIndex);
    }
    nodes::setText(row->getChildByName("Value"), text);
    // The icon follows the first index, not the last one shown. If neither that index nor the
    // default has a choice, the current frame stays.
    if (engine::Node* icon = row->getChildByName("Icon")) {
        const auto* first = choiceAt(*record, indices.front());
        if (first == nullptr) first = choiceAt(*record, record->DefaultIndex);
        if (first != nullptr) nodes::loadFrame(icon, first->Value);
    }
}

void WorkshopConfigBase::UpdateTextBtn(engine::Node* row, const std::string& text) {
    // The button is checked because it holds the tag, and the record because a row whose kind has
    // no text record must not be overwritten.
    if (row == nullptr || row->getChildByName("Btn_Hot") == nullptr || textRecord(rowType(row)) == nullptr) return;
    nodes::setText(row->getChildByName("Value"), text);
}

void WorkshopConfigBase::onClickEnumBtn(engine::Ref* sender, TouchEventType type) {
    // The listener is called for the other touch phases too; only the end of a touch opens the
    // popup.
    if (!editor_touch::ended(type)) return;
    // Comes before the popup reads its starting value through mgr(); both completion handlers make
    // the same call before they write.
    selectOwnMap();
    const int property = nodes::tagOf(sender);
    // The map's setting as the workshop holds it when the popup opens.
    EnumValueEditPanel* panel = ui::neighbours::openWindow<EnumValueEditPanel>(
        this,
        [](int kind) -> EnumValueEditPanel* {
            // The lambda captures nothing: the kind arrives as its argument, passed as property
            // after it. Returning null means no popup is added.
            const cfg::EnumTypeParamConfig* record = enumRecord(kind);
            if (record == nullptr) return nullptr;
            EnumValueEditPanel* made = EnumValueEditPanel::create();
            if (made == nullptr || !made->initLayer(record->Name, record->Desc, record->MaxSelect)) return nullptr;
            // A missing choice still adds an entry with empty text, so that entry positions stay
            // equal to the indices in Choices. The selection, the default and the returned result
            // all use those indices.
            for (const auto& choice : record->Choices) made->addEnumValue(choice ? choice->Label : std::string(), false);
            std::vector<int> selection;
            GetDefaultIntValue(static_cast<WorkshopMgr::DetailMapInfoUpdateType>(kind), selection);
            // Covers a failed read as well as a stored list that is empty, so the popup starts
            // with the default picked.
            if (selection.empty()) selection.push_back(record->DefaultIndex);
            for (int index : selection) made->addSelectedValue(index, false);
            made->addDefaultValue(record->DefaultIndex);
            // Entries and selections were added with refresh off; this one reload shows them all.
            made->refreshLayer();
            return made;
        },
        property);
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    // Set only once a popup is really added, since the result event does not say which setting it
    // belongs to.
    m_iEditType = property;
}

void WorkshopConfigBase::onClickTextBtn(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    selectOwnMap();
    const int property = nodes::tagOf(sender);
    TextValueEditPanel* panel = ui::neighbours::openWindow<TextValueEditPanel>(
        this,
        [](int kind) -> TextValueEditPanel* {
            const cfg::TextTypeParamConfig* record = textRecord(kind);
            if (record == nullptr) return nullptr;
            // Starts as the record's default and is replaced by the stored text for the six known
            // kinds, even when that text is empty.
            std::string start = record->DefaultText;
            GetDefaultTextValue(kind, start);
            TextValueEditPanel* made = TextValueEditPanel::create();
            return made != nullptr && made->initLayer(start, record->Name, record->Desc, record->DefaultText, record->MaxChars)
                       ? made
                       : nullptr;
        },
        property);
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    // Shared with the list popups, so it names the kind of whichever popup was opened last.
    m_iEditType = property;
}

bool WorkshopConfigBase::onEnumValueEditComplete(const LogicEventArgs& args) {
    // The bus hands over the base type; an event of another type, or one without values, changes
    // nothing. The emptiness test also makes front() below valid.
    const auto* chosen = dynamic_cast<const IntArrayArgs*>(&args);
    if (chosen == nullptr || chosen->values.empty()) return true;
    const std::vector<int>& selection = chosen->values;
    const int first = selection.front();
    selectOwnMap();
    // Single-choice settings take just the first index, while the map style and the mushrooms take
    // the whole selection. A text kind falls through to default and nothing is written.
    switch (m_iEditType) {
        case WorkshopMgr::kUpdateCover: mgr().SetCurMapCoverId(first); break;
        case WorkshopMgr::kUpdateModId: mgr().SetCurModId(first); break;
        case WorkshopMgr::kUpdateModVersionType: mgr().SetCurModVersionType(first); break;
        case WorkshopMgr::kUpdateMapStyle: mgr().SetCurMapStyle(selection); break;
        case WorkshopMgr::kUpdateLevelBgm:
            // The editor is tested again for each level setting, as the base class can reach this
            // point without one.
            if (MapEditorMgr* editor = mgr().m_pMapEditorMgr) editor->SetBGMEnumIndex(editor->GetCurLevel(), first);
            break;
        case WorkshopMgr::kUpdateLevelGab:
            if (MapEditorMgr* editor = mgr().m_pMapEditorMgr) editor->SetGABEnumIndex(editor->GetCurLevel(), first);
            break;
        case WorkshopMgr::kUpdateLevelMushroom:
            if (MapEditorMgr* editor = mgr().m_pMapEditorMgr)
                editor->SetMushroomEnumIndexList(editor->GetCurLevel(), selection);
            break;
        default: break;
    }
    return true;
}

bool WorkshopConfigBase::onTextValueEditComplete(const LogicEventArgs& args) {
    const auto* typed = dynamic_cast<const StringArgs*>(&args);
    // Unlike the list result, an empty one is accepted: clearing a text is a valid edit.
    if (typed == nullptr) return true;
    selectOwnMap();
    switch (m_iEditType) {
        case WorkshopMgr::kUpdateMapName: mgr().SetCurMapName(typed->text); break;
        case WorkshopMgr::kUpdateMapDesc: mgr().SetCurMapDesc(typed->text); break;
        case WorkshopMgr::kUpdateRule: mgr().SetCurMapDetailDesc(typed->text); break;
        case WorkshopMgr::kUpdateModName: mgr().SetCurModName(typed->text); break;
        case WorkshopMgr::kUpdateModDesc: mgr().SetCurModDesc(typed->text); break;
        case WorkshopMgr::kUpdateModDetailDesc: mgr().SetCurModDetailDesc(typed->text); break;
        default: break;
    }
    return true;
}

// Redraws one recorded row from the value mgr() holds now. If the value cannot be read, the row
// keeps what it shows.
void WorkshopConfigBase::refreshRow(int type) {
    engine::Node* target = row(type);
    if (target == nullptr) return;
    if (isTextType(type)) {
        std::string text;
        if (textValue(type, text)) UpdateTextBtn(target, text);
        return;
    }
    std::vector<int> value;
    if (intValue(type, value)) UpdateEnumBtn(target, value);
}

bool WorkshopConfigBase::intValue(int type, std::vector<int>& out) const {
    return GetDefaultIntValue(static_cast<WorkshopMgr::DetailMapInfoUpdateType>(type), out);
}

bool WorkshopConfigBase::textValue(int type, std::string& out) const { return GetDefaultTextValue(type, out); }

// ---------------------------------------------------------------- the settings panel

WorkshopConfigHUD* WorkshopConfigHUD::create() { return engine::createObject<WorkshopConfigHUD>(); }

// Null while the manager has no editor, so callers test it before using a level.
MapEditorMgr* WorkshopConfigHUD::mapEditor() { return mgr().m_pMapEditorMgr; }

bool WorkshopConfigHUD::init() {
    return WorkshopConfigBase::init();
}

void WorkshopConfigHUD::deInit() { WorkshopConfigBase::deInit(); }

void WorkshopConfigHUD::initUI() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRoot == nullptr) {
        engine::log("WorkshopConfigHUD: %s does not load\n", kLayout);
    } else {
        addChild(m_pRoot, 0, kRootName);
    }
    // Order matters: InitBasicUI fills m_pPage, which the two page builders read and return early
    // without. Both hide their page, so SetTab comes last to show the current one.
    InitBasicUI();
    InitDescPanel();
    InitSettingPanel();
    SetTab(m_iCurTab);
}

void WorkshopConfigHUD::InitBasicUI() {
    for (int i = 0; i < kTabCount; ++i) {
        // Layout names count from 1 while tags and array slots count from 0: i = 0 binds Tab_1
        // with tag 0 and stores Page_1 in slot 0.
        const std::string n = std::to_string(i + 1);
        m_pTabBtn[i] = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/TabBar/Tab_" + n);
        if (m_pTabBtn[i] != nullptr) {
            m_pTabBtn[i]->setTag(i);
            m_pTabBtn[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTab(s, t); });
        }
        m_pPage[i] = nodes::child(m_pRoot, "Root/Page/Page_" + n);
    }
    nodes::bindTouchAt(m_pRoot, "Root/Btn_Resize", [this](engine::Ref* s, TouchEventType t) { onClickResetSize(s, t); });
}

void WorkshopConfigHUD::InitDescPanel() {
    engine::Node* page = m_pPage[0];
    if (page == nullptr) return;
    InitEnumBtn(WorkshopMgr::kUpdateCover, page->getChildByName("SetIcon"));
    InitTextBtn(WorkshopMgr::kUpdateMapName, page->getChildByName("SetName"));
    InitTextBtn(WorkshopMgr::kUpdateMapDesc, page->getChildByName("SetIntroduction"));
    InitTextBtn(WorkshopMgr::kUpdateRule, page->getChildByName("SetRule"));
    InitEnumBtn(WorkshopMgr::kUpdateMapStyle, page->getChildByName("SetType"));
    // Hidden whatever the current tab is; SetTab decides visibility afterwards.
    page->setVisible(false);
    pto::mapeditor::DetailMapInfo map;
    // Without map data the tip keeps the state the layout gave it.
    if (!mgr().GetCurMapData(&map)) return;
    // The map shows its approved custom cover instead of the listed one.
    const bool approved = map.mapid() != 0 && !map.iconurl().empty() && map.useiconurl() && map.iconauditstatus() == 1;
    // All four conditions have to hold: a non-zero map id, an icon address, the flag to use it,
    // and audit status 1. If one fails, the tip is hidden.
    nodes::showAt(page, "SetIcon/Tip", approved);
}

void WorkshopConfigHUD::InitSettingPanel() {
    engine::Node* page = m_pPage[1];
    if (page == nullptr) return;
    InitEnumBtn(WorkshopMgr::kUpdateLevelBgm, page->getChildByName("SetBgm"));
    InitEnumBtn(WorkshopMgr::kUpdateLevelGab, page->getChildByName("SetFloor"));
    InitEnumBtn(WorkshopMgr::kUpdateLevelMushroom, page->getChildByName("SetMushroom"));
    page->setVisible(false);
}

// Exactly the page whose index equals tab is shown, and its button is the one that is not bright.
// A slot lacking its button or its page is skipped whole.
void WorkshopConfigHUD::SetTab(int tab) {
    m_iCurTab = tab;
    for (int i = 0; i < kTabCount; ++i) {
        if (m_pTabBtn[i] == nullptr || m_pPage[i] == nullptr) continue;
        m_pTabBtn[i]->setBright(tab != i);
        m_pPage[i]->setVisible(tab == i);
    }
}

void WorkshopConfigHUD::onClickTab(engine::Ref* sender, TouchEventType type) {
    // The button's tag is the tab index given to it in InitBasicUI.
    if (editor_touch::ended(type)) SetTab(nodes::tagOf(sender));
}

void WorkshopConfigHUD::onClickResetSize(engine::Ref*, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    // Removes the dialog of an earlier click by its name, so repeated clicks do not stack dialogs.
    if (engine::Node* old = getChildByName(kResizeName)) old->removeFromParentAndCleanup(true);
    int width = MapEditorMgr::kDefaultBlockNum;
    int height = MapEditorMgr::kDefaultBlockNum;
    // Three cases for the starting size: the level's own block counts, 0 by 0 when the editor has
    // no level, and kDefaultBlockNum both ways when there is no editor.
    if (mapEditor() != nullptr) {
        const MapEditorMgr::LevelData* level = mapEditor()->GetCurLevel();
        width = level != nullptr ? level->BlockNumX : 0;
        height = level != nullptr ? level->BlockNumY : 0;
    }
    engine::Node* dialog =
        ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get().makeCreateCustomMap(width, height, true);
    if (dialog != nullptr) addChild(dialog, 0, kResizeName);
}

// Popup results are broadcast, so a panel can hear answers meant for another. Only the one its
// owner reports as active may apply them; a panel without an owner never does.
bool WorkshopConfigHUD::shownByOwner() const { return m_pOwner != nullptr && m_pOwner->activePanel() == this; }

bool WorkshopConfigHUD::onEnumValueEditComplete(const LogicEventArgs& args) {
    // An editor is required here for every list setting, including map-wide ones such as the
    // cover, not just those of the level.
    if (shownByOwner() && mapEditor() != nullptr) WorkshopConfigBase::onEnumValueEditComplete(args);
    return true;
}

bool WorkshopConfigHUD::onTextValueEditComplete(const LogicEventArgs& args) {
    // Text settings belong to the map or mod rather than a level, so no editor is needed.
    if (shownByOwner()) WorkshopConfigBase::onTextValueEditComplete(args);
    return true;
}


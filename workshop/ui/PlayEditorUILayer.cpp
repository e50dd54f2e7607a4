/*
 * Edits the rules of one level as two tables: the entries of the current tab's play type, and the
 * parameters of the chosen entry. A tap on a tab or an entry sets the play type or selected row,
 * and both tables are then reloaded from the level data. Parameters are flattened into
 * m_vecCellInfo, and a row's place in that list is turned back into a path when it is read or
 * written. Value panels answer over the event bus, so m_iEditedRow keeps the row they were opened
 * for, and PlayEditorMgr does the writing.
 */
#include "workshop/ui/PlayEditorUILayer.h"

#include <algorithm>
#include <string>

#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/EditorPanelKit.h"
#include "workshop/ui/EditorTouch.h"
#include "workshop/ui/ValueEditPanels.h"

using engine::ui::TouchEventType;
using pto::mapeditor::DataInfo;
using pto::mapeditor::ParamData;
using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;
namespace kit = workshop::panelkit;
using WM = LogicWorkshopMgr;

const engine::Color4B PlayEditorUILayer::kActiveTabLabel(55, 67, 79, 255);
const engine::Color4B PlayEditorUILayer::kTabLabel(255, 255, 255, 255);

namespace {

// Row types of the entry table. Each value is also the number in its template's name: type 0 is
// cloned from Cell_0, 1 from Cell_1 and 2 from Cell_2.
constexpr int kCellConstant = 0;
constexpr int kCellUser = 1;
constexpr int kCellAdd = 2;

// Keeps the low 32 bits of the id, which is the key under which the config tables are searched.
int paramRecordId(const ParamData& p) { return static_cast<int>(static_cast<uint32_t>(p.id())); }

}  // namespace

PlayEditorUILayer* PlayEditorUILayer::create() { return engine::createObject<PlayEditorUILayer>(); }

// Borrowed from WorkshopMgr, which owns it, and fetched anew on every use instead of being kept.
// It can be null, so callers test it first.
PlayEditorMgr* PlayEditorUILayer::playEditor() { return WorkshopMgr::Instance().m_pPlayEditorMgr.get(); }

PlayEditorUILayer::PlayEditorUILayer() {
    if (playEditor() != nullptr) {
        // The trailing () sets every slot to null, which setTab relies on for tabs the layout does
        // not have. Without a play editor the arrays are not made, and a null m_pTabBtn then makes
        // the tab methods return at once.
        m_pTabBtn = new engine::ui::Widget*[kTabCount]();
        m_pTabTag = new engine::ui::Text*[kTabCount]();
    }
}

PlayEditorUILayer::~PlayEditorUILayer() {
    // The bus callbacks capture this, so the notices are closed before the members go.
    deInit();
    delete[] m_pTabBtn;
    delete[] m_pTabTag;
}

bool PlayEditorUILayer::init() {
    if (!engine::Layer::init()) return false;
    // Has to precede initUI, which ends by reloading the entry table; that table's add row takes
    // its text from this map.
    initMutableParamDescList();
    initUI();
    // The value editors this panel opens tell their end on the bus.
    m_notices.onEvent(&LogicEventSystem::NumberValueEditComplete, [this](const LogicEventArgs& a) { onNumberValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::EnumValueEditComplete, [this](const LogicEventArgs& a) { onEnumValueEditComplete(a); });
    m_notices.onEvent(&LogicEventSystem::TextValueEditComplete, [this](const LogicEventArgs& a) { onTextValueEditComplete(a); });
    m_redraw.open();
    return true;
}

void PlayEditorUILayer::update(float) {}

void PlayEditorUILayer::deInit() { m_notices.close(); }

// Maps a play type to the text of its add row, taken from the classification records.
void PlayEditorUILayer::initMutableParamDescList() {
    m_mapMutableParamDesc.clear();
    for (const auto& [id, record] :
         TableConfigs::getTableConf_internal(cfg::PlayEditorClassificationConfig::runtime_typeid())) {
        const auto* c = static_cast<const cfg::PlayEditorClassificationConfig*>(record);
        if (c != nullptr) m_mapMutableParamDesc[id] = c->MutableParamDesc;
    }
}

// Finds the layout's nodes and puts a table in place of each "List" node. If the layout does not
// load, the pointers are left unset and init still succeeds, which is why later code tests the
// nodes before using them.
void PlayEditorUILayer::initUI() {
    m_pRoot = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRoot == nullptr) {
        engine::log("PlayEditorUILayer: %s does not load\n", kLayout);
        return;
    }
    addChild(m_pRoot, 0, kRootName);
    nodes::bindTouchAt(m_pRoot, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickExit(s, t); });
    m_pPreviewText = nodes::childAs<engine::ui::Text>(m_pRoot, "Root/Preview/Text");
    if (m_pPreviewText != nullptr) m_pPreviewText->setString("");
    if (engine::Node* info = nodes::child(m_pRoot, "Root/Info")) {
        m_pResetBtn = nodes::childAs<engine::ui::Widget>(info, "Btn_Reset");
        nodes::bindTouch(m_pResetBtn, [this](engine::Ref* s, TouchEventType t) { onClickReset(s, t); });
        // These four are templates: infoTemplate picks one, and rows are cloned from it and sized
        // by it. They are hidden, not removed, because they are needed for as long as the table
        // lives.
        for (const char* name : {"Cell", "Cell_1", "Cell_2", "Cell_3"}) nodes::showAt(info, name, false);
        m_pTitle = nodes::childAs<engine::ui::Text>(info, "Title");
        m_pInfoTableView = kit::tableInPlaceOf(info->getChildByName("List"), this, this);
    }
    m_pEmpty = nodes::child(m_pRoot, "Root/Empty");
    if (engine::Node* pack = nodes::child(m_pRoot, "Root/Pack")) {
        for (const char* name : {"Cell_0", "Cell_1", "Cell_2"}) nodes::showAt(pack, name, false);
        m_pDataObjectTableView = kit::tableInPlaceOf(pack->getChildByName("List"), this, this);
    }
    // Comes last, as it reloads the entry table and switches the empty panel, both of which must
    // have been found by now.
    initDataObjectList(PlayTypeToTabIndex(m_iCurPlayType));
}

// ---------------------------------------------------------------- model access

LogicPlayMgr* PlayEditorUILayer::playMgr() const {
    return playEditor() != nullptr ? playEditor()->GetPlayMgr() : nullptr;
}

LogicPlayMgr::LevelData* PlayEditorUILayer::curLevel() const {
    LogicPlayMgr* play = playMgr();
    return play != nullptr ? play->curLevel() : nullptr;
}

// The play type whose data is shown. The rank rule tab doubles as the victory rule tab: when the
// level is in victory mode, its entries are read as PLAY_TYPE_VICTORY_RULE while m_iCurPlayType
// goes on naming the tab. Counting and reading entries must both use this value, or row numbers
// and data would belong to different lists.
int PlayEditorUILayer::effectivePlayType() const {
    LogicPlayMgr* play = playMgr();
    if (m_iCurPlayType == LogicPlayMgr::PLAY_TYPE_RANK_RULE && play != nullptr && play->IsVictoryMode(play->curLevel()))
        return LogicPlayMgr::PLAY_TYPE_VICTORY_RULE;
    return m_iCurPlayType;
}

// Looked up anew each time. Do not keep the pointer over an edit or a reload; drawValues asks for
// it a second time for that reason.
const DataInfo* PlayEditorUILayer::selectedEntry() const {
    return LogicPlayMgr::GetPlayData(static_cast<const LogicPlayMgr::LevelData*>(curLevel()), effectivePlayType(),
                                     CellIndexToEditorDataIndex(m_iSelectedRow));
}

// ---------------------------------------------------------------- tabs

void PlayEditorUILayer::setTab(int tab) {
    if (playEditor() == nullptr || m_pTabBtn == nullptr) return;
    m_iCurPlayType = TabIndexToPlayType(tab);
    for (int i = 0; i < kTabCount; ++i) {
        // The current tab is the one that is not bright, and its label takes the other colour to
        // match.
        if (m_pTabBtn[i] != nullptr) m_pTabBtn[i]->setBright(i != tab);
        if (m_pTabTag[i] != nullptr) m_pTabTag[i]->setTextColor(i == tab ? kActiveTabLabel : kTabLabel);
    }
}

void PlayEditorUILayer::initDataObjectList(int tab) {
    if (playEditor() == nullptr || m_pTabBtn == nullptr) return;
    for (int i = 0; i < kTabCount; ++i) {
        // Names count from 1 but tags from 0: Tab_1 gets tag 0, which onClickPage reads back as
        // the tab index.
        m_pTabBtn[i] = nodes::childAs<engine::ui::Widget>(m_pRoot, "Root/BtnBar/Tab_" + std::to_string(i + 1));
        if (m_pTabBtn[i] == nullptr) continue;
        m_pTabBtn[i]->setTag(i);
        m_pTabBtn[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickPage(s, t); });
        m_pTabTag[i] = nodes::childAs<engine::ui::Text>(m_pTabBtn[i], "Tag");
    }
    setTab(tab);
    // Nothing is selected here directly. The flag makes the building of row 0 select it during the
    // reload, since only then is there a cell to mark.
    m_bSelectFirst = true;
    ShowEmptyInfoPanel(true);
    reloadEntries(false);
    if (const DataInfo* entry = selectedEntry(); entry != nullptr && m_pPreviewText != nullptr)
        m_pPreviewText->setString(playEditor()->GetPlayConfigDesc(*entry));
}

void PlayEditorUILayer::onClickPage(engine::Ref* sender, TouchEventType type) {
    if (!editor_touch::ended(type)) return;
    const int tab = nodes::tagOf(sender);
    if (tab < 0 || tab >= kTabCount) return;
    setTab(tab);
    // The old row number belongs to the list of the tab just left. It is dropped before the
    // reload, so that the same row of the new list is not taken for the selected one.
    m_iSelectedRow = -1;
    m_bSelectFirst = true;
    ShowEmptyInfoPanel(true);
    reloadEntries(false);
}

void PlayEditorUILayer::onClickExit(engine::Ref*, TouchEventType type) {
    // Closing only hides the layer: its selection, rows and bus callbacks live on. The edit
    // callbacks therefore ask the owner whether this layer is active.
    if (editor_touch::ended(type)) setVisible(false);
}

// ---------------------------------------------------------------- the entry table

int PlayEditorUILayer::getDataObjectCellType(int row) const {
    LogicPlayMgr* play = playMgr();
    const int m = play != nullptr ? play->GetMutablePlayConfigCount(curLevel(), effectivePlayType()) : 0;
    if (row < m) return kCellUser;
    return row == m ? kCellAdd : kCellConstant;
}

// The table shows user entries first, while the data holds the c constant ones first, so the two
// orders are swapped here. With m = 2 and c = 3, rows 0 and 1 give data indices 3 and 4, row 2
// (add) gives -1, and rows 3 to 5 give 0 to 2. The counts are read live, so convert a row before
// adding or deleting anything.
int PlayEditorUILayer::CellIndexToEditorDataIndex(int row) const {
    LogicPlayMgr* play = playMgr();
    const int type = effectivePlayType();
    const int m = play != nullptr ? play->GetMutablePlayConfigCount(curLevel(), type) : 0;
    const int c = play != nullptr ? play->GetConstPlayConfigCount(type) : 0;
    switch (getDataObjectCellType(row)) {
        case kCellUser: return row + c;
        case kCellConstant: return row - m - 1;
        default: return -1;
    }
}

void PlayEditorUILayer::reloadEntries(bool keepOffset) {
    // A reload can hand the marked node to another row. The pointer is dropped first, and
    // SelectDataObject picks up the new node when the selected row is built again.
    m_pSelectCell = nullptr;
    kit::reload(m_pDataObjectTableView, keepOffset);
}

void PlayEditorUILayer::loadDataObjectList(bool keepOffset) { reloadEntries(keepOffset); }

long PlayEditorUILayer::numberOfCellsInTableView_DataObjectTableView(engine::ui::TableView*) {
    LogicPlayMgr* play = playMgr();
    // One row even without a play manager: with a user count of 0, row 0 is the add row, so this
    // agrees with getDataObjectCellType.
    if (play == nullptr) return 1;
    const int type = effectivePlayType();
    return play->GetMutablePlayConfigCount(curLevel(), type) + play->GetConstPlayConfigCount(type) + 1;
}

namespace {

const char* entryTemplateName(int cellType) {
    switch (cellType) {
        case kCellConstant: return "Root/Pack/Cell_0";
        case kCellUser: return "Root/Pack/Cell_1";
        default: return "Root/Pack/Cell_2";
    }
}

// Tells from its child nodes which template a recycled cell was cloned from, since one queue
// serves all three row types. A user row has both a delete button and a selection mark, a constant
// row only the mark, and the add row no mark. A template that gains or loses one of these nodes
// needs a change here too.
bool fitsCellType(const engine::Node* cell, int cellType) {
    const bool del = nodes::child(cell, "Cell/Btn_Del") != nullptr;
    const bool select = nodes::child(cell, "Cell/Select") != nullptr;
    switch (cellType) {
        case kCellUser: return del && select;
        case kCellConstant: return select && !del;
        default: return !select;
    }
}

}  // namespace

engine::Size PlayEditorUILayer::tableCellSizeForIndex_DataObjectTableView(engine::ui::TableView*, long idx) {
    engine::Node* t = nodes::child(m_pRoot, entryTemplateName(getDataObjectCellType(static_cast<int>(idx))));
    return t != nullptr ? t->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* PlayEditorUILayer::tableCellAtIndex_DataObjectTableView(engine::ui::TableView* table,
                                                                                   long idx) {
    const int row = static_cast<int>(idx);
    const int cellType = getDataObjectCellType(row);
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // A cell of another row type cannot be refitted, so a new one is cloned instead.
    if (cell == nullptr || !fitsCellType(cell, cellType)) {
        cell = engine::ui::TableViewCell::create();
        kit::cloneRow(cell, nodes::child(m_pRoot, entryTemplateName(cellType)));
    }
    engine::Node* node = cell->getChildByName("Cell");
    if (node == nullptr) return cell;
    // The parts take no touches themselves: tableCellTouched_DataObjectTableView works out which
    // part was hit from the touch point.
    for (const char* name : {"Select", "Icon", "Btn_Del", "Text"}) nodes::disableTouch(node->getChildByName(name));
    // Touches, selection and deletion all read the row from this tag. It must be set on every
    // reuse, and before SelectDataObject below.
    node->setTag(row);
    const int type = effectivePlayType();
    if (cellType == kCellAdd) {
        nodes::setTextAt(node, "Text", m_mapMutableParamDesc[type]);
        return cell;
    }
    const DataInfo* entry =
        LogicPlayMgr::GetPlayData(static_cast<const LogicPlayMgr::LevelData*>(curLevel()), type, CellIndexToEditorDataIndex(row));
    if (entry != nullptr && playEditor() != nullptr)
        nodes::setTextAt(node, "Text", playEditor()->GetPlayConfigDesc(*entry));
    // Only entries get this far. If there are no user entries, row 0 is the add row and has
    // already returned, so the flag stays set and nothing is selected until row 0 holds an entry.
    if (row == 0 && m_bSelectFirst) {
        m_bSelectFirst = false;
        SelectDataObject(node);
    } else if (row == m_iSelectedRow) {
        SelectDataObject(node);
    } else {
        // A recycled cell may still show the mark of the row it served before.
        ShowSelectFlag(node, false);
    }
    return cell;
}

// Decides by row type what a tap does. A constant row is selected by a tap anywhere on it; a user
// row by its text, while its button deletes; on the rest of a user row nothing happens. The add
// row reacts everywhere.
void PlayEditorUILayer::tableCellTouched_DataObjectTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                             engine::Touch* touch) {
    engine::Node* node = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (node == nullptr) return;
    switch (getDataObjectCellType(node->getTag())) {
        case kCellConstant:
            if (kit::hits(node, touch)) onClickCell(node, TouchEventType::Ended);
            break;
        case kCellUser:
            if (kit::hits(node->getChildByName("Text"), touch)) onClickCell(node, TouchEventType::Ended);
            else if (kit::hits(node->getChildByName("Btn_Del"), touch)) onClickIcon(node, TouchEventType::Ended);
            break;
        default:
            if (kit::hits(node, touch)) onClickIcon(node, TouchEventType::Ended);
            break;
    }
}

void PlayEditorUILayer::onClickIcon(engine::Ref* sender, TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!editor_touch::ended(type) || node == nullptr) return;
    // Serves both the add and the delete tap; only user rows have the button, so its presence
    // tells the two apart.
    if (node->getChildByName("Btn_Del") != nullptr) DelDataObject(node->getTag());
    else AddDataObject();
}

void PlayEditorUILayer::onClickCell(engine::Ref* sender, TouchEventType type) {
    if (editor_touch::ended(type)) SelectDataObject(dynamic_cast<engine::Node*>(sender));
}

bool PlayEditorUILayer::IsShowedSelectFlag(engine::Node* node) {
    engine::Node* select = node != nullptr ? node->getChildByName("Select") : nullptr;
    // A cell without a mark counts as marked, so SelectDataObject finds nothing to refresh on it
    // once it is the current cell.
    return select == nullptr || select->isVisible();
}

void PlayEditorUILayer::ShowSelectFlag(engine::Node* node, bool show) {
    engine::Node* select = node != nullptr ? node->getChildByName("Select") : nullptr;
    if (select != nullptr && select->isVisible() != show) select->setVisible(show);
}

// Runs on a tap and also while the table builds the selected row, so it must cope with being
// called again for the same row. A new selection marks the cell, rebuilds the parameter rows and
// then reloads the parameter table, in that order, because the table is drawn from those rows.
void PlayEditorUILayer::SelectDataObject(engine::Node* cell) {
    ShowEmptyInfoPanel(false);
    if (cell == nullptr) return;
    const int row = cell->getTag();
    const DataInfo* entry = LogicPlayMgr::GetPlayData(static_cast<const LogicPlayMgr::LevelData*>(curLevel()),
                                                      effectivePlayType(), CellIndexToEditorDataIndex(row));
    // After a reload or a recycle the row is still selected but its node is not known; this cell
    // becomes that node.
    if (row == m_iSelectedRow && m_pSelectCell == nullptr) m_pSelectCell = cell;
    if (entry == nullptr) return;
    // Already selected and marked: stopping here keeps the parameter table from being reloaded
    // each time this row's cell is rebuilt.
    if (row == m_iSelectedRow && cell == m_pSelectCell && IsShowedSelectFlag(cell)) return;
    ShowEmptyInfoPanel(true);
    // Unmark first, then mark: after a reload m_pSelectCell can be this very cell, and the other
    // order would leave it unmarked.
    ShowSelectFlag(m_pSelectCell, false);
    ShowSelectFlag(cell, true);
    m_pSelectCell = cell;
    m_iSelectedRow = row;
    initCellInfoList(*entry, 1);
    if (m_pPreviewText != nullptr && playEditor() != nullptr)
        m_pPreviewText->setString(playEditor()->GetPlayConfigDesc(*entry));
    loadInfoPanel(*entry, false);
}

// Swaps the info controls and the empty notice: exactly one side is meant to be visible.
// Visibility is set only where it differs.
void PlayEditorUILayer::ShowEmptyInfoPanel(bool empty) {
    for (engine::Node* n : {static_cast<engine::Node*>(m_pResetBtn), static_cast<engine::Node*>(m_pInfoTableView),
                            static_cast<engine::Node*>(m_pTitle)})
        if (n != nullptr && n->isVisible() == empty) n->setVisible(!empty);
    if (m_pEmpty != nullptr && m_pEmpty->isVisible() != empty) m_pEmpty->setVisible(empty);
}

void PlayEditorUILayer::loadInfoPanel(const DataInfo& entry, bool keepOffset) {
    const auto* record = TableConfigs::get<cfg::PlayEditorConfig>(static_cast<int>(static_cast<uint32_t>(entry.id())));
    // An entry without a config record leaves the panel as it is; after SelectDataObject that
    // means the empty notice.
    if (record == nullptr) return;
    ShowEmptyInfoPanel(false);
    if (m_pTitle != nullptr) m_pTitle->setString(record->Name);
    kit::reload(m_pInfoTableView, keepOffset);
}

// The size limit holds for the team tab alone. Were kMaxTeamEntries 4, a count of 3 would still
// allow one more entry, and a count of 4 would show the tip and add nothing.
void PlayEditorUILayer::AddDataObject() {
    LogicPlayMgr* play = playMgr();
    if (play == nullptr) return;
    const int type = effectivePlayType();
    if (m_iCurPlayType == LogicPlayMgr::PLAY_TYPE_TEAM &&
        play->GetMutablePlayConfigCount(curLevel(), type) > kMaxTeamEntries - 1) {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(nodes::text(kTeamLimitText), kMaxTeamEntries));
        return;
    }
    play->AddPlayData(curLevel(), type);
    loadDataObjectList(true);
}

void PlayEditorUILayer::DelDataObject(int row) {
    LogicPlayMgr* play = playMgr();
    if (play == nullptr) return;
    play->DelPlayData(curLevel(), effectivePlayType(), CellIndexToEditorDataIndex(row));
    // The selected entry itself is gone, so the reload selects the first row in its place.
    if (row == m_iSelectedRow) {
        m_iSelectedRow = -1;
        m_bSelectFirst = true;
    }
    // The panel is blanked before the reload; SelectDataObject shows it again when the selected
    // row's cell is built.
    ShowEmptyInfoPanel(true);
    loadDataObjectList(true);
}

void PlayEditorUILayer::onClickReset(engine::Ref*, TouchEventType type) {
    LogicPlayMgr* play = playMgr();
    if (!editor_touch::ended(type) || play == nullptr) return;
    play->ResetAllParamDataInOnePlay(curLevel(), effectivePlayType(), CellIndexToEditorDataIndex(m_iSelectedRow));
    // The defaults may switch sub-entries on or off: the rows follow them.
    if (const DataInfo* entry = selectedEntry()) {
        initCellInfoList(*entry, 1);
        loadInfoPanel(*entry, true);
    }
}

// ---------------------------------------------------------------- the parameter table

void PlayEditorUILayer::initCellInfoList(const DataInfo& entry, int depth) {
    if (depth == 1) m_vecCellInfo.clear();
    // Deeper than any play of the tables goes; a hostile document stops here.
    if (depth > LogicPlayMgr::kMaxNesting + 1) return;
    for (const ParamData& p : entry.paramlist()) {
        const bool choice = p.type() == WM::PARAM_DATA_ENUM || p.type() == WM::PARAM_DATA_TEXT;
        m_vecCellInfo.push_back({depth, choice ? kit::kRowKindChoice : kit::kRowKindOther});
        if (p.type() == WM::PARAM_DATA_PLAY_CONFIG && p.has_subdata()) initCellInfoList(p.subdata(), depth + 1);
    }
}

// Turns a row into one index per level by replaying the depths from the top. A row at the same or
// a shallower depth cuts the path to that depth and raises its last index; a deeper one adds a 0.
// For depths 1, 1, 2, 2, 1, the rows give [0], [1], [1,0], [1,1] and [2]. Rows below the asked one
// have no influence. An empty path means the row is invalid.
std::vector<int> PlayEditorUILayer::pathOfRow(int row) const {
    std::vector<int> path;
    if (row < 0 || row >= static_cast<int>(m_vecCellInfo.size())) return {};
    for (int r = 0; r <= row; ++r) {
        const int depth = m_vecCellInfo[static_cast<std::size_t>(r)].depth;
        // A depth of 0 would leave the path empty, and back() on an empty vector is undefined.
        if (depth < 1) return {};
        if (static_cast<int>(path.size()) >= depth) {
            path.resize(static_cast<std::size_t>(depth));
            ++path.back();
        } else {
            path.resize(static_cast<std::size_t>(depth), 0);
        }
    }
    return path;
}

// Follows the row's path through the selected entry, stepping into subdata between levels. The
// result points into the level data, so use it before the data is changed. Null means that rows
// and data do not agree or that nothing is there.
const ParamData* PlayEditorUILayer::GetParamData(int row) const {
    const std::vector<int> path = pathOfRow(row);
    const DataInfo* entry = selectedEntry();
    const ParamData* p = nullptr;
    for (std::size_t i = 0; i < path.size() && entry != nullptr; ++i) {
        if (path[i] < 0 || path[i] >= entry->paramlist_size()) return nullptr;
        p = &entry->paramlist(path[i]);
        entry = p->has_subdata() ? &p->subdata() : nullptr;
        // The path goes deeper but the sub-entry is not there. Without this return, the loop would
        // end and hand back the parent parameter as if it were the child's.
        if (i + 1 < path.size() && entry == nullptr) return nullptr;
    }
    return p;
}

// Chooses the template by depth and kind: depth 1 uses Cell_2 for a choice and Cell for the
// others, depth 2 uses Cell_3 and Cell_1. Deeper rows have no template and get an empty size, yet
// they stay in the list so that the rows after them keep their paths.
engine::Node* PlayEditorUILayer::infoTemplate(const WorkshopEditorUILayer::ParamCellInfo& row) const {
    const char* name = nullptr;
    if (row.depth == 1) name = row.kind == kit::kRowKindChoice ? "Cell_2" : row.kind == kit::kRowKindOther ? "Cell" : nullptr;
    if (row.depth == 2) name = row.kind == kit::kRowKindChoice ? "Cell_3" : row.kind == kit::kRowKindOther ? "Cell_1" : nullptr;
    return name != nullptr ? nodes::child(m_pRoot, std::string("Root/Info/") + name) : nullptr;
}

long PlayEditorUILayer::numberOfCellsInTableView_InfoTableView(engine::ui::TableView*) {
    return static_cast<long>(m_vecCellInfo.size());
}

engine::Size PlayEditorUILayer::tableCellSizeForIndex_InfoTableView(engine::ui::TableView*, long idx) {
    if (idx < 0 || idx >= static_cast<long>(m_vecCellInfo.size())) return engine::Size();
    engine::Node* t = infoTemplate(m_vecCellInfo[static_cast<std::size_t>(idx)]);
    return t != nullptr ? t->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* PlayEditorUILayer::tableCellAtIndex_InfoTableView(engine::ui::TableView* table, long idx) {
    const int row = static_cast<int>(idx);
    const bool inside = row >= 0 && row < static_cast<int>(m_vecCellInfo.size());
    const WorkshopEditorUILayer::ParamCellInfo info =
        inside ? m_vecCellInfo[static_cast<std::size_t>(row)] : WorkshopEditorUILayer::ParamCellInfo{};
    engine::Node* rowTemplate = infoTemplate(info);
    const engine::Size size = rowTemplate != nullptr ? rowTemplate->getContentSize() : engine::Size();
    engine::ui::TableViewCell* cell = table->dequeueCell();
    engine::Node* node = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    // A recycled cell is reused only if its content has the template's size and, through the
    // _Arrow node, its depth; the arrow is what marks a depth 2 row.
    bool fits = node != nullptr && node->getContentSize().width == size.width &&
                node->getContentSize().height == size.height;
    if (fits && (info.depth == 1 || info.depth == 2))
        fits = (node->getChildByName("_Arrow") != nullptr) == (info.depth == 2);
    if (!fits) {
        cell = engine::ui::TableViewCell::create();
        node = kit::cloneRow(cell, rowTemplate);
    }
    // Here the row is stored on the table cell itself, not on its "Cell" child as in the entry
    // table. The edit handlers are accordingly given the cell as sender.
    cell->setTag(row);
    const ParamData* p = GetParamData(row);
    if (node == nullptr) return cell;
    // Set both ways, because a recycled row may have been hidden by an earlier use.
    node->setVisible(p != nullptr);
    if (p == nullptr) return cell;
    switch (WM::GetValueType(paramRecordId(*p))) {
        case WM::VALUE_TYPE_NUMBER: WorkshopEditorUILayer::initNumberVar(*p, cell); break;
        case WM::VALUE_TYPE_ENUM: WorkshopEditorUILayer::initEnumVar(*p, cell); break;
        // The last argument is the number of the selected entry counted from 1, so row 0 passes 1.
        case WM::VALUE_TYPE_TEXT: WorkshopEditorUILayer::initTextVar(*p, cell, kTextRowLimit, m_iSelectedRow + 1); break;
        case WM::VALUE_TYPE_PLAY_CONFIG: WorkshopEditorUILayer::initSubDataVar(*p, cell); break;
        default: break;
    }
    return cell;
}

void PlayEditorUILayer::tableCellTouched_InfoTableView(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                                       engine::Touch* touch) {
    engine::Node* node = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (!kit::hits(node, touch)) return;
    const ParamData* p = GetParamData(cell->getTag());
    if (p == nullptr) return;
    switch (WM::GetValueType(paramRecordId(*p))) {
        case WM::VALUE_TYPE_NUMBER: onClickNumberVar(cell, TouchEventType::Ended); break;
        case WM::VALUE_TYPE_ENUM: onClickEnumVar(cell, TouchEventType::Ended); break;
        case WM::VALUE_TYPE_TEXT: onClickTextVar(cell, TouchEventType::Ended); break;
        case WM::VALUE_TYPE_PLAY_CONFIG: {
            auto* box = nodes::childAs<engine::ui::CheckBox>(node, "Check");
            const bool ticked = box != nullptr && box->isSelected();
            // The tap does not change the box itself; the event passed on names the state wanted
            // next. A ticked box sends Unselected, which switches the sub-entry off.
            onCheckBoolVar(cell, ticked ? engine::ui::CheckBox::EventType::Unselected
                                        : engine::ui::CheckBox::EventType::Selected);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- editing

void PlayEditorUILayer::onClickNumberVar(engine::Ref* sender, TouchEventType type) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!editor_touch::ended(type) || cell == nullptr) return;
    const int row = cell->getTag();
    const ParamData* p = GetParamData(row);
    // The touch was routed by the record's value type; the type stored in the data must agree too,
    // as it decides which field holds the value.
    if (p == nullptr || p->type() != WM::PARAM_DATA_VALUE) return;
    const auto* c = TableConfigs::get<cfg::ValueTypeParamConfig>(paramRecordId(*p));
    if (c == nullptr) return;
    // The data holds the number multiplied by DECIMAL_RATIO, while the panel works with the plain
    // value. Casting before the division keeps the fraction.
    NumberValueEditPanel* panel =
        NumberValueEditPanel::open(this, c->Id, 1.0f, static_cast<float>(p->value()) / WM::DECIMAL_RATIO);
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    // Remembered only once the panel is really open, because its completion event carries a value
    // but no row.
    m_iEditedRow = row;
}

void PlayEditorUILayer::onClickEnumVar(engine::Ref* sender, TouchEventType type) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!editor_touch::ended(type) || cell == nullptr) return;
    const int row = cell->getTag();
    const ParamData* p = GetParamData(row);
    if (p == nullptr || p->type() != WM::PARAM_DATA_ENUM) return;
    const auto* c = TableConfigs::get<cfg::EnumTypeParamConfig>(paramRecordId(*p));
    if (c == nullptr) return;
    EnumValueEditPanel* panel = EnumValueEditPanel::open(this, c->Id, p->value());
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    m_iEditedRow = row;
}

void PlayEditorUILayer::onClickTextVar(engine::Ref* sender, TouchEventType type) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (!editor_touch::ended(type) || cell == nullptr) return;
    const int row = cell->getTag();
    const ParamData* p = GetParamData(row);
    if (p == nullptr || p->type() != WM::PARAM_DATA_TEXT) return;
    const auto* c = TableConfigs::get<cfg::TextTypeParamConfig>(paramRecordId(*p));
    if (c == nullptr) return;
    TextValueEditPanel* panel = TextValueEditPanel::open(this, c->Id, p->strvalue());
    if (panel == nullptr) return;
    addChild(panel, 0, ValueEditPanelBase::kChildName);
    m_iEditedRow = row;
}

// Switches a sub-entry on or off. The row list is changed here by hand, since drawValues reloads
// the table from it without rebuilding it. The edited row keeps its path, as only rows below it
// come or go, so writing afterwards still reaches the same parameter.
void PlayEditorUILayer::onCheckBoolVar(engine::Ref* sender, engine::ui::CheckBox::EventType event) {
    auto* cell = dynamic_cast<engine::Node*>(sender);
    if (cell == nullptr) return;
    const int row = cell->getTag();
    const ParamData* p = GetParamData(row);
    if (p == nullptr || p->type() != WM::PARAM_DATA_PLAY_CONFIG) return;
    const auto* c = TableConfigs::get<cfg::PlayEditorConfig>(paramRecordId(*p));
    if (c == nullptr) return;
    const bool on = event == engine::ui::CheckBox::EventType::Selected;
    const auto below = m_vecCellInfo.begin() + row + 1;
    const int depth = m_vecCellInfo[static_cast<std::size_t>(row)].depth + 1;
    if (on) {
        std::vector<WorkshopEditorUILayer::ParamCellInfo> subRows;
        // One row for each configured parameter of the sub-entry, also where the pointer is null
        // (kind 0, drawn as a non-choice row), so that the rows stay level with Params.
        for (const auto& sub : c->Params) {
            const int kind = sub != nullptr ? WM::GetValueType(sub->ParamId) : 0;
            const bool choice = kind == WM::VALUE_TYPE_TEXT || kind == WM::VALUE_TYPE_ENUM;
            subRows.push_back({depth, choice ? kit::kRowKindChoice : kit::kRowKindOther});
        }
        m_vecCellInfo.insert(below, subRows.begin(), subRows.end());
    } else {
        // The count is capped at the rows that are left, because erasing past the end is
        // undefined.
        const auto left = static_cast<std::ptrdiff_t>(m_vecCellInfo.end() - below);
        m_vecCellInfo.erase(below, below + std::min<std::ptrdiff_t>(left, static_cast<std::ptrdiff_t>(c->Params.size())));
    }
    m_iEditedRow = row;
    writeRow(row, on);
}

// Sends a value to the setter for the row's depth: [2] sets parameter 2 of the entry, and [1,0]
// sets parameter 0 of the sub-entry in parameter 1. Any other length, the empty path of an invalid
// row included, is only logged. T is bool, float, int or a string here, and the manager's setters
// must accept each of them.
template <class T>
void PlayEditorUILayer::writeRow(int row, const T& value) {
    if (playEditor() == nullptr) return;
    const std::vector<int> path = pathOfRow(row);
    const auto type = static_cast<LogicPlayMgr::PlayType>(m_iCurPlayType);
    const int entry = CellIndexToEditorDataIndex(m_iSelectedRow);
    if (path.size() == 1) {
        playEditor()->SetParamData(type, entry, path[0], value);
    } else if (path.size() == 2) {
        playEditor()->SetSubParamData(type, entry, path[0], path[1], value);
    } else {
        engine::log("PlayEditorUILayer: row %d lies %zu levels deep; nothing edits it\n", row, path.size());
    }
}

// The three completion handlers share this pattern: the argument must be of the expected type,
// this layer must be the owner's active one and a row must have been opened for editing. Otherwise
// the event is passed over, with the same return value.
bool PlayEditorUILayer::onNumberValueEditComplete(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const FloatArgs*>(&args);
    if (result == nullptr || m_pOwner == nullptr || !m_pOwner->IsPlayEditorUILayerActive() || m_iEditedRow < 0)
        return true;
    writeRow(m_iEditedRow, result->value);
    return true;
}

bool PlayEditorUILayer::onEnumValueEditComplete(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const IntArrayArgs*>(&args);
    if (result == nullptr || result->values.empty() || m_pOwner == nullptr || !m_pOwner->IsPlayEditorUILayerActive() ||
        m_iEditedRow < 0)
        return true;
    // The panel answers with a list, and its first value is the one stored; an empty list was
    // turned away above, so front() is valid.
    writeRow(m_iEditedRow, static_cast<int>(result->values.front()));
    return true;
}

bool PlayEditorUILayer::onTextValueEditComplete(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const StringArgs*>(&args);
    if (result == nullptr || m_pOwner == nullptr || !m_pOwner->IsPlayEditorUILayerActive() || m_iEditedRow < 0)
        return true;
    writeRow(m_iEditedRow, result->text);
    return true;
}

// Shows changed data again while keeping both scroll positions. It redraws values from the present
// parameter rows and does not rebuild them, so whoever adds or removes a sub-entry must update
// m_vecCellInfo first.
void PlayEditorUILayer::drawValues() {
    // The test has to be made on the row, since the index conversion does not reject a negative
    // one: -1 counts as a user row and would give c - 1, the last constant entry.
    if (m_iSelectedRow < 0) return;  // nothing selected: no panel to draw
    const DataInfo* entry = selectedEntry();
    if (entry == nullptr) return;
    loadInfoPanel(*entry, true);
    loadDataObjectList(true);
    // The reload may have moved things: look the entry up again.
    if (const DataInfo* now = selectedEntry(); now != nullptr && m_pPreviewText != nullptr && playEditor() != nullptr)
        m_pPreviewText->setString(playEditor()->GetPlayConfigDesc(*now));
}

// ---------------------------------------------------------------- the tables' dispatch

void PlayEditorUILayer::tableCellWillRecycle(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {
    // m_pSelectCell is the "Cell" child, hence the comparison with its parent. If it were kept,
    // the next selection would unmark a node that by then shows a different row. m_iSelectedRow
    // stays, so the mark returns when the row scrolls back.
    if (table == m_pDataObjectTableView && m_pSelectCell != nullptr && m_pSelectCell->getParent() == cell)
        m_pSelectCell = nullptr;
}

// Left empty on purpose of the hit tests: they need the touch point, which only the overload below
// receives.
void PlayEditorUILayer::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) {}

void PlayEditorUILayer::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                         engine::Touch* touch) {
    if (table == nullptr) return;
    if (table == m_pDataObjectTableView) tableCellTouched_DataObjectTableView(table, cell, touch);
    else if (table == m_pInfoTableView) tableCellTouched_InfoTableView(table, cell, touch);
}

engine::Size PlayEditorUILayer::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    // The null test matters because a table that was not created is a null member, which a null
    // argument would match. A call made before the members are set gets the fallback: no rows and
    // an empty size.
    if (table != nullptr && table == m_pDataObjectTableView) return tableCellSizeForIndex_DataObjectTableView(table, idx);
    if (table != nullptr && table == m_pInfoTableView) return tableCellSizeForIndex_InfoTableView(table, idx);
    return engine::Size();
}

engine::ui::TableViewCell* PlayEditorUILayer::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return nullptr;
    if (table == m_pDataObjectTableView) return tableCellAtIndex_DataObjectTableView(table, idx);
    if (table == m_pInfoTableView) return tableCellAtIndex_InfoTableView(table, idx);
    return table->dequeueCell();
}

long PlayEditorUILayer::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table != nullptr && table == m_pDataObjectTableView) return numberOfCellsInTableView_DataObjectTableView(table);
    if (table != nullptr && table == m_pInfoTableView) return numberOfCellsInTableView_InfoTableView(table);
    return 0;
}

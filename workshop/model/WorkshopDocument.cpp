// The current version's document and the three editors made from it: opening, switching
// levels, saving only what changed, the battle's map data, and the PvE editors built from
// generated documents that list the PvE level table.

#include <map>
#include <optional>
#include <string_view>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "mapeditor/mapeditor.pb.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "session/FilePtoHelper.h"
#include "util/HelpFuncText.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace me = pto::mapeditor;
using PveRecord = config::fight::PVELevelConfig;

// One observer serves the whole process, not one per manager; while it is null, the steps go
// unreported.
WorkshopMgr::EditorStepObserver g_stepObserver = nullptr;

void step(const char* what) {
    if (g_stepObserver != nullptr) g_stepObserver(what);
}

// A module file of the play or data editor (one framed record); null, logged, when missing,
// malformed or of another class.
template <class T>
std::unique_ptr<T> readLevelFile(const std::string& path) {
    // The reader hands over a raw pointer, and the unique_ptr takes ownership of it so that
    // callers need not delete it.
    std::unique_ptr<T> level(FilePtoHelper::ReadPtoFromFile<T>(path.c_str()));
    if (!level) engine::log("WorkshopMgr: module file '%s' missing or not a %s record", path.c_str(), T().GetTypeName().c_str());
    return level;
}

template <class T>
bool writeLevelFile(const std::string& path, const T& level) {
    return FilePtoHelper::WritePtoToFile(path.c_str(), &level);
}

// The PvE level records in ascending id order, the order of level indices.
std::vector<std::pair<int, const PveRecord*>> pveRecords() {
    std::vector<std::pair<int, const PveRecord*>> out;
    // The table is asked for by the record's own type id, which is what makes the static_cast
    // below valid. Empty entries are left out, so they take no level position.
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(PveRecord::runtime_typeid()))
        if (conf != nullptr) out.emplace_back(id, static_cast<const PveRecord*>(conf));
    return out;
}

// One level per distinct document path, named by the first record that names it; LevelList
// gives each record its path's level.
template <class Doc>
void generateByPath(Doc* out, const std::string PveRecord::*path) {
    if (out == nullptr) return;
    out->Clear();
    std::map<std::string, int> levelOfPath;
    for (const auto& [id, rec] : pveRecords()) {
        // The list's size is the index the next level would get; emplace keeps the older index
        // when the path is known. Records 10, 20 and 30 with paths a, b and a give the levels 10
        // and 20, and the level list 0, 1, 0.
        auto [it, fresh] = levelOfPath.emplace(rec->*path, out->datalist_size());
        if (fresh) out->add_datalist()->set_pvelevelid(id);
        out->add_levellist(it->second);
    }
}

// A new PvE editor loads its generated document, which lives only here, and enters level n.
template <class Editor, class Doc>
void loadPve(Editor& editor, void (*generate)(Doc*), int n) {
    Doc doc;
    generate(&doc);
    // Loading has to come before the level change, which needs the levels in place.
    editor.LoadDataFromProto(doc);
    editor.ChangeLevel(n);
}

}  // namespace

// Returns the previous observer, so that a caller can put it back when done; null turns reporting
// off.
WorkshopMgr::EditorStepObserver WorkshopMgr::setEditorStepObserver(EditorStepObserver observer) {
    EditorStepObserver previous = g_stepObserver;
    g_stepObserver = observer;
    return previous;
}

// ---- the editors

void WorkshopMgr::resetMapEditor(std::unique_ptr<MapEditorMgr> editor) {
    // Nothing may reach the old editor through this pointer while it is destroyed.
    m_pMapEditorMgr = nullptr;
    m_ownedMapEditor = std::move(editor);
    // The plain pointer mirrors the owner, so both have to change together; setting one alone
    // would leave it dangling or null.
    m_pMapEditorMgr = m_ownedMapEditor.get();
}

// Can be called with some or all editors gone: a step is reported only for an editor that exists,
// and resetting an empty pointer does nothing. The reused save document goes as well.
void WorkshopMgr::deleteEditors() {
    if (m_pPlayEditorMgr) step("delete play");
    m_pPlayEditorMgr.reset();
    if (m_pDataEditorMgr) step("delete data");
    m_pDataEditorMgr.reset();
    if (m_pMapEditorMgr != nullptr) step("delete map");
    resetMapEditor(nullptr);
    m_pSaveDoc.reset();
    m_pCustomMapInfo.reset();
    m_pUpdateMapRank.reset();
}

std::unique_ptr<PlayEditorMgr> WorkshopMgr::makePlayEditor() const {
    step("create play");
    auto editor = std::make_unique<PlayEditorMgr>();
    // The directory and the file functions are set before the editor is handed out, so they are in
    // place when a caller loads a document or changes the level.
    editor->Init(m_strWorkshopDir);
    editor->setLevelFileReader(&readLevelFile<me::PlayEditorLevelData>);
    editor->setLevelFileWriter(&writeLevelFile<me::PlayEditorLevelData>);
    return editor;
}

std::unique_ptr<DataEditorMgr> WorkshopMgr::makeDataEditor() const {
    step("create data");
    auto editor = std::make_unique<DataEditorMgr>();
    editor->Init(m_strWorkshopDir);
    editor->setLevelFileReader(&readLevelFile<me::DataEditorLevelData>);
    editor->setLevelFileWriter(&writeLevelFile<me::DataEditorLevelData>);
    return editor;
}

std::unique_ptr<MapEditorMgr> WorkshopMgr::makeMapEditor() const {
    step("create map");
    auto editor = std::make_unique<MapEditorMgr>();
    editor->Init();
    return editor;
}

std::unique_ptr<me::WorkshopData> WorkshopMgr::readDocument(const std::string& path) const {
    if (path.empty()) return nullptr;
    // A null result covers both a failed read and a record that is no such document; InitGameData
    // then starts with empty editors.
    return std::unique_ptr<me::WorkshopData>(FilePtoHelper::ReadPtoFromFile<me::WorkshopData>(path.c_str()));
}

// ---- the document

bool WorkshopMgr::InitGameData() {
    const std::string name = GetCurMapLocalFileName();
    // A version without a local file passes an empty path, which starts empty editors without the
    // log line for an unreadable document.
    return InitGameData(name.empty() ? std::string() : LocalFilePath(name));
}

bool WorkshopMgr::InitGameData(const std::string& path) {
    // The old editors go before new ones are made, so the two sets do not exist side by side.
    deleteEditors();
    m_pPlayEditorMgr = makePlayEditor();
    m_pDataEditorMgr = makeDataEditor();
    resetMapEditor(makeMapEditor());
    if (std::unique_ptr<me::WorkshopData> doc = readDocument(path)) {
        step("load map");
        m_pMapEditorMgr->LoadDataFromProto(doc->mapeditordata());
        step("load data");
        m_pDataEditorMgr->LoadDataFromProto(doc->dataeditordata());
        step("load play");
        m_pPlayEditorMgr->LoadDataFromProto(doc->playeditordata());
    } else if (!path.empty()) {
        engine::log("WorkshopMgr::InitGameData: '%s' holds no map document; the editors start empty", path.c_str());
    }
    step("level 0 map");
    // Runs without a document too, so that empty editors also stand on a level.
    m_pMapEditorMgr->ChangeLevel(0);
    step("level 0 data");
    m_pDataEditorMgr->ChangeLevel(0);
    step("level 0 play");
    m_pPlayEditorMgr->ChangeLevel(0);
    // The editors stand on the first level: so does the count, whatever the last game reached.
    m_iCurLevelNum = 1;
    return true;
}

void WorkshopMgr::DeinitGameData() { deleteEditors(); }

void WorkshopMgr::ChangeLevel(int n) {
    // All three editors or none: moving only some of them would leave them on different levels.
    if (!m_pPlayEditorMgr || !m_pDataEditorMgr || m_pMapEditorMgr == nullptr) return;
    step("level n play");
    m_pPlayEditorMgr->ChangeLevel(n);
    step("level n map");
    m_pMapEditorMgr->ChangeLevel(n);
    step("level n data");
    m_pDataEditorMgr->ChangeLevel(n);
    // Levels count from 0 in the editors and from 1 here, so ChangeLevel(2) gives 3.
    m_iCurLevelNum = n + 1;
}

bool WorkshopMgr::SaveMapData(bool) {
    // True means that no write failed, not that something was written: without editors or a
    // current map there is nothing to save. The unnamed parameter is not used.
    if (!m_pPlayEditorMgr || !m_pDataEditorMgr || m_pMapEditorMgr == nullptr || m_pCurMapInfo == nullptr) return true;
    VersionInfo* version = mutableCurVersion();
    if (version == nullptr) return true;
    // One document reused from save to save: it runs at every tab switch, and a cleared
    // message keeps its allocations while it serialises as a new one.
    if (!m_pSaveDoc) m_pSaveDoc = std::make_unique<me::WorkshopData>();
    me::WorkshopData& doc = *m_pSaveDoc;
    // Without this, the levels of the last save would remain in the reused message.
    doc.Clear();
    step("save data");
    m_pDataEditorMgr->SaveDataToProto(&doc);
    step("save map");
    m_pMapEditorMgr->SaveDataToProto(&doc);
    if (const LogicPlayMgr* rules = m_pPlayEditorMgr->GetPlayMgr()) {
        step("save play");
        rules->SaveDataToProto(&doc);
    }

    // Points into the document, so the changes to positions made through it below are what gets
    // serialised and written.
    auto* levels = doc.mutable_mapeditordata()->mutable_datalist();
    const std::string name = version->localfilename();
    const std::string path = name.empty() ? std::string() : LocalFilePath(name);
    std::unique_ptr<me::WorkshopData> stored;
    if (!path.empty()) {
        std::optional<std::vector<uint8_t>> file = engine::FileUtils::getInstance().getDataFromFile(path);
        zeph::dataformat::Octets record;
        int id = -1, length = 0;
        // The file must hold one framed record of the document's class. Otherwise stored stays
        // null, and the document below counts as changed and is written.
        if (file && FilePtoHelper::ReadOctets(std::string(file->begin(), file->end()), record, id, length) &&
            id == zeph::net::ProtocolMap::idOf<me::WorkshopData>()) {
            const char* body = reinterpret_cast<const char*>(record.getRawData() + record.getOffset());
            // The same bytes, positions and all: nothing to do (a document without levels is
            // always written).
            if (!levels->empty() && doc.SerializeAsString() == std::string_view(body, static_cast<std::size_t>(length)))
                return true;
            stored = std::make_unique<me::WorkshopData>();
            // A partial parse accepts a body that lacks required fields; one that cannot be parsed
            // at all is treated like a missing file.
            if (!stored->ParsePartialFromArray(body, length)) stored.reset();
        }
    }

    // The background's scroll position alone is no edit: compared apart from the content.
    std::vector<std::pair<float, float>> positions;
    positions.reserve(static_cast<std::size_t>(levels->size()));
    for (auto& level : *levels) {
        // The positions are kept aside and set to zero in the document, so that the comparison
        // below sees the content alone.
        positions.emplace_back(level.bgposx(), level.bgposy());
        level.set_bgposx(0.f);
        level.set_bgposy(0.f);
    }
    // Assumes a change until the stored file proves otherwise: a missing file or another number of
    // levels skips the comparison and leads to a write.
    bool contentChanged = true;
    bool positionsChanged = levels->empty();
    if (stored != nullptr && stored->mapeditordata().datalist_size() == levels->size()) {
        auto* storedLevels = stored->mutable_mapeditordata()->mutable_datalist();
        for (int i = 0; i < storedLevels->size(); ++i) {
            auto& s = *storedLevels->Mutable(i);
            const auto& [x, y] = positions[static_cast<std::size_t>(i)];
            // Has to be compared before the stored values are zeroed just below. The floats go
            // through IsEqual rather than a plain comparison.
            if (!HelpFuncText::IsEqual(x, s.bgposx()) || !HelpFuncText::IsEqual(y, s.bgposy())) positionsChanged = true;
            s.set_bgposx(0.f);
            s.set_bgposy(0.f);
        }
        // Both sides have zero positions by now. If only the scroll moved, say from 0 to 120, this
        // is false while positionsChanged is true: the file is written, but the map does not count
        // as edited.
        contentChanged = doc.SerializeAsString() != stored->SerializeAsString();
    }
    for (int i = 0; i < levels->size(); ++i) {
        // The real positions go back in before writing, or each save would store the backgrounds
        // at zero.
        levels->Mutable(i)->set_bgposx(positions[static_cast<std::size_t>(i)].first);
        levels->Mutable(i)->set_bgposy(positions[static_cast<std::size_t>(i)].second);
    }

    if (contentChanged || positionsChanged) {
        if (!m_strWorkshopDir.empty()) engine::FileOps::createDirectory(m_strWorkshopDir);
        // An empty path skips the write and goes straight to a new name; a failed write under the
        // old name takes the same way out.
        if (path.empty() || !FilePtoHelper::WritePtoToFile(path.c_str(), &doc)) {
            const std::string fresh = NewLocalFileName();
            const std::string freshPath = LocalFilePath(fresh);
            if (freshPath.empty() || !FilePtoHelper::WritePtoToFile(freshPath.c_str(), &doc)) {
                // Nothing was written: the old name still names the last document that was, and
                // the index must not be saved naming a file that is not there.
                engine::log("WorkshopMgr::SaveMapData: the document was written neither under '%s' nor under '%s'",
                            name.c_str(), fresh.c_str());
                return false;
            }
            // The name changes only after the new file is written, so the version does not name a
            // file that failed.
            version->set_localfilename(fresh);
            // The index names the new file at once: a restart must not point at the old name.
            SaveLocalMapInfo();
        }
    }
    // Edited content takes the test version out of LocalFileState_0, the one state versionPresent
    // accepts; a moved scroll position alone does not.
    if (contentChanged) m_pCurMapInfo->mutable_testmap()->set_state(me::LocalFileState_3);
    return true;
}

bool WorkshopMgr::SerializeCurDataLevel(std::string* out) const {
    if (out == nullptr || !m_pDataEditorMgr) return false;
    me::DataEditorLevelData level;
    // Takes the level as it stands in the editor now, including edits not yet saved to the
    // document's file.
    m_pDataEditorMgr->SaveCurLvlToProto(&level);
    *out = level.SerializeAsString();
    return true;
}

void WorkshopMgr::SetMapInfo(SMapInfo& info, const pto::room::MapInfo& roomMap) {
    info.SetMapInfo(roomMap);
    std::string bytes;
    // The kind is read only after SetMapInfo has filled it from the room's data. Other kinds, or a
    // missing data editor, leave the custom data unset.
    if (info.kind == SMapInfo::kMapFile && SerializeCurDataLevel(&bytes)) info.SetCustomMapData(bytes);
}

// ---- what the rooms read of the open document

bool WorkshopMgr::GetCurLevelCamps(std::vector<CampRule>& out) const {
    // Emptied before any check, so a false return also leaves no old camps behind. False means
    // there is no play editor or rules; true with an empty list means there is no current level.
    out.clear();
    const LogicPlayMgr* rules = m_pPlayEditorMgr ? m_pPlayEditorMgr->GetPlayMgr() : nullptr;
    if (rules == nullptr) return false;
    const LogicPlayMgr::LevelData* level = rules->curLevel();
    if (level == nullptr) return true;
    constexpr int kTeams = LogicPlayMgr::PLAY_TYPE_TEAM;
    const int n = rules->GetMutablePlayConfigCount(level, kTeams);
    const int constant = rules->GetConstPlayConfigCount(kTeams);
    for (int i = 0; i < n; ++i) {
        CampRule camp;
        // The fixed team entries come first, so the changeable ones start after them: with 1 fixed
        // and 2 changeable teams, entries 1 and 2 are read. A missing entry, or a name that is not
        // text, leaves the name empty.
        if (const me::DataInfo* entry = LogicPlayMgr::GetPlayData(level, kTeams, i + constant))
            if (const me::ParamData* p = LogicWorkshopMgr::GetParamData(*entry, kCampNameTextParam))
                if (p->type() == LogicWorkshopMgr::PARAM_DATA_TEXT) camp.name = p->strvalue();
        const auto at = static_cast<std::size_t>(i);
        // Sizes are counted from the first changeable team, without the fixed ones; a list that is
        // too short gives 0.
        camp.size = at < level->teamMemberMaxNum.size() ? level->teamMemberMaxNum[at] : 0;
        out.push_back(std::move(camp));
    }
    return true;
}

bool WorkshopMgr::CurLevelHasAI() const {
    if (!m_pDataEditorMgr) return false;
    const DataEditorMgr::LevelData* level = m_pDataEditorMgr->curLevel();
    if (level == nullptr) return false;
    // A level without the switch shows up as an exception, not as a value. It is caught here so
    // that callers just see a level without AI.
    try {
        return m_pDataEditorMgr->GetDataValue_Bool(level, kHasAIValue);
    } catch (const DataEditorMgr::GetDataValueException& e) {
        engine::log("WorkshopMgr: the level has no AI switch: %s", e.what());
        return false;
    }
}

// ---- PvE

int WorkshopMgr::GetLevelByConfigId(int id) const {
    int position = 0;
    for (const auto& [recordId, rec] : pveRecords()) {
        if (recordId == id) return position;
        ++position;
    }
    // An unknown id gives the number of records, one past the last level: among 10, 20 and 30, id
    // 20 gives 1 and id 99 gives 3. Callers have to check for that.
    return position;
}

int WorkshopMgr::PveLevelCount() { return static_cast<int>(pveRecords().size()); }

void WorkshopMgr::GeneratePVEMap(me::MapEditorData* out) {
    if (out == nullptr) return;
    auto& settings = engine::UserDefault::getInstance();
    // A side effect besides filling the document: width and height in the user settings are
    // overwritten with the PvE size on each call.
    settings.setIntegerForKey(CREATED_MAP_WIDTH_KEY, kPveMapBlocks);
    settings.setIntegerForKey(CREATED_MAP_HEIGHT_KEY, kPveMapBlocks);
    out->Clear();
    for (const auto& [id, rec] : pveRecords()) {
        // Each record gets a map level of its own, unlike the data and play documents, which share
        // levels by path. The size is read before the level is added, so it is that level's index.
        out->add_levellist(out->datalist_size());
        out->add_datalist()->set_pvelevelid(id);
    }
}

// The member pointer picks the path column that decides which records share a level: DataFile
// here, PlayFile for the rules below.
void WorkshopMgr::GeneratePVEData(me::DataEditorData* out) { generateByPath(out, &PveRecord::DataFile); }
void WorkshopMgr::GeneratePVEPlay(me::PlayEditorData* out) { generateByPath(out, &PveRecord::PlayFile); }

bool WorkshopMgr::InitPVEMap(int n) {
    // Passing the new editor straight in would build it while the old one still lives; this call
    // destroys the old one first.
    resetMapEditor(nullptr);
    resetMapEditor(makeMapEditor());
    loadPve(*m_pMapEditorMgr, &GeneratePVEMap, n);
    return true;
}

bool WorkshopMgr::InitPVEData(int n) {
    // Emptied first for the same reason as the map editor, as the assignment alone would create
    // the new one before deleting the old.
    m_pDataEditorMgr.reset();
    m_pDataEditorMgr = makeDataEditor();
    loadPve(*m_pDataEditorMgr, &GeneratePVEData, n);
    return true;
}

bool WorkshopMgr::InitPVEPlay(int n) {
    m_pPlayEditorMgr.reset();
    m_pPlayEditorMgr = makePlayEditor();
    loadPve(*m_pPlayEditorMgr, &GeneratePVEPlay, n);
    return true;
}

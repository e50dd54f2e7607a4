// Feeds arbitrary bytes to the workshop's data and play editor models as other players' work:
// the first byte picks the form (a data document, a play document, or a data or play module
// file, also the PvE level's own module file), the rest is the body. Documents are loaded,
// every map level is entered (PvE levels read their module files), the change tests and tabs
// are asked, every entry is described (the rules as loaded and as they came) and the whole is
// saved.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/EditorTables.h"

namespace {

namespace fs = std::filesystem;
using namespace editortables;

fs::path folder() {
    static const fs::path f = fuzzsupport::scratchDir("editors");
    return f;
}

void setUpOnce() {
    static const bool done = [] {
        fuzzsupport::quietLogs();
        pto::PtoRegistry::initRegistry();
        static LogicEventSystem events;
        std::error_code ec;
        fs::create_directories(folder(), ec);
        registerTables(folder().string() + "/");
        return true;
    }();
    (void)done;
}

// Plain writes: the framed writer syncs to the disk, too slow for every input.
void put(const std::string& name, const std::string& bytes) {
    std::ofstream(folder() / name, std::ios::binary | std::ios::trunc) << bytes;
}

void describeAll(const PlayEditorMgr& editor, const pto::mapeditor::PlayEditorLevelData& level) {
    for (const auto& c : level.classificationlist())
        for (const auto& entry : c.datalist()) {
            const std::string text = editor.GetPlayConfigDesc(entry);
            if (text.size() > PlayEditorMgr::kMaxDescLength) __builtin_trap();
        }
}

void askData(DataEditorMgr& data) {
    const int levels = static_cast<int>(data.getLevelIndexList().size());
    for (int i = 0; i <= levels && i < 64; ++i) {
        data.ChangeLevel(i);
        DataEditorMgr::LevelData* l = data.curLevel();
        for (int tab = 0; tab <= 7; ++tab) {
            data.GetChangedDataObjectNum(l, tab);
            std::vector<const config::mapeditor::GlobalDataEditorConfig*> shown;
            data.GetVisibleDataObjectsInfo(tab, shown);
        }
        data.IsChangedParam(l, kDamage, i % 7 - 1);
    }
    data.ResetDataObject(data.curLevel(), 6020350);
    pto::mapeditor::WorkshopData doc;
    data.SaveDataToProto(&doc);
    DataEditorMgr again;
    if (doc.has_dataeditordata()) again.LoadDataFromProto(doc.dataeditordata());
}

void askPlay(PlayEditorMgr& play) {
    LogicPlayMgr* rules = play.GetPlayMgr();
    const int levels = static_cast<int>(rules->getLevelOrder().size());
    for (int i = 0; i <= levels && i < 64; ++i) {
        play.ChangeLevel(i);
        if (const LogicPlayMgr::LevelData* l = rules->curLevel(); l && l->playData) describeAll(play, *l->playData);
    }
    pto::mapeditor::WorkshopData doc;
    rules->SaveDataToProto(&doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    setUpOnce();
    if (size == 0) return 0;
    const int form = bytes[0] % 4;
    const std::string body(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    // The PvE levels' module files: the input itself for the module forms, else cut records.
    put("5.data", form == 2 ? body : std::string("\0\0\0\2", 4));
    put("5.play", form == 3 ? body : std::string("\0\0\0\1", 4));

    DataEditorMgr data;
    useModuleFiles(data);
    PlayEditorMgr play;
    useModuleFiles(play);
    play.Init();
    switch (form) {
        case 0: {
            pto::mapeditor::DataEditorData doc;
            if (doc.ParseFromString(body)) data.LoadDataFromProto(doc);
            askData(data);
            break;
        }
        case 1: {
            pto::mapeditor::PlayEditorData doc;
            if (doc.ParseFromString(body)) {
                play.LoadDataFromProto(doc);
                for (const auto& level : doc.datalist()) describeAll(play, level);
            }
            askPlay(play);
            break;
        }
        default: {
            // A module file, imported into a level of a document with a PvE level after it.
            pto::mapeditor::DataEditorData dataDoc;
            dataDoc.add_datalist();
            dataDoc.add_datalist()->set_pvelevelid(kPve);
            pto::mapeditor::PlayEditorData playDoc;
            playDoc.add_datalist();
            playDoc.add_datalist()->set_pvelevelid(kPve);
            for (uint32_t i : {0u, 1u}) {
                dataDoc.add_levellist(i);
                playDoc.add_levellist(i);
            }
            data.LoadDataFromProto(dataDoc);
            play.LoadDataFromProto(playDoc);
            data.ChangeLevel(0);
            play.ChangeLevel(0);
            if (form == 2) {
                std::unique_ptr<pto::mapeditor::DataEditorLevelData> level(
                    FilePtoHelper::ReadPtoFromFile<pto::mapeditor::DataEditorLevelData>((folder() / "5.data").c_str()));
                if (level) data.LoadDataFromProto(data.curLevel(), *level, true);
            } else {
                std::unique_ptr<pto::mapeditor::PlayEditorLevelData> level(
                    FilePtoHelper::ReadPtoFromFile<pto::mapeditor::PlayEditorLevelData>((folder() / "5.play").c_str()));
                if (level) {
                    describeAll(play, *level);
                    play.ImportLevelData(*level);
                }
            }
            askData(data);
            askPlay(play);
            break;
        }
    }
    return 0;
}

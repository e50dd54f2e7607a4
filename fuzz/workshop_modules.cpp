// The editor's module window on hostile module files: the first byte picks the kind (combined
// entity, play module, data module), the rest is written as the only file of that kind's
// folder; the window lists it, selects it, deletes nothing of another name and imports it into
// a small map level with an entity, a rules level and a data level.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/MapEditorTables.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/ModHUD.h"

namespace {

namespace fs = std::filesystem;

fs::path folder() {
    static const fs::path f = fuzzsupport::scratchDir("modules");
    return f;
}

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        std::error_code ec;
        fs::create_directories(folder(), ec);
        engine::UserDefault::getInstance().setFilePath((folder() / "settings.txt").string());
        mapeditortables::registerTables();
        WorkshopMgr::Instance().m_strWorkshopDir = folder().string() + "/";
        return fuzzsupport::runningScene();
    }();
    return scene;
}

// Fresh editors for every input (an import changes the level), lent to the workshop manager.
struct Editors {
    Editors() {
        WorkshopMgr& w = WorkshopMgr::Instance();
        const std::string ws = w.m_strWorkshopDir;
        map.Init();
        map.ChangeLevel(0);
        map.SetMapUnitData(map.GetCurLevel(), 2, 2, mapeditortables::kGrassA, false);
        w.m_pMapEditorMgr = &map;
        w.m_pPlayEditorMgr = std::make_unique<PlayEditorMgr>();
        w.m_pPlayEditorMgr->Init(ws);
        w.m_pPlayEditorMgr->ChangeLevel(0);
        w.m_pDataEditorMgr = std::make_unique<DataEditorMgr>();
        w.m_pDataEditorMgr->Init(ws);
        w.m_pDataEditorMgr->ChangeLevel(0);
    }
    ~Editors() {
        WorkshopMgr& w = WorkshopMgr::Instance();
        w.m_pMapEditorMgr = nullptr;
        w.m_pPlayEditorMgr.reset();
        w.m_pDataEditorMgr.reset();
    }
    MapEditorMgr map;
};

const char* const kFolders[] = {"CombinedEntity", "PlayMod", "DataMod"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const int kind = bytes[0] % 3;
    Editors editors;
    const fs::path dir = folder() / kFolders[kind];
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::ofstream(dir / "module", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes) + 1, static_cast<std::streamsize>(size - 1));

    // As the editor's module button opens it; then every step is the window's press.
    ModHUD* window = tresk::testsupport::asPressOf(scene, [scene]() -> ModHUD* {
        ModHUD* opened = ModHUD::Open(scene);
        return opened != nullptr && opened->InitUI(ModHUD::HUD_TYPE_MOD) ? opened : nullptr;
    });
    if (window == nullptr) return 0;
    // Held here: the import closes the window.
    engine::RefPtr<ModHUD> keep(window);
    const auto press = [window](auto&& f) { tresk::testsupport::asPressOf(window, f); };
    engine::Node* probe = engine::Node::create();
    probe->setTag(kind);
    press([window, probe] { window->onClickImportBtn_ModHUD(probe); });
    if (window->numberOfCellsInTableView(window->modTableView) != 1) __builtin_trap();
    if (engine::ui::TableViewCell* cell = window->modTableView->cellAtIndex(0)) {
        engine::Node* back = nodes::child(cell, "Cell/Back");
        engine::Touch touch;
        touch.setTouchInfo(1, back != nullptr ? back->convertToWorldSpace(engine::Vec2(1, 1)) : engine::Vec2());
        press([window, cell, &touch] { window->tableCellTouched(window->modTableView, cell, &touch); });
    }
    // A module's name decides what the delete removes: only the listed file of that name.
    press([window] { window->onClickDeleteBtn_ImportHUD(nullptr); });
    press([window] { window->onClickImportBtn_ImportHUD(nullptr); });
    tresk::testsupport::closeAsPress(scene->getChildByName(ModHUD::kChildName));
    return 0;
}

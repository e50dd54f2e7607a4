#pragma once

// The workshop manager over a temporary external directory with real files, a pinned clock,
// a logged-in user and tiny tables: six covers (default 2), the styles 1, 2, 4 and 8, the
// three default texts, the fourth play classification 40360 with its entry 160361 (one number
// parameter 50040381, default 3.5) and a new-scheme entity 7000340.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/host/HostBridge.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "session/FilePtoHelper.h"
#include "tests/support/ScreenTestHarness.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshoptest {

namespace fs = std::filesystem;
namespace cfg = config::mapeditor;
using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;

constexpr int kCovers = 6;
constexpr int kDefaultCover = 2;
constexpr int kNewSchemeEntity = 7000340;
constexpr int kOldSchemeEntity = 7010340;

inline int64_t g_now = 1700000000;
inline int64_t pinnedNow() { return g_now; }

template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

inline void registerTables() {
    auto* covers = addRow<cfg::EnumTypeParamConfig>(WorkshopMgr::kCoverEnumParam);
    for (int i = 0; i < kCovers; ++i) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Label = "cover" + std::to_string(i);
        covers->Choices.push_back(std::move(c));
    }
    covers->DefaultIndex = kDefaultCover;
    auto* styles = addRow<cfg::EnumTypeParamConfig>(WorkshopMgr::kMapStyleEnumParam);
    for (const char* v : {"1", "2", "4", "8"}) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Value = v;
        styles->Choices.push_back(std::move(c));
    }
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kMapNameTextParam)->DefaultText = "New map";
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kMapDescTextParam)->DefaultText = "No description";
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kRuleTextParam)->DefaultText = "Free play";
    auto* number = addRow<cfg::ValueTypeParamConfig>(50040381);
    number->VisibleMask = 4;
    number->Default = 3.5f;
    auto* entry = addRow<cfg::PlayEditorConfig>(160361);
    auto pc = std::make_unique<cfg::ParamConfig>();
    pc->ParamId = 50040381;
    entry->Params.push_back(std::move(pc));
    addRow<cfg::PlayEditorClassificationConfig>(40360)->Plays.push_back(entry);
    addRow<cfg::MapEditorEntityConfig>(kNewSchemeEntity)->UseOwnParams = true;
    addRow<cfg::MapEditorEntityConfig>(kOldSchemeEntity)->UseOwnParams = false;
}

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WorkshopTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("tresk-workshop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_);
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", root_.string());
        DeviceManager::s_Instance.resetForTesting();
        login("u100");
        g_now = 1700000000;
        previousClock_ = WorkshopMgr::setUnixClock(&pinnedNow);
        registerTables();
    }
    void TearDown() override {
        mgr().Deinit();
        mgr().m_strWorkshopDir.clear();
        WorkshopMgr::setUnixClock(previousClock_);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        std::error_code ec;
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    static WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
    static void login(const std::string& user) { RoleInfoManager::s_Instance.m_selfInfo.userId = user; }
    fs::path folder(const std::string& user = "u100") const {
        return root_ / "Cache" / WorkshopMgr::FILE_DIR_NAME / user;
    }
    fs::path indexFile(const std::string& user = "u100") const { return folder(user) / WorkshopMgr::SAVE_FILE_NAME; }

    // A file in the workshop folder.
    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories(folder());
        std::ofstream(folder() / name, std::ios::binary) << bytes;
    }
    bool has(const std::string& name) const { return fs::exists(folder() / name); }
    template <class T>
    void putRecord(const std::string& name, const T& message) const {
        fs::create_directories(folder());
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile((folder() / name).c_str(), &message));
    }
    template <class T>
    std::unique_ptr<T> readRecord(const std::string& name) const {
        return std::unique_ptr<T>(FilePtoHelper::ReadPtoFromFile<T>((folder() / name).c_str()));
    }
    // Every path under the external directory, as a sorted listing.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root_)) out.push_back(fs::relative(e.path(), root_).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // An index entry of a list with release versions named by `files` (each a file with its
    // own name as content), their numbers 1, 2, ... and state 0.
    MapInfo* entry(int type, uint64_t id, const std::vector<std::string>& files) {
        auto* index = mgr().m_pWorkshopMapInfo.get();
        auto* list = type == 0 ? index->mutable_uploadlist()
                     : type == 1 ? index->mutable_collectlist()
                                 : index->mutable_historylist();
        MapInfo* e = list->Add();
        WorkshopMgr::InitMapInfo(e, type);
        e->set_mapid(id);
        uint32_t n = 0;
        for (const auto& f : files) {
            VersionInfo* v = e->add_versionlist();
            WorkshopMgr::InitVersionInfo(v);
            v->set_version(++n);
            v->set_versionflag(pto::mapeditor::VersionFlag_1);
            v->set_state(pto::mapeditor::LocalFileState_0);
            v->set_localfilename(f);
            if (!f.empty()) put(f, f);
        }
        return e;
    }
    // Init as the fixture's user over whatever the folder holds.
    void init() { mgr().Init(); }

    tresk::testsupport::ScreenTestHarness harness_;
    fs::path root_;
    WorkshopMgr::UnixClock previousClock_ = nullptr;
};

}  // namespace workshoptest

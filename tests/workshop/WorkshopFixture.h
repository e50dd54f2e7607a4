#pragma once

// The workshop manager over a temporary external directory with real files, a pinned clock,
// a logged-in user and the tiny tables of WorkshopTables.h.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "data/role/RoleInfoManager.h"
#include "engine/host/HostBridge.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "session/FilePtoHelper.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/workshop/WorkshopTables.h"
#include "workshop/model/WorkshopMgr.h"
#include "tests/support/OpenedWindows.h"

namespace workshoptest {

namespace fs = std::filesystem;
using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;

using workshoptables::kCovers;
using workshoptables::kDefaultCover;
using workshoptables::kNewSchemeEntity;
using workshoptables::kOldSchemeEntity;
using workshoptables::registerTables;

inline int64_t g_now = 1700000000;
inline int64_t pinnedNow() { return g_now; }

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

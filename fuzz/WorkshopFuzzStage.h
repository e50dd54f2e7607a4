#pragma once

// The workshop manager over a folder of its own: a temporary external directory, a logged-in
// user, the workshop tests' tiny tables and a few small documents, rewritten before every
// input so no run sees the last one's files.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"
#include "engine/host/HostBridge.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/WorkshopTables.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshopfuzz {

namespace fs = std::filesystem;

inline fs::path root() {
    static const fs::path r = fuzzsupport::scratchDir("workshop");
    return r;
}
inline fs::path folder() { return root() / "Cache" / WorkshopMgr::FILE_DIR_NAME / "fuzzer"; }

inline void setUpOnce() {
    static const bool done = [] {
        fuzzsupport::quietLogs();
        pto::PtoRegistry::initRegistry();
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", root().string());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "fuzzer";
        workshoptables::registerTables();
        return true;
    }();
    (void)done;
}

// Documents "d0" (current), "d1" (one level, old form), "d2" (cut), "d3" (not a record),
// framed once and then copied in by plain writes (the framed writes sync to the disk).
inline void writeDocuments() {
    static const std::vector<std::string> docs = [] {
        std::error_code ec;
        fs::create_directories(root(), ec);
        const fs::path scratch = root() / "scratch";
        auto framed = [&](const auto& message) {
            FilePtoHelper::WritePtoToFile(scratch.c_str(), &message);
            std::ifstream in(scratch, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        pto::mapeditor::WorkshopData current;
        auto* play = current.mutable_playeditordata();
        play->add_levellist(0);
        play->add_datalist()->add_classificationlist();
        current.mutable_mapeditordata()->add_levellist(0);
        auto* e = current.mutable_mapeditordata()->add_datalist()->add_specifiedobjectlist()->add_entitylist();
        e->set_id(7000340);
        e->mutable_attrilist()->set_id(50010381);
        pto::mapeditor::WorkshopData_old_1 old;
        old.mutable_mapeditordata()->set_name("old");
        const std::string d0 = framed(current);
        return std::vector<std::string>{d0, framed(old), d0.substr(0, d0.size() / 2), "plain text"};
    }();
    std::error_code ec;
    fs::remove_all(root(), ec);
    fs::create_directories(folder(), ec);
    for (size_t i = 0; i < docs.size(); ++i)
        std::ofstream(folder() / ("d" + std::to_string(i)), std::ios::binary) << docs[i];
}

// A running scene for the workshop's screens, made once: the event bus, the layouts of res/,
// sends dropped, and the scene taken for the current one (of type `sceneType` when not 0).
inline engine::Scene* screenStage(int sceneType) {
    static engine::Scene* scene = [sceneType] {
        setUpOnce();
        static LogicEventSystem events;
        engine::registerMediaLayoutKinds();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        engine::Scene* s = fuzzsupport::runningScene();
        SceneManager::Instance()->m_pCurScene = s;
        if (sceneType != 0) SceneManager::Instance()->m_eSceneType = sceneType;
        return s;
    }();
    return scene;
}

}  // namespace workshopfuzz

#pragma once

// What the app tests share on the road from launch into the lobby: the process-wide state the
// start scene and the login touch, reset around a test; the address list on a loopback address
// server; the login's platform answer and server reply; what the stores' servers send; and
// readers of what the screens show.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes/StartScene.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Text.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "recharge/recharge.pb.h"
#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "session/ReplaySystem.h"
#include "testkit/LoopbackHttpServer.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"

namespace approad {

using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;
using tresk::testsupport::ScreenTestHarness;

// The text of the label at path below a visible root; "" when hidden, "?" when missing.
inline std::string textIn(engine::Node* root, const char* path) {
    if (root == nullptr || !root->isVisible()) return "";
    auto* t = root->getChildByPathAs<engine::ui::Text>(path);
    return t != nullptr ? t->getString() : "?";
}

// The floating tip's text, "" without one.
inline std::string floatingTip() {
    MessageTip* t = MessageTip::getInstance();
    return t != nullptr ? textIn(t->getRoot(), "Root/Cell/Tips") : "";
}

inline int hostCalls(const std::string& name) {
    int n = 0;
    for (const auto& c : engine::HostBridge::getInstance().getCalls()) n += c.name == name;
    return n;
}

// The process-wide state of the start scene and the login, reset on entry and on exit.
class LoginRoadReset {
public:
    LoginRoadReset() {
        SceneManager::destroyInstance();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        ReadIniConfig::ResetDefaults();
        StartScene::resetAddressStatics();
        StartScene::s_connectTimeoutMs = 2000;
        StartScene::s_transferTimeoutMs = 3000;
        engine::Application::setCurrentLanguage(0);
        QuaryDataManager::s_Instance = QuaryDataManager();
        AntiAddictionMgr::s_Instance.Deinit();
        SceneManager::m_LoginData = {};
    }
    ~LoginRoadReset() {
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
        StartScene::resetAddressStatics();
        StartScene::s_randomInt = [](int lo, int) { return lo; };
        ReadIniConfig::ResetDefaults();
        FMODAudioEngine::shutdown();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        engine::Application::setCurrentLanguage(0);
        QuaryDataManager::s_Instance = QuaryDataManager();
        AntiAddictionMgr::s_Instance.Deinit();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    LoginRoadReset(const LoginRoadReset&) = delete;
    LoginRoadReset& operator=(const LoginRoadReset&) = delete;
};

// --- the address server ---

// The six values an address request fills in.
inline std::string addressForm() { return "?package=%s&version=%s&area=%d&country=%s&region=%s&language=%d"; }
// The main and the fallback address lists: paths on the loopback address server.
inline void mainList(const LoopbackHttpServer& http, const std::vector<std::string>& paths) {
    ReadIniConfig::INI_NEW_ADDRESS_COUNT = static_cast<int>(paths.size());
    ReadIniConfig::INI_NEW_ADDRESS_IPS.clear();
    for (const auto& p : paths) ReadIniConfig::INI_NEW_ADDRESS_IPS.push_back(http.url(p) + addressForm());
}
inline void fallbackList(const LoopbackHttpServer& http, const std::vector<std::string>& paths) {
    ReadIniConfig::IP_ADDRESS_URL_COUNT = static_cast<int>(paths.size());
    ReadIniConfig::IP_ADDRESS_URLS.clear();
    for (const auto& p : paths) ReadIniConfig::IP_ADDRESS_URLS.push_back(http.url(p) + addressForm());
}
// The address server's reply: open, the logic server on 127.0.0.1:port.
inline std::string openReply(int port) {
    return R"({"status":1,"ip":"127.0.0.1","port":)" + std::to_string(port) + "}";
}

// Lets a running address request end, then one frame handles its outcome.
inline bool settleAddress(ScreenTestHarness& h) {
    const bool done = LoopbackTcpServer::waitUntil(
        [] { return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting; });
    h.step();
    return done;
}
// Waits for the logic connection's result, handled in one frame; true when connected. No frame
// may be stepped between the one that connects and this wait, or the result is handled there.
inline bool waitForLogicConnect(ScreenTestHarness& h) {
    if (!LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); })) return false;
    h.step();
    return LogicNet::Instance()->isConnected();
}

// --- the login ---

// The platform SDK's login answer of a bound account (its login type is not the visitor's).
inline LoginCallBackData platformLogin() {
    return {SDKManager::kLogin, 0,
            R"({"accountid":"id9","account":"acc","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})", "",
            2};
}
// The logic server's login success.
inline pto::user::SLoginFormLI loginReply() {
    pto::user::SLoginFormLI reply;
    reply.set_st(static_cast<pto::user::LoginStCode>(1));
    reply.set_uid("u9");
    reply.set_pwd("p9");
    reply.set_token("t9");
    reply.set_belongarea(4);
    return reply;
}

// --- what the stores' servers send ---

// The recharge server's order for 600 of product 60, account ACC, order CP-7.
inline pto::recharge::SOrderResponse orderReply(const std::string& proid) {
    pto::recharge::SOrderResponse reply;
    auto* o = reply.mutable_cporder();
    o->set_areaid(3);
    o->set_payindex(1);
    o->set_cporder("CP-7");
    o->set_guid("G");
    o->set_productid(60);
    o->set_productname("Gems");
    o->set_productnums(1);
    o->set_price(600);
    o->set_proid(proid);
    o->set_channel(2);
    o->set_account("ACC");
    o->set_memo("M");
    o->set_currency("CNY");
    reply.set_vq2param("VQ2-TEXT");
    return reply;
}

// A replay file of another client version: only its head.
inline void writeReplayHead(const std::filesystem::path& file, const char* clientVersion) {
    ReplaySystem::FileHead head;
    head.version = 1;
    std::snprintf(head.clientVersion, sizeof head.clientVersion, "%s", clientVersion);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(&head), sizeof head);
}

// Steps the picture queue until it is empty and no transfer runs (bounded).
inline bool drainDownloads(ScreenTestHarness& h) {
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    for (int i = 0; i < 100 && (downloads->queued() > 0 || HttpFileDownload::isInTransfer()); ++i) {
        if (!LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); })) return false;
        h.step(HttpFileDownload::kStepSeconds);
    }
    return LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); });
}

}  // namespace approad

#pragma once

// The workshop's transfers against real servers on 127.0.0.1: the storage's upload and
// deletion services and its files on the loopback HTTP server (plain or TLS with the test CA
// under tests/fixtures/tls/), the downloader seam answered by the app's own answer over the
// hot update's download manager, the logic server's side through the handler table.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Answers.h"
#include "app/update/DownloadMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "session/MultipartPost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/UiTexts.h"
#include "tests/workshop/MessagesFixture.h"
#include "workshop/model/MapEditorMgr.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"

namespace workshoptest {

using tresk::testsupport::LoopbackHttpServer;

// One part of a received multipart form.
struct ReceivedPart {
    std::string name;
    std::string fileName;  // empty for a text part
    std::string value;
};

// The parts of a multipart/form-data body, in order.
inline std::vector<ReceivedPart> formParts(const LoopbackHttpServer::Request& r) {
    std::vector<ReceivedPart> out;
    const std::string type = LoopbackHttpServer::header(r, "content-type");
    const size_t b = type.find("boundary=");
    if (b == std::string::npos) return out;
    const std::string boundary = "--" + type.substr(b + 9);
    size_t at = r.body.find(boundary);
    while (at != std::string::npos) {
        at += boundary.size();
        if (r.body.compare(at, 2, "--") == 0) break;
        const size_t headEnd = r.body.find("\r\n\r\n", at);
        const size_t next = r.body.find("\r\n" + boundary, headEnd);
        if (headEnd == std::string::npos || next == std::string::npos) break;
        const std::string head = r.body.substr(at, headEnd - at);
        ReceivedPart p;
        auto quoted = [&](const std::string& key) {
            const size_t k = head.find(key + "=\"");
            if (k == std::string::npos) return std::string();
            const size_t from = k + key.size() + 2;
            return head.substr(from, head.find('"', from) - from);
        };
        p.name = quoted("name");
        p.fileName = quoted("filename");
        p.value = r.body.substr(headEnd + 4, next - headEnd - 4);
        out.push_back(std::move(p));
        at = next + 2;
    }
    return out;
}

// Standard Base64 back to bytes (the test's own reading of what the client sent).
inline std::string base64Decoded(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const size_t v = kAlphabet.find(c);
        if (v == std::string::npos) return "<not base64>";
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xff);
        }
    }
    return out;
}

inline std::string tlsFile(const std::string& name) {
    return std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/tls/" + name;
}

class TransfersTest : public MessagesTest {
protected:
    static constexpr int kFailText = WorkshopMgr::kUploadFailedText;

    void SetUp() override {
        MessagesTest::SetUp();
        for (int id : {100175, 100176, 100182, 100183, 3004}) tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        watch(*bus->PublishDynamicTip, "Publish",
              [](const LogicEventArgs& a) { return static_cast<const StringArgs&>(a).text; });
        watch(bus->WorkshopDownloadUpdate, "Download",
              [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); });
        WorkshopMgr::s_strUploadUrl = server.url("/upload");
        WorkshopMgr::s_strDeleteUrl = server.url("/delete");
        WorkshopMgr::s_strDownloadUrl = server.url("/files");
        fired();
    }
    // As the publish window's button (a test upload: the map detail's) starts it: in its press.
    static bool upload(bool testUpload) {
        const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, testUpload ? "CustomMapDetailInfo" : "PublishMapHUD");
        return mgr().UploadMap(testUpload);
    }
    void TearDown() override {
        mgr().JoinTransfers();
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        bus->PublishDynamicTip->UnRegisterCallback(engine::doors::key(), &recorder);
        bus->WorkshopDownloadUpdate.UnRegisterCallback(engine::doors::key(), &recorder);
        session::MultipartPost::setTrustStore("");
        if (downloaderStarted_) {
            mgr().Deinit();
            app::uninstallWorkshopDownloadAnswer();
            DownloadMgr::_mgr.Shutdown();
        }
        MessagesTest::TearDown();
    }

    // The app's answer over a running download manager with its cache under the test's root.
    void startDownloader() {
        DownloadMgr::_mgr.m_iIdleWaitMs = 5;
        DownloadMgr::_mgr.Start((root_ / "dlcache").c_str(), false);
        app::installWorkshopDownloadAnswer();
        downloaderStarted_ = true;
    }

    // The current map: an own entry with a test version "draft" (its document on disk) in
    // the given state, opened with a born point and `teams` editable team entries.
    MapInfo* currentMap(uint64_t id, int state, int teams = 1, bool bornPoint = true) {
        MapInfo* e = entry(0, id, {});
        VersionInfo* test = e->mutable_testmap();
        WorkshopMgr::InitVersionInfo(test);
        test->set_versionflag(me::VersionFlag_0);
        test->set_version(1);
        test->set_state(static_cast<me::LocalFileState>(state));
        test->set_localfilename("draft");
        test->set_mapname("Maze");
        test->set_mapdesc("Walls");
        test->set_rule("Run");
        test->set_icon(2);
        test->set_mapstyle(5);
        put("draft", "the document bytes");
        mgr().m_pCurMapInfo = e;
        mgr().m_iCurVersionIndex = -1;
        mgr().InitGameData(std::string());
        if (bornPoint) mgr().m_pMapEditorMgr->GetCurLevel()->bornPointNum = 1;
        LogicPlayMgr::LevelData* level = mgr().m_pPlayEditorMgr->GetPlayMgr()->curLevel();
        auto* teamsInfo = level->playData->add_classificationlist();
        teamsInfo->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
        for (int i = 0; i < teams; ++i) teamsInfo->add_datalist()->set_id(static_cast<uint64_t>(160361 + i));
        return e;
    }
    // A rank rule of the current play level with this time limit in seconds.
    void timeLimit(int seconds) {
        LogicPlayMgr::LevelData* level = mgr().m_pPlayEditorMgr->GetPlayMgr()->curLevel();
        auto* rules = level->playData->add_classificationlist();
        rules->set_id(LogicPlayMgr::PLAY_TYPE_RANK_RULE);
        auto* setting = rules->add_datalist();
        setting->set_id(LogicPlayMgr::RANK_RULE_SETTING_ENTRY);
        auto* mode = setting->add_paramlist();
        mode->set_id(LogicPlayMgr::PARAM_RANK_MODE);
        mode->set_type(1);
        mode->set_value(1);
        auto* limit = setting->add_paramlist();
        limit->set_id(LogicPlayMgr::PARAM_TIME_LIMIT);
        limit->set_type(3);
        limit->set_value(seconds * 100);
    }

    // The upload token of the logic server, answering the request the client sent.
    void tokenArrives(const std::string& token = "tok-1") {
        me::SPreUploadMap msg;
        msg.set_token(token);
        deliver(msg);
    }
    // Frame steps until the predicate holds (bounded by time, never slept through).
    bool stepUntil(const std::function<bool()>& done) {
        return LoopbackHttpServer::waitUntil([&] {
            tresk::testsupport::asSceneStep([&] { mgr().update(0.f); });
            return done();
        });
    }
    bool stepUntilFired(const std::string& event) {
        std::vector<std::string> seen;
        const bool ok = stepUntil([&] {
            for (auto& f : fired()) seen.push_back(f);
            return std::find(seen.begin(), seen.end(), event) != seen.end();
        });
        firedSoFar = seen;
        return ok;
    }
    LoopbackHttpServer server;
    std::vector<std::string> firedSoFar;

private:
    bool downloaderStarted_ = false;
};

}  // namespace workshoptest

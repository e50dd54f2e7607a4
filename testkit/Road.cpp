#include "testkit/Road.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/AppDelegate.h"
#include "app/scenes/StartScene.h"
#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/match/ScriptedBattle.h"
#include "battle/match/StateDigest.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/BattleResultBase.h"
#include "common/common.pb.h"
#include "data/DataStores.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/MissingTexts.h"
#include "data/text/TextConfigLoader.h"
#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/common/CommonRecords.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "mapinfo/SMapInfo.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/SDKManager.h"
#include "protocol/PtoRegistry.h"
#include "room/room.pb.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "testkit/BattleRelay.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/LoopbackTcpServer.h"
#include "testkit/ScriptedInput.h"
#include "testkit/Spawn.h"
#include "tests/app/UpdateWriters.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/Seams.h"

namespace tresk::testkit::road {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;
using zeph::net::ProtocolMap;

namespace {

constexpr int kSeats = 2;
constexpr uint32_t kGroup = 3;
constexpr int kMap = 1001;      // the battle's
constexpr int kTeamMap = 7001;  // the team room's (the server opens the room on it)
constexpr int kModeMapType = 1;  // the team panel's mode
constexpr int kHero = 3000000;
constexpr int kMatchArea = 1;
constexpr int kNotSentText = 3004;  // the tip of a refused send
constexpr const char* kPicture = "/pictures/match-1.png";
constexpr float kFrame = 1.f / 30.f;
// The embedded archive's version, not the settings file's: an update check that names it read
// the copied archive.
constexpr int kArchiveMinor = 2;
constexpr int kArchiveRes = 7;
constexpr int kStepFrames = 3000;    // a step of the road fails after this many frames
constexpr int kStepWallMs = 60000;   // and this much real time (a loaded machine runs it slowly)
constexpr int kBattleLimitMs = 60000;  // the battle, in real time: the relay's frames come at its pace
constexpr int kRepeatedLine = 300;     // a client log line seen more often is logged per frame

int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::string account(int seat) { return "road-" + std::to_string(seat); }
std::string updatePath(int seat) { return "/update/" + std::to_string(seat); }
std::string addressPath(int seat) { return "/address/" + std::to_string(seat); }

// ---------------------------------------------------------------------------------------------
// The scripted logic servers: one per client, one script for both.

class LogicServers {
public:
    struct Counted {
        int64_t at;
        bool fromClient;
    };

    LogicServers(int relayPort, std::string picture, int lateEntryMs)
        : relayPort_(relayPort), picture_(std::move(picture)), lateEntryMs_(lateEntryMs) {
        for (int seat = 1; seat <= kSeats; ++seat) {
            servers_[seat] = std::make_unique<LoopbackTcpServer>();
            servers_[seat]->setOnFrame([this, seat](const LoopbackTcpServer::Frame& f) { answer(seat, f); });
        }
    }
    int port(int seat) const { return servers_.at(seat)->port(); }
    // The client's messages and the server's, with their times, for the step lines.
    std::vector<Counted> log(int seat) {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_[seat];
    }

private:
    template <class M>
    void send(int seat, const M& m) {
        servers_.at(seat)->sendMessage(ProtocolMap::idOf<M>(), m);
        std::lock_guard<std::mutex> lock(mutex_);
        log_[seat].push_back({steadyNow(), false});
    }
    template <class M>
    static bool is(const LoopbackTcpServer::Frame& f) {
        return f.id == ProtocolMap::idOf<M>();
    }

    static pto::room::MapInfo map(int id = kTeamMap) {
        pto::room::MapInfo m;
        m.mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(id));
        return m;
    }
    pto::room::SGroupMemberInfo members() {
        pto::room::SGroupMemberInfo m;
        m.set_groupid(kGroup);
        *m.mutable_mapinfo() = map();
        m.set_groupmatcharea(kMatchArea);
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (seat > 1 && !joined_) break;
            auto* member = m.add_members();
            member->set_userid(account(seat));
            member->set_nickname("Player " + std::to_string(seat));
            member->set_headicon(1);
            member->set_iscaptain(seat == 1);
            member->set_position(static_cast<uint32_t>(seat - 1));
            member->set_matcharea(kMatchArea);
            if (seat > 1 && ready_) member->set_readystatus(static_cast<pto::room::ReadyStatus>(1));
        }
        return m;
    }
    void matchStart() {
        for (int seat = 1; seat <= kSeats; ++seat) {
            pto::room::SMatchStart m;
            m.set_playerindex(static_cast<uint32_t>(seat));
            m.set_teamindex(static_cast<uint32_t>(seat));
            auto* info = m.mutable_matchinfo();
            info->set_ip("127.0.0.1");
            info->set_port(static_cast<uint32_t>(relayPort_));
            info->set_matchid(77);
            *info->mutable_mapinfo() = map(kMap);
            send(seat, m);
        }
    }

    // The captain's invitation, as the server passes it on to the invited once they are in
    // the lobby (the two clients arrive in either order).
    void invite() {
        pto::room::SGroupInvite invite;
        invite.set_inviterid(account(1));
        invite.set_inviteeid(account(2));
        invite.set_invitername("Player 1");
        invite.set_groupid(kGroup);
        *invite.mutable_mapinfo() = map();
        invite.set_headicon(1);
        invite.set_groupmatcharea(kMatchArea);
        send(2, invite);
    }

    void answer(int seat, const LoopbackTcpServer::Frame& f) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            log_[seat].push_back({steadyNow(), true});
        }
        // One script for both servers: their threads take turns.
        std::lock_guard<std::mutex> turn(scriptMutex_);
        if (is<pto::user::CLoginToLI>(f)) {
            pto::user::SLoginFormLI reply;
            reply.set_st(static_cast<pto::user::LoginStCode>(1));
            reply.set_uid("u" + std::to_string(seat));
            reply.set_pwd("p");
            reply.set_token("t");
            reply.set_belongarea(4);
            send(seat, reply);
        } else if (is<pto::user::CCheckCreateRole>(f)) {
            pto::user::SCheckCreateRole check;
            check.set_isneed(false);
            send(seat, check);
        } else if (is<pto::logic::CEnterPvp>(f)) {
            // A busy server: the lobby waits for its entry while the client renders on.
            if (lateEntryMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateEntryMs_));
            send(seat, pto::common::SInit());
            pto::common::SSynRoleInfo role;
            auto* u = role.mutable_userinfo();
            u->set_userid(account(seat));
            u->set_nickname("Player " + std::to_string(seat));
            u->set_age(0);
            u->set_signature("");
            u->set_headicon(1);
            u->set_nationalflag(1);
            send(seat, role);
            // The match types' icons: a picture the lobby fetches.
            pto::logic::SMatchConfigInfo config;
            auto* match = config.add_matchconfiginfo();
            match->set_id(1);
            match->set_icon(picture_);
            send(seat, config);
            if (seat == 2) {
                inLobby_ = true;
                if (invitePending_) invite();
            }
        } else if (is<pto::room::CGroupUp>(f) && seat == 1) {
            pto::room::SGroupOpen open;
            open.set_groupid(kGroup);
            *open.mutable_mapinfo() = map();
            open.set_groupmatcharea(kMatchArea);
            send(1, open);
            send(1, members());
            if (inLobby_)
                invite();
            else
                invitePending_ = true;
        } else if (is<pto::room::CGroupAnswer>(f) && seat == 2) {
            pto::room::CGroupAnswer a;
            if (!a.ParseFromString(f.body) || !a.accept()) return;
            joined_ = true;
            pto::room::SGroupOpen open;
            open.set_groupid(kGroup);
            *open.mutable_mapinfo() = map();
            open.set_groupmatcharea(kMatchArea);
            send(2, open);
            send(1, members());
            send(2, members());
        } else if (is<pto::room::CSetReadyStatus>(f) && seat == 2) {
            ready_ = true;
            send(1, members());
            send(2, members());
            if (matchUp_) matchStart();
        } else if (is<pto::room::CGroupMatchUp>(f) && seat == 1) {
            matchUp_ = true;
            if (ready_) matchStart();
        }
    }

    int relayPort_;
    std::string picture_;
    int lateEntryMs_;
    std::map<int, std::unique_ptr<LoopbackTcpServer>> servers_;
    std::mutex mutex_;
    std::map<int, std::vector<Counted>> log_;
    std::mutex scriptMutex_;
    bool joined_ = false, ready_ = false, matchUp_ = false, inLobby_ = false, invitePending_ = false;
};

// ---------------------------------------------------------------------------------------------
// Reports: a few lines of text, written by the client, read by the driver.

void writeReport(const ClientReport& r, const std::string& file) {
    std::ofstream out(file);
    for (const Step& s : r.steps) out << "step " << s.begin << " " << s.end << " " << s.frames << " " << s.name << "\n";
    for (const auto& [frame, digest] : r.digests) out << "digest " << frame << " " << digest << "\n";
    out << "rank";
    for (int seat : r.ranking) out << " " << seat;
    out << "\n";
    for (const std::string& row : r.results) out << "result " << row << "\n";
    out << "shown " << r.shownRank << "\n";
    out << "tips " << r.notSentTips << "\nboxes " << r.errorBoxes << "\n";
    for (const std::string& d : r.unlistedDefaults) out << "default " << d << "\n";
    for (const std::string& s : r.storesLeft) out << "store " << s << "\n";
    for (const auto& [id, n] : r.textsMissing) out << "notext " << id << " " << n << "\n";
    out << "cpu " << r.cpuSeconds << " " << r.battleCpuSeconds << "\n";
    out << "wall " << r.wallSeconds << " " << r.battleWallSeconds << "\n";
    if (!r.failure.empty()) out << "failure " << r.failure << "\n";
    if (r.completed) out << "completed\n";
}

ClientReport readReport(const std::string& file) {
    ClientReport r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        auto rest = [&s] {
            std::string text;
            std::getline(s, text);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            return text;
        };
        if (what == "step") {
            Step step;
            s >> step.begin >> step.end >> step.frames;
            step.name = rest();
            step.seconds = static_cast<double>(step.end - step.begin) / 1e9;
            r.steps.push_back(step);
        } else if (what == "digest") {
            int frame = 0;
            s >> frame;
            r.digests.emplace_back(frame, rest());
        } else if (what == "rank") {
            int seat;
            while (s >> seat) r.ranking.push_back(seat);
        } else if (what == "result") {
            r.results.push_back(rest());
        } else if (what == "shown") {
            r.shownRank = rest();
        } else if (what == "tips") {
            s >> r.notSentTips;
        } else if (what == "boxes") {
            s >> r.errorBoxes;
        } else if (what == "default") {
            r.unlistedDefaults.push_back(rest());
        } else if (what == "store") {
            r.storesLeft.push_back(rest());
        } else if (what == "notext") {
            int id = 0, n = 0;
            s >> id >> n;
            r.textsMissing.emplace_back(id, n);
        } else if (what == "cpu") {
            s >> r.cpuSeconds >> r.battleCpuSeconds;
        } else if (what == "wall") {
            s >> r.wallSeconds >> r.battleWallSeconds;
        } else if (what == "failure") {
            r.failure = rest();
        } else if (what == "completed") {
            r.completed = true;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// The client.

class Client {
public:
    Client(int seat, std::string http, std::string resRoot, std::string scratch, std::string package)
        : seat_(seat),
          http_(std::move(http)),
          resRoot_(std::move(resRoot)),
          scratch_(std::move(scratch)),
          package_(std::move(package)) {}

    ClientReport walk() {
        const double cpu0 = cpuNow();
        const int64_t wall0 = steadyNow();
        try {
            road();
        } catch (const std::exception& e) {
            if (report_.failure.empty()) report_.failure = e.what();
        }
        report_.cpuSeconds = cpuNow() - cpu0;
        report_.wallSeconds = static_cast<double>(steadyNow() - wall0) / 1e9;
        return report_;
    }

private:
    struct Failed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    [[noreturn]] void fail(const std::string& why) {
        if (report_.failure.empty()) report_.failure = why;
        // What the running scene held then, for the log.
        if (engine::Scene* running = engine::Director::getInstance().getRunningScene()) {
            std::string names;
            for (engine::Node* c : running->getChildren()) names += " '" + c->getName() + "'";
            std::printf("road: %s holds%s\n", running->getKind(), names.c_str());
        }
        throw Failed(why);
    }

    static SceneManager* sm() { return SceneManager::Instance(); }

    // One frame of at most 1/30 s, and what it showed: a not-sent tip, an error box.
    void frame(float dt = kFrame) {
        const int64_t now = steadyNow();
        const float real = static_cast<float>(static_cast<double>(now - lastFrameAt_) / 1e9);
        lastFrameAt_ = now;
        // The app's own time-outs (the lobby gives up on its role check after 10 s) count
        // frame time: a frame longer than the real time since the last one would run them
        // out while a starved server thread is still on its way to answer.
        dt = realTime_ ? real : std::min(dt, real);
        engine::Director::getInstance().mainLoop(dt);
        ++frames_;
        if (MessageTip* tip = MessageTip::getInstance()) {
            auto* t = tip->getRoot() != nullptr ? tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips")
                                                : nullptr;
            const std::string shown = t != nullptr && tip->getRoot()->isVisible() ? t->getString() : "";
            if (!shown.empty() && shown == notSent_ && shown != lastTip_) {
                ++report_.notSentTips;
                std::printf("road: the not-sent tip, in the step '%s'\n", step_.c_str());
                std::fflush(stdout);
            }
            lastTip_ = shown;
        }
        PopBoxesManager* boxes = PopBoxesManager::Instance();
        const bool box = boxes->m_pNetErrorBox != nullptr && boxes->m_pNetErrorBox->isVisible();
        if (box && !boxShown_) ++report_.errorBoxes;
        boxShown_ = box;
    }
    // Steps frames until done() holds; the step is named in the report. The frames come as
    // fast as the machine allows, each no longer than the real time since the last: a step
    // fails when done() still does not hold after `limit` frames and wallLimitMs of real time
    // (a loaded machine is slow).
    void until(const std::string& name, const std::function<bool()>& done, int limit = kStepFrames,
               int wallLimitMs = kStepWallMs) {
        Step s;
        s.name = name;
        step_ = name;
        s.begin = steadyNow();
        const int before = frames_;
        const int64_t deadline = s.begin + int64_t{wallLimitMs} * 1000000;
        for (int i = 0; (i < limit || (wallLimitMs > 0 && steadyNow() < deadline)) && !done(); ++i) {
            frame();
            std::this_thread::yield();
        }
        s.end = steadyNow();
        s.frames = frames_ - before;
        report_.steps.push_back(s);
        if (!done()) fail(name + ": not reached in " + std::to_string(s.frames) + " frames");
    }

    // The shallowest node of that name and type below the lobby.
    template <class T>
    T* lobbyChild(const char* name) {
        engine::Node* lobby = sm()->getMainScene();
        if (lobby == nullptr) return nullptr;
        std::vector<engine::Node*> level{lobby};
        while (!level.empty()) {
            std::vector<engine::Node*> next;
            for (engine::Node* n : level) {
                if (n->getName() == name)
                    if (auto* t = dynamic_cast<T*>(n)) return t;
                for (engine::Node* c : n->getChildren()) next.push_back(c);
            }
            level = std::move(next);
        }
        return nullptr;
    }

    // The files and settings of this client, the host's answers; then the app's own launch.
    void setUp() {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(fs::absolute(resRoot_).string());
        fs::create_directories(scratch_);
        files.setWritablePath(scratch_ + "/");
        engine::UserDefault::getInstance().setFilePath(scratch_ + "/settings.txt");
        engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
        auto& host = engine::HostBridge::getInstance();
        fs::create_directories(scratch_ + "/ext");
        host.setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", engine::HostValue(scratch_ + "/ext"));
        // The package carries a resource archive: the update scene copies it and asks the
        // update service before it hands over.
        std::error_code ec;
        const auto length = static_cast<long long>(fs::file_size(package_, ec));
        if (ec) fail("launch: no package archive at " + package_);
        host.setAnswer("GetAPKPath", "()Ljava/lang/String;", engine::HostValue(package_));
        host.setAnswer("GetResOffset", "()J", engine::HostValue(0LL));
        host.setAnswer("GetResLength", "()J", engine::HostValue(length));
        host.setAnswer("GetExternalFilesDirSize", "()F", engine::HostValue(1e9f));
        application_ = std::make_unique<app::AppDelegate>();
        if (!application_->run()) fail("launch: the application did not start");
    }

    void road() {
        const korvo_util::seams::DefaultsRun defaultsBefore = korvo_util::seams::defaultsRun();
        setUp();
        until("launch, update scene, start scene", [] {
            return sm()->getSceneType() == Scene_Start &&
                   engine::Director::getInstance().getRunningScene() == sm()->getCurrentScene();
        });
        ledgerCheck("at launch", defaultsBefore);
        // The sample tables may lack the not-sent text, and every missing text reads the same:
        // the tip is told apart by a text of its own then.
        if (TextConfigLoader::s_pInstance.findTextByID(kNotSentText) == nullptr) {
            auto* row = new config::common::TipsModule();
            row->Id = kNotSentText * 10000 + 180;
            row->Text = "not sent (3004)";
            zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), row);
        }
        notSent_ = nodes::text(kNotSentText);
        // These clients render as fast as the servers let them, so most render frames of the
        // battle find no new frame: the dead-stream rule would close a healthy stream.
        ReadIniConfig::BATTLENET_DISCONNECT_TIME = 600;
        until("address and logic server", [] {
            return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting &&
                   LogicNet::Instance()->isConnected();
        });
        SDKManager* sdk = sm()->m_pSDKManager;
        if (sdk == nullptr) fail("login: no platform");
        sdk->addLoginCallBack({SDKManager::kInit, 0, "", "", 0});
        frame();
        sdk->addLoginCallBack({SDKManager::kLogin, 0,
                               R"({"accountid":")" + account(seat_) +
                                   R"(","account":"acc","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})",
                               "", 2});
        until("login, lobby", [] { return sm()->getSceneType() == Scene_Main && sm()->getMainScene() != nullptr; });
        until("role", [this] { return RoleInfoManager::s_Instance.m_selfInfo.userId == account(seat_); });

        // The lobby's team panel is the team room: the captain's play button opens the room
        // and matches it up once it is open; the invited member answers and readies.
        auto* lobby = lobbyChild<MainScene>("MainScene");
        if (lobby == nullptr) lobby = dynamic_cast<MainScene*>(sm()->getMainScene());
        auto* panel = lobby != nullptr ? dynamic_cast<CreateTeamComponentView*>(lobby->m_pTeamPanel) : nullptr;
        if (panel == nullptr) fail("lobby: no team panel");
        auto inRoom = [] {
            const pto::room::SGroupMemberInfo* m = CTeamMgr::Instance()->getSGroupMemberInfo();
            return CTeamMgr::Instance()->m_groupId == static_cast<int32_t>(kGroup) && m != nullptr &&
                   m->members_size() >= kSeats;
        };
        if (seat_ == 1) {
            // The mode switch's choice: the sample's one team mode.
            panel->syncMapType(kModeMapType);
            panel->playGame();
            until("team room created", [] { return CTeamMgr::Instance()->m_groupId == static_cast<int32_t>(kGroup); });
            until("team room joined by the invited", inRoom);
        } else {
            until("invitation", [this] { return lobbyChild<GroupInvite>(GroupInvite::kChildName) != nullptr; });
            auto* invite = lobbyChild<GroupInvite>(GroupInvite::kChildName);
            auto* list = invite->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Push/List");
            if (list == nullptr || list->getItems().empty()) fail("invitation: no row");
            invite->onClickAcceptButton(list->getItem(0)->getChildByPathAs<engine::ui::Widget>("Btn_Yes"),
                                        engine::ui::TouchEventType::Ended);
            until("team room joined", inRoom);
            engine::RefPtr<engine::ui::Button> ready(engine::ui::Button::create());
            ready->setTag(CreateTeamComponentView::PLAY_BTN_READY);
            panel->onClickPlayBtn(ready.get(), engine::ui::TouchEventType::Ended);
        }
        until("match start, battle scene",
              [] { return sm()->getSceneType() == Scene_Game && GameScene::current() != nullptr; });

        GameScene* scene = GameScene::current();
        // The end digest is the world after the last logic frame it stepped: a render frame
        // may step several (a loaded machine catches up), so a sample per render frame can
        // miss the last few, and lockstep promises only the stepped frames.
        int lastFrame = 0;
        std::string lastDigest;
        scene->onLogicFrame = [this, &lastFrame, &lastDigest](int f) {
            const BattleManager* bm = BattleManager::ConstInstance();
            if (bm == nullptr) return;
            lastFrame = f;
            lastDigest = FormatDigest(ComputeStateDigest(*bm));
            if (f % ScriptedBattle::kSyncEvery == 0) report_.digests.emplace_back(f, lastDigest);
        };
        ScriptedInput hands(11, seat_, kHero, true);
        const double battleCpu0 = cpuNow();
        const int64_t battleWall0 = steadyNow();
        // The relay paces the battle in real time, and the battle connection's time-outs count
        // render time: in the battle a frame is as long as the real time since the last one.
        realTime_ = true;
        lastFrameAt_ = steadyNow();
        bool checkedInBattle = false;
        until("battle to its end", [&] {
            GameScene* now = GameScene::current();
            if (now != scene || !scene->isRunning()) return true;
            if (scene->isBattleStarted()) {
                // The owners' slots are filled while the battle runs: what is empty then waits.
                if (!checkedInBattle) ledgerCheck("in the battle", defaultsBefore);
                checkedInBattle = true;
                hands.step();
            }
            return false;
        }, 0, kBattleLimitMs);
        realTime_ = false;
        if (GameScene::current() == scene) scene->onLogicFrame = nullptr;
        report_.battleCpuSeconds = cpuNow() - battleCpu0;
        report_.battleWallSeconds = static_cast<double>(steadyNow() - battleWall0) / 1e9;
        report_.digests.emplace_back(lastFrame, lastDigest);
        for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
            report_.ranking.push_back(p->common.seatIndex);

        until("result screen", [this] { return resultScreen() != nullptr; });
        readResults();
        BattleResultBase* screen = resultScreen();
        screen->onClickHomeButton(nullptr, engine::ui::TouchEventType::Ended);
        until("back in the lobby",
              [] { return sm()->getSceneType() == Scene_Main && sm()->getMainScene() != nullptr; });

        std::vector<std::string> cleared;
        auto previousTrace = SceneManager::systems().storeTrace;
        SceneManager::systems().storeTrace = [&cleared](const char* name) { cleared.emplace_back(name); };
        sm()->logout();
        sdk->addLoginCallBack({SDKManager::kLogout, 0, "", "", 0});
        until("logout, start scene", [] { return sm()->getSceneType() == Scene_Start; });
        SceneManager::systems().storeTrace = previousTrace;
        for (const auto& step : data::DataStores::clearSteps())
            if (step.run != nullptr && std::find(cleared.begin(), cleared.end(), step.name) == cleared.end())
                report_.storesLeft.emplace_back(step.name);
        if (!RoleInfoManager::s_Instance.m_selfInfo.userId.empty())
            report_.storesLeft.emplace_back("role: own account");
        if (!RoleInfoManager::s_Instance.m_teamMembers.empty()) report_.storesLeft.emplace_back("role: team members");

        ledgerCheck("after the battle", defaultsBefore);
        for (const auto& [id, n] : texts::missing()) report_.textsMissing.emplace_back(id, n);
        report_.completed = true;
    }

    // The ledger against the waiting list at one point of the road; each problem once.
    void ledgerCheck(const char* when, const korvo_util::seams::DefaultsRun& before) {
        for (const std::string& p : testkit::unlistedDefaults(before, testkit::waitingListPath()))
            if (std::find(seen_.begin(), seen_.end(), p) == seen_.end()) {
                seen_.push_back(p);
                report_.unlistedDefaults.push_back(std::string(when) + ": " + p);
            }
    }

    BattleResultBase* resultScreen() {
        GameScene* scene = GameScene::current();
        if (scene == nullptr) return nullptr;
        for (engine::Node* c : scene->getChildren())
            if (auto* r = dynamic_cast<BattleResultBase*>(c)) return r;
        return nullptr;
    }
    // The ranking the result screen is drawn from (players by rank), and the own rank the
    // screen shows (the text of its "Rank/Num").
    void readResults() {
        for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
            report_.results.push_back(std::to_string(p->teamRank) + " " + p->common.nickName);
        std::vector<engine::Node*> level{resultScreen()};
        while (!level.empty() && report_.shownRank.empty()) {
            std::vector<engine::Node*> next;
            for (engine::Node* n : level) {
                auto* t = dynamic_cast<engine::ui::Text*>(n);
                if (t != nullptr && n->getName() == "Num" && n->getParent() != nullptr &&
                    n->getParent()->getName() == "Rank")
                    report_.shownRank = t->getString();
                for (engine::Node* c : n->getChildren()) next.push_back(c);
            }
            level = std::move(next);
        }
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    static void press(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        if (w == nullptr) return;
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& s = w->getContentSize();
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        events.touchBegan(7, p);
        events.touchEnded(7, p);
    }

    int seat_;
    std::string http_, resRoot_, scratch_, package_;
    ClientReport report_;
    std::vector<std::string> seen_;  // ledger problems reported already
    int frames_ = 0;
    std::string notSent_, lastTip_;
    bool boxShown_ = false;
    bool realTime_ = false;
    int64_t lastFrameAt_ = 0;
    std::string step_;
    std::unique_ptr<app::AppDelegate> application_;
};

// The resource root as a client of the road reads it: a copy that the client can write whatever
// the root's own permissions (a read-only root gives read-only copies), whose two ini files name
// the road's own update check, address service and report address. Empty when made, else what
// failed, with the system's reason.
std::string copyRoot(const std::string& from, const fs::path& to, const std::string& update, const std::string& address,
                     const std::string& reports) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return to.string() + ": " + ec.message();
    const fs::path source(from);
    fs::path at = source;
    for (fs::recursive_directory_iterator it(source, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        at = it->path();
        const fs::path target = to / at.lexically_relative(source);
        if (it->is_directory(ec)) {
            if (!ec) fs::create_directory(target, ec);
        } else if (!ec) {
            fs::copy_file(at, target, fs::copy_options::overwrite_existing, ec);
            if (!ec) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        }
        if (ec) break;
    }
    if (ec) return at.string() + ": " + ec.message();
    auto rewrite = [](const fs::path& file, const std::map<std::string, std::string>& values) -> std::string {
        std::ifstream in(file);
        if (!in) return file.string() + ": " + std::strerror(errno);
        std::string text, line;
        while (std::getline(in, line)) {
            for (const auto& [key, value] : values)
                if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) line = key + " = " + value;
            text += line + "\n";
        }
        in.close();
        std::ofstream out(file, std::ios::trunc);
        if (!(out << text) || !out.flush()) return file.string() + ": cannot be written: " + std::strerror(errno);
        return {};
    };
    const std::string form = "?package=%s&version=%s&area=%d&country=%s&region=%s&language=%d";
    std::string why = rewrite(to / "IniConfig.ini",
                              {{"NEW_ADDRESS_COUNT", "1"}, {"NEW_ADDRESS_URL_1", address + form}, {"IP_ADDRESS_COUNT", "0"}});
    if (why.empty())
        why = rewrite(to / "UpdateIniConfig.ini", {{"NEW_ADDRESS_COUNT", "1"},
                                                   {"NEW_ADDRESS_URL_1", update + form},
                                                   {"IP_ADDRESS_COUNT", "0"},
                                                   {"UPS_SERVER_ADDR", reports}});
    return why;
}

}  // namespace

std::vector<std::string> repeatedLines(const std::string& logFile, int limit) {
    std::map<std::string, long> counts;
    std::ifstream in(logFile);
    std::string line, previous;
    while (std::getline(in, line)) {
        long more = 0;
        if (std::sscanf(line.c_str(), "(the line above %ld more times)", &more) == 1 && !previous.empty()) {
            counts[previous] += more;
            continue;
        }
        ++counts[line];
        previous = line;
    }
    std::vector<std::string> out;
    for (const auto& [text, n] : counts)
        if (n > limit) out.push_back("'" + text + "' " + std::to_string(n) + " times");
    return out;
}

namespace {

// What the road needs of a resource root, checked before any server opens (a client would wait
// out its step's time limit instead): tables, the battle's map and the hero both players play,
// each named with its table when missing.
std::string rootProblem(const std::string& resRoot) {
    engine::FileUtils::getInstance().setResourceRoot(fs::absolute(resRoot).string());
    InitConfigData::init();
    const ConfigLoadReport& loaded = InitConfigData::lastReport();
    if (loaded.tables + loaded.modules == 0) return "the resource root " + resRoot + " holds no tables";
    auto lacks = [&resRoot](const char* table, int row, const char* what) {
        return "the resource root " + resRoot + " lacks row " + std::to_string(row) + " of the table " + table +
               " (" + what + "): is the table there?";
    };
    using zeph::xconf::TableConfigs;
    const auto* entity = TableConfigs::get<config::hero::EntityConfig>(kHero);
    if (entity == nullptr) return lacks(config::hero::EntityConfig::xconf_name, kHero, "the entity both players play");
    if (TableConfigs::get<config::hero::HeroConfig>(entity->ConfigId) == nullptr)
        return lacks(config::hero::HeroConfig::xconf_name, entity->ConfigId, "the hero both players play");
    if (SMapInfo(kMap).gameOpenConfig == nullptr)
        return lacks(config::fight::GameOpenConfig::xconf_name, kMap, "the battle's map");
    return {};
}

}  // namespace

pid_t spawnSelf(const std::vector<std::string>& args, const std::string& spec, const std::string& logFile) {
    return testkit::spawnSelf(args, kClientVariable, spec, logFile);
}

int runClient(const std::string& spec) {
    // "<seat> <http base> <resource root> <scratch folder> <report file> <package archive>"
    std::istringstream words(spec);
    int seat = 0;
    std::string http, root, scratch, reportFile, package;
    words >> seat >> http >> root >> scratch >> reportFile >> package;
    if (seat < 1 || seat > kSeats || package.empty()) {
        std::printf("road: a client spec of seat, server, root, folder, report and package was expected, not '%s'\n",
                    spec.c_str());
        return 2;
    }
    LogicEventSystem events;
    Client client(seat, http, root, scratch, package);
    const ClientReport r = client.walk();
    writeReport(r, reportFile);
    if (!r.failure.empty()) std::printf("road: client %d stopped: %s\n", seat, r.failure.c_str());
    std::fflush(stdout);
    // The process ends here: the app's singletons go with it.
    std::_Exit(r.completed ? 0 : 1);
}

Outcome drive(const Options& o, const Spawn& spawn) {
    Outcome out;
    // The clients check their seam defaults against the committed list, wherever they run.
    if (!std::ifstream(testkit::waitingListPath())) {
        out.problems.push_back("cannot read the waiting list " + testkit::waitingListPath());
        return out;
    }
    if (const std::string why = rootProblem(o.resRoot); !why.empty()) {
        out.problems.push_back(why);
        return out;
    }
    pto::PtoRegistry::initRegistry();
    BattleRelay::Options ro;
    ro.players = kSeats;
    ro.endFrame = o.endFrame;
    ro.gameLimitSeconds = static_cast<uint32_t>(o.gameSeconds);
    ro.runLimitMs = o.limitMs;
    ro.loss = o.loss;
    ro.duplicate = 0;
    ro.reorder = 0;
    BattleRelay relay(ro);
    if (!relay.ok()) {
        out.problems.push_back("the battle relay did not open");
        pto::PtoRegistry::deInit();
        return out;
    }
    relay.start();
    LoopbackHttpServer http;
    http.route(kPicture, {200, "PICTURE"});
    LogicServers logic(relay.port(), http.url(kPicture), o.lateEntryMs);
    // The update check answers "no update" with the logic server's address, which the start
    // scene takes over; the address service is there for a start scene that asks again.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string address = R"("status":1,"ip":"127.0.0.1","matchArea":)" + std::to_string(kMatchArea) +
                                    R"(,"port":)" + std::to_string(logic.port(seat));
        http.route(updatePath(seat), {200, R"({"needLoad":0,)" + address + "}"});
        http.route(addressPath(seat), {200, "{" + address + "}"});
    }
    http.route("/ups/report", {200, "ok"});

    const fs::path dir = o.scratch.empty()
                             ? fs::temp_directory_path() / ("tresk-road-" + std::to_string(::getpid()))
                             : fs::path(o.scratch);
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (const std::string why = testkit::makeScratchFolder(dir.string()); !why.empty()) {
        out.problems.push_back(why);
        relay.stop();
        pto::PtoRegistry::deInit();
        return out;
    }
    testkit::removeOnInterrupt(dir.string());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.limitMs);
    // The package's embedded resource archive, the same for both clients.
    const fs::path package = dir / "package.vfs";
    {
        updatefx::ArchiveSpec archive;
        archive.entries = {{"road.txt", updatefx::bytesOf("road")}};
        archive.codeVersion = static_cast<uint16_t>((1 << 12) + kArchiveMinor);
        archive.resVersion = kArchiveRes;
        if (!updatefx::writeFile(package.string(), updatefx::buildArchive(archive).bytes))
            out.problems.push_back("the package archive cannot be written to " + package.string());
    }
    // Both copies before either client starts: a root that cannot be copied ends the road with
    // the reason, and no client, server count or log to point at.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string s = std::to_string(seat);
        const std::string why = copyRoot(o.resRoot, dir / ("root" + s), http.url(updatePath(seat)),
                                         http.url(addressPath(seat)), http.url("/ups/report"));
        if (why.empty()) continue;
        out.problems.push_back("the resource root " + o.resRoot + " cannot be copied for client " + s + ": " + why);
        testkit::forgetOnInterrupt(dir.string());
        fs::remove_all(dir, ec);
        relay.stop();
        pto::PtoRegistry::deInit();
        return out;
    }
    std::vector<pid_t> pids;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string s = std::to_string(seat);
        const fs::path root = dir / ("root" + s);
        const std::string spec = s + " " + http.url("") + " " + root.string() + " " +
                                 (dir / ("client" + s)).string() + " " + (dir / ("report" + s)).string() + " " +
                                 package.string();
        pids.push_back(spawn(spec, (dir / ("client" + s + ".log")).string()));
    }
    std::vector<bool> exited;
    for (pid_t pid : pids) {
        std::vector<pid_t> one{pid};
        exited.push_back(waitAll(one, deadline));
    }
    relay.stop();
    out.pictureFetches = static_cast<int>(http.hits(kPicture));
    for (int seat = 1; seat <= kSeats; ++seat) {
        out.updateChecks.push_back(static_cast<int>(http.hits(updatePath(seat))));
        out.addressQueries.push_back(static_cast<int>(http.hits(addressPath(seat))));
    }
    out.relayFrames = relay.frame();
    out.relayLost = relay.lost();

    for (int seat = 1; seat <= kSeats; ++seat) {
        ClientReport r = readReport((dir / ("report" + std::to_string(seat))).string());
        const auto log = logic.log(seat);
        for (Step& step : r.steps)
            for (const auto& m : log)
                if (m.at >= step.begin && m.at < step.end) ++(m.fromClient ? step.sent : step.received);
        const std::string who = "client " + std::to_string(seat);
        if (!exited[seat - 1] && r.completed) out.problems.push_back(who + " did not exit cleanly");
        if (!r.completed)
            out.problems.push_back(who + " stopped: " + (r.failure.empty() ? "no report (see its log)" : r.failure));
        if (r.notSentTips > 0)
            out.problems.push_back(who + " showed the not-sent tip " + std::to_string(r.notSentTips) + " times");
        if (r.errorBoxes > 0) out.problems.push_back(who + " showed " + std::to_string(r.errorBoxes) + " error boxes");
        for (const auto& d : r.unlistedDefaults) out.problems.push_back(who + ": " + d);
        for (const auto& s : r.storesLeft) out.problems.push_back(who + ": not cleared at logout: " + s);
        for (const auto& [id, n] : r.textsMissing)
            out.problems.push_back(who + " asked for text " + std::to_string(id) + " " + std::to_string(n) +
                                   " times: the tables have no row for it");
        for (const auto& l : repeatedLines((dir / ("client" + std::to_string(seat) + ".log")).string(), kRepeatedLine))
            out.problems.push_back(who + "'s log repeats a line: " + l);
        out.clients.push_back(std::move(r));
    }
    // Clients that reached the battle scene while the relay sent nothing never had their link.
    bool inBattle = false;
    for (const ClientReport& r : out.clients)
        for (const Step& step : r.steps) inBattle = inBattle || step.name == "battle to its end";
    if (inBattle && out.relayFrames == 0)
        out.problems.push_back("the battle link never came up: the relay sent no frame (its link lost " +
                               std::to_string(out.relayLost) + " datagrams)");
    if (out.clients.size() == 2 && out.clients[0].completed && out.clients[1].completed) {
        const ClientReport &a = out.clients[0], &b = out.clients[1];
        if (a.digests != b.digests) out.problems.push_back("the two clients' battle digests differ");
        if (a.digests.size() < 2) out.problems.push_back("the battle gave fewer than two digests");
        if (a.ranking != b.ranking) out.problems.push_back("the two clients' rankings differ");
        if (a.results != b.results) out.problems.push_back("the two result screens differ");
        // Each screen shows its own player's rank in that shared ranking (the relay names seat
        // N "player N").
        for (int seat = 1; seat <= kSeats; ++seat) {
            const std::string name = " player " + std::to_string(seat);
            std::string rank;
            for (const std::string& row : a.results)
                if (row.size() > name.size() && row.compare(row.size() - name.size(), name.size(), name) == 0)
                    rank = row.substr(0, row.size() - name.size());
            if (out.clients[seat - 1].shownRank != rank)
                out.problems.push_back("client " + std::to_string(seat) + "'s result screen shows rank '" +
                                       out.clients[seat - 1].shownRank + "', the ranking says '" + rank + "'");
        }
    }
    // Each client asked the update service once and went on with its answer: the start scene
    // had the logic server's address from it and asked the address service nothing.
    const std::string version =
        "version=1." + std::to_string(kArchiveMinor) + "." + std::to_string(kArchiveRes) + "&";
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string who = "client " + std::to_string(seat);
        for (const auto& request : http.requests())
            if (request.path == updatePath(seat) && request.query.find(version) == std::string::npos)
                out.problems.push_back(who + "'s update check names another version than the copied archive's: " +
                                       request.query);
        if (out.updateChecks[seat - 1] != 1)
            out.problems.push_back(who + " asked the update service " + std::to_string(out.updateChecks[seat - 1]) +
                                   " times, not once");
        if (out.addressQueries[seat - 1] != 0)
            out.problems.push_back(who + " asked the address service " +
                                   std::to_string(out.addressQueries[seat - 1]) +
                                   " times: the update check's address was not taken over");
    }
    if (out.pictureFetches < kSeats)
        out.problems.push_back("the picture the logic server named was fetched " + std::to_string(out.pictureFetches) +
                               " times, not once by each client");
    testkit::forgetOnInterrupt(dir.string());
    if (out.problems.empty())
        fs::remove_all(dir, ec);
    else
        out.keptFolder = dir.string();
    pto::PtoRegistry::deInit();
    return out;
}

std::string report(const Outcome& o) {
    std::ostringstream s;
    char line[256];
    for (size_t c = 0; c < o.clients.size(); ++c) {
        for (const Step& step : o.clients[c].steps) {
            std::snprintf(line, sizeof line, "road: client %zu: %-28s %5d frames %7.3f s  sent %2d received %2d\n",
                          c + 1, step.name.c_str(), step.frames, step.seconds, step.sent, step.received);
            s << line;
        }
    }
    for (size_t c = 0; c < o.clients.size(); ++c) {
        const ClientReport& r = o.clients[c];
        for (const auto& [frame, digest] : r.digests)
            s << "road: client " << c + 1 << ": frame " << frame << " " << digest << "\n";
        s << "road: client " << c + 1 << ": ranking";
        for (int seat : r.ranking) s << " " << seat;
        s << "\n";
        for (const std::string& row : r.results) s << "road: client " << c + 1 << ":   " << row << "\n";
        s << "road: client " << c + 1 << ": its result screen shows rank " << r.shownRank << "\n";
        std::snprintf(line, sizeof line,
                      "road: client %zu: %.3f s CPU (%.3f s in the battle), %.3f s wall (%.3f s in the battle)\n",
                      c + 1, r.cpuSeconds, r.battleCpuSeconds, r.wallSeconds, r.battleWallSeconds);
        s << line;
    }
    const auto counted = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    for (size_t c = 0; c < o.updateChecks.size(); ++c)
        s << "road: client " << c + 1 << ": " << counted(o.updateChecks[c], "update check", "update checks") << ", "
          << counted(c < o.addressQueries.size() ? o.addressQueries[c] : 0, "address query", "address queries") << "\n";
    // A road refused before its servers opened has nothing to say of them.
    if (!o.updateChecks.empty()) {
        s << "road: the picture service served " << counted(o.pictureFetches, "picture", "pictures") << "\n";
        s << "road: the relay sent " << counted(o.relayFrames, "frame", "frames") << ", its link lost "
          << counted(o.relayLost, "datagram", "datagrams") << "\n";
    }
    return s.str();
}

std::string verdict(const Outcome& o) {
    std::ostringstream s;
    for (const std::string& p : o.problems) s << "road: " << p << "\n";
    if (!o.keptFolder.empty()) s << "road: its reports and client logs are kept in " << o.keptFolder << "\n";
    s << (o.completed() ? "road: completed\n" : "road: not completed\n");
    return s.str();
}

}  // namespace tresk::testkit::road

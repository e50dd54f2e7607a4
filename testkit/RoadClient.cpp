// The road's client: one process walking the road in the real app, stepped at 1/30 s frames,
// and the report it writes.

#include "testkit/Road.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
#include "data/DataStores.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/MissingTexts.h"
#include "data/text/TextConfigLoader.h"
#include "config/TableConfigs.h"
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
#include "net/ini/ReadIniConfig.h"
#include "platform/SDKManager.h"
#include "room/room.pb.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "testkit/AppWays.h"
#include "testkit/RoadParts.h"
#include "testkit/ScriptedInput.h"
#include "testkit/Spawn.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/GroupInvite.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "util/Seams.h"

namespace tresk::testkit::road {

namespace fs = std::filesystem;

namespace {

constexpr int kModeMapType = 1;  // the team panel's mode
constexpr int kNotSentText = 3004;  // the tip of a refused send
constexpr float kFrame = 1.f / 30.f;
constexpr int kStepFrames = 3000;    // a step of the road fails after this many frames
constexpr int kStepWallMs = 60000;   // and this much real time (a loaded machine runs it slowly)
constexpr int kBattleLimitMs = 60000;  // the battle, in real time: the relay's frames come at its pace

double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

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
        // Where its buttons sit, which a press on them is of.
        engine::Node* panelNode = panel->getRootNode() != nullptr ? panel->getRootNode() : static_cast<engine::Node*>(lobby);
        auto inRoom = [] {
            const pto::room::SGroupMemberInfo* m = CTeamMgr::Instance()->getSGroupMemberInfo();
            return CTeamMgr::Instance()->m_groupId == static_cast<int32_t>(kGroup) && m != nullptr &&
                   m->members_size() >= kSeats;
        };
        if (seat_ == 1) {
            // The mode switch's choice: the sample's one team mode.
            // The mode switch and the play button, pressed.
            testsupport::asPressOf(panelNode, [panel] {
                panel->syncMapType(kModeMapType);
                panel->playGame();
            });
            until("team room created", [] { return CTeamMgr::Instance()->m_groupId == static_cast<int32_t>(kGroup); });
            until("team room joined by the invited", inRoom);
        } else {
            until("invitation", [this] { return lobbyChild<GroupInvite>(GroupInvite::kChildName) != nullptr; });
            auto* invite = lobbyChild<GroupInvite>(GroupInvite::kChildName);
            auto* list = invite->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Push/List");
            if (list == nullptr || list->getItems().empty()) fail("invitation: no row");
            auto* accept = list->getItem(0)->getChildByPathAs<engine::ui::Widget>("Btn_Yes");
            testsupport::asPressOf(accept != nullptr ? static_cast<engine::Node*>(accept) : invite,
                                   [&] { invite->onClickAcceptButton(accept, engine::ui::TouchEventType::Ended); });
            until("team room joined", inRoom);
            engine::RefPtr<engine::ui::Button> ready(engine::ui::Button::create());
            ready->setTag(CreateTeamComponentView::PLAY_BTN_READY);
            testsupport::asPressOf(panelNode, [&] { panel->onClickPlayBtn(ready.get(), engine::ui::TouchEventType::Ended); });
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
        testsupport::asPressOf(screen, [screen] { screen->onClickHomeButton(nullptr, engine::ui::TouchEventType::Ended); });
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

}  // namespace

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

}  // namespace tresk::testkit::road

// One run of the app on its own answers: the second start-up stage, the login through loopback
// address and logic servers into the lobby, then what the stores and the connections ask of
// the layers above them (a toast, a pay request, a picture, a replay's tip, a spectator's
// reconnect, a refused send). At the end the seam ledger may hold no default that ran and is
// not on the waiting list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/ReplaySystemHUD.h"
#include "chat/chat.pb.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/UserDefault.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "recharge/recharge.pb.h"
#include "room/room.pb.h"
#include "session/HttpFileDownload.h"
#include "session/ReplaySystem.h"
#include "session/UPSMgr.h"
#include "testkit/Spawn.h"
#include "tests/app/AppRoad.h"
#include "tests/battlenet/BattleNetFixture.h"
#include "tests/support/UiTexts.h"
#include "testkit/AppWays.h"
#include "testkit/ServerMessages.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/common/MessageTip.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/SalePopups.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/activities/AdPictureView.h"
#include "ui/features/activities/SevenDaysHUD.h"
#include "user/user.pb.h"
#include "util/Neighbour.h"
#include "util/Seams.h"

namespace launchtolobby {

namespace fs = std::filesystem;
using approad::LoopbackHttpServer;
using approad::ScreenTestHarness;
using zeph::net::ProtocolMap;

constexpr const char* kOwnAccount = "own-account-7";
constexpr uint64_t kWatchedMatch = 9;

class LaunchToLobby : public ::testing::Test {
protected:
    LaunchToLobby() {
        // The host's SDK takes the pay documents; its external folder the pictures.
        host().setMethod("pay", "(Ljava/lang/String;)V", [this](const std::vector<engine::HostValue>& args) {
            payDocuments.push_back(std::get<std::string>(args.at(0)));
            return engine::HostValue{};
        });
        fs::create_directories(external);
        host().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;", engine::HostValue(external.string()));
        http.route("/ups/ServerState", {200, "ok"});
        defaultsBefore = korvo_util::seams::defaultsRun();
    }
    ~LaunchToLobby() override {
        // The running scene leaves first and takes its answers with it.
        engine::Director::getInstance().reset();
        MessageTip::deinit();
        SpectatorSystem::getInstance()->Clear();
        sm()->clearData();
        RoleInfoManager::s_Instance.m_frameIp.clear();
        RoleInfoManager::s_Instance.m_framePort = 0;
        // The last match's map stays over a logout and points into the tables the next test loads anew.
        RoleInfoManager::s_Instance.m_mapInfo.Clear();
        app::uninstallLinks();
        sm()->deInit();
        GameScene::resetBattleStage();
    }

    static SceneManager* sm() { return SceneManager::Instance(); }
    static engine::HostBridge& host() { return engine::HostBridge::getInstance(); }

    template <class M>
    void serverSends(const M& message) {
        ASSERT_TRUE(message.IsInitialized()) << message.InitializationErrorString();
        ASSERT_TRUE(h.deliver(ProtocolMap::idOf<M>(), message));
        h.frames(2);
    }

    // The floating tip on the running scene, null without one.
    MessageTip* sceneTip() const {
        engine::Scene* scene = h.runningScene();
        return scene != nullptr ? dynamic_cast<MessageTip*>(scene->getChildByName("MessageTip")) : nullptr;
    }
    std::string sceneTipText() const {
        MessageTip* tip = sceneTip();
        return tip != nullptr ? approad::textIn(tip->getRoot(), "Root/Cell/Tips") : "";
    }

    // As the update scene ends: the second start-up stage, then the login road into the lobby
    // and the lobby's own start-up requests; the role store ends with the own account.
    void launchAndLogIn() {
        app::installLinks();
        app::registerSceneMakers();
        UPSMgr::getInstance()->m_szReportAddress = http.url("/ups");
        sm()->init();
        for (auto [id, text] : std::vector<std::pair<int, std::string>>{
                 {3004, "not sent"}, {ReplaySystem::kTipVersion, "replay of #1, this is #2"}})
            tresk::testsupport::addUiText(id, text);
        approad::mainList(http, {"/address"});
        http.route("/address", {200, approad::openReply(h.server().port())});
        engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
        // The address answer is handled in a frame after the entering one, so that the frame
        // that connects is the one settleAddress steps.
        http.holdAnswers();
        h.step(0.f);
        http.releaseAnswers();
        ASSERT_EQ(sm()->getSceneType(), Scene_Start);
        ASSERT_TRUE(approad::settleAddress(h));
        ASSERT_TRUE(approad::waitForLogicConnect(h));

        SDKManager* sdk = sm()->m_pSDKManager;
        ASSERT_NE(sdk, nullptr);
        sdk->addLoginCallBack({SDKManager::kInit, 0, "", "", 0});
        h.step();
        sdk->addLoginCallBack(approad::platformLogin());
        h.step();
        ASSERT_TRUE(h.waitForSent(ProtocolMap::idOf<pto::user::CLoginToLI>()));
        serverSends(approad::loginReply());
        ASSERT_EQ(sm()->getSceneType(), Scene_Main);
        // The platform's login type was not the visitor's: a bound account.
        EXPECT_FALSE(sm()->isVisitor());

        ASSERT_TRUE(h.waitForSent(ProtocolMap::idOf<pto::user::CCheckCreateRole>()));
        pto::user::SCheckCreateRole check;
        check.set_isneed(false);
        serverSends(check);
        ASSERT_TRUE(h.waitForSent(ProtocolMap::idOf<pto::logic::CEnterPvp>()));
        serverSends(pto::common::SInit());
        serverSends(tresk::testkit::enteredRole(kOwnAccount, "Me"));
        ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.userId, kOwnAccount);
    }

    // The defaults that ran since the test began and that the committed waiting list does
    // not name (an owned interface's while its owner ran), and the slots empty while their
    // owner runs. Whether each interface is answered or listed is the launched app's check
    // (App.SeamsWaitingListMatchesTheApp); a default an earlier test of this process ran is
    // not seen again here, as each default is noted once per process.
    std::vector<std::string> unlistedDefaults() const {
        return tresk::testkit::unlistedDefaults(defaultsBefore, TRESK_SOURCE_DIR + "/app/seams-waiting.txt");
    }

    // The waiting list's lines that are neither a method an owner leaves nor an empty slot:
    // with every owner landed, none.
    static std::vector<std::string> linesNoSceneAnswers() {
        std::ifstream in(TRESK_SOURCE_DIR + "/app/seams-waiting.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> problems;
        for (const auto& e : korvo_util::seams::parseWaiting(text.str(), problems)) {
            const std::size_t last = e.name.rfind("::");
            const std::string interface = last == std::string::npos ? e.name : e.name.substr(0, last);
            bool scene = false;
            for (const auto& s : korvo_util::seams::all())
                scene = scene || (s.interface == interface && (!s.owners.empty() || s.slotHolder));
            if (!scene) problems.push_back(e.name);
        }
        return problems;
    }

    ScreenTestHarness h;
    LoopbackHttpServer http;
    approad::LoginRoadReset reset;
    fs::path external = h.scratchDir() / "ext";
    std::vector<std::string> payDocuments;
    korvo_util::seams::DefaultsRun defaultsBefore;
};

// The watched match: the battle server on 127.0.0.1 at port, one watched player.
pto::room::SMatchObserveStart observeStart(int port) {
    pto::room::SMatchObserveStart watch = tresk::testkit::observeStartAt(kWatchedMatch, port, 1001);
    pto::room::OBPlayerInfo* watched = watch.mutable_battleplayerinfo();
    watched->set_userid("player-1");
    watched->set_sex(0);
    watched->set_headicon(1);
    watched->set_nickname("P1");
    watched->set_status(0);
    return watch;
}

TEST_F(LaunchToLobby, TheAppsOwnAnswersCarryTheRunAndNoUnlistedDefaultRuns) {
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    EXPECT_EQ(unlistedDefaults(), std::vector<std::string>{}) << "at launch";

    // A store result shown as a toast: a floating tip on the lobby.
    pto::common::SOptExecuteResult saved;
    saved.set_resultcode(0);
    saved.set_externdata("Saved");
    saved.set_tiptype(pto::common::SOptExecuteResult::TIPS);
    serverSends(saved);
    ASSERT_NE(sceneTip(), nullptr);
    EXPECT_EQ(sceneTipText(), "Saved");

    // The time-limited sale's buy button asks for an order; the order reply hands the pay
    // document of the own role to the host's SDK.
    engine::RefPtr<TimelimitGift> sale(engine::createObject<TimelimitGift>());
    engine::RefPtr<engine::ui::Button> buy(engine::ui::Button::create());
    buy->setTag(60);
    buy->setStringTag("600");
    tresk::testsupport::asPressOf(
        sale.get(), [&] { sale->onClickBuyButton(buy.get(), engine::ui::TouchEventType::Ended); });
    const int orderId = ProtocolMap::idOf<pto::recharge::COrderRequest>();
    ASSERT_TRUE(h.waitForSent(orderId));
    EXPECT_EQ(h.sentOf<pto::recharge::COrderRequest>(orderId)[0].productid(), 60u);
    serverSends(approad::orderReply("Pack.GEM60"));
    ASSERT_EQ(payDocuments.size(), 1u);
    for (const char* part : {"\"uid\":\"ACC\"", "\"order\":\"CP-7\"", "\"roleId\":\"own-account-7\""})
        EXPECT_NE(payDocuments[0].find(part), std::string::npos) << part << " not in " << payDocuments[0];

    // A head picture the role store is sent is fetched from the picture server.
    http.route("/heads/7.png", {200, "HEAD-7"});
    // The queue is the process's: it takes this run's folder.
    HttpFileDownload::getInstance()->init();
    pto::logic::SMatchConfigInfo config;
    auto* match = config.add_matchconfiginfo();
    match->set_id(1);
    match->set_icon(http.url("/heads/7.png"));
    serverSends(config);
    ASSERT_TRUE(approad::drainDownloads(h));
    EXPECT_EQ(http.hits("/heads/7.png"), 1u);
    EXPECT_TRUE(korvo_util::Neighbour<data::DownloadNeighbour>::get().isDownloaded(http.url("/heads/7.png")));
    std::ifstream picture(external / "7.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(picture), {}), "HEAD-7");

    // A replay of another client version, started from the lobby's replay list: its tip with
    // both versions filled in.
    const fs::path replay = h.scratchDir() / "old.replay";
    approad::writeReplayHead(replay, "0.9.0");
    tresk::testsupport::asPressOf("ReplaySystemHUD", [&] { ReplaySystemHUD::Scenes::get().startReplay(replay.string()); });
    EXPECT_EQ(sm()->getSceneType(), Scene_Main);
    EXPECT_EQ(sceneTipText(), "replay of 0.9.0, this is " + ReadIniConfig::MATCH_VERSION);

    // Watching a match: the battle scene on a battle server on 127.0.0.1. The server drops the
    // connection; the connection watch reconnects and names the own account and the frame
    // server. An observe start keeps the frame server of the last match start, which this run
    // did not have: the role store holds one as that match would have left it.
    RoleInfoManager::s_Instance.m_frameIp = "10.20.30.40";
    RoleInfoManager::s_Instance.m_framePort = 7100;
    battlenettest::ServerHost battle;
    ASSERT_NE(battle.host, nullptr);
    serverSends(observeStart(battle.port()));
    ASSERT_EQ(sm()->getSceneType(), Scene_Game);
    EXPECT_NE(dynamic_cast<GameScene*>(h.runningScene()), nullptr);
    EXPECT_EQ(SpectatorSystem::getInstance()->GetMode(), 1);
    ASSERT_TRUE(battle.pumpUntil([&] { return battle.peer != nullptr && BattleNet::Instance()->IsConnected(); }));
    enet_peer_disconnect_now(battle.peer, 0);
    battle.peer = nullptr;
    // Two checks of the watch, 2 s apart: one reconnects, the next finds the connection up.
    for (int frame = 0; frame < 300 && battle.countOf(5) == 0; ++frame) {
        battle.service(1);
        h.step();
    }
    pto::battle::CNetReconnect again;
    ASSERT_TRUE(battle.lastOf(5, again));
    EXPECT_EQ(again.matchid(), kWatchedMatch);
    EXPECT_EQ(again.accountid(), kOwnAccount);
    EXPECT_EQ(again.frameip(), "10.20.30.40");
    EXPECT_EQ(again.frameport(), 7100u);

    // Without the logic connection the sale's order is refused, with the not-sent tip.
    h.disconnect();
    tresk::testsupport::asPressOf(
        sale.get(), [&] { sale->onClickBuyButton(buy.get(), engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(sceneTipText(), "not sent");
    EXPECT_EQ(h.sentFrames(orderId).size(), 1u);

    // After the watched battle: the battle scene's defaults count as well.
    EXPECT_EQ(unlistedDefaults(), std::vector<std::string>{}) << "after the battle";
    EXPECT_EQ(linesNoSceneAnswers(), std::vector<std::string>{});
}

// A chat session of the logged-in player against the loopback logic and HTTP servers: the
// stored private history and the channel history, channel and private lines, a translation,
// quick lines and mail, and the history saved on the way out.
TEST_F(LaunchToLobby, ChatSessionRunsAgainstTheLoopbackServers) {
    engine::UserDefault::getInstance().setStringForKey(
        std::string("CHAT_DATA_") + kOwnAccount,
        R"({"d":[{"ann":{"n":"Ann#2","s":3,"c":[{"id":"ann","ty":1,"c1":"stored","t":1699990000}]}}]})");
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    CChatDataMgr& chat = *CChatDataMgr::Instance();
    korvo_util::Neighbour<data::SocialStoreNeighbour>::get().loadChatData();
    ASSERT_NE(chat.FindChatInfo("ann"), nullptr);
    EXPECT_EQ(chat.FindChatInfo("ann")->cells[0].text, "stored");

    // The channel history the lobby asked for at start-up.
    const int historyId = ProtocolMap::idOf<pto::chat::CGetHistoryChatRecords>();
    ASSERT_TRUE(h.waitForSent(historyId));
    auto asked = h.sentOf<pto::chat::CGetHistoryChatRecords>(historyId);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].chatno(0).channeltype(), pto::chat::CHANNEL_TYPE_WORLD);
    auto from = [](pto::chat::SSendMessage& m, const char* id, const char* name) {
        m.mutable_fromuser()->set_userid(id);
        m.mutable_fromuser()->set_nickname(name);
        m.mutable_fromuser()->set_headicon(1);
    };
    pto::chat::SGetHistoryChatRecords history;
    auto* old = history.add_chatrecords();
    old->set_channeltype(pto::chat::CHANNEL_TYPE_WORLD);
    old->set_chattype(1);
    old->set_msg("earlier");
    old->set_chatno(10);
    from(*old, "bob", "Bob#1");
    serverSends(history);
    ASSERT_EQ(chat.globalMsg.worldMsgs.size(), 1u);

    // A world line and a private line as they arrive.
    pto::chat::SSendMessage world = *old;
    world.set_msg("hello world");
    world.set_chatno(11);
    serverSends(world);
    pto::chat::SSendMessage dm;
    dm.set_channeltype(pto::chat::CHANNEL_TYPE_PRIVATE);
    dm.set_chattype(1);
    dm.set_msg("psst");
    from(dm, "bob", "Bob#1");
    serverSends(dm);
    EXPECT_EQ(chat.globalMsg.GetLatestMessage(), "Bob:hello world");
    EXPECT_EQ(korvo_util::Neighbour<data::SocialStoreNeighbour>::get().NewMessageCount(), 1);

    // The player answers; the logic server gets the line with the player's record.
    // The chat window's send button.
    ASSERT_TRUE(tresk::testsupport::asPressOf("ChatWindow", [&] {
        return chat.SendChatMessage(pto::chat::CHANNEL_TYPE_PRIVATE, " see you ", "bob");
    }));
    const int lineId = ProtocolMap::idOf<pto::chat::CChatMessage>();
    ASSERT_TRUE(h.waitForSent(lineId));
    auto lines = h.sentOf<pto::chat::CChatMessage>(lineId);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].msg(), "see you");
    EXPECT_EQ(lines[0].targetuserid(), "bob");
    EXPECT_EQ(lines[0].chatuserinfo().userid(), kOwnAccount);
    pto::chat::SSendMessage echo;
    echo.set_channeltype(pto::chat::CHANNEL_TYPE_PRIVATE);
    echo.set_chattype(1);
    echo.set_msg("see you");
    echo.set_targetuserid("bob");
    echo.set_msgid(lines[0].msgid());
    from(echo, kOwnAccount, "Me");
    serverSends(echo);
    EXPECT_EQ(chat.FindChatInfo("bob")->cells.size(), 2u);

    // A translation of the world line from the translation service on 127.0.0.1.
    pto::chat::SChatTranslateInfo credentials;
    credentials.set_userid("APP");
    credentials.set_passwd("KEY");
    serverSends(credentials);
    engine::UserDefault::getInstance().setStringForKey(CChatDataMgr::kTranslateEndpointKey, http.url());
    http.route(CChatDataMgr::kTranslatePath, {200, R"({"trans_result":[{"dst":"bonjour le monde"}]})"});
    chat.globalMsg.worldMsgs.back()->Translate();
    h.frames(2);
    EXPECT_EQ(chat.globalMsg.worldMsgs.back()->translation, "bonjour le monde");
    EXPECT_EQ(http.hits(CChatDataMgr::kTranslatePath), 1u);

    // Quick lines: the server's own line, reordered and uploaded.
    pto::chat::SChatData limits;
    limits.set_counts(3);
    limits.set_intervalinmills(10);
    auto* own = limits.add_fastchats();
    own->set_fastno(1);
    own->set_content("on my way");
    own->set_fastpos(5);
    auto* second = limits.add_fastchats();
    second->set_fastno(2);
    second->set_content("wait");
    second->set_fastpos(6);
    serverSends(limits);
    // The quick-message editor's moves and its save, as its presses.
    tresk::testsupport::asPressOf("ChatQuickMsgEdit", [&] {
        ASSERT_TRUE(chat.SwapQuickMessagePos(0, 1, CChatDataMgr::DATATYPE_FIRST));
        ASSERT_TRUE(chat.UploadChangeQuickPos(CChatDataMgr::DATATYPE_FIRST));
    });
    const int posId = ProtocolMap::idOf<pto::chat::CChangeFastPos>();
    ASSERT_TRUE(h.waitForSent(posId));
    auto positions = h.sentOf<pto::chat::CChangeFastPos>(posId);
    ASSERT_GE(positions[0].fastpos_size(), 2);
    EXPECT_EQ(positions[0].fastpos(0).fastno(), 2);

    // A mail, read when the mail box opens.
    pto::chat::SSendSystemMsg mails;
    auto* mail = mails.add_systemmsglist();
    mail->set_msgid(77);
    mail->set_msgtype(1);
    mail->set_title("Welcome");
    mail->set_endstamp(static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime()) + 60000);
    serverSends(mails);
    EXPECT_EQ(korvo_util::Neighbour<data::SocialStoreNeighbour>::get().unreadMailCount(), 1);
    // A touch on the mail box's row reads it.
    tresk::testsupport::asPressOf("Email", [&] { chat.systemMsg.UpdateLastTime(); });
    const int readId = ProtocolMap::idOf<pto::chat::COperateSystemMsg>();
    ASSERT_TRUE(h.waitForSent(readId));
    EXPECT_EQ(h.sentOf<pto::chat::COperateSystemMsg>(readId)[0].msgid(), 77u);

    // Going to the background saves the private history.
    sm()->saveChatData();
    const std::string saved =
        engine::UserDefault::getInstance().getStringForKey(std::string("CHAT_DATA_") + kOwnAccount, "");
    for (const char* part : {"\"bob\"", "\"psst\"", "\"see you\"", "\"ann\"", "\"stored\""})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
}

// The device clock of the card store test, moved by hand.
struct StoreClock {
    static inline long seconds = 1800000000;
    static int read(struct timeval* tv, void*) {
        tv->tv_sec = seconds;
        tv->tv_usec = 0;
        return 0;
    }
};

TEST_F(LaunchToLobby, ALoginFillsTheCardStoreTheLobbyOpensATimedCardAndLogoutEmptiesIt) {
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    const CTimeMgr::DeviceClock previous = CTimeMgr::setDeviceClock(&StoreClock::read);
    for (int id : {3010170, 3020170}) {
        auto* card = new config::skill::EnhanceConfig();
        card->Id = id;
        card->CardType = 105;
        card->CardClass = 105;
        card->SortOrder = id / 10000;
        card->ListState = 1;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), card);
    }
    const int64_t nowS = CTimeMgr::Instance()->GetCurTime() / 1000;
    pto::logic::SEnhanceOpenInfo open;
    auto* o = open.add_enhanceopeninfos();
    o->set_enhanceid(3020170);
    o->set_opentime(static_cast<uint32_t>(nowS + 1));
    serverSends(open);
    pto::logic::SSyncEnhanceInfo sync;
    for (int id : {3010170, 3020170}) {
        auto* e = sync.add_enhanceinfos();
        e->set_uid(static_cast<uint32_t>(id));
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(-1);
    }
    serverSends(sync);
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    auto listed = [store] {
        std::vector<int> ids;
        if (const auto* list = store->GetEnhanceInfosByType(105))
            for (const auto* r : *list) ids.push_back(r->config->Id);
        return ids;
    };
    EXPECT_EQ(listed(), std::vector<int>{3010170});
    // The lobby's frame step opens the card when its time comes.
    StoreClock::seconds += 1;
    h.frames(1);
    EXPECT_EQ(listed(), (std::vector<int>{3010170, 3020170}));

    // The data reset of a logout: the next account's first sync sees nothing of this one.
    sm()->clearData();
    EXPECT_TRUE(store->records.empty());
    EXPECT_EQ(store->GetEnhanceInfosByType(105), nullptr);
    sync.mutable_enhanceinfos()->DeleteSubrange(0, 1);
    serverSends(sync);
    EXPECT_EQ(listed(), std::vector<int>{3020170});
    EXPECT_EQ(store->FindEnhanceInfoByID(3010170), nullptr);
    CTimeMgr::setDeviceClock(previous);
}

TEST_F(LaunchToLobby, TheBulletinPicturesFollowTheActivityPanelAndHandOverToTheSignIn) {
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    // Today can be signed: the sign-in waits for the pictures.
    pto::activity::SSevenDayActivityInfo signIn;
    signIn.set_signtimes(0);
    signIn.set_todaycansign(true);
    for (int d = 0; d < 7; ++d) signIn.add_dayreward();
    serverSends(signIn);
    EXPECT_TRUE(ActivityDataManager::Instance()->getIsNeedOpenSevenDays());

    // Two pictures the downloader fetches from the loopback server.
    const std::string gif = std::string("GIF89a") + '\x10' + '\0' + '\x08' + '\0';
    http.route("/pic/first.gif", {200, gif});
    http.route("/pic/second.gif", {200, gif});
    pto::activity::SActivityBulletinPictureNotice pictures;
    for (const char* name : {"first", "second"}) {
        auto* b = pictures.add_bulletin();
        b->set_showborder(1);
        b->set_title(name);
        b->set_pictureurl(http.url(std::string("/pic/") + name + ".gif"));
        b->set_showpriority(name[0] == 'f' ? 2 : 1);
    }
    serverSends(pictures);
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    // Bounded by real time, not by a count of steps: a loaded machine runs many steps before the
    // download thread gets its turn.
    EXPECT_TRUE(tresk::testsupport::LoopbackTcpServer::waitUntil([&] {
        h.step(HttpFileDownload::kStepSeconds);
        return downloads->getIsDownloadFile(http.url("/pic/first.gif").c_str()) &&
               downloads->getIsDownloadFile(http.url("/pic/second.gif").c_str());
    }));
    ASSERT_TRUE(downloads->getIsDownloadFile(http.url("/pic/second.gif").c_str()));

    // The full activity list opens the panel on the lobby.
    pto::activity::SDynamicActivityListNotice list;
    list.set_optype(static_cast<pto::activity::DynamicActivityOpType>(1));
    auto* act = list.add_act();
    act->set_uid(1);
    act->mutable_actconfig()->set_uid(1);
    act->mutable_actconfig()->set_title("Spring");
    act->mutable_actconfig()->set_activityshowtype(pto::activity::DynamicActivityShowType_2);
    serverSends(list);
    engine::Scene* lobby = h.runningScene();
    auto* panel = dynamic_cast<ActivityPanel*>(lobby->getChildByName("ActivityPanel"));
    ASSERT_NE(panel, nullptr);

    auto press = [](engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, engine::ui::TouchEventType::Ended); });
    };
    press(panel->root()->getChildByPath("Root/Wnd/Btn_Close"));
    std::vector<std::string> shown;
    for (int i = 0; i < 2; ++i) {
        auto* popup = dynamic_cast<CAdPictureView*>(lobby->getChildByName(AdPictureView::kChildName));
        ASSERT_NE(popup, nullptr) << i;
        ASSERT_NE(popup->picture(), nullptr) << i;
        shown.push_back(popup->picture()->title);
        press(popup->root()->getChildByPath("Root/Wnd_1/Btn_Close"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lobby->getChildByName(AdPictureView::kChildName), nullptr);
    EXPECT_NE(dynamic_cast<SevenDaysHUD*>(lobby->getChildByName("SevenDays")), nullptr);
    EXPECT_FALSE(ActivityDataManager::Instance()->getIsNeedOpenSevenDays());
}

// A reconnect whose syncs change the sign-in state and the double-reward periods while the
// sign-in window is open on the lobby: the window draws the new day and its claim button, the
// store answers the new periods, and no second window opens.
TEST_F(LaunchToLobby, AReconnectsSyncsRedrawTheOpenSignInWindow) {
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    auto signIn = [](int signedDays, bool today) {
        pto::activity::SSevenDayActivityInfo m;
        m.set_signtimes(static_cast<uint32_t>(signedDays));
        m.set_todaycansign(today);
        for (int d = 0; d < 7; ++d) m.add_dayreward();
        return m;
    };
    serverSends(signIn(2, false));
    engine::Scene* lobby = h.runningScene();
    tresk::testsupport::asPressOf(lobby, [] {
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchSevenDays", 0);
    });
    auto* hud = dynamic_cast<SevenDaysHUD*>(lobby->getChildByName("SevenDays"));
    ASSERT_NE(hud, nullptr);
    auto claimable = [&](int day) {
        const engine::Node* button =
            hud->root()->getChildByPath("Root/Wnd/Main/ScrollView/Layout/Cell_" + std::to_string(day) + "/Btn_Hot");
        return button != nullptr && button->isVisible();
    };
    EXPECT_FALSE(claimable(3));

    // The night in the background: the server hangs up, the client connects again, and the
    // syncs say today can be signed and a double-reward period runs.
    ASSERT_TRUE(h.loseConnection(true));
    ASSERT_TRUE(h.connect());
    serverSends(signIn(2, true));
    pto::logic2::SDoubleReward periods;
    auto* info = periods.add_doubleinfo();
    info->set_type(static_cast<pto::logic2::RewardType>(1));
    info->set_endtime(static_cast<uint32_t>(CTimeMgr::Instance()->GetCurTime() / 1000 + 3600));
    serverSends(periods);
    EXPECT_TRUE(claimable(3));
    EXPECT_TRUE(ActivityDataManager::Instance()->isDoubleRewardOpen(1));
    int windows = 0;
    for (engine::Node* child : lobby->getChildren()) windows += child->getName() == "SevenDays" ? 1 : 0;
    EXPECT_EQ(windows, 1);

    // A sync of the same day signed elsewhere takes the button away again.
    serverSends(signIn(3, false));
    EXPECT_FALSE(claimable(3));
    EXPECT_FALSE(claimable(4));
}

}  // namespace launchtolobby

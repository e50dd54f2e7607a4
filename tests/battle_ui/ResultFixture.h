/*
 * Prepares a running scene and known global state for each result-screen test, and gives the tests
 * the means to open a screen and feed it messages. ResultTest::SetUp puts the recording doubles in
 * place of the real scene links and neighbours, resets the role, item, player and battle stores,
 * then runs a TestScene. A test adds config rows, a map and players, opens the page with open(),
 * delivers messages with handle() and moves time with run(). What the screen asked for is then
 * read from the doubles' lists, and what it shows from the node tree. TearDown takes the doubles
 * out again before they are destroyed with the fixture.
 */
#pragma once

// The result screens on the screen-test bench: the product's layouts with the skeleton and
// particle fixtures, a common scene with its boxes, doubles of the scene's links and of the
// result screens' neighbours that record what they were asked, and rows made per test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/BattleResult2.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/media/MediaState.h"
#include "engine/ui/Widget.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "tests/support/OpenedWindows.h"

namespace resulttest {

// Only the message tip has a working slot here; the text field and pet detail calls do nothing.
class TestScene : public engine::Scene, public CommonSceneSlots {
public:
    static TestScene* create() { return engine::createObject<TestScene>(); }
    void addMessageTipLayer(MessageTip* tip) override {
        // The slot is a plain pointer used to find the tip again; the tip itself sits in the scene
        // as a child.
        tipSlot = tip;
        addChild(tip, MessageTip::kSceneZOrder, "MessageTip");
    }
    void removeMessageTipLayer() override {
        // Removing without a tip is allowed, so a second removal in a row does nothing.
        if (tipSlot == nullptr) return;
        tipSlot->removeFromParentAndCleanup(true);
        // Cleared because the removal may have destroyed the tip, and the check above relies on
        // null meaning that there is none.
        tipSlot = nullptr;
    }
    void addTextFieldContentView(TextFieldContentView*) override {}
    void removeTextFieldContentView() override {}
    TextFieldContentView* getTextFieldContentView() const override { return nullptr; }
    void openPetDetail(int) override {}
    MessageTip* tipSlot = nullptr;
};

// The battle scene and scene manager as the result screens reach them.
struct SceneLinks : ViewSceneLinks {
    // Calls are kept as short texts in the order they came, so a test can check the sequence too.
    // Sounds played by id and tracked events have lists of their own; sounds played by name land
    // here as "sound ...".
    std::vector<std::string> calls;
    std::vector<int> sounds;
    std::vector<std::string> tracked;
    // The defaults describe an ordinary match; a test sets these flags to get the single or
    // exercise variant.
    bool single = false, exercise = false;
    float viewScale = 1.f;
    bool hasGameScene() const override { return true; }
    bool isSingleMode() const override { return single; }
    bool isExerciseMode() const override { return exercise; }
    void exitGameScene(bool again, bool second) override {
        // Only `again` is recorded, as "exit again" or "exit home"; the value of `second` is
        // dropped.
        calls.push_back(std::string("exit ") + (again ? "again" : "home"));
    }
    void setViewUpdateScale(float s) override { viewScale = s; }
    void setWorldLayerVisible(bool v) override { calls.push_back(v ? "world on" : "world off"); }
    void setHudVisible(bool v) override { calls.push_back(v ? "hud on" : "hud off"); }
    void hudBattleEndSetting() override { calls.push_back("battleEndSetting"); }
    // Keeps just the last value, like the view scale, and leaves no entry in `calls`.
    void setNoticeLayerVisible(bool v) override { notices = v; }
    void playSoundById(int id) override { sounds.push_back(id); }
    void playSoundByName(const std::string& e) override { calls.push_back("sound " + e); }
    // Stores the event's name only; the second argument is not kept, so tests can't check it.
    void trackEvent(const std::string& name, const std::string&) override { tracked.push_back(name); }
    void setMusicOn(bool on) override { calls.push_back(on ? "music on" : "music off"); }
    int workshopLevelNumber() const override { return workshopLevel; }
    bool notices = true;
    int workshopLevel = 0;
};

// The windows and stores the result screens reach through their neighbour.
struct Neighbours : ui::neighbours::BattleResultCalls {
    std::vector<std::string> calls;
    // Empty until createMvpScreen() runs, then replaced each time an MVP screen is asked for.
    // Calling it stands for the player closing that screen.
    std::function<void()> mvpClose;
    std::map<std::string, bool> friends;
    // The answer given by the friend and praise requests. They are recorded before it is returned,
    // so a test with `sends` false still sees the attempt.
    bool sends = true;
    bool share = false;
    std::string url;
    bool commented = false;
    bool mapData = false;
    int versionFlag = 1;
    engine::Node* createMvpScreen(std::function<void()> onClose) override {
        calls.push_back("mvp");
        // The screen closes by the press on its close button.
        mvpClose = [onClose = std::move(onClose)] { tresk::testsupport::asPressOf(std::string("BattleResultMVP"), onClose); };
        // A bare node takes the place of the real window: the screen gets something to add to its
        // tree, and none of the window's own code runs.
        return engine::Node::create();
    }
    engine::Node* createSeasonResult(ui::neighbours::OpenedIn<SeasonResult>) override {
        calls.push_back("season");
        return engine::Node::create();
    }
    engine::Node* createUserLevelUp(int level, int gained) override {
        calls.push_back("levelup " + std::to_string(level) + " " + std::to_string(gained));
        return engine::Node::create();
    }
    engine::Node* createCommentPanel(uint64_t mapId) override {
        calls.push_back("comment " + std::to_string(mapId));
        return engine::Node::create();
    }
    engine::Node* createSaveStarCardRule(ui::neighbours::OpenedIn<CSaveStarCardNewRule>) override {
        calls.push_back("rules");
        return engine::Node::create();
    }
    // The count is checked first because operator[] on a map would insert the missing id; an
    // unknown id simply counts as no friend.
    bool isMyFriend(int, const std::string& id) override { return friends.count(id) != 0 && friends[id]; }
    bool operateFriend(int op, const std::string& id) override {
        calls.push_back("follow " + std::to_string(op) + " " + id);
        return sends;
    }
    bool operateAIFriend(int op) override {
        calls.push_back("ai " + std::to_string(op));
        return sends;
    }
    bool praiseFriend(const ui::neighbours::PraiseRequest& r) override {
        calls.push_back("praise " + r.userId + (r.moneyPraise ? " paid" : ""));
        return sends;
    }
    bool currentMapData(pto::mapeditor::DetailMapInfo* out) override {
        // Without map data `out` is left untouched, so only the false result tells the caller that
        // there is none.
        if (!mapData) return false;
        out->set_versionflag(static_cast<pto::mapeditor::VersionFlag>(versionFlag));
        return true;
    }
    bool hasCommentedMap(int64_t) override { return commented; }
    bool shareEnable() override { return share; }
    std::string shareUrl() override { return url; }
};

// The workshop's play rules over a bare battle world, their one level current: a level that
// counts by its victory flag. The world goes with it.
struct PlayRules {
    SMapInfo map;
    LogicPlayMgr play;
    BattleManager* battle = nullptr;
    PlayRules() {
        BattleManager::InitData d;
        d.mapInfo = &map;
        battle = BattleManager::create(d);
        // EXPECT does not stop the constructor, and the ASSERT forms can't be used in one, hence
        // the null checks here and in the destructor.
        EXPECT_NE(battle, nullptr);
        if (battle != nullptr) battle->setLogicPlayMgr(&play);
        pto::mapeditor::PlayEditorData doc;
        // One empty entry is enough to make one level, which is then loaded and selected by index
        // 0.
        doc.add_datalist();
        EXPECT_TRUE(play.LoadDataFromProto(doc, 0));
        play.ChangeLevel(0);
        // Checks the premise that tests rely on: the empty entry gives a level of the victory
        // kind. The null check comes first, so IsVictoryMode() is not asked about a missing level.
        EXPECT_TRUE(level() != nullptr && play.IsVictoryMode(level()));
    }
    ~PlayRules() {
        // The rules are detached and the world destroyed in the destructor's body, while `map` and
        // `play` still exist; members are destroyed only after it.
        if (battle != nullptr) battle->setLogicPlayMgr(nullptr);
        BattleManager::destroyInstance();
    }
    PlayRules(const PlayRules&) = delete;
    PlayRules& operator=(const PlayRules&) = delete;
    LogicPlayMgr::LevelData* level() const { return play.curLevel(); }
};

// Server item counts around and past an int's top, and the text an item cell shows for each.
struct WideCount {
    uint32_t count;
    const char* text;
};
// The values sit on both sides of the signed limit: taken as a signed 32-bit int, 2147483648 would
// show as -2147483648 and 4294967295 as -1.
inline constexpr WideCount kWideCounts[] = {
    {2, "2"}, {2147483647u, "2147483647"}, {2147483648u, "2147483648"}, {3000000000u, "3000000000"}, {4294967295u, "4294967295"}};

// The id is set before registering, the other fields by the caller through the returned pointer,
// so fill them before the code under test reads the row. The table holds the row from then on; the
// pointer must not be deleted, nor used after TearDown.
template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}
inline void addText(int id, const std::string& text) {
    auto* r = new config::common::TipsModule();
    // The row id is built from the text id: 20507 becomes 205070180. Text ids above 214748 would
    // overflow an int here.
    r->Id = id * 10000 + 180;
    r->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

// googletest builds a new fixture for each test, so the doubles start empty each time. The
// singletons live on between tests, which is why they are reset by hand. Subclasses call this
// SetUp before setting up data of their own.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = engine::FileUtils::getInstance();
        const std::string res = std::string(TRESK_SOURCE_DIR) + "/res";
        files.setSearchPaths({res, std::string(TRESK_FIXTURES) + "/results"});
        engine::resetMediaState();
        // The doubles go in before the scene runs, so whatever the scene or a screen asks for from
        // its start is already recorded.
        ViewScene::swap(&scene);
        ui::neighbours::BattleResults::swap(&neighbours);
        resetStores();
        // The role store keeps the match's summary from the logic connection.
        RoleInfoManager::s_Instance.init();
        h.runScene(TestScene::create());
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
    }
    void TearDown() override {
        PopBoxesManager::Instance()->deInit();
        // The scene and its screens go while the doubles are still installed, so a call made
        // during their teardown still finds one.
        engine::Director::getInstance().reset();
        RoleInfoManager::s_Instance.unregisterHandlers();
        resetStores();
        // Takes the global pointers off `scene` and `neighbours`, which are members of the fixture
        // and die soon after this.
        ui::neighbours::BattleResults::install(nullptr);
        ViewScene::install(nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::resetMediaState();
    }
    // Runs before and after each test: before, so that nothing left by earlier code counts; after,
    // so that later tests in the same process find default stores.
    static void resetStores() {
        RoleInfoManager& role = RoleInfoManager::s_Instance;
        role.m_referee = false;
        role.m_mapInfo.SetOfficialRow(0);
        role.m_mapInfo.kind = SMapInfo::kOfficial;
        role.m_openFightLevels.clear();
        role.m_pendingSeasonResult.reset();
        role.m_shownSeasonResult.reset();
        role.m_shareCdTime100 = 0;
        role.m_levelUpPending = false;
        role.m_oldLevel = role.m_newLevel = -1;
        role.m_roomFightLevel = 1;
        role.m_protectStarAd.reset();
        role.m_matchSummary.reset();
        role.m_selfInfo.userId = "me";
        role.m_selfInfo.userLevel = 1;
        role.m_selfInfo.userExp = 0;
        role.m_selfInfo.fightLevel = 0;
        ItemManager::s_pItemManager.m_protectStarCard = false;
        // Only the save-star-card item is removed; other items a test puts into the store have to
        // be cleared by that test.
        ItemManager::s_pItemManager.m_items.erase(battleresult::SaveStarCard::kSaveStarCardItem);
        PlayerInfoManager::Instance().clear();
        BattleDataManager::Instance().clearAll();
        // Makes seat 0 the own player, which addPlayer() relies on.
        NetworkStatusManager::getSingleton()->m_iPlayerIndex = 0;
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
        SpectatorSystem::getInstance()->SetMode(0);
        ReadIniConfig::AUTO_RUN = false;
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().reset();
    }
    // Room and map type of the current map.
    void setMap(int roomType, int mapType) {
        // Room 2 with map type 2 gives row 900202. Map types have to stay below 100, or two
        // different pairs would share an id.
        auto* row = addRow<config::fight::GameOpenConfig>(900000 + roomType * 100 + mapType);
        row->RoomType = roomType;
        row->MapType = mapType;
        RoleInfoManager::s_Instance.m_mapInfo.SetOfficialRow(row->Id);
    }
    // A player of the match; seat 0 is the own player.
    PlayInfo* addPlayer(int seat, int camp, int teamRank, int place, const std::string& id = "") {
        PlayInfo::DataForInit d;
        d.common.seatIndex = seat;
        // The key follows from the seat, so seat 0 has key 100 and seat -1 has key 99; each player
        // of a test needs a different seat value.
        d.common.key = 100 + seat;
        d.common.camp = camp;
        d.common.accountId = id.empty() ? "u" + std::to_string(seat) : id;
        d.common.nickName = "P" + std::to_string(seat);
        d.common.rank = place;
        // A negative seat asks for an AI player. Its final seat may differ from the one passed in,
        // so the player is looked up by key below.
        if (seat < 0) PlayerInfoManager::Instance().addAIPlayer(d, 1);
        else PlayerInfoManager::Instance().addPlayer(d);
        // AI players get their seat from the register.
        PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(d.common.key);
        EXPECT_NE(p, nullptr);
        // The team rank is set on the registered player, while `place` went in with the init data
        // as `rank`.
        if (p != nullptr) p->teamRank = teamRank;
        return p;
    }
    // A standard screen added to the running scene, as the battle scene adds it.
    BattleResult2* open(bool expBar = false) {
        // The two arguments after the factory are handed on to it. The match id is read at this
        // moment, so a test that needs another one sets it before calling open().
        BattleResult2* screen = tresk::testsupport::openedOnScene<BattleResult2>(
            h.runningScene(), "BattleResult", 11,
            [](bool showExpBar, uint64_t match) -> BattleResult2* {
                BattleResult2* made = BattleResult2::create();
                // Gives null when either creation or initLayer() fails; the EXPECT below then
                // reports it and the caller receives null.
                return made != nullptr && made->initLayer(showExpBar, match) ? made : nullptr;
            },
            expBar, NetworkStatusManager::getSingleton()->m_ullMatchId);
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // The match's summary as it comes: the role store keeps it, then the screen hears it.
    template <class S>
    void handleSummary(S* s, const pto::common::SSyncGameOverInfo& m) {
        // The store has to hear the summary first, so that a screen reading m_matchSummary while
        // it handles the same message finds it there.
        tresk::testsupport::asHandlingOf("pto.common.SSyncGameOverInfo",
                                         [&] { RoleInfoManager::s_Instance.processSSyncGameOverInfo(m); });
        handle(s, &S::processSSyncGameOverInfo, m);
    }
    // Steps the manual clock by `seconds` in frames of 1/30 s.
    void run(float seconds) {
        // Adding a half rounds to the nearest frame: 2.5 s is 75 frames and 0.6 s is 18, even if
        // the float product falls just short. Less than half a frame runs none.
        const int n = static_cast<int>(seconds * 30.f + 0.5f);
        h.frames(n);
    }
    // A message handed to a handler of the screen or of one of its parts.
    template <class S, class M>
    void handle(S* s, void (S::*f)(pto::Message*, zeph::net::PtoWatcher*), const M& m) {
        // The view only borrows the message, hence the const_cast, and it lives just for this
        // call. Handlers also get a null watcher.
        auto view = pto::StockMessage<M>::borrow(const_cast<M&>(m));
        // The screen hears the message through its notice door; a part's handler is its screen's.
        std::string window = "BattleResult";
        // Compiled only when S is a Node, as the cast would not compile for other types. A part
        // that is not a Node keeps the name "BattleResult", the screen it belongs to.
        if constexpr (std::is_base_of_v<engine::Node, S>) window = engine::Node::nameWindowOf(static_cast<const engine::Node*>(s));
        tresk::testsupport::asNoticeTo(window, [&] { (s->*f)(&view, nullptr); });
    }
    static bool shown(const engine::Node* root, const std::string& path) {
        const engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        // A missing path counts as not shown, so a mistyped path also satisfies EXPECT_FALSE. Only
        // the node itself is asked, not its parents.
        return n != nullptr && n->isVisible();
    }
    static std::string textAt(const engine::Node* root, const std::string& path) {
        return resultui::getText(root != nullptr ? root->getChildByPath(path) : nullptr);
    }
    // Some label below the node shows exactly the text.
    static bool hasText(const engine::Node* n, const std::string& text) {
        // Goes depth first, the node before its children, and ignores visibility, so a hidden
        // label with the text counts as well.
        if (n == nullptr) return false;
        if (resultui::getText(n) == text) return true;
        for (const engine::Node* c : n->getChildren())
            if (hasText(c, text)) return true;
        return false;
    }
    static constexpr auto kEnded = engine::ui::TouchEventType::Ended;

    // Members are destroyed in reverse order, so both doubles go before the harness. Nothing may
    // still call them by then, which TearDown sees to.
    tresk::testsupport::ScreenTestHarness h;
    SceneLinks scene;
    Neighbours neighbours;
};

}  // namespace resulttest

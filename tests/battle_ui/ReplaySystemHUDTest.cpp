// The replay list on a real replay store in a temporary folder: newest first, playing only in
// the lobby, keeping a recent recording under its name without "-Auto", deleting a kept one,
// and confirmations answered after the window closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/ui/ReplaySystemHUD.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/ui/Text.h"
#include "session/ReplaySystem.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "session/FilePtoHelper.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "tests/support/OpenedWindows.h"

namespace {

namespace fs = std::filesystem;
using T = engine::ui::TouchEventType;

void registerText(int id, const std::string& text) {
    auto* r = new config::common::TipsModule;
    r->Id = static_cast<int>(static_cast<uint32_t>(id) * 10000u + 180u);
    r->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

struct ScenesDouble : ReplaySystemHUD::Links {
    bool lobby = true;
    std::vector<std::string> played;
    bool isLobbyScene() override { return lobby; }
    void startReplay(const std::string& path) override { played.push_back(path); }
};

class ReplaySystemHUDTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerText(70002, "keep #1 as #2?");
        registerText(70003, "delete #1?");
        registerText(70005, "not deleted");
        registerText(70006, "not kept");
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        ReplaySystemHUD::Scenes::swap(&scenes);
        root = fs::path(engine::FileUtils::getInstance().getWritablePath()) / "replays";
        folder = root / ReplaySystem::kFolderName;
        fs::create_directories(folder / "own");
    }
    void TearDown() override {
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildrenWithCleanup(true); });
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        ReplaySystemHUD::Scenes::install(nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // The store's list file naming the recent recordings, oldest first (the files exist).
    void recent(const std::vector<std::string>& names) {
        pto::temp_cpp::ReplayFileInfoList list;
        list.set_matchversion("v1");
        list.set_replayer("acct");
        int64_t t = 100;
        for (const auto& n : names) {
            std::ofstream(folder / n) << "r";
            auto* e = list.add_replayfileinfolist();
            e->set_time(static_cast<uint64_t>(t++));
            e->set_filename((folder / n).string());
        }
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile((folder / ReplaySystem::kListName).string().c_str(), &list));
        ReplaySystem::getInstance()->Init(root.string() + "/", "v1", "acct");
    }
    ReplaySystemHUD* open() {
        // Made and shown in its opening, as the lobby's replay button opens it.
        ReplaySystemHUD* hud =
            tresk::testsupport::openedInPressOf<ReplaySystemHUD>(scene, scene, "ReplaySystem", 0, [] {
                ReplaySystemHUD* made = ReplaySystemHUD::create();
                if (made != nullptr) made->show();
                return made;
            });
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    static std::vector<std::string> rows(ReplaySystemHUD* hud) {
        std::vector<std::string> out;
        const long n = hud->numberOfCellsInTableView(hud->getTableView());
        for (long i = 0; i < n; ++i) {
            engine::Node* row = hud->tableCellAtIndex(hud->getTableView(), i)->getChildByName("Cell_1");
            auto* name = dynamic_cast<engine::ui::Text*>(row->getChildByName("Name"));
            std::string line = name != nullptr ? name->getString() : "?";
            for (const char* b : {"Btn_Play", "Btn_Save", "Btn_Del"})
                if (row->getChildByName(b)->isVisible()) line += std::string(" ") + b;
            out.push_back(line);
        }
        return out;
    }
    static engine::Node* button(ReplaySystemHUD* hud, long row, const char* name) {
        return hud->tableCellAtIndex(hud->getTableView(), row)->getChildByName("Cell_1")->getChildByName(name);
    }
    static std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        auto* label = t->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    static std::string question() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        if (box == nullptr || box->getRoot() == nullptr) return "";
        auto* label = box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips");
        return label != nullptr ? label->getString() : "";
    }
    static void confirm() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, T::Ended); });
    }

    tresk::testsupport::ScreenTestHarness h;
    uitest::TestCommonScene* scene = nullptr;
    ScenesDouble scenes;
    fs::path root, folder;
};

TEST_F(ReplaySystemHUDTest, RowsAreNewestFirstAndPlayOnlyInTheLobby) {
    recent({"A.replay", "B.replay", "C.replay"});
    ReplaySystemHUD* hud = open();
    EXPECT_EQ(rows(hud), (std::vector<std::string>{"C.replay Btn_Play Btn_Save", "B.replay Btn_Play Btn_Save",
                                                   "A.replay Btn_Play Btn_Save"}));
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlay(button(hud, 0, "Btn_Play"), T::Ended); });
    ASSERT_EQ(scenes.played.size(), 1u);
    EXPECT_EQ(fs::path(scenes.played[0]).filename(), "C.replay");
    scenes.lobby = false;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlay(button(hud, 1, "Btn_Play"), T::Ended); });
    EXPECT_EQ(scenes.played.size(), 1u);
    // A row of a list that has since shrunk does nothing.
    auto* stale = engine::Node::create();
    stale->setTag(7);
    scenes.lobby = true;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlay(stale, T::Ended); });
    EXPECT_EQ(scenes.played.size(), 1u);
}

TEST_F(ReplaySystemHUDTest, KeepingDropsAutoFromTheFileNameOnly) {
    EXPECT_EQ(ReplaySystemHUD::keptPathOf("/r/x-Auto-y.replay"), "/r/x-y.replay");
    EXPECT_EQ(ReplaySystemHUD::keptPathOf("/r/set-Auto/x-Auto-y.replay"), "/r/set-Auto/x-y.replay");
    EXPECT_EQ(ReplaySystemHUD::keptPathOf("/r/set-Auto/plain.replay"), "/r/set-Auto/plain.replay");
    EXPECT_EQ(ReplaySystemHUD::fileNameOf("plain.replay"), "plain.replay");

    recent({"A.replay", "x-Auto-y.replay"});
    ReplaySystemHUD* hud = open();
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSave(button(hud, 0, "Btn_Save"), T::Ended); });
    EXPECT_EQ(question(), "keep x-Auto-y.replay as x-y.replay?");
    confirm();
    EXPECT_EQ(rows(hud), (std::vector<std::string>{"A.replay Btn_Play Btn_Save"}));
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPage(hud->getWindowRoot()->getChildByPath("Root/ReplaySystem/TabBar/Tab_2"), T::Ended); });
    EXPECT_EQ(hud->getPage(), 1);
    const auto kept = rows(hud);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], "x-y.replay Btn_Play Btn_Del");

    // Deleting a kept recording asks first.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickDel(button(hud, 0, "Btn_Del"), T::Ended); });
    EXPECT_EQ(question(), "delete x-y.replay?");
    confirm();
    EXPECT_TRUE(rows(hud).empty());
    EXPECT_TRUE(ReplaySystem::getInstance()->ownList().empty());

    // A recording the store cannot move (its file is gone) is refused with the toast and stays.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPage(hud->getWindowRoot()->getChildByPath("Root/ReplaySystem/TabBar/Tab_1"), T::Ended); });
    fs::remove(folder / "A.replay");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSave(button(hud, 0, "Btn_Save"), T::Ended); });
    confirm();
    EXPECT_EQ(tip(), "not kept");
    EXPECT_EQ(rows(hud), (std::vector<std::string>{"A.replay Btn_Play Btn_Save"}));
}

// A keep or delete box names its recording by file: a Yes after another recording was kept or
// deleted (which moves the rows) acts on the named one, and once the named one has left the
// list, on nothing: the box's re-check says why, and no failure toast shows.
TEST_F(ReplaySystemHUDTest, AKeepOrDeleteBoxActsOnTheRecordingItNamedOrOnNothing) {
    struct Case {
        const char* what;
        bool del;          // the delete box on the kept page, else the keep box
        bool namedLeaves;  // the named recording is kept or deleted meanwhile, else another one
    };
    const Case cases[] = {
        {"keep, another kept first", false, false},
        {"keep, the named one kept meanwhile", false, true},
        {"delete, another deleted first", true, false},
        {"delete, the named one deleted meanwhile", true, true},
    };
    ReplaySystem& store = *ReplaySystem::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder / "own");
        recent({"A.replay", "B.replay", "C.replay"});
        for (int i = 0; c.del && i < 2; ++i) ASSERT_TRUE(store.saveToOwn(0, store.recentList()[0].path));
        auto list = [&] { return c.del ? store.ownList() : store.recentList(); };
        ReplaySystemHUD* hud = open();
        if (c.del) hud->onClickPage(hud->getWindowRoot()->getChildByPath("Root/ReplaySystem/TabBar/Tab_2"), T::Ended);
        const auto before = list();
        ASSERT_GE(before.size(), 2u);
        engine::Node* pressed = button(hud, 1, c.del ? "Btn_Del" : "Btn_Save");
        const int named = pressed->getTag();
        ASSERT_TRUE(named >= 0 && named < static_cast<int>(before.size()));
        if (c.del)
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickDel(pressed, T::Ended); });
        else
            tresk::testsupport::asPressOf(hud, [&] { hud->onClickSave(pressed, T::Ended); });
        ASSERT_FALSE(question().empty());
        const int gone = c.namedLeaves ? named : (named == 0 ? 1 : 0);
        const bool moved = c.del ? store.delOwnFile(gone) : store.saveToOwn(gone, before[static_cast<size_t>(gone)].path);
        ASSERT_TRUE(moved);
        MessageTip::deinit();
        const int logged = h.logs.count("left the list while its box was open");
        confirm();
        // Gone from the list: the recording moved meanwhile and the named one, whichever way.
        std::vector<std::string> want, got;
        for (int i = 0; i < static_cast<int>(before.size()); ++i)
            if (i != named && i != gone) want.push_back(before[static_cast<size_t>(i)].path);
        for (const auto& r : list()) got.push_back(r.path);
        EXPECT_EQ(got, want);
        // The named one gone, the box says so and does nothing more.
        EXPECT_EQ(h.logs.count("left the list while its box was open"), logged);
        EXPECT_EQ(tip(), c.namedLeaves ? "the replay left the list" : "");
        tresk::testsupport::closeAsPress(hud);
    }
}

TEST_F(ReplaySystemHUDTest, AConfirmationAfterTheWindowClosedStillKeepsTheRecording) {
    recent({"A-Auto-1.replay"});
    ReplaySystemHUD* hud = open();
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSave(button(hud, 0, "Btn_Save"), T::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickBack(nullptr, T::Ended); });
    EXPECT_EQ(scene->getChildByName("ReplaySystem"), nullptr);
    confirm();  // ASan: nothing of the freed window is touched
    EXPECT_TRUE(ReplaySystem::getInstance()->recentList().empty());
    ASSERT_EQ(ReplaySystem::getInstance()->ownList().size(), 1u);
    EXPECT_EQ(fs::path(ReplaySystem::getInstance()->ownList()[0].path).filename(), "A-1.replay");
}

TEST_F(ReplaySystemHUDTest, BackKeyClosesOnlyWhileVisible) {
    recent({});
    ReplaySystemHUD* hud = open();
    hud->retain();
    tresk::testsupport::asSceneStep([hud] { hud->setVisible(false); });
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("ReplaySystem"), hud);
    hud->setVisible(true);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("ReplaySystem"), nullptr);
    hud->release();
}

}  // namespace

#pragma once

// The anniversary pages' bench: the store window's bench (sounds with handles, the busy event
// recorded, sends recorded or refused, the scene standing in for the lobby), the activity store
// fed through its own handlers, the lobby's jump calls recorded, the gain popups recorded,
// item rows for the board's prizes and the spin tuning written into the scratch folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/LTDDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/UserDefault.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/GainedItems.h"
#include "tests/support/StoreTips.h"
#include "tests/ui/store/MallFixture.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/features/anniversary/SlotRewardPanel.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "tests/support/OpenedWindows.h"

namespace annivtest {

inline constexpr int kPrize = 400110;  // prize at ShowPos n is kPrize + n * 10000
inline constexpr int kCostItem = 600720110;
inline int boardPrize(int showPos) { return kPrize + showPos * 10000; }

// The lobby's jump calls, recorded.
struct LobbyCalls : ui::neighbours::LobbyJumpCalls {
    void openActivityPanel(int page) override { calls.push_back("openActivityPanel(" + std::to_string(page) + ")"); }
    std::vector<std::string> calls;
};

struct GainViews : tresk::testsupport::StoreTipsHeard, testsupport::GainedItems {};

class AnniversaryTest : public malltest::MallTest {
protected:
    AnniversaryTest() {
        previousSettings_ = engine::UserDefault::getInstance().getFilePath();
        engine::UserDefault::getInstance().setFilePath((h.scratchDir() / "settings.txt").string());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "10001";
        activities().init();
        LTDDataMgr::s_Instance.Init();
        previousJumps_ = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&lobbyCalls);
        for (int pos = 1; pos <= 12; ++pos) bagtest::itemRow(boardPrize(pos), "prize " + std::to_string(pos));
        bagtest::itemRow(kCostItem, "cost");
        bagtest::itemRow(SlotRewardPanel::kBuyItem, "ticket pack", 2, 10);
    }
    ~AnniversaryTest() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        h.step();
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(previousJumps_);
        LTDDataMgr::s_Instance.Deinit();
        LTDDataMgr::s_Instance.Clear();
        activities().unregisterHandlers();
        activities().clear();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        engine::UserDefault::getInstance().setFilePath(previousSettings_);
    }
    static ActivityDataManager& activities() { return *ActivityDataManager::Instance(); }

    // Ten prizes at ShowPos 1 to 10, the listed ones already won; costs 1, 2, 3 of the cost item.
    static pto::shop::SGetCellPrizeDrawInfo drawInfo(const std::vector<int>& won = {}, std::vector<int> costs = {1, 2, 3}) {
        pto::shop::SGetCellPrizeDrawInfo m;
        for (int pos = 1; pos <= 10; ++pos) {
            auto* p = m.add_allprize();
            p->set_itemid(boardPrize(pos));
            p->set_itemnum(pos);
            p->set_showpos(pos);
            p->set_havedrop(std::find(won.begin(), won.end(), pos) != won.end());
        }
        for (int c : costs) {
            auto* cost = m.add_prizedrawconsume();
            cost->set_itemid(kCostItem);
            cost->set_itemnum(c);
        }
        m.set_issue(5);
        m.set_title("Lucky draw");
        return m;
    }
    static pto::shop::SDrawCellPrize prize(int showPos) {
        pto::shop::SDrawCellPrize m;
        m.mutable_prize()->set_itemid(boardPrize(showPos));
        m.mutable_prize()->set_itemnum(2);
        m.mutable_prize()->set_showpos(showPos);
        m.mutable_prize()->set_havedrop(true);
        return m;
    }
    // The board as the hub makes it, over the draw info the activity store holds.
    SlotRewardPanel* board(const pto::shop::SGetCellPrizeDrawInfo& info) {
        tresk::testsupport::deliverEncoded(info);
        SlotRewardPanel* panel = tresk::testsupport::openedOnScene<SlotRewardPanel>(scene, "board", 0, [] {
            SlotRewardPanel* made = SlotRewardPanel::create();
            if (made != nullptr) made->initLayer("");
            return made;
        });
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // The web page as the lobby opens it on its address; null when the page refuses the address.
    AnniversaryWebShare* openWebShare(const std::string& address) {
        return tresk::testsupport::openedOnScene<AnniversaryWebShare>(
            scene, AnniversaryWebShare::kClassName, 100,
            [](const std::string& at) -> AnniversaryWebShare* {
                AnniversaryWebShare* made = AnniversaryWebShare::create();
                return made != nullptr && made->initLayer(at) ? made : nullptr;
            },
            address);
    }
    // Spin tuning in the scratch folder, searched before the sample root.
    void writeSpin(const std::string& entries) {
        const auto dir = h.scratchDir() / "spin";
        std::filesystem::create_directories(dir / "temp");
        std::ofstream(dir / "temp" / "SlotReward.xml")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << entries << "</dict></plist>\n";
        useSpinFolder();
    }
    void useSpinFolder() {
        engine::FileUtils::getInstance().setSearchPaths(
            {(h.scratchDir() / "spin").string(), std::string(TRESK_FIXTURES) + "/ui"});
    }
    static std::string spinEntries(float intervalDis = 10, float v2 = 600, int rounds = 3) {
        auto real = [](const char* k, float v) { return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>"; };
        auto integer = [](const char* k, int v) { return std::string("<key>") + k + "</key><integer>" + std::to_string(v) + "</integer>"; };
        return integer("TotalAnimRound", rounds) + real("IntervalDis", intervalDis) + integer("Count1", 4) +
               integer("Count3", 4) + real("v01", 20) + real("a1", 200) + real("v2", v2) + real("v03", 150) +
               real("a3", -30);
    }
    static std::string cellAnim(SlotRewardPanel* p, int index) { return playing(p->cell(index), -1); }
    // Frames until the light stops (at most `frames`).
    void runSpin(SlotRewardPanel* p, int frames = 3000) {
        for (int f = 0; f < frames && p->isSpinning(); ++f) h.step();
    }
    // The cells lit, in order, from the log.
    std::vector<int> litCells() {
        std::vector<int> out;
        for (const auto& l : h.logs.lines)
            if (l.rfind("index:", 0) == 0) out.push_back(std::stoi(l.substr(6)));
        return out;
    }

    LobbyCalls lobbyCalls;
    GainViews views;

private:
    std::string previousSettings_;
    ui::neighbours::LobbyJumpCalls* previousJumps_ = nullptr;
};

}  // namespace annivtest

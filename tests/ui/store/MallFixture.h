#pragma once

// The store window's bench: the purchase dialogs' bench with the scene standing in for the
// lobby, the sends recorded (or refused, as a closed connection refuses them), the market store
// fed through its own handlers, the slot machine data store, the scene manager's sounds and
// tracking, and a slot machine of sixteen prizes with a bonus.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/LotteryDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "tests/support/LogicMessages.h"
#include "testkit/AppWays.h"
#include "tests/ui/bag/BagFixture.h"
#include "tests/ui/store/MarketFixture.h"
#include "ui/common/NodeHelpers.h"
#include "data/notice/NoticeMgr.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/LotteryPanel.h"
#include "ui/features/store/StorePages.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"
#include "tests/support/OpenedWindows.h"

namespace malltest {

using ui::neighbours::Neighbour;

// Prize items of the ring: item kFirstPrize + i * 1000 at ShowPos i + 1.
inline constexpr int kFirstPrize = 300110;
inline constexpr int kBonusItem = 900110;
inline constexpr int kTicket = 910110;
inline constexpr int kTicketOffer = 920110;
inline int prizeOf(int index) { return kFirstPrize + index * 1000; }

struct Lobby : ui::neighbours::LobbyMatchCalls {
    engine::Node* scene = nullptr;
    bool isLobbyScene() override { return scene != nullptr; }
    engine::Node* lobbyNode() override { return scene; }
};

struct Jumps : ui::neighbours::LobbyJumpCalls {
    int giftAnimations = 0;
    void playRechargeGiftAnimation() override { ++giftAnimations; }
};

// The slot machine store as the app answers for it.
struct SlotStore : ui::neighbours::StoreDataCalls {
    const pto::recharge::SSlotMachineData* slotMachineData() override { return LotteryDataManager::s_Instance.data(); }
    const data::SlotMachineDraw* slotMachineDraw(int serial) override { return LotteryDataManager::s_Instance.draw(serial); }
    const data::SlotMachineDraw* lastSlotMachineDraw() override { return LotteryDataManager::s_Instance.lastDraw(); }
};

struct SceneCalls : data::SceneManagerSlot {
    int currentSceneType() override { return data::kSceneLobby; }
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override {
        played.push_back(id);
        handles.push_back(nextHandle);
        return nextHandle++;
    }
    void stopSoundEffect(int handle) override { stopped.push_back(handle); }
    void trackEvent(const std::string& name, const std::string& data) override { tracked.push_back(name + "|" + data); }
    std::vector<int> played;
    std::vector<int> handles;  // by played sound
    std::vector<int> stopped;
    std::vector<std::string> tracked;
    int nextHandle = 100;
};

// The ring's groups: prizes 1 to 16 of type 1, a second count on cell 5 of type 2, the bonus.
inline pto::recharge::SSlotMachineData slotData(int freeDraws = 0, int openTimes = 3, int cycle = 10) {
    pto::recharge::SSlotMachineData d;
    d.set_slotmachineplanid(77);
    d.set_curopentimes(openTimes);
    d.set_cycletimes(cycle);
    d.set_havefreesoltmachine(freeDraws);
    d.set_openslotmachine(true);
    auto* base = d.add_slotmachineconfig();
    base->set_configtype(1);
    for (int i = 0; i < 16; ++i) {
        auto* show = base->add_showitem();
        show->set_itemid(prizeOf(i));
        show->set_itemnums(i + 1);
        show->set_showpos(i + 1);
    }
    auto* doubled = d.add_slotmachineconfig();
    doubled->set_configtype(2);
    auto* again = doubled->add_showitem();
    again->set_itemid(prizeOf(4));
    again->set_itemnums(50);
    again->set_showpos(5);
    auto* bonus = d.add_slotmachineconfig();
    bonus->set_configtype(4);
    auto* b = bonus->add_showitem();
    b->set_itemid(kBonusItem);
    b->set_itemnums(2);
    b->set_showpos(0);
    return d;
}

inline pto::recharge::SOpenSlotMachineResult result(const std::vector<int>& showPositions, int freeDraws = 0,
                                                    int openTimes = 4, int cycle = 10) {
    pto::recharge::SOpenSlotMachineResult r;
    for (int pos : showPositions) {
        auto* s = r.add_showitem();
        s->set_showpos(pos);
        s->set_itemid(pos >= 1 && pos <= 16 ? prizeOf(pos - 1) : 123110);
        s->set_itemnums(1);
    }
    r.set_curopentimes(openTimes);
    r.set_cycletimes(cycle);
    r.set_havefreesoltmachine(freeDraws);
    r.set_openresult(true);
    return r;
}

class MallTest : public bagtest::BagTest, public ILogicEventHandler {
protected:
    MallTest() {
        for (int id : {319, 3018, 10810}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(10809, "bonus #1 x#2");
        CTimeMgr::destroyInstance();
        tresk::testsupport::ScreenTestHarness::serverSeconds = markettest::clockAt(10, 0, 0);
        market().clear();
        market().init();
        LotteryDataManager::s_Instance.init();
        accept();
        lobby.scene = scene;
        previousLobby = Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        previousJumps = Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        previousSlots = Neighbour<ui::neighbours::StoreDataCalls>::swap(&slots);
        previousScene = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneCalls);
        for (int i = 0; i < 16; ++i) bagtest::itemRow(prizeOf(i), "prize " + std::to_string(i + 1));
        bagtest::itemRow(kBonusItem, "bonus");
        bagtest::itemRow(kTicket, "ticket");
        bagtest::itemRow(kTicketOffer, "ticket pack", 2, 10);
        markettest::setting(LotteryPanel::kTicketSetting, std::to_string(kTicket));
        markettest::setting(LotteryPanel::kOneCostSetting, "2");
        markettest::setting(LotteryPanel::kDiscountSetting, "9");
        markettest::setting(LotteryPanel::kLuckSetting, "10");
        markettest::setting(LotteryPanel::kBuyItemSetting, std::to_string(kTicketOffer));
        auto* e = Singleton<LogicEventSystem>::ms_Singleton;
        e->LotteryResult.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            lotteryStates.push_back(static_cast<const IntArgs&>(a).value);
            return true;
        });
        e->NewStoreRedPoint.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++redPointEvents;
            return true;
        });
    }
    ~MallTest() override {
        if (scene != nullptr)
            tresk::testsupport::asSceneLeave([this] { scene->removeChildByName(CStoreView::kName, true); });
        h.step();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousScene);
        Neighbour<ui::neighbours::StoreDataCalls>::swap(previousSlots);
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(previousJumps);
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previousLobby);
        data::LogicLink::setSendSink(nullptr);
        market().clear();
        market().unregisterHandlers();
        LotteryDataManager::s_Instance.unregisterHandlers();
        LotteryDataManager::s_Instance.clear();
        NoticeMgr::destroyInstance();
        CStoreDataInfoMgr::destroyInstance();
        CTimeMgr::destroyInstance();
    }

    static MarketDataManager& market() { return MarketDataManager::s_Instance; }

    // Sends go out (recorded) or are refused, as a closed connection refuses them.
    void accept() {
        data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            sent.push_back({id, m.SerializePartialAsString()});
        });
    }
    static void refuse() { data::LogicLink::setSendSink(nullptr); }

    template <class M>
    std::vector<M> sentOf() {
        return tresk::testsupport::takeSentOf<M>(sent);
    }

    CStoreView* view() const { return dynamic_cast<CStoreView*>(scene->getChildByName(CStoreView::kName)); }
    int storeViews() const {
        int n = 0;
        for (engine::Node* c : scene->getChildren()) n += c->getName() == CStoreView::kName;
        return n;
    }
    // Opens the store as the lobby's store button does: in a press of the scene.
    CStoreView* open(int page, int subTab = 0, int id = -1, bool idIsItem = false) {
        EXPECT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return NewStore::openNewStorePublic(page, subTab, id, idIsItem); }));
        // The frame of the press ends: the pool lets go of what it made, so a store window it
        // replaced goes now and this one is its parent's alone, as a later press finds it.
        engine::AutoreleasePool::getInstance().clear();
        return view();
    }
    StorePage* page(int index) const {
        return view() != nullptr ? dynamic_cast<StorePage*>(view()->pageContent(index)) : nullptr;
    }
    LotteryPanel* lottery() const {
        return view() != nullptr ? dynamic_cast<LotteryPanel*>(view()->pageContent(STORE_TAB_LOTTERY)) : nullptr;
    }
    // Taps a tab of the open store through the dispatcher.
    void tapTab(int index) { tap(view()->getRoot(), "Root/TabBar/Tab_" + std::to_string(index + 1)); }
    bool linkingShown() const {
        LinkingBox* box = PopBoxesManager::Instance()->m_pLinkingBox;
        return box != nullptr && box->isVisible();
    }
    // The animation a node's timeline plays now (the store's own timelines by their tag), ""
    // without one.
    static std::string playing(engine::Node* n, int tag = CStoreView::kAnimTag) {
        if (n == nullptr) return "<none>";
        auto* t = dynamic_cast<engine::Timeline*>(n->getActionByTag(tag));
        return t != nullptr ? t->getCurrentAnimation() : "";
    }

    // The slot machine data as the server sends it to the slot machine store.
    static void holdSlots(const pto::recharge::SSlotMachineData& d) { tresk::testsupport::deliverEncoded(d); }
    // A lottery page built alone (no store around it) on the fixture's data.
    LotteryPanel* lotteryPage(const pto::recharge::SSlotMachineData& d, bool inStore = true) {
        holdSlots(d);
        // As the store opens its page: laid out on its layout, then added.
        LotteryPanel* panel = tresk::testsupport::openedOnScene<LotteryPanel>(
            scene, "lotteryPage", 0,
            [](const std::string& layout) -> LotteryPanel* {
                LotteryPanel* made = LotteryPanel::create();
                return made != nullptr && made->initLayer(layout) ? made : nullptr;
            },
            std::string(inStore ? "Gui/Mall_SlotMachine.csb" : ""));
        EXPECT_NE(panel, nullptr);
        if (panel != nullptr) panel->setVisible(true);
        return panel;
    }
    // Reel tuning in the scratch folder, searched before the sample root.
    void writeReel(const std::string& entries) {
        const auto dir = h.scratchDir() / "reel";
        std::filesystem::create_directories(dir / "temp");
        std::ofstream(dir / "temp" / "lottery.xml")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << entries << "</dict></plist>\n";
        engine::FileUtils::getInstance().setSearchPaths({dir.string(), std::string(TRESK_FIXTURES) + "/ui"});
    }
    static std::string reelEntries(float intervalDis = 10, float v4 = 200, float s4 = 0.3f, int rounds = 2) {
        auto real = [](const char* k, float v) { return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>"; };
        auto integer = [](const char* k, int v) { return std::string("<key>") + k + "</key><integer>" + std::to_string(v) + "</integer>"; };
        return integer("TotalAnimRound", rounds) + real("IntervalDis", intervalDis) + integer("Count1", 4) +
               integer("Count3", 4) + real("v01", 20) + real("a1", 200) + real("v2", 300) + real("v03", 150) +
               real("a3", -30) + real("v4", v4) + real("s4", s4);
    }
    static void deliver(const pto::recharge::SOpenSlotMachineResult& r) { tresk::testsupport::deliverEncoded(r); }

    struct Sent {
        int id;
        std::string bytes;
    };
    std::vector<Sent> sent;
    std::vector<int> lotteryStates;
    int redPointEvents = 0;
    Lobby lobby;
    Jumps jumps;
    SlotStore slots;
    SceneCalls sceneCalls;

private:
    ui::neighbours::LobbyMatchCalls* previousLobby = nullptr;
    ui::neighbours::LobbyJumpCalls* previousJumps = nullptr;
    ui::neighbours::StoreDataCalls* previousSlots = nullptr;
    data::SceneManagerSlot* previousScene = nullptr;
};

}  // namespace malltest

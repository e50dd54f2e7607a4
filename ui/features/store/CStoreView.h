#pragma once

// The store window of the lobby: eight pages behind a tab bar ("Gui/Mall.csb"), each page's
// content created the first time it is shown, the data of the slot machine, the market shops and
// the gold house asked of the server when a page needs it, the open, close and page-switch
// animations, and tabs and closing blocked while a slot machine draw runs.

#include <array>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

// Page indices: the tab widgets, the page nodes and the first argument of the public entry.
enum StoreTabFirstPublic : int {
    STORE_TAB_RECOMMEND = 0,
    STORE_TAB_BUY = 1,
    STORE_TAB_LOTTERY = 2,
    STORE_TAB_GIFT = 3,
    STORE_TAB_FRAGMENT = 4,
    STORE_TAB_GOLD_HOUSE = 5,
    STORE_TAB_RESTRICTION = 6,
    STORE_TAB_EXCHANGE = 7,
};
// A sub-tab 0 to 6; what it means belongs to the page that receives it.
enum StoreTabSecondPublic : int {
    STORE_SUB_TAB_0 = 0,
    STORE_SUB_TAB_1,
    STORE_SUB_TAB_2,
    STORE_SUB_TAB_3,
    STORE_SUB_TAB_4,
    STORE_SUB_TAB_5,
    STORE_SUB_TAB_6,
};

// Page kind by page index; the reply handlers find their page by kind (3 slot machine, 5
// fragment market, 6 gold house).
extern const std::array<int32_t, 8> vShowTabIdxs;

namespace NewStore {
// Replaces the main scene's "storeview" by a new store on that page; false, with nothing
// added, without a main scene or when the page or sub-tab is out of range.
bool openNewStorePublic(StoreTabFirstPublic page, StoreTabSecondPublic subTab, int id, bool idIsItem);
// The same with plain numbers, as the neighbours pass them.
bool openNewStorePublic(int page, int subTab, int id, bool idIsItem);
}  // namespace NewStore

class CStoreView : public engine::Layer {
public:
    static constexpr const char* kName = "storeview";
    static constexpr const char* kLayout = "Gui/Mall.csb";
    static constexpr int kPageCount = 8;
    static constexpr int kZOrder = 200;
    static constexpr int kFragmentSound = 230;
    static constexpr int kRefusedTip = 3004;
    static constexpr int kSlotWaitText = 319;
    static constexpr int kShopWaitText = 3018;
    static constexpr const char* kPageContent = "realnode";
    // The tag of the window's own timelines: a node plays one of them at a time.
    static constexpr int kAnimTag = 29101;
    static constexpr const char* kPrivateShop = "PRIVATE";
    static constexpr const char* kChickenShop = "CHICKEN_SHOP";

    static CStoreView* create();
    ~CStoreView() override;

    bool initLayer(StoreTabFirstPublic page, StoreTabSecondPublic subTab, int id, bool idIsItem);
    void setTab(int page);
    void showPage(int page, bool show);
    void dealRecommendPageNode(int page);
    void dealBuyPageNode(int page);
    void dealGamblingPageNode(int page);
    void dealGiftPageNode(int page);
    void dealShardHousePageNode(int page);
    void dealGoldHousePageNode(int page);
    void dealRestrictionPageNode(int page);
    void dealExchangePageNode(int page);
    void playAllInOutAnim(bool in);
    void playAnim(int page, bool in);
    void setFragentRoom(int room);
    static void setChildrenCascadeOpacityEnabled(engine::Node* node);
    void switchTabAndOpen(int page, int subTab, int id);
    // The slot machine's page from the data the store holds, once (its ask's reaction).
    void buildSlotPage();
    // The slot machine store holds no machine any more (its clear): the page drawn on one goes.
    void dropSlotPageWithoutMachine();
    void showRedPoint();
    void playSound(int page, bool selected);

    void buildShop(int type);
    void drawShops();
    bool onChangeMushOrChicken(const LogicEventArgs& args);
    bool onChangeLotteryState(const LogicEventArgs& args);
    bool onJoinNewStore(const LogicEventArgs& args);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_root; }
    // Page node i + 1 ("Root/Page/PageLayout_<i + 1>"), null outside 0 to 7.
    engine::Node* pageNode(int page) const;
    // The page's "realnode", null before it is created.
    engine::Node* pageContent(int page) const;
    int getCurrentPage() const { return m_curPage; }
    int getSubTab() const { return m_subTab; }
    int getTargetId() const { return m_targetId; }
    int getLotteryState() const { return m_lotteryState; }
    int getFragmentRoom() const { return m_fragmentRoom; }
    bool isPageCreated(int page) const { return page >= 0 && page < kPageCount && m_created[page]; }
    bool isSelectionApplied(int page) const { return page >= 0 && page < kPageCount && m_selectionApplied[page]; }

    // The first page index holding that kind, -1 when none.
    static int pageOfKind(int kind);
    // The page's timeline file, empty for the exchange page.
    static const char* pageTimeline(int page);

private:
    void bindBackKey();
    void close();
    void addContent(int page, engine::Node* content);
    void playContentAnim(int page, const std::string& name, bool cascade, bool showFirst);
    engine::Node* roomWindow(int room) const;
    void onFrameEvent(const std::string& event);
    void subscribe();
    // A shop's list asked, with the waiting box or not; false when the send was refused.
    bool requestShop(int shopType, bool withWaitBox);
    void askCut(int page);
    // The page's content made, or asked for, as at its first showing.
    void createPage(int page);

    engine::Node* m_root = nullptr;
    int m_curPage = 0;
    int m_prevPage = 0;
    int m_subTab = 0;
    int m_targetId = -1;
    int m_lotteryState = 0;
    int m_fragmentRoom = 0;
    bool m_created[kPageCount] = {};
    bool m_privateCreated = false;
    bool m_chickenCreated = false;
    bool m_selectionApplied[kPageCount] = {};
    // A page shown once: a store opened now and turned to it would have built it, so it is built
    // once what it needs is held, whichever page is shown then.
    bool m_shownOnce[kPageCount] = {};
    // A page whose ask a drop cut before its answer: asked again, as a page opened then asks, when
    // it is shown or once the session is resumed.
    bool m_askCut[kPageCount] = {};
    // Its page requests, and their waits, end with the window.
    ui::common::Asker m_asker{kName, this};
    // The tabs' marks, as the shop store holds them.
    ui::common::RedrawDoor m_redraw{this, [this] { showRedPoint(); }, {&LogicEventSystem::NewStoreRedPoint}};
    ui::common::RedrawDoor m_shopsRedraw{this, [this] { drawShops(); }, {&LogicEventSystem::StoreOpen}};
    ui::common::NoticeDoor m_notices{this};
};

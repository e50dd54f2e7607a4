/*
 * Runs the map detail window from opening to closing: Open puts a new page under a parent node,
 * build loads the layout and starts the timer and the event subscriptions, and the close button or
 * back key takes the page away again. The page remembers a pick of map and version rather than the
 * map's data, and mapView turns that pick into a view at the moment it is needed. Store events
 * reach drawPage through m_redraw, and drawPage passes the looked-up details to the button, text,
 * comment and ranking code. InitUI has to come first, since the rest works through the node
 * pointers it stores. Those are plain pointers into the layout's tree and stay null where the
 * layout lacks a node.
 */
#include "workshop/screens/CustomMapDetailInfoHUD.h"

#include <cmath>

#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace me = pto::mapeditor;
using engine::ui::TouchEventType;

// initTabBtn and setTab both get their bar here, so for the same ranking state the buttons that
// were wired are also the ones that get highlighted.
const char* tabBarPath(bool ranking) { return ranking ? "Root/Page/TabBar_2" : "Root/Page/TabBar"; }

}  // namespace

// The page opens on the workshop's current map; the lobby's way to it asks for a map by its id,
// makes the answered one current and opens the page on it in its next frame.
[[maybe_unused]] const bool kMapDetailOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&MainScene::readyToOpenCustomMapDetailInfoHud, &CustomMapDetailInfoHUD::Open>(
        {"mapId", "parent"});

CustomMapDetailInfoHUD* CustomMapDetailInfoHUD::create() { return engine::createObject<CustomMapDetailInfoHUD>(); }

CustomMapDetailInfoHUD* CustomMapDetailInfoHUD::create(uint64_t mapId, bool test, int version) {
    return engine::createObject<CustomMapDetailInfoHUD>(data::WorkshopMapPick{mapId, test, version});
}

void CustomMapDetailInfoHUD::Open(engine::Node* parent) {
    if (parent == nullptr) parent = MainScene::GetTopWin(kTopWinZ);
    if (parent == nullptr) return;
    // The older page goes before the new one is added, so the parent holds one child of this name,
    // the name Find searches by.
    parent->removeChildByName(WND_NAME, true);
    const data::WorkshopMapPick map = WorkshopMgr::Instance().CurPick();
    // create is overloaded, and the lambda settles on the overload that takes a map version.
    CustomMapDetailInfoHUD* page = ui::neighbours::openWindow<CustomMapDetailInfoHUD>(
        parent, [](uint64_t mapId, bool test, int version) { return create(mapId, test, version); }, map.mapId, map.test,
        map.version);
    if (page == nullptr) return;
    parent->addChild(page, 0, WND_NAME);
}

// Searches depth first: a child's name is checked, then its subtree, then the next sibling. depth
// counts the levels still allowed below the children, so depth 0 looks at direct children alone
// and kFindDepth, 5, reaches six levels down. The first child with the right name ends the search,
// even if the cast then gives null.
CustomMapDetailInfoHUD* CustomMapDetailInfoHUD::Find(engine::Node* node, int depth) {
    if (node == nullptr) node = SceneManager::Instance()->getMainScene();
    if (node == nullptr) return nullptr;
    // A copy, each child held: what a child's search runs may change the list.
    std::vector<engine::RefPtr<engine::Node>> children;
    for (engine::Node* c : node->getChildren()) children.emplace_back(c);
    for (const auto& c : children) {
        if (c->getName() == WND_NAME) return dynamic_cast<CustomMapDetailInfoHUD*>(c.get());
        if (depth < 1) continue;
        if (CustomMapDetailInfoHUD* found = Find(c.get(), depth - 1)) return found;
    }
    return nullptr;
}

CustomMapDetailInfoHUD::~CustomMapDetailInfoHUD() { deInit(); }

// There are three outcomes. A pick with an id is looked up by that pick, whatever map is current;
// a test pick with id 0 gives the current view while it is still the current pick; anything else
// gives an empty view. A page on an unsaved test map therefore turns empty once the player picks
// map 7, and fills again if the first pick returns.
WorkshopMgr::VersionView CustomMapDetailInfoHUD::mapView() const {
    const WorkshopMgr& mgr = WorkshopMgr::Instance();
    if (m_map.mapId != 0) return mgr.View(m_map);
    // A map never uploaded has no id: its test version is found as the current one, and only
    // while it is. A page opened on no map stays on none, whatever is picked after.
    return m_map.test && mgr.CurPick() == m_map ? mgr.CurView() : WorkshopMgr::VersionView{};
}

void CustomMapDetailInfoHUD::selectShownMap() {
    // The comparison spares a map that is already current from being set up a second time. Id 0 is
    // left out because such a map can be on view just while it is the current one.
    if (m_map.mapId != 0 && WorkshopMgr::Instance().CurPick() != m_map) WorkshopMgr::Instance().InitCurMapInfo(m_map);
}

bool CustomMapDetailInfoHUD::init() { return build(); }

// A layout that fails to load does not fail the build: InitUI logs it and returns early, and the
// page lives on with null node pointers. Code that uses those pointers has to allow for null.
bool CustomMapDetailInfoHUD::build() {
    if (!engine::Layer::init()) return false;
    InitUI();
    schedule([this](float dt) { update(dt); }, kStepSeconds, kStepKey);
    subscribe();
    return true;
}

void CustomMapDetailInfoHUD::subscribe() {
    // Each of these is told by another window (the comment editor, the report window) or the
    // lobby (the map is out of date), and the page acts on it.
    m_notices.onEvent(&LogicEventSystem::EditComment, [this](const LogicEventArgs& a) { onCreativeWorkshopEditComment(a); });
    m_notices.onEvent(&LogicEventSystem::ReportCommentSuccess, [this](const LogicEventArgs& a) { onReportCommentSuccEvent(a); });
    m_notices.onEvent(&LogicEventSystem::MapIsOld, [this](const LogicEventArgs& a) { onMapIsOld(a); });
    // Changes in the stores need no handler above: the events listed with m_redraw in the header
    // lead straight to drawPage.
    m_redraw.open();
}

void CustomMapDetailInfoHUD::drawPage() {
    // Holds a reference for the length of the draw. If something called below takes the page off
    // its parent, the remaining steps would otherwise run on a destroyed object.
    engine::RefPtr<CustomMapDetailInfoHUD> keep(this);
    UpdateUI();
    freshTableView(true);
    drawRankingRows();
}

// The kind is a function-local static, built on the first call and shared by all pages; the map id
// in the message is what ties a count to its question.
ui::common::AskKind<pto::room::SRoomNum>& CustomMapDetailInfoHUD::roomNumAsk() {
    // The count names the map it counts.
    static ui::common::AskKind<pto::room::SRoomNum> kind(
        "a map's room count", ui::common::AskKind<pto::room::SRoomNum>::FromMessage{},
        [](const pto::room::SRoomNum& m) { return std::optional(ui::common::Answers::of(static_cast<int64_t>(m.mapid()))); });
    return kind;
}

// The step's lambda captures the bare page pointer, so the timer must not outlive the page. The
// destructor calls this for that reason.
void CustomMapDetailInfoHUD::deInit() { unschedule(kStepKey); }

void CustomMapDetailInfoHUD::InitUI() {
    using workshop::kit::bindEnded;
    // Set up ahead of the table view, whose reloadData further down asks this page for its rows,
    // and ahead of the early return for a missing layout.
    initComments();
    m_pRootNode = HelpFunc::CreateUINode(kLayout, true);
    if (m_pRootNode == nullptr) {
        engine::log("CustomMapDetailInfoHUD: %s does not load", kLayout);
        return;
    }
    addChild(m_pRootNode, 0, kLayoutName);
    engine::Node* root = m_pRootNode;
    auto widget = [root](const char* path) { return nodes::childAs<engine::ui::Widget>(root, path); };
    // Takes a member function pointer, so one line wires one button. A null widget is passed over,
    // which leaves a button absent from the layout without a handler instead of crashing the page.
    auto touch = [](engine::ui::Widget* w, auto handler, CustomMapDetailInfoHUD* self) {
        if (w != nullptr) w->addTouchEventListener([self, handler](engine::Ref* s, TouchEventType t) { (self->*handler)(s, t); });
    };
    touch(widget("Root/Btn_Close"), &CustomMapDetailInfoHUD::onClickCloseBtn, this);
    // The score bars show the comments' grades: a tap must not move one.
    for (int k = 1; k <= 5; ++k)
        nodes::disableTouch(nodes::child(root, "Root/Page/Page_1/MapGrade/MashRoom_Bar/Bar_" + std::to_string(k)));
    // The author's panel starts folded; Btn_Edit and the panel's own Space area carry the handlers
    // that unfold and fold it.
    nodes::showAt(root, "Root/Page/EditButton", false);
    m_pShowEditBtn = widget("Root/Page/MapData/Btn_Edit");
    touch(m_pShowEditBtn, &CustomMapDetailInfoHUD::onClickShowEditBtn, this);
    touch(widget("Root/Page/EditButton/Space"), &CustomMapDetailInfoHUD::onClickHideEditBtn, this);

    m_pEditorBtn = widget("Root/Page/EditButton/Btn_Editor");
    m_pUploadBtn = widget("Root/Page/EditButton/Btn_Update");
    m_pCoverBtn = widget("Root/Page/EditButton/Btn_Cover");
    m_pRevertBtn = widget("Root/Page/EditButton/Btn_Remove");
    m_pTestRoomBtn = widget("Root/Page/EditButton/Btn_RoomTest");
    m_pRankListBtn = widget("Root/Page/EditButton/Btn_RankList");
    m_pCollectBtn = widget("Root/Page/MapData/MapCover/Btn_Star");
    touch(m_pEditorBtn, &CustomMapDetailInfoHUD::onClickEditBtn, this);
    touch(m_pUploadBtn, &CustomMapDetailInfoHUD::onClickUploadBtn, this);
    touch(m_pCoverBtn, &CustomMapDetailInfoHUD::onClickUploadImageBtn, this);
    touch(m_pRevertBtn, &CustomMapDetailInfoHUD::onClickRevertMapBtn, this);
    touch(m_pTestRoomBtn, &CustomMapDetailInfoHUD::onClickCreateTestRoomBtn, this);
    // This handler takes no touch type, so it cannot go through the touch helper, which passes two
    // arguments.
    if (m_pRankListBtn != nullptr) m_pRankListBtn->addClickEventListener([this](engine::Ref* s) { onClickRankingBtn(s); });
    touch(m_pCollectBtn, &CustomMapDetailInfoHUD::onClickCollectBtn, this);

    m_pShareNode = nodes::child(root, "Root/Share");
    if (m_pShareNode != nullptr) {
        m_pShareNode->setVisible(false);
        HelpFunc::ResetRootSize(m_pShareNode);
    }
    m_pShareBtn = widget("Root/Page/MapData/MapCover/Btn_Share");
    touch(m_pShareBtn, &CustomMapDetailInfoHUD::onClickShareBtn, this);
    if (m_pShareBtn != nullptr) {
        // In other regions the button stays in the tree, hidden, and the share tips are not set
        // up.
        const bool region = DeviceManager::s_Instance.GetSDKRegion() == 1;
        m_pShareBtn->setVisible(region);
        if (region) initShareTips();
    }

    m_pDownloadBtn = widget("Root/Page/RoomInfo/Btn_Download");
    touch(m_pDownloadBtn, &CustomMapDetailInfoHUD::onClickDownloadBtn, this);
    if (m_pDownloadBtn != nullptr) {
        m_pDownloadNum = m_pDownloadBtn->getChildByName("Num");
        m_pDownloadBar = m_pDownloadBtn->getChildByName("Bar");
        nodes::show(m_pDownloadBar, false);
        m_pDownloadTag = m_pDownloadBtn->getChildByName("Tag");
    }
    m_pRoomStateOn = nodes::child(root, "Root/Page/RoomInfo/State/On");
    m_pRoomStateOff = nodes::child(root, "Root/Page/RoomInfo/State/Off");
    // Both states start hidden. Which one shows, and with which tag, is decided later by the
    // stateOn and offTag values of DetailButtons.
    if (m_pRoomStateOn != nullptr && m_pRoomStateOff != nullptr) {
        m_pRoomStateOn->setVisible(false);
        m_pRoomStateOff->setVisible(false);
        nodes::showAt(m_pRoomStateOff, "Tag_2", false);
    }
    m_pRoomNumText = nodes::child(root, "Root/Page/RoomInfo/RoomNum");
    m_pCreateRoomBtn = widget("Root/Page/RoomInfo/Btn_CreateRoom");
    touch(m_pCreateRoomBtn, &CustomMapDetailInfoHUD::onClickCreateRoomBtn, this);
    m_pQuickStartBtn = widget("Root/Page/RoomInfo/Btn_QuickStart");
    touch(m_pQuickStartBtn, &CustomMapDetailInfoHUD::onClickQuickStartBtn, this);
    touch(widget("Root/Page/MapData/Btn_Report"), &CustomMapDetailInfoHUD::onClickMapReportBtn, this);

    initTabBtn();
    initRankingPage();

    // The comment list: a table view in place of the layout's list widget.
    for (const char* path : {"Root/Page/Page_2/Cell_1", "Root/Page/Page_2/Cell_2"}) nodes::showAt(root, path, false);
    // The two hidden layout cells serve as measures for the title and comment rows. Their sizes
    // are read before reloadData, while the table is not yet asking for them.
    if (engine::Node* cell = nodes::child(root, "Root/Page/Page_2/Cell_1")) m_sizeTitleCell = cell->getContentSize();
    if (engine::Node* cell = nodes::child(root, "Root/Page/Page_2/Cell_2")) m_sizeCommentCell = cell->getContentSize();
    engine::Node* page2 = nodes::child(root, "Root/Page/Page_2");
    engine::Node* list = nodes::child(root, "Root/Page/Page_2/List");
    if (page2 != nullptr && list != nullptr) {
        list->removeAllChildren();
        // The table takes over the list's size and position and joins the same parent, so it
        // covers the spot of the emptied list widget.
        m_pCommentTableView = engine::ui::TableView::create(this, list->getContentSize());
        m_pCommentTableView->setDelegate(this);
        m_pCommentTableView->setTag(2);
        m_pCommentTableView->setDirection(engine::ui::TableView::Direction::Vertical);
        m_pCommentTableView->setAnchorPoint({0.f, 0.f});
        m_pCommentTableView->setPosition(list->getPosition());
        m_pCommentTableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        m_pCommentTableView->setTouchEnabled(true);  // row touches show the report button
        m_pCommentTableView->reloadData();
        page2->addChild(m_pCommentTableView);
        // Counts the rows that fit, plus one for a row partly in view: a list 500 high with cells
        // 120 high gives 4.17 + 1, cut to 5. A cell without height would mean dividing by zero, so
        // the count then stays 0.
        if (m_sizeCommentCell.height > 0.f)
            m_iPageCellNum = static_cast<int32_t>(list->getContentSize().height / m_sizeCommentCell.height + 1.f);
    } else {
        engine::log("CustomMapDetailInfoHUD: the layout has no comment list");
    }

    // The two buttons share one handler, and the tag, 1 or 0, lets it tell which was pressed. Both
    // start hidden.
    for (const auto& [path, tag] : {std::pair{"Root/Page/Page_1/MapAuthor/Btn_Subscribe", 1},
                                    std::pair{"Root/Page/Page_1/MapAuthor/Btn_Subscribe2", 0}}) {
        if (auto* b = widget(path)) {
            b->addClickEventListener([this](engine::Ref* s) { onClickSubscribeBtn(s); });
            b->setTag(tag);
            b->setVisible(false);
        }
    }
    // Comes after initTabBtn and the page nodes' setup, and leaves the first page showing with the
    // others in the bar hidden.
    setTab(0);
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
}

void CustomMapDetailInfoHUD::UpdateUI() {
    // A map the stores no longer hold is drawn as none: the page keeps nothing of the map it
    // showed before, as a page opened on it now shows nothing of it.
    me::DetailMapInfo info;
    // A failed lookup does not skip the draw: the empty message goes through the same two calls,
    // which is what wipes the old map's values.
    if (!mapView().data(&info)) info.Clear();
    UpdateButton(&info);
    UpdateMapInfo(info);
}

// Shows the bar that fits the ranking state and gives its tabs zero-based tags, which
// onClickTabButton reads back. Tab_3 gets tag 2, and setTab(2) then shows Page_3.
void CustomMapDetailInfoHUD::initTabBtn() {
    const bool ranking = mapView().rankingOpen();
    nodes::showAt(m_pRootNode, "Root/Page/TabBar", !ranking);
    nodes::showAt(m_pRootNode, "Root/Page/TabBar_2", ranking);
    engine::Node* bar = nodes::child(m_pRootNode, tabBarPath(ranking));
    const int n = ranking ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        auto* b = nodes::childAs<engine::ui::Widget>(bar, "Tab_" + std::to_string(i + 1));
        if (b == nullptr) continue;
        b->setTag(i);
        b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTabButton(s, t); });
    }
}

// The chosen tab is the one set not bright, with Tag_2 in place of Tag_1. The loop stops at the
// bar's own tab count, so with two tabs Page_3 is left as it is. A tab number outside the range
// hides the pages it goes through, and a tab missing from the bar leaves its page untouched.
void CustomMapDetailInfoHUD::setTab(int tab) {
    const bool ranking = mapView().rankingOpen();
    engine::Node* bar = nodes::child(m_pRootNode, tabBarPath(ranking));
    const int n = ranking ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        engine::Node* b = nodes::child(bar, "Tab_" + std::to_string(i + 1));
        if (b == nullptr) continue;
        nodes::setBright(b, i != tab);
        nodes::showAt(b, "Tag_1", i != tab);
        nodes::showAt(b, "Tag_2", i == tab);
        nodes::showAt(m_pRootNode, "Root/Page/Page_" + std::to_string(i + 1), i == tab);
    }
}

void CustomMapDetailInfoHUD::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) setTab(n->getTag());
}

void CustomMapDetailInfoHUD::onClickCloseBtn(engine::Ref*, TouchEventType type) {
    // Acts on the lifted finger, as a touch listener also hears the press and the moves. Removal
    // may destroy the page, so nothing may use it afterwards.
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

// Takes the count just when it is for the map on view, but rewrites the text either way. With 3
// rooms held for map 7, a message of 12 rooms for map 9 leaves m_iRoomNum at 3 and the text shows
// 3 again.
void CustomMapDetailInfoHUD::_processSRoomNum(const pto::room::SRoomNum* message) {
    if (message == nullptr) return;
    me::DetailMapInfo info;
    const uint64_t current = mapView().data(&info) ? info.mapid() : 0;
    if (message->mapid() == current) m_iRoomNum = message->roomnum();
    if (m_pRoomNumText != nullptr)
        nodes::setText(m_pRoomNumText, TextFormatUtil::getSingleton()->formatText(nodes::text(kRoomNumText), m_iRoomNum));
}

// Returns the page's progress window, or null once it is no longer the child of that name. The
// held reference keeps the old window's address from being reused, so comparing pointers cannot
// mistake a new window for it.
WorkshopProgressBar* CustomMapDetailInfoHUD::progressBar() {
    // Another opener (revert) may have replaced the page's "ProgressBar": that one is not ours.
    if (m_pProgressBar && getChildByName(WorkshopProgressBar::kChildName) != m_pProgressBar.get()) m_pProgressBar.reset();
    return m_pProgressBar.get();
}

// Runs once a second and moves the bar for the three download kinds; a progress window of another
// kind, or one not showing, is left alone.
void CustomMapDetailInfoHUD::update(float) {
    WorkshopProgressBar* bar = progressBar();
    if (bar == nullptr || !bar->isShow()) return;
    const int type = bar->progressType();
    if (type != WorkshopProgressBar::PROGRESS_DOWNLOAD && type != WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_TEST_ROOM &&
        type != WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_EDIT)
        return;
    // Cuts rather than rounds, so a progress of 0.999 shows as 99 and the bar does not read 100
    // before the download is whole.
    bar->updatePercent(static_cast<int>(std::trunc(WorkshopMgr::Instance().CurDownloadProgress() * 100.0)));
}

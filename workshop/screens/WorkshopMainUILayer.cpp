/*
 * Builds the workshop's main page: the player's own maps in a table of three to a row, the creator
 * level block, and the buttons to create, reset and open maps. build() checks the nodes it cannot
 * do without, binds the controls and then opens the redraw door. The table callbacks read the
 * upload list from WorkshopMgr and the level block reads CreativePlayerInfoMgr at each draw, so
 * neither is copied here. A tapped slot leads to openDetail(), which makes its map current before
 * the detail window opens. The level and last-played calculations take plain values and touch no
 * node.
 */
#include "workshop/screens/WorkshopMainUILayer.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "ui/common/MessageTip.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "engine/Ref.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/WorkshopProgressBar.h"
#include "workshop/screens/WorkshopUserAgreementHUD.h"
#include "workshop/ui/CoverImages.h"
#include "workshop/ui/EditorPanelKit.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshop::mainpage {

// Rounds up to whole rows of three: 6 maps give 8 / 3 = 2 rows, 7 give 9 / 3 = 3. An index that is
// not loaded gives no rows, whatever the count.
int rowCount(int count, bool loaded) { return loaded && count > 0 ? (count + 2) / 3 : 0; }

// Without a next level the bar is full and v.next keeps its default, so a caller must look at top
// before it shows next.
LevelView levelView(int64_t exp, bool hasNext, int64_t next) {
    LevelView v;
    v.exp = exp;
    if (!hasNext) {
        v.top = true;
        v.bar = 100;
        return v;
    }
    v.next = next;
    // 64 bits: the experience times 100 passes an int well before the table's values do.
    const int64_t bar = next != 0 ? exp * 100 / next : 0;
    // Held to 0..100: 450 of 600 gives 75, while 700 of 600 gives 116 and is cut to 100. A next of
    // 0 gives an empty bar instead of a division by zero.
    v.bar = bar < 0 ? 0 : bar > 100 ? 100 : static_cast<int>(bar);
    return v;
}

// Both times are in seconds. The calendar fields are compared from the year down and the first
// that differs picks the text, so the result is not elapsed time: played on 31 December at 23:50
// and read on 1 January at 00:10, it says 1 year. args tells the caller how many of arg1 and arg2
// the text takes.
LastPlayed lastPlayed(int64_t lastPlayTime, int64_t now) {
    LastPlayed r;
    if (lastPlayTime < 1) {
        r.text = WorkshopMainUILayer::kNeverPlayedText;
        return r;
    }
    // A time after now (a stamp from a clock ahead, or ours moved back by a sync) reads as
    // played just now, not as a negative count.
    const std::time_t then = static_cast<std::time_t>(std::min(lastPlayTime, now));
    // Both times are broken down in the device's local time zone, so a day changes at local
    // midnight.
    const std::time_t at = static_cast<std::time_t>(now);
    std::tm a{};
    std::tm b{};
    if (localtime_r(&then, &a) == nullptr || localtime_r(&at, &b) == nullptr) {
        r.text = WorkshopMainUILayer::kNeverPlayedText;
        return r;
    }
    r.args = 1;
    if (a.tm_year != b.tm_year) {
        r.text = WorkshopMainUILayer::kYearsText;
        r.arg1 = b.tm_year - a.tm_year;
    } else if (a.tm_mon != b.tm_mon) {
        r.text = WorkshopMainUILayer::kMonthsText;
        // The years are equal here and the played time is not after now, so the difference is
        // positive: 31 January seen on 1 February gives 1.
        r.arg1 = b.tm_mon - a.tm_mon;
    } else if (a.tm_mday != b.tm_mday) {
        r.text = WorkshopMainUILayer::kDaysText;
        r.arg1 = b.tm_mday - a.tm_mday;
    } else {
        // Hours ago, like the other cases a difference of calendar fields, and the minute.
        r.text = WorkshopMainUILayer::kTodayText;
        // Played at 10:50 and read at 11:05 gives 1 for the hours and 50 for the minute, though
        // only 15 minutes have passed.
        r.arg1 = b.tm_hour - a.tm_hour;
        r.arg2 = a.tm_min;
        r.args = 2;
    }
    return r;
}

}  // namespace workshop::mainpage

namespace {

// The map list's reset: the first data update once the store no longer waits for the own
// profile (the reset's index is in, or its wait timed out) answers it.
ui::common::AskKind<LogicEventArgs>& resetAsk() {
    // One static kind for the whole page code, so the check for a reset already out and the ask
    // itself look at the same thing. Returning nullopt leaves the ask waiting for a later update.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the map list's reset", &LogicEventSystem::WorkshopDataUpdate, [](const LogicEventArgs&) -> std::optional<ui::common::Answers> {
            if (WorkshopMgr::Instance().m_bWaitCustomMapInfo != 0) return std::nullopt;
            return ui::common::Answers::nothing();
        });
    return kind;
}

namespace me = pto::mapeditor;

WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }

void tip(const std::string& text) { MessageTip::CreateTips(text); }

template <class... Args>
std::string formatted(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

bool indexLoaded() { return mgr().m_pWorkshopMapInfo != nullptr; }
// Gives 0 both for an empty list and for one not loaded yet; a caller that must tell them apart
// asks indexLoaded() as well.
int ownMapCount() { return indexLoaded() ? mgr().m_pWorkshopMapInfo->uploadlist_size() : 0; }

std::string ownLevelKey() {
    // The user id is part of the key, so accounts sharing a device each keep their own last
    // announced level.
    return std::string(WorkshopMainUILayer::kLevelKeyPrefix) + RoleInfoManager::s_Instance.m_selfInfo.userId;
}

// The level block of the page or the popup: "Sum/Level", "Sum/Exp_Num" and "Sum/Exp_Bar".
void fillLevelBlock(const engine::Node* block) {
    if (block == nullptr) return;
    const auto& own = CreativePlayerInfoMgr::Instance().m_ownInfo;
    const int level = own.level;
    nodes::setTextAt(block, "Sum/Level", std::to_string(level));
    const auto* rec = zeph::xconf::TableConfigs::get<config::Role::CustomMapLevelConfig>(
        workshop::mainpage::nextLevelRecordId(level));
    // A missing record for the next level is what marks the top level. The 0 passed then is not
    // used, as levelView() returns before reading it.
    const auto v = workshop::mainpage::levelView(own.exp, rec != nullptr, rec != nullptr ? rec->Exp : 0);
    if (v.top)
        nodes::setTextAt(block, "Sum/Exp_Num", std::to_string(v.exp));
    else
        nodes::setTextAt(block, "Sum/Exp_Num", formatted(WorkshopMainUILayer::kExpText, v.exp, v.next));
    nodes::setPercent(nodes::child(block, "Sum/Exp_Bar"), v.bar);
}

// The layout makes the experience bar a slider: a tap would move it off the experience it
// shows until the next draw. It only shows.
void holdLevelBar(const engine::Node* block) { nodes::disableTouch(nodes::child(block, "Sum/Exp_Bar")); }

// The level-up popup, opened on the level it announces: its tip names that level, its level
// block draws the own profile at each of the profile's changes. A tap on its backdrop closes it.
class WorkshopLevelUpPopup : public engine::Layer {
public:
    static constexpr const char* kWindowClass = "CreativeWorkshop_LevelUp";
    explicit WorkshopLevelUpPopup(int level) : level_(level) {}

    bool init() override {
        if (!engine::Layer::init()) return false;
        // The layout's nodes are the popup's own, so its paths are the layout's.
        engine::Node* layout = HelpFunc::CreateUINode(WorkshopMainUILayer::kLevelUpLayout, true);
        if (layout == nullptr) {
            engine::log("WorkshopMainUILayer: %s does not load\n", WorkshopMainUILayer::kLevelUpLayout);
            return false;
        }
        // ShowWorkshopLevelUp() centres the popup by this size, so it has to be taken from the
        // layout.
        setContentSize(layout->getContentSize());
        // A copy of the child list, because the loop removes children from the layout as it goes.
        const std::vector<engine::Node*> parts = layout->getChildren();
        for (engine::Node* part : parts) {
            // Between removeChild() and addChild() no parent holds the part; this reference keeps
            // it alive. It is removed without cleanup because it lives on under the popup.
            const engine::RefPtr<engine::Node> held(part);
            layout->removeChild(part, false);
            addChild(part, part->getLocalZOrder(), part->getName());
        }
        // The path starts at the popup itself, so it resolves only after the parts have been moved
        // over.
        workshop::kit::bindEnded(this, "Root/Space", [this](engine::Ref*) { removeFromParentAndCleanup(true); });
        holdLevelBar(nodes::child(this, "Root/Level"));
        redraw_.open();
        return true;
    }

private:
    void drawPopup() {
        fillLevelBlock(nodes::child(this, "Root/Level"));
        nodes::setTextAt(this, "Root/Tips_1", formatted(WorkshopMainUILayer::kLevelUpText, level_));
    }

    int level_;
    ui::common::RedrawDoor redraw_{this, [this] { drawPopup(); }, {&LogicEventSystem::CreatorProfileUpdate}};
};

}  // namespace

WorkshopMainUILayer* WorkshopMainUILayer::create() {
    auto* page = engine::createObject<WorkshopMainUILayer>();
    if (page != nullptr && !page->build()) return nullptr;  // autoreleased: freed with the pool
    return page;
}

WorkshopMainUILayer::~WorkshopMainUILayer() = default;

bool WorkshopMainUILayer::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("WorkshopMainUILayer: %s does not load\n", kLayout);
        return false;
    }
    engine::Node* page = nodes::child(root, "Root/Page");
    engine::Node* host = nodes::child(page, "Map");
    // The list marks the table's place and the cell is the pattern for its rows, so the page is
    // given up without them. This runs before anything is attached to the layer.
    if (page == nullptr || host == nullptr || nodes::child(host, "List") == nullptr || nodes::child(host, "Cell") == nullptr) {
        engine::log("WorkshopMainUILayer: %s lacks the page or its map list\n", kLayout);
        return false;
    }
    rootNode_ = root;
    addChild(root, 0, kLayoutName);
    using workshop::kit::bindEnded;
    bindEnded(root, "Root/Btn_Close", [this](engine::Ref* s) { onClickCloseBtn(s); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    // Set before the table is made, because the table's callbacks look up the pattern cell through
    // pageNode_.
    pageNode_ = page;
    bindEnded(page, "Btn_Create", [this](engine::Ref* s) { onClickCreateMapBtn(s); });
    bindEnded(page, "Map/Btn_Reset", [this](engine::Ref* s) { onClickResetMapBtn(s); });

    // The pattern stays in the tree, hidden: tableCellAtIndex() clones it and cellSizeForTable()
    // measures it.
    nodes::show(nodes::child(host, "Cell"), false);
    mapTableView_ = workshop::panelkit::tableInPlaceOf(nodes::child(host, "List"), this, this);

    holdLevelBar(nodes::child(page, "Level"));
    fillLevel(page);
    if (engine::Node* rule = nodes::child(page, "Level/Btn_Rule")) {
        engine::Node* tips = nodes::child(rule, "Tips");
        nodes::show(tips, false);
        // The button toggles the tips and the space inside them only hides them. Both lambdas hold
        // a bare pointer, which relies on tips being a child of the button and staying there.
        bindEnded(rule, [tips](engine::Ref*) { nodes::show(tips, !nodes::shown(tips)); });
        bindEnded(tips, "Space", [tips](engine::Ref*) { nodes::show(tips, false); });
    }
    bindEnded(page, "Btn_Info", [this](engine::Ref* s) { OnClickMyCreativeWorkShop(s); });

    if (mapTableView_ != nullptr) mapTableView_->reloadData();
    // Coming back from the editor, the detail window opens straight away. No map is picked first,
    // unlike in openDetail(), so the manager's current map is left as it is.
    if (SceneManager::Instance()->m_iLobbyReturnTarget == kReturnFromEditor) CustomMapDetailInfoHUD::Open(this);

    redraw_.open();
    // The level is read when the timer fires, not now, so a profile that arrives during the delay
    // still counts.
    scheduleOnce([this](float) { ShowWorkshopLevelUp(); }, kLevelUpDelay, kLevelUpKey);
    return true;
}

void WorkshopMainUILayer::fillLevel(const engine::Node* block) { fillLevelBlock(nodes::child(block, "Level")); }

void WorkshopMainUILayer::onClickCloseBtn(engine::Ref*) { removeFromParentAndCleanup(true); }

void WorkshopMainUILayer::onClickCreateMapBtn(engine::Ref*) {
    // With a limit of 10, a player with 9 maps may go on and one with 10 gets the tip.
    if (ownMapCount() >= WorkshopMgr::s_iMaxUploadMapNum) {
        tip(formatted(kMapLimitText, WorkshopMgr::s_iMaxUploadMapNum));
        return;
    }
    if (pageNode_ == nullptr) return;
    // The flag defaults to false, so a player with no stored consent gets the agreement window
    // instead of the new map window.
    if (engine::UserDefault::getInstance().getBoolForKey(WorkshopUserAgreementHUD::USER_AGREEMENT_KEY, false)) {
        CreateCustomMapHUD::openNewMap(pageNode_);
        return;
    }
    WorkshopUserAgreementHUD* agreement = ui::neighbours::openWindow<WorkshopUserAgreementHUD>(this, [] { return WorkshopUserAgreementHUD::create(); });
    if (agreement != nullptr) workshop::kit::addWindow(pageNode_, agreement, WorkshopUserAgreementHUD::kChildName, 0);
}

// The box's first argument carries a lambda that gives a reason while a reset is already out, and
// an empty string otherwise.
void WorkshopMainUILayer::onClickResetMapBtn(engine::Ref*) {
    // The reset asks for the player's own map list again (type 1); nothing of the list it
    // replaces needs to hold, but a reset already out is not asked twice.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "type", std::to_string(me::CustomMapInfoRequestReason_1),
         [this]() -> std::string { return resetAsk().out(asker_) ? "the list is being fetched already" : ""; }},
        nodes::text(kResetConfirmText).c_str(),
        [this] {
            // Opened before the ask, so that an ask that ends at once still finds a bar to close.
            // closeBar covers three outcomes: the answer, the ask's ended callback, and an ask
            // that was not taken.
            WorkshopProgressBar::OpenProgressBar(this, WorkshopProgressBar::PROGRESS_RESET_MAP_LIST);
            const auto closeBar = [this] { WorkshopProgressBar::CloseProgressBar(this); };
            if (!resetAsk().ask(
                    asker_, {}, [] { return mgr().SendCustomMapInfoCmd(1, ""); },
                    [closeBar](const LogicEventArgs&) { closeBar(); }, {.ended = closeBar}))
                closeBar();
        },
        nullptr);
}

void WorkshopMainUILayer::OnClickMyCreativeWorkShop(engine::Ref*) { ui::common::openCreatorPage(true, 1); }

// The sender's tag is the map's index in the upload list, as fillSlot() stores it.
void WorkshopMainUILayer::onClickMyMapCell(engine::Ref* sender) { openDetail(nodes::tagOf(sender)); }

void WorkshopMainUILayer::onClickMyMapTab(engine::Ref*) { LoadMapList(false); }

void WorkshopMainUILayer::openDetail(int index) {
    // The map is picked by its place in the upload list. If that fails, no window opens and the
    // page stays as it is.
    if (mgr().InitCurMapInfo(0, 0, index)) CustomMapDetailInfoHUD::Open(this);
}

void WorkshopMainUILayer::LoadMapList(bool keep) { workshop::panelkit::reload(mapTableView_, keep); }

void WorkshopMainUILayer::ShowWorkshopLevelUp() {
    const std::string key = ownLevelKey();
    auto& settings = engine::UserDefault::getInstance();
    const int stored = settings.getIntegerForKey(key.c_str(), 1);
    const int level = CreativePlayerInfoMgr::Instance().m_ownInfo.level;
    // The stored level defaults to 1, so a player at level 1 sees no popup. With 3 stored and
    // level 5 reached, one popup names level 5 and level 4 is passed over.
    if (stored >= level) return;
    // Stored before the popup is made, so a level is not announced again even when the window does
    // not open.
    settings.setIntegerForKey(key.c_str(), level);
    auto* popup = ui::neighbours::openWindow<WorkshopLevelUpPopup>(
        this, [](int shown) { return engine::createObject<WorkshopLevelUpPopup>(shown); }, level);
    if (popup == nullptr) return;
    const engine::Size size = popup->getContentSize();
    // Centred in the page by halving the spare room: a page 1000 wide and a popup 600 wide give x
    // = 200.
    popup->setPosition(engine::Vec2((getContentSize().width - size.width) / 2, (getContentSize().height - size.height) / 2));
    workshop::kit::addWindow(this, popup, WorkshopLevelUpPopup::kWindowClass);
}

void WorkshopMainUILayer::InitLastPlayedUIData(engine::Node* text, int64_t lastPlayTime) {
    if (text == nullptr) return;
    // The clock's value is divided by 1000 because lastPlayed() counts in seconds, as
    // localtime_r() does.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    const auto r = workshop::mainpage::lastPlayed(lastPlayTime, now);
    // The number of values handed to the format must match the text chosen, which is what args
    // records.
    if (r.args == 0)
        nodes::setText(text, nodes::text(r.text));
    else if (r.args == 1)
        nodes::setText(text, formatted(r.text, r.arg1));
    else
        nodes::setText(text, formatted(r.text, r.arg1, r.arg2));
}

// ---- the own-map table

engine::Size WorkshopMainUILayer::cellSizeForTable(engine::ui::TableView*) {
    const engine::Node* cell = nodes::child(pageNode_, "Map/Cell");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

long WorkshopMainUILayer::numberOfCellsInTableView(engine::ui::TableView*) {
    return workshop::mainpage::rowCount(ownMapCount(), indexLoaded());
}

// A reused cell already has its cloned row, so only a new one gets a clone. The slots are filled
// in both cases, which overwrites what a reused cell showed before.
engine::ui::TableViewCell* WorkshopMainUILayer::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (engine::Node* row = workshop::panelkit::cloneRow(cell, nodes::child(pageNode_, "Map/Cell"))) row->setLocalZOrder(1);
    }
    // Row 2 fills its slots Cell_1 to Cell_3 with the maps at 6, 7 and 8.
    for (int j = 0; j < 3; ++j) fillSlot(nodes::child(cell, "Cell/Cell_" + std::to_string(j + 1)), static_cast<int>(idx) * 3 + j);
    return cell;
}

void WorkshopMainUILayer::fillSlot(engine::Node* slot, int index) {
    if (slot == nullptr) return;
    const int count = ownMapCount();
    // Set both ways, since a reused slot may have been hidden. With 7 maps, the last row shows
    // index 6 and hides 7 and 8.
    nodes::show(slot, index < count);
    nodes::disableTouch(slot);
    // The list must not be read past its end, so an unused slot stops here.
    if (index >= count) return;
    const me::WorkshopMapInfo_MapInfo& m = mgr().m_pWorkshopMapInfo->uploadlist(index);
    const auto& t = m.testmap();
    // The tag carries the index to openDetail() when the slot is tapped.
    slot->setTag(index);
    nodes::setTextAt(slot, "Hot", formatted(kHotText, m.interest()));
    workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, nodes::child(slot, "Icon"), t.icon(), m.useiconurl(),
                                  m.iconurl(), m.iconauditstatus(), true);
    nodes::setTextAt(slot, "Name", t.mapname());
    if (engine::Node* author = nodes::child(slot, "Author")) {
        // Shown or hidden on each fill, because the slot may last have held a map with a different
        // author entry.
        nodes::show(author, !m.authorname().empty());
        nodes::setText(author, formatted(kAuthorText, m.authorname()));
    }
}

// The table reports only the cell, so the touch is tested against its three slots in turn. The
// first one hit opens its map; a touch that hits none does nothing.
void WorkshopMainUILayer::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (int k = 1; k <= 3; ++k) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(k));
        if (!workshop::panelkit::hits(slot, touch)) continue;
        openDetail(slot->getTag());
        return;
    }
}

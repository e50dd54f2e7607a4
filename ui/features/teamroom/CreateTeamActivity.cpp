/*
 * Runs the activity room's window over CreateTeamBase. initLayer finds the widgets, builds the
 * ladder of stakes from the activity config and asks the server for the remembered stake. The bet
 * buttons leave betIndex alone: they send a request through uploadBetInfo, and onSetBetItem moves
 * the index, saves it and redraws once a reply matches a step. drawRoom draws the members through
 * the base and then the payouts, the balance and the weekly tasks, which share activityConfig,
 * betItems and betIndex. These three are filled in initLayer, so its last lines open the room for
 * drawing.
 */
#include "ui/features/teamroom/CreateTeamActivity.h"

#include <algorithm>

#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "config/task/TaskRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/teamroom/ActivityRoomParts.h"
#include "ui/neighbours/ActivityTaskCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using matchflow::find;
using matchflow::text;
using ui::neighbours::Neighbour;

constexpr const char* kGamble = "Root/Wnd/Gamble";
constexpr const char* kQuest = "Root/Wnd/Quest";

ui::neighbours::ActivityTaskCalls& tasks() { return Neighbour<ui::neighbours::ActivityTaskCalls>::get(); }

// Gives 0 both for a missing entry and for an entry without an item, so callers need no null test
// of their own before asking for the id.
int itemIdOf(const config::item::ItemInfo* e) { return e != nullptr && e->Item != nullptr ? e->Item->Id : 0; }

// The reply in onSetBetItem is matched on the same two numbers with the same casts, so a change to
// what is sent here needs the same change there. A null entry gives id 0 and amount 0.
pto::room::CSetBetItem betMessage(const config::item::ItemInfo* e) {
    pto::room::CSetBetItem m;
    m.set_betitemid(static_cast<uint32_t>(itemIdOf(e)));
    m.set_betitemnum(static_cast<uint32_t>(e != nullptr ? e->Count : 0));
    return m;
}

// Changes the look and the enabled state together, so an arrow dimmed at the end of the ladder
// cannot be pressed either. A button absent from the layout is passed over.
void bright(engine::ui::Button* b, bool on) {
    if (b == nullptr) return;
    HelpFunc::SetButtonBright(b, on);
    b->setEnabled(on);
}

}  // namespace

void CreateTeamActivity::registerRoomMaker() { rooms::activity::installRoomMaker<CreateTeamActivity>(true); }

CreateTeamActivity::~CreateTeamActivity() { CreateTeamActivity::deinit(); }

// The base goes first: if it fails, none of this room's notices are registered.
bool CreateTeamActivity::init() {
    if (!CreateTeamBase::init()) return false;
    // The room server's code tells the group's one search and room, whichever member or window
    // sent the request.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, [this](const LogicEventArgs& a) { processSErrorCode(a); });
    // The stake the server holds for the player.
    // The group's bet is set for every member, whoever set it.
    m_notices.onStateEvent(&LogicEventSystem::SetBetItem, [this](const LogicEventArgs& a) { onSetBetItem(a); });
    // The matching window's return: the room stays in the tree, the lobby's strip shows it again.
    // The group's search ended for every member, whoever cancelled it.
    m_notices.onStateEvent(&LogicEventSystem::MatchingCancel, [this](const LogicEventArgs&) { setVisible(false); });
    return true;
}

// Hides the base's cleanup from a virtual call on this room. The shared chat and voice component
// is still closed, because the base destructor calls its own deinit by qualified name.
void CreateTeamActivity::deinit() {}

// Runs for member changes, confirmed stakes and the events listed in m_ownPartsDoor, so each part
// reads its data afresh and must stand being called again at any time.
void CreateTeamActivity::drawRoom() {
    CreateTeamBase::drawRoom();
    showBetReward();
    showBar();
    showWeeklyReward();
}

int CreateTeamActivity::owned(const config::item::ItemInfo* entry) const {
    return ItemManager::s_pItemManager.getItemNum(itemIdOf(entry));
}

// Returns true even when the layout did not load. In that case rootNode is null, the ladder stays
// empty, and neither the frame update nor the redraw door is started.
bool CreateTeamActivity::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    CreateTeamBase::initLayer(open, layoutPath);
    if (rootNode == nullptr) return true;
    initChat(find(rootNode, "Root/Chat"));
    initFriend(find(rootNode, "Root/Friend"));

    // Hidden first because only changeTabPage turns this panel on, and only for tab 2. As mainTab
    // starts at 2, the call further down shows it again at once.
    nodes::showAt(rootNode, kGamble, false);
    // Any of the three may be null if the layout lacks it. The listeners are attached under a
    // test, and showBetReward passes the arrows to bright, which tests them too.
    betLeftButton = find<engine::ui::Button>(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_L");
    betRightButton = find<engine::ui::Button>(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_R");
    betMaxButton = find<engine::ui::Button>(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_Max");
    if (betLeftButton) betLeftButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickBetLeftButton(s, t); });
    if (betRightButton)
        betRightButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickBetRightButton(s, t); });
    if (betMaxButton) betMaxButton->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickMaxBetButton(s, t); });

    engine::Node* root = find(rootNode, "Root");
    // The name is the guard against a second bar under the same Root. The bar is placed at the
    // point given by Root's width and height, with order 999 to keep it above its siblings.
    if (root != nullptr && root->getChildByName("CoinBar") == nullptr)
        if (engine::Node* bar = Neighbour<ui::neighbours::MatchServiceCalls>::get().createCoinBar()) {
            const engine::Size& s = root->getContentSize();
            bar->setPosition({s.width, s.height});
            root->addChild(bar, 999, "CoinBar");
        }

    // The tag carries the page number that onClickTabMainButton reads back. The open page's own
    // tab is the one that is not bright: with mainTab 2, tab 1 is lit and tab 2 is dimmed.
    for (int n = 1; n <= 2; ++n)
        if (auto* tab = find<engine::ui::Widget>(rootNode, "Root/TabBar_Main/Tab_" + std::to_string(n))) {
            tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTabMainButton(s, t); });
            tab->setTag(n);
            HelpFunc::SetButtonBright(tab, n != mainTab);
        }
    changeTabPage(mainTab);

    // An empty message stands in for a null one, so the map id reads as 0 and the lookup below
    // still runs. It must be declared outside the expression because o may refer to it.
    pto::room::SGroupOpen none;
    const pto::room::SGroupOpen& o = open != nullptr ? *open : none;
    const int mapId = static_cast<int>(o.mapinfo().systemmapinfo().mapid());
    activityConfig = Neighbour<ui::neighbours::MatchServiceCalls>::get().gameOpenConfigByMapId(mapId);
    if (activityConfig != nullptr) {
        if (activityConfig->Bet != nullptr)
            for (const auto& e : activityConfig->Bet->BetItems) {
                // An empty step keeps its place on the ladder and is never paid.
                if (e == nullptr)
                    engine::log("CreateTeamActivity: stake %zu of the bet table is empty\n", betItems.size());
                // The ladder borrows plain pointers whose owners are the config's entries, so the
                // config has to outlive the room. Positions equal those in the table, and such a
                // position is what gets saved under kBetIndexKey. Pushing after the log makes
                // size() there the zero-based position of the empty step.
                betItems.push_back(e.get());
            }
        // Both titles take the currency's name from the first step. If that step is empty or has
        // no item, the layout's own texts remain.
        if (!betItems.empty() && betItems.front() != nullptr && betItems.front()->Item != nullptr) {
            const std::string& name = betItems.front()->Item->Name;
            auto* fmt = TextFormatUtil::getSingleton();
            matchflow::setText(rootNode, "Root/Wnd/Gamble/_Title/Tag", fmt->formatText(text(kTextBetTitle), name));
            matchflow::setText(rootNode, "Root/Wnd/Gamble/Rule/_Title", fmt->formatText(text(kTextRuleTitle), name));
        }
        // Cards beyond the team size are drawn as closed places. With a TeamSize of 2, cards at i
        // = 0 and 1 show their parts, while any card from i = 2 on gets the locked head and has
        // its parts hidden.
        const int teamSize = activityConfig->TeamSize;
        for (int i = 0; i < kCards; ++i) {
            engine::Node* card = find(rootNode, cardPath(i + 1));
            if (card == nullptr) continue;
            if (i >= teamSize)
                if (engine::Node* head = find(card, "Player/Head"))
                    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, kLockedHead, 0, std::string(),
                                           1, false, false, 0, false);
            for (const char* part : {"Player/Flag", "Player/Name", "Player/Rank", "Player/Equip", "Captain", "Btn_Hot",
                                     "BadNet", "BtnBar", "Btn_Prepare"})
                nodes::showAt(card, part, i < teamSize);
        }
    }

    // The remembered stake, stepped down to what the player can pay; index 0 is never tested.
    const int size = static_cast<int>(betItems.size());
    // For steps of 10, 50 and 100 of one item, a saved index of 2 and a balance of 60: 60 is below
    // 100, so the index drops to 1, and 60 covers 50, so it stays there. The test against size
    // comes before the reads, which keeps an index saved from a longer ladder from reading past
    // the end.
    betIndex = engine::UserDefault::getInstance().getIntegerForKey(kBetIndexKey, 0);
    while (betIndex >= 1 && betIndex < size &&
           (betItems[static_cast<size_t>(betIndex)] == nullptr ||
            owned(betItems[static_cast<size_t>(betIndex)]) < betItems[static_cast<size_t>(betIndex)]->Count))
        --betIndex;
    // Brings an index from outside the ladder to the last step: a saved 7 with five steps becomes
    // 4.
    if (betIndex < 0 || betIndex >= size) betIndex = size - 1;
    // An empty ladder makes size - 1 equal to -1. Zero then fails the betIndex < size test before
    // the send, so no stake is requested.
    if (betIndex < 0) betIndex = 0;

    matchflow::bind(rootNode, "Root/Coin/Btn_Hot", [this](engine::Ref* s, TouchType t) { onClickCoinTip(s, t); });
    nodes::showAt(rootNode, "Root/Coin/Tips", false);
    nodes::showAt(rootNode, "Root/Wnd/Quest/ItemTips", false);

    // The restored stake only logs when refused: the player did not ask for this one.
    if (betIndex < size && !data::LogicLink::send(betMessage(betItems[static_cast<size_t>(betIndex)])))
        engine::log("CreateTeamActivity: the restored stake was not sent\n");

    scheduleUpdate();
    // Beside the base's listener: whichever hears the key first stops it, so the room is left once.
    ui::common::addBackKeyListener(this, [this] { CreateTeamBase::onClickLeaveButton(nullptr, TouchType::Ended); });
    // Kept at the end because a draw reads the ladder, the config and the settled betIndex. Opened
    // earlier, a draw could run with those still unset.
    openDrawn();
    m_ownPartsDoor.open();
    return true;
}

// The range is tested here, but an empty step inside the range would go out as amount 0 of id 0.
// The handlers therefore filter empty steps before they call.
void CreateTeamActivity::uploadBetInfo(int index) {
    if (index < 0 || index >= static_cast<int>(betItems.size())) return;
    matchflow::sendOrTip(betMessage(betItems[static_cast<size_t>(index)]));
}

// Walks down to the nearest step that has an entry: from index 3 with step 2 empty, it asks for
// step 1. If every lower step is empty, nothing is sent. The balance is not looked at on the way
// down. The min keeps the first read inside the ladder.
void CreateTeamActivity::onClickBetLeftButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || betIndex <= 0) return;
    // An empty step is passed over: asking for it would stake nothing of no item.
    int i = std::min(betIndex, static_cast<int>(betItems.size())) - 1;
    while (i >= 0 && betItems[static_cast<size_t>(i)] == nullptr) --i;
    if (i >= 0) uploadBetInfo(i);
}

void CreateTeamActivity::onClickBetRightButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const int size = static_cast<int>(betItems.size());
    // The signed size matters here: an empty ladder gives -1, so index 0 returns at once. An
    // unsigned size would wrap to a huge number and let the read below go out of range.
    if (betIndex >= size - 1) return;
    const config::item::ItemInfo* next = betItems[static_cast<size_t>(betIndex + 1)];
    // Looks at the very next step only. An empty one leads to the same tip as one the balance does
    // not cover.
    if (next != nullptr && owned(next) >= next->Count)
        uploadBetInfo(betIndex + 1);
    else
        matchflow::tipText(kTextCannotAfford);
}

void CreateTeamActivity::onClickMaxBetButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const int last = static_cast<int>(betItems.size()) - 1;
    // A ladder with one step or none has nowhere to go, so the press is dropped without a tip.
    if (last <= 0) return;
    // Each step against the balance of its own item: an empty last step has none to read.
    int i = last;
    // With steps of 10, 50 and 100 of one item and a balance of 70, the walk starts at 2, finds
    // 100 too much and stops at 1. If the stake is already step 1, the player gets the
    // cannot-afford tip, and the at-top tip is kept for the real last step. The walk ends at 0
    // without testing that step's balance.
    while (i > 0 && (betItems[static_cast<size_t>(i)] == nullptr ||
                     betItems[static_cast<size_t>(i)]->Count > owned(betItems[static_cast<size_t>(i)])))
        --i;
    // Can only be true for step 0, since the loop passes every empty step above it.
    if (betItems[static_cast<size_t>(i)] == nullptr)
        matchflow::tipText(kTextCannotAfford);
    else if (i != betIndex)
        uploadBetInfo(i);
    else
        matchflow::tipText(i == last ? kTextAtTop : kTextCannotAfford);
}

// The reply carries no index, so the step is found by item id and amount together. If two steps
// are equal, the lower one is taken. A reply that matches no step leaves the index, the saved
// value and the drawing as they were.
bool CreateTeamActivity::onSetBetItem(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const PointEventArgs*>(&args);
    const auto* m = a != nullptr ? static_cast<const pto::room::SSetBetItem*>(a->pointer) : nullptr;
    if (m == nullptr) return true;
    for (size_t i = 0; i < betItems.size(); ++i) {
        const config::item::ItemInfo* e = betItems[i];
        if (e == nullptr || static_cast<uint32_t>(itemIdOf(e)) != m->betitemid() ||
            static_cast<uint32_t>(e->Count) != m->betitemnum())
            continue;
        // Set before the redraw, because showBetReward takes the amount and the state of the
        // arrows from it.
        betIndex = static_cast<int>(i);
        engine::UserDefault::getInstance().setIntegerForKey(kBetIndexKey, betIndex);
        redrawRoom();
        break;
    }
    return true;
}

// An index outside the ladder, which includes an empty ladder, returns before anything is touched,
// so the texts and rows keep what they had.
void CreateTeamActivity::showBetReward() {
    const int size = static_cast<int>(betItems.size());
    if (betIndex < 0 || betIndex >= size) return;
    const config::item::ItemInfo* e = betItems[static_cast<size_t>(betIndex)];
    const int amount = e != nullptr ? e->Count : 0;
    matchflow::setText(rootNode, "Root/Wnd/Gamble/BuyMany/Num", std::to_string(amount));
    matchflow::setText(rootNode, "Root/Wnd/Gamble/Cost/Num", std::to_string(amount));
    // The arrows are dimmed at the two ends. On a ladder with a single step both conditions fail
    // and both arrows are off.
    bright(betLeftButton, betIndex != 0);
    bright(betRightButton, betIndex != size - 1);
    const config::activity::ActivityBetRewardConfig* table = activityConfig != nullptr ? activityConfig->BetReward : nullptr;
    const bool named = e != nullptr && e->Item != nullptr;
    auto* fmt = TextFormatUtil::getSingleton();
    for (int r = 1; r <= kRankRows; ++r) {
        engine::Node* row = find(rootNode, "Root/Wnd/Gamble/Rule/Rank_" + std::to_string(r));
        if (row == nullptr) continue;
        // Rows count from 1 and the table from 0, and the size test stands before the read. A
        // table with two rank rewards leaves rows 3 and 4 hidden, and a step without an item hides
        // all the rows because the line needs its name.
        const bool shown = named && table != nullptr && static_cast<int>(table->RankRewards.size()) >= r &&
                           table->RankRewards[static_cast<size_t>(r - 1)] != nullptr;
        row->setVisible(shown);
        if (!shown) continue;
        const float p = static_cast<float>(table->RankRewards[static_cast<size_t>(r - 1)]->RatePercent);
        const float a = static_cast<float>(amount);
        // Held at the int range: a large bet at a high table rate passes it.
        const int won = korvo_util::saturatingToInt(a * (p / 100.f) + 0.5f);
        const std::string& name = e->Item->Name;
        std::string line;
        if (RechargeManager::s_Instance.getMonthCardLeftTime() > 0) {
            const float rate = static_cast<float>(config::Role::RewardModule::chickenMonthCardRate);
            // The card's share is a percentage of the rank's payout. A stake of 200 at 150 percent
            // with a card rate of 10 gives 200 * (150 * 0.1 / 100) = 30. It is shown as a number
            // of its own and is not added to won.
            const int extra = korvo_util::saturatingToInt(a * (p * (rate / 100.f) / 100.f));
            line = fmt->formatText(text(kTextRewardLineMonthCard), won, extra, name);
        } else {
            line = fmt->formatText(text(kTextRewardLine), won, name);
        }
        matchflow::setText(row, "Tag", line);
    }
}

void CreateTeamActivity::onClickTabMainButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* tab = dynamic_cast<engine::Node*>(sender);
    // Pressing the tab that is already open changes nothing. The tag was set to the page number in
    // initLayer.
    if (tab == nullptr || tab->getTag() == mainTab) return;
    const int page = tab->getTag();
    for (int n = 1; n <= 2; ++n)
        if (engine::Node* t = find(rootNode, "Root/TabBar_Main/Tab_" + std::to_string(n))) HelpFunc::SetButtonBright(t, page != n);
    mainTab = page;
    changeTabPage(page);
}

// Any page other than 1 or 2 is ignored. The panel itself is switched on for tab 2 and not
// switched off again here: going to tab 1 hides the four listed parts, while its other children,
// such as Cost, stay as they are.
void CreateTeamActivity::changeTabPage(int tab) {
    if (tab != 1 && tab != 2) return;
    const bool betting = tab == 2;
    nodes::showAt(rootNode, "Root/Friend", !betting);
    if (betting) nodes::showAt(rootNode, kGamble, true);
    for (const char* part : {"_Title", "Rule", "BuyMany", "Tag_Vip"}) nodes::showAt(rootNode, std::string(kGamble) + "/" + part, betting);
}

void CreateTeamActivity::onClickCoinTip(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (engine::Node* tips = find(rootNode, "Root/Coin/Tips")) tips->setVisible(!tips->isVisible());
}

// Without a config or a score item the icon and the tips keep the layout's content and the number
// reads 0. The balance is that of ScoreItem, whereas owned() looks at the item of each step.
void CreateTeamActivity::showBar() {
    engine::Node* bar = find(rootNode, "Root/Coin/Bar");
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(bar)) slider->setPercent(0);
    nodes::showAt(bar, "Info", false);
    nodes::showAt(bar, "Btn_Add", false);
    int balance = 0;
    const config::item::BaseItemConfig* item = activityConfig != nullptr ? activityConfig->ScoreItem : nullptr;
    if (item != nullptr) {
        if (auto* icon = find<engine::ui::ImageView>(bar, "Icon")) icon->loadTexture(item->Icon, engine::ui::TextureResType::Plist);
        engine::Node* tips = find(rootNode, "Root/Coin/Tips");
        matchflow::setText(tips, "Name", item->Name);
        matchflow::setText(tips, "Info", item->Description);
        for (const char* part : {"Limit", "Level", "ProcessBar"}) nodes::showAt(tips, part, false);
        balance = ItemManager::s_pItemManager.getItemNum(item->Id);
    }
    matchflow::setText(bar, "Num", std::to_string(balance));
}

// Follows each configured id to its table row, then to the assigned task with that row's id. If
// either is missing, the place is skipped after its marks are hidden. The buttons are bound before
// the config test, so they respond even when no config was found.
void CreateTeamActivity::showWeeklyReward() {
    engine::Node* quest = find(rootNode, kQuest);
    for (int n = 1; n <= kWeeklyTasks; ++n)
        matchflow::bind(quest, "Reward_" + std::to_string(n), [this](engine::Ref* s, TouchType t) { onClickRewardButton(s, t); });
    if (activityConfig == nullptr) return;
    const std::vector<ui::neighbours::AssignTask> weekly = tasks().assignTasksByType(kWeeklyTaskType);
    // A target of at least 1 keeps the division for the bar from dividing by zero when no task is
    // found.
    int progress = 0, target = 1;
    const auto& ids = activityConfig->RewardTaskIds;
    for (int k = 1; k <= kWeeklyTasks && k <= static_cast<int>(ids.size()); ++k) {
        const std::string n = std::to_string(k);
        // Cleared on each pass, so a mark from an earlier state does not stay after the task has
        // moved on.
        nodes::showAt(quest, "Get_" + n, false);
        nodes::showAt(quest, "Particle_" + n, false);
        const auto* row = zeph::xconf::TableConfigs::get<config::task::WeeklyTaskConfig>(ids[static_cast<size_t>(k - 1)]);
        if (row == nullptr) continue;
        auto task = std::find_if(weekly.begin(), weekly.end(), [&](const auto& t) { return t.id == row->Id; });
        if (task == weekly.end()) continue;
        auto* reward = find<engine::ui::Widget>(quest, "Reward_" + n);
        // The click handler finds its task again through this tag.
        if (reward != nullptr) reward->setTag(task->id);
        progress = std::max(progress, task->progress);
        target = std::max(target, task->target);
        // State 2 is the one onClickRewardButton claims, hence the particles. State 3 shows the
        // Get mark and dims the button, and state 1 only lights it.
        switch (task->state) {
        case 0: nodes::showAt(quest, "Reward_" + n, false); break;
        case 1:
            if (reward) HelpFunc::SetButtonBright(reward, true);
            break;
        case 2:
            if (reward) HelpFunc::SetButtonBright(reward, true);
            nodes::showAt(quest, "Particle_" + n, true);
            break;
        case 3:
            nodes::showAt(quest, "Get_" + n, true);
            if (reward) HelpFunc::SetButtonBright(reward, false);
            break;
        default: break;
        }
    }
    // One bar serves all the tasks, using the largest progress and the largest target. Tasks at 5
    // of 5, 7 of 10 and 7 of 15 give 7 / 15, about 47 percent.
    if (auto* bar = find<engine::ui::LoadingBar>(quest, "Bar")) bar->setPercent(100.f * static_cast<float>(progress) / static_cast<float>(target));
}

// Fetches the task list again instead of relying on what was drawn, so the state is the current
// one. A task in state 2 is claimed; in other states the press opens or closes the reward tip.
void CreateTeamActivity::onClickRewardButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const std::vector<ui::neighbours::AssignTask> weekly = tasks().assignTasksByType(kWeeklyTaskType);
    auto task = std::find_if(weekly.begin(), weekly.end(), [&](const auto& t) { return t.id == button->getTag(); });
    if (task == weekly.end()) return;
    if (task->state == 2) {
        if (!tasks().sendGetTaskPrize(task->id)) matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    engine::Node* tip = find(rootNode, "Root/Wnd/Quest/ItemTips");
    if (tip == nullptr) return;
    const engine::Vec2 at(button->getPosition().x, button->getPosition().y + button->getContentSize().height);
    // The tip's place tells which button it belongs to. A second press on the same button finds
    // the tip visible at that exact point and closes it, while a press on another button moves it
    // there.
    if (tip->isVisible() && tip->getPosition() == at) {
        tip->setVisible(false);
        return;
    }
    if (task->rewards.empty()) {
        tip->setVisible(false);
        return;
    }
    tip->setPosition(at);
    tip->setVisible(true);
    // The tip has room for one item, so only the first reward is shown. The empty list was turned
    // away above, which makes front() valid.
    if (engine::Node* cell = find(tip, "Tips/Item_1"))
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, task->rewards.front().first,
                                   task->rewards.front().second, true, false, false);
}

void CreateTeamActivity::update(float) {
    // Replaces the base's step: no invitation cool-down and no voice tick in this room.
    const int64_t s = tasks().weeklyRefreshStamp() - CTimeMgr::Instance()->GetCurTime() / 1000;
    matchflow::setText(rootNode, "Root/Wnd/Quest/Tips_1",
                       TextFormatUtil::getSingleton()->formatText(text(kTextCountdown), rooms::activity::hoursClock(s)));
}

bool CreateTeamActivity::processSErrorCode(const LogicEventArgs& args) {
    return rooms::activity::matchingWindowOnCode(this, args);
}

// The hub's blessing page: the server-wide pool in ten steps, the top five donors, the
// player's own rank and donations, and three personal milestones to preview and claim.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/activity/ActivityDataManager.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "logic/logic.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/BagUseView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "ui/neighbours/WindowOpening.h"

using config::activity::AnniversaryBlessingRewardConfig;
using engine::ui::TouchEventType;

namespace {

// Runs the blessing page: a shared pool, a donor ranking and the player's own milestones.
// initPagePray binds the nodes and loads the milestone table and the item id, takePool copies the
// pool out of the activity store into m_poolSum and m_poolTarget, and refreshPagePray draws from
// those members and from the ranking, role, item and activity managers. Clicks send requests and
// change no donation data themselves; the player's record arrives through SetPlyBlessingData,
// which stores it, redraws an open panel and may start the donation animation. initPagePray has to
// run first, since the drawing needs m_prayRoot, m_poolBar and m_milestones.
ActivityDataManager& pray_activities() { return *ActivityDataManager::Instance(); }

// Sends a request and shows the refused-send tip when the link does not take it, so the callers
// need no result.
template <class T>
void pray_sendOrTip(const T& message) {
    if (!data::LogicLink::send(message)) bag::showRefusedSend();
}

// The first falling item of a reward group, in entry order; false when none has one.
bool pray_firstRewardItem(const config::item::FallingGroupCombineConfig* group, int& itemId, int& count) {
    if (group == nullptr) return false;
    for (const auto& entry : group->Entries) {
        const config::item::ItemFallingBagConfig* bag = entry != nullptr ? entry->Bag : nullptr;
        // Skips an entry without a bag or a drop, and one whose first value is 0. Values[0] is
        // read as the item id and Values[2] as the count.
        if (bag == nullptr || bag->Drop == nullptr || bag->Drop->Values[0] == 0) continue;
        itemId = bag->Drop->Values[0];
        count = bag->Drop->Values[2];
        return true;
    }
    return false;
}

}  // namespace

engine::Node* AnniversaryPanel::prayNode(const std::string& path) const { return nodes::child(m_prayRoot, path); }

double AnniversaryPanel::poolPercent(int sum, int target) {
    // Guards the division. With no target any positive sum counts as full and anything else as
    // empty, so the 0 and 0 that takePool leaves without a pool draw as 0%.
    if (target == 0) return sum > 0 ? 100.0 : 0.0;
    // A pool below nothing (negative counts or target) shows empty, not a share past an int.
    return std::clamp(static_cast<double>(sum) * 100.0 / static_cast<double>(target), 0.0, 100.0);
}

void AnniversaryPanel::initPagePray() {
    m_prayRoot = m_pages[0] != nullptr ? m_pages[0]->getChildByName(kPrayLayout) : nullptr;
    if (m_prayRoot == nullptr) return;
    if (engine::Node* bar = prayNode("Page_2/Bar")) bar->setOpacity(0);
    // The bar stays linked to its parent: it is still one of its children.
    m_poolBar = dynamic_cast<engine::ui::LoadingBar*>(prayNode("Page_2/NewBar"));
    auto* list = dynamic_cast<engine::ui::ListView*>(prayNode("Page_2/Ranklist/List"));
    m_rankList = list;
    auto* model = dynamic_cast<engine::ui::Widget*>(prayNode("Page_2/Ranklist/Cell"));
    m_rankModel = model;
    // The model row is hidden in the page itself and serves as the pattern for the list's rows;
    // refreshPagePray makes each new row visible.
    if (model != nullptr) {
        model->setVisible(false);
        if (list != nullptr) list->setItemModel(model);
    }
    auto bind = [this](const std::string& path, void (AnniversaryPanel::*fn)(engine::Ref*, TouchEventType)) {
        nodes::bindTouchAt(m_prayRoot, path, [this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
    };
    bind("Page_2/Ranklist/Btn_clear", &AnniversaryPanel::onClickMoreRankButton);
    bind("Page_2/Btn_Get", &AnniversaryPanel::onClickGetDonateItemButton);
    bind("Page_2/Btn_Donate", &AnniversaryPanel::onClickDonateButton);
    // The tag carries the milestone's index to the click handlers: Check_2 and Reward_2 both get
    // tag 1 and so point at m_milestones[1].
    for (int k = 1; k <= kMilestoneSlots; ++k) {
        const std::string n = std::to_string(k);
        for (const char* word : {"Page_2/Quest/Check_", "Page_2/Quest/Reward_"})
            if (engine::Node* b = prayNode(word + n)) b->setTag(k - 1);
        bind("Page_2/Quest/Check_" + n, &AnniversaryPanel::onClickCheckRewardButton);
        bind("Page_2/Quest/Reward_" + n, &AnniversaryPanel::onClickGetDonateRewardButton);
    }
    bind("Page_2/Quest/ItemTips/Btn_Close", &AnniversaryPanel::onClickItemTipsCloseButton);
    m_itemTips = prayNode("Page_2/Quest/ItemTips");
    nodes::show(m_itemTips, false);

    // Puts a layout under a holder node, with a fixed name by which refreshPagePray and
    // playDonateAnim look it up later, and starts the holder hidden even when the layout did not
    // load.
    auto holder = [this](const char* path, const char* layout, const char* name) {
        engine::Node* h = prayNode(path);
        if (h == nullptr) return;
        if (engine::Node* content = engine::LayoutLoader::createNode(layout)) h->addChild(content, 0, name);
        h->setVisible(false);
    };
    holder("Page_2/Ani_Finish", kPrayFinishLayout, "Anniversary_Pray_Finish");
    holder("Page_2/Ani_Donate", kPrayDonateLayout, "Anniversary_Pray_Donate");
    nodes::showAt(m_prayRoot, "Page_2/Ani_Qifu", false);

    // Cleared first so that a second init does not list the milestones twice. They keep the
    // table's order, and refreshPagePray relies on thresholds rising in it. Each entry keeps a
    // pointer to its table record, so the records must stay in place while the panel is up.
    m_milestones.clear();
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(AnniversaryBlessingRewardConfig::runtime_typeid())) {
        const auto* r = static_cast<const AnniversaryBlessingRewardConfig*>(conf);
        if (r->Kind == kBlessingMilestoneKind) m_milestones.push_back({r->Id, r->Threshold, r});
    }
    const auto* setting = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kBlessingItemSetting);
    m_blessingItem = setting != nullptr ? std::atoi(setting->Value.c_str()) : 0;
}

// The shared pool as the activity store holds it, at the opening and on each of its syncs; false
// without one (a logout dropped it: the page shows it empty).
bool AnniversaryPanel::takePool() {
    const auto* pool = pray_activities().blessingDonateInfo();
    if (pool == nullptr) {
        m_poolSum = 0;
        m_poolTarget = 0;
        return false;
    }
    // Summed wide: the areas' counts are the server's, and their sum can pass an int's range.
    int64_t sum = 0;
    for (const auto& area : pool->bledonate()) sum += area.donatenums();
    // Clamped before the cast, since a value past int's range would not survive the narrowing: a
    // sum of 3,000,000,000 becomes 2,147,483,647.
    m_poolSum = static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
    m_poolTarget = pool->bledonatepool();
    return true;
}

bool AnniversaryPanel::onSSyncBlessingDonate(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

void AnniversaryPanel::SetPlyBlessingData(const pto::logic::SSyncPlyBlessingDonate* message) {
    if (message == nullptr) return;
    // Stored before looking for a panel, so the record is kept even when none is open, and the
    // redraw below reads the new one.
    pray_activities().setPlyBlessingData(*message);
    engine::Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    auto* hub = lobby != nullptr ? dynamic_cast<AnniversaryPanel*>(lobby->getChildByName(kClassName)) : nullptr;
    if (hub == nullptr) return;
    // Redrawn ahead of the animation, so the numbers are already new while it plays.
    hub->refreshPagePray();
    if (message->donatesync()) hub->playDonateAnim();
}

void AnniversaryPanel::refreshPagePray() {
    if (m_prayRoot == nullptr) return;
    const double p = poolPercent(m_poolSum, m_poolTarget);
    for (int n = 1; n <= kPrayCells; ++n) {
        const std::string cell = "Page_2/Info/ScrollView/PrayInfo/Cell_" + std::to_string(n);
        // Cell n is done at 10 times n percent: at 37.5 cells 1 to 3 are finished and the rest are
        // not.
        const bool finished = p >= 10.0 * n;
        nodes::showAt(m_prayRoot, cell + "/Num_Finish", finished);
        nodes::showAt(m_prayRoot, cell + "/Tag_Finish", finished);
        nodes::showAt(m_prayRoot, cell + "/Num", !finished);
        nodes::showAt(m_prayRoot, cell + "/Tag", !finished);
    }
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(m_poolBar)) bar->setPercent(static_cast<float>(p));
    // Cut to a whole number, not rounded: 99.9 shows 99%, so 100% appears only for a full pool.
    nodes::setTextAt(m_prayRoot, "Page_2/Tag_Main", std::to_string(static_cast<int>(p)) + "%");

    RankingListManager& ranks = RankingListManager::s_Instance;
    if (auto* list = dynamic_cast<engine::ui::ListView*>(m_rankList)) {
        list->removeAllItems();
        const auto& rows = ranks.getRankingList(kBlessingRankType, true);
        for (size_t r = 0; r < rows.size() && r < static_cast<size_t>(kRankRows); ++r) {
            list->pushBackDefaultItem();
            engine::ui::Widget* item = list->getItems().back();
            // Shown explicitly, because the model the row is made from is hidden.
            item->setVisible(true);
            const RankingInfo& row = rows[r];
            // Rows count from 0: the first three show the badge Rank/1, Rank/2 or Rank/3, and from
            // r = 3 on the number shows instead, starting with 4.
            nodes::showAt(item, "Rank/Num", r >= 3);
            nodes::setTextAt(item, "Rank/Num", std::to_string(r + 1));
            for (size_t k = 0; k < 3; ++k) nodes::showAt(item, "Rank/" + std::to_string(k + 1), r == k);
            nodes::showAt(item, "Name", !row.monthlyCard);
            nodes::showAt(item, "Name_VIP", row.monthlyCard);
            nodes::setTextAt(item, "Name", row.nickName);
            nodes::setTextAt(item, "Name_VIP", row.nickName);
            nodes::setTextAt(item, "Num", std::to_string(row.firstRankValue));
        }
    }
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, prayNode("Page_2/Ranklist/Head"), self.headIcon, self.userId,
                           self.customHeadIcon, 0, false, self.vipLevel, self.vipFrozen);
    nodes::setTextAt(m_prayRoot, "Page_2/Ranklist/Name", self.nickName);
    // -1 from the ranking means no rank and is replaced by a text.
    const int own = ranks.getSelfRanking(kBlessingRankType, true);
    nodes::setTextAt(m_prayRoot, "Page_2/Ranklist/Myrank", own == -1 ? nodes::text(kTextNoRank) : std::to_string(own));

    // Without the player's record (a logout dropped it) the page draws no donation and no claim.
    const pto::logic::SSyncPlyBlessingDonate* mine = pray_activities().plyBlessingData();
    const int d = mine != nullptr ? mine->dailydonatenums() : 0;
    nodes::setTextAt(m_prayRoot, "Page_2/Ranklist/MyNum", std::to_string(d));
    nodes::setTextAt(m_prayRoot, "Page_2/Btn_Donate/Cost/Num",
                     std::to_string(ItemManager::s_pItemManager.getItemNum(m_blessingItem)));

    // Rebuilt on each draw with one flag per milestone, so the indexes match m_milestones. An id
    // in the player's record that has no milestone here is passed over.
    m_claimed.assign(m_milestones.size(), false);
    int reached = -1;
    for (size_t i = 0; i < m_milestones.size(); ++i) {
        if (mine != nullptr)
            for (const auto& got : mine->obtreward())
                if (got.rwid() == m_milestones[i].id) m_claimed[i] = true;
        // Keeps the last index whose threshold the donations meet; -1 means none. With thresholds
        // 10, 30 and 50 and 35 donated, reached is 1, so the first two count as reached and the
        // bar stands at 70%.
        if (m_milestones[i].required <= d) reached = static_cast<int>(i);
    }
    if (!m_milestones.empty()) {
        const int last = m_milestones.back().required;
        // A last threshold of 0 or less would make the division meaningless, so the bar is simply
        // full.
        const double percent = last > 0 ? std::min(100.0, d * 100.0 / last) : 100.0;
        if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(prayNode("Page_2/Quest/Bar")))
            bar->setPercent(static_cast<float>(percent));
    }
    for (size_t i = 0; i < m_milestones.size() && i < static_cast<size_t>(kMilestoneSlots); ++i) {
        const std::string k = std::to_string(i + 1);
        const bool isReached = static_cast<int>(i) <= reached;
        const bool claimable = isReached && !m_claimed[i];
        // The claim button takes touches only while its reward is reached and unclaimed. This is
        // where that rule is applied: onClickGetDonateRewardButton itself checks the index alone.
        if (auto* claim = dynamic_cast<engine::ui::Widget*>(prayNode("Page_2/Quest/Reward_" + k)))
            claim->setTouchEnabled(claimable);
        nodes::showAt(m_prayRoot, "Page_2/Quest/Get_" + k, m_claimed[i]);
        nodes::showAt(m_prayRoot, "Page_2/Quest/Particle_" + k, claimable);
        nodes::showAt(m_prayRoot, "Page_2/Quest/Jd_" + k + "/Finish", isReached);
        const std::string required = std::to_string(m_milestones[i].required);
        nodes::setTextAt(m_prayRoot, "Page_2/Quest/Jd_" + k + "/Tips", required);
        nodes::setTextAt(m_prayRoot, "Page_2/Quest/Jd_" + k + "/Finish/Tips_Finish", required);
    }
    // The full pool's mark follows the pool: a clear or a new pool below its target takes it off.
    engine::Node* finishMark = prayNode("Page_2/Ani_Finish/Anniversary_Pray_Finish");
    // Read before the next line changes it: the timeline starts only as the mark turns from hidden
    // to shown, so redraws of a full pool do not restart the loop. initPagePray hides the holder,
    // so a pool already full at the first draw counts as such a turn.
    const bool wasFull = nodes::shown(prayNode("Page_2/Ani_Finish"));
    nodes::showAt(m_prayRoot, "Page_2/Ani_Finish", p >= 100.0);
    if (p < 100.0 && finishMark != nullptr) finishMark->stopAllActions();
    if (p >= 100.0 && !wasFull) {
        if (engine::Node* mark = finishMark) {
            mark->stopAllActions();
            // The mark's looping timeline lives in whichever layout carries "animation0".
            engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout);
            if (t == nullptr || !t->hasAnimation("animation0")) t = engine::LayoutLoader::createTimeline(kPrayFinishLayout);
            if (t != nullptr) {
                mark->runAction(t);
                t->play("animation0", true);
            }
        }
    }
}

void AnniversaryPanel::onClickDonateButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_prayRoot == nullptr) return;
    // No new donation while the animation of the last one is up; playDonateAnim shows these two
    // nodes and its callbacks hide them.
    if (nodes::shown(prayNode("Page_2/Ani_Qifu")) || nodes::shown(prayNode("Page_2/Ani_Donate"))) return;
    const int held = ItemManager::s_pItemManager.getItemNum(m_blessingItem);
    if (held < 1) {
        MessageTip::CreateTips(nodes::text(kTextNoBlessingItem));
        return;
    }
    // Opened on the blessing item and the count held; its Yes hands the count to this panel.
    CBagUseView* dialog = ui::neighbours::openWindow<CBagUseView>(
        this,
        [](int itemId, int count) -> CBagUseView* {
            CBagUseView* made = CBagUseView::create();
            // The Item lives only inside this lambda, so the dialog has to take what it needs from
            // the pointer during initLayer.
            const Item donate(itemId, count);
            return made != nullptr && made->initLayer(true, &donate) ? made : nullptr;
        },
        m_blessingItem, held);
    if (dialog == nullptr) return;
    // The old dialog goes only once a new one exists, and the two never stand side by side under
    // the name UseItem.
    removeChildByName("UseItem", true);
    addChild(dialog, 0, "UseItem");
}

// The dialog's answer. The item id is ignored, as the request carries just a count, and a count
// below 1 sends nothing.
void AnniversaryPanel::countChosen(int, int count) {
    if (count < 1) return;
    pto::logic::CBlessingDonate request;
    request.set_donatenums(count);
    pray_sendOrTip(request);
}

void AnniversaryPanel::onClickGetDonateItemButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(kStoreJump, "", nullptr);
}

void AnniversaryPanel::onClickCheckRewardButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || dynamic_cast<engine::ui::Button*>(sender) == nullptr) return;
    // The tag set in initPagePray is the milestone's index; the check covers buttons that have no
    // milestone in the table.
    const int k = nodes::tagOf(sender);
    if (k < 0 || static_cast<size_t>(k) >= m_milestones.size()) return;
    int itemId = 0;
    int count = 0;
    const auto* record = m_milestones[static_cast<size_t>(k)].record;
    if (record != nullptr && pray_firstRewardItem(record->DropGroup, itemId, count))
        storeview::setItemView(ItemManager::s_pItemManager, nodes::child(m_itemTips, "Tips/Item_1"), itemId, count, true);
    if (m_itemTips == nullptr) return;
    m_itemTips->setVisible(true);
    // The tips and the Get_ marks share the parent Quest, so the mark's x can be used as it is.
    if (engine::Node* mark = prayNode("Page_2/Quest/Get_" + std::to_string(k + 1)))
        m_itemTips->setPositionX(mark->getPositionX());
}

void AnniversaryPanel::onClickGetDonateRewardButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || dynamic_cast<engine::ui::Button*>(sender) == nullptr) return;
    const int k = nodes::tagOf(sender);
    if (k < 0 || static_cast<size_t>(k) >= m_milestones.size()) return;
    pto::logic::CGetBleDonateReward request;
    request.set_rwconfid(m_milestones[static_cast<size_t>(k)].id);
    pray_sendOrTip(request);
}

void AnniversaryPanel::onClickItemTipsCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) nodes::show(m_itemTips, false);
}

// Two stages: the skeleton plays once in Ani_Qifu, and its "hit" event starts the light in
// Ani_Donate. Each stage hides its own node when its animation ends, which lets
// onClickDonateButton through again.
void AnniversaryPanel::playDonateAnim() {
    engine::Node* qifu = prayNode("Page_2/Ani_Qifu");
    if (qifu == nullptr) return;
    qifu->setVisible(true);
    qifu->removeChildByName("aniQifu", true);
    engine::SkeletonAnimation* skeleton =
        engine::SkeletonAnimation::createWithJsonFile("Spine/qifu.json", "Spine/qifu.atlas", 1.f);
    if (skeleton == nullptr) {
        // Without a skeleton no listener would ever hide the node, and onClickDonateButton would
        // stay blocked by it.
        qifu->setVisible(false);
        return;
    }
    skeleton->setAnimation(0, "animation", false);
    skeleton->setEventListener([this](engine::TrackEntry*, const engine::SkeletonEvent& event) {
        if (event.name != "hit") return;
        engine::Node* holder = prayNode("Page_2/Ani_Donate");
        if (holder == nullptr) return;
        holder->setVisible(true);
        engine::Node* light = holder->getChildByName("Anniversary_Pray_Donate");
        if (light == nullptr) return;
        light->stopAllActions();
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kPrayDonateLayout)) {
            t->setLastFrameCallFunc([holder] { holder->setVisible(false); });
            light->runAction(t);
            t->play("animation0", false);
        }
    });
    skeleton->setCompleteListener([qifu](engine::TrackEntry*) { qifu->setVisible(false); });
    qifu->addChild(skeleton, 0, "aniQifu");
}

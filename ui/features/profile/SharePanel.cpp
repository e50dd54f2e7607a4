/*
 * Shows a share window in a plain or a video edition, sends the share and claims its reward. The
 * reply given to initLayer() becomes the link kept for copying, and the edition picks the layout,
 * its buttons and the reward display. A finished share comes back through m_asker to
 * shareCallback(), which sends the claim and sets m_rewarded; update() sees that flag on a later
 * frame and closes the window. The earnings are computed from counters in the role data whenever
 * they are drawn.
 */
#include "ui/features/profile/SharePanel.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>

#include "common/common.pb.h"
#include "config/Role/RewardRecords.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/ShareMgr.h"
#include "session/LogicNet.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

constexpr const char* kShareWebHost = "www.";
constexpr int kShareRefusedText = 3004;

bool shareReleased(TouchEventType t) { return t == TouchEventType::Ended; }

// The product is formed in 64 bits and then limited to the int range, so a large count stops at
// the edge instead of wrapping: 3 × 1,000,000,000 gives 2,147,483,647.
int shareProduct(int64_t a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(a * b, INT_MIN, INT_MAX));
}

// The share reward row the video list reads: the home row in the home region, else the overseas one.
const config::Role::ShareRewardConfig* videoRewardRow() {
    // Both rows come back as a ShareRewardConfig pointer, so the caller need not know the region.
    // The result can be null, which buildVideoRewards() checks.
    if (DeviceManager::s_Instance.GetSDKRegion() != 0)
        return TableConfigs::get<config::Role::ShareRewardConfig>(SharePanel::kRewardRow);
    return TableConfigs::get<config::Role::OverseasShareRewardConfig>(SharePanel::kOverseasRewardRow);
}

}  // namespace

SharePanel* SharePanel::create() { return engine::createObject<SharePanel>(); }

SharePanel::~SharePanel() = default;

// Turns the reply into the text to copy. {"code":0,"data":"abc"} gives "abc",
// {"code":5,"data":"abc"} gives "fail", an object with neither field gives the whole reply, and
// text that is not a JSON object gives "error".
std::string SharePanel::readShareLink(const std::string& reply) {
    rapidjson::Document doc;
    doc.Parse(reply.c_str(), reply.size());
    std::string link;
    if (doc.HasParseError() || !doc.IsObject()) {
        link = "error";
    } else {
        // Read through a const view: its iterators compare without the ambiguity C++20 finds in
        // the mutable ones.
        const rapidjson::Document& view = doc;
        const auto code = view.FindMember("code");
        const auto data = view.FindMember("data");
        // A non-zero code wins over any data. A code that is missing or not an integer is ignored,
        // and the data decides.
        if (code != view.MemberEnd() && code->value.IsInt64() && code->value.GetInt64() != 0) {
            link = "fail";
        } else if (data != view.MemberEnd() && data->value.IsString()) {
            // The length is passed along, so a string with a zero character inside is copied
            // whole.
            link.assign(data->value.GetString(), data->value.GetStringLength());
        } else {
            link = reply;
        }
    }
    const size_t at = link.find(kShareWebHost);
    if (at != std::string::npos) link.erase(at, std::char_traits<char>::length(kShareWebHost));
    return link;
}

int SharePanel::rewardPerShare() {
    const auto* row = TableConfigs::get<config::Role::ShareRewardConfig>(kRewardRow);
    // The default stands in when the row, its reward or the reward's item is absent. A count of 0
    // in a complete row is kept as 0.
    if (row == nullptr || row->Reward == nullptr || row->Reward->Item == nullptr) return kDefaultRewardPerShare;
    return row->Reward->Count;
}

void SharePanel::initLayer(const std::string& reply) { initLayer(reply, DeviceManager::s_Instance.HasAD()); }

void SharePanel::initLayer(const std::string& reply, bool videoEdition) {
    if (m_root != nullptr) return;
    // The link is read before the layout loads, so it is set even if the window stays empty.
    m_shareLink = readShareLink(reply);

    const char* layout = videoEdition ? kVideoLayout : kLayout;
    m_root = HelpFunc::CreateUINode(layout, true);
    if (m_root == nullptr) {
        engine::log("SharePanel: %s does not load; no window", layout);
        return;
    }
    addChild(m_root, 0, kClassName);
    // update() has to run every frame, because it is what closes the window after a successful
    // claim.
    scheduleUpdate();
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Share", this, &SharePanel::onClickShareNow);
    if (videoEdition) {
        nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Video", this, &SharePanel::onClickPlayAds);
        nodes::showAt(m_root, "Root/Wnd/Btn_Video", true);
        // The video edition starts with the button shown and the tip hidden; showAdButton() swaps
        // the two by its code.
        nodes::showAt(m_root, "Root/Wnd/VideoTips", false);
        if (SDKManager* sdk = SDKManager::current()) sdk->couldPlayAd(kAdType, SDKManager::ADPlacement(kAdPlacement));
    }
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", this, &SharePanel::onClickClose);
    engine::Node* gems = nodes::child(m_root, "Root/Wnd/Style_Gems");
    // The two editions show different rewards: the plain one the gem sums written by
    // drawEarnings(), the video one the item cells of buildVideoRewards().
    nodes::show(gems, !videoEdition);
    nodes::showAt(m_root, "Root/Wnd/Style_Golds", false);
    if (videoEdition) buildVideoRewards();
    m_redraw.open();
    nodes::bindTouchAt(m_root, "Root/Space", this, &SharePanel::onClickClose);
    ui::common::addBackKeyListener(this, [this] { close(); });
    // The timeline is made from the layout chosen above, so its animation belongs to the nodes
    // just loaded. Without one the window appears with no opening animation.
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(layout)) {
        m_root->runAction(timeline);
        timeline->play("Birth", false);
    }
}

// Total and daily sums share one rate and differ in the counter: 12 shares at 5 each give 60.
int SharePanel::totalReward() { return shareProduct(RoleInfoManager::s_Instance.m_shareTotalTimes, rewardPerShare()); }

int SharePanel::dailyReward() { return shareProduct(RoleInfoManager::s_Instance.m_shareDailyTimes, rewardPerShare()); }

void SharePanel::drawEarnings() {
    engine::Node* gems = nodes::child(m_root, "Root/Wnd/Style_Gems");
    nodes::setTextAt(gems, "Sum/Num", std::to_string(totalReward()));
    nodes::setTextAt(gems, "Addup/Num", std::to_string(dailyReward()));
}

void SharePanel::buildVideoRewards() {
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/Reward/List");
    auto* cellTemplate = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Reward/Cell");
    // The template is hidden before the checks below, so it does not show as a stray cell even
    // when there is no reward to list.
    nodes::show(cellTemplate, false);
    const auto* row = videoRewardRow();
    const auto* item = row != nullptr && row->Reward != nullptr ? row->Reward->Item : nullptr;
    // Only the first drop group is listed. With no item or no group the list stays empty and no
    // tip appears.
    if (item == nullptr || item->DropGroups.empty() || item->DropGroups.front() == nullptr) return;
    if (list == nullptr || cellTemplate == nullptr) return;
    for (const auto& group : item->DropGroups.front()->Entries) {
        engine::ui::Widget* cell = cellTemplate->clone();
        // The clone takes over the hidden state of its template and has to be shown itself.
        cell->setVisible(true);
        const auto* bag = group != nullptr ? group->Bag : nullptr;
        const auto* drop = bag != nullptr ? bag->Drop.get() : nullptr;
        // An entry with no drop brings up a tip, yet its cell is still added, with icon and name
        // as the template has them.
        if (drop != nullptr) {
            const int id = drop->Values[0];
            storeview::setItemNodeView(ItemManager::s_pItemManager, cell->getChildByName("Icon"), id, drop->Values[2],
                                       true, false, false);
            nodes::setText(cell->getChildByName("Name"), ItemManager::getItemName(id));
        } else {
            MessageTip::CreateTips("falling item config error!");
        }
        list->pushBackCustomItem(cell);
    }
}

void SharePanel::onClickShareNow(engine::Ref* sender, TouchEventType type) {
    if (!shareReleased(type)) return;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) {
        // The button is off for kShareButtonPause, so quick repeated presses do not start several
        // shares. The action turns it on again whether or not the share has ended.
        button->setEnabled(false);
        // The action is the button's own: it goes with the button.
        button->runAction(engine::Sequence::create({engine::DelayTime::create(kShareButtonPause),
                                                    engine::CallFunc::create([button] { button->setEnabled(true); })}));
    }
    ui::common::shareAsk().ask(
        m_asker, {},
        [] {
            ShareMgr::getInstance()->shareVFSPicture(kSharePicture, SOCIAL_CHANNEL_TYPE(0));
            return true;
        },
        [this](const ShareFinishArgs& done) { shareCallback(done); });
}

void SharePanel::onClickPlayAds(engine::Ref*, TouchEventType type) {
    if (!shareReleased(type)) return;
    // The cooldown the store holds at the press.
    const auto cooldownEnd = static_cast<uint64_t>(RoleInfoManager::s_Instance.m_shareCdTime110);
    // An end time of 0 is a special value meaning no video is left, so it is tested before the
    // comparison, where it would pass as a cooldown long over.
    if (cooldownEnd == 0) {
        MessageTip::CreateTips(nodes::text(kTextNoVideoLeft));
        return;
    }
    const auto now = static_cast<uint64_t>(CTimeMgr::Instance()->GetCurTime());
    if (now < cooldownEnd) {
        // The subtraction is unsigned and is sound because now is below cooldownEnd here.
        // Milliseconds are cut to whole seconds: an end of 90,500 at a time of 60,000 shows 30,
        // and less than a second shows 0.
        const uint64_t seconds = (cooldownEnd - now) / 1000;
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(nodes::text(kTextVideoCooldown), seconds));
        return;
    }
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().setIsMusicOn(false);
    if (SDKManager* sdk = SDKManager::current()) sdk->playAds(kAdType, SDKManager::ADPlacement(kAdPlacement));
}

void SharePanel::onClickClose(engine::Ref*, TouchEventType type) {
    if (shareReleased(type)) close();
}

void SharePanel::onClickCopyLink(engine::Ref*, TouchEventType type) {
    if (shareReleased(type)) DeviceManager::s_Instance.CopyToClipboard(m_shareLink);
}

void SharePanel::showAdButton(int code) {
    engine::Node* video = nodes::child(m_root, "Root/Wnd/Btn_Video");
    engine::Node* tips = nodes::child(m_root, "Root/Wnd/VideoTips");
    // Both nodes must exist before either changes, so after a call exactly one of them is visible:
    // the button for code 0, the tip for any other.
    if (video == nullptr || tips == nullptr) return;
    video->setVisible(code == 0);
    tips->setVisible(code != 0);
}

void SharePanel::shareCallback(const ShareFinishArgs& done) {
    // A failed share claims nothing, and a second success after a claim is ignored, so one window
    // claims at most once. If sending fails, m_rewarded stays false and the next successful share
    // tries again.
    if (!done.success || m_rewarded) return;
    m_rewarded = claimShareReward();
}

bool SharePanel::claimShareReward() {
    auto* claim = new pto::common::CShareReward();
    claim->set_sharecode(RoleInfoManager::s_Instance.m_selfInfo.userId);
    claim->set_sharetype(pto::common::SHARE_TYPE_100);
    // True means that SendCmd took the command, not that the server has granted the reward. On
    // false the player gets a tip and the window stays open.
    if (LogicNet::Instance()->SendCmd(claim, false)) return true;
    MessageTip::CreateTips(nodes::text(kShareRefusedText));
    return false;
}

void SharePanel::onEnter() { engine::Layer::onEnter(); }

// Out of the scene it claims nothing: a share that ends later is no one's.
void SharePanel::onExit() {
    engine::Layer::onExit();
    m_asker.end();
}

void SharePanel::update(float) {
    // Closing waits for this frame update and does not happen inside the share callback, so the
    // window is not removed while its own asker is still delivering the answer.
    if (m_rewarded) close();
}

void SharePanel::close() {
    // The window may lose its last reference on removal, while update() or a touch handler is
    // still on the stack; keep holds it until close() ends.
    engine::RefPtr<SharePanel> keep(this);
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
}

/*
 * Runs the pass purchase window on two separate paths. The normal pass is unlocked by a request
 * whose answer returns to the callback given with it, while the advanced pass starts a recharge
 * and its unlock arrives later as a store notice. Both paths end in playReceived. What is owned
 * and what it costs is read from the store and the recharge lists at each draw, so the window
 * keeps no copy of either. initLayer must load the layout before it opens the redraw door, since
 * drawing writes into those nodes.
 */
#include "ui/features/battlepass/CBuyPassView.h"

#include "data/recharge/RechargeManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/BattlePassAsk.h"
#include "ui/features/activities/ActivityCommon.h"

using engine::ui::TouchEventType;

namespace {

using UnlockAnswer = MessageArgs<pto::activity::SUnlockBattlePass>;

// The normal pass's unlock, asked about the pass's index: the store hands on the server's
// unlock, which names the pass it unlocked.
ui::common::AskKind<UnlockAnswer>& unlockAsk() {
    // The kind is static, so it is built on first use and shared by every window. Its function
    // turns an answer into the key that pairs it with a request: the pass index, the same number
    // onClickNorButton asks with. An answer without a message yields no key.
    static ui::common::AskKind<UnlockAnswer> kind(
        "the pass's unlock", &LogicEventSystem::StoreAnswer, [](const UnlockAnswer& a) -> std::optional<ui::common::Answers> {
            if (a.message == nullptr) return std::nullopt;
            return ui::common::Answers::of(static_cast<int64_t>(a.message->index()));
        });
    return kind;
}

}  // namespace

CBuyPassView* CBuyPassView::create() { return engine::createObject<CBuyPassView>(); }

CBuyPassView::CBuyPassView() = default;

// Gives back the reference taken by retain in initLayer. The pointer is null when the layout or
// its timeline did not load.
CBuyPassView::~CBuyPassView() {
    if (timeline != nullptr) timeline->release();
}

// Returns the store's own list, not a copy, so each call sees the passes as they are now. It may
// hold fewer entries than expected, so check the size before indexing.
const std::vector<CBattlePassDataMgr::BattlePassInfo>& CBuyPassView::passes() {
    return CBattlePassDataMgr::Instance()->passInfos;
}

// Returns true even when the layout fails to load: the layer then has no content, but still gets
// its back key listener. The flag decides whether closing may lead on to the battle pass window.
bool CBuyPassView::initLayer(bool flag) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    returnToPass = flag;
    if (rootNode == nullptr) {
        engine::log("CBuyPassView: %s does not load", kLayout);
    } else {
        addChild(rootNode, 0, kClassName);
        // Wraps a handler so that it runs only when the touch ends on the button; the other touch
        // phases are ignored.
        auto ended = [](auto fn) {
            return [fn](engine::Ref*, TouchEventType t) {
                if (t == TouchEventType::Ended) fn();
            };
        };
        nodes::bindTouchAt(rootNode, "Root/Wnd/Top/Btn_Close", ended([this] { onClickCloseButton(); }));
        nodes::bindTouchAt(rootNode, "Root/Wnd/Normal/Btn", ended([this] { onClickNorButton(); }));
        nodes::bindTouchAt(rootNode, "Root/Wnd/Special/Btn", ended([this] { onClickAdvanceButton(); }));
        nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Back", ended([this] { onClickCloseButton(); }));
        m_redraw.open();
        // An unlock no request asked for (the advanced pass's payment); the answer to a request
        // still out is its ask's.
        m_notices.onStoreNotice<PassUnlockedNotice>([this](const PassUnlockedNotice& n) {
            // While a request for this index is pending, its own callback will play the panel.
            // Playing it here too would start the animation twice for one unlock.
            if (unlockAsk().pending(static_cast<int64_t>(n.index))) return false;
            playReceived(n.index);
            return true;
        });
        if ((timeline = engine::LayoutLoader::createTimeline(kLayout)) != nullptr) {
            // playReceived uses the timeline long after this call, so the window holds its own
            // reference rather than rely on the one the running action keeps.
            timeline->retain();
            rootNode->runAction(timeline);
        }
    }
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    return true;
}

// Finds the product by matching the recharge type of the advanced pass against the battle pass
// items, and the first match wins. Null means too few passes or no matching item yet; the price
// text then stays as it is and the buy button does nothing. The pointer leads into the manager's
// list, so use it at once and do not store it.
const pto::recharge::RechargeFiledItem* CBuyPassView::advancedProduct() const {
    const auto& passInfos = passes();
    if (passInfos.size() < 3) return nullptr;
    const auto wanted = static_cast<uint32_t>(passInfos[CBattlePassDataMgr::kAdvancedPass].rechargeType);
    for (const auto& item : RechargeManager::s_Instance.m_battlePassItems)
        if (item.rechargefieldtype() == RechargeManager::kBattlePassKind && item.battlepassrechargetype() == wanted)
            return &item;
    return nullptr;
}

void CBuyPassView::initView() {
    if (rootNode == nullptr) return;
    const auto& passInfos = passes();
    // The two size checks are separate: with two passes in the store the normal side is updated
    // and the advanced side keeps the state it had.
    if (passInfos.size() >= 2) {
        const bool owned = passInfos[CBattlePassDataMgr::kNormalPass].unlocked;
        nodes::showAt(rootNode, "Root/Wnd/Normal/Btn", !owned);
        nodes::showAt(rootNode, "Root/Wnd/Normal/Tag", owned);
        nodes::showAt(rootNode, "Root/Wnd/Btn_Back", owned);
    }
    if (passInfos.size() >= 3) {
        const bool owned = passInfos[CBattlePassDataMgr::kAdvancedPass].unlocked;
        nodes::showAt(rootNode, "Root/Wnd/Special/Btn", !owned);
        nodes::showAt(rootNode, "Root/Wnd/Special/Tag", owned);
    }
    drawPrice();
}

// The advanced pass's price, from the recharge lists as they stand.
void CBuyPassView::drawPrice() {
    const auto* product = advancedProduct();
    // The price is stored in hundredths, so 499 is shown as 4.99.
    if (rootNode != nullptr && product != nullptr)
        nodes::setTextAt(rootNode, "Root/Wnd/Special/Btn/Num",
                         RechargeManager::PriceToString(static_cast<int>(product->moneytype()),
                                                        static_cast<float>(product->price() / 100.0)));
}

void CBuyPassView::onClickNorButton() {
    if (passes().size() < 2) return;
    pto::activity::CUnlockBattlePass unlock;
    unlock.set_index(pto::activity::BattlePassIndex_1);
    // A true result means the request is out and the answer will call playReceived. With
    // sayRefused off, the refusal is reported by the log and toast below.
    if (unlockAsk().ask(
            m_asker, static_cast<int64_t>(unlock.index()), unlock,
            [this](const UnlockAnswer& a) { playReceived(static_cast<int>(a.message->index())); }, {.sayRefused = false}))
        return;
    engine::log("%s: CUnlockBattlePass not sent, the logic connection refused it\n", kClassName);
    activities::toastId(activities::kTipNotSent);
}

void CBuyPassView::onClickAdvanceButton() {
    if (passes().size() < 3) return;
    const auto* product = advancedProduct();
    if (product == nullptr) return;
    engine::log("CBuyPassView onClickAdvanceButton");
    // The price goes out undivided, 499 and not 4.99, unlike the label. Success here only means
    // the recharge was started; the panel waits for the unlock notice.
    if (!RechargeManager::s_Instance.SendRechargeCmd(static_cast<int>(product->productid()),
                                                     static_cast<int>(product->price()), product->prodectname()))
        activities::toastId(activities::kTipNotSent);
}

void CBuyPassView::playReceived(int index) {
    if (index == pto::activity::BattlePassIndex_2) {
        nodes::showAt(rootNode, "Root/Wnd/Receive/Normal", false);
        nodes::showAt(rootNode, "Root/Wnd/Receive/Advanced", true);
    } else if (index == pto::activity::BattlePassIndex_1) {
        nodes::showAt(rootNode, "Root/Wnd/Receive/Normal", true);
        nodes::showAt(rootNode, "Root/Wnd/Receive/Advanced", false);
    }
    // The word of the pass received is the moment's: it goes with its animation, as a window
    // opened after the unlock never shows it (that one shows the pass held).
    if (timeline != nullptr) {
        // The end callback is set before play and under the same animation name, so it is in place
        // when the run finishes. It hides both words, whichever was shown.
        timeline->setAnimationEndCallFunc("animation0", [this] {
            nodes::showAt(rootNode, "Root/Wnd/Receive/Normal", false);
            nodes::showAt(rootNode, "Root/Wnd/Receive/Advanced", false);
        });
        timeline->play("animation0", false);
    }
}

void CBuyPassView::onClickCloseButton() {
    const auto& passInfos = passes();
    // Decided before the removal, because removing the window may destroy it and returnToPass with
    // it. After that line only the local is read.
    const bool follow = returnToPass && passInfos.size() >= 2 && passInfos[CBattlePassDataMgr::kNormalPass].unlocked;
    removeFromParentAndCleanup(true);
    if (follow) storeview::openBattlePassView();
}

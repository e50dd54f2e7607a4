/*
 * Shows the gift notice held by ItemManager as a popup that goes through three stages: appear,
 * open, collect. Each stage has a pending flag that lets its animation run once, and taps and the
 * back key move from one stage to the next. initGiftItems() fills the cells and, in the same pass,
 * counts the gains into m_gains together with the notice's serial. After the last stage hide()
 * removes the popup, and onExit() announces the counted gains if the popup leaves a running lobby.
 */
#include "ui/features/profile/PlayerBackGift.h"

#include <algorithm>
#include <climits>
#include <string>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;

constexpr int kGiftHiddenSubType = 21;
constexpr const char* kGiftHideKey = "HideSelf";
constexpr const char* kGiftRemoveKey = "RemoveSelf";

// Server counts are unsigned: 3000000000 is held at 2147483647 instead of turning negative.
int giftCount(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, INT_MAX)); }

// Added in 64 bits and then clamped, so two large counts stop at INT_MAX instead of overflowing.
int giftSum(int a, int b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }

void restartGiftParticle(engine::Node* n) {
    if (n == nullptr) return;
    n->setVisible(true);
    if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
}

}  // namespace

PlayerBackGift* PlayerBackGift::create() { return engine::createObject<PlayerBackGift>(); }

PlayerBackGift::~PlayerBackGift() = default;

bool PlayerBackGift::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    // A failed load returns before the back key, the redraw door and the animation are set up; the
    // false tells the caller that there is nothing to show.
    if (m_root == nullptr) {
        engine::log("PlayerBackGift: %s does not load; no gift shown", kLayout);
        return false;
    }
    addChild(m_root, 0, kName);
    ui::common::addBackKeyListener(this, [this] { onBack(); });
    nodes::showAt(m_root, "Root/Particle_Out", false);
    nodes::showAt(m_root, "Root/Particle_In", false);
    nodes::bindTouchAt(m_root, "Root/Space", this, &PlayerBackGift::onClickSpace);
    nodes::bindTouchAt(m_root, "Root/Wnd/Main/Btn_Buy", this, &PlayerBackGift::onClickSure);
    m_redraw.open();
    playShowGiftAnim();
    return true;
}

void PlayerBackGift::initGiftItems() {
    if (m_root == nullptr) return;
    const ItemManager& store = ItemManager::s_pItemManager;
    // Stands in when the store has no gift to show: the lists are empty, so the loop below hides
    // the cells and the gains stay empty.
    const pto::backpack::SOptItemNotice none;
    const pto::backpack::SOptItemNotice* shown = store.shownBackGift();
    const pto::backpack::SOptItemNotice& gift = shown != nullptr ? *shown : none;
    nodes::setTextAt(m_root, "Root/Wnd/Main/Tips",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextDays), store.shownBackGiftDays()));
    // What it hands on is what it draws: counted again at each draw, never added to the last.
    m_gains = {};
    // Taken in the same pass as the gains, so onExit() hands on the notice these gains were
    // counted from, even if the store has since moved to another.
    m_drawnSerial = store.shownBackGiftSerial();
    m_entries.clear();
    // The order is source id, source count, converted id, converted count; a plain item has zeros
    // in the last two. A conversion with two results makes two entries that repeat the same
    // source.
    for (const auto& item : gift.itemlist()) m_entries.push_back({giftCount(item.itemid()), giftCount(item.itemnums()), 0, 0});
    for (const auto& conv : gift.convitemlist())
        for (const auto& des : conv.desitemlist())
            m_entries.push_back({giftCount(conv.srcitem().itemid()), giftCount(conv.srcitem().itemnums()), giftCount(des.itemid()),
                                 giftCount(des.itemnums())});
    // The layout decides how many cells there are: the names Item_1, Item_2 and so on are tried
    // until one is missing. Cells beyond the entries are hidden without calling addItem().
    for (size_t n = 1;; ++n) {
        engine::Node* cell = nodes::child(m_root, "Root/Wnd/Main/Item_" + std::to_string(n));
        if (cell == nullptr) break;
        const GetItemData* entry = n <= m_entries.size() ? &m_entries[n - 1] : nullptr;
        cell->setVisible(entry != nullptr && addItem(cell, entry));
    }
}

bool PlayerBackGift::addItem(engine::Node* cell, const GetItemData* entry) {
    if (cell == nullptr || entry == nullptr) return false;
    // The names follow the entry's order, not the alphabet: d is the converted id and c its count.
    const auto [a, b, d, c] = *entry;
    const int money = static_cast<int>(ItemManager::getMoneyTypeById(d));
    // A conversion into currency counts the source item; one into an item counts that item.
    const bool countConverted = money == 0 && d > 0;
    // For 3 of item A turned into 2 of item B, e and f are B and 2 when B is an ordinary item, but
    // A and 3 when B is a currency.
    const int e = countConverted ? d : a;
    const int f = countConverted ? c : b;
    // Tests the last three digits of the id: 600640110 passes, 600640111 does not. The cell is
    // drawn either way; only the gains depend on it.
    if (e % 1000 == 110) {
        if (e == rewards::kExpMushItem) m_gains.expMush = f;
        if (e == ItemManager::kBooty) m_gains.booty = giftSum(m_gains.booty, f);
        if (e == ItemManager::kCoin) m_gains.coins = giftSum(m_gains.coins, f);
        const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(e);
        if (row != nullptr && (row->ShowInBag || row->Classification[1] != kGiftHiddenSubType) && money == 0) {
            if (f >= 1 && row->Classification[0] == rewards::kPieceType) m_gains.pieceIds.push_back(row->Id);
            if (row->Classification[0] == rewards::kStoryType) m_gains.storyIds.push_back(row->Id);
        }
    }
    // A converted entry shows what the item became.
    if (d > 0) {
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, d, c, true, false, false);
    } else {
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, a, b, true, false, false);
    }
    return true;
}

void PlayerBackGift::playOnce(const char* animation, std::function<void()> onEnd) {
    engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout);
    // Without a timeline the end action runs at once, so a missing animation cannot leave the
    // popup stuck.
    if (timeline == nullptr) {
        if (onEnd) onEnd();
        return;
    }
    m_root->runAction(timeline);
    // The timeline runs on the root, which this popup owns: its end callback goes with it.
    if (onEnd) timeline->setAnimationEndCallFunc(animation, std::move(onEnd));
    timeline->play(animation, false);
}

void PlayerBackGift::playShowGiftAnim() {
    if (m_root == nullptr || !m_showPending) return;
    // Cleared before playing, so a later call returns at the check above. The other two stages
    // work the same way.
    m_showPending = false;
    playOnce("animation0");
}

void PlayerBackGift::playOpenGiftAnim() {
    if (m_root == nullptr || !m_openPending) return;
    m_openPending = false;
    nodes::showAt(m_root, "Root/Space", false);
    playOnce("animation1");
    restartGiftParticle(nodes::child(m_root, "Root/Particle_Out"));
    restartGiftParticle(nodes::child(m_root, "Root/Particle_In"));
}

void PlayerBackGift::playGetGiftAnim() {
    if (m_root == nullptr || !m_getPending) return;
    m_getPending = false;
    playOnce("out", [this] { hide(); });
    // The timer closes the popup even if the end callback never comes. Both can fire, so hide()
    // has to bear being called twice.
    scheduleOnce([this](float) { hide(); }, kHideAfter, kGiftHideKey);
}

void PlayerBackGift::hide() {
    if (m_root == nullptr) return;
    m_root->setVisible(false);
    scheduleOnce(
        [this](float) {
            // Cleared before the removal, so calls that still arrive meanwhile, such as a redraw
            // or a second hide(), return at their null checks. keep holds the popup until the
            // removal is done.
            m_root = nullptr;
            engine::RefPtr<PlayerBackGift> keep(this);
            removeFromParentAndCleanup(true);
        },
        kRemoveAfter, kGiftRemoveKey);
}

void PlayerBackGift::onBack() {
    // One press moves one stage. initLayer() has already used up the first, so the first press
    // normally opens the gift and the second collects it; after that the key does nothing.
    if (m_showPending) {
        playShowGiftAnim();
    } else if (m_openPending) {
        playOpenGiftAnim();
    } else if (m_getPending) {
        playGetGiftAnim();
    }
}

void PlayerBackGift::onClickSpace(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOpenGiftAnim();
}

void PlayerBackGift::onClickSure(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playGetGiftAnim();
}

void PlayerBackGift::onExit() {
    const engine::Node* parent = getParent();
    // Only a gift leaving the running lobby hands on; a scene torn down (lobby exit, logout)
    // takes it along, and the server already holds its items.
    const bool inLobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().isLobbyScene();
    if (!m_handedOn && parent != nullptr && parent->isRunning() && inLobby) {
        m_handedOn = true;
        // The serial lets the store tell whether this notice was handed on before. If it was,
        // announce() still runs but with empty gains, so nothing is counted twice.
        const bool first = ItemManager::s_pItemManager.handBackGiftOn(m_drawnSerial);
        (first ? m_gains : rewards::Gains{}).announce();
    } else if (!m_handedOn) {
        // Set here too, so a later exit of the same popup cannot announce after all.
        m_handedOn = true;
        engine::log("PlayerBackGift: gone with its scene; its gains are not handed on");
    }
    engine::Layer::onExit();
}

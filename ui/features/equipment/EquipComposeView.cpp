/*
 * Lets the player pick pieces of one kind from the store, puts them into numbered slots and sends
 * them off to be composed. initEquipments builds the list of kinds that have enough copies, and
 * taps then move pieces between that list and the slots. m_selection maps each picked uid to its
 * slot, where slot 1 is the main piece and the others are used up; it has to agree with which slot
 * items are visible, as visibility decides which slot is free. The button leads through an
 * optional confirm box to compose, then after a delay to sendCompose, whose answer opens the
 * result popup. m_composing blocks a second compose during that delay.
 */
#include "ui/features/equipment/EquipComposeView.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/equipment/EquipComposeSuccessView.h"
#include "ui/features/equipment/EquipScreens.h"
#include "ui/store/EquipViews.h"
#include "ui/neighbours/WindowOpening.h"

using engine::Node;

using equipscreens::baseOf;
using equipscreens::equips;

namespace {

constexpr const char* kComposeRoot = "World_Composite";
constexpr const char* kComposeTemplate = "Root/Wnd/Equipment/Equipment";
constexpr const char* kComposeTips = "Root/Wnd/Equipment_Tips";
constexpr int kComposeCoinBarZ = 999;
// These bounds are node name suffixes, both included: Root/Particle_11 to Root/Particle_14 stay
// hidden from init until compose starts them.
constexpr int kComposeParticleFirst = 11;
constexpr int kComposeParticleLast = 14;

// Two pieces can be composed together when these three classification entries agree. Entry 4 is
// the one the result popup reads as quality.
EquipMultipleType multipleTypeOf(const config::equip::EquipBaseConfig& r) {
    return EquipMultipleType(r.Classification[0], r.Classification[1], r.Classification[4]);
}
// Empty when the piece has left the store or its config row is missing; callers treat both as a
// piece that can't be matched.
std::optional<EquipMultipleType> composeKindOf(uint64_t uid) {
    const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(uid);
    const config::equip::EquipBaseConfig* base = piece != nullptr ? baseOf(*piece) : nullptr;
    if (base == nullptr) return std::nullopt;
    return multipleTypeOf(*base);
}
// Equality is derived from the ordering that the maps in initEquipments use for their keys, so
// pieces grouped there also match here.
bool sameMultipleType(const EquipMultipleType& a, const EquipMultipleType& b) { return !(a < b) && !(b < a); }

// The tapped node carries its piece's id in its string tag. An empty result means the sender isn't
// a node or its tag gives no id, and the tap is then ignored.
std::optional<uint64_t> tappedUid(engine::Ref* sender) {
    auto* n = dynamic_cast<Node*>(sender);
    return n != nullptr ? equipscreens::equipIdOf(n->getStringTag()) : std::nullopt;
}

}  // namespace

EquipComposeView* EquipComposeView::create() { return engine::createObject<EquipComposeView>(); }

EquipComposeView::~EquipComposeView() = default;

bool EquipComposeView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipComposeView: %s did not load", kLayout);
        return true;
    }
    addChild(m_root, 0, kComposeRoot);
    m_cellTemplate = nodes::child(m_root, kComposeTemplate);
    if (m_cellTemplate != nullptr) {
        // The template itself stays hidden and is only cloned. With its anchor at the bottom left
        // corner and that anchor respected, a clone placed at (0, 0) lines up with its table cell.
        m_cellTemplate->setIgnoreAnchorPointForPosition(false);
        m_cellTemplate->setVisible(false);
        m_cellTemplate->setAnchorPoint(engine::Vec2(0, 0));
    }
    m_tips = nodes::child(m_root, kComposeTips);
    m_table = ui::common::tableInPlaceOf(nodes::child(m_root, "Root/Wnd/Equipment/List"), this, this, true);
    nodes::bindTouchAt(m_root, "Root/Wnd/Top/Btn_Close",
                       [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseBtn(s, t); });
    if (m_tips != nullptr) {
        m_tips->setVisible(false);
        if (auto* space = nodes::childAs<engine::ui::Widget>(m_tips, "Details/Space")) {
            // The tap that closes the tips isn't swallowed, so it can also reach the list or slot
            // underneath.
            space->setSwallowTouches(false);
            space->addClickEventListener([this](engine::Ref*) { nodes::show(m_tips, false); });
        }
    }
    if (auto* button = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Composite/Btn"))
        button->addClickEventListener([this](engine::Ref* s) { onClickComposeBtn(s); });
    m_redraw.open();
    if (Node* root = nodes::child(m_root, "Root")) {
        CoinBar* bar = CoinBar::create();
        if (bar != nullptr) {
            bar->show(static_cast<COINBAR_TYPE>(12), static_cast<COINBAR_TYPE>(13), static_cast<COINBAR_TYPE>(2), true, false);
            const engine::Size& size = root->getContentSize();
            // The root's full size used as a position is its top right corner.
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, kComposeCoinBarZ, "CoinBar");
        }
    }
    for (int i = kComposeParticleFirst; i <= kComposeParticleLast; ++i) nodes::showAt(m_root, "Root/Particle_" + std::to_string(i), false);
    if (auto* info = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Info"))
        info->addClickEventListener([this](engine::Ref*) {
            // The previous rules window is removed by name first, so repeated taps don't stack
            // copies.
            m_root->removeChildByName(CommonRulerTipsView::kRootName, true);
            CommonRulerTipsView* rules = ui::neighbours::openWindow<CommonRulerTipsView>(
                this, [](int rule) { return CommonRulerTipsView::createWithRule(rule); }, kRulesId);
            if (rules == nullptr) return;
            m_root->addChild(rules, 0, CommonRulerTipsView::kRootName);
        });
    ui::common::addBackKeyListener(this, [this] { closeSelf(); });
    return true;
}

void EquipComposeView::onClickCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) closeSelf();
}

// Slots count from 1. Whether this item is visible is the record of the slot being taken:
// onClickEquipNode searches for a hidden one, and uninstallEquip frees a slot by hiding it.
Node* EquipComposeView::slotItem(int slot) const {
    return nodes::child(m_root, "Root/Wnd/Composite/Slot_" + std::to_string(slot) + "/Item");
}

// Starts over: slots are emptied and the selection dropped before the list is rebuilt, so picks
// don't survive a call. Pieces without a config row are left out.
void EquipComposeView::initEquipments() {
    for (int s = 1; s <= m_composeCount; ++s) nodes::show(slotItem(s), false);
    m_kindCounts.clear();
    m_selection.clear();
    m_list.clear();
    std::map<EquipMultipleType, std::vector<uint64_t>> groups;
    for (const auto& [uid, piece] : equips().m_equipments) {
        const config::equip::EquipBaseConfig* base = baseOf(piece);
        if (base == nullptr) continue;
        const EquipMultipleType kind = multipleTypeOf(*base);
        ++m_kindCounts.try_emplace(kind, 0).first->second;
        groups.try_emplace(kind).first->second.push_back(uid);
    }
    // This needs a second pass because a kind qualifies only once every piece has been counted.
    // With a compose count of 3, a kind with four pieces adds all four and a kind with two adds
    // none. Both maps gain their keys together, so at() finds each kind, and walking in key order
    // keeps pieces of a kind next to each other.
    for (const auto& [kind, count] : m_kindCounts)
        if (count >= m_composeCount && kind.quality <= kTopListedQuality) {
            const auto& uids = groups.at(kind);
            m_list.insert(m_list.end(), uids.begin(), uids.end());
        }
    nodes::showAt(m_root, "Root/Wnd/Equipment/Empty", m_list.empty());
    if (m_table != nullptr) m_table->reloadData();
}

engine::Size EquipComposeView::cellSizeForTable(engine::ui::TableView*) {
    return m_cellTemplate != nullptr ? m_cellTemplate->getContentSize() : engine::Size();
}

long EquipComposeView::numberOfCellsInTableView(engine::ui::TableView*) {
    // Rounds up so that a part-filled last row still gets a cell: with 4 columns, 9 pieces give (9
    // + 3) / 4 = 3 rows, and an empty list gives 3 / 4 = 0.
    return static_cast<long>((m_list.size() + m_columns - 1) / m_columns);
}

// A reused cell keeps its cloned row with whatever was drawn before, so visibility, locks and the
// selected mark are set again on each call.
engine::ui::TableViewCell* EquipComposeView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    Node* row = cell->getChildByName("EquipCell");
    if (row == nullptr) {
        row = m_cellTemplate != nullptr ? m_cellTemplate->clone() : nullptr;
        if (row == nullptr) return cell;
        // The clone is taken from a hidden template and has to be shown explicitly.
        row->setVisible(true);
        row->setPosition(engine::Vec2(0, 0));
        cell->addChild(row, 0, "EquipCell");
    }
    std::optional<EquipMultipleType> selectedKind;
    // Picked pieces share one kind, which onClickEquipNode enforces, so the first entry stands for
    // the whole selection.
    if (!m_selection.empty()) selectedKind = composeKindOf(m_selection.begin()->first);
    for (int k = 1; k <= m_columns; ++k) {
        Node* slot = row->getChildByName("Cell_" + std::to_string(k));
        if (slot == nullptr) continue;
        // Rows count from 0 and columns from 1: with 4 columns, row 2 and column 3 give 2 * 4 + 3
        // - 1 = 10. Places past the end of the list, or whose piece is gone from the store, are
        // hidden below.
        const long index = idx * m_columns + k - 1;
        const pto::equip::EquipmentInfo* piece =
            index >= 0 && static_cast<size_t>(index) < m_list.size()
                ? equips().getEquipInfoById(m_list[static_cast<size_t>(index)])
                : nullptr;
        slot->setVisible(piece != nullptr);
        if (piece == nullptr) continue;
        slot->setTag(static_cast<int>(piece->equipconfigid()));
        storeview::setEquipNodeView(equips(), slot, piece, [this](engine::Ref* s) { onClickEquipNode(s); }, true);
        auto* hot = nodes::childAs<engine::ui::Widget>(slot, "Btn_Hot");
        // Touches pass through the button so that a drag starting on a piece can still scroll the
        // table.
        if (hot != nullptr) hot->setSwallowTouches(false);
        nodes::show(slot->getChildByName("point"), false);
        Node* locked = slot->getChildByName("Locked");
        if (m_selection.empty()) {
            nodes::show(locked, false);
            nodes::show(hot, true);
        } else {
            const config::equip::EquipBaseConfig* base = baseOf(*piece);
            if (base != nullptr && selectedKind) {
                // Once something is picked, pieces of other kinds show the lock and lose their
                // button, so they can't be tapped until the selection is empty again.
                const bool same = sameMultipleType(multipleTypeOf(*base), *selectedKind);
                nodes::show(locked, !same);
                nodes::show(hot, same);
            }
        }
        nodes::show(slot->getChildByName("Selected"), m_selection.count(piece->equipid()) != 0);
    }
    return cell;
}

// The offset is read before the reload and put back without animation, so the player's place in
// the list holds while the marks and locks are redrawn.
void EquipComposeView::reloadKeepingOffset() {
    if (m_table == nullptr) return;
    const engine::Vec2 offset = m_table->getContentOffset();
    m_table->reloadData();
    m_table->setContentOffset(offset, false);
}

// A piece drawn in a slot gets uninstallEquip as its tap handler, whereas the same piece in the
// list gets onClickEquipNode.
void EquipComposeView::drawSlot(int slot, const pto::equip::EquipmentInfo& piece) {
    storeview::setEquipNodeView(equips(), slotItem(slot), &piece, [this](engine::Ref* s) { uninstallEquip(s); }, true);
}

// Each call makes its own timeline, which lets two slot animations run at once when a worn piece
// trades places with the main one.
void EquipComposeView::playTimeline(const std::string& animation) {
    engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (timeline == nullptr || m_root == nullptr) return;
    m_root->runAction(timeline);
    timeline->play(animation, false);
}

void EquipComposeView::onClickEquipNode(engine::Ref* sender) {
    const auto uid = tappedUid(sender);
    if (!uid) return;
    const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(*uid);
    const auto kind = composeKindOf(*uid);
    if (piece == nullptr || !kind) return;
    // A second tap on a picked piece takes it out. This comes before the full check, so a piece
    // can still be removed when every slot is taken.
    if (m_selection.count(*uid) != 0) {
        uninstallEquip(sender);
        return;
    }
    if (!m_selection.empty()) {
        const auto first = composeKindOf(m_selection.begin()->first);
        if (!first || !sameMultipleType(*first, *kind)) return;
    }
    if (static_cast<int>(m_selection.size()) >= m_composeCount) {
        MessageTip::CreateTips(nodes::text(kTextFull));
        return;
    }
    if (auto* button = dynamic_cast<Node*>(sender); button != nullptr && button->getParent() != nullptr)
        nodes::show(button->getParent()->getChildByName("Selected"), true);
    // The lowest hidden slot wins, so after the main piece is taken out the next pick goes to slot
    // 1 and becomes the main one.
    int free = 0;
    for (int s = 1; s <= m_composeCount && free == 0; ++s)
        if (!nodes::shown(slotItem(s))) free = s;
    if (free != 0) {
        const bool mainTaken = nodes::shown(slotItem(1));
        auto* mainHot = nodes::childAs<engine::ui::Widget>(slotItem(1), "Btn_Hot");
        const auto oldMain = mainHot != nullptr ? equipscreens::equipIdOf(mainHot->getStringTag()) : std::nullopt;
        const pto::equip::EquipmentInfo* old = oldMain ? equips().getEquipInfoById(*oldMain) : nullptr;
        // For example, with piece A in slot 1 and slot 2 free, tapping a worn piece B puts B in
        // slot 1 and A in slot 2, and both map entries are rewritten to match. If slot 1 is the
        // free one, the worn piece simply goes there through the other branch.
        if (free >= 2 && piece->has_positiontype() && mainTaken && old != nullptr) {
            // A worn piece stays: it takes the main slot and the old main piece moves out.
            drawSlot(1, *piece);
            drawSlot(free, *old);
            nodes::show(slotItem(free), true);
            playTimeline("animation" + std::to_string(free));
            playTimeline("animation1");
            m_selection[*uid] = 1;
            m_selection[*oldMain] = free;
            showEquipInfoTip(*uid);
        } else {
            drawSlot(free, *piece);
            nodes::show(slotItem(free), true);
            m_selection[*uid] = free;
            showEquipInfoTip(*uid);
            playTimeline("animation" + std::to_string(free));
        }
    }
    reloadKeepingOffset();
}

// Handles taps from both the slots and the list, as both senders carry the id. Other pieces keep
// their slots, so a gap can remain for the next pick. The reload lifts the locks once the
// selection becomes empty.
void EquipComposeView::uninstallEquip(engine::Ref* sender) {
    const auto uid = tappedUid(sender);
    if (!uid) return;
    auto it = m_selection.find(*uid);
    if (it == m_selection.end()) return;
    nodes::show(slotItem(it->second), false);
    m_selection.erase(it);
    reloadKeepingOffset();
}

void EquipComposeView::showEquipInfoTip(uint64_t uid) {
    if (m_tips == nullptr) return;
    m_tips->setVisible(true);
    // Stops an opening animation still running from an earlier pick, so that the new one plays
    // alone.
    m_tips->stopAllActions();
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kTipsLayout)) {
        m_tips->runAction(timeline);
        timeline->play("animation0", false);
    }
    storeview::showEquipDetailInfo(equips(), m_tips, equips().getEquipInfoById(uid));
}

void EquipComposeView::onClickComposeBtn(engine::Ref*) {
    if (m_composing) return;  // a confirmed compose is still on its way out
    if (static_cast<int>(m_selection.size()) != m_composeCount) {
        MessageTip::CreateTips(nodes::text(kTextNotThree));
        return;
    }
    bool usesUpWork = false;
    for (const auto& [uid, slot] : m_selection) {
        // Only the pieces that get used up matter here: a main piece at level 30 raises no
        // question, while an assisting piece at level 2, or with an awake level above 0, does.
        if (slot == 1) continue;
        const pto::equip::EquipmentInfo* piece = equips().getEquipInfoById(uid);
        if (piece != nullptr && (piece->level() > 1 || piece->awakelevel() != 0)) usesUpWork = true;
    }
    if (!usesUpWork) {
        compose();
        return;
    }
    // The box's answer does nothing once the screen has gone, and composes only the pieces it
    // asked about: a selection changed meanwhile was never confirmed. It names the main piece,
    // as its request does.
    uint64_t mainId = 0;
    for (const auto& [uid, slot] : m_selection)
        if (slot == 1) mainId = uid;
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "mainequipid", std::to_string(mainId),
         [this, asked = m_selection]() -> std::string {
             return m_selection == asked ? "" : "the pieces changed while the box was open";
         }},
        nodes::text(kTextUseUpLevelled).c_str(), [this] { compose(); }, nullptr);
}

// Reached straight from the button or later from the confirm box, so the count and the pending
// flag are checked again. The flag is set only after a main piece is found, since nothing would
// clear it on the early returns.
void EquipComposeView::compose() {
    if (m_composing || static_cast<int>(m_selection.size()) != m_composeCount) return;
    uint64_t mainId = 0;
    std::vector<uint64_t> assists;
    for (const auto& [uid, slot] : m_selection) {
        if (slot == 1) mainId = uid;
        else assists.push_back(uid);
    }
    if (mainId == 0) {
        engine::log("EquipComposeView: no main piece in slot 1; nothing composed");
        return;
    }
    m_composing = true;
    for (int i = kComposeParticleFirst; i <= kComposeParticleLast; ++i) {
        Node* p = nodes::child(m_root, "Root/Particle_" + std::to_string(i));
        nodes::show(p, true);
        // Showing a node alone wouldn't replay an effect that already ran, so its particle system
        // is restarted too.
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(p)) particles->resetSystem();
    }
    data::StoreSlots::sceneManager().playSoundEffect(kSoundId);
    // The ids are captured by value, so the request names the pieces picked at this moment even if
    // the selection changes during the delay.
    scheduleOnce([this, mainId, assists](float) { sendCompose(mainId, assists); }, kSendDelay, kSendKey);
}

// The flag is cleared before anything can return, so the button works again whether or not a
// request goes out. Each piece is looked up once more because the store may have changed during
// the delay; one missing piece cancels the whole request.
void EquipComposeView::sendCompose(uint64_t mainId, const std::vector<uint64_t>& assists) {
    m_composing = false;
    if (equips().getEquipInfoById(mainId) == nullptr) {
        engine::log("EquipComposeView: piece %llu left the store before the compose; nothing sent",
                    static_cast<unsigned long long>(mainId));
        return;
    }
    for (uint64_t uid : assists)
        if (equips().getEquipInfoById(uid) == nullptr) {
            engine::log("EquipComposeView: piece %llu left the store before the compose; nothing sent",
                        static_cast<unsigned long long>(uid));
            return;
        }
    pto::equip::CEquipCompose request;
    request.set_mainequipid(mainId);
    for (uint64_t uid : assists) request.add_assitequipids(uid);
    // The composed piece's answer names the new piece: the oldest compose out takes it.
    static ui::common::AskKind<StringArgs> composeAsk(
        "the compose", &LogicEventSystem::EquipComposeSuccess,
        [](const StringArgs&) { return std::optional(ui::common::Answers::nothing()); });
    if (!composeAsk.ask(m_asker, static_cast<int64_t>(mainId), request,
                        [this](const StringArgs& a) { onEquipComposeSuccess(a); }, {.sayRefused = false})) {
        engine::log("EquipComposeView: CEquipCompose not sent, the logic connection refused it");
        bag::showRefusedSend();
    }
}

// Returns false when the answer carries no usable id or the popup can't be opened. The popup is
// filled as it is made, before being added as a child of this screen, so it is removed along with
// it.
bool EquipComposeView::onEquipComposeSuccess(const LogicEventArgs& args) {
    const auto* composed = dynamic_cast<const StringArgs*>(&args);
    const auto uid = composed != nullptr ? equipscreens::equipIdOf(composed->text) : std::nullopt;
    if (!uid) return false;
    EquipComposeSuccessView* popup = ui::neighbours::openWindow<EquipComposeSuccessView>(
        this,
        [](uint64_t piece) {
            EquipComposeSuccessView* made = EquipComposeSuccessView::create();
            if (made != nullptr) made->showEquipmentData(piece);
            return made;
        },
        *uid);
    if (popup == nullptr) return false;
    addChild(popup, 0, EquipComposeSuccessView::kClassName);
    return true;
}

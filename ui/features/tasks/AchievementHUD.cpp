/*
 * Shows the achievement window: the player's level and score, the next level award with its claim
 * button, a scrolling list of achievements three to a row, and a detail window for the tiers of
 * one kind. Everything drawn comes from the shared AchievementDataManager, and updateAchievement
 * redraws the header, the list and an open detail from it. The list treats reached and open
 * achievements as one run of indexes; fillEntry puts the index in the entry's tag, and
 * onClickAchieve turns it back into a kind for the detail. A claim is sent to the store and
 * tracked by claimAsk, so a second one waits for the first. Closing removes the window, whereas
 * the detail is only hidden and reused.
 */
#include "ui/features/tasks/AchievementHUD.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/item/ItemRecords.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableRows.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

namespace achievehud {

using config::achieve::AchievementAwardConfig;
using config::achieve::AchievementConfig;
using engine::ui::TouchEventType;
using nodes::child;
using zeph::xconf::TableConfigs;

AchievementDataManager& store() { return AchievementDataManager::s_Instance; }

// Ids are worked out in 64 bits: a long is 32 bits on 32-bit Android.
const AchievementAwardConfig* awardRow(int64_t id) {
    // The range is checked before narrowing to int; without it a large id could wrap round and
    // find the row of some other award.
    if (id < 0 || id > std::numeric_limits<int>::max()) return nullptr;
    return TableConfigs::get<AchievementAwardConfig>(static_cast<int>(id));
}

std::string textOf(int id, int64_t value) {
    // A missing text is formatted as an empty string, so the label goes blank and no null reaches
    // the formatter.
    const char* t = TextConfigLoader::s_pInstance.getTextByID(id);
    return TextFormatUtil::getSingleton()->formatText(t != nullptr ? t : "", value);
}

// Year.month.day of a first reached time in local time, without leading zeros.
std::string dateOf(int64_t ms) {
    // The record's time is in milliseconds while localtime_r takes seconds. The struct counts
    // years from 1900 and months from 0, hence the additions below. A time that cannot be
    // converted gives an empty string.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    return std::to_string(local.tm_year + 1900) + "." + std::to_string(local.tm_mon + 1) + "." +
           std::to_string(local.tm_mday);
}

// The back of a tier: tier 1 shows the third back, 2 the second, others the first.
const char* backOf(int tier) {
    return tier == 1 ? "Cell_1/Icon_Back/Icon_Back_3" : tier == 2 ? "Cell_1/Icon_Back/Icon_Back_2"
                                                               : "Cell_1/Icon_Back/Icon_Back_1";
}

// The detail window passes bright to undo the grey left on the backs of tiers drawn before. The
// list does not need it, because fillEntry sets the brightness of the one back it shows.
void hideBacks(engine::Node* icon, bool bright) {
    for (const char* b : {"Cell_1/Icon_Back/Icon_Back_1", "Cell_1/Icon_Back/Icon_Back_2", "Cell_1/Icon_Back/Icon_Back_3"}) {
        engine::Node* back = child(icon, b);
        if (bright) nodes::setBright(back, true);
        nodes::show(back, false);
    }
}

// The new root becomes a child of the owner, which keeps it alive. On failure the caller's pointer
// stays null, so the next opening tries to load the layout again.
engine::Node* build(engine::Node* owner, const char* path, const char* name) {
    engine::Node* root = HelpFunc::CreateUINode(path, true);
    if (root == nullptr) {
        engine::log("AchievementHUD: %s does not load; the window stays empty", path);
        return nullptr;
    }
    owner->addChild(root, 0, name);
    return root;
}

void removeChildrenOf(engine::Node* n) {
    if (n != nullptr) n->removeAllChildren();
}

// A particle effect to attach: the file it loads from and the child name under which addParticles
// later recognises it as present.
struct Particle {
    const char* name;
    const char* file;
};
constexpr Particle kBestParticles[] = {
    {"star", "Gui/particle/chengjiu/star.plist"},   {"quan", "Gui/particle/chengjiu/quan.plist"},
    {"glow1", "Gui/particle/chengjiu/glow1.plist"}, {"glow2", "Gui/particle/chengjiu/glow2.plist"},
    {"dian", "Gui/particle/chengjiu/dian.plist"},
};
constexpr Particle kBetterParticles[] = {
    {"star1", "Gui/particle/chengjiu/star1.plist"},
    {"quan1", "Gui/particle/chengjiu/quan1.plist"},
};

// Each missing one once, centred a little low; a file that does not load is skipped.
template <size_t N>
void addParticles(engine::Node* effect, const Particle (&particles)[N]) {
    if (effect == nullptr) return;
    const engine::Size& size = effect->getContentSize();
    for (const Particle& p : particles) {
        // The lookup by name makes repeated calls harmless, which matters because fillEntry calls
        // this each time it draws an entry. A file that failed to load leaves no child, so it is
        // tried again at the next draw.
        if (effect->getChildByName(p.name) != nullptr) continue;
        engine::ParticleSystem* system = engine::ParticleSystem::create(p.file);
        if (system == nullptr) continue;
        system->setPosition(engine::Vec2(size.width / 2, size.height / 2 - 5));
        system->setPositionType(engine::ParticleSystem::PositionType::Relative);
        effect->addChild(system, 0, p.name);
    }
}

// Shows a tier's effect node with its particles started over.
void showEffect(engine::Node* effect) {
    if (effect == nullptr) return;
    effect->setVisible(true);
    // Children that are not particle systems are passed over by the cast and just become visible
    // with their parent.
    for (engine::Node* c : effect->getChildren())
        if (auto* system = dynamic_cast<engine::ParticleSystem*>(c)) system->resetSystem();
}

// A claim of a level award: the store's prize answer names the award it granted (or the
// achievement, or nothing: then it answers the oldest claim); a list sync answers none.
ui::common::AskKind<AchievementArgs>& claimAsk() {
    // A function-local static, so all windows share one kind of question, while the asker passed
    // with each call tells them apart.
    static ui::common::AskKind<AchievementArgs> kind(
        "an achievement award claimed", &LogicEventSystem::OpenAchievement,
        [](const AchievementArgs& a) -> std::optional<ui::common::Answers> {
            using ui::common::Answers;
            // Only a prize answer can settle a claim. The award id is tested first as it names the
            // claim exactly; the achievement id is used only when the award id is 0.
            if (a.answer != AchievementArgs::Answer::kPrize) return std::nullopt;
            if (a.awardId != 0) return Answers::of(a.awardId);
            if (a.achieveId != 0) return Answers::of(ui::common::AskAbout(a.achieveId, "achievement"));
            return Answers::nothing();
        });
    return kind;
}

}  // namespace achievehud

using namespace achievehud;

AchievementHUD* AchievementHUD::create() { return engine::createObject<AchievementHUD>(); }

// The layout, table and listeners are built once; a later call only redraws. If the layout does
// not load, the function returns before anything is bound or opened, and another call may try
// again.
void AchievementHUD::show() {
    if (m_layout == nullptr) {
        m_layout = build(this, kLayout, "Achievement");
        if (m_layout == nullptr) return;
        nodes::bindTouchAt(m_layout, "Root/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
        nodes::bindTouchAt(m_layout, "Root/Achievement/Btn_Get",
                           [this](engine::Ref* s, TouchEventType t) { onClickAward(s, t); });
        m_list = child(m_layout, "Root/List");
        nodes::show(m_list, false);
        m_cellTemplate = child(m_layout, "Root/Cell");
        nodes::show(m_cellTemplate, false);
        // The template's effect nodes are emptied before the table clones any row from it.
        // Otherwise each clone would carry the layout's own children there, next to the particles
        // addParticles puts in.
        for (int c = 1; c <= 3; ++c) {
            engine::Node* sub = child(m_cellTemplate, "Cell_" + std::to_string(c));
            removeChildrenOf(child(sub, "Icon/Cell_1/Icon_effect/best"));
            removeChildrenOf(child(sub, "Icon/Cell_1/Icon_effect/better"));
        }
        engine::Node* root = child(m_layout, "Root");
        if (m_list != nullptr && root != nullptr) {
            m_table = engine::ui::TableView::create(this, m_list->getContentSize());
            m_table->setDelegate(this);
            m_table->setTag(0);
            // The anchor is the table's top left corner, so the table hangs down from the position
            // of the "List" placeholder.
            m_table->setAnchorPoint(engine::Vec2(0, 1));
            m_table->setIgnoreAnchorPointForPosition(false);
            m_table->setPosition(m_list->getPosition());
            m_table->setDirection(engine::ui::TableView::Direction::Vertical);
            m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
            m_table->reloadData();
            root->addChild(m_table);
        }
        using ui::neighbours::ActivityRoomCalls;
        engine::Node* bar = root != nullptr ? ui::neighbours::Neighbour<ActivityRoomCalls>::get().createCoinBar(3, 2, 1)
                                            : nullptr;
        if (bar != nullptr) {
            const engine::Size& size = root->getContentSize();
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, kCoinBarZOrder, "CoinBar");
        }
        // The listener belongs to the window itself; the detail has its own, which only hides the
        // detail.
        ui::common::addBackKeyListener(this, [this] { close(); });
    }
    if (!m_redraw.isOpen())
        m_redraw.open();
    else
        m_redraw.redraw();
    // Checked here and not in updateAchievement, so the player gets the tip once per call of show
    // and not at each redraw.
    if (nextAwardHasBrokenEntry()) {
        engine::log("AchievementHUD: the next level award has an entry without its falling item");
        MessageTip::CreateTips("falling item config error!");
    }
}

bool AchievementHUD::nextAwardHasBrokenEntry() {
    const int64_t received = store().receivedAward;
    // Dividing by 10000 takes the level out of the received award's id: 50163 gives 5, so the row
    // for level 6 is asked for. With nothing received, 0 leads to level 1.
    const AchievementAwardConfig* next = awardRow(data::levelRowId(received / 10000 + 1, AchievementDataManager::kAwardSuffix));
    if (next == nullptr || next->AwardGroup == nullptr) return false;
    const auto& entries = next->AwardGroup->Entries;
    // The window has six award slots, so a broken entry beyond the sixth is not drawn and not
    // reported.
    const size_t shown = std::min<size_t>(6, entries.size());
    for (size_t k = 0; k < shown; ++k) {
        const auto& entry = entries[k];
        if (!entry || entry->Bag == nullptr || !entry->Bag->Drop) return true;
    }
    return false;
}

// Redraws the whole window from the store's present values, so it can be called at any time after
// the layout exists; before that it does nothing.
void AchievementHUD::updateAchievement() {
    if (m_layout == nullptr) return;
    const int64_t score = store().score;
    const int64_t received = store().receivedAward;
    const int64_t level = store().level;
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, child(m_layout, "Root/Achievement/ImageView"), self.headIcon, "",
                           self.customHeadIcon, 1, false, self.vipLevel, self.vipFrozen);
    nodes::setTextAt(m_layout, "Root/Achievement/Level/Tag", textOf(kTextLevel, level));
    engine::Node* barNode = child(m_layout, "Root/Achievement/Bar_Back/Bar");
    const AchievementAwardConfig* bar = awardRow(data::levelRowId(level, AchievementDataManager::kAwardSuffix));
    // The percentage is worked out in whole numbers, so fractions are dropped: a score of 37 of 80
    // gives 3700 / 80 = 46. A missing row or a maximum of 0 empties the bar instead of dividing by
    // zero.
    if (auto* loading = dynamic_cast<engine::ui::LoadingBar*>(barNode))
        loading->setPercent(bar != nullptr && bar->MaxScore != 0 ? static_cast<float>(score * 100 / bar->MaxScore) : 0.f);
    nodes::setTextAt(barNode, "Exp", bar != nullptr ? std::to_string(score) + "/" + std::to_string(bar->MaxScore) : "");
    // The text names the level at which the next award can be claimed, one above the award's own
    // level. With 50163 received the next award is that of level 6, and the button below needs 6 <
    // level, so the text says 7.
    nodes::setTextAt(m_layout, "Root/Achievement/Reward", textOf(kTextReward, received / 10000 + 2));
    // Every award slot is drawn in each state: a slot the next award does not fill (or no next
    // award) shows nothing of an award drawn before.
    const AchievementAwardConfig* next = awardRow(data::levelRowId(received / 10000 + 1, AchievementDataManager::kAwardSuffix));
    // An empty list stands in for a missing award, so the loop below needs no special case: every
    // slot is then hidden and its item removed. It is static so that the reference taken from it
    // stays valid.
    static const decltype(config::item::FallingGroupCombineConfig::Entries) kNoEntries;
    const auto& entries = next != nullptr && next->AwardGroup != nullptr ? next->AwardGroup->Entries : kNoEntries;
    for (size_t k = 1; k <= 6; ++k) {
        engine::Node* cell = child(m_layout, "Root/Achievement/Cell_" + std::to_string(k));
        if (cell == nullptr) continue;
        const auto* entry = entries.size() >= k ? entries[k - 1].get() : nullptr;
        // An entry that exists but is broken still shows its slot, only without an item; slots
        // beyond the end of the list are hidden.
        nodes::show(cell, entries.size() >= k);
        // A broken row is told at opening (show); a redraw only leaves its slot empty.
        if (entry == nullptr || entry->Bag == nullptr || !entry->Bag->Drop) {
            cell->removeChildByName("ItemCell", true);
            continue;
        }
        const auto& values = entry->Bag->Drop->Values;
        storeview::setItemView(ItemManager::s_pItemManager, cell, values[0], values[2], true);
    }
    nodes::show(child(m_layout, "Root/Achievement/Btn_Get"), received / 10000 + 1 < level);
    updateList();
    // An open detail is redrawn for the kind it was opened with, so it follows the store as well;
    // a hidden one is left until it is next shown.
    if (m_detail != nullptr && m_detail->isVisible()) updateDetail(m_detailKind);
}

void AchievementHUD::updateList() {
    const long entries = static_cast<long>(store().awarded().size() + store().loss().size());
    // Rounds up to whole rows of three: 7 entries make (7 + 2) / 3 = 3 rows, 6 make 2, and none
    // make 0.
    m_rows = (entries + 2) / 3;
    if (m_table != nullptr) m_table->reloadData();
}

engine::Size AchievementHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return m_cellTemplate != nullptr ? m_cellTemplate->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* AchievementHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(table, m_cellTemplate, row);
    if (row == nullptr) return cell;
    for (int c = 1; c <= 3; ++c) {
        engine::Node* sub = child(row, "Cell_" + std::to_string(c));
        if (sub == nullptr) continue;
        if (auto* w = dynamic_cast<engine::ui::Widget*>(sub)) {
            w->setTouchEnabled(true);
            // The entry must not swallow the touch, since the table needs it too, for scrolling
            // and for tableCellTouched. This listener only animates the icon; opening the detail
            // happens there.
            w->setSwallowTouches(false);
            // Capturing the raw pointer is sound because the listener is held by that same node
            // and so does not outlive it.
            w->addTouchEventListener([sub](engine::Ref*, TouchEventType t) {
                engine::Node* icon = sub->getChildByName("Icon");
                if (icon == nullptr) return;
                if (t == TouchEventType::Began) {
                    icon->runAction(engine::ScaleTo::create(0.1f, 1.02f));
                } else if (t == TouchEventType::Ended) {
                    // A quick tap can end before the 0.1 second growth has finished. Without
                    // stopping it, the action would go on and leave the icon enlarged after the
                    // scale is reset.
                    icon->stopAllActions();
                    icon->setScale(1.0f);
                } else if (t == TouchEventType::Canceled) {
                    icon->runAction(engine::ScaleTo::create(0.1f, 1.0f));
                }
            });
        }
        // Turns row and column into one running index from 0: row 2, column 3 gives 2 * 3 + 3 - 1
        // = 8.
        fillEntry(sub, static_cast<int>(idx) * 3 + c - 1);
    }
    return cell;
}

// The index runs through the reached entries first and then the open ones. With 5 reached and 4
// open, index 6 is the open entry 6 - 5 = 1, and index 9 is past the end. The same split is made
// in onClickAchieve, so the two must be changed together.
void AchievementHUD::fillEntry(engine::Node* sub, int index) {
    const int reached = static_cast<int>(store().awarded().size());
    const int total = reached + static_cast<int>(store().loss().size());
    if (index >= total) {
        // Fills out the last row. Hiding the entry also takes it out of the touch test in
        // tableCellTouched, so its old tag cannot be used.
        sub->setVisible(false);
        return;
    }
    sub->setVisible(true);
    sub->setTag(index);
    // Rows are reused for other entries, so all marks, backs and effects are cleared first and
    // only those that fit this entry are shown again below.
    for (const char* n : {"Date", "Get", "Notget", "New"}) nodes::show(child(sub, n), false);
    engine::Node* icon = child(sub, "Icon");
    hideBacks(icon, false);
    engine::Node* best = child(icon, "Cell_1/Icon_effect/best");
    engine::Node* better = child(icon, "Cell_1/Icon_effect/better");
    // The particles are added for both tiers whatever this entry's tier is, then hidden; only a
    // reached entry of tier 1 or 2 has its effect shown and restarted.
    addParticles(best, kBestParticles);
    addParticles(better, kBetterParticles);
    nodes::show(best, false);
    nodes::show(better, false);
    const bool isReached = index < reached;
    const int id = isReached ? store().awarded()[index]->id : store().loss()[index - reached]->id;
    const int tier = isReached ? store().awarded()[index]->tier : store().loss()[index - reached]->tier;
    if (const auto* row = TableConfigs::get<AchievementConfig>(id)) {
        nodes::setTextAt(sub, "Name", row->Name);
        nodes::loadFrame(child(icon, "Cell_1/Icon/Icon"), row->Icon);
    }
    engine::Node* back = child(icon, backOf(tier));
    if (isReached) {
        const pto::assign::AchieveInfo* record = nullptr;
        nodes::show(child(sub, "Date"), true);
        if (store().findInAchieveInfo(id, &record)) nodes::setTextAt(sub, "Date", dateOf(record->firstreachedtime()));
        // The new mark lasts as long as the store keeps the id as new; close clears those ids.
        nodes::show(child(sub, "New"), store().isNewAchieve(id));
        nodes::show(child(sub, "Get"), true);
        nodes::show(back, true);
        nodes::setBright(back, true);
        if (tier == 1) showEffect(best);
        if (tier == 2) showEffect(better);
        nodes::setBright(child(icon, "Cell_1/Icon/Icon"), true);
    } else {
        nodes::show(back, true);
        // An open entry keeps its tier's back and picture but both greyed, and gets no effect.
        nodes::setBright(back, false);
        nodes::setBright(child(icon, "Cell_1/Icon/Icon"), false);
        nodes::show(child(sub, "Notget"), true);
    }
}

void AchievementHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr || touch == nullptr) return;
    for (int c = 1; c <= 3; ++c) {
        engine::Node* sub = child(row, "Cell_" + std::to_string(c));
        if (sub == nullptr || !sub->isVisible() || sub->getParent() == nullptr) continue;
        engine::Rect box = sub->getBoundingBox();
        // The bounding box is in the parent's coordinates and the touch in world coordinates, so
        // the origin is converted through the parent. Only the origin is moved; the size is used
        // as it is.
        const engine::Vec2 origin = sub->getParent()->convertToWorldSpace(box.origin);
        box.origin = origin;
        // The touch has already ended as a tap on the table, so the type is passed as Ended, the
        // only one onClickAchieve acts on.
        if (box.containsPoint(touch->getLocation())) onClickAchieve(sub, TouchEventType::Ended);
    }
}

void AchievementHUD::showDetailWindow(int kind) {
    // Told here, where the player touched the entry: a redraw of the detail only draws.
    if (store().kindIndex().find(kind) == store().kindIndex().end()) {
        hideDetailWindow();
        MessageTip::CreateTips("no config data");
        return;
    }
    if (m_detail == nullptr) {
        m_detail = build(this, kDetailLayout, "AchievementDetail");
        if (m_detail == nullptr) return;
        nodes::bindTouchAt(m_detail, "Root/Btn_Close",
                           [this](engine::Ref* s, TouchEventType t) { onClickDetailBack(s, t); });
        ui::common::addBackKeyListener(m_detail, [this] { hideDetailWindow(); });
    }
    m_detail->setVisible(true);
    // Remembered so that updateAchievement can redraw the detail without a new touch.
    m_detailKind = kind;
    updateDetail(kind);
}

// Draws up to three tiers of a kind, the first id being tier 1. The layout has a separate holder
// for one, two or three tiers, and the cells run the other way: with three ids, the first goes to
// "Cell_3" and the last to "Cell_1".
void AchievementHUD::updateDetail(int kind) {
    if (m_detail == nullptr) return;
    auto it = store().kindIndex().find(kind);
    if (it == store().kindIndex().end()) return;
    const std::vector<int>& ids = it->second;
    const int n = std::min<int>(3, static_cast<int>(ids.size()));
    for (int d = 1; d <= 3; ++d) nodes::show(child(m_detail, "Root/Detail_" + std::to_string(d)), d == n);
    engine::Node* holder = child(m_detail, "Root/Detail_" + std::to_string(n));
    const AchievementConfig* header = nullptr;
    for (int k = 1; k <= n; ++k) {
        const int id = ids[k - 1];
        const AchievementConfig* row = TableConfigs::get<AchievementConfig>(id);
        engine::Node* cell = child(holder, "Cell_" + std::to_string(n - k + 1));
        if (cell == nullptr) continue;
        nodes::show(child(cell, "Finish"), false);
        nodes::show(child(cell, "Jindu"), false);
        // The cells are reused from kind to kind, so anything greyed for an open tier is made
        // bright again before this tier's state is known.
        nodes::setBright(child(cell, "_Name_Back"), true);
        engine::Node* icon = child(cell, "icon_0");
        hideBacks(icon, true);
        nodes::show(child(icon, "Cell_1/Icon_effect/best"), false);
        nodes::show(child(icon, "Cell_1/Icon_effect/better"), false);
        nodes::setBright(child(icon, "Cell_1/Icon/Icon"), true);
        engine::Node* back = child(icon, backOf(k));
        nodes::show(back, true);
        if (row != nullptr) {
            nodes::setTextAt(cell, "Name", row->Name);
            nodes::setTextAt(cell, "Detail", row->Description);
            nodes::loadFrame(child(icon, "Cell_1/Icon/Icon"), row->Icon);
        }
        const pto::assign::AchieveInfo* record = nullptr;
        if (store().findInAchieveInfo(id, &record)) {
            if (!record->isrecvaward()) cell->setTag(id);
            nodes::show(child(cell, "Finish"), true);
            nodes::setTextAt(cell, "Finish/Date", dateOf(record->firstreachedtime()));
            if (k == 1) showEffect(child(icon, "Cell_1/Icon_effect/best"));
            if (k == 2) showEffect(child(icon, "Cell_1/Icon_effect/better"));
            // Ids are walked from tier 1 on, so the first reached one found is the best the player
            // has, and it gives the window its title.
            if (header == nullptr) header = row;
            continue;
        }
        // Each open tier shows its own linked progress; without a link it has none.
        int progress = 0;
        const pto::assign::AchieveInfo* linked = nullptr;
        // The progress is read from the record of the achievement this one links to, not from its
        // own, which does not exist while the tier is open. A link without a record leaves it at
        // 0.
        if (row != nullptr && row->ProgressSource != nullptr && store().findInAchieveInfo(row->ProgressSource->Id, &linked))
            progress = linked->reachedvalue();
        // Progress type 2 is shown as a single step, "0/1" at the start, whatever the row's target
        // value is; a missing row gives a target of 0.
        const int target = row == nullptr ? 0 : row->ProgressType == 2 ? 1 : row->TargetValue;
        nodes::setTextAt(cell, "Jindu", std::to_string(progress) + "/" + std::to_string(target));
        nodes::show(child(cell, "Jindu"), true);
        nodes::setBright(child(icon, "Cell_1/Icon/Icon"), false);
        nodes::setBright(child(cell, "_Name_Back"), false);
        nodes::setBright(back, false);
    }
    // With no tier reached the title comes from the last id, which is the lowest tier drawn.
    if (header == nullptr) header = TableConfigs::get<AchievementConfig>(ids[n - 1]);
    if (header != nullptr) {
        nodes::setTextAt(m_detail, "Root/Name/Name", header->Name);
        nodes::setTextAt(m_detail, "Root/Name/Tag", header->Tag);
    }
}

void AchievementHUD::hideDetailWindow() { nodes::show(m_detail, false); }

// Unlike hideDetailWindow, this removes the window from its parent for good and clears the new
// marks.
void AchievementHUD::hide() { close(); }

void AchievementHUD::close() {
    store().clearNewAchieveID();
    // Removal from the parent may drop the last reference. The local one keeps the object alive
    // until this method has returned from the removal.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

void AchievementHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void AchievementHUD::onClickAward(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int received = store().receivedAward;
    // Replaces the last four digits and moves one level up: 50163 becomes 50000 + 10163 = 60163,
    // and 0 becomes 10163. The level is not tested here; updateAchievement shows the button only
    // when the award is due.
    const int award = received - received % 10000 + 10163;
    // One claim of an award at a time: its answer redraws the window from the store.
    if (claimAsk().out(m_asker, award)) return;
    // The general refusal message is switched off, because a claim that could not be asked is
    // reported by the window's own text below.
    if (!claimAsk().ask(
            m_asker, award, [award] { return store().sendAchievePrize(award); }, nullptr, {.sayRefused = false})) {
        const char* text = TextConfigLoader::s_pInstance.getTextByID(kTextNotSent);
        MessageTip::CreateTips(text != nullptr ? text : "");
    }
}

void AchievementHUD::onClickAchieve(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The tag was set at drawing time while the lists are read now, so both bounds are checked and
    // an index outside them is ignored.
    const int i = nodes::tagOf(sender);
    const int reached = static_cast<int>(store().awarded().size());
    if (i < 0) return;
    if (i < reached) {
        showDetailWindow(store().awarded()[i]->kind);
    } else if (i < reached + static_cast<int>(store().loss().size())) {
        showDetailWindow(store().loss()[i - reached]->kind);
    }
}

void AchievementHUD::onClickDetailBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hideDetailWindow();
}

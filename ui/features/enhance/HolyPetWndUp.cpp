/*
 * Runs the window in which one site of a pet is unlocked or raised. initLayer keeps the opener's
 * arguments, builds the layout, binds the buttons and last of all opens the redraw door;
 * drawWindow then takes the level from the card store and refreshUI picks the unlock, upgrade or
 * full-level view with its cost and fight power. The up button sends a request, and onFreshHolyPet
 * takes the answer: it sets the new level, starts the animations and shows the gain panel. Where a
 * level change also changes the view, refreshUI waits for an event of the animation.
 */
#include "ui/features/enhance/HolyPetWndUp.h"

#include <chrono>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/sources/CDetectionDataInManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/features/enhance/EnhanceAsks.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/EnhanceCards.h"
#include "ui/store/ItemCells.h"
#include "util/NumberDisplay.h"
#include "util/TextFormatUtil.h"

namespace holypetup {

// A steady clock does not jump when the system time is set, so the gap between two presses can be
// trusted to be real elapsed time.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Shared by all windows of this class, so a replacement stays in force until setMonotonicClock is
// called again.
HolyPetWndUp::MonotonicClock g_clock = nullptr;
int64_t nowMs() { return g_clock != nullptr ? g_clock() : steadyMs(); }

// A record in the store is not enough: the card must be held and its level must not be 0.
bool owned(const SEnhanceInfoWithConfig* r) { return r != nullptr && r->hasCard && r->info.level() != 0; }

std::string withValue(int textId, const std::string& value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

// White is set as well as red because the same label is reused at each redraw and must lose the
// red once there is enough. A node that is null or not a text is left alone.
void tint(engine::Node* n, bool shortOf) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n))
        t->setTextColor(shortOf ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(255, 255, 255, 255));
}

}  // namespace holypetup

// The returned clock lets a caller put the earlier one back. A window that has already noted a
// press compares that stamp with the new clock's time.
HolyPetWndUp::MonotonicClock HolyPetWndUp::setMonotonicClock(MonotonicClock clock) {
    MonotonicClock previous = holypetup::g_clock;
    holypetup::g_clock = clock;
    return previous;
}

// The window is still empty here: there is no layout, and pet, site and level are -1 until
// initLayer runs.
HolyPetWndUp* HolyPetWndUp::create() {
    return engine::createObject<HolyPetWndUp>();
}

HolyPetWndUp::~HolyPetWndUp() = default;

// Only the guide's notice is registered here. The redraw door waits for the end of initLayer, when
// there is a layout to draw on.
bool HolyPetWndUp::init() {
    // The upgrade guide's taps stand for this window's own buttons.
    m_notices.onEvent(&LogicEventSystem::PetUpGuideStep, [this](const LogicEventArgs& a) { onPetUpGuideClicked(a); });
    // A pet the card store no longer holds (a sync without it, a logout's clear) leaves the window
    // open on its arguments, as a copy opened on them draws; its up button then sends nothing.
    return true;
}

// Null before the layout is loaded and for a path the layout does not have, so callers must be
// ready for null.
engine::Node* HolyPetWndUp::at(const char* path) const {
    return m_root != nullptr ? m_root->getChildByPath(path) : nullptr;
}

// Returns false when the layout does not load; no button is bound and no redraw door opened by
// then, and the maker in installEnhanceWindows hands out no window. The index is kept as a plain
// pointer, not a copy, so the row it belongs to must outlive the window.
bool HolyPetWndUp::initLayer(int petId, const Index* index, int site, int level, bool fromTips) {
    m_petId = petId;
    m_index = index;
    m_site = site;
    m_level = level;
    // Kept apart from m_level, which draws and answers overwrite, so that drawWindow can fall back
    // to it.
    m_openedLevel = level;
    m_fromTips = fromTips;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("HolyPetWndUp: %s does not load; the window is empty", kLayout);
        return false;
    }
    addChild(m_root, 0, "Ability_HolyPet_WndUp");
    if (m_index != nullptr && (site == 1 || site == 2)) {
        // Sites count from 1 and the index from 0: site 2 reads entry 1. For another site, or an
        // index that is too short, m_siteCost stays null and no cost is shown.
        const size_t i = static_cast<size_t>(site - 1);
        if (i < m_index->Sites.size()) m_siteCost = m_index->Sites[i].get();
    }
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &HolyPetWndUp::onClickCloseButton);
    nodes::bindTouchAt(m_root, "Root/Btn_Up", this, &HolyPetWndUp::onClickUpButton);
    for (const char* get : {"Root/Cost_2/Bar_1/Btn_Get", "Root/Cost_3/Bar_1/Btn_Get"})
        if (engine::Node* b = at(get)) nodes::bindTouch(b, this, &HolyPetWndUp::onClickGetButton);
    if (engine::Node* arrow = at("Root/Upgrade/Info/Arrow")) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kArrowLayout)) {
            arrow->runAction(t);
            t->play("Play", true);
        }
    }
    // The layout alone: the coin bar draws itself.
    m_layoutLook.read(m_root);
    engine::Node* root = at("Root");
    // A layout that already has a node of this name keeps it, and no second bar is added.
    if (root != nullptr && root->getChildByName("CoinBar") == nullptr) {
        if (engine::Node* bar = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(0, 2, 1)) {
            const engine::Size& size = root->getContentSize();
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, 999, "CoinBar");
        }
    }
    // The back key takes the same path as the close button, so the closing event is fired for it
    // too.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, TouchType::Ended); });
    // Opened last because drawWindow needs the layout, the site's cost and the saved layout look,
    // all of which are set above.
    m_redraw.open();
    return true;
}

// A store that does not exist yet is treated like one without the pet. For example, a window
// opened at level 3 draws 4 once the store says 4, and 3 again if the record goes.
void HolyPetWndUp::drawWindow() {
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* pet = store != nullptr ? store->FindEnhanceInfoByID(m_petId) : nullptr;
    if (m_site == 1 || m_site == 2)
        m_level = pet != nullptr ? CEnhanceMgr::getEnhanceSiteLevel(pet, m_site - 1, false) : m_openedLevel;
    // The pet's power, skill and pieces are drawn only with its record: without it they are the
    // layout's.
    if (pet == nullptr) m_layoutLook.putBack(m_root);
    refreshUI();
}

// Level 0 shows the unlock view, 1 to 9 the upgrade view and 10 or more the full-level view.
// Besides drawWindow, the animation code calls this, to bring in the new level's view at the right
// moment.
void HolyPetWndUp::refreshUI() {
    // Leaves the nodes as they are when there is no cost index or the site or level was never
    // given.
    if (m_index == nullptr || m_site == -1 || m_site > 2 || m_level == -1) return;
    for (const char* row : {"Root/Cost_1", "Root/Cost_2", "Root/Cost_3"}) nodes::show(at(row), false);
    // Cost data that cannot be read shows no row and keeps the up button from sending.
    const Cost* cost = nullptr;
    if (m_level == 0) {
        if (m_siteCost != nullptr) cost = m_siteCost->OpenCost;
        freshUnlockView(m_level, cost);
    } else if (m_level < 10) {
        // Entry k - 1 is the price of going from level k to k + 1: level 1 reads entry 0 and level
        // 9 entry 8. A list too short for the level leaves the cost null.
        if (m_siteCost != nullptr && static_cast<size_t>(m_level) <= m_siteCost->LevelUpCosts.size())
            cost = m_siteCost->LevelUpCosts[static_cast<size_t>(m_level - 1)];
        freshUpGradeView(m_level, cost);
    } else {
        freshLvMaxView();
    }
    showPetFightPower(m_petId, m_site);
}

// The frame, level icon and number follow the level passed in, which may be the next one and not
// the pet's own.
void HolyPetWndUp::fillPicture(engine::Node* picture, int level, const std::string& frame) {
    if (picture == nullptr) return;
    nodes::loadFrame(picture->getChildByName("Slot"), frame);
    if (engine::Node* lv = picture->getChildByPath("Slot/Lv")) nodes::loadFrame(lv, storeview::getSiteLvIconPath(level));
    nodes::setText(picture->getChildByPath("Level/Num"), std::to_string(level));
}

// Each of the three views sets the visibility of all three parts, because the same window passes
// from one to the next and the part shown before must go.
void HolyPetWndUp::freshUnlockView(int, const Cost* cost) {
    // The full level's view hid it: a site below the full level raises again.
    nodes::show(at("Root/Btn_Up"), true);
    nodes::show(at("Root/Unlock"), true);
    nodes::show(at("Root/Upgrade"), false);
    nodes::show(at("Root/LvMax"), false);
    nodes::setText(at("Root/Title"), nodes::text(1203));
    nodes::setText(at("Root/Tips"), nodes::text(1204));
    nodes::setText(at("Root/Btn_Up/Tag"), nodes::text(1131));
    // The picture shows level 1, which the unlock leads to, and not the current level 0.
    fillPicture(at("Root/Unlock/Slot"), 1, "Ver_6/_Ability/card_1.png");
    nodes::setText(at("Root/Unlock/Info/Tag"), nodes::text(1117));
    freshCoinBar(cost);
}

// Slot_1 shows the present level and Slot_2 the next. refreshUI calls this for levels below 10
// only, so level + 1 is at most 10 and still has its text.
void HolyPetWndUp::freshUpGradeView(int level, const Cost* cost) {
    nodes::show(at("Root/Btn_Up"), true);
    nodes::show(at("Root/Upgrade"), true);
    nodes::show(at("Root/Unlock"), false);
    nodes::show(at("Root/LvMax"), false);
    nodes::setText(at("Root/Title"), nodes::text(1201));
    nodes::setText(at("Root/Tips"), nodes::text(1202));
    nodes::setText(at("Root/Btn_Up/Tag"), nodes::text(1131));
    fillPicture(at("Root/Upgrade/Slot_1"), level, getSiteFrameIconPath(level));
    nodes::setText(at("Root/Upgrade/Info/Tag_1"), getAccessPetSlotInfo(level));
    fillPicture(at("Root/Upgrade/Slot_2"), level + 1, getSiteFrameIconPath(level + 1));
    nodes::setText(at("Root/Upgrade/Info/Tag_2"), getAccessPetSlotInfo(level + 1));
    freshCoinBar(cost);
}

// There is no next step, so the up button is hidden along with the costs. The other two views show
// it again should the store later report a lower level.
void HolyPetWndUp::freshLvMaxView() {
    nodes::show(at("Root/LvMax"), true);
    nodes::show(at("Root/Unlock"), false);
    nodes::show(at("Root/Upgrade"), false);
    nodes::setText(at("Root/Title"), nodes::text(1201));
    nodes::setText(at("Root/Tips"), nodes::text(1202));
    nodes::setText(at("Root/Btn_Up/Tag"), nodes::text(1131));
    fillPicture(at("Root/LvMax/Slot"), 10, "Ver_6/_Ability/card_4.png");
    nodes::setText(at("Root/LvMax/Info/Tag"), nodes::text(1126));
    for (const char* row : {"Root/Cost_1", "Root/Cost_2", "Root/Cost_3", "Root/Btn_Up"}) nodes::show(at(row), false);
}

// The number of cells picks the row: two cells show Cost_2 and fill its Bar_1 and Bar_2. A null
// cost, or one with no cells or more than three, shows no row and clears m_affordable, so the up
// button gives the "short" tip and sends nothing.
void HolyPetWndUp::freshCoinBar(const Cost* cost) {
    const size_t n = cost != nullptr ? cost->Cells.size() : 0;
    if (n < 1 || n > 3) {
        for (const char* r : {"Root/Cost_1", "Root/Cost_2", "Root/Cost_3"}) nodes::show(at(r), false);
        if (cost != nullptr) engine::log("HolyPetWndUp: a site cost with %zu cells; no cost shown", n);
        m_affordable = false;
        return;
    }
    engine::Node* row = nullptr;
    for (size_t k = 1; k <= 3; ++k) {
        engine::Node* r = at(("Root/Cost_" + std::to_string(k)).c_str());
        nodes::show(r, k == n);
        if (k == n) row = r;
    }
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId);
    const ItemManager& items = ItemManager::s_pItemManager;
    // 0 means the cost does not ask for this kind, 1 that there is enough, -1 that it is short.
    // With enough items, too few coins and no booty asked for, the verdicts are 1, -1 and 0, and
    // the single -1 makes the step unaffordable.
    int verdicts[3] = {0, 0, 0};  // items, coins, booty
    for (size_t i = 1; i <= n; ++i) {
        const auto* cell = cost->Cells[i - 1].get();
        if (cell == nullptr) continue;
        int item = cell->ItemId;
        // This id stands for the pet's own pieces and is replaced by the piece item of its record;
        // with no such item the lookup below uses 0.
        if (item == kOwnPieces)
            item = pet != nullptr && pet->config != nullptr && pet->config->PieceItem != nullptr
                       ? pet->config->PieceItem->Id
                       : 0;
        const int count = cell->Count;
        const auto* record = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(item);
        if (record == nullptr) continue;
        engine::Node* bar = row != nullptr ? row->getChildByName("Bar_" + std::to_string(i)) : nullptr;
        engine::Node* num = bar != nullptr ? bar->getChildByName("Num") : nullptr;
        int have = 0;
        int kind = -1;
        if (record->Classification[0] == 3) {
            if (bar != nullptr) storeview::setItemNodeView(items, bar->getChildByName("Item"), item, -1, true, false, false);
            have = items.getItemNum(item);
            // Reads as held/needed: 12 held of 30 gives "12/30", in red. Having exactly the needed
            // count is enough and stays white.
            nodes::setText(num, std::to_string(have) + "/" + std::to_string(count));
            kind = 0;
        } else if (item == kCoinItem || item == kBootyItem) {
            nodes::setText(num, std::to_string(count));
            if (bar != nullptr) nodes::loadFrame(bar->getChildByName("Icon"), item == kCoinItem ? "coin_1.png" : "coin_2.png");
            have = item == kCoinItem ? items.getCoinNum() : items.getBootyNum();
            kind = item == kCoinItem ? 1 : 2;
        }
        if (kind >= 0) {
            verdicts[kind] = have >= count ? 1 : -1;
            holypetup::tint(num, have < count);
        }
        m_affordable = verdicts[0] >= 0 && verdicts[1] >= 0 && verdicts[2] >= 0;
    }
}

// The effect is indexed by the levels of both sites together: sites at 3 and 4 read Effects[7]. A
// pet without a special entry has the line hidden; a sum outside the list leaves the line's text
// as it was. The caller must have checked pet->config.
void HolyPetWndUp::fillSkillLine(engine::Node* line, const SEnhanceInfoWithConfig* pet, int sum) {
    if (line == nullptr) return;
    const auto* special = pet->config->SpecialPet;
    line->setVisible(special != nullptr);
    if (special == nullptr || sum < 0 || static_cast<size_t>(sum) >= special->Effects.size()) return;
    const auto* effect = special->Effects[static_cast<size_t>(sum)];
    if (effect == nullptr) return;
    const std::string value = util::getDisplayStr(static_cast<float>(effect->Value), effect->Decimal, effect->Percent,
                                                  false, effect->Decimal ? 0.01f : 1.f);
    nodes::setText(line, TextFormatUtil::getSingleton()->formatText(effect->Description, value));
}

// Power and effect depend on the sum of both sites, not on the one being raised. With the sites at
// 3 and 4, Slot_1 gets the power for 7 and Slot_2 that for 8. Without the pet's record nothing is
// written, and drawWindow has already put the layout's own look back.
void HolyPetWndUp::showPetFightPower(int petId, int site) {
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(petId);
    if (pet == nullptr || pet->config == nullptr) return;
    const int l1 = CEnhanceMgr::getEnhanceSiteLevel(pet, 0, false);
    const int l2 = CEnhanceMgr::getEnhanceSiteLevel(pet, 1, false);
    const int l = site == 1 ? l1 : l2;
    const int s = l1 + l2;
    const std::string cur = std::to_string(CEnhanceMgr::getEnhanceFightPower(pet, s));
    const std::string next = std::to_string(CEnhanceMgr::getEnhanceFightPower(pet, s + 1));
    if (l == 0) {
        nodes::setText(at("Root/Unlock/Slot/Power"), holypetup::withValue(1213, cur));
        fillSkillLine(at("Root/Unlock/Slot/Skill"), pet, s);
    } else if (l < 10) {
        nodes::setText(at("Root/Upgrade/Slot_1/Power"), holypetup::withValue(1211, cur));
        nodes::setText(at("Root/Upgrade/Slot_2/Power"), holypetup::withValue(1212, next));
        fillSkillLine(at("Root/Upgrade/Slot_1/Skill"), pet, s);
        fillSkillLine(at("Root/Upgrade/Slot_2/Skill"), pet, s + 1);
    } else {
        nodes::setText(at("Root/LvMax/Slot/Power"), holypetup::withValue(1211, cur));
        fillSkillLine(at("Root/LvMax/Slot/Skill"), pet, s);
    }
}

std::string HolyPetWndUp::getSiteFrameIconPath(int level) { return storeview::getSiteFrameIconPath(level); }

std::string HolyPetWndUp::getAccessPetSlotInfo(int level) {
    // Levels 1 to 10 map to texts 1117 to 1126; the unlock and full-level views use the two ends
    // of that range directly.
    return level >= 1 && level <= 10 ? nodes::text(1116 + level) : std::string();
}

// The checks run in order: press gap, record, ownership, cost; only then is the request sent. The
// guide's step comes through here as well and meets the same checks.
void HolyPetWndUp::onClickUpButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const int64_t now = holypetup::nowMs();
    // With a gap of 601 ms, a press at 1000 blocks one at 1600 and lets one at 1601 through.
    // m_pressed is needed because m_lastPress starts at 0, and a clock still below 601 would
    // otherwise swallow the first press.
    if (m_pressed && now - m_lastPress < kPressGapMs) return;
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId);
    if (pet == nullptr || pet->config == nullptr) {
        engine::log("HolyPetWndUp: no record of pet %d; nothing sent", m_petId);
        return;
    }
    // Remembered so that a refused request can restore both values below.
    const bool wasPressed = m_pressed;
    const int64_t previous = m_lastPress;
    // Noted before the tips as well as before the request, so quick taps do not pile up messages.
    // A press that found no record returned earlier and does not count.
    m_pressed = true;
    m_lastPress = now;
    if (!holypetup::owned(pet)) {
        MessageTip::CreateTips(holypetup::withValue(kTextNotOwned, pet->config->Name));
        return;
    }
    if (!m_affordable) {
        MessageTip::CreateTips(nodes::text(kTextShort));
        return;
    }
    pto::logic::COperateEnhanceSite m;
    m.set_enhanceid(static_cast<uint32_t>(m_petId));
    // Type 1 unlocks and type 2 raises. The answer carries a type too, and showSpine picks its
    // animation by it.
    m.set_opttype(m_level == 0 ? pto::logic::OPTSITE_TYPE_1 : pto::logic::OPTSITE_TYPE_2);
    m.set_optsite(m_site);
    // The ask is told not to report a refusal, so the message for one is given here.
    if (!enhancewindows::siteOperationAsk().ask(m_asker, m_petId, m,
                                                [this](const PointEventArgs& a) { onFreshHolyPet(a); },
                                                {.keepEarlier = true, .sayRefused = false})) {
        // A refused press does not hold the button back.
        m_pressed = wasPressed;
        m_lastPress = previous;
        MessageTip::CreateTips(nodes::text(kTextNotSent));
    }
}

// The event fires at once, while the window is still in place, and m_fromTips decides which of the
// two openers' events it is. Without an event system the window still closes.
void HolyPetWndUp::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (LogicEventSystem* e = events()) {
        LogicEventArgs plain;
        (m_fromTips ? e->AccessoryPetWindowClosed : e->HolyPetWindowClosed).FireEvent(plain);
    }
    // Removal is put off a moment so that the touch, key or guide handler that led here returns
    // before the window goes.
    scheduleOnce(
        [this](float) {
            // The parent may hold the last reference; this one keeps the window alive until the
            // callback has finished.
            engine::RefPtr<HolyPetWndUp> keep(this);
            removeFromParentAndCleanup(true);
        },
        0.01f, "RemoveSelf");
}

void HolyPetWndUp::onClickGetButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId);
    if (pet == nullptr || pet->config == nullptr || pet->config->PieceItem == nullptr) return;
    const int item = pet->config->PieceItem->Id;
    const auto* record = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(item);
    if (record == nullptr || record->Jump == nullptr) return;
    // The tip appears only when both sources are empty: the record lists no ways and the detection
    // data does not have the item either.
    if (record->Jump->Ways.empty() && !CDetectionDataInManager::itemInDataForJump(item)) {
        MessageTip::CreateTips(nodes::text(kTextNoWays));
        return;
    }
    // The earlier view is removed first, so a second tap replaces it instead of laying another on
    // top.
    removeChildByName("CJumpView", true);
    engine::Node* view = ui::neighbours::WindowMakers::open("CJumpView", this, m_petId, true, false, -1);
    if (view != nullptr) addChild(view, 0, "CJumpView");
}

// The pointer carries no type that could be checked, so this may only be given answers whose
// payload is SOPerateEnhanceResult. A payload of null changes nothing.
bool HolyPetWndUp::onFreshHolyPet(const LogicEventArgs& args) {
    const auto* p = dynamic_cast<const PointEventArgs*>(&args);
    const auto* m = p != nullptr ? static_cast<const pto::logic::SOPerateEnhanceResult*>(p->pointer) : nullptr;
    if (m == nullptr) return true;
    for (const auto& e : m->enhanceinfo()) {
        if (static_cast<int64_t>(e.uid()) != m_petId) continue;
        // The level is taken straight from the answer, and must be set before the calls below: the
        // sound, the animation and the gain all depend on the new level. If the answer does not
        // list the site, the old level stays.
        for (const auto& a : e.attacheffect())
            if (a.site() == m_site) m_level = static_cast<int>(a.sitelevel());
        data::StoreSlots::sceneManager().playSoundEffect(m_level < 10 ? 263 : 264);
        showSpine(m->opttype());
        showPowerUpTipsUI();
    }
    return true;
}

// The skeleton is made on first use and kept in the member passed by reference, so later calls
// replay it and the listener is attached once. If the holder or the files are missing, null is
// returned, the next call tries again, and the refresh tied to the animation's events does not
// take place.
engine::SkeletonAnimation* HolyPetWndUp::playSpine(engine::SkeletonAnimation*& spine, const char* holder,
                                                   const char* name,
                                                   void (HolyPetWndUp::*listener)(engine::TrackEntry*,
                                                                                  const engine::SkeletonEvent&)) {
    if (spine == nullptr) {
        engine::Node* h = at(holder);
        if (h == nullptr) return nullptr;
        const std::string base = std::string("Spine/") + name;
        spine = engine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1.0f);
        if (spine == nullptr) {
            engine::log("HolyPetWndUp: %s does not load", base.c_str());
            return nullptr;
        }
        h->addChild(spine);
        const engine::Size& size = h->getContentSize();
        spine->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        // The spine is this window's grandchild: it goes with the window.
        if (listener != nullptr)
            spine->setEventListener([this, listener](engine::TrackEntry* t, const engine::SkeletonEvent& ev) {
                (this->*listener)(t, ev);
            });
    }
    spine->setAnimation(0, "animation", false);
    return spine;
}

void HolyPetWndUp::showSpine(pto::logic::OPTSITE_TYPE type) {
    if (type == pto::logic::OPTSITE_TYPE_2) {
        playSpine(m_upSpine1, "Root/Upgrade/Spine_1", "holypet_lvup_1", nullptr);
        playSpine(m_upSpine2, "Root/Upgrade/Spine_2", "holypet_lvup_2", &HolyPetWndUp::SpineEventCallback);
        // From 4 to 5 the upgrade view stays, so it is refreshed at once. At 10 refreshUI would
        // hide Root/Upgrade with the spines playing in it, so that refresh waits for
        // SpineEventCallbackForEnd.
        if (m_level >= 2 && m_level <= 9) refreshUI();
    } else if (type == pto::logic::OPTSITE_TYPE_1) {
        playSpine(m_unlockSpine, "Root/Unlock/Spine", "holypet_lvup_1", &HolyPetWndUp::SpineEventCallbackForUnlock);
    }
}

void HolyPetWndUp::SpineEventCallbackForUnlock(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    // The unlock spine hangs under Root/Unlock, which refreshUI hides at level 1, so the view
    // changes only once the animation reports its end.
    if (event.name == "end") refreshUI();
}

void HolyPetWndUp::SpineEventCallback(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    // The third spine starts at the second one's hit, and its own end event then closes the
    // sequence.
    if (event.name == "hit")
        playSpine(m_upSpine3, "Root/Upgrade/Spine_3", "holypet_lvup_3", &HolyPetWndUp::SpineEventCallbackForEnd);
}

void HolyPetWndUp::SpineEventCallbackForEnd(engine::TrackEntry*, const engine::SkeletonEvent& event) {
    // Levels 2 to 9 were already refreshed in showSpine; only the change to the full-level view is
    // left for here.
    if (event.name == "end" && m_level == 10) refreshUI();
}

// An earlier panel is removed first, since a finished one is merely hidden and would still be a
// child under the same name.
void HolyPetWndUp::showPowerUpTipsUI() {
    removeChildByName("Pet_PowerUp", true);
    m_gainPanel = HelpFunc::CreateUINode(kGainLayout, true);
    if (m_gainPanel == nullptr) {
        engine::log("HolyPetWndUp: %s does not load; no gain shown", kGainLayout);
        return;
    }
    addChild(m_gainPanel, 0, "Pet_PowerUp");
    nodes::showAt(m_gainPanel, "Root/Tips/Particle", false);
    int gain = 0;
    if (const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId)) {
        // Site 2 is counted on top of a full site 1, and site 1 as if site 2 were at 0. Site 2
        // reaching 3 gives power(13) - power(12); site 1 reaching 3 gives power(3) - power(2).
        if (m_site == 2 && m_level >= 1)
            gain = CEnhanceMgr::getEnhanceFightPower(pet, m_level + 10) - CEnhanceMgr::getEnhanceFightPower(pet, m_level + 9);
        else if (m_site == 1 && m_level >= 1)
            gain = CEnhanceMgr::getEnhanceFightPower(pet, m_level) - CEnhanceMgr::getEnhanceFightPower(pet, m_level - 1);
    }
    nodes::setTextAt(m_gainPanel, "Root/Tips/Tag", holypetup::withValue(1215, std::to_string(gain)));
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kGainLayout);
    if (t == nullptr) return;
    engine::Node* panel = m_gainPanel;  // the timeline runs on the panel and goes with it
    // The particle was hidden above and appears at the timeline's own event; resetting it makes
    // the burst start at that frame.
    t->setFrameEventCallFunc([panel](const std::string& event, int) {
        if (event != "Tips/Particle") return;
        engine::Node* particle = panel->getChildByPath("Root/Tips/Particle");
        if (particle == nullptr) return;
        particle->setVisible(true);
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(particle)) p->resetSystem();
    });
    t->setLastFrameCallFunc([panel] { panel->setVisible(false); });
    panel->runAction(t);
    t->play("Birth", false);
}

bool HolyPetWndUp::onCoinChange(const LogicEventArgs&) {
    // Goes through the redraw door like the store's events, instead of calling drawWindow
    // directly.
    m_redraw.redraw();
    return true;
}

// Step 4 stands for the up button and 5 for the close button; other steps and other argument types
// are ignored.
bool HolyPetWndUp::onPetUpGuideClicked(const LogicEventArgs& args) {
    const auto* step = dynamic_cast<const IntArgs*>(&args);
    if (step == nullptr) return true;
    if (step->value == 4) onClickUpButton(nullptr, TouchType::Ended);
    else if (step->value == 5) onClickCloseButton(nullptr, TouchType::Ended);
    return true;
}

/*
 * Builds the window from its layout, binds the close button and the three jump buttons, then reads
 * the stores each frame to refresh the idle bar, the event badge and the pet weapon point. Nodes
 * looked up once in initUI are kept for the per-frame work, so initUI has to run before update.
 * The level lock is the exception: it is redrawn through m_redraw and not by the frame. Button
 * taps end in jumpAndClose, which opens the target screen first and removes this window
 * afterwards.
 */
#include "ui/features/teamroom/CreateTeamEntertainmentMode.h"

#include <algorithm>
#include <limits>

#include "common/common.pb.h"
#include "config/pet/PetRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::show;
using matchflow::find;

}  // namespace

CreateTeamEntertainmentMode::~CreateTeamEntertainmentMode() { unscheduleUpdate(); }

// A layout that does not load still returns true: the layer stays empty, with uiRoot null, no
// frame update and no back key listener.
bool CreateTeamEntertainmentMode::initLayer() {
    uiRoot = HelpFunc::CreateUINode(kLayout, true);
    if (uiRoot == nullptr) {
        engine::log("CreateTeamEntertainmentMode: %s does not load\n", kLayout);
        return true;
    }
    addChild(uiRoot, 0, kClassName);
    matchflow::bind(uiRoot, "Root/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    matchflow::bind(uiRoot, "Root/Select/Btn_1", [this](engine::Ref* s, TouchType t) { onClickSelectButton1(s, t); });
    matchflow::bind(uiRoot, "Root/Select/Btn_2", [this](engine::Ref* s, TouchType t) { onClickSelectButton2(s, t); });
    matchflow::bind(uiRoot, "Root/Select/Btn_3", [this](engine::Ref* s, TouchType t) { onClickSelectButton3(s, t); });
    initUI();
    scheduleUpdate();
    ui::common::addBackKeyListener(this, [this] {
        // Removal from the parent can drop the last reference, so keep holds the object alive
        // until the handler has returned. The other close paths here do the same.
        engine::RefPtr<CreateTeamEntertainmentMode> keep(this);
        removeFromParentAndCleanup(true);
    });
    return true;
}

void CreateTeamEntertainmentMode::initUI() {
    matchflow::setVisible(uiRoot, "Root/Select/Btn_1/Lock", false);
    matchflow::setVisible(uiRoot, "Root/Select/Btn_3/Lock", false);
    // drawLocks runs only through this door and writes into uiRoot, so the door is opened after
    // the layout is in place.
    m_redraw.open();
    idleButton = find(uiRoot, "Root/Select/Btn_2");
    pveActiveNode = find(uiRoot, "Root/Select/Btn_2/Pve_active");
    idlePoint = find(uiRoot, "Root/Select/Btn_2/Point");
    updateStayingFlag();
    updatePveActiveNode(true);
}

void CreateTeamEntertainmentMode::drawLocks() {
    const int unlock = data::serverSettingInt(kUnlockLevelRow, 0);
    // The level is widened to a signed 64-bit value so that the comparison with the int setting is
    // signed. The lock goes away at the exact level: with a setting of 20, level 19 is locked and
    // level 20 is not.
    matchflow::setVisible(uiRoot, "Root/Select/Btn_2/Lock",
                          static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level) < unlock);
    matchflow::setText(uiRoot, "Root/Select/Btn_2/Lock/Tag",
                       TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextLock), unlock));
}

void CreateTeamEntertainmentMode::update(float) {
    updateStayingFlag();
    updatePveActiveNode(false);
    engine::Node* point = find(uiRoot, "Root/Select/Btn_3/Point");
    if (point == nullptr) return;
    // Like the lobby's point: nothing is known of the island before its record has come.
    auto& weapons = korvo_util::Neighbour<data::PetWeaponNeighbour>::get();
    const pto::common::SPetWeaponInfo* info = weapons.weaponInfo();
    // Two store checks come first: pets waiting, or total experience that has reached its limit,
    // where equality already counts. The level table is consulted only when neither holds.
    bool red = info != nullptr && (weapons.hasPendingPets() || weapons.getTotalExpNow() >= weapons.getExpLimit());
    if (info != nullptr && !red) {
        const auto* next =
            zeph::xconf::TableConfigs::get<config::pet::PetWeaponLevelConfig>(data::levelRowId(info->level(), 10394));
        // A negative requirement is below every experience.
        red = next != nullptr && (next->Exp < 0 || info->exp() > static_cast<uint64_t>(next->Exp));
    }
    point->setVisible(red);
}

// With 100 seconds left and intervals 60, 50, 30: 60 fits and leaves 40, 50 is skipped, 30 fits
// and leaves 10, so the count is 2. An interval of exactly 60 with 60 seconds left does not count
// yet.
int64_t CreateTeamEntertainmentMode::lootCount(int64_t left, const std::vector<int64_t>& intervals) {
    int64_t count = 0;
    for (int64_t t : intervals) {
        if (left - t <= 0) continue;
        ++count;
        left -= t;
    }
    return count;
}

int CreateTeamEntertainmentMode::barPercent(int64_t shown, int64_t max) {
    // Handling a zero or negative max here also keeps the division below from dividing by zero.
    // The result is cut, not rounded: 3 of 8 is 37.5 and gives 37.
    if (max <= 0 || shown >= max) return 100;
    return static_cast<int>(100.f * static_cast<float>(shown) / static_cast<float>(max));
}

// Redraws the bar, the effect and the point from the idle run in the store. The three are hidden
// together when there is no start time, no loot steps, or not one portion earned yet.
void CreateTeamEntertainmentMode::updateStayingFlag() {
    engine::Node* bar = idleButton != nullptr ? idleButton->getChildByName("Bar") : nullptr;
    if (bar == nullptr) return;
    engine::Node* effect = idleButton->getChildByName("Effect");
    auto hideAll = [&] {
        show(bar, false);
        show(effect, false);
        show(idlePoint, false);
    };
    auto& pets = korvo_util::Neighbour<data::PetFightingNeighbour>::get();
    const int64_t max = pets.getPrizeMaxCount();
    const int64_t start = pets.stayStartMs();
    if (start < 1) {
        hideAll();
        return;
    }
    show(bar, true);
    std::vector<int64_t> intervals;
    if (!pets.stayLootSteps(intervals)) {
        hideAll();
        return;
    }
    // The clock and the start are in milliseconds and the loot intervals in seconds, hence the
    // division. A start 90,500 ms ago gives 90.
    const int64_t left = (CTimeMgr::Instance()->GetCurTime() - start) / 1000;
    // Capping at max lets the effect test below use plain equality. A max of 0 brings shown to 0
    // and takes the hiding branch, so the effect never lights for an empty limit.
    const int64_t shown = std::min(lootCount(left, intervals), max);
    if (shown < 1) {
        hideAll();
        return;
    }
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(bar)) slider->setPercent(barPercent(shown, max));
    show(effect, shown == max);
    show(idlePoint, true);
}

void CreateTeamEntertainmentMode::updatePveActiveNode(bool first) {
    if (pveActiveNode == nullptr) return;
    const auto period = korvo_util::Neighbour<data::PetFightingNeighbour>::get().inPetFightingActive();
    if (period.id == -1) {
        pveActiveNode->setVisible(false);
        return;
    }
    pveActiveNode->setVisible(true);
    // The node's tag remembers which event is drawn, so the item cell is rebuilt only when the id
    // changes and not on each frame. The first call skips this test, since the tag then still
    // comes from the layout and could happen to match.
    if (!first && pveActiveNode->getTag() == period.id) return;
    pveActiveNode->setTag(period.id);
    storeview::setItemNodeView(ItemManager::s_pItemManager, pveActiveNode->getChildByName("Item"),
                               period.firstItem, -1, false, false, false);
}

// The jump is made at once and the removal is put off by kCloseDelay, so this window is still in
// place while the target screen is being opened.
void CreateTeamEntertainmentMode::jumpAndClose(int code) {
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(code, std::string(), nullptr);
    scheduleOnce(
        [this](float) {
            engine::RefPtr<CreateTeamEntertainmentMode> keep(this);
            removeFromParentAndCleanup(true);
        },
        kCloseDelay, kClassName);
}

void CreateTeamEntertainmentMode::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    engine::RefPtr<CreateTeamEntertainmentMode> keep(this);
    removeFromParentAndCleanup(true);
}

void CreateTeamEntertainmentMode::onClickSelectButton1(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) jumpAndClose(kJumpRoomLobby);
}

void CreateTeamEntertainmentMode::onClickSelectButton2(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) jumpAndClose(kJumpPetIdle);
}

void CreateTeamEntertainmentMode::onClickSelectButton3(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) jumpAndClose(kJumpPetWeapon);
}

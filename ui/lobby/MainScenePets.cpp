// Pet entries of the lobby: the idle pet-fighting hub and its activity prize, the pet
// collection page and its red point, the pet weapon island and the pet egg machine.

#include <string>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "data/Neighbours.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "session/LogicNet.h"
#include "session/SendRefusals.h"
#include "rank/rank.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/store/ItemCells.h"
#include "util/Neighbour.h"
#include "util/TextFormatUtil.h"

namespace {

using nodes::show;
using Phase = engine::ui::TouchEventType;

constexpr int kTipPetsNeeded = 191103;
constexpr int kHubZ = 100;
constexpr int kPetEggZ = 200;
constexpr float kPrizeDelay = 0.1f;
// openPetIdle looks the hub up by this same name to decide between updating and opening, so the
// place and the lookup have to share it.
constexpr const char* kHubName = "CPetFightingIdleView";
// The tag of this button carries a mark from onClickBtnWeapon to openWeaponIsland: 1 while an
// opening asked for by the press is under way, 0 otherwise. Its "Point" child is the island's red
// point.
constexpr const char* kWeaponButton = "Root/BtnBar_1/Btn_3";
constexpr int kPetWeaponRankType = 44;

ui::neighbours::PetCalls& pets() { return ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get(); }

// The tip's text is a format that the count is filled into, so it goes out as finished text and
// not by its id alone.
void tipPetsNeeded(int count) {
    engine::log("MainScene tip %d (%d pets needed)\n", kTipPetsNeeded, count);
    lobby::showTipText(TextFormatUtil::getSingleton()->formatText(lobby::text(kTipPetsNeeded), count));
}

}  // namespace

// --- the pet-fighting hub

const lobby::Place kHubPlace = ui::neighbours::lobbyPlace("CPetFightingIdle", kHubName, kHubZ, "touchPetIdle");

// A match type of 0 or more counts as matching, so 0 is a real type and only a negative value lets
// the hub open. The matching test comes before the pet count, so a player failing both is told
// about the match alone.
void MainScene::touchPetIdle(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (m_nSmallMatchType >= 0) {
        lobby::showTip(kTipSmallMatching);
        return;
    }
    if (!pets().petFightCanOpen()) {
        tipPetsNeeded(pets().petFightOpenNum());
        return;
    }
    lobby::openWindowOn(this, kHubPlace, true);
    removeInviteList();
}

// The hub for a given map and stage, under the same two gates as touchPetIdle. A hub already in
// the lobby is updated in place, so repeated calls do not stack a second one; otherwise the same
// values go into its opening.
void MainScene::openPetIdle(int map, int stage, int difficulty, bool flag, int sweep1, int sweep2, bool openPrize) {
    if (m_nSmallMatchType >= 0) {
        lobby::showTip(kTipSmallMatching);
        return;
    }
    if (!pets().petFightCanOpen()) {
        tipPetsNeeded(pets().petFightOpenNum());
        return;
    }
    engine::Node* hub = getChildByName(kHubName);
    if (hub != nullptr) {
        pets().updatePetIdle(hub, map, stage, difficulty, flag, sweep1, sweep2);
    } else {
        hub = lobby::openWindowOn(this, kHubPlace, map, stage, difficulty, flag, sweep1, sweep2);
    }
    // Scheduled on the hub itself: a hub closed within the delay takes its call with it.
    if (openPrize && hub != nullptr) {
        // Both routes come here, so the prize opens 0.1 seconds later for a hub just opened and
        // for one that was only updated.
        hub->scheduleOnce([hub](float) { pets().openPrizeUi(hub); }, kPrizeDelay, "openPetIdle");
    }
    // The invite list goes even when no hub came of the opening. The two refusals above return
    // earlier and leave it standing.
    removeInviteList();
}

const lobby::Place kActivePrizePlace =
    ui::neighbours::lobbyPlace("CPetFightingActivePrize", "CPetFightingActivePrize", kHubZ, "touchPetActiveView", 1);

void MainScene::touchPetActiveView(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The activity is read from the sender, so a call without one, or with something that is no
    // node, opens nothing.
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const int activity = button->getTag();
    // The stay-prize activity of the button's number.
    lobby::openWindowOn(this, kActivePrizePlace, activity);
}

// Shows the running activity on its button. The button's tag holds the activity id and serves
// twice: touchPetActiveView reads an id from its sender's tag, and here it tells whether the item
// drawn is still the right one. Passing refresh redraws the item even for the same id.
void MainScene::setPveActiveNode(bool refresh) {
    if (m_pPveActiveButton == nullptr) return;
    const int id = pets().petFightingActiveId();
    if (id == -1) {
        m_pPveActiveButton->setVisible(false);
        return;
    }
    // Made visible before the tag is compared, because hiding leaves the tag alone. With tag 7, an
    // id of -1 hides the button; when 7 comes back the tag still matches, and a return placed
    // earlier would leave it hidden.
    m_pPveActiveButton->setVisible(true);
    if (!refresh && m_pPveActiveButton->getTag() == id) return;
    m_pPveActiveButton->setTag(id);
    if (engine::Node* item = m_pPveActiveButton->getChildByName("Item"))
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, pets().petFightingActiveFirstItem(), -1,
                                   false, false, false);
}

// --- the pet collection

void MainScene::touchPetCollect(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    pets().openEnhancePanel(1, 2, 0, -1);
    // The flag is cleared before the point is redrawn, since freshPetRedPointUpdate reads it; the
    // other way round the point would be drawn from the old flag.
    pets().clearPetRedPointFlag();
    freshPetRedPointUpdate();
}

// The point needs both a new pet and the raised flag: 3 new pets with the flag down show nothing.
// Hiding leaves the old number in "Num", which is written again before it is next seen.
void MainScene::freshPetRedPointUpdate() {
    engine::Node* point = m_pPetCollectButton != nullptr ? m_pPetCollectButton->getChildByName("Point") : nullptr;
    if (point == nullptr) return;
    const int n = pets().newPetCount();
    if (n < 1 || !pets().petRedPointFlag()) {
        point->setVisible(false);
        return;
    }
    point->setVisible(true);
    if (auto* num = dynamic_cast<engine::ui::Text*>(point->getChildByName("Num"))) num->setString(std::to_string(n));
}

// --- the pet weapon island

namespace {

// The own island's data asked for to open it: only an answer to an opening request (its flag
// echoed) answers it; the background refreshes and another player's island do not.
ui::common::AskKind<Int2Args>& islandOpenAsk() {
    // One kind shared by every call, built on the first.
    static ui::common::AskKind<Int2Args> kind("the island's data to open it", &LogicEventSystem::PetWeaponData,
                                              [](const Int2Args& a) -> std::optional<ui::common::Answers> {
                                                  // Both values have to pass: (1, 1) answers the ask,
                                                  // while (1, 0) and (0, 1) are passed over and leave
                                                  // it waiting.
                                                  if (a.value1 < 1 || a.value2 == 0) return std::nullopt;
                                                  return ui::common::Answers::nothing();
                                              });
    return kind;
}

}  // namespace

// The press does not open the island itself. It sends the ask, and openWeaponIsland runs when
// islandOpenAsk accepts the answer. Since that filter drops a value2 of 0, own arrives there as
// true on this route.
void MainScene::onClickBtnWeapon(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (!pets().petWeaponCanOpen()) {
        tipPetsNeeded(pets().petWeaponOpenNum());
        return;
    }
    pto::common::CPetWeaponInfo info;
    info.set_isopenui(true);
    // Nothing will open the island when refused: it is not marked as opened from here.
    if (!islandOpenAsk().ask(m_asker, {}, info, [this](const Int2Args& a) { openWeaponIsland(a.value2 != 0); },
                             {.sayRefused = false})) {
        // The ask was told not to report its refusal, so it is reported here, once.
        lobby::refusedSend("CPetWeaponInfo");
        return;
    }
    if (auto* button = dynamic_cast<engine::Node*>(sender)) button->setTag(1);
    // The island's rankings: a refused one is said once (the island's own ask may have been
    // out already, so it refused nothing).
    const bool friends = LogicNet::Instance()->SendCmd(new pto::rank::CGetPetWeaponFriendRankInfo());
    // The second request goes out even if the first was refused. Both results are kept, and when
    // both fail only the friend ranking is named.
    auto* rank = new pto::rank::CGetRankList();
    rank->set_ranktype(static_cast<pto::rank::RankType>(kPetWeaponRankType));
    rank->set_global(false);
    const bool ranks = LogicNet::Instance()->SendCmd(rank);
    if (!friends || !ranks) lobby::refusedSend(!friends ? "CGetPetWeaponFriendRankInfo" : "CGetRankList");
}

const lobby::Place kWeaponPlace = ui::neighbours::lobbyPlace("WeaponView", "WeaponView", 0, "onClickBtnWeapon");

// Opens the island or tells an open one that the button was used. A missing button counts as not
// pressed, and the mark is taken back to 0 once it has been passed on.
void MainScene::openWeaponIsland(bool own) {
    engine::Node* island = getChildByName("WeaponView");
    engine::Node* button = widget(kWeaponButton);
    const bool byButton = button != nullptr && button->getTag() != 0;
    if (island == nullptr) {
        island = lobby::openWindowOn(this, kWeaponPlace, own, byButton);
        if (island == nullptr) return;
    } else if (byButton) {
        // Only ever raised here: an island opened by the button keeps its setting when a later
        // call comes without the mark.
        pets().setIsMainSceneOpen(island, true);
    }
    if (byButton) button->setTag(0);
}

// The point lights for pending pets, for total experience at or above the limit, or for the
// island's experience above its level row. A missing info or row leaves it dark.
bool MainScene::onWeaponIslandTip(const LogicEventArgs&) {
    engine::Node* button = widget(kWeaponButton);
    engine::Node* point = button != nullptr ? button->getChildByName("Point") : nullptr;
    if (point == nullptr) return true;
    auto& store = korvo_util::Neighbour<data::PetWeaponNeighbour>::get();
    bool shown = store.hasPendingPets() || store.getTotalExpNow() >= store.getExpLimit();
    if (!shown) {
        if (const pto::common::SPetWeaponInfo* info = store.weaponInfo()) {
            const auto* level =
                zeph::xconf::TableConfigs::get<config::pet::PetWeaponLevelConfig>(data::levelRowId(info->level(), 10394));
            // Strictly above: with a row of 500, 500 stays dark and 501 lights. The sign is tested
            // before the cast, which would turn -1 into a huge unsigned number.
            shown = level != nullptr && level->Exp >= 0 && info->exp() > static_cast<uint64_t>(level->Exp);
        }
    }
    point->setVisible(shown);
    return true;
}

bool MainScene::freshPetWeaponData(const LogicEventArgs&) {
    auto* m = new pto::common::CPetWeaponInfo();
    m->set_isopenui(false);
    // The island's refresh after the enhance panel closed: the player asked for none.
    const BackgroundSends quiet;
    // The guard above is a named object, so it lives until the method returns and covers this
    // send; an unnamed temporary would be gone before it.
    if (!LogicNet::Instance()->SendCmd(m)) engine::log("MainScene: CPetWeaponInfo not sent\n");
    return true;
}

// --- the pet egg machine

void MainScene::onClickBtnPetEgg(engine::Ref*) { askEggMachine(); }

// True means only that the ask went out. The machine opens later, when the answer runs
// openEggMachine.
bool MainScene::askEggMachine() {
    if (ui::common::eggMachineAsk().ask(m_asker, {}, pto::shop::CGetEggSystemData(),
                                        [this](const IntArgs&) { openEggMachine(); }, {.sayRefused = false}))
        return true;
    lobby::refusedSend("CGetEggSystemData");
    return false;
}

const lobby::Place kPetEggPlace = ui::neighbours::lobbyPlace("PetEggView", "PetEggView", kPetEggZ, "onClickBtnPetEgg");

// An answer arriving while the machine is already open adds no second one.
void MainScene::openEggMachine() {
    if (getChildByName("PetEggView") == nullptr) lobby::openWindowOn(this, kPetEggPlace);
}

// Only redraws the point from the free chance.
bool MainScene::onOpenPetLottery(const LogicEventArgs&) {
    // An open machine redraws on the event itself; only an ask for it opens one.
    show(widget("Root/BtnBar_2/Btn_PetEgg/Point"), pets().eggFreeChance());
    return true;
}

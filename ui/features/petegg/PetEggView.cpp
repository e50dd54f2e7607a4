/*
 * Runs the egg machine window: two machines with a single and a ten draw each, a row of progress
 * chests, a first-use guide and two popups. init looks up the widgets and binds their clicks once,
 * while drawMachine repaints from the egg store, the tables and the device settings. A draw passes
 * from its button through sendDraw to askOpen; the store's answer then either plays an animation
 * on the mask, which ends in finishAnimation, or goes straight to showResult. Guide and popups are
 * children found by name, so a redraw can refill one that is open and pass over one that is not.
 */
#include "ui/features/petegg/PetEggView.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/shop/ShopRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/petegg/PetEggCost.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

// The lottery details: a window made from its layout, on the machine it lists (its tag).
struct PetEggLotteryDetails {
    static constexpr const char* kWindowClass = PetEggView::kShowWndName;
};

// Declared ahead of its definition because drawLotteryDetailsOf below already reads the store.
PetEggSystemDataManager& eggs();

// The drops of the popup's machine, from the egg store as it is now.
void drawLotteryDetailsOf(engine::Node* popup) {
    if (popup == nullptr) return;
    // The popup carries its own machine as a tag, 2 or 4, so a redraw can refill it with no member
    // of the window remembering which machine was asked for.
    const int t = popup->getTag();
    engine::Node* page = nodes::child(popup, t == petegg::kMachineOneTen ? "Root/Wnd/Page/Page_1" : "Root/Wnd/Page/Page_2");
    auto* list = nodes::childAs<engine::ui::ListView>(page, "ItemWnd/List");
    auto* cell = nodes::childAs<engine::ui::Widget>(page, "ItemWnd/Cell");
    if (list == nullptr || cell == nullptr) return;
    // Emptied first, so that a redraw replaces the drops instead of appending them again.
    list->removeAllItems();
    // The cell is only a template for the clones and stays hidden itself, which is why each copy
    // is made visible explicitly.
    cell->setVisible(false);
    for (int id : eggs().planDropItemIds(t)) {
        engine::ui::Widget* copy = cell->clone();
        copy->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, copy->getChildByName("FileNode_1"), id, -1, true,
                                   false, false);
        list->pushBackCustomItem(copy);
    }
}

// The popup made whole on its machine: its page, its close and its drops, so a copy made from
// its record is the same.
engine::Node* makeLotteryDetails(int machine) {
    engine::Node* popup = HelpFunc::CreateUINode(PetEggView::kShowWndLayout, true);
    if (popup == nullptr) return nullptr;
    // The tag has to be set before drawLotteryDetailsOf runs, since that picks the page and the
    // drops by it. Tag 2 shows Page_1 and tag 4 shows Page_2.
    popup->setTag(machine);
    nodes::showAt(popup, "Root/Wnd/Page/Page_1", machine == petegg::kMachineOneTen);
    nodes::showAt(popup, "Root/Wnd/Page/Page_2", machine == petegg::kMachineTwoTen);
    petegg::bindClick(nodes::child(popup, "Root/Wnd/Btn_Close"), [popup](engine::Ref*) {
        // The close button is part of the popup, so removing the popup inside the click could
        // destroy the handler while it runs. A delay of 0 leaves the removal to the scheduler,
        // after the click has returned.
        popup->scheduleOnce([popup](float) { popup->removeFromParent(); }, 0.f, "close");
    });
    drawLotteryDetailsOf(popup);
    return popup;
}

using config::shop::EggSysBoxRewardConfig;
using zeph::xconf::TableConfigs;

constexpr int kResultZ = 200;
constexpr const char* kGuardKey = "CanLottery";
constexpr const char* kRefreshKey = "initEggSysPlan";

PetEggSystemDataManager& eggs() { return *PetEggSystemDataManager::Instance(); }

engine::SkeletonAnimation* makeMachineSpine() {
    return engine::SkeletonAnimation::createWithJsonFile(PetEggView::kSpineJson, PetEggView::kSpineAtlas, 1.f);
}

std::string rateText(int32_t percent) {
    char buf[32];
    // The number is in hundredths of a percent: 1250 gives "12.50" and 5 gives "0.05". The longest
    // 32-bit value needs far less than the 32 bytes, and snprintf cuts at the buffer's end anyway.
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<float>(percent) / 100.0);
    return buf;
}

// The rate of each grade wanted; a later entry of a grade replaces an earlier one.
std::map<int, std::string> rates(int planType, std::initializer_list<int> grades) {
    std::map<int, std::string> out;
    // Each wanted grade starts with an empty text, so drawRuleTip can use at() without throwing
    // when the plan lists no such grade. The loop below skips grades that were not seeded here.
    for (int g : grades) out[g] = "";
    for (const auto& p : petegg::plan(planType).dropprob())
        if (out.count(p.itemgrade()) != 0) out[p.itemgrade()] = rateText(p.percentval());
    return out;
}

void fillHead(engine::Node* head, const pto::shop::EggSysLuckyStar& star) {
    const pto::common::UserInfo& u = star.userinfo();
    // VIP level and frozen state count only when the message carries them; otherwise the head is
    // drawn with level 0 and not frozen.
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, u.headicon(), u.userid(), u.customheadicon(), 1, false,
                           u.has_viplevel() ? u.viplevel() : 0, u.has_vipfrozen() && u.vipfrozen());
}

bool sendOpenEgg(int openType) {
    // Tested before the cast below, so a number outside the enum is logged and reported as not
    // sent instead of reaching the message. This path shows the player no tip.
    if (!pto::shop::EGGSYS_OPEN_TYPE_IsValid(openType)) {
        engine::log("PetEggView: %d is no open type; nothing sent", openType);
        return false;
    }
    pto::shop::COpenEgg m;
    m.set_eggplanid(eggs().eggPlanId);
    m.set_opentype(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(openType));
    // True means only that the request went out. The opening itself is answered later by a store
    // event, which askOpen waits for.
    if (data::LogicLink::send(m)) return true;
    MessageTip::CreateTips(nodes::text(PetEggView::kTextRefusedSend));
    return false;
}

}  // namespace

PetEggView* PetEggView::create() { return engine::createObject<PetEggView>(); }

// Binds one of the window's methods to a node of the layout. A tag of 0 or more is written on the
// node, and shared handlers read it back to tell their buttons apart; -1 leaves the node's tag
// alone. A path the layout lacks is skipped without a word.
void PetEggView::bindClick(const std::string& path, int tag, void (PetEggView::*handler)(engine::Ref*)) {
    engine::Node* n = nodes::child(rootNode, path);
    if (n == nullptr) return;
    if (tag >= 0) n->setTag(tag);
    petegg::bindClick(n, [this, handler](engine::Ref* s) { (this->*handler)(s); });
}

bool PetEggView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    // The window closes on the back key whatever its layout holds.
    ui::common::addBackKeyListener(this, [this] { onClickBtnClose(nullptr); });
    // Still a success without the layout: the window exists, shows nothing and can be left by the
    // back key bound above. None of the members looked up below is set then, and m_redraw is not
    // opened.
    if (rootNode == nullptr) {
        engine::log("PetEggView: %s is missing", kLayout);
        return true;
    }
    addChild(rootNode, 0, kClassName);
    bindClick("Root/Btn_Close", -1, &PetEggView::onClickBtnClose);
    bindClick("Root/Wnd_1/Btn_One", petegg::kMachineOneSingle, &PetEggView::onClickLotteryDraw);
    bindClick("Root/Wnd_1/Btn_Ten", petegg::kMachineOneTen, &PetEggView::onClickLotteryDraw);
    bindClick("Root/Wnd_2/Btn_One", petegg::kMachineTwoSingle, &PetEggView::onClickLotteryDraw);
    bindClick("Root/Wnd_2/Btn_Ten", petegg::kMachineTwoTen, &PetEggView::onClickLotteryDraw);
    // The reward buttons carry the ten draw's type, 2 or 4, because that is the plan whose drops
    // the popup lists; showLotteryDetails ignores other tags.
    bindClick("Root/Wnd_1/Btn_Reward", petegg::kMachineOneTen, &PetEggView::showLotteryDetails);
    bindClick("Root/Wnd_2/Btn_Reward", petegg::kMachineTwoTen, &PetEggView::showLotteryDetails);

    // Pairs the address of each member with the holder its skeleton goes under, so one loop serves
    // both machines. When the holder or the skeleton is missing, the member is not written.
    const std::pair<engine::SkeletonAnimation**, const char*> spines[] = {{&m_machineSpine1, "Root/Wnd_1/Egg"},
                                                                         {&m_machineSpine2, "Root/Wnd_2/Egg"}};
    const char* idle[] = {"zidan", "chengdan"};
    for (int i = 0; i < 2; ++i) {
        engine::Node* holder = nodes::child(rootNode, spines[i].second);
        engine::SkeletonAnimation* s = holder != nullptr ? makeMachineSpine() : nullptr;
        if (s == nullptr) continue;
        holder->addChild(s);
        s->setAnimation(0, idle[i], true);
        *spines[i].first = s;
    }

    m_aniMask = rootNode->getChildByName("Ani_Mask");
    nodes::show(m_aniMask, false);
    // A tap on the mask skips the animation: the skeleton is taken away and the opening ends at
    // once, as it would after the last frame.
    petegg::bindClick(m_aniMask, [this](engine::Ref*) {
        if (m_aniMask != nullptr) m_aniMask->removeChildByName("ani", true);
        finishAnimation();
    });
    bindClick("Root/RankList/Icon", -1, &PetEggView::showLuckyStarDetails);

    if (engine::Node* root = rootNode->getChildByName("Root")) {
        m_coinBar = CoinBar::create();
        if (m_coinBar != nullptr) {
            m_coinBar->show(COINBAR_BEKON_GEM, COINBAR_BEKON_JADE, COINBAR_BOOTY, true, false);
            const engine::Size& size = root->getContentSize();
            // Placed by the root's own size, 110 in from its right edge and level with its top: a
            // root 1280 wide and 720 high puts the bar at 1170, 720.
            m_coinBar->setPosition({size.width - 110, size.height});
            root->addChild(m_coinBar, 999, "CoinBar");
        }
    }

    initChest();
    showNoviceGuidance();
    initRuleTip();
    // Acknowledged once, the panel stays down on this device: a machine closed before the
    // player read it shows it again.
    nodes::bindTouchAt(rootNode, "Root/Wnd_3/Btn_Yes", [this](engine::Ref*, engine::ui::TouchEventType t) {
        if (t != engine::ui::TouchEventType::Ended) return;
        auto& settings = engine::UserDefault::getInstance();
        // drawFirstTimePanel reads this setting, so it has to be written before the redraw below,
        // which then takes the panel down.
        settings.setBoolForKey(kShownSetting, true);
        settings.flush();
        m_redraw.redraw();
    });
    // Comes last, once the widgets and children that drawMachine fills have been looked up or
    // made.
    m_redraw.open();
    return true;
}

// Repaints the window from current data; it can run any number of times, since the lists are
// emptied before they are filled. The guide is drawn before the first-time panel because that
// panel stays down while the guide is a child of the window. The two popup draws at the end do
// nothing while their popup is closed.
void PetEggView::drawMachine() {
    drawNoviceGuidance();
    initEggSysPlan();
    drawLuckyStars();
    updateChest();
    refreshDoubelReward();
    drawRuleTip();
    drawFirstTimePanel();
    drawLotteryDetails();
    drawLuckyStarDetails();
}

void PetEggView::onEnter() { engine::Layer::onEnter(); }

void PetEggView::onExit() {
    // Off the scene its openings' animations play for no one.
    m_asker.end();
    engine::Layer::onExit();
}

// Repaints prices, countdowns and free marks, both from drawMachine and from its own timer once a
// second; the elapsed time passed in is not used. One reading of the clock serves both machines,
// so their labels agree within a pass.
void PetEggView::initEggSysPlan(float) {
    if (rootNode == nullptr) return;
    const int64_t now = petegg::nowSeconds();
    const int64_t next1 = petegg::nextFreeTime(petegg::kMachineOneSingle);
    const int64_t next3 = petegg::nextFreeTime(petegg::kMachineTwoSingle);
    auto countdown = [now](int64_t next) {
        // With no free draw the next time is INT64_MAX, and the difference would not survive the
        // cast to int below. The cap turns it into the largest int instead.
        const int64_t left = std::min<int64_t>(next - now, std::numeric_limits<int>::max());
        return CTimeMgr::TimeToHMS(static_cast<int>(left));
    };
    auto cost = [](int type) { return std::to_string(petegg::drawCost(type)); };

    // Cost and countdown show while the free time lies ahead, the free mark only once it is past.
    // With a free time of 1000, second 999 counts down 1, second 1000 shows neither, and second
    // 1001 shows the draw as free, matching the strict comparison in isFree.
    nodes::showAt(rootNode, "Root/Wnd_1/Cost_2", next1 > now);
    nodes::setTextAt(rootNode, "Root/Wnd_1/Cost_2/Num", cost(petegg::kMachineOneSingle));
    nodes::showAt(rootNode, "Root/Wnd_1/Tips_1", next1 > now);
    if (next1 > now) nodes::setTextAt(rootNode, "Root/Wnd_1/Tips_1", countdown(next1));
    nodes::showAt(rootNode, "Root/Wnd_1/Tips_2", next1 < now);
    nodes::setTextAt(rootNode, "Root/Wnd_1/Cost/Num", cost(petegg::kMachineOneTen));

    nodes::showAt(rootNode, "Root/Wnd_2/Cost_1", next3 > now);
    nodes::setTextAt(rootNode, "Root/Wnd_2/Cost_1/Num", cost(petegg::kMachineTwoSingle));
    nodes::showAt(rootNode, "Root/Wnd_2/Tips_3", next3 < now);
    nodes::showAt(rootNode, "Root/Wnd_2/Tips_1", next3 > now);
    if (next3 > now) nodes::setTextAt(rootNode, "Root/Wnd_2/Tips_1", countdown(next3));
    nodes::setTextAt(rootNode, "Root/Wnd_2/Cost_2/Num", cost(petegg::kMachineTwoTen));

    const auto& ten = petegg::plan(petegg::kMachineTwoTen);
    nodes::showAt(rootNode, "Root/Wnd_2/Tips_4", ten.firstopen());
    nodes::showAt(rootNode, "Root/Wnd_2/Tips_2", !ten.firstopen());
    if (engine::Node* lucky = nodes::child(rootNode, "Root/Lucky")) {
        // This first answer holds while firstopen is set: with 0 openings left the line is hidden,
        // with 3 it shows the 3. Once firstopen is cleared, the branch below overrides it, and the
        // line shows exactly when the plan brings a tip text, whatever the number left.
        lucky->setVisible(ten.sopenlefttimes() > 0);
        if (engine::Node* text = lucky->getChildByName("Text")) {
            if (ten.firstopen()) {
                nodes::setText(text, TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLucky),
                                                                                ten.sopenlefttimes()));
            } else {
                lucky->setVisible(!ten.plantips().empty());
                nodes::setText(text, ten.plantips());
            }
        }
    }

    // The timer stops only when both single draws are free, so a machine exactly at its free
    // second still gets the tick that turns it. After a free draw is used up, the next redraw
    // starts the timer again.
    if (next1 < now && next3 < now) {
        unschedule(kRefreshKey);
    } else if (!isScheduled(kRefreshKey)) {
        schedule([this](float dt) { initEggSysPlan(dt); }, 1.0f, kRefreshKey);
    }
}

// An egg opened: the egg store's animation event answers it (naming nothing, the oldest open out
// takes it), and its animation plays on the machine of the window that opened it. A draw again
// from the result comes without the animation: the store's result event answers that one.
bool PetEggView::askOpen(int openType) {
    static ui::common::AskKind<LogicEventArgs> openAsk(
        "an egg's opening", &LogicEventSystem::OpenEggAnimation,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    static ui::common::AskKind<LogicEventArgs> resultAsk(
        "an egg's opening without its animation", &LogicEventSystem::PetEggResult,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    // sendOpenEgg shows its own tip when the send is refused, hence sayRefused is false in both
    // asks below.
    const auto send = [openType] { return sendOpenEgg(openType); };
    // The animation setting is read when the request is made and decides which event this opening
    // waits for; changing the setting while the answer is out does not move it to the other event.
    if (!eggs().getShowPetEggAni())
        return resultAsk.ask(m_asker, openType, send, [this](const LogicEventArgs&) { showResult(eggs().lastOpenType); },
                             {.sayRefused = false});
    return openAsk.ask(m_asker, openType, send, [this](const LogicEventArgs& a) { onPlayOpenEggAni(a); },
                       {.sayRefused = false});
}

// Beside the machine, in the lobby that holds it.
const ui::neighbours::WindowPlace kEggResultPlace =
    ui::neighbours::lobbyPlace(ResultOfPetEggView::kClassName, ResultOfPetEggView::kClassName, kResultZ);

// Puts a new result window for the given open type in place of the one on show. A machine that has
// no parent shows nothing, as there is nowhere to put the result.
void PetEggView::showResult(int openType) {
    // The result sits beside the machine, over it, so the machine can draw again under it.
    engine::Node* holder = getParent();
    if (holder == nullptr) return;
    // The last result may have left the scene already through its own closing, so it is removed
    // only while it still has a parent. The reference is dropped either way.
    if (m_result && m_result->getParent() != nullptr) m_result->removeFromParent();
    m_result.reset();
    ResultOfPetEggView* result = ui::neighbours::openWindow<ResultOfPetEggView>(
        this,
        [](int type) {
            ResultOfPetEggView* r = ResultOfPetEggView::create();
            if (r != nullptr) r->showEggResult(type);
            return r;
        },
        openType);
    if (result == nullptr) return;
    holder->addChild(result, kEggResultPlace.z, kEggResultPlace.name);
    m_result.reset(result);
    CStoreDataInfoMgr::Instance()->checkAllRechargeGiftPackage();
}

bool PetEggView::sendDraw(int openType) {
    // The guard starts only after a request has gone out, so a refused send leaves the buttons
    // ready for another try at once. m_canLottery is tested in onClickLotteryDraw, not here.
    if (!askOpen(openType)) return false;
    m_canLottery = false;
    // Gives the buttons back after kDrawGuard seconds, whether or not an answer has come by then.
    scheduleOnce([this](float) { m_canLottery = true; }, kDrawGuard, kGuardKey);
    return true;
}

void PetEggView::onClickLotteryDraw(engine::Ref* sender) {
    const int t = nodes::tagOf(sender);
    // Relies on the four open types being the unbroken run 1 to 4.
    if (t < petegg::kMachineOneSingle || t > petegg::kMachineTwoTen) {
        engine::log("PetEggView: draw button tag %d is no open type", t);
        return;
    }
    const auto& p = petegg::plan(t);
    const int64_t cost = petegg::drawCost(p);
    const int64_t owned = ItemManager::s_pItemManager.getItemNum(p.consumeitemid());
    // Only the single draws can be free. isFree would deny the ten draws as well, since their next
    // free time is INT64_MAX.
    const bool free = (t == petegg::kMachineOneSingle || t == petegg::kMachineTwoSingle) &&
                      petegg::isFree(t, petegg::nowSeconds());
    // Owning exactly the cost is enough: 10 owned for a cost of 10 draws, 9 owned ends here unless
    // the draw is free. The type that fell short is noted in the store before the coin bar is
    // asked to offer the currency.
    if (owned < cost && !free) {
        eggs().setNotEnoughOpenType(static_cast<pto::shop::EGGSYS_OPEN_TYPE>(t));
        const int type = p.consumeitemid() == kCurrencyOne ? kBarTypeOne
                         : p.consumeitemid() == kCurrencyTwo ? kBarTypeTwo
                                                             : 0;
        if (m_coinBar != nullptr) m_coinBar->showBuyOneItem(static_cast<COINBAR_TYPE>(type));
        return;
    }
    // Tested after the coins, so a player short of them gets the offer to buy even during the
    // guard time.
    if (!m_canLottery) return;
    sendDraw(t);
}

bool PetEggView::onPlayOpenEggAni(const LogicEventArgs&) {
    if (m_aniMask == nullptr) {
        // Without the mask there is nothing to play; the result still shows.
        showResult(eggs().lastOpenType);
        return true;
    }
    // An animation still on the mask from an earlier opening goes first, so the mask holds one
    // skeleton under this name.
    m_aniMask->removeChildByName("ani", true);
    m_aniMask->setVisible(true);
    // Rearmed for this opening; without it finishAnimation would take the result as already shown
    // and show nothing.
    m_resultFired = false;
    // The type the answer says was opened: the result shown after the animation is of it.
    m_resultType = eggs().lastOpenType;
    engine::SkeletonAnimation* ani = makeMachineSpine();
    if (ani != nullptr) {
        ani->setAnchorPoint({0.5f, 0.5f});
        const engine::Size& size = m_aniMask->getContentSize();
        ani->setPosition({size.width / 2, size.height / 2});
        m_aniMask->addChild(ani, 0, "ani");
        const int type = m_resultType;
        // Types 1 and 2 belong to the first machine and 3 and 4 to the second, each with its own
        // hit animation. Another type plays none, so no completion comes and the mask's click ends
        // the opening.
        const char* name = type == 1 || type == 2 ? "zidan_hit" : type == 3 || type == 4 ? "chengdan_hit" : nullptr;
        // Restarts the mask's particles at the moment the animation itself marks as the hit, which
        // keeps the two in step without a timer.
        ani->setEventListener([this](engine::TrackEntry*, const engine::SkeletonEvent& ev) {
            if (ev.name != "eff_hit" || m_aniMask == nullptr) return;
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(m_aniMask->getChildByName("Particle"))) p->resetSystem();
        });
        ani->setCompleteListener([this, ani](engine::TrackEntry*) {
            // Removed from within its own callback: let the frame finish first.
            ani->scheduleOnce([this, ani](float) {
                ani->removeFromParent();
                finishAnimation();
            }, 0.f, "done");
        });
        if (name != nullptr) ani->setAnimation(0, name, false);
    }
    data::StoreSlots::sceneManager().playSoundEffect(kSoundOpen);
    return true;
}

// Ends an opening, reached from a tap on the mask and from the animation's completion. It shows
// the type stored when the animation began, so a later change of lastOpenType does not alter this
// result.
void PetEggView::finishAnimation() {
    nodes::show(m_aniMask, false);
    // A skip and the animation's own end fire the result once between them.
    if (m_resultFired) return;
    m_resultFired = true;
    showResult(m_resultType);
}

void PetEggView::onClickBtnClose(engine::Ref*) {
    // Holds the window until this method returns, since leaving the parent may drop the last other
    // reference to it. The sender is not used, which lets the back key pass null.
    engine::RefPtr<PetEggView> keep(this);
    removeFromParent();
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    // The lobby is jumped to the island only when it has a WeaponView child at this moment.
    if (lobby.lobbyChild("WeaponView") != nullptr) lobby.jumpUIByType(kIslandJump, "", nullptr);
    if (lobby.lobbyRunning()) lobby.playRechargeGiftAnimation();
}

void PetEggView::showNoviceGuidance() {
    // Step 0 brings up page 1 and step 1 page 2; from step 2 on the guide is over and nothing is
    // built.
    const int s = eggs().getNowGuideStep();
    if (s > 1) return;
    engine::Node* guide = HelpFunc::CreateUINode(kGuideLayout, true);
    if (guide == nullptr) {
        engine::log("PetEggView: %s is missing", kGuideLayout);
        return;
    }
    addChild(guide, 10, kGuideName);
    engine::Node* root = guide->getChildByName("Root");
    for (int page = 1; page <= 2; ++page) {
        engine::Node* p = nodes::child(root, "EggIntroduce_" + std::to_string(page));
        nodes::show(p, page == s + 1);
        // Both pages share one handler, which goes by the step in the store and not by the page
        // that was clicked.
        petegg::bindClick(nodes::child(p, "Click"), [this](engine::Ref*) { onGuideClick(); });
    }
}

// The guide is up as it would be on a machine opened now, whatever step the server's sync moved
// it to, until the player turns one of its pages.
void PetEggView::drawNoviceGuidance() {
    // Once the player has turned a page, onGuideClick alone moves the pages, so a redraw in
    // between does not rearrange them.
    if (m_guideTurned) return;
    engine::Node* guide = getChildByName(kGuideName);
    const int s = eggs().getNowGuideStep();
    // No guide yet means it may still be due, and showNoviceGuidance decides by the step. One that
    // is up goes when the step has passed 1, and otherwise just has its page set.
    if (guide == nullptr) {
        showNoviceGuidance();
    } else if (s > 1) {
        removeChildByName(kGuideName, true);
    } else {
        engine::Node* root = guide->getChildByName("Root");
        for (int page = 1; page <= 2; ++page) nodes::showAt(root, "EggIntroduce_" + std::to_string(page), page == s + 1);
    }
}

void PetEggView::onGuideClick() {
    m_guideTurned = true;
    const int c = eggs().getNowGuideStep();
    engine::Node* guide = getChildByName(kGuideName);
    if (c < 2) {
        // The step is written to the store before sending because sendGuideStep takes no argument.
        // A refused send brings a tip, and the local step stays advanced.
        eggs().setNowGuideStep(c + 1);
        if (!eggs().sendGuideStep()) MessageTip::CreateTips(nodes::text(kTextRefusedSend));
        engine::Node* root = guide != nullptr ? guide->getChildByName("Root") : nullptr;
        nodes::showAt(root, "EggIntroduce_" + std::to_string(c), false);
        nodes::showAt(root, "EggIntroduce_" + std::to_string(c + 1), true);
        return;
    }
    // Removed after this handler returns: it belongs to a child of the guide. The first-time
    // panel comes up once it has gone.
    scheduleOnce([this](float) {
        removeChildByName(kGuideName, true);
        m_redraw.redraw();
    }, 0.f, "removeGuide");
    // The guide ends by opening an egg on the second machine, going straight to askOpen and so
    // past the buttons' coin test and draw guard.
    askOpen(petegg::kMachineTwoSingle);
}

void PetEggView::drawFirstTimePanel() {
    engine::Node* panel = nodes::child(rootNode, "Root/Wnd_3");
    if (panel == nullptr) return;
    // The step can pass 1 while the guide is still on screen, so its absence is tested separately.
    // The setting defaults to false, which shows the panel on a device that has never acknowledged
    // it.
    const bool up = eggs().getNowGuideStep() > 1 && getChildByName(kGuideName) == nullptr &&
                    !engine::UserDefault::getInstance().getBoolForKey(kShownSetting, false);
    panel->setVisible(up);
    if (up) nodes::setTextAt(panel, "Tips", nodes::text(kTextFirstTime));
}

void PetEggView::refreshDoubelReward() {
    nodes::showAt(rootNode, "Root/Icon_Anniversary",
                  ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(1));
}

// --- the chests

void PetEggView::initChest() {
    for (int n = 1; n <= kChests; ++n) {
        const std::string k = std::to_string(n);
        // The layout counts chests from 1 and the code from 0, so Check_1 and Reward_1 belong to
        // m_chests[0]. Nodes the layout lacks stay null in the struct.
        ChestWidgets& c = m_chests[n - 1];
        c.check = nodes::child(rootNode, "Root/Reward/Check_" + k);
        c.claim = nodes::child(rootNode, "Root/Reward/Reward_" + k);
        c.opened = nodes::child(rootNode, "Root/Reward/Get_" + k);
        c.effect = nodes::child(rootNode, "Root/Reward/Particle_" + k);
        c.reached = nodes::child(rootNode, "Root/Reward/Jd_" + k + "/Finish");
        c.threshold = nodes::child(rootNode, "Root/Reward/Jd_" + k + "/Tips");
        c.reachedThreshold = nodes::child(rootNode, "Root/Reward/Jd_" + k + "/Finish/Tips_Finish");
        for (engine::Node* b : {c.check, c.claim})
            if (b != nullptr) b->setTag(n - 1);
        petegg::bindClick(c.check, [this](engine::Ref* s) { onClickCheckRewardButton(s); });
        petegg::bindClick(c.claim, [this](engine::Ref* s) { onClickOpenChestButton(s); });
    }
    m_itemTips = nodes::child(rootNode, "Root/Reward/ItemTips");
    nodes::show(m_itemTips, false);
    bindClick("Root/Reward/ItemTips/Btn_Close", -1, &PetEggView::onClickItemTipsCloseButton);
    updateChest();
}

// The chest rows as the tables hold them now: read at each draw, never kept across one (a
// reload of the tables frees the rows).
std::vector<const EggSysBoxRewardConfig*> PetEggView::chestRows() {
    std::vector<const EggSysBoxRewardConfig*> rows;
    // Rows keep the order the table yields. updateChest takes a row's place as its chest number
    // and the last row's threshold as the full bar, so it relies on thresholds rising in that
    // order.
    for (const auto& [id, conf] : TableConfigs::getTableConf_internal(EggSysBoxRewardConfig::runtime_typeid())) {
        const auto* row = static_cast<const EggSysBoxRewardConfig*>(conf);
        if (row != nullptr && row->EggSystem == kChestBoxType) rows.push_back(row);
    }
    return rows;
}

void PetEggView::updateChest() {
    const std::vector<const EggSysBoxRewardConfig*> rows = chestRows();
    const auto& p3 = petegg::plan(petegg::kMachineTwoSingle);
    const auto& p4 = petegg::plan(petegg::kMachineTwoTen);
    // A ten draw counts as ten openings: 7 single and 3 ten draws make 37. The sum is taken in 64
    // bits so that the multiplication cannot overflow.
    const int64_t progress = static_cast<int64_t>(p3.recopentimes()) + 10 * static_cast<int64_t>(p4.recopentimes());
    // Only the member is cut to the range of an int; the comparisons below use the full sum.
    m_progress = static_cast<int>(std::clamp<int64_t>(progress, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    // The index of the last chest reached, or -1 for none. With thresholds 10, 30 and 50, a
    // progress of 37 gives 1, so chests 0 and 1 count as reached.
    m_reached = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->OpenCount <= progress) m_reached = static_cast<int>(i);
    for (int i = 0; i < kChests; ++i) {
        // Cleared before the search, so a box that has dropped out of the store's list no longer
        // counts as opened, nor does a chest whose row is gone.
        m_chestOpened[i] = false;
        if (static_cast<size_t>(i) >= rows.size()) continue;
        for (const auto& box : eggs().openedBoxes)
            if (box.eggboxid() == rows[i]->Id) m_chestOpened[i] = true;
    }
    // Without a row, or with a last threshold of 0 or less, there is nothing to fill towards.
    const int last = rows.empty() ? 0 : rows.back()->OpenCount;
    // A progress of 37 towards a last threshold of 50 fills 74 percent. Beyond the last threshold
    // the bar stays at 100, and the next line keeps a negative progress at 0.
    m_barPercent = last > 0 ? std::min(static_cast<float>(progress) * 100.f / static_cast<float>(last), 100.f) : 0.f;
    m_barPercent = std::max(m_barPercent, 0.f);
    if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(rootNode, "Root/Reward/Bar")) bar->setPercent(m_barPercent);
    for (int i = 0; i < kChests; ++i) {
        ChestWidgets& c = m_chests[i];
        if (static_cast<size_t>(i) >= rows.size()) {
            // A chest without a row: nothing of it shows and its buttons stay still.
            for (engine::Node* n : {c.check, c.claim, c.opened, c.effect, c.reached, c.threshold}) nodes::show(n, false);
            nodes::disableTouch(c.check);
            nodes::disableTouch(c.claim);
            continue;
        }
        const bool reached = i <= m_reached;
        // Claiming is possible only between reaching a chest and opening it; the effect below
        // shows under the same condition, so a glowing chest is one that can be claimed.
        if (auto* w = dynamic_cast<engine::ui::Widget*>(c.claim)) w->setTouchEnabled(reached && !m_chestOpened[i]);
        nodes::show(c.opened, m_chestOpened[i]);
        nodes::show(c.effect, reached && !m_chestOpened[i]);
        nodes::show(c.reached, reached);
        const std::string t = std::to_string(rows[i]->OpenCount);
        nodes::setText(c.threshold, t);
        nodes::setText(c.reachedThreshold, t);
    }
}

// Finds the row behind a clicked chest by its tag. The rows are read afresh because a reload may
// have left fewer than when the chest was drawn, so the index is checked against the present
// count. The pointer is for use within the click only.
const EggSysBoxRewardConfig* PetEggView::chestRow(engine::Ref* sender) const {
    const int i = nodes::tagOf(sender);
    const std::vector<const EggSysBoxRewardConfig*> rows = chestRows();
    if (i < 0 || i >= kChests || static_cast<size_t>(i) >= rows.size()) {
        engine::log("PetEggView: chest %d has no row", i);
        return nullptr;
    }
    return rows[i];
}

void PetEggView::onClickCheckRewardButton(engine::Ref* sender) {
    const EggSysBoxRewardConfig* row = chestRow(sender);
    if (row == nullptr || m_itemTips == nullptr) return;
    // chestRow has already checked this tag, so it can index m_chests below.
    const int i = nodes::tagOf(sender);
    if (row->DropGroup != nullptr) {
        for (const auto& entry : row->DropGroup->Entries) {
            const config::item::ItemFallingBagConfig* bag = entry != nullptr ? entry->Bag : nullptr;
            // Bags without a drop, or whose first value is 0, are passed over. The tip has a
            // single item slot, so the first usable bag fills it and the rest are not looked at.
            if (bag == nullptr || bag->Drop == nullptr || bag->Drop->Values[0] == 0) continue;
            storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(m_itemTips, "Tips/Item_1"),
                                       bag->Drop->Values[0], bag->Drop->Values[2], true, false, false);
            break;
        }
    }
    m_itemTips->setVisible(true);
    if (m_chests[i].opened != nullptr)
        m_itemTips->setPosition({m_itemTips->getPosition().x, m_chests[i].opened->getPosition().y});
}

void PetEggView::onClickOpenChestButton(engine::Ref* sender) {
    const EggSysBoxRewardConfig* row = chestRow(sender);
    if (row == nullptr) return;
    pto::shop::COpenEggBox m;
    // The message names the machine by its single draw's type, 1 or 3, and the chest by its row
    // id. Nothing is marked as opened here: the chest changes when updateChest finds that id among
    // the store's opened boxes.
    m.set_eggtype(row->EggSystem == 1 ? pto::shop::EGGSYS_OPEN_TYPE_1 : pto::shop::EGGSYS_OPEN_TYPE_3);
    m.set_eggboxid(row->Id);
    if (!data::LogicLink::send(m)) MessageTip::CreateTips(nodes::text(kTextRefusedSend));
}

void PetEggView::onClickItemTipsCloseButton(engine::Ref*) { nodes::show(m_itemTips, false); }

// --- the rates, the reward lists and the lucky stars

void PetEggView::initRuleTip() {
    engine::Node* button = nodes::child(rootNode, "Root/Btn_Rule");
    engine::Node* tips = nodes::child(button, "Tips");
    if (tips == nullptr) return;
    tips->setVisible(false);
    petegg::bindClick(button, [tips](engine::Ref*) {
        tips->setVisible(true);
        // Each click makes a new timeline from the window's layout and plays just its "Tips" part,
        // once.
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
            tips->runAction(t);
            t->play("Tips", false);
        }
    });
    petegg::bindClick(tips->getChildByName("Space"), [tips](engine::Ref*) { tips->setVisible(false); });
}

void PetEggView::drawRuleTip() {
    engine::Node* tips = nodes::child(rootNode, "Root/Btn_Rule/Tips");
    if (tips == nullptr) return;
    // The grades asked for here must cover those read with at() below, which throws on a missing
    // key: 3 to 6 for the first machine, 4 to 6 for the second.
    const auto one = rates(petegg::kMachineOneTen, {3, 4, 5, 6});
    const auto two = rates(petegg::kMachineTwoTen, {4, 5, 6});
    nodes::setTextAt(tips, "ScrollView/Text",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextRates), two.at(6), two.at(5),
                                                                two.at(4), one.at(6), one.at(5), one.at(4), one.at(3)));
}

void PetEggView::showLotteryDetails(engine::Ref* sender) {
    const int t = nodes::tagOf(sender);
    if (t != petegg::kMachineOneTen && t != petegg::kMachineTwoTen) return;
    // The old popup goes before the new one is made, so the name stays unique and the redraw's
    // lookup finds the right one.
    removeChildByName(kShowWndName, true);
    // A window of its own over the machines, closed by its own button.
    engine::Node* popup = ui::neighbours::openWindow<PetEggLotteryDetails>(
        this, [](int machine) { return makeLotteryDetails(machine); }, t);
    if (popup == nullptr) {
        engine::log("PetEggView: %s is missing", kShowWndLayout);
        return;
    }
    addChild(popup, 20, kShowWndName);
}

void PetEggView::drawLotteryDetails() { drawLotteryDetailsOf(getChildByName(kShowWndName)); }

void PetEggView::drawLuckyStars() {
    auto* list = nodes::childAs<engine::ui::ListView>(rootNode, "Root/RankList/Page/List");
    auto* cell = nodes::childAs<engine::ui::Widget>(rootNode, "Root/RankList/Page/Cell");
    if (list == nullptr || cell == nullptr) return;
    list->removeAllItems();
    cell->setVisible(false);
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    size_t i = 0;
    for (const auto& star : eggs().luckyStars) {
        engine::ui::Widget* copy = cell->clone();
        copy->setVisible(true);
        // Inserted at a running index, which keeps the list in the store's order.
        list->insertCustomItem(copy, i++);
        fillHead(nodes::child(copy, "Btn_Head/Head"), star);
        // Marks the player's own entry, told by comparing user ids.
        nodes::showAt(copy, "Btn_Head/_Decor", star.userinfo().userid() == self);
    }
}

void PetEggView::showLuckyStarDetails(engine::Ref*) {
    engine::Node* popup = HelpFunc::CreateUINode(kGetListLayout, true);
    // The new popup is made before the old one is removed, so a missing layout leaves an open list
    // as it was.
    if (popup == nullptr) {
        engine::log("PetEggView: %s is missing", kGetListLayout);
        return;
    }
    removeChildByName(kGetListName, true);
    addChild(popup, 20, kGetListName);
    petegg::bindClick(nodes::child(popup, "Root/Btn_Close"), [popup](engine::Ref*) {
        popup->scheduleOnce([popup](float) { popup->removeFromParent(); }, 0.f, "close");
    });
    drawLuckyStarDetails();
}

void PetEggView::drawLuckyStarDetails() {
    engine::Node* popup = getChildByName(kGetListName);
    auto* list = nodes::childAs<engine::ui::ListView>(popup, "Root/List");
    auto* cell = nodes::childAs<engine::ui::Widget>(popup, "Root/Cell");
    // drawMachine also comes here with the popup closed; nothing is found then and the draw ends.
    if (list == nullptr || cell == nullptr) return;
    list->removeAllItems();
    cell->setVisible(false);
    for (const auto& star : eggs().luckyStars) {
        engine::ui::Widget* copy = cell->clone();
        copy->setVisible(true);
        list->pushBackCustomItem(copy);
        fillHead(copy->getChildByName("Head"), star);
        nodes::setText(copy->getChildByName("Name"), star.userinfo().nickname());
        // A star the server sent no time for shows none: the clock's "now" would move at each draw.
        nodes::setText(copy->getChildByName("Date"),
                       star.gettime() > 0 ? CTimeMgr::Instance()->GetLocalTimeString("%Y-%m-%d %H:%M:%S", star.gettime())
                                          : std::string());
        // An item the table does not know leaves the cell's reward text as the template has it.
        if (const auto* item = TableConfigs::get<config::item::BaseItemConfig>(star.getitemid()))
            nodes::setText(copy->getChildByName("Reward"), item->Name);
    }
}

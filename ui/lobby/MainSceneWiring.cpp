// The lobby layout's widgets: looked up once on enter, bound to their handlers and given their
// first state. A row the layout may lack is skipped; a missing required widget is listed in
// one log line on enter and everything else still works.

#include <cstdio>

#include "data/activity/ActivityDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/clock/CTimeMgr.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/MainScene.h"
#include "data/LobbyNeighbours.h"
#include "util/Neighbour.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SettingsStoreCalls.h"
#include "ui/store/ChatStrip.h"
#include "data/chat/CChatDataMgr.h"
#include "engine/ui/Controls.h"

namespace {

using nodes::child;
using nodes::show;
using Phase = engine::ui::TouchEventType;
using Touch = void (MainScene::*)(engine::Ref*, Phase);

// Says who sorts out the touch phases. Under kEnded the handler is called for each phase and has
// to filter for itself, as onClickSpace does. Under kPress it is called on Ended alone.
enum Binding {
    kEnded,     // the handler acts on ended itself
    kPress,     // press feedback, then the handler on ended
};

constexpr const char* kChestSpineJson = "Spine/JieSuoBaoXiang/JieSuoBaoXiang.json";
constexpr const char* kChestSpineAtlas = "Spine/JieSuoBaoXiang/JieSuoBaoXiang.atlas";
constexpr int kChestSpineZ = 200;
constexpr int kSmallMatchingZ = 700;
// The double-reward type of the luck bag.
constexpr int kLuckBagDoubleReward = 8;

// Gives null for a null node and also for a node that is not a widget, so bind treats a node of
// the wrong type like a missing one.
engine::ui::Widget* asWidget(engine::Node* n) { return dynamic_cast<engine::ui::Widget*>(n); }

}  // namespace

// --- press feedback

void MainScene::scaleBarButtonMax(engine::Node* widget) {
    // Grows the "Icon" child if there is one, so a label or red point beside it keeps its size;
    // otherwise the whole widget grows. The three scale methods must pick the same target, or a
    // press would enlarge one node and the release restore another.
    if (widget == nullptr) return;
    engine::Node* target = widget->getChildByName("Icon");
    if (target == nullptr) target = widget;
    target->runAction(engine::ScaleTo::create(0.05f, 1.2f));
}

// Used when a touch is cancelled: eases back to 1.0 over the same 0.05 seconds instead of jumping.
void MainScene::scaleBarButtonMin(engine::Node* widget) {
    if (widget == nullptr) return;
    engine::Node* target = widget->getChildByName("Icon");
    if (target == nullptr) target = widget;
    target->runAction(engine::ScaleTo::create(0.05f, 1.0f));
}

// A quick tap can end while the growing action is still running, and that action would carry the
// node on to 1.2 after the release. So the actions are stopped first and the scale set directly.
// Other actions running on the same node are stopped as well, and a normal scale of 1.0 is
// assumed.
void MainScene::scaleBarButtonReset(engine::Node* widget) {
    if (widget == nullptr) return;
    engine::Node* target = widget->getChildByName("Icon");
    if (target == nullptr) target = widget;
    target->stopAllActions();
    target->setScale(1.0f);
}

// Gives a handler that receives each phase the same feedback kPress provides. It answers true just
// on Ended, after the button is back to normal size, so a caller can return early on false. A
// sender that is not a node gets no feedback but still answers true on Ended.
bool MainScene::barButtonReleased(engine::Ref* sender, engine::ui::TouchEventType type) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button != nullptr && type == engine::ui::TouchEventType::Began) scaleBarButtonMax(button);
    if (button != nullptr && type == engine::ui::TouchEventType::Canceled) scaleBarButtonMin(button);
    if (type != engine::ui::TouchEventType::Ended) return false;
    if (button != nullptr) scaleBarButtonReset(button);
    return true;
}

// Closes the first-win tips together with the mask that catches touches around them. Without the
// tips nothing is changed, and the mask is left as it is.
void MainScene::onClickSpace(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (m_pFirstWinTips == nullptr) return;
    m_pFirstWinTips->setVisible(false);
    show(m_pSpaceMask, false);
}

// --- wiring

void MainScene::wireWidgets() {
    // Emptied first, so a second run does not list a path twice. The order below matters in
    // places: pointers are stored before the helpers that read them, such as refreshActivityPoint,
    // are called.
    m_missingWidgets.clear();
    // Binds a widget; `optional` rows the layout may lack. Answers the widget or null.
    auto bind = [this](const std::string& path, Touch handler, Binding how, bool optional) -> engine::ui::Widget* {
        engine::ui::Widget* w = asWidget(widget(path));
        if (w == nullptr) {
            // With no root at all, each path would fail for the same reason, so nothing is listed
            // then.
            if (!optional && m_pRootNode != nullptr) m_missingWidgets.push_back(path);
            return nullptr;
        }
        if (handler == nullptr) return w;
        if (how == kEnded) {
            // The handler is a member pointer held by value, and the scene is captured as a plain
            // pointer, so the widget must not deliver touches after the scene is gone.
            w->addTouchEventListener([this, handler](engine::Ref* s, Phase p) { (this->*handler)(s, p); });
        } else {
            w->addTouchEventListener([this, handler](engine::Ref* s, Phase p) {
                auto* n = dynamic_cast<engine::Node*>(s);
                switch (p) {
                    case Phase::Began: scaleBarButtonMax(n); break;
                    case Phase::Canceled: scaleBarButtonMin(n); break;
                    case Phase::Ended:
                        // Reset comes before the handler, so nothing here touches the button
                        // afterwards, even if the handler closes or rebuilds what it sits in.
                        scaleBarButtonReset(n);
                        (this->*handler)(s, p);
                        break;
                    default: break;
                }
            });
        }
        return w;
    };
    // The same lookup and bookkeeping as bind, for nodes that need no touch handler or get a
    // different kind of listener. The result may be a plain node.
    auto find = [this](const std::string& path, bool optional) -> engine::Node* {
        engine::Node* n = widget(path);
        if (n == nullptr && !optional && m_pRootNode != nullptr) m_missingWidgets.push_back(path);
        return n;
    };

    // Battle area.
    for (int i = 0; i < 4; ++i) {
        // Node names count from 1 and the array and tags from 0: Btn_3 is m_pBattleButtons[2] with
        // tag 2.
        char path[32];
        std::snprintf(path, sizeof path, "Root/Battle/Btn_%d", i + 1);
        engine::ui::Widget* b = bind(path, &MainScene::touchBattleType, kEnded, false);
        m_pBattleButtons[i] = b;
        if (b != nullptr) {
            // The four buttons share touchBattleType, and the tag tells them apart.
            b->setTag(i);
            if (auto* button = dynamic_cast<engine::ui::Button*>(b)) button->setPressedActionEnabled(false);
        }
    }
    show(find("Root/Battle/Btn_3/Tag_3", true), false);
    show(find("Root/Battle/Btn_3/_Decor", true), false);
    // Shares its visibility with the first-win tips. It starts hidden, since a visible mask could
    // take touches meant for the lobby, and onClickSpace hides it again.
    m_pSpaceMask = bind("Root/Space", &MainScene::onClickSpace, kEnded, false);
    show(m_pSpaceMask, false);
    m_pFirstWinButton = bind("Root/Battle/Btn_2/FirstWin", &MainScene::onClickFirstWin, kEnded, false);
    // Shown while the first reward has not been recorded for the player. The tips are a child of
    // this button, so they also disappear with it.
    show(m_pFirstWinButton, !RoleInfoManager::s_Instance.m_selfInfo.isDemonFirstReward);
    m_pFirstWinTips = child(m_pFirstWinButton, "Tips");
    show(m_pFirstWinTips, false);
    engine::ui::Widget* chest = bind("Root/Battle/Btn_2/Chest", &MainScene::onClickJewelBox, kEnded, false);
    // This is the text updateJewelBoxResetTime writes to. If it is null, that method returns at
    // once, and neither the countdown nor the local reset runs.
    m_pChestTimeText = child(chest, "Time");
    show(find("Root/BtnBar_2/Btn_QQGame_Gift", true), false);
    show(find("Root/BtnBar_2/Btn_QQGameVIP_Gift", true), false);
    m_pBattleGuide = find("Root/Battle/Btn_2/Guide", false);
    show(m_pBattleGuide, false);
    // Starts the count of idle time at the moment of wiring, so time before the lobby opened is
    // not included.
    m_nLastTouchTime = CTimeMgr::Instance()->GetCurTime();

    // Chest-key animations: the three keys, then the three groups that loop "yaoshi2".
    if (chest != nullptr) {
        // Creates one chest-key animation in the middle of its holder. Answers null for a missing
        // holder or a failed load, and the callers below accept that.
        auto place = [](engine::Node* holder) -> engine::Node* {
            if (holder == nullptr) return nullptr;
            auto* spine = engine::SkeletonAnimation::createWithJsonFile(kChestSpineJson, kChestSpineAtlas, 1.0f);
            if (spine == nullptr) return nullptr;
            const engine::Size& s = holder->getContentSize();
            spine->setPosition(engine::Vec2(s.width / 2, s.height / 2));
            holder->addChild(spine, kChestSpineZ, "JewelBox");
            return spine;
        };
        // An entry is null where its holder or animation is missing, so code that uses the array
        // must check each one.
        for (int i = 0; i < 3; ++i) m_pChestKeySpines[i] = place(chest->getChildByPath("Key/Skot_" + std::to_string(i + 1)));
        // Creates the three groups up front, so index c - 1 below is valid, and drops pointers
        // from an earlier run.
        m_vecKeyGroupSpines.assign(3, {});
        // Group c has c keys: Key_1 holds one, Key_2 two and Key_3 three, six in total. A missing
        // holder is skipped, so a group can be shorter than its number.
        for (int c = 1; c <= 3; ++c) {
            for (int p = 1; p <= c; ++p) {
                engine::Node* n =
                    place(chest->getChildByPath("Key_" + std::to_string(c) + "/Skot_" + std::to_string(p)));
                if (n == nullptr) continue;
                // The static cast is valid because place answers either null, handled above, or a
                // SkeletonAnimation.
                static_cast<engine::SkeletonAnimation*>(n)->setAnimation(0, "yaoshi2", true);
                m_vecKeyGroupSpines[c - 1].push_back(n);
            }
        }
    }
    // Called after the key animations are placed and stored, so the panel code can find them.
    showJewelBoxPanel(false);
    playRechargeGiftAnimation();

    // Chat strip.
    if (auto* t = dynamic_cast<engine::ui::Text*>(find("Root/Chat/Text", false))) t->setString("");
    if (engine::Node* strip = find("Root/Chat", false))
        storeview::SetChatRoot(*CChatDataMgr::Instance(), strip, false);
    // Optional and hidden at first; the pointer is kept so it can be shown later.
    m_pGoldenHornBar = find("Root/Chat_Golden", true);
    show(m_pGoldenHornBar, false);

    // Left bar.
    m_pCollectButton = bind("Root/BtnBar_1/Btn_1", &MainScene::touchCollect, kPress, false);
    // Unlike the other points on this bar, this one starts visible.
    show(child(m_pCollectButton, "Point"), true);
    show(child(bind("Root/BtnBar_1/Btn_2", &MainScene::touchTrain, kPress, false), "Point"), false);
    if (auto* weapon = bind("Root/BtnBar_1/Btn_3", &MainScene::onClickBtnWeapon, kPress, false)) {
        weapon->setTag(0);
        show(child(weapon, "Point"), false);
    }
    show(child(bind("Root/BtnBar_1/Btn_4", &MainScene::touchBag, kPress, false), "Point"), false);
    show(child(bind("Root/BtnBar_1/Btn_5", &MainScene::touchGuild, kPress, false), "Tips"), false);
    m_pPetCollectButton = bind("Root/BtnBar_1/Btn_6", &MainScene::touchPetCollect, kPress, true);
    // Has to be stored before updateStayingFlag or updateHeroLuckBuff first runs, because
    // findStayNodes searches below it once and keeps what it finds.
    m_pPetIdleButton = bind("Root/Battle/Btn_7", &MainScene::touchPetIdle, kEnded, true);
    // This button lies inside Btn_7, so hiding the pet idle button hides it too.
    m_pPveActiveButton = bind("Root/Battle/Btn_7/Pve_active", &MainScene::touchPetActiveView, kEnded, true);
    if (m_pPveActiveButton != nullptr) m_pPveActiveButton->setTag(999);
    setPveActiveNode(true);
    // The event handler is called by hand with empty arguments to set the first state, without
    // waiting for an event. onGetSystemMessage further down is used in the same way.
    onUpdateTaskInfo(LogicEventArgs());
    // The slot is optional, and so is the animation. If either is missing, the rest of the bar is
    // still wired.
    if (engine::Node* slot = find("Root/BtnBar_1/Btn_Growup/Slot", true)) {
        if (auto* heart = engine::SkeletonAnimation::createWithJsonFile("Spine/wawali_heart.json",
                                                                          "Spine/wawali_heart.atlas", 1.0f)) {
            const engine::Size& s = slot->getContentSize();
            heart->setPosition(engine::Vec2(s.width / 2, s.height / 2));
            slot->addChild(heart);
            heart->setAnimation(0, "animation", true);
        }
    }

    // Right bar and player bar.
    bind("Root/BtnBar_2/Btn_Mail", &MainScene::touchEmail, kEnded, false);
    onGetSystemMessage(LogicEventArgs());
    show(child(bind("Root/BtnBar_2/Btn_Friends", &MainScene::touchFriend, kEnded, false), "Point"), false);
    if (auto* lottery = bind("Root/BtnBar_2/Btn_SlotMachine", &MainScene::touchLottery, kEnded, false)) {
        m_pLotteryPoint = lottery->getChildByName("Point");
        show(m_pLotteryPoint, false);
    }
    bind("Root/BtnBar_2/Btn_Setting", &MainScene::touchSetting, kEnded, false);
    bind("Root/BtnBar_2/Btn_Ranklist", &MainScene::touchRankingList, kEnded, false);
    m_pCommunityButton = bind("Root/BtnBar_2/Btn_Community", &MainScene::touchSocial, kEnded, true);
    show(m_pCommunityButton, ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::get().serialOpen());
    show(child(bind("Root/BtnBar_2/Btn_SevenDays", &MainScene::touchSevenDays, kEnded, false), "Point"), false);
    // Uses a click listener instead of bind because its handler takes just the sender and no touch
    // phase. find records a missing node, but a node that is not a widget goes unlisted and stays
    // unwired. Btn_PetEgg below works the same way.
    if (auto* seven = asWidget(find("Root/BtnBar_2/Btn_Seven", false))) {
        seven->addClickEventListener([this](engine::Ref* s) { onClickSevenDaysActivity(s); });
        seven->setVisible(false);
    }
    m_pActivityPoint = child(bind("Root/BtnBar_2/Btn_Activity", &MainScene::touchActivity, kEnded, false), "Point");
    // Needs m_pActivityPoint, stored on the line above.
    refreshActivityPoint();
    initMatchBtn();
    initHeroLuckBuffButton();
    bind("Root/BtnBar_2/Btn_FR", &MainScene::touchFirstPay, kPress, false);
    // The share and gift buttons lead to the same handler, and exactly one of them is shown,
    // depending on whether the device has ads.
    const bool hasAd = DeviceManager::s_Instance.HasAD();
    show(bind("Root/BtnBar_2/Btn_Share", &MainScene::touchShare, kPress, false), !hasAd);
    show(bind("Root/BtnBar_2/Btn_Gift", &MainScene::touchShare, kPress, false), hasAd);
    // The countdown text must be a child of the button: updateTimeLimitGiftItemsTime takes the
    // text's parent as the button to show or hide.
    m_pLimitSaleTimeText = child(bind("Root/BtnBar_2/Btn_Sale", &MainScene::touchLimitSale, kEnded, true), "Tag");
    if (auto* egg = asWidget(find("Root/BtnBar_2/Btn_PetEgg", false))) {
        egg->addClickEventListener([this](engine::Ref* s) { onClickBtnPetEgg(s); });
        show(egg->getChildByName("Point"), false);
    }
    if (auto* head = bind("Root/PlayerBar/Btn_Head", &MainScene::touchRoleInfo, kPress, false)) {
        // Moves the anchor to the middle, so scaling works from there, and shifts the position so
        // the picture stays in place. With anchor (0, 0), size 100 by 80 and position (20, 30),
        // the new position is (70, 70). The old anchor is copied first, because after
        // setAnchorPoint a reference could read 0.5 and the shift would be 0. Running this twice
        // moves nothing further.
        const engine::Vec2 a = head->getAnchorPoint();
        const engine::Size& s = head->getContentSize();
        head->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        head->setPosition(engine::Vec2(head->getPosition().x + (0.5f - a.x) * s.width,
                                       head->getPosition().y + (0.5f - a.y) * s.height));
    }
    initHeadButton();
    m_pInviteButton = bind("Root/BtnBar_2/Btn_Invite", &MainScene::touchInviteFriends, kEnded, true);
    if (m_pInviteButton != nullptr) {
        // Inviting friends is offered just to players logged in through Facebook.
        m_pInviteButton->setVisible(DeviceManager::s_Instance.IsFacebookLogin());
        show(m_pInviteButton->getChildByName("Point"), false);
    }
    // Gets no handler here. It is stored and kept hidden for other code to show.
    m_pVerificationButton = find("Root/BtnBar_2/Btn_Verification", false);
    show(m_pVerificationButton, false);
    bind("Root/Test/GM/GMSEND", &MainScene::sendGMCommond, kEnded, false);
    bind("Root/Test/Btn_BG", &MainScene::touchChicken, kEnded, false);
    bind("Root/Battle/Btn_6", &MainScene::BattleSOLO1V1, kEnded, false);
    // Shares touchChicken with the test button above. updateActiveGameImage changes this button's
    // picture, so its look depends on which activity maps are open.
    m_pChickenButton = bind("Root/Battle/Btn_8", &MainScene::touchChicken, kEnded, false);
    bind("Root/BtnBar_1/Btn_PVE", &MainScene::touchPVETestBtn, kEnded, true);
    if (auto* pve = bind("Root/BtnBar_1/Btn_PVE_1", &MainScene::touchPVEMainBtn, kPress, true)) {
        if (engine::Node* hole = pve->getChildByName("DarkHole")) {
            // Loops for as long as the node lives. The point below is looked up even if the hole
            // or its timeline is missing.
            if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/MainScene_darkhole.csb")) {
                hole->runAction(t);
                t->play("animation0", true);
            }
        }
        m_pPveMainPoint = pve->getChildByName("Point");
    }
    // These six may be null if the button or a child is missing. updateActiveGameImage chooses one
    // title and shows or hides the decor and tag.
    m_pChickenTitleChicken = child(m_pChickenButton, "Title_Chicken");
    m_pChickenTitleTime = child(m_pChickenButton, "Title_Time");
    m_pChickenTitleSolo = child(m_pChickenButton, "Title_Solo");
    m_pChickenTitleAll = child(m_pChickenButton, "Title_All");
    m_pChickenDecor = child(m_pChickenButton, "_Decor");
    m_pChickenTag = child(m_pChickenButton, "Tag_3");
    bind("Root/Battle/Btn_5", &MainScene::onClickOpenSeasonMapInfo, kEnded, false);
    // The test buttons are wired regardless of the setting; hiding their common parent is what
    // keeps them out of reach.
    show(find("Root/Test", false), ReadIniConfig::OPEN_GM);
    bind("Root/Test/Btn_Editor", &MainScene::touchTempBtn, kEnded, false);
    engine::ui::Widget* mall = bind("Root/BtnBar_2/Btn_Mall", &MainScene::touchNewStore, kEnded, false);
    if (auto* live = bind("Root/BtnBar_2/Btn_Live", &MainScene::touchLive, kEnded, false))
        show(live->getChildByName("Point"), engine::UserDefault::getInstance().getBoolForKey("ShouldClickLive", true));
    bind("Root/BtnBar_2/Btn_Preorder", &MainScene::touchTomorrowGift, kEnded, false);
    // Runs after the button's handler is bound. It looks the button up again by path, starts the
    // one-second timer and updates at once, so the button may already be hidden when this returns.
    showTomorrowBox();
    if (auto* anniversary = bind("Root/BtnBar_2/Btn_Anniversary", &MainScene::touchAnniversary, kEnded, false)) {
        anniversary->setTag(0);
        // Visibility is decided once here from the activity's present state. The Discord and
        // jigsaw buttons below start hidden instead.
        anniversary->setVisible(ActivityDataManager::Instance()->anniversaryRunning());
    }
    if (auto* discord = bind("Root/BtnBar_2/Btn_Discord", &MainScene::touchDiscord, kEnded, false)) {
        discord->setTag(1);
        discord->setVisible(false);
    }
    if (auto* jigsaw = bind("Root/BtnBar_2/Btn_Jigsaw", &MainScene::touchJigsaw, kEnded, false)) {
        jigsaw->setTag(1);
        jigsaw->setVisible(false);
    }
    // Called after the jigsaw button is bound and hidden, so the point's first state is set last.
    updateJigsawPoint();
    bind("Root/BtnBar_2/Btn_BonusPool", &MainScene::touchBonusPool, kEnded, false);
    bind("Root/BtnBar_2/Btn_LuckyDraw", &MainScene::touchLuckyDraw, kEnded, false);
    bind("Root/BtnBar_2/Btn_RankList_Timed", &MainScene::touchLimitTimeRank, kEnded, false);
    bind("Root/BtnBar_2/Btn_Course", &MainScene::touchCourse, kEnded, true);
    bind("Root/BtnBar_2/Btn_Mission", &MainScene::touchMission, kEnded, true);
    // The store's red point waits for the store views.
    show(child(mall, "Point"), false);
    bind("Root/BtnBar_1/Btn_BossBattle", &MainScene::touchThreeHero, kPress, true);
    bind("Root/BtnBar_2/Btn_City", &MainScene::touchEnterCity, kEnded, true);
    // The battle-pass button stays hidden; its point still follows the store.
    if (engine::Node* pass = bind("Root/BtnBar_1/Btn_BattlePass", &MainScene::touchBattlePass, kEnded, true)) {
        pass->setVisible(false);
        m_pBattlePassPoint = pass->getChildByName("Point");
        show(m_pBattlePassPoint, false);
    }
    if (auto* bag = bind("Root/BtnBar_1/Btn_Fukubukuro", &MainScene::touchLuckBag, kEnded, true))
        bag->setVisible(ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(kLuckBagDoubleReward));
    if (auto* vip = bind("Root/BtnBar_2/Btn_Vip", &MainScene::touchVIPView, kPress, true)) {
        // The level is written once here. A later change in vipLevel needs its own update of this
        // text.
        if (auto* level = dynamic_cast<engine::ui::Text*>(vip->getChildByPath("Icon/Level")))
            level->setString(std::to_string(RoleInfoManager::s_Instance.m_selfInfo.vipLevel));
        // A frozen membership dims the icon, but the button keeps its handler and can still be
        // pressed.
        if (engine::Node* icon = vip->getChildByName("Icon"))
            HelpFunc::SetButtonBright(icon, !RoleInfoManager::s_Instance.m_selfInfo.vipFrozen);
    }
}

// The strip comes from its own layout and not from the lobby's, so its widgets are not in
// m_missingWidgets. If the layout fails to load, m_pSmallMatching stays null and code that uses
// the strip has to check for that.
void MainScene::wireSmallMatching() {
    m_pSmallMatching = HelpFunc::CreateScenePart("Gui/RedPacket_Small.csb", true);
    if (m_pSmallMatching == nullptr) {
        engine::log("MainScene: Gui/RedPacket_Small.csb could not be loaded; no small matching strip\n");
        return;
    }
    // The qualified call picks CommonScene's addChild, whatever MainScene itself declares under
    // that name. The z value of 700 puts the strip above the ranking tip, which uses 200.
    CommonScene::addChild(m_pSmallMatching, kSmallMatchingZ, engine::Node::kInvalidTag, "SmallMatching");
    HelpFunc::RePosAsMT(m_pSmallMatching);
    // Starts hidden. Position, listener and time text are prepared now, so showing it later needs
    // no more setup.
    m_pSmallMatching->setVisible(false);
    // Each phase is passed on, so onClickMatchCancel has to pick out the one it acts on.
    if (auto* close = dynamic_cast<engine::ui::Widget*>(m_pSmallMatching->getChildByPath("Root/Btn_close")))
        close->addTouchEventListener([this](engine::Ref* s, Phase p) { onClickMatchCancel(s, p); });
    // Null if the node is missing or is not a Text, so a writer must check it even when the strip
    // exists.
    m_pSmallMatchingTime = dynamic_cast<engine::ui::Text*>(m_pSmallMatching->getChildByPath("Root/Time"));
}

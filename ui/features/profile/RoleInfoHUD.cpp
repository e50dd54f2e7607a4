/*
 * Builds and drives the tabbed profile window for the own player or for another one chosen by id.
 * show loads the layout the first time, adapts the buttons to whose profile it is and selects a
 * page. Pages are filled when first visited, with one bit per page in m_builtPages; drawShown
 * clears those bits so that changed data is drawn again. What is drawn comes from shownRecord,
 * which picks the record by m_ownProfile and m_viewedUserId, so both must be set before drawing.
 * Taps find their page, sub-page or slot through tags given while building.
 */
#include "ui/features/profile/RoleInfoHUD.h"

#include "data/friend/CFriendDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TableRows.h"
#include "ui/features/settings/VerificationHUD.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/store/FollowButton.h"
#include "ui/store/RankTiers.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;

constexpr int kTextSeason = 5013;
constexpr const char* kPage0 = "Root/Wnd/Page/Page_1";

// Fills the single %d of the format with n, so "Table_%d" and 2 give "Table_2". The buffer holds
// 63 characters and the terminator; snprintf cuts off anything longer.
std::string pathOf(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// A list view whose items are clones of its sibling template, which stays hidden.
void prepareList(engine::Node* panel, const std::string& listPath, const std::string& cellPath) {
    auto* list = nodes::childAs<engine::ui::ListView>(panel, listPath);
    auto* cell = nodes::childAs<engine::ui::Widget>(panel, cellPath);
    // Both nodes are needed. If one is missing, the list gets no item model and the template's
    // visibility is not touched.
    if (list == nullptr || cell == nullptr) {
        engine::log("RoleInfoHUD: %s lacks its list or its row template", RoleInfoHUD::kLayout);
        return;
    }
    cell->setVisible(false);
    list->setItemModel(cell);
    list->setDirection(engine::ui::ScrollView::Direction::Vertical);
}

// The current tab shows its "Down" node and is set not bright; the other tabs show "Up" and are
// bright. A missing tab is skipped.
void showTabState(engine::ui::Widget* tab, bool current) {
    if (tab == nullptr) return;
    nodes::show(child(tab, "Up"), !current);
    nodes::show(child(tab, "Down"), current);
    tab->setBright(!current);
}

}  // namespace

RoleInfoHUD* RoleInfoHUD::create() { return engine::createObject<RoleInfoHUD>(); }

RoleInfoHUD::RoleInfoHUD() = default;

RoleInfoHUD::~RoleInfoHUD() = default;

// The notices are registered here, before show has built the layout, and only after the base layer
// has initialised.
bool RoleInfoHUD::init() {
    if (!engine::Layer::init()) return false;
    // The login's word that the guest account is bound to a channel account now.
    m_notices.onEvent(&LogicEventSystem::TurnOfficialSuccess, [this](const LogicEventArgs& a) { onTurnOfficialSuccess(a); });
    // The device's word that the phone is bound: nothing in the stores says so.
    m_notices.onEvent(&LogicEventSystem::BindPhoneResult,
                      [this](const LogicEventArgs&) { nodes::show(child(m_pages[0], "Btn_Phone"), false); });
    return true;
}

// Returns a copy, so the caller holds a snapshot that later store changes do not touch. The own
// record comes first, then the viewed player's card, then an otherwise default record with just
// the id.
RoleInfo RoleInfoHUD::shownRecord() const {
    const RoleInfoManager& roles = RoleInfoManager::s_Instance;
    if (m_ownProfile) return roles.m_selfInfo;
    if (const RoleInfo* viewed = roles.viewedRole(m_viewedUserId)) return *viewed;
    // The card went with older ones: the player's id and nothing else of him.
    RoleInfo none;
    none.userId = m_viewedUserId;
    return none;
}

// Gives the id without copying the whole record, and it works even when the viewed player's card
// is no longer kept.
std::string RoleInfoHUD::shownUserId() const {
    return m_ownProfile ? RoleInfoManager::s_Instance.m_selfInfo.userId : m_viewedUserId;
}

void RoleInfoHUD::showPlayer(const std::string& userId) {
    // The id is stored first because show draws at once, and the record to draw is looked up by
    // it.
    m_viewedUserId = userId;
    show(false);
}

// Can be called again on a built window, also with the other kind of profile: the layout is built
// once, while the button rows and the page choice are handled on each call. If the layout does not
// load, the call ends early and the next one tries again.
void RoleInfoHUD::show(bool own) {
    if (m_root == nullptr) {
        // The kind decides the relation buttons prepared while building.
        m_ownProfile = own;
        build();
        if (m_root == nullptr) return;
    }
    if (auto* certify = nodes::childAs<engine::ui::Widget>(m_root, std::string(kPage0) + "/Info/Certify/Btn")) {
        certify->setTouchEnabled(true);
        certify->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickRicher(s, t); });
    }
    // Set again for a window that is already built, where the branch above was skipped. The
    // account buttons and the page content below read it.
    m_ownProfile = own;
    nodes::show(child(m_root, std::string(kPage0) + "/Info/Btn_Edit"), own);
    nodes::show(child(m_root, std::string(kPage0) + "/BtnBar_Local"), own);
    nodes::show(child(m_root, std::string(kPage0) + "/BtnBar"), !own);
    showAccountButtons();
    // The listener captures own by value, so it is registered on each show to match the profile
    // now displayed.
    if (auto* workshop = nodes::childAs<engine::ui::Widget>(m_root, std::string(kPage0) + "/Btn_CreativeWorkshop"))
        workshop->addClickEventListener([this, own](engine::Ref*) { onClickCreativeWorkshop(own); });

    updateRoleInfo(own);
    // The first show selects page 0. Later the number equals the current page and changePage
    // returns at once, so the tab chosen before stays selected.
    changePage(m_currentPage < 0 ? 0 : m_currentPage);
    setVisible(true);

    m_canClose = 0.f;
    // Drops a timer left from an earlier show. Shown at 0 s and again at 0.6 s, the window may
    // close at 1.6 s; the old timer would have allowed it at 1.0 s.
    unschedule(kCanCloseKey);
    scheduleOnce([this](float) { m_canClose = 1.0f; }, 1.0f, kCanCloseKey);

    if (m_timeline != nullptr) m_timeline->play("Birth", false);

    // updateHUD does nothing until this door is open, so outside refresh calls have no effect on a
    // window that was never shown.
    m_redraw.open();
}

void RoleInfoHUD::showAccountButtons() {
    engine::Node* p0 = m_pages[0];
    const bool own = m_ownProfile;
    DeviceManager& device = DeviceManager::s_Instance;
    const char* package = device.GetPackageName();
    // The package name may come back null, and building a std::string from a null pointer is
    // undefined, so an empty text replaces it.
    const std::string name = package != nullptr ? package : "";
    const bool edition = device.GetIsOfficialPackage() || name == DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME ||
                         name == DeviceManager::VQ_ANDROID_JINLI_PACKAGE_NAME;
    const bool visitor = ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().isVisitor();
    // All three conditions must hold: a guest looking at his own profile in one of the accepted
    // packages. A player who is not a guest does not see the button.
    nodes::showAt(p0, "Btn_Register", own && edition && visitor);
    nodes::showAt(p0, "Btn_Phone", own && RoleInfoManager::s_Instance.getBindPhone());
    nodes::showAt(p0, "Btn_Switch", own);
    nodes::showAt(p0, "Btn_Achievement", own);
}

// Runs once per loaded window: it looks up the nodes, binds the taps and hides what is opened
// later. The content is filled by initPage.
void RoleInfoHUD::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("RoleInfoHUD: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    // The timeline is kept because show plays "Birth" on each call. It may be null, and the window
    // then appears without the animation.
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) m_root->runAction(m_timeline);
    // The frames are loaded before any page is filled, so drawing code can find them by name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSpriteSheet);

    auto back = [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Top/Btn_Close", back);
    nodes::bindTouch(nodes::childAs<engine::ui::Button>(m_root, "Root/Space"), back);

    for (int n = 0; n < kPages; ++n) {
        // Indices start at 0 and node names at 1, so n = 0 is Tab_1 with Page_1. The tag stores n,
        // which lets one handler serve all the tabs.
        m_tabs[n] = nodes::childAs<engine::ui::Widget>(m_root, pathOf("Root/Wnd/TabBar/Tab_%d", n + 1));
        if (m_tabs[n] != nullptr) {
            if (auto* button = dynamic_cast<engine::ui::Button*>(m_tabs[n])) button->setPressedActionEnabled(false);
            m_tabs[n]->setTag(n);
            m_tabs[n]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickPage(s, t); });
        }
        m_pages[n] = child(m_root, pathOf("Root/Wnd/Page/Page_%d", n + 1));
    }

    if (m_pages[0] != nullptr) bindPage0();

    if (engine::Node* p1 = m_pages[1]) {
        for (int i = 0; i < 3; ++i) {
            m_page2Tabs[i] = nodes::childAs<engine::ui::Widget>(p1, pathOf("TabBar/Tab_%d", i + 1));
            if (m_page2Tabs[i] != nullptr) {
                m_page2Tabs[i]->setTag(i);
                m_page2Tabs[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubPage2(s, t); });
            }
            m_page2Tables[i] = child(p1, pathOf("Table_%d", i + 1));
        }
        prepareList(m_page2Tables[1], "List", "Cell");
        // The third table does not use the list view. Its list is hidden and a table view takes
        // its place, asking this window for its rows.
        if (engine::Node* third = m_page2Tables[2]) {
            engine::Node* list = child(third, "List");
            nodes::show(list, false);
            nodes::show(child(third, "Cell"), false);
            m_historyTable = ui::common::tableInPlaceOf(list, this, this);
            if (m_historyTable != nullptr) {
                // The row callbacks below answer only for a table with tag 0, so the tag is set
                // before the first reload asks for rows.
                m_historyTable->setTag(0);
                m_historyTable->reloadData();
            }
        }
        showPage2SubPage(0);
    }

    // These pages start hidden, and initPage has no content to fill in for them.
    for (int n : {2, 3, 5}) nodes::show(m_pages[n], false);

    if (engine::Node* p4 = m_pages[4]) {
        engine::Node* rules = child(p4, "Rule_Rank");
        nodes::show(rules, false);
        auto closeInfo = [this](engine::Ref* s, TouchEventType t) { onClickCloseFightLevelInfo(s, t); };
        // A tap on the rules panel itself closes it, just like its close button.
        nodes::bindTouch(rules, closeInfo);
        nodes::bindTouchAt(rules, "Wnd/Top/Btn_Close", closeInfo);
        nodes::bindTouchAt(p4, "Tips/Btn_More", [this](engine::Ref* s, TouchEventType t) { onClickFightLevelInfo(s, t); });
        nodes::bindTouchAt(p4, "Btn_L", [this](engine::Ref* s, TouchEventType t) { onClickPreFightLevel(s, t); });
        nodes::bindTouchAt(p4, "Btn_R", [this](engine::Ref* s, TouchEventType t) { onClickNextFightLevel(s, t); });
        nodes::bindTouchAt(p4, "Btn_ScoreRule", [this](engine::Ref* s, TouchEventType t) { onClickScoreRule(s, t); });
        nodes::bindTouchAt(p4, "Btn_Reward", [this](engine::Ref* s, TouchEventType t) { onClickReward(s, t); });
    }

    // Sets up the two pages that share the same shape. The arrays are passed by reference, so the
    // lambda fills the members directly; seven chooses the tap handler and which sub-page function
    // shows the first table.
    auto subPages = [this](engine::Node* page, std::array<engine::ui::Widget*, 2>& tabs,
                           std::array<engine::Node*, 2>& tables, bool seven) {
        if (page == nullptr) return;
        for (int i = 0; i < 2; ++i) {
            tabs[i] = nodes::childAs<engine::ui::Widget>(page, pathOf("TabBar/Tab_%d", i + 1));
            if (tabs[i] != nullptr) {
                tabs[i]->setTag(i);
                if (seven)
                    tabs[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubPage7(s, t); });
                else
                    tabs[i]->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubPage8(s, t); });
            }
            tables[i] = child(page, pathOf("Table_%d", i + 1));
        }
        prepareList(tables[1], "List", "Cell");
        if (seven)
            showPage7SubPage(0);
        else
            showPage8SubPage(0);
    };
    // The member names count from 1 and the array from 0, so index 6 goes with the page-7 members
    // and index 7 with the page-8 ones.
    subPages(m_pages[6], m_page7Tabs, m_page7Tables, true);
    subPages(m_pages[7], m_page8Tabs, m_page8Tables, false);

    if (engine::Node* p8 = m_pages[8]) {
        m_page9Table = child(p8, "Table_1");
        prepareList(m_page9Table, "List", "Cell");
        nodes::show(m_page9Table, true);
    }
    if (engine::Node* p9 = m_pages[9]) {
        if (auto* scroll = nodes::childAs<engine::ui::ScrollView>(p9, "ScrollView"))
            scroll->setDirection(engine::ui::ScrollView::Direction::Vertical);
        nodes::show(child(p9, "Cell"), false);
    }

    // The praise panel is a sibling of the pages but has no tab. It is opened from page 0, and
    // changePage hides it.
    m_praisePanel = child(m_root, "Root/Wnd/Page/Like");
    nodes::show(m_praisePanel, false);
    nodes::bindTouchAt(m_praisePanel, "LikeBar/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickClosePraiseList(s, t); });
    nodes::bindTouchAt(m_praisePanel, "Main/Btn_L", [this](engine::Ref* s, TouchEventType t) { onClickPrePraiseList(s, t); });
    nodes::bindTouchAt(m_praisePanel, "Main/Btn_R", [this](engine::Ref* s, TouchEventType t) { onClickNextPraiseList(s, t); });
    nodes::bindTouchAt(m_praisePanel, "LikeBar/Btn_Like", [this](engine::Ref* s, TouchEventType t) { onClickPraise(s, t); });
    m_praiseList = nodes::childAs<engine::ui::ListView>(m_praisePanel, "Main/List");
    if (auto* cell = nodes::childAs<engine::ui::Widget>(m_praisePanel, "Main/Cell")) {
        // The template is hidden even when the list is missing, so it does not show up as a stray
        // row.
        cell->setVisible(false);
        if (m_praiseList != nullptr) m_praiseList->setItemModel(cell);
    }

    // Consumed while the window shows, even before it may close.
    ui::common::addBackKeyListener(this, [this] {
        // Uses the same flag as the back button, so neither way closes the window during its first
        // second.
        if (m_canClose != 0.f) close();
    });
}

void RoleInfoHUD::bindPage0() {
    engine::Node* p0 = m_pages[0];
    // Wraps the binding on page 0, so the calls below need just a path and a handler. The callback
    // is moved because it is passed on once.
    auto bind = [p0](const std::string& path, engine::ui::Widget::TouchCallback fn) { nodes::bindTouchAt(p0, path, std::move(fn)); };
    bind("Info/Btn_Edit", [this](engine::Ref* s, TouchEventType t) { onClickEdit(s, t); });
    bind("Info/Btn_Copy", [this](engine::Ref* s, TouchEventType t) { onClickCopy(s, t); });
    bind("Info/Btn_Avatar", [this](engine::Ref* s, TouchEventType t) { onClicChangeHeadPortrait(s, t); });
    bind("BtnBar/Btn_2", [this](engine::Ref* s, TouchEventType t) { onClickUnfinishedTip(s, t); });
    bind("BtnBar/Btn_3", [this](engine::Ref* s, TouchEventType t) { onClickUnfinishedTip(s, t); });
    bind("BtnBar/Btn_4", [this](engine::Ref* s, TouchEventType t) { onClickChat(s, t); });
    bind("BtnBar/Btn_5", [this](engine::Ref* s, TouchEventType t) { onClickBlock(s, t); });
    bind("LikeBar/Btn_Open", [this](engine::Ref* s, TouchEventType t) { onClickOpenPraiseList(s, t); });
    bind("LikeBar/Btn_Like", [this](engine::Ref* s, TouchEventType t) { onClickPraise(s, t); });
    bind("Btn_Register", [this](engine::Ref* s, TouchEventType t) { onClickRegist(s, t); });
    bind("Btn_Switch", [this](engine::Ref* s, TouchEventType t) { onClickSwitchAccount(s, t); });
    bind("Btn_Phone", [this](engine::Ref* s, TouchEventType t) { onClickPhone(s, t); });
    if (auto* achievement = nodes::childAs<engine::ui::Widget>(p0, "Btn_Achievement"))
        achievement->addClickEventListener([this](engine::Ref* s) { onClickAchievement(s); });
    bind("BtnBar_Local/Btn_1", [this](engine::Ref* s, TouchEventType t) { onClickEdit(s, t); });
    // Tags 1 and 2 go to Btn_2 and Btn_3. Both share a handler, which can tell them apart by the
    // tag.
    for (int tag = 1; tag <= 2; ++tag) {
        engine::Node* button = child(p0, pathOf("BtnBar_Local/Btn_%d", tag + 1));
        if (button != nullptr) button->setTag(tag);
        nodes::bindTouch(button, [this](engine::Ref* s, TouchEventType t) { onClicChangeHeadIcon(s, t); });
    }
    // Kept as a member because openAntiAddiction shows or hides the button again when the
    // certification state changes.
    m_realNameButton = child(p0, "BtnBar_Local/Btn_4");
    if (m_realNameButton != nullptr) m_realNameButton->setTag(3);
    nodes::bindTouch(m_realNameButton, [this](engine::Ref* s, TouchEventType t) { touchVerification(s, t); });
    engine::Node* unsubscribe = child(p0, "BtnBar_Local/Btn_5");
    nodes::bindTouch(unsubscribe, [this](engine::Ref* s, TouchEventType t) { onClickUnscribe(s, t); });
    nodes::show(unsubscribe, false);

    // The online mark shows the record's status; a tap toggling it would draw a state no one holds.
    if (auto* online = nodes::childAs<engine::ui::Widget>(p0, "Info/Online")) online->setTouchEnabled(false);

    // Both buttons look disabled but still take taps, which go to onClickUnfinishedTip.
    nodes::setBright(child(p0, "BtnBar/Btn_2"), false);
    nodes::setBright(child(p0, "BtnBar/Btn_3"), false);

    // Slots 0 to 2 are the nodes Cell_1 to Cell_3. The slot number is stored as the tag of the
    // upload and edit buttons for their shared handlers. A missing cell is skipped without
    // affecting the others.
    for (int slot = 0; slot < 3; ++slot) {
        engine::Node* cell = child(p0, pathOf("Photo/Cell_%d", slot + 1));
        if (cell == nullptr) continue;
        nodes::show(child(cell, "Locked"), false);
        nodes::show(child(cell, "Unlocked"), true);
        if (engine::Node* upload = child(cell, "Unlocked/Btn_Upload")) {
            upload->setTag(slot);
            nodes::bindTouch(upload, [this](engine::Ref* s, TouchEventType t) { onClickUploadPic(s, t); });
        }
        if (engine::Node* edit = child(cell, "ShowPhoto/Btn_Edit")) {
            edit->setTag(slot);
            nodes::bindTouch(edit, [this](engine::Ref* s, TouchEventType t) { onClickCustomHeadIconEdit(s, t); });
        }
        // A slot starts in its upload state, with the photo view hidden.
        nodes::show(child(cell, "ShowPhoto"), false);
    }
    nodes::show(m_realNameButton, !AntiAddictionMgr::s_Instance.IsCertified());
}

void RoleInfoHUD::updateHUD() {
    if (m_redraw.isOpen()) m_redraw.redraw();
}

void RoleInfoHUD::drawShown() {
    if (m_root == nullptr) return;
    // Clearing the mask makes every page count as unfilled, but only the current one is filled
    // now. With pages 0 and 4 filled and 4 current, the mask goes from 17 to 0 to 16, and page 0
    // is filled again when next opened.
    m_builtPages = 0;
    initPage(m_currentPage);
    updateFrameIconGuide();
    // A player who hides his profile shows only the hidden-profile node, to himself too; the
    // record's flag may change while the window is up (a sync, his own switch).
    const bool hidden = shownRecord().hideSelf;
    for (const char* path : {"Root/Wnd/Banner", "Root/Wnd/_Line", "Root/Wnd/Page", "Root/Wnd/TabBar"})
        nodes::show(child(m_root, path), !hidden);
    nodes::show(child(m_root, "Root/Wnd/NodeHide"), hidden);
}

void RoleInfoHUD::drawRelations() {
    engine::Node* p0 = m_pages[0];
    CFriendDataMgr& friends = *CFriendDataMgr::Instance();
    const std::string& viewed = m_viewedUserId;
    // The chat button is bright only for another player who is in the fan list. On the own profile
    // it is dimmed, and the function ends before the relation texts.
    nodes::setBright(child(p0, "BtnBar/Btn_4"), !m_ownProfile && friends.IsMyFriend(CFriendDataMgr::kFan, viewed));
    if (m_ownProfile) return;
    // Stored before the fan count is drawn, because viewedFans needs the current follow state to
    // correct the number.
    m_following = friends.IsMyFriend(CFriendDataMgr::kFollow, viewed);
    // His card counted the own follow as it was then.
    nodes::setTextAt(p0, "Count/Fans/Num", std::to_string(RoleInfoManager::s_Instance.viewedFans(viewed, m_following)));
    storeview::setFollowButton(friends, child(p0, "BtnBar/Btn_1"), viewed);
    m_blocked = friends.IsMyFriend(CFriendDataMgr::kBlock, viewed);
    nodes::showAt(p0, "BtnBar/Btn_5/Normal", !m_blocked);
    nodes::showAt(p0, "BtnBar/Btn_5/Press", m_blocked);
}

// The argument is ignored; the certification state is read from the manager. Once certified, the
// button disappears and an open verification window is hidden.
void RoleInfoHUD::openAntiAddiction(bool) {
    const bool certified = AntiAddictionMgr::s_Instance.IsCertified();
    nodes::show(m_realNameButton, !certified);
    if (!certified) return;
    if (auto* verification = dynamic_cast<Verification_EnterHUD*>(getChildByName(Verification_EnterHUD::kChildName)))
        verification->hide();
}

void RoleInfoHUD::changePage(int page) {
    // Out-of-range numbers and the page already shown are ignored, so tapping the current tab
    // neither refills the page nor closes the praise panel.
    if (page < 0 || page >= kPages || page == m_currentPage) return;
    m_currentPage = page;
    // The page is filled before the loop makes it visible, so it does not appear with old content.
    initPage(page);
    for (int n = 0; n < kPages; ++n) {
        // A page is switched only if its tab exists too; if either is missing, both are left as
        // they are.
        if (m_tabs[n] == nullptr || m_pages[n] == nullptr) continue;
        const bool current = n == m_currentPage;
        m_pages[n]->setVisible(current);
        m_tabs[n]->setBright(!current);
        if (engine::Node* label = child(m_tabs[n], "Tag"))
            label->setColor(current ? engine::Color3B(0, 0, 0) : engine::Color3B(255, 255, 255));
    }
    nodes::show(m_praisePanel, false);
}

void RoleInfoHUD::initPage(int page) {
    if (page < 0 || page >= kPages) return;
    const int bit = 1 << page;
    // A page already filled is skipped. Page 4 has the bit 1 << 4 = 16, and drawShown clears the
    // whole mask when data has to be drawn again.
    if ((m_builtPages & bit) != 0) return;
    m_builtPages |= bit;
    switch (page) {
        case 0: updateRoleInfo(m_ownProfile); break;
        case 1:
            updateGameInfos(0);
            updateHistoryList();
            break;
        case 4:
            // A level picked with the arrows is kept across redraws. While none is picked (0 or
            // less), the level in the player's record is used.
            updateFightLevel(m_shownFightLevel > 0 ? m_shownFightLevel : static_cast<int>(shownRecord().fightLevel));
            break;
        case 6:
        case 7:
        case 8:
        case 9: updateGameInfos(0); break;
        default: break;
    }
}

// Shows table n and hides the other two. An n outside 0 to 2 matches nothing and would hide all
// three. The two functions below work the same way with two tables.
void RoleInfoHUD::showPage2SubPage(int n) {
    for (int i = 0; i < 3; ++i) {
        nodes::show(m_page2Tables[i], i == n);
        showTabState(m_page2Tabs[i], i == n);
    }
}

void RoleInfoHUD::showPage7SubPage(int n) {
    for (int i = 0; i < 2; ++i) {
        nodes::show(m_page7Tables[i], i == n);
        showTabState(m_page7Tabs[i], i == n);
    }
}

void RoleInfoHUD::showPage8SubPage(int n) {
    for (int i = 0; i < 2; ++i) {
        nodes::show(m_page8Tables[i], i == n);
        showTabState(m_page8Tabs[i], i == n);
    }
}

void RoleInfoHUD::updateFrameIconGuide() {
    if (!m_ownProfile || m_root == nullptr) return;
    engine::Node* tips = child(m_root, std::string(kPage0) + "/NewFrameTips");
    if (tips == nullptr) return;
    // Visibility is set before the check for a running animation, so the hint follows the guide
    // step on each redraw.
    tips->setVisible(CUserGuideMgr::Instance()->frameIconStep < 1);
    // drawShown calls this repeatedly. The tag finds the looping timeline already running on the
    // node; without the check, each redraw would add another.
    if (tips->getActionByTag(kNewFrameTipsTag) != nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kNewFrameTipsLayout)) {
        t->setTag(kNewFrameTipsTag);
        tips->runAction(t);
        t->play("Play", true);
    }
}

void RoleInfoHUD::close() {
    // Keeps the window alive while it is being removed, since the parent may hold the last
    // reference.
    engine::RefPtr<RoleInfoHUD> keep(this);
    removeFromParentAndCleanup(true);
}

void RoleInfoHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && m_canClose != 0.f) close();
}

void RoleInfoHUD::onClickPage(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) changePage(nodes::tagOf(sender));
}

void RoleInfoHUD::onClickSubPage2(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) showPage2SubPage(nodes::tagOf(sender));
}

void RoleInfoHUD::onClickSubPage7(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) showPage7SubPage(nodes::tagOf(sender));
}

void RoleInfoHUD::onClickSubPage8(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) showPage8SubPage(nodes::tagOf(sender));
}

void RoleInfoHUD::sendPraisePage() {
    // The range ends at page times kPraisePerPage and starts 9 below that. With 10 per page, page
    // 2 asks for 11 to 20. The 9 is tied to that page size, so the two have to change together.
    PraiseInfoManager::s_Instance.sendGetPraiseList(shownRecord().userId, m_praisePage * kPraisePerPage - 9,
                                                    m_praisePage * kPraisePerPage);
}

void RoleInfoHUD::onClickOpenPraiseList(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Page 0 is hidden by hand and m_currentPage stays 0, since the panel is not a page of its
    // own. Closing the panel makes page 0 visible again.
    nodes::show(m_pages[0], false);
    nodes::show(m_praisePanel, true);
    sendPraisePage();
}

void RoleInfoHUD::onClickPrePraiseList(engine::Ref*, TouchEventType type) {
    // Page 1 is the first; at 1 or below the tap is ignored, so the number does not fall to 0.
    if (type != TouchEventType::Ended || m_praisePage < 2) return;
    --m_praisePage;
    updatePraiseList();
    sendPraisePage();
}

void RoleInfoHUD::onClickNextPraiseList(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_praisePage >= m_praisePageCount) return;
    // The number changes first because both calls below use it: the list is redrawn for the new
    // page, then its entries are requested.
    ++m_praisePage;
    updatePraiseList();
    sendPraisePage();
}

void RoleInfoHUD::onClickClosePraiseList(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    nodes::show(m_pages[0], true);
    nodes::show(m_praisePanel, false);
}

// Answers for the history table alone; a null table or one with another tag gets no rows.
long RoleInfoHUD::numberOfCellsInTableView(engine::ui::TableView* table) {
    return table != nullptr && table->getTag() == 0 ? m_historyRowCount : 0;
}

engine::Size RoleInfoHUD::tableCellSizeForIndex(engine::ui::TableView* table, long) {
    // The hidden template gives the row size, so a change to the cell in the layout carries over
    // to the table. Without a template the size is empty.
    engine::Node* cell = child(m_page2Tables[2], "Cell");
    if (table == nullptr || table->getTag() != 0 || cell == nullptr) return engine::Size();
    return cell->getContentSize();
}

engine::ui::TableViewCell* RoleInfoHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::Node* row = nullptr;
    // rowCell returns the table cell and hands back the row node inside it through the reference.
    // If there is no row, the cell is returned unfilled.
    engine::ui::TableViewCell* cell = nodes::rowCell(table, child(m_page2Tables[2], "Cell"), row);
    if (table == nullptr || table->getTag() != 0 || row == nullptr) return cell;
    // The copy has to live as long as the loop, because seasons and season are references into it.
    const RoleInfo record = shownRecord();
    const auto& seasons = record.historyLevels;
    for (int i = 0; i < 3; ++i) {
        engine::Node* entry = child(row, pathOf("Cell_%d", i + 1));
        // A row holds three seasons side by side: row 1, column 2 is season index 1 * 3 + 2 = 5.
        const long k = idx * 3 + i;
        if (entry == nullptr) continue;
        // Columns past the last season are hidden. With 7 seasons, row 2 shows index 6 and hides 7
        // and 8.
        if (k < 0 || k >= static_cast<long>(seasons.size())) {
            entry->setVisible(false);
            continue;
        }
        const HistoryLevelInfo& season = seasons[static_cast<size_t>(k)];
        // Made visible explicitly, because a row that is used again may have had this column
        // hidden for an earlier index.
        entry->setVisible(true);
        nodes::disableTouch(entry);
        engine::Node* rank = child(entry, "Rank");
        nodes::disableTouch(rank);
        entry->setTag(static_cast<int>(k));
        nodes::setTextAt(entry, "Season", TextFormatUtil::getSingleton()->formatText(nodes::text(kTextSeason), season.seasonId));
        storeview::setFightLevel(RoleInfoManager::s_Instance, rank, season.level, season.star, 0,
                                 RoleInfoManager::kKeepColor, false);
    }
    return cell;
}

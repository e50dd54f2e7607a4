// The creator profile page itself: layout, header, tabs and their empty-list tip, the popup
// buttons, the events, opening and closing.
#include "workshop/screens/CreativePlayerInfoView.h"

#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/PlayerInfoPopUpPanel.h"
#include "ui/store/PlayerAsks.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshop::creator {

// With stored 7, subscriptions off and dynamics on, 7 & ~3 leaves 4 and setting bit 1 gives 6, so
// bit 2 survives the change.
int privacyState(int stored, bool subscriptions, bool dynamics) {
    int s = stored & ~3;
    if (subscriptions) s |= 1;
    if (dynamics) s |= 2;
    return s;
}

// Privacy matters only on another creator's page, and only for tabs 0 and 2. With privacy 1 an
// empty tab 0 gives 100240 because bit 1 is clear, while an empty tab 2 gives 100246 because bit 0
// is set. The maps tab does not look at privacy.
int emptyTabTip(int tab, bool ownPage, bool listEmpty, int otherPrivacy) {
    if (tab < 0 || tab >= kTabCount || !listEmpty) return 0;
    switch (tab) {
        case 0: return ownPage ? 100241 : (dynamicsPublic(otherPrivacy) ? 100242 : 100240);
        case 1: return ownPage ? 100243 : 100244;
        default: return ownPage ? 100245 : (subscriptionsPublic(otherPrivacy) ? 100246 : 100240);
    }
}

}  // namespace workshop::creator

namespace {

namespace cr = workshop::creator;

}  // namespace

CreativePlayerInfoView* CreativePlayerInfoView::create() { return engine::createObject<CreativePlayerInfoView>(); }

// Finds the layout's nodes and binds the controls that stay the same for the page's life; what
// depends on whose page it is waits for initUI. A layout that does not load is logged and init
// still returns true, with rootNode, the buttons and the tab pages left null.
bool CreativePlayerInfoView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CreativePlayerInfoView: %s does not load", kLayout);
        return true;
    }
    addChild(rootNode);
    workshop::kit::bindEnded(rootNode, "Root/Btn_Close", [this](engine::Ref*) { closePage(); });
    settingButton = nodes::childAs<engine::ui::Button>(rootNode, "Root/Player/Btn_Setting");
    if (settingButton != nullptr) {
        // onShowPopUpPanel casts the sender's tag to the panel type, so the tag chooses the panel:
        // 1 here, 0 on the publish button and 2 on the announcement's edit button.
        settingButton->setTag(1);
        workshop::kit::bindEnded(settingButton, [this](engine::Ref* s) { onShowPopUpPanel(s); });
    }
    // Layout names count from one and tags from zero: index 0 is "Tab_1" and "Page_1". The
    // button's tag is the index onClickTabBtn reads, and the pages start hidden until selectTab
    // shows one.
    for (int i = 0; i < cr::kTabCount; ++i) {
        const std::string n = std::to_string(i + 1);
        tabButtons[i] = nodes::childAs<engine::ui::Button>(rootNode, "Root/TabBar/Tab_" + n);
        if (tabButtons[i] != nullptr) {
            tabButtons[i]->setTag(i);
            workshop::kit::bindEnded(tabButtons[i], [this](engine::Ref* s) { onClickTabBtn(s); });
        }
        tabPages[i] = nodes::child(rootNode, "Root/Page/Page_" + n);
        if (tabPages[i] != nullptr) {
            tabPages[i]->setTag(i);
            tabPages[i]->setVisible(false);
        }
    }
    // The manage menu opens on its button's press only; a redraw of the grid leaves it as it is.
    nodes::showAt(tabPages[1], "Manage/FilterView", false);
    publishButton = nodes::childAs<engine::ui::Button>(tabPages[0], "Btn_Publish");
    if (publishButton != nullptr) {
        publishButton->setTag(0);
        workshop::kit::bindEnded(publishButton, [this](engine::Ref* s) { onShowPopUpPanel(s); });
    }
    ui::common::addBackKeyListener(this, [this] { closePage(); });
    return true;
}

// The close button and the back key both end here; a page that has no parent is left alone.
void CreativePlayerInfoView::closePage() {
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}

// Changes only the look of one tab and the visibility of its page. It does not update curTabIndex,
// so a caller that switches tabs must deselect the old one and store the new index itself.
void CreativePlayerInfoView::selectTab(int tab, bool selected) {
    if (tab < 0 || tab >= cr::kTabCount) return;
    engine::Node* button = tabButtons[tab];
    nodes::showAt(button, "Tag_1", selected);
    nodes::showAt(button, "Tag_2", !selected);
    nodes::setBright(button, !selected);
    nodes::show(tabPages[tab], selected);
}

void CreativePlayerInfoView::initUI(bool isSelf, int tabIndex) {
    // For the own page the id worked out here has no effect, because the other overload stores it
    // only when isSelf is false.
    initUI(isSelf, tabIndex, creatorId.empty() ? workshop::creator::store().latestOtherId() : creatorId);
}

void CreativePlayerInfoView::initUI(bool isSelf, int tabIndex, const std::string& creator) {
    isOwnPage = isSelf;
    if (!isSelf) creatorId = creator;
    nodes::show(publishButton, isSelf);
    nodes::show(settingButton, isSelf);
    // An index that names no tab would select nothing: the store's default tab instead.
    if (tabIndex < 0 || tabIndex >= cr::kTabCount) {
        engine::log("CreativePlayerInfoView: tab %d is no tab; the maps tab opens", tabIndex);
        tabIndex = kDefaultTab;
    }
    // The redraw door's callback, drawPage, reads isOwnPage, creatorId and curTabIndex, so all
    // three are set before the door opens.
    curTabIndex = tabIndex;
    selectTab(tabIndex, true);
    m_redraw.open();
}

// Each part reads the store afresh, so a redraw needs no argument about what changed. The tips are
// judged by the store's lists and not by the cells drawn, and only for the current tab.
void CreativePlayerInfoView::drawPage() {
    initPlayerInfo();
    initDynamics();
    initSubscribeInfo();
    // While the player manages his maps the grid stays, with his toggles; the marks he did not
    // touch follow the store.
    if (m_managing)
        drawMarks();
    else
        initMapInfo();
    updateTabTips();
}

void CreativePlayerInfoView::onClickTabBtn(engine::Ref* sender) {
    const int a = nodes::tagOf(sender);
    // A press on the current tab skips the switch and only refreshes the tip. In a switch the old
    // tab is deselected first, while curTabIndex still names it.
    if (a >= 0 && a < cr::kTabCount && a != curTabIndex) {
        selectTab(curTabIndex, false);
        selectTab(a, true);
        curTabIndex = a;
    }
    updateTabTips();
}

// Picks the list behind the current tab, from the own fields or the shown creator's record, and
// lets emptyTabTip choose the text. On the own page with no released maps, tab 1 gives 100243;
// once a map is there the result is 0 and the tip node is hidden.
void CreativePlayerInfoView::updateTabTips() {
    if (curTabIndex < 0 || curTabIndex >= cr::kTabCount) return;
    const CreativePlayerInfoMgr& c = workshop::creator::store();
    const CreativePlayerInfoMgr::OtherCreator& o = shownCreator();
    bool empty = true;
    switch (curTabIndex) {
        case 0: empty = isOwnPage ? c.m_vecOwnDynamics.empty() : o.dynamics.empty(); break;
        case 1: empty = isOwnPage ? c.m_vecOwnReleaseMaps.empty() : o.maps.empty(); break;
        default: empty = isOwnPage ? c.m_vecOwnSubscribes.empty() : o.subscribes.empty(); break;
    }
    engine::Node* node = nodes::child(rootNode, "Root/Page/Empty");
    const int tip = cr::emptyTabTip(curTabIndex, isOwnPage, empty, o.privacy);
    nodes::show(node, tip != 0);
    if (tip != 0) nodes::setTextAt(node, "Tips", workshop::creator::pageText(tip));
}

// Shares kEmptyNoticeText with the subscription cells, so an empty announcement reads the same in
// both places.
void CreativePlayerInfoView::setNoticeText() {
    const auto& info = isOwnPage ? workshop::creator::store().m_ownInfo : shownCreator().info;
    nodes::setTextAt(rootNode, "Root/Player/Announcement/Tag",
                     info.bulletin.empty() ? workshop::creator::pageText(kEmptyNoticeText) : info.bulletin);
}

// Fills the header from a copy of the own or shown creator's info. Visibility is set in both
// directions at every draw, so nothing is left over from an earlier state.
void CreativePlayerInfoView::initPlayerInfo() {
    const CreativePlayerInfoMgr::CreativePlayerInfo info = isOwnPage ? workshop::creator::store().m_ownInfo : shownCreator().info;
    const engine::Node* root = rootNode;
    if (engine::Node* head = nodes::child(root, "Root/Player/AuthorHead"))
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, info.headIcon, std::string(), info.customHeadIcon, 1,
                               false, info.vipLevel, info.frozen);
    nodes::setTextAt(root, "Root/Player/AuthorName", info.name);
    setNoticeText();
    // Only the page's owner sees the edit button; its tag 2 is the panel type for
    // onShowPopUpPanel.
    if (engine::Node* edit = nodes::child(root, "Root/Player/Announcement/Btn_Edit")) {
        edit->setVisible(isOwnPage);
        edit->setTag(2);
        workshop::kit::bindEnded(edit, [this](engine::Ref* s) { onShowPopUpPanel(s); });
    }
    nodes::setTextAt(root, "Root/Player/Data/Playtimes/Num", std::to_string(info.playTimes));
    nodes::setTextAt(root, "Root/Player/Data/Collection/Num", std::to_string(info.collects));
    nodes::setTextAt(root, "Root/Player/Data/Fans/Num", std::to_string(info.fans));
    const bool subscribed = workshop::creator::store().isSubscribedPlayer(info.userId);
    // These are the same tags as on the subscription cells, so onClickSubscribeBtn serves both the
    // header and the list.
    const std::pair<const char*, int> subscribeButtons[] = {{"Root/Player/Btn_Subscribe", 1},
                                                            {"Root/Player/Btn_Subscribe2", 0}};
    for (const auto& [path, tag] : subscribeButtons) {
        engine::Node* b = nodes::child(root, path);
        if (b == nullptr) continue;
        b->setStringTag(info.userId);
        b->setTag(tag);
        workshop::kit::bindEnded(b, [this](engine::Ref* s) { onClickSubscribeBtn(s); });
        // On another creator's page exactly one of the pair shows: when subscribed, the tag 1
        // button hides and the tag 0 button appears. On the own page both are hidden.
        b->setVisible(!isOwnPage && (tag == 1 ? !subscribed : subscribed));
    }
    if (engine::Node* b = nodes::child(root, "Root/Player/Btn_Info")) {
        b->setStringTag(info.userId);
        // The id is read from the button's string tag at the press, so the handler follows the
        // value set by the latest draw and keeps no id of its own.
        workshop::kit::bindEnded(b, [this](engine::Ref* s) {
            auto* n = dynamic_cast<engine::Node*>(s);
            if (n != nullptr) storeview::askRoleCard(m_asker, n->getStringTag());
        });
    }
    nodes::setTextAt(root, "Root/Player/Level/Num", std::to_string(info.level));
}

// Shared by the publish, setting and edit buttons. The tag is cast without a range check, so a new
// button bound here must carry a tag that is a valid PANELTYPE value. When no panel comes back
// nothing is opened; otherwise its type is set before it is added to the page.
void CreativePlayerInfoView::onShowPopUpPanel(engine::Ref* sender) {
    PlayerInfoPopUpPanel* panel = ui::neighbours::openWindow<PlayerInfoPopUpPanel>(this, [] { return PlayerInfoPopUpPanel::create(); });
    if (panel == nullptr) return;
    panel->showPanel(static_cast<PlayerInfoPopUpPanel::PANELTYPE>(nodes::tagOf(sender)));
    workshop::kit::addWindow(this, panel, kPopupName, 0);
}

/*
 * Runs the window of the player's own guild, with a member page and an info page drawn from the
 * guild store. show() builds the layout once, then opens the redraw door; drawWindow() refills
 * both pages from the store and refreshes those pop-ups that are visible. Presses that change the
 * guild only send a request, and the result appears when the store is drawn again. Closing and
 * page switches are timeline clips whose end callbacks do the real work. The player's rights are
 * looked up in the store at each use, because a sync may take a post away while the window is
 * open.
 */
#include "ui/features/social/GuildMainHUD.h"

#include <algorithm>
#include <limits>

#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/social/GuildShared.h"
#include "ui/store/GuildFlag.h"

using engine::ui::TouchEventType;
using namespace guildui;

GuildMainHUD* GuildMainHUD::create() { return engine::createObject<GuildMainHUD>(); }

namespace {

// The guild's log, asked once per window: the store's log event answers the oldest ask.
ui::common::AskKind<IntArgs>& guildLogAsk() {
    // One static object shared by all windows of this class, so asks from successive windows wait
    // in the same line.
    static ui::common::AskKind<IntArgs> kind("the guild's log", &LogicEventSystem::OpenClan,
                                             [](const IntArgs& a) -> std::optional<ui::common::Answers> {
                                                 // OpenClan is raised for other guild changes too.
                                                 // Only the log's value counts as an answer; the rest
                                                 // return nullopt and leave the ask waiting.
                                                 if (a.value != ClanDataManager::kLog) return std::nullopt;
                                                 return ui::common::Answers::nothing();
                                             });
    return kind;
}

}  // namespace

GuildMainHUD::GuildMainHUD() = default;

GuildMainHUD::~GuildMainHUD() = default;

void GuildMainHUD::onEnter() {
    engine::Layer::onEnter();
    // Paired with the call in onExit(), so the store is told of the window just while it is in the
    // scene.
    clans().guildWindowShown(true);
}

void GuildMainHUD::onExit() {
    // Told before the base class leaves the scene, the reverse of the order in onEnter().
    clans().guildWindowShown(false);
    engine::Layer::onExit();
}

// The choice is kept as a user id, so it survives a list that was reordered. A member who has left
// gives null. The pointer comes from the store's data, so look it up again and do not keep it.
const pto::guild::PBGuildMemberInfo* GuildMainHUD::selectedMember() const {
    return m_selectedMemberId.empty() ? nullptr : memberOf(ownGuild(), m_selectedMemberId);
}

// The row for the same id, or -1 when nobody is selected or the member is no longer in the list.
int GuildMainHUD::selectedMemberIndex() const {
    if (m_selectedMemberId.empty()) return -1;
    const auto& list = ownGuild().memberlist();
    for (int i = 0; i < list.size(); ++i)
        if (list.Get(i).baseinfo().userid() == m_selectedMemberId) return i;
    return -1;
}

// For callbacks that may outlive the window. The weak pointer is tested first, so self is not
// touched once the window is destroyed; a window still referenced but already taken out of its
// parent counts as gone too.
std::function<bool()> GuildMainHUD::aliveCheck() const {
    std::weak_ptr<bool> alive = m_alive;
    const GuildMainHUD* self = this;
    return [alive, self] { return !alive.expired() && self->getParent() != nullptr; };
}

void GuildMainHUD::playOnce(engine::Timeline* timeline, const char* clip) {
    if (timeline != nullptr) timeline->play(clip, false);
}

// -1 when the own user id is not known yet or the store's member list does not hold the player.
int GuildMainHUD::ownPost() const {
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    const auto* own = self.empty() ? nullptr : memberOf(ownGuild(), self);
    return own != nullptr ? own->post() : -1;
}

// Nothing is cached: each call reads the post again, so buttons and press checks follow the latest
// sync.
bool GuildMainHUD::has(int right) const { return clans().hasDroit(ownPost(), right); }

// Counts come straight from the store at each call, so a reload sees the rows as they are then. An
// unknown table number has no rows.
int GuildMainHUD::rowsOf(int table) {
    switch (table) {
        case kMemberTable: return ownGuild().memberlist_size();
        // None for a guild the store no longer holds (cleared at a logout).
        case kLogTable: return ownGuild().guildid() != 0 ? static_cast<int>(clans().logList.size()) : 0;
        case kApplicantTable: return clans().applyInfo.applylist_size();
        default: return 0;
    }
}

void GuildMainHUD::show() {
    if (!m_built) build();
    showPage(0);
    // Must be set before the door opens, so that the first draw sees it and does not restore the
    // scroll positions of an earlier showing.
    m_toTop = true;
    m_redraw.open();
    playOnce(m_timeline, "p1_all_in");
}

void GuildMainHUD::hide() {
    // Removal may drop the last reference, and this runs from a callback of the window's own
    // timeline. The extra reference keeps the object alive until the function returns.
    engine::RefPtr<GuildMainHUD> keep(this);
    removeFromParentAndCleanup(true);
}

// Puts a table where the layout has a placeholder and hides the placeholder. Returns null when no
// table could be made, and the callers' later uses test for that.
engine::ui::TableView* GuildMainHUD::tableInPlaceOf(const std::string& placeholderPath, engine::Node* from, int tag) {
    engine::Node* placeholder = nodes::child(from, placeholderPath);
    engine::ui::TableView* table = ui::common::tableInPlaceOf(placeholder, this, this);
    if (table == nullptr) return nullptr;
    placeholder->setVisible(false);
    // The tag is the number rowsOf() switches on, since one data source serves all three tables.
    // It has to be set before reloadData() asks for rows.
    table->setTag(tag);
    table->reloadData();
    // After the reload, so that the rows just created fade with the window too.
    table->setCascadeOpacityEnabledRecursively(true);
    return table;
}

void GuildMainHUD::build() {
    // Set before the layout is loaded, so a layout that fails is not tried again at each show().
    // m_root then stays null and drawWindow() returns at once.
    m_built = true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GuildMainHUD: %s does not load; no guild window", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/_Title/Btn_Close", this, &GuildMainHUD::onClickBack);
    nodes::bindTouchAt(m_root, "Root/Switch/Btn_Switch", this, &GuildMainHUD::onClickSetApply);
    m_tab1 = nodes::childAs<engine::ui::Widget>(m_root, "Root/TabBar/Tab_1");
    m_tab2 = nodes::childAs<engine::ui::Widget>(m_root, "Root/TabBar/Tab_2");
    // The tag is the page number that onClickTabBar() reads from the pressed tab.
    if (m_tab1 != nullptr) m_tab1->setTag(0);
    if (m_tab2 != nullptr) m_tab2->setTag(1);
    nodes::bindTouchAt(m_root, "Root/TabBar/Tab_1", this, &GuildMainHUD::onClickTabBar);
    nodes::bindTouchAt(m_root, "Root/TabBar/Tab_2", this, &GuildMainHUD::onClickTabBar);
    m_mainPage = nodes::child(m_root, "Root/Guild_Main");
    m_infoPage = nodes::child(m_root, "Root/Guild_Info");
    // Remembered before the first draw changes the bar. drawWindow() goes back to this value when
    // the level has no target.
    if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(m_mainPage, "Info/Jdt_di/Exp")) m_expLayoutPercent = bar->getPercent();

    nodes::bindTouchAt(m_mainPage, "Info/GuildTxt/Btn_Edit", this, &GuildMainHUD::onClickChangeDeclaration);
    nodes::bindTouchAt(m_mainPage, "Info/Btn_Edit_Info", this, &GuildMainHUD::onClickChangeFlag);
    nodes::bindTouchAt(m_mainPage, "Info/Jdt_btn", this, &GuildMainHUD::onClickProgressBar);
    nodes::bindTouchAt(m_mainPage, "Info/Jdt_btn/Btn_back", this, &GuildMainHUD::onClickCloseProgressTip);
    nodes::showAt(m_mainPage, "Info/Jdt_btn/Btn_back", false);

    nodes::bindTouchAt(m_infoPage, "Btn_Exit", this, &GuildMainHUD::onClickQuit);
    // Only the text of the editor this window opened: the editor's event reaches every window.
    m_notices.onEvent(&LogicEventSystem::CustomInviteMsgEdit, [this](const LogicEventArgs& a) {
        const auto& edited = static_cast<const EditedTextArgs&>(a);
        // 0 means no editor is awaited, so an event numbered 0 must not match it.
        if (edited.editor == 0 || edited.editor != m_recruitEditor) return;
        // Cleared before posting, so a repeated event from the same editor does not post the text
        // twice.
        m_recruitEditor = 0;
        postRecruitLine(edited);
    });
    m_recruitButton = nodes::child(m_infoPage, "Btn_Recruit");
    if (m_recruitButton != nullptr) {
        nodes::bindTouch(m_recruitButton, [this](engine::Ref* s, TouchEventType t) { onClickRecruit(s, t); });
        m_recruitLabel = nodes::child(m_recruitButton, "Tag");
        // The layout's caption is kept because update() replaces it with the countdown and needs
        // it back afterwards.
        if (m_recruitLabel != nullptr) m_recruitLabelText = nodes::getText(m_recruitLabel);
    }
    nodes::bindTouchAt(m_infoPage, "Btn_Expand", this, &GuildMainHUD::onClickExpand);
    nodes::bindTouchAt(m_infoPage, "Btn_Apply", this, &GuildMainHUD::onClickApply);
    nodes::bindTouchAt(m_mainPage, "Btn_Sign", this, &GuildMainHUD::onClickSign);
    nodes::bindTouchAt(m_infoPage, "Info/Btn_Rule", this, &GuildMainHUD::onClickRule);
    nodes::bindTouchAt(m_infoPage, "Info/Btn_Rule/Tips/Space", this, &GuildMainHUD::onClickCloseRule);
    nodes::showAt(m_infoPage, "Info/Btn_Rule/Tips", false);

    // The layout's sample row is hidden; the table below supplies the visible ones. The log table
    // is set up the same way.
    nodes::showAt(m_root, "Root/Guild_Main/Guild_Main_2/Cell", false);
    m_memberTable = tableInPlaceOf("Root/Guild_Main/Guild_Main_2/List", m_root, kMemberTable);
    nodes::disableTouch(nodes::child(m_root, "Root/Guild_Main/Guild_Main_2"));
    nodes::showAt(m_root, "Root/Guild_Info/Guild_Info_2/Cell", false);
    m_logTable = tableInPlaceOf("Root/Guild_Info/Guild_Info_2/List", m_root, kLogTable);

    if (engine::Node* holder = nodes::child(m_root, "Root")) {
        if (CoinBar* bar = CoinBar::create()) {
            bar->show(static_cast<COINBAR_TYPE>(3), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(1), true,
                      false);
            const engine::Size& size = holder->getContentSize();
            // The holder's far corner on both axes, taken from its content size and not from fixed
            // coordinates.
            bar->setPosition(engine::Vec2(size.width, size.height));
            holder->addChild(bar, 999, "CoinBar");
        }
    }

    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) {
        // The timeline has to run on the root it animates before its clips can play.
        m_root->runAction(m_timeline);
        // The window is removed only when its closing clip has ended. Closing therefore means
        // playing "p1_all_out", not calling hide().
        m_timeline->setAnimationEndCallFunc("p1_all_out", [this] { hide(); });
        m_timeline->setAnimationEndCallFunc("p1_s_out", [this] { p1_s_out_callback(); });
        m_timeline->setAnimationEndCallFunc("p2_s_out", [this] { p2_s_out_callback(); });
    }
    // The back key takes the same way out as the close button in onClickBack().
    ui::common::addBackKeyListener(this, [this] { playOnce(m_timeline, "p1_all_out"); });
    // Starts the frame updates that keep the recruit countdown in update() running.
    scheduleUpdate();
}

// Switches at once, without a clip. Any number other than 0 and 1 is ignored and leaves the
// present page standing.
void GuildMainHUD::showPage(int page) {
    if (page != 0 && page != 1) return;
    m_currentPage = page;
    // The tab of the open page is the one that is not bright: on page 0, Tab_1 is dimmed and Tab_2
    // is bright.
    if (m_tab1 != nullptr) m_tab1->setBright(page != 0);
    setTabTag(m_tab1, page == 0);
    nodes::show(m_mainPage, page == 0);
    if (m_tab2 != nullptr) m_tab2->setBright(page != 1);
    setTabTag(m_tab2, page == 1);
    nodes::show(m_infoPage, page == 1);
}

void GuildMainHUD::onClickTabBar(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int page = nodes::tagOf(sender);
    // m_currentPage changes only in showPage(), so while a leaving clip still plays the old page
    // counts as the current one.
    if (page == m_currentPage) return;
    if (page == 0) {
        playOnce(m_timeline, "p2_s_out");
    } else if (page == 1) {
        // Asked until answered: a refused ask, or one a closed connection ended, is asked again on
        // the next switch; one still out sends nothing more.
        if (!m_logAnswered)
            guildLogAsk().ask(m_asker, 0, pto::guild::CGuildLogInfoRequire(),
                              [this](const IntArgs&) { m_logAnswered = true; });
        // The switch does not wait for the log. The page opens with what the store has, and the
        // log is filled in by a later draw.
        playOnce(m_timeline, "p1_s_out");
    }
}

// Runs when the first page has finished leaving. The pages are exchanged here, between the two
// clips, so neither vanishes in the middle of its movement.
void GuildMainHUD::p1_s_out_callback() {
    showPage(1);
    playOnce(m_timeline, "p2_s_in");
}

// The same exchange in the other direction.
void GuildMainHUD::p2_s_out_callback() {
    showPage(0);
    playOnce(m_timeline, "p1_s_in");
}

// Call it after the reload with the offset and content height read before it. The new height is
// taken from the table here, and keptOffsetY() works out y from both heights and the view; x is
// kept as it was.
void GuildMainHUD::restoreOffset(engine::ui::TableView* table, const engine::Vec2& offset, float oldContent) {
    if (table == nullptr) return;
    const float y = guildrules::keptOffsetY(offset.y, oldContent, table->getContainerSize().height,
                                            table->getViewSize().height);
    table->setContentOffset(engine::Vec2(offset.x, y), false);
}

void GuildMainHUD::drawWindow() {
    if (m_root == nullptr) return;
    // m_toTop serves one draw: the first after show() leaves the lists where the reload puts them,
    // and the later ones keep the player's position.
    const bool keepOffsets = !m_toTop;
    m_toTop = false;
    const pto::guild::PBGuildInfo& g = ownGuild();
    // 1. Members.
    const int members = rowsOf(kMemberTable);
    if (m_memberTable != nullptr) {
        // Read before reloadData(), because afterwards the table reports the new content.
        const engine::Vec2 offset = m_memberTable->getContentOffset();
        const float content = m_memberTable->getContainerSize().height;
        m_memberTable->reloadData();
        if (keepOffsets) restoreOffset(m_memberTable, offset, content);
    }
    // 2. (The own post is read from the store where it is needed.) 3. Log.
    const int logs = rowsOf(kLogTable);
    if (m_logTable != nullptr) {
        const engine::Vec2 offset = m_logTable->getContentOffset();
        const float content = m_logTable->getContainerSize().height;
        m_logTable->reloadData();
        // With no rows drawn last time there was no position worth keeping. Going from 0 to 30
        // entries leaves the list where the reload puts it; going from 30 to 31 keeps the place
        // being read.
        if (m_logDrawn != 0 && keepOffsets) restoreOffset(m_logTable, offset, content);
    }
    m_logDrawn = logs;
    // 4. Applicants, and the menu of a member.
    if (nodes::shown(m_applicationRoot)) updateApplicationHUD(true);
    // Pop-ups are refreshed only while visible; the expansion window draws its price again
    // whenever it is shown.
    if (nodes::shown(m_expandRoot)) drawExpandPrice();
    if (nodes::shown(m_operateRoot)) initMemberOperateHUD();
    if (nodes::shown(m_appointRoot)) drawMemberAppoint();
    // 5. Join-approval switch.
    const bool needApply = clans().applyInfo.isneedapply() != 0;
    // Hiding the switch is for show only: onClickSetApply() checks the same right again at the
    // press.
    nodes::showAt(m_root, "Root/Switch", has(3));
    nodes::setBright(nodes::child(m_root, "Root/Switch/Btn_Switch"), needApply);
    // The two tips exclude each other: _Tips while joining needs no approval, _Tips_1 while it
    // does.
    nodes::showAt(m_root, "Root/Switch/_Tips", !needApply);
    nodes::showAt(m_root, "Root/Switch/_Tips_1", needApply);
    // 6. Main page.
    const auto& base = g.baseinfo();
    const auto& level = g.levelinfo();
    const std::string idText = textOf(15049, std::to_string(g.guildid()));
    nodes::setTextAt(m_mainPage, "Info/GuildTxt/Txt", base.declaration());
    nodes::showAt(m_mainPage, "Info/GuildTxt/Btn_Edit", has(3));
    nodes::setTextAt(m_mainPage, "Info/Title/Tag", base.name());
    nodes::showAt(m_mainPage, "Info/Btn_Edit_Info", has(1));
    nodes::setTextAt(m_mainPage, "Info/GuildID", idText);
    drawFlag(nodes::child(m_mainPage, "Info/GuildFlag"), base);
    nodes::setTextAt(m_mainPage, "Info/GuildLevel", "Lv." + std::to_string(level.level()));
    // Null for a level the table does not have. The experience text and the bar below both handle
    // that case.
    const auto* levelRow = rowOfCount<config::guild::GuildLevelConfig>(level.level(), 300);
    // A level past the table shows no experience of another level.
    if (levelRow == nullptr) nodes::setTextAt(m_mainPage, "Info/GuildExp", "");
    // The bar shows the level's share only where the level has a target: else it is as the
    // layout has it, as on a window opened now, never the share an earlier level drew.
    float percent = m_expLayoutPercent;
    if (const auto* L = levelRow) {
        nodes::setTextAt(m_mainPage, "Info/GuildExp", std::to_string(level.totalexp()) + "/" + std::to_string(L->UpgradeExp));
        // A target of 0 would be a division by zero. The bar then keeps the layout's percentage.
        if (L->UpgradeExp > 0) {
            // Whole percent in 64 bits. Multiplying first keeps the precision: 250 of 1000 gives
            // 25000 / 1000 = 25. Only a total so large that times 100 would overflow is divided
            // first.
            const uint64_t target = static_cast<uint64_t>(L->UpgradeExp);
            const uint64_t total = level.totalexp();
            const uint64_t share = total <= std::numeric_limits<uint64_t>::max() / 100 ? total * 100 / target
                                                                                       : total / target * 100;
            // Experience beyond the target is capped: 1500 of 1000 gives 150 and is drawn as 100.
            percent = static_cast<float>(std::min<uint64_t>(share, 100));
        }
    }
    // Set at every draw, even without a target, so that a share drawn for an earlier level does
    // not remain.
    if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(m_mainPage, "Info/Jdt_di/Exp")) bar->setPercent(percent);
    // The progress tips a press shows: the level's experience and target, none past the table.
    {
        engine::Node* tips = nodes::child(m_mainPage, "Info/Jdt_btn/Btn_back/Tips");
        nodes::setTextAt(tips, "Name", nodes::text(15032));
        nodes::setTextAt(tips, "Info", nodes::text(15034));
        const auto* L = rowOfCount<config::guild::GuildLevelConfig>(level.level(), 300);
        nodes::setTextAt(tips, "Limit", L != nullptr ? textOf(15033, std::to_string(level.totalexp()), L->UpgradeExp) : "");
    }
    // 7. Info page.
    showTotemPicture(nodes::child(m_infoPage, "Image_Ani"), base.totem());
    nodes::setTextAt(m_infoPage, "Info/Title/Tag", base.name());
    nodes::setTextAt(m_infoPage, "Info/GuildID", idText);
    drawFlag(nodes::child(m_infoPage, "Info/GuildFlag"), base);
    // 8.
    nodes::setTextAt(m_mainPage, "MemberNum/Num", std::to_string(members) + "/" + std::to_string(level.totalcount()));
    // 9.
    nodes::setTextAt(m_infoPage, "Info/GuildGradeNum", std::to_string(level.weekexp()));
    nodes::setTextAt(m_infoPage, "Info/Detail/GuildRank/Tag", std::to_string(g.rankinfo().rank()));
    nodes::setTextAt(m_infoPage, "Info/Detail/GuildStar/Tag", RoleInfoManager::getSimpleName(clans().guildStarName));
    nodes::setTextAt(m_infoPage, "Info/Detail/GuildActive/Tag", std::to_string(level.dayexp()));
    nodes::setTextAt(m_infoPage, "Info/Detail/MemberActive/Tag", std::to_string(g.userinfo().dayexp()));
    // 10. Sign-in.
    const int signs = clans().signTimes;
    engine::Node* sign = nodes::child(m_mainPage, "Btn_Sign");
    // Bright and Tag go with no sign-in yet, Tag_0 with at least one. onClickSign() refuses on the
    // same count.
    nodes::setBright(sign, signs == 0);
    nodes::showAt(sign, "Tag", signs == 0);
    nodes::showAt(sign, "Tag_0", signs > 0);
    // 11. Pending applications.
    const int applicants = clans().applyInfo.applylist_size();
    // The badge is hidden at zero, so its number is seen only when somebody is waiting.
    nodes::showAt(m_infoPage, "Btn_Apply/Point", applicants > 0);
    nodes::setTextAt(m_infoPage, "Btn_Apply/Point/Num", std::to_string(applicants));
    // 12.
    nodes::show(m_recruitButton, has(5));
    // These buttons follow the rights at each draw. Their press handlers check again, since the
    // post may change between two draws.
    nodes::showAt(m_infoPage, "Btn_Expand", has(12));
    nodes::showAt(m_infoPage, "Btn_Apply", has(6));
    // The applications go with the right that opens them: a post a sync took away leaves no list
    // that a window opened then could never have. Taken away whole, built again at its next
    // showing.
    if (!has(6) && m_applicationRoot != nullptr) {
        // All four members are cleared together: the timeline and the table belong to the removed
        // root. The null root makes showApplicationWindow() build again, and the null table makes
        // updateApplicationHUD() return early.
        m_applicationRoot->removeFromParent();
        m_applicationRoot = nullptr;
        m_applicationTimeline = nullptr;
        m_applicantTable = nullptr;
    }
}

void GuildMainHUD::update(float) {
    if (m_recruitButton == nullptr) return;
    // The remaining time is in milliseconds, shown as whole seconds: 5400 is drawn as 5. Under one
    // second the label reads 0 while the button is still dimmed; the caption returns once nothing
    // is left.
    const int64_t r = CChatDataMgr::Instance()->GetWorldGuildRecruitCoolTime();
    HelpFunc::SetButtonBright(m_recruitButton, r < 1);
    if (m_recruitLabel != nullptr) nodes::setText(m_recruitLabel, r < 1 ? m_recruitLabelText : std::to_string(r / 1000));
}

void GuildMainHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Only starts the closing clip; its end callback calls hide().
    playOnce(m_timeline, "p1_all_out");
}

void GuildMainHUD::onClickSetApply(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!has(3)) return toastId(kTextNoRight);
    pto::guild::CGuildOperationRequire m;
    // The message names the operation and the guild but no wanted state. The switch is not moved
    // here; drawWindow() sets it from the store.
    m.set_optype(pto::guild::GuildOpType_1);
    m.set_guildid(ownGuild().guildid());
    sendOrTip(m, kMainWindow);
}

void GuildMainHUD::onClickChangeDeclaration(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) showChangeDeclarationWindow();
}

void GuildMainHUD::onClickChangeFlag(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) showCustomWindow();
}

void GuildMainHUD::onClickProgressBar(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Only makes the tips visible. Their texts are filled in at every draw, so they are already up
    // to date.
    nodes::showAt(m_mainPage, "Info/Jdt_btn/Btn_back", true);
}

void GuildMainHUD::onClickCloseProgressTip(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) nodes::showAt(m_mainPage, "Info/Jdt_btn/Btn_back", false);
}

void GuildMainHUD::onClickQuit(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Kept from the moment the box opens and used for both the check and the message. If the
    // player is in another guild by the time of the Yes, that guild is not the one being left.
    const uint64_t guildId = ownGuild().guildid();
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "guildid", std::to_string(guildId), [guildId] { return guildGone(guildId); }},
        nodes::text(15019).c_str(),
        [guildId] {
            // Captures the id alone and nothing of the window, so the answer does not depend on
            // the window still being there.
            pto::guild::CGuildOperationRequire m;
            m.set_optype(pto::guild::GuildOpType_4);
            m.set_guildid(guildId);
            sendOrTip(m, kMainWindow);
        },
        nullptr);
}

void GuildMainHUD::onClickRecruit(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!has(5)) return toastId(kTextNoRight);
    // Nothing is posted at this press. With no waiting time left it opens the editor and remembers
    // its number; the text comes back through the CustomInviteMsgEdit event bound in build().
    // Otherwise a toast tells the remaining seconds.
    const int64_t r = CChatDataMgr::Instance()->GetWorldGuildRecruitCoolTime();
    if (r == 0) {
        // Only the text of the editor this window opened: the editor's event reaches every window.
        if (CustomInviteMsgHUD* editor = CustomInviteMsgHUD::Open(this, kRecruitMsgType))
            m_recruitEditor = editor->editorNumber();
        return;
    }
    toast(textOf(15002, r / 1000));
}

void GuildMainHUD::postRecruitLine(const EditedTextArgs& edited) {
    // The guild id travels beside the player's text in the payload, read from the store when the
    // line is posted and not when the editor was opened.
    const std::string payload = guildrules::recruitPayload(ownGuild().guildid(), nodes::text(15003));
    if (!CChatDataMgr::Instance()->SendChatMessage(static_cast<pto::chat::ChannelType>(2), 8, "", edited.text,
                                                   payload))
        return;
    // Reached only when the chat accepted the message, so a refused one gives neither the toast
    // nor the sound.
    toastId(15007);
    playSound(kRecruitSound);
}

void GuildMainHUD::onClickExpand(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!has(12)) return toastId(kTextNoRight);
    // The same lookup as nextExpansion() in GuildMainEdits.cpp, so the window does not open when
    // there is nothing left to buy. onClickExpandOK() asks again, because the last one may be made
    // while the window is open.
    if (rowOfCount<config::guild::GuildDilatationConfig>(ownGuild().levelinfo().dilatimes(), 10301) == nullptr)
        return toastId(15004);
    showExpandWindow();
}

void GuildMainHUD::onClickApply(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!has(6)) return toastId(kTextNoRight);
    // The window shows the list the store has; the answer refreshes it.
    sendOrTip(pto::guild::CGuildApplyInfoRequire(), kMainWindow);
    // Opens whether or not the request went out. A later answer reaches the open list through
    // drawWindow(), which keeps the scroll position.
    showApplicationWindow();
}

void GuildMainHUD::onClickSign(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Any sign-in already counted refuses the press. The count is not raised here, so the button
    // changes only when the store reports the new one.
    if (clans().signTimes != 0) return toastId(15025);
    sendOrTip(pto::guild::CGuildSignRequire(), kMainWindow);
}

void GuildMainHUD::onClickRule(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) nodes::showAt(m_infoPage, "Info/Btn_Rule/Tips", true);
}

void GuildMainHUD::onClickCloseRule(engine::Ref*, TouchEventType type) {
    // Tips/Space lies inside the tips, so hiding them takes this closing area away as well.
    if (type == TouchEventType::Ended) nodes::showAt(m_infoPage, "Info/Btn_Rule/Tips", false);
}

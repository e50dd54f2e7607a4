/*
 * Builds the result screen of a battle royale style match: a main layout with the own record, and
 * a data panel with a cell for each team member. initLayer() stores the seats of the team, and
 * drawing looks the match records up again by seat, so the screen holds no record pointers. One
 * door redraws records, member cells and summary together through drawScreen(). If the store has
 * no summary of the match, the screen waits hidden for a short delay, then shows and keeps asking.
 * The record and the buttons are uncovered in steps after the screen capture.
 */
#include "battle/ui/BattleResult_PUBG.h"

#include <algorithm>
#include <cstdio>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/ResultRecord.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "net/Message.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/RoleWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

using resultui::bindTouch;
using resultui::child;
using resultui::setText;
using resultui::show;
using resultui::text;

namespace {

constexpr const char* kPanelFile = "Gui/BattleResult_PUBG.csb";
constexpr const char* kPlayerData = "Root/Page/PlayerData";
constexpr const char* kSwitch = "Root/Page/PlayerData/Btn_Switch/Root";
constexpr int kSkinCard = 3;
// Values of maplevel for which fillMastery() keeps the mastery panel hidden.
constexpr int kNoMasteryLevels[] = {4, 101};

auto& pubgResults() { return ui::neighbours::BattleResults::get(); }
bool pubgEnded(engine::ui::TouchEventType t) { return t == engine::ui::TouchEventType::Ended; }
// Without a network manager the own seat reads as 0, so the member on seat 0 then counts as the
// own player.
int pubgOwnSeat() {
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    return net != nullptr ? net->m_iPlayerIndex : 0;
}
bool isOwn(const PlayInfo& p) { return p.common.seatIndex == pubgOwnSeat(); }
// Seats below zero belong to AI players, which have no follow button on this screen.
bool isAI(const PlayInfo& p) { return p.common.seatIndex < 0; }
// The first test takes ranks 2 and 3, so the test for below 4 is left with rank 1 and anything
// lower. Rank 1 gives text 12010, rank 3 gives 12011 and rank 4 gives 12012.
int victoryText(int rank) { return rank == 2 || rank == 3 ? 12011 : rank < 4 ? 12010 : 12012; }
template <class T>
const T* row(int id) {
    return zeph::xconf::TableConfigs::get<T>(id);
}

}  // namespace

BattleResult_PUBG::~BattleResult_PUBG() = default;

bool BattleResult_PUBG::init() { return true; }

// Counts the frames after the match start and the ready time, then turns them into seconds. With
// frame 1000, start 100, 300 ready frames and a frame delta of 0.05 that is 600 frames, or 30
// seconds. Without a battle the result is 0, and a product too large for an int is capped.
int BattleResult_PUBG::fightingSeconds() {
    const BattleManager* b = BattleManager::ConstInstance();
    if (b == nullptr) return 0;
    // A battle still in its ready time has fought none (never a negative time on the screen).
    const int frames = std::max(0, b->getFrameCount() - b->getMatchStartFrame() - b->getReadyFrames());
    return korvo_util::saturatingToInt(static_cast<float>(frames) * b->getFrameDelta());
}

// Minutes are not split into hours: 125 seconds read "02:05" and 3725 seconds read "62:05".
std::string BattleResult_PUBG::minutesAndSeconds(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// Stores the match, seat and rank, builds both layouts, then fills them and opens the door. It
// returns false if the base set-up or the main layout fails, and also if the seat has no match
// record; in that last case the layout stays up and the data panel can still be opened.
bool BattleResult_PUBG::initLayer(uint64_t matchId, int seat, int rank, int livedSeconds) {
    m_rank = rank;
    m_matchId = matchId;
    m_seat = seat;
    // A negative time is raised to 0. The value also stands in for members whose record has no
    // survival time.
    m_livedSeconds = std::max(0, livedSeconds);
    if (!initBaseLayer(kScreenshotName)) return false;
    // Rank 3 still takes the first layout, rank 4 the second. Both must hold the same node paths,
    // since the code below does not tell them apart.
    const bool podium = rank <= 3;
    const char* mainFile = podium ? "Gui/BattleResult_PUBG_1.csb" : "Gui/BattleResult_PUBG_2.csb";
    m_layout = HelpFunc::CreateUINode(mainFile, false);
    if (m_layout == nullptr) return false;
    addChild(m_layout, 0, podium ? "BattleResult_PUBG_1" : "BattleResult_PUBG_2");
    HelpFunc::AutoResize(m_layout);

    m_dataPanel = HelpFunc::CreateUINode(kPanelFile, false);
    // The data panel may fail to load without ending the set-up; the main layout then works alone.
    if (m_dataPanel != nullptr) {
        HelpFunc::AutoResize(m_dataPanel->getChildByName("Root"));
        m_layout->addChild(m_dataPanel, 0, "BattleResult_PUBG");
        // Stays hidden until onClickGameDataButton() shows it. Its close button leaves the whole
        // result screen through onClickHomeButton().
        m_dataPanel->setVisible(false);
        m_dataPanelCloseButton = dynamic_cast<engine::ui::Widget*>(child(m_dataPanel, "Root/Page/Btn_Close"));
        if (m_dataPanelCloseButton != nullptr)
            m_dataPanelCloseButton->addTouchEventListener(
                [this](engine::Ref* s, TouchEventType t) { onClickHomeButton(s, t); });
        initSkillTips(child(m_dataPanel, "Root/Page/SkillTips"));
    }
    m_gameDataButton = dynamic_cast<engine::ui::Widget*>(child(m_layout, "Root/Node_RB/Btn_Exit"));

    // The record as the match left it: the leave that put the team out may take it out of the
    // register in the frame that opens the screen.
    const PlayInfo* player = PlayerInfoManager::Instance().getMatchRecordByIndex(seat);
    if (player == nullptr) {
        // No member cells: no team without the player's record.
        m_redraw.open();
        // Without a record nothing else is set up; the data panel's close button is then the
        // only way out, so its opener shows at once.
        if (m_gameDataButton != nullptr) {
            m_gameDataButton->addTouchEventListener(
                [this](engine::Ref* s, TouchEventType t) { onClickGameDataButton(s, t); });
            m_gameDataButton->setVisible(true);
        }
        return false;
    }
    // The camp must be known before the next call, which collects the team by it.
    m_camp = player->common.camp;
    initTeamPlayerDataPanel();
    initScreenshot(m_layout);

    // The texts and values below are prepared while hidden; onCaptureScreenSuccess() uncovers
    // them.
    show(child(m_layout, "Root/Node_LT/PlayerName"), false);
    engine::Node* record = child(m_layout, resultrecord::kRecord);
    resultui::showAt(record, "Rank", false);
    resultui::setTextAt(record, "Rank/Num", std::to_string(rank));
    resultui::showAt(record, "_Reward", false);
    resultui::showAt(record, "Kill", false);
    resultui::showAt(record, "Lived", false);
    if (engine::Node* score = child(record, "Rank_Score")) {
        score->setVisible(false);
        score->setTag(0);
    }
    resultui::setTextAt(record, "Lived/Num", minutesAndSeconds(m_livedSeconds));

    initShareBtn(m_layout, "Root/Node_RB/Btn_Share");
    initShareBtn(m_dataPanel, "Root/Page/Btn_Share");
    initSaveReplayBtn(m_dataPanel, "Root/Page/Btn_SaveReplay");
    if (m_gameDataButton != nullptr) {
        m_gameDataButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickGameDataButton(s, t); });
        // Hidden until the "showButton" step after the capture, unlike in the branch without a
        // record above, where it shows at once.
        m_gameDataButton->setVisible(false);
    }
    initImgQR(m_layout, "Root/Node_LB/QR");
    if (engine::Node* coins = child(record, "Reward")) {
        coins->setVisible(false);
        coins->setTag(0);
    }
    engine::Node* victory = child(m_layout, "Root/Node_LT/VictoryInfo");
    setText(victory, text(victoryText(rank)));
    show(victory, false);

    if (summary() == nullptr) {
        // The hiding is limited by the timer: delayShow() shows the screen when it fires, with or
        // without a summary.
        setVisible(false);
        scheduleOnce([this](float dt) { delayShow(dt); }, resultrecord::kShowDelay, "delayShow");
    } else {
        // The store holds the match's summary already: shown at once, nothing to ask.
        m_gameOverInfoReceived = true;
    }
    makeScreenStatic(initHalo(m_layout, "Root/Node_LT/Rank/SpineSlot_Glow"), rank);
    resultrecord::playRankEntrance(m_layout, rank);
    // Opened at the end because drawScreen() needs the stored seats and the finished layouts.
    m_redraw.open();
    return true;
}

// Cells are numbered from 1, as in the layout, and so is each member index passed around in this
// class.
engine::Node* BattleResult_PUBG::memberCell(int i) const {
    return child(child(m_dataPanel, kPlayerData), "Cell_" + std::to_string(i));
}

// Turns the cell number into a list position. With seats 4 and 7 stored, member 2 is seat 7, while
// members 0 and 3 give kNoSeat.
int BattleResult_PUBG::memberSeat(int i) const {
    return i >= 1 && static_cast<size_t>(i) <= m_teamSeats.size() ? m_teamSeats[static_cast<size_t>(i - 1)] : kNoSeat;
}

// Fetches the record anew at each call. It can be null for a stored seat too, so callers have to
// check.
const PlayInfo* BattleResult_PUBG::member(int i) const {
    const int seat = memberSeat(i);
    return seat != kNoSeat ? PlayerInfoManager::Instance().getMatchRecordByIndex(seat) : nullptr;
}

// Gives one entry for each stored seat, in cell order. An entry is null when its seat has no
// record, so positions still match the cells.
std::vector<const PlayInfo*> BattleResult_PUBG::getTeamMembers() const {
    std::vector<const PlayInfo*> out;
    for (size_t i = 1; i <= m_teamSeats.size(); ++i) out.push_back(member(static_cast<int>(i)));
    return out;
}

// Keeps the seats and not the records, so each later draw reads the records as they are then. The
// seats are stored before the early return, so they are known even when there is no data panel to
// fill.
void BattleResult_PUBG::initTeamPlayerDataPanel() {
    m_teamSeats.clear();
    std::vector<const PlayInfo*> team;
    PlayerInfoManager::Instance().getMatchRecordsByCamp(m_camp, &team);
    for (const PlayInfo* p : team) m_teamSeats.push_back(p->common.seatIndex);
    if (child(m_dataPanel, kPlayerData) == nullptr || team.empty()) return;
    show(child(m_dataPanel, "Root/Page/Tips"), false);
    bindTouch(child(m_dataPanel, "Root/Page/Btn_Info"), [this](engine::Ref* s, TouchEventType t) { onClickShowTipsButton(s, t); });
    bindTouch(child(m_dataPanel, kSwitch), [this](engine::Ref* s, TouchEventType t) { onClickChangePraisePanelButton(s, t); });
    // The hero's glow is made once; each draw only shows or hides it.
    for (int i = 1; i <= kMembers; ++i) {
        engine::Node* effect = child(memberCell(i), "Skill/Hero/Effect");
        // Cells beyond the team size get no glow, as they stay hidden.
        if (effect == nullptr || static_cast<int>(team.size()) < i) continue;
        if (auto* p = engine::ParticleSystem::create("Gui/particle/zhiliao/zhiliao.plist")) {
            p->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            p->setPosition(resultui::centreOf(effect));
            effect->addChild(p);
        }
    }
    // The panel starts in praise mode, with like buttons instead of report buttons.
    ChangeReportPraise(true);
}

// The own record's name and kills on the main layout, and the team's rank and kills on the
// data panel, from the records as they are now.
void BattleResult_PUBG::drawRecords() {
    const PlayInfo* own = PlayerInfoManager::Instance().getMatchRecordByIndex(m_seat);
    if (own == nullptr || m_layout == nullptr) return;
    setText(child(m_layout, "Root/Node_LT/PlayerName"), RoleInfoManager::getSimpleName(own->common.nickName));
    resultui::setTextAt(child(m_layout, resultrecord::kRecord), "Kill/Num", std::to_string(own->kills));
    const PlayInfo* first = member(1);
    // The main layout is done by now; the rest needs the data panel and takes the team's values
    // from its first member.
    if (child(m_dataPanel, kPlayerData) == nullptr || first == nullptr) return;
    const int teamRank = first->teamRank;
    setText(child(m_dataPanel, "Root/Page/VictoryInfo"), text(victoryText(teamRank)));
    setText(child(m_dataPanel, "Root/Page/TeamData/Rank"), TextFormatUtil::getSingleton()->formatText(text(12030), teamRank));
    resultui::loadFrame(child(m_dataPanel, "Root/Page/Tips/Cell_4/Icon"), first->runePath);
    // Adds up the members that have a cell, and skips those without a record: kills of 3, 0 and 2
    // give 5.
    int kills = 0;
    for (int i = 1; i <= kMembers && static_cast<size_t>(i) <= m_teamSeats.size(); ++i)
        if (const PlayInfo* m = member(i)) kills += m->kills;
    setText(child(m_dataPanel, "Root/Page/TeamData/Kill"), TextFormatUtil::getSingleton()->formatText(text(12031), kills));
}

// The own player and AI members cannot be followed, so their button is hidden. For others the look
// is set from the account id.
void BattleResult_PUBG::styleFollow(engine::Node* cell, const PlayInfo& member) {
    engine::Node* follow = cell->getChildByName("Btn_Follow");
    if (follow == nullptr) return;
    if (isOwn(member) || isAI(member)) {
        follow->setVisible(false);
        return;
    }
    pubgResults().setFollowButton(follow, member.common.accountId);
}

// Runs for each member with a record at every redraw by the door, so values set here must follow
// from the record and not from an earlier draw.
void BattleResult_PUBG::fillMemberCell(engine::Node* cell, const PlayInfo& m) {
    // Hidden first for each member; fillMastery() shows it again for the own cell when the summary
    // allows it.
    show(cell->getChildByName("Mastery_Panel"), false);
    if (engine::Node* player = cell->getChildByName("Player"))
        storeview::setRoleInfoView(RoleInfoManager::s_Instance, player, m.common.accountId, m.common.nickName,
                                   static_cast<unsigned>(m.common.headIcon), m.common.customHeadIcon,
                                   m.monthCard, 0, m.common.nationalFlag, 0, 0, 0, 3, false, false,
                                   m.common.vipLevel, m.common.vipHidden);
    // The report and skill buttons carry the member's key.
    if (engine::Node* like = child(cell, "Btn_Like/Root")) {
        bindTouch(like, [this](engine::Ref* s, TouchEventType t) { onClickPraiseButton(s, t); });
        // The like button carries the account id as a string, which onClickPraiseButton() sends.
        // An empty one makes that handler do nothing.
        like->setStringTag(m.common.accountId);
    }
    if (engine::Node* report = child(cell, "Btn_Report/Root")) {
        bindTouch(report, [this](engine::Ref* s, TouchEventType t) { onClickReportButton(s, t); });
        report->setTag(m.common.key);
    }
    if (engine::Node* skill = cell->getChildByName("Skill")) {
        bindTouch(skill, [this](engine::Ref* s, TouchEventType t) { onClickShowSkillTipsButton(s, t); });
        skill->setTag(m.common.key);
    }
    auto* hero = dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Hero"));
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    const int seat = m.common.seatIndex;
    // The skin is the one kept for the match under this seat, not a field of the member's record.
    // Without a row for it the hero icon is left as it is.
    if (const auto* res = row<config::resource::HeroResourceConfig>(players.getMatchSkinByIndex(seat)))
        setSkillInfo(res->HeadIcon, "", hero);
    // The glow made in initTeamPlayerDataPanel() shows from hero level 5 on.
    show(child(hero, "Effect"), m.common.heroLevel > 4);
    const auto* pet = row<config::skill::HeroSkillConfig>(m.pet.ids[0]);
    setSkillInfo(pet != nullptr ? pet->Icon : "unknow_item.png", pet != nullptr ? pet->Description : "",
                 dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Pet")));
    // When no skills are kept for the seat, the five skill cells are left untouched. Otherwise
    // Cell_0 takes the enhance skill and Cell_1 to Cell_4 the picked ones.
    if (const CSkillRandom* skills = players.getMatchSkillsByIndex(seat)) {
        const CSkillRandom& random = *skills;
        const int enhance = random.GetEnhanceSkillId();
        // Ids below 1 mean there is no enhance skill, so the table is not asked and the
        // placeholder is used.
        const auto* enhanceRow = enhance >= 1 ? row<config::skill::HeroSkillConfig>(enhance) : nullptr;
        setSkillInfo(enhanceRow != nullptr ? enhanceRow->Icon : "unknow_skill.png",
                     enhanceRow != nullptr ? enhanceRow->Description : "",
                     dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Cell_0")));
        std::vector<int> picked;
        random.GetSelectedSkillsID(&picked);
        for (int k = 1; k <= 4; ++k) {
            auto* slot = dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Cell_" + std::to_string(k)));
            // With two skills picked, cells 3 and 4 get the placeholder, which also overwrites
            // anything an earlier draw put there. Picks after the fourth are not shown.
            if (static_cast<size_t>(k) > picked.size()) {
                setSkillInfo("unknow_skill.png", "", slot);
                continue;
            }
            const auto* r = row<config::skill::HeroSkillConfig>(picked[static_cast<size_t>(k - 1)]);
            setSkillInfo(r != nullptr ? r->Icon : "unknow_skill.png", r != nullptr ? r->Description : "", slot);
        }
    }
    if (engine::Node* data = cell->getChildByName("Data")) {
        // A survival time of 0 means none was recorded, so the time given to initLayer() is used:
        // 0 in the record and 125 there read "02:05".
        const int lived = m.survivalTime != 0 ? m.survivalTime : m_livedSeconds;
        resultui::setTextAt(data, "Cell_1/Num", minutesAndSeconds(lived));
        resultui::setTextAt(data, "Cell_2/Num", std::to_string(m.chests));
        resultui::setTextAt(data, "Cell_3/Num", std::to_string(m.packages));
        resultui::setTextAt(data, "Cell_4/Num", std::to_string(m.runes));
        resultui::loadFrame(child(data, "Cell_4/Icon"), m.runePath);
        resultui::setTextAt(data, "Cell_5/Num", std::to_string(m.kills));
    }
}

// Switches all member cells between like and report buttons. The mode is kept in the tag of the
// switch, 1 for praise and 0 for report, where the toggle handler reads it back.
void BattleResult_PUBG::ChangeReportPraise(bool praise) {
    engine::Node* sw = child(m_dataPanel, kSwitch);
    if (sw != nullptr) {
        sw->setTag(praise ? 1 : 0);
        resultui::showAt(sw, "Off", !praise);
        resultui::showAt(sw, "On", praise);
    }
    for (int i = 1; i <= kMembers; ++i) {
        engine::Node* cell = memberCell(i);
        if (cell == nullptr || static_cast<int>(m_teamSeats.size()) < i) continue;
        const PlayInfo* m = member(i);
        // The own cell gets neither button. A member without a record does not count as own, so
        // its cell still follows the mode.
        const bool own = m != nullptr && isOwn(*m);
        resultui::showAt(cell, "Btn_Like", praise && !own);
        resultui::showAt(cell, "Btn_Report", !praise && !own);
    }
}

void BattleResult_PUBG::onClickChangePraisePanelButton(engine::Ref*, TouchEventType type) {
    if (!pubgEnded(type)) return;
    engine::Node* sw = child(m_dataPanel, kSwitch);
    // Takes the opposite of the stored mode: tag 1 leads to report and tag 0 to praise. Without a
    // switch node it picks praise.
    ChangeReportPraise(sw == nullptr || sw->getTag() == 0);
}

// A cell per member key the screen holds (none for a team it found empty), its follow button by
// the member's record now.
void BattleResult_PUBG::drawMemberCells() {
    for (int i = 1; i <= kMembers; ++i) {
        engine::Node* cell = memberCell(i);
        if (cell == nullptr) continue;
        const bool exists = static_cast<int>(m_teamSeats.size()) >= i;
        // Visibility goes by the stored seats, not by the records. A member whose record is gone
        // keeps its cell, with the content of the last draw.
        cell->setVisible(exists);
        if (const PlayInfo* m = member(i)) {
            fillMemberCell(cell, *m);
            styleFollow(cell, *m);
        }
    }
}

// Sends a like for the member whose account id the button carries, and changes the look only after
// the request went out, so a failed one can be tapped again.
void BattleResult_PUBG::onClickPraiseButton(engine::Ref* sender, TouchEventType type) {
    if (!pubgEnded(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* normal = child(button, "Normal");
    // A visible "Normal" part is the sign that no like was sent yet. fillMemberCell() does not
    // touch it, so a redraw does not make the button usable again.
    if (normal == nullptr || !normal->isVisible()) return;
    // Nothing is sent without an account: the button keeps its normal look.
    const std::string id = button->getStringTag();
    if (id.empty()) return;
    ui::neighbours::PraiseRequest request;
    request.userId = id;
    request.moneyPraise = false;  // a teammate's like on the result screen is free
    if (!pubgResults().praiseFriend(request)) {
        MessageTip::CreateTips(text(kNotSentText));
        return;
    }
    normal->setVisible(false);
    resultui::showAt(button, "Press", true);
}

void BattleResult_PUBG::onClickShowTipsButton(engine::Ref*, TouchEventType type) {
    if (!pubgEnded(type)) return;
    engine::Node* tips = child(m_dataPanel, "Root/Page/Tips");
    // Works as a toggle: each finished touch shows hidden tips or hides visible ones.
    show(tips, tips != nullptr && !tips->isVisible());
}

void BattleResult_PUBG::onClickGameDataButton(engine::Ref*, TouchEventType type) {
    if (pubgEnded(type)) show(m_dataPanel, true);
}

// Fires only if no summary came in during the delay, since summaryCame() cancels it. It shows the
// screen first, so the player does not wait for the answer.
void BattleResult_PUBG::delayShow(float) {
    setVisible(true);
    if (summary() != nullptr) {
        m_gameOverInfoReceived = true;
        return;
    }
    // Asked as the screen shows, then again each interval until the summary is in.
    sendCGetGameOverInfo(0.f);
    schedule([this](float dt) { sendCGetGameOverInfo(dt); }, resultrecord::kRequestInterval, "sendCGetGameOverInfo");
}

void BattleResult_PUBG::sendCGetGameOverInfo(float) {
    // Either the flag or the store is enough to count as received, so the asking also ends when
    // only the store has been updated.
    resultrecord::requestSummaryTick(this, m_gameOverInfoReceived || summary() != nullptr,
                                     [this] { askSummary(&resultrecord::sendGameOverRequest); });
}

const pto::common::SSyncGameOverInfo* BattleResult_PUBG::summary() const {
    return RoleInfoManager::s_Instance.matchSummary(m_matchId);
}

void BattleResult_PUBG::processSSyncGameOverInfo(pto::Message*, zeph::net::PtoWatcher*) {
    // The message itself is not read. The store is asked under this screen's match id, so a
    // summary of another match does not stop the waiting.
    if (summary() != nullptr) summaryCame();
}

// Cancels both the first delay and the repeated request, as the summary can arrive during either.
void BattleResult_PUBG::summaryCame() {
    m_gameOverInfoReceived = true;
    setVisible(true);
    unschedule("delayShow");
    unschedule("sendCGetGameOverInfo");
}

void BattleResult_PUBG::drawScreen() {
    // The order matters for the last two steps: drawMemberCells() hides each member's mastery
    // panel and drawSummary() shows the own one again. The other way round it would stay hidden.
    drawRecords();
    drawMemberCells();
    drawSummary();
}

// Rewards, rank score and the own mastery from the store's summary of the match; the item list
// stays hidden until the record is revealed, and a summary after it is revealed as it is.
void BattleResult_PUBG::drawSummary() {
    if (m_layout == nullptr) return;
    const pto::common::SSyncGameOverInfo* info = summary();
    if (info != nullptr) {
        // A screen opened now with the summary in the store shows at once: so does this one,
        // however the summary came (its timers see the summary and stop asking).
        m_gameOverInfoReceived = true;
        setVisible(true);
    }
    // Without one (the store dropped it) the record shows nothing won, as a screen opened now.
    static const pto::common::SSyncGameOverInfo kNothingWon;
    const pto::common::SSyncGameOverInfo& shown = info != nullptr ? *info : kNothingWon;
    resultrecord::drawSummary(m_layout, shown, m_rank, m_revealed, true);
    fillMastery(shown);
}

// Shows the mastery change in the own cell and hides the panel in the others. The summary must
// hold both a proficiency change and a maplevel outside kNoMasteryLevels, so a maplevel of 4 hides
// the panel and 7 lets it show.
void BattleResult_PUBG::fillMastery(const pto::common::SSyncGameOverInfo& info) {
    const bool levelShows = info.has_maplevel() &&
                            std::find(std::begin(kNoMasteryLevels), std::end(kNoMasteryLevels), info.maplevel()) ==
                                std::end(kNoMasteryLevels);
    for (int i = 1; i <= kMembers; ++i) {
        engine::Node* cell = memberCell(i);
        if (cell == nullptr) continue;
        engine::Node* panel = cell->getChildByName("Mastery_Panel");
        if (panel == nullptr) continue;
        const PlayInfo* m = member(i);
        const bool own = m != nullptr && isOwn(*m);
        const bool shown = own && info.has_changeproficiency() && levelShows;
        panel->setVisible(shown);
        // Without this, a hidden panel would be filled from a proficiency change the summary may
        // not hold.
        if (!shown) continue;
        const auto& change = info.changeproficiency();
        setText(panel->getChildByName("Mastery"), std::to_string(change.afterproficiency()));
        engine::Node* tips = panel->getChildByName("Tips");
        show(tips, false);
        // The tips show while the button is held. A canceled touch hides them as well, otherwise
        // sliding off the button would leave them open.
        bindTouch(panel->getChildByName("Btn_Tips"), [tips](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Began) show(tips, true);
            else if (t == TouchEventType::Ended || t == TouchEventType::Canceled) show(tips, false);
        });
        // The id may name a hero or a card. If it has a card row of class kSkinCard, the card's
        // type is turned into the hero id that the lookup below needs.
        int heroId = change.heroorskinid();
        if (const auto* card = row<config::skill::EnhanceConfig>(heroId); card != nullptr && card->CardClass == kSkinCard)
            heroId = pubgResults().enhanceHeroId(card->CardType);
        const auto kda = RoleInfoManager::s_Instance.getPlayerKDAByHero();
        if (auto it = kda.find(heroId); it != kda.end()) {
            // The row id is built from the mastery level: level 3 gives 3 * 10000 + 284 = 30284. A
            // hero without an entry, or a level without a row, keeps the current icon.
            if (const auto* level = row<config::hero::HeroProficiencyConfig>(it->second.masteryLevel * 10000 + 284))
                resultui::loadFrame(panel->getChildByName("Mastery_Icon"), level->Icon);
        }
        // Counted wide: two server values far apart overflowed an int and turned a gain into a loss.
        const int64_t d = int64_t{change.afterproficiency()} - change.beforeproficiency();
        engine::Node* plus = panel->getChildByName("Mastery_plus");
        engine::Node* minus = panel->getChildByName("Mastery_minus");
        // A loss brings its own sign from to_string, so 100 to 95 reads "-5". A gain needs the
        // plus added by hand, and no change reads "+0".
        if (d < 0) {
            show(plus, false);
            show(minus, true);
            setText(minus, std::to_string(d));
        } else {
            show(plus, true);
            setText(plus, "+" + std::to_string(d));
            show(minus, false);
        }
    }
}

// Hides both ways out, the data button and the panel's close button, while the screen is ready to
// share, and shows them again afterwards.
void BattleResult_PUBG::readyToShare(bool ready) {
    BattleResultBase::readyToShare(ready);
    if (ready && m_gameDataButton != nullptr) m_gameDataButton->setTag(kShareRevealedTag);
    show(m_gameDataButton, !ready);
    show(m_dataPanelCloseButton, !ready);
}

void BattleResult_PUBG::onCaptureScreenSuccess(engine::Node* node, int value) {
    BattleResultBase::onCaptureScreenSuccess(node, value);
    resultui::showAt(m_layout, "Root/Node_LT/PlayerName", true);
    resultui::showAt(m_layout, "Root/Node_LT/VictoryInfo", true);
    resultrecord::revealRecord(m_layout, m_rank, true);
    // Passed to each later summary draw, so rewards that arrive after the reveal appear uncovered.
    m_revealed = true;
    // The buttons follow after a delay, once the record has been uncovered; the data button then
    // opens the team panel.
    scheduleOnce(
        [this](float) {
            for (auto* b : m_shareButtons) b->setVisible(true);
            show(m_gameDataButton, true);
        },
        resultrecord::kButtonDelay, "showButton");
    if (scene().hasGameScene()) scene().setHudVisible(false);
}

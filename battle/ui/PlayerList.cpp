/*
 * Builds the rows of the result screen's player table and answers the presses on them. Each row
 * and its pressable parts carry the player's seat index as their tag, and the click handlers turn
 * that tag back into a player, so no per-row object is kept. The screen must be attached first,
 * then the list set up, then filled; the game-over message is best handled after filling, because
 * it compares user ids with the first-placed player found there. That message also brings the ids
 * that may be praised, from which the praise and report buttons take their state.
 */
#include "battle/ui/PlayerList.h"

#include <algorithm>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/BattleResultBase.h"
#include "battle/ui/ResultSupport.h"
#include "config/achieve/AchieveRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/ScrollView.h"
#include "session/NetworkStatusManager.h"
#include "room/room.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"
#include "util/KorvoSort.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::setText;
using resultui::show;
using resultui::text;

namespace {
auto& results() { return ui::neighbours::BattleResults::get(); }
bool ended(TouchEventType t) { return t == TouchEventType::Ended; }
// Without a network manager this falls back to seat 0, so the row of seat 0 then counts as the own
// one.
int ownSeat() {
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    return net != nullptr ? net->m_iPlayerIndex : 0;
}
// A negative seat index marks a computer player. Such players are followed and praised through
// operateAIFriend, which takes no account id.
bool isAI(const PlayInfo& p) { return p.common.seatIndex < 0; }
// A praise or report button's two looks; only styled when both children exist.
bool styled(engine::Node* b) { return b != nullptr && b->getChildByName("Normal") && b->getChildByName("Press"); }
// Does nothing unless both pictures exist, so a button never ends up with one picture switched and
// the other left behind. It changes the look alone; whether the button takes presses is set apart
// through setEnabled.
void pressedLook(engine::Node* b, bool pressed) {
    if (!styled(b)) return;
    b->getChildByName("Normal")->setVisible(!pressed);
    b->getChildByName("Press")->setVisible(pressed);
}
void setEnabled(engine::Node* b, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(b)) w->setEnabled(on);
}
// The result may be null for an id without a config row, so each caller tests it and falls back to
// a placeholder icon.
const config::skill::HeroSkillConfig* skillRow(int id) {
    return zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(id);
}
// False as well when there is no battle or no logic manager; the rows then show their medals as in
// an ordinary level.
bool isVictoryLevel() {
    const BattleManager* b = BattleManager::ConstInstance();
    const LogicPlayMgr* play = b != nullptr ? b->getLogicPlayMgr() : nullptr;
    return play != nullptr && play->IsVictoryMode(play->curLevel());
}
}  // namespace

namespace battleresult {

// Keeps plain pointers and takes no reference, so the layout must outlive its use here. The skill
// popup is looked up once, at this point; a layout attached without it leaves m_skillTips null and
// onClickSkillInfo then does nothing.
void PlayerList::attach(engine::Node* layout, engine::Node* pageRoot) {
    m_layout = layout;
    m_pageRoot = pageRoot;
    m_skillTips = child(layout, "Root/Page/SkillTips");
}

// Team rank decides first, so a player with team rank 1 and place 4 comes before one with team
// rank 2 and place 1. Equal pairs give false both ways, as a sort's comparison must. Neither
// pointer may be null.
bool PlayerList::sortByRank(const PlayInfo* a, const PlayInfo* b) {
    if (a->teamRank != b->teamRank) return a->teamRank < b->teamRank;
    return a->common.rank < b->common.rank;
}

// Relies on the tag having been set to the seat index when the row was built. A null node gives a
// null player, which lets the handlers pass on a failed cast and test just the result.
const PlayInfo* PlayerList::playerOfTag(const engine::Node* node) const {
    return node != nullptr ? PlayerInfoManager::Instance().getPlayInfoByIndex(node->getTag()) : nullptr;
}

bool PlayerList::canBeRecommended(const PlayInfo* info) {
    // The computer players are ruled out first, so the friend store is not asked about their
    // account ids.
    return info != nullptr && !isAI(*info) && !results().isMyFriend(1, info->common.accountId) &&
           info->common.seatIndex != ownSeat();
}

// Changes the pictures only: the follow button stays enabled, unlike a praise button after a sent
// praise.
void PlayerList::setFollowLook(engine::Node* button, bool pressed) {
    show(child(button, "Normal"), !pressed);
    show(child(button, "Press"), pressed);
}

// Needs attach to have run. If "List" is missing or is no list view, m_playerList is null and the
// later methods that walk the rows return early.
void PlayerList::initPlayerList() {
    engine::Node* table = child(m_pageRoot, "Page/Table");
    if (table == nullptr) return;
    table->setVisible(true);
    m_playerList = dynamic_cast<engine::ui::ListView*>(table->getChildByName("List"));
    if (auto* model = dynamic_cast<engine::ui::Widget*>(table->getChildByName("Cell"))) {
        // The template cell itself must not be seen in the table; initPlayerListCellData makes
        // each row visible when it fills it.
        model->setVisible(false);
        if (m_playerList != nullptr) m_playerList->setItemModel(model);
    }
    if (auto* sw = dynamic_cast<engine::ui::Widget*>(table->getChildByName("Btn_Switch"))) {
        sw->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickReportPraiseSwitch(s, t); });
        // Starts in praise mode, with picture "1" on the switch.
        ChangeReportPraise(false);
    }
    // Hidden until processSGameOver finds a signature of the first-placed player.
    show(table->getChildByName("Signature"), false);
}

// Rebuilds the rows from the current players, so it may be called again without doubling them. The
// "1" marks of used buttons live on the row's nodes and go with the old rows.
void PlayerList::initPlayerListData() {
    if (m_playerList == nullptr) return;
    m_playerList->removeAllItems();
    std::vector<const PlayInfo*> sorted(PlayerInfoManager::Instance().getAllInfos().begin(),
                                        PlayerInfoManager::Instance().getAllInfos().end());
    // sortByRank reads through both pointers, so empty entries have to go before the sort.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    korvo_util::sort(sorted.begin(), sorted.end(), &PlayerList::sortByRank);
    int medal = 1;
    const PlayInfo* own = nullptr;
    for (const PlayInfo* p : sorted) {
        // processSGameOver matches the signature against this id. Should several players have
        // place 1, the last of them in sorted order is kept.
        if (p->common.rank == 1) m_topPlayerUserId = p->common.accountId;
        m_playerList->pushBackDefaultItem();
        // The returned number is the next medal to hand out and is carried from row to row, which
        // works only because the rows come in team rank order.
        medal = initPlayerListCellData(m_playerList->getItems().back(), *p, medal);
        if (p->common.seatIndex == ownSeat()) own = p;
    }
    engine::Node* self = child(m_layout, "Root/Page/Table/Cell_Slef");
    // The separate own row is given its own team rank as the medal number, so outside victory
    // levels its rank node is shown however far the list has counted. It is no list item, so
    // ChangeReportPraise and updatePlayerList do not reach it.
    if (own != nullptr) initPlayerListCellData(self, *own, own->teamRank);
    else show(self, false);
}

// Fills one row and returns the medal number for the next. Only the first row of a team gets the
// medal: with team ranks 1, 1, 2, 3 and a start at 1, the rows show medal 1, nothing, medal 2 and
// medal 3, and the last call returns 4. A null cell or a victory level returns the number
// unchanged.
int PlayerList::initPlayerListCellData(engine::Node* cell, const PlayInfo& player, int medalRank) {
    if (cell == nullptr) return medalRank;
    cell->setVisible(true);
    cell->setTag(player.common.seatIndex);
    if (engine::Node* rank = cell->getChildByName("Rank")) {
        if (isVictoryLevel()) {
            rank->setVisible(false);
        } else {
            const bool medal = player.teamRank == medalRank;
            rank->setVisible(medal);
            if (medal) {
                // There are three medal pictures. For number 4 and above the loop turns all three
                // off while the rank node itself stays visible.
                for (int i = 1; i <= 3; ++i) resultui::showAt(rank, std::to_string(i), i == medalRank);
                ++medalRank;
            }
        }
    }
    // On maps of type 5 the score and its icon are hidden, though the text is still set.
    const bool scores = RoleInfoManager::s_Instance.m_mapInfo.GetMapType() != 5;
    resultui::setTextAt(cell, "Score", std::to_string(player.score));
    resultui::showAt(cell, "Score", scores);
    resultui::showAt(cell, "Score_Icon", scores);
    resultui::setTextAt(cell, "KDA/Num_1", std::to_string(player.kills));
    resultui::setTextAt(cell, "KDA/Num_2", std::to_string(player.deaths));
    resultui::setTextAt(cell, "KDA/Num_3", std::to_string(player.assists));
    if (auto* skill = dynamic_cast<engine::ui::Widget*>(cell->getChildByName("Skill"))) {
        // The skill area is the sender of its own presses, so it needs the seat index too; the tag
        // of the row around it would not be seen by onClickSkillInfo.
        skill->setTag(player.common.seatIndex);
        skill->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSkillInfo(s, t); });
    }
    initPlayerListCellName(cell, player);
    storeview::setHeadIcon(RoleInfoManager::s_Instance, cell->getChildByName("Head"),
                           static_cast<unsigned>(player.common.headIcon), player.common.accountId,
                           player.common.customHeadIcon, 1, false, player.common.vipLevel,
                           player.common.vipHidden);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, cell->getChildByName("Flag"),
                                  player.common.nationalFlag);
    resultui::showAt(cell, "VIP", player.monthCard);
    initPlayerListCellHeroIcon(cell, player);
    initPlayerListCellPetIcon(cell, player);
    initPlayerListCellSkillIcon(cell, player);
    initPlayerListCellHonor(cell, player);
    initPlayerListCellFollowBtn(cell, player);
    initPlayerListCellPraiseBtn(cell, player);
    initPlayerListCellReportBtn(cell, player);
    resultui::showAt(cell, "Self", player.common.seatIndex == ownSeat());
    return medalRank;
}

// Writes the name into both labels and shows one of them: "Name_VIP" for a month card holder,
// "Name" for the others. A layout without "Name_VIP" shows "Name" even for a card holder, so that
// the row keeps a name.
void PlayerList::initPlayerListCellName(engine::Node* cell, const PlayInfo& player) {
    const std::string name = RoleInfoManager::getSimpleName(player.common.nickName);
    engine::Node* vip = cell->getChildByName("Name_VIP");
    resultui::setTextAt(cell, "Name", name);
    setText(vip, name);
    show(vip, player.monthCard);
    resultui::showAt(cell, "Name", vip == nullptr || !player.monthCard);
}

void PlayerList::initPlayerListCellHeroIcon(engine::Node* cell, const PlayInfo& player) {
    // The picture comes from the skin the player used in the battle. Without battle data or a
    // resource row for that skin, both hero icons are left as they were.
    if (const BattleData* stats = BattleDataManager::Instance().getBattleDataByKey(player.common.key)) {
        if (const auto* res = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(stats->skin)) {
            m_screen.setSkillInfo(res->HeadIcon, "", dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Hero")));
            m_screen.setSkillInfo(res->HeadIcon, "", dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/HeroX")));
        }
    }
    engine::Node* heroX = child(cell, "Skill/HeroX");
    // The effects are made once per row, from the file named by each placeholder.
    auto effect = [](engine::Node* container, const char* placeholder, const char* name) {
        engine::Node* holder = child(container, placeholder);
        // The name check keeps a second fill of the same cell, such as the own row, from stacking
        // another particle system on the first.
        if (container == nullptr || holder == nullptr || container->getChildByName(name) != nullptr) return;
        auto* p = engine::ParticleSystem::create(holder->getStringTag());
        if (p == nullptr) return;
        p->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        p->setPosition(resultui::centreOf(holder));
        p->setPositionType(engine::ParticleSystem::PositionType::Relative);
        container->addChild(p, 0, name);
    };
    effect(child(heroX, "Effect_Back"), "Particle_1", "p1");
    effect(child(heroX, "Effect"), "Particle_1", "p1");
    effect(child(heroX, "Effect"), "Particle_2", "p2");
    // Exactly one of the two frames is visible: level 4 shows "Hero", level 5 and above "HeroX".
    // The effects above are added to "HeroX" at any level and appear only with it.
    resultui::showAt(cell, "Skill/Hero", player.common.heroLevel < 5);
    resultui::showAt(cell, "Skill/HeroX", player.common.heroLevel >= 5);
}

void PlayerList::initPlayerListCellPetIcon(engine::Node* cell, const PlayInfo& player) {
    // Only the first pet id is shown. An id without a config row gives the placeholder icon and an
    // empty description.
    const auto* row = skillRow(player.pet.ids[0]);
    m_screen.setSkillInfo(row != nullptr ? row->Icon : "unknow_item.png", row != nullptr ? row->Description : "",
                          dynamic_cast<engine::ui::Widget*>(child(cell, "Skill/Pet")));
}

// The skills are read from the hero entity in the battle, not from the player's record, so this
// has to run while that entity still exists. Otherwise the cells keep their present look.
void PlayerList::initPlayerListCellSkillIcon(engine::Node* cell, const PlayInfo& player) {
    BattleManager* b = BattleManager::Instance();
    const auto* hero = dynamic_cast<const Hero*>(b != nullptr ? b->findEntityByKey(player.common.key) : nullptr);
    if (hero == nullptr) return;
    fillSkillCells(child(cell, "Skill"), *hero);
}

// Shared by the rows and the skill popup, which both have cells of these names directly below the
// given parent. An enhance id below 1 means there is none, and "Cell_0" gets the placeholder.
void PlayerList::fillSkillCells(engine::Node* parent, const Hero& hero) {
    const CSkillRandom& random = hero.getSkillRandom();
    const int enhance = random.GetEnhanceSkillId();
    const auto* row = enhance >= 1 ? skillRow(enhance) : nullptr;
    m_screen.setSkillInfo(row != nullptr ? row->Icon : "unknow_skill.png", row != nullptr ? row->Description : "",
                          dynamic_cast<engine::ui::Widget*>(child(parent, "Cell_0")));
    std::vector<int> picked;
    random.GetSelectedSkillsID(&picked);
    for (int i = 1; i <= 4; ++i) {
        // Cell i shows picked skill i - 1, with the index checked against the list first. With two
        // picked skills, "Cell_1" and "Cell_2" are filled and "Cell_3" and "Cell_4" get the
        // placeholder; picks after the fourth are not shown.
        const auto* r = static_cast<size_t>(i - 1) < picked.size() ? skillRow(picked[i - 1]) : nullptr;
        m_screen.setSkillInfo(r != nullptr ? r->Icon : "unknow_skill.png", r != nullptr ? r->Description : "",
                              dynamic_cast<engine::ui::Widget*>(child(parent, "Cell_" + std::to_string(i))));
    }
}

void PlayerList::initPlayerListCellHonor(engine::Node* cell, const PlayInfo& player) {
    engine::Node* honor = cell->getChildByName("Honor");
    show(honor, false);
    // The row id is built from the achievement type: type 3 gives 3 * 10000 + 162 = 30162. The
    // honour was hidden just before, so a type without a row leaves it hidden.
    const auto* row = zeph::xconf::TableConfigs::get<config::achieve::AchievementConfig>(player.achieveType * 10000 + 162);
    if (honor == nullptr || row == nullptr) return;
    honor->setVisible(true);
    engine::Node* icon = honor->getChildByName("Icon");
    resultui::loadFrame(icon, row->Icon);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(icon))
        w->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickHonorTips(s, t); });
    engine::Node* tips = honor->getChildByName("Tips");
    show(tips, false);
    resultui::loadFrame(child(tips, "Icon"), row->Icon);
    resultui::setTextAt(tips, "Name", row->Name);
    resultui::setTextAt(tips, "Info", row->Description);
}

void PlayerList::initPlayerListCellFollowBtn(engine::Node* cell, const PlayInfo& player) {
    auto* follow = dynamic_cast<engine::ui::Widget*>(cell->getChildByName("Btn_Follow"));
    if (follow == nullptr) return;
    follow->setTag(player.common.seatIndex);
    follow->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickFollow(s, t); });
    // Nobody can follow themselves, so the own button is hidden and its look is left alone.
    if (player.common.seatIndex == ownSeat()) {
        follow->setVisible(false);
        return;
    }
    follow->setVisible(true);
    setFollowLook(follow, results().isMyFriend(1, player.common.accountId));
}

namespace {
// The row-build state of a praise or report button (the table of button states).
void buildPraiseLike(engine::ui::Widget* b, const PlayInfo& player, bool own, bool received, bool praisable) {
    // Until the game-over message has come it is not known who may be praised, so the button stays
    // hidden. This does not choose between praise and report; ChangeReportPraise does that.
    if (own || !received) {
        b->setVisible(false);
        return;
    }
    b->setVisible(true);
    if (!styled(b)) return;
    // The list of praisable users does not apply to computer players: their button gets the normal
    // look and its enabled state is not touched.
    if (isAI(player)) {
        pressedLook(b, false);
    } else {
        pressedLook(b, !praisable);
        setEnabled(b, praisable);
    }
}
}  // namespace

bool PlayerList::isPraisable(const std::string& userId) const {
    return std::find(m_praisableUserIds.begin(), m_praisableUserIds.end(), userId) != m_praisableUserIds.end();
}

// Both buttons are prepared alike and differ in name and handler. The handler is a member pointer
// copied into the listener, since it has to be there when the press comes, long after this call.
// The praisable state governs the report button as well.
void PlayerList::initPraiseLikeButton(engine::Node* cell, const char* name, const PlayInfo& player,
                                      void (PlayerList::*onClick)(engine::Ref*, TouchEventType)) {
    auto* b = dynamic_cast<engine::ui::Widget*>(cell->getChildByName(name));
    if (b == nullptr) return;
    b->setTag(player.common.seatIndex);
    b->addTouchEventListener([this, onClick](engine::Ref* s, TouchEventType t) { (this->*onClick)(s, t); });
    buildPraiseLike(b, player, player.common.seatIndex == ownSeat(), m_gameOverReceived,
                    isPraisable(player.common.accountId));
}

void PlayerList::initPlayerListCellPraiseBtn(engine::Node* cell, const PlayInfo& player) {
    initPraiseLikeButton(cell, "Btn_Like", player, &PlayerList::onClickPraise);
}

void PlayerList::initPlayerListCellReportBtn(engine::Node* cell, const PlayInfo& player) {
    initPraiseLikeButton(cell, "Btn_Report", player, &PlayerList::onClickReport);
}

// Switches the whole list between praise (false, picture "1") and report (true, picture "2"), and
// brings each button in line with the current praisable ids. It is therefore also the refresh
// after the game-over message.
void PlayerList::ChangeReportPraise(bool report) {
    engine::Node* sw = child(m_pageRoot, "Page/Table/Btn_Switch");
    if (sw == nullptr) return;
    resultui::showAt(sw, "1", !report);
    resultui::showAt(sw, "2", report);
    if (m_playerList == nullptr) return;
    for (engine::ui::Widget* item : m_playerList->getItems()) {
        engine::Node* like = child(item, "Btn_Like");
        engine::Node* rep = child(item, "Btn_Report");
        // The player is found through the praise button's tag, so a row without "Btn_Like" is
        // skipped.
        const PlayInfo* player = playerOfTag(like);
        if (player == nullptr) continue;
        if (player->common.seatIndex == ownSeat()) {
            show(like, false);
            show(rep, false);
            continue;
        }
        show(like, !report);
        show(rep, report);
        const bool praisable = isPraisable(player->common.accountId);
        for (engine::Node* b : {like, rep}) {
            if (!styled(b)) continue;
            // The press handlers set the string tag to "1". A button marked so keeps the look it
            // has, otherwise a sent praise would seem unsent after switching to report and back.
            const bool used = b->getStringTag() == "1";
            if (isAI(*player)) {
                if (!used) pressedLook(b, false);
            } else if (praisable) {
                if (!used) pressedLook(b, false);
                setEnabled(b, true);
            } else {
                if (!used) pressedLook(b, true);
                setEnabled(b, false);
            }
        }
    }
}

void PlayerList::onClickReportPraiseSwitch(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The mode is not stored anywhere else: picture "1" being visible means praise mode, and
    // passing that on as the argument turns report mode on. When it is hidden, false leads back to
    // praise.
    ChangeReportPraise(resultui::isVisible(child(m_pageRoot, "Page/Table/Btn_Switch/1")));
}

void PlayerList::processSGameOver(pto::Message* message, zeph::net::PtoWatcher*) {
    const auto* m = pto::message_cast<pto::room::SGameOver>(message);
    if (m == nullptr) return;
    m_gameOverReceived = true;
    // The ids of an earlier message are dropped, so the latest message alone decides.
    m_praisableUserIds.clear();
    for (const auto& good : m->goodperformplayers()) {
        // The top player's id comes from initPlayerListData; if the rows have not been filled yet,
        // the signature of the first-placed player is not recognised.
        if (!good.signature().empty() && good.userid() == m_topPlayerUserId) {
            engine::Node* signature = child(m_layout, "Root/Page/Table/Signature");
            show(signature, true);
            resultui::setTextAt(signature, "Tag", good.signature());
        }
        if (good.has_canbepraise() && good.canbepraise()) m_praisableUserIds.push_back(good.userid());
    }
    // Must come after the loop, because the buttons read the ids collected there. It also puts the
    // list back into praise mode.
    ChangeReportPraise(false);
}

void PlayerList::onClickFollow(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    const PlayInfo* player = playerOfTag(button);
    if (player == nullptr) return;  // nothing was sent: the button keeps its look
    // A computer player has no account to befriend, so a call without an id is used. The look
    // changes as soon as the request was sent, without waiting for an answer; updatePlayerList
    // later sets it from the friend store.
    const bool sent = isAI(*player) ? results().operateAIFriend(1) : results().operateFriend(1, player->common.accountId);
    if (!sent) {
        MessageTip::CreateTips(text(kNotSentText));
        return;
    }
    setFollowLook(button, true);
}

void PlayerList::onClickPraise(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    const PlayInfo* player = playerOfTag(button);
    if (player == nullptr) return;  // nothing was sent: the button keeps its look
    bool sent = false;
    if (isAI(*player)) {
        sent = results().operateAIFriend(5);
    } else {
        ui::neighbours::PraiseRequest r;
        r.userId = player->common.accountId;
        r.nickName = player->common.nickName;
        r.headIcon = player->common.headIcon;
        r.customHeadIcon = player->common.customHeadIcon;
        r.sex = 0;
        r.moneyPraise = false;  // the sixth argument is true: not a paid praise
        r.vipLevel = player->common.vipLevel;
        r.frozen = player->common.vipHidden;
        sent = results().praiseFriend(r);
    }
    // A failed send leaves mark, look and enabled state untouched, so the player can press again.
    if (!sent) {
        MessageTip::CreateTips(text(kNotSentText));
        return;
    }
    // The mark makes ChangeReportPraise keep the pressed look set on the next line.
    button->setStringTag("1");
    pressedLook(button, true);
    setEnabled(button, false);
}

void PlayerList::onClickReport(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    const PlayInfo* player = playerOfTag(button);
    // This also covers a sender that is no node: a null button gives a null player, so the button
    // can be used below.
    if (player == nullptr) return;
    button->setStringTag("1");
    // A button in its pressed look does not open the form.
    if (!resultui::isVisible(button->getChildByName("Normal"))) return;
    engine::Node* mask = child(m_layout, "Root/ReportMask");
    if (mask == nullptr) return;
    mask->setVisible(true);
    // The form is shared by the rows, so it remembers which button opened it.
    mask->setUserData(button);
    setText(mask->getChildByPath("Wnd/Title"), BattleResultBase::reportTitle(player->common.nickName));
    // Clears what was typed and ticked for the player reported before, as closing the form only
    // hides it.
    setText(mask->getChildByPath("Wnd/Main/Input/Field"), "");
    for (int i = 1; i <= 6; ++i) {
        if (auto* box = dynamic_cast<engine::ui::CheckBox*>(mask->getChildByPath("Wnd/Main/Select/Check_" + std::to_string(i))))
            box->setSelected(false);
    }
}

void PlayerList::onClickSendReport(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // No report message exists: the form closes and the button keeps its look.
    engine::log("BattleResult2: the report was not sent (no report message exists)\n");
    show(child(m_layout, "Root/ReportMask"), false);
}

void PlayerList::onClickCloseReport(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    show(child(m_layout, "Root/ReportMask"), false);
}

// One popup serves every row and is refilled for the player whose skill area was pressed. It is
// made visible last, so it does not appear half filled.
void PlayerList::onClickSkillInfo(engine::Ref* sender, TouchEventType type) {
    if (!ended(type) || m_skillTips == nullptr) return;
    const PlayInfo* player = playerOfTag(dynamic_cast<engine::Node*>(sender));
    if (player == nullptr) return;
    if (auto* space = dynamic_cast<engine::ui::Widget*>(m_skillTips->getChildByPath("Root/Space")))
        space->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSkillInfoSpace(s, t); });
    engine::Node* wnd = m_skillTips->getChildByPath("Root/Wnd");
    resultui::setTextAt(wnd, "Title", RoleInfoManager::getSimpleName(player->common.nickName));
    if (const BattleData* stats = BattleDataManager::Instance().getBattleDataByKey(player->common.key)) {
        if (const auto* res = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(stats->skin))
            m_screen.setSkillInfo(res->HeadIcon, "", dynamic_cast<engine::ui::Widget*>(child(wnd, "Hero")));
    }
    resultui::setTextAt(wnd, "Hero/Tips", "");
    const auto* pet = skillRow(player->pet.ids[0]);
    m_screen.setSkillInfo(pet != nullptr ? pet->Icon : "unknow_item.png", pet != nullptr ? pet->Description : "",
                          dynamic_cast<engine::ui::Widget*>(child(wnd, "Pet")));
    BattleManager* b = BattleManager::Instance();
    if (const auto* hero = dynamic_cast<const Hero*>(b != nullptr ? b->findEntityByKey(player->common.key) : nullptr))
        fillSkillCells(wnd, *hero);
    m_skillTips->setVisible(true);
}

void PlayerList::onClickSkillInfoSpace(engine::Ref*, TouchEventType type) {
    if (ended(type)) show(m_skillTips, false);
}

// The tip shows while the icon is held. It is found as the icon's sibling, so no seat tag is
// needed. Canceled must hide it too, or a touch that is broken off would leave it open.
void PlayerList::onClickHonorTips(engine::Ref* sender, TouchEventType type) {
    auto* icon = dynamic_cast<engine::Node*>(sender);
    engine::Node* tips = icon != nullptr && icon->getParent() != nullptr ? icon->getParent()->getChildByName("Tips") : nullptr;
    if (type == TouchEventType::Began) show(tips, true);
    else if (type == TouchEventType::Ended || type == TouchEventType::Canceled) show(tips, false);
}

// Refreshes the follow buttons and head icons in place. As the rows are not rebuilt, the marks of
// used buttons, the medals and the praise or report mode stay as they are.
void PlayerList::updatePlayerList() {
    if (m_playerList == nullptr) return;
    for (engine::ui::Widget* item : m_playerList->getItems()) {
        const PlayInfo* player = playerOfTag(item);
        if (item == nullptr || player == nullptr) continue;
        if (engine::Node* follow = item->getChildByName("Btn_Follow")) {
            if (player->common.seatIndex == ownSeat()) {
                follow->setVisible(false);
            } else {
                follow->setVisible(true);
                setFollowLook(follow, results().isMyFriend(1, player->common.accountId));
            }
        }
        storeview::setHeadIcon(RoleInfoManager::s_Instance, item->getChildByName("Head"),
                               static_cast<unsigned>(player->common.headIcon), player->common.accountId,
                               player->common.customHeadIcon, 1, false, player->common.vipLevel,
                               player->common.vipHidden);
    }
}

}  // namespace battleresult

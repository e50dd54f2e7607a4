/*
 * Plays back a battle that has already been decided, as a full-screen view. The reply is turned
 * into a record of players and rounds, the two teams are filled from it, and a versus window opens
 * on top; when that ends, the playback asks for one presentation per atomic step. Each
 * presentation starts timelines or an effect and returns a StepWait naming what the playback is to
 * wait for, and the end callbacks report back to it. Hit points, round text and the check for lost
 * effects run every frame beside this. When the playback is through, a result window opens, and
 * its closing removes the view.
 */
#include "ui/features/petfight/CPetFightingView.h"

#include <cmath>

#include "config/TableConfigs.h"
#include "config/petfight/PetFightRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/TiledMap.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/CPetFightingBattleStart.h"
#include "ui/features/petfight/CPetFightingResult.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/store/PetFightWidgets.h"
#include "ui/store/RoleWidgets.h"
#include "util/SaturatingCast.h"
#include "session/LogicNet.h"
#include "util/TextFormatUtil.h"

namespace {

using PvRound = pto::logic::PetFightBattleRound;
using korvo_util::saturatingToInt;
using zeph::xconf::TableConfigs;

constexpr int kPvHeadTag = 1;
constexpr int kPvHeroStyle = 12;
constexpr float kPvHeroScale = 2.f;
// Pets fill a grid column by column, eight to a column, so the 40 sites accepted below make five
// full columns.
constexpr int kPvGridRows = 8;
constexpr int kPvMaxSite = 40;
constexpr const char* kPvSelfEffect = "pSelf_Effect_Layout";
constexpr const char* kPvEnemyEffect = "pEnemy_Effect_Layout";

// Pairs a timeline file with the node it animates. One file may serve two nodes, as the left and
// right skill names do, and each pair then gets a timeline of its own.
struct PvTimelineSpec {
    const char* file;
    const char* node;  // from the layout root; empty: the root itself
};
// The row number is the TimelineId: createTimelines casts its loop index to the enum, so the rows
// must stand in the enum's order. A swapped row would animate the wrong node without any error.
constexpr PvTimelineSpec kPvTimelines[CPetFightingView::kTimelineCount] = {
    {"Gui/PetPVE_Battle_SkillName.csb", "Root/SkillName_Left"},
    {"Gui/PetPVE_Battle_SkillName.csb", "Root/SkillName_Right"},
    {"Gui/PetPVE_Battle_Texttag.csb", "Root/Scene/Left/Texttag"},
    {"Gui/PetPVE_Battle_Texttag.csb", "Root/Scene/Right/Texttag"},
    {"Gui/PetPVE_Battle_Team.csb", "Root/Scene/Left/Team"},
    {"Gui/PetPVE_Battle_Team.csb", "Root/Scene/Right/Team"},
    {"Gui/PetPVE_Battle_Mask.csb", "Root/Scene/Mask"},
    {"Gui/PetPVE_Battle_HeroSkill.csb", "Root/HeroSkillName_Left"},
    {"Gui/PetPVE_Battle_HeroSkill.csb", "Root/HeroSkillName_Right"},
    {CPetFightingView::kLayout, ""},
};

ui::neighbours::SceneManagerCalls& pvScenes() {
    return ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get();
}
CPetFightingModel& pvModel() { return *CPetFightingModel::Instance(); }

// Null passes through at each level: a card that was not found, a card without config and a config
// without a model all come back as null, so callers test one result.
const config::resource::HeroResourceConfig* pvResource(const SEnhanceInfoWithConfig* r) {
    return r != nullptr && r->config != nullptr ? r->config->Model : nullptr;
}

// The rows come back as base pointers, so the caller casts each one to the same T it asked for.
template <class T>
const std::map<int, zeph::xconf::IdConf*>& pvRows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

// The flag is set node by node, so the whole subtree is walked. petFightingInitView calls this
// after the hero and pet models are added; models added later would not be covered.
void pvCascade(engine::Node* n) {
    if (n == nullptr) return;
    n->setCascadeOpacityEnabled(true);
    for (engine::Node* c : n->getChildren()) pvCascade(c);
}

// The text of a stat or of hit points: truncated, or rounded up.
std::string pvWhole(float v) { return std::to_string(saturatingToInt(v)); }
// Rounding up keeps a fraction of a hit point visible: 0.2 is shown as 1, and 0 appears only when
// nothing is left.
std::string pvRoundedUp(double v) { return std::to_string(saturatingToInt(std::ceil(v))); }

}  // namespace

CPetFightingView* CPetFightingView::create() { return engine::createObject<CPetFightingView>(); }

// Gives up the references this view holds on its timelines and effects. The timeline slots may be
// null, since createTimelines skips what it cannot load.
CPetFightingView::~CPetFightingView() {
    for (engine::Timeline*& t : timelines_) {
        if (t == nullptr) continue;
        // Both callbacks capture this view. They are cleared before the release because a node may
        // still hold the timeline and run it after the view's own reference is gone.
        t->setLastFrameCallFunc(nullptr);
        t->setFrameEventCallFunc(nullptr);
        t->release();
        t = nullptr;
    }
    for (int i = 0; i < 2; ++i) dropEffect(i);
    // The result window lifts the component popups' hold when it is closed; a view gone without
    // it, or under it (the hub or the lobby taken down first), lifts it here or it never would.
    if (!resultOpened_ || !closing_) MushRoomGodItemDataManager::Instance()->holdCombShow = false;
}

// Prepares the screen without a battle: layout, background, buttons, hidden overlays and music. A
// layout that does not load is the one failure; a missing child node is skipped. The overload
// below calls this first and then adds the battle.
bool CPetFightingView::initLayer() {
    rootNode_ = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode_ == nullptr) return false;
    // The versus screen's end and the result window's close are told by those windows.
    m_notices.onEvent(&LogicEventSystem::PetFightingBattleStart, [this](const LogicEventArgs&) { playback_.versusEnded(); });
    m_notices.onEvent(&LogicEventSystem::PetFightingResultClosed, [this](const LogicEventArgs&) { onResultClosed(); });
    initBackground();
    // The hero and pet positions are read from the layout here, before any model is placed,
    // because fillHero and calculatePetPos work from them.
    calculateLayoutData();
    nodes::bindTouchAt(rootNode_, "Root/Btn_Exit", this, &CPetFightingView::onClickCancelButton);
    // The exit button stays hidden until initProcessSPetFightPveBalance has a battle to play, then
    // it is shown. Btn_Start is not shown again by this view.
    nodes::showAt(rootNode_, "Root/Btn_Exit", false);
    nodes::showAt(rootNode_, "Root/Btn_Start", false);
    for (const char* side : {"Root/HeroSkill_1", "Root/HeroSkill_2"}) {
        engine::Node* panel = nodes::child(rootNode_, side);
        if (panel == nullptr) continue;
        // Lifts the skill panels above the other children of their parent, among them the skill
        // name overlays, which would otherwise cover the open button.
        panel->setLocalZOrder(999);
        engine::Node* open = nodes::child(panel, "Btn_Open");
        engine::Node* info = nodes::child(panel, "Skillinfo");
        nodes::show(open, true);
        nodes::show(info, false);
        // The open button and the info box take turns: opening hides the button, and closing
        // brings it back. The handlers hold plain node pointers, so both nodes have to live as
        // long as the buttons do.
        nodes::bindTouch(open, [open, info](engine::Ref*, engine::ui::TouchEventType type) {
            if (type != engine::ui::TouchEventType::Ended) return;
            nodes::show(open, false);
            nodes::show(info, true);
        });
        nodes::bindTouch(nodes::child(info, "Btn_Close"), [open, info](engine::Ref*, engine::ui::TouchEventType type) {
            if (type != engine::ui::TouchEventType::Ended) return;
            nodes::show(open, true);
            nodes::show(info, false);
        });
    }
    // These belong to single steps and start hidden; the stepFor methods show them when their turn
    // comes.
    for (const char* p : {"Root/SkillName", "Root/SkillName_Left", "Root/SkillName_Right", "Root/Scene/Left/Texttag",
                          "Root/Scene/Right/Texttag", "Root/HeroSkillName_Left", "Root/HeroSkillName_Right",
                          "Root/SkillTips"})
        nodes::showAt(rootNode_, p, false);
    pvScenes().setMusicPath(kBattleMusic);
    pvScenes().playMusic(true);
    // The back key takes the same path as the exit button, so it is bound by the same state and
    // month card conditions instead of closing the view outright.
    ui::common::addBackKeyListener(this, [this] { onClickCancelButton(this, engine::ui::TouchEventType::Ended); });
    return true;
}

// Builds the screen and then starts the battle stored under this serial. An unknown serial still
// succeeds, with an empty battle in its place, so the caller gets a view that runs through to its
// end.
bool CPetFightingView::initLayer(uint32_t battleSerial) {
    if (!initLayer()) return false;
    const CPetFightingModel& store = pvModel();
    const PetFightBattleReply* battle = store.battle(battleSerial);
    if (battle == nullptr) {
        engine::log("%s: the store holds no battle %u; nothing is played", kClassName, battleSerial);
        // Static because the pointer to it is used after this block ends.
        static const PetFightBattleReply none;
        battle = &none;
    }
    // The playback steps through its own record of the battle, which the store never changes.
    initProcessSPetFightPveBalance(battle->result, battle->checkpoint, battle->opponentId);
    return true;
}

// Picks the tile map by map and difficulty; the stage number plays no part. The stage is read from
// the model's lastBattleStage because this runs before record_ is filled. No matching row, a
// refused path or a file that does not load all lead to the default map.
void CPetFightingView::initBackground() {
    engine::Node* root = nodes::child(rootNode_, "Root");
    if (root == nullptr) return;
    const PetFightingCheckpoint& c = pvModel().lastBattleStage;
    const int64_t key = stageRowKey(c.map, c.difficulty);
    std::string file;
    for (const auto& [id, conf] : pvRows<config::petfight::PetFightPveStageInfo>()) {
        const auto* r = static_cast<const config::petfight::PetFightPveStageInfo*>(conf);
        if (r == nullptr || stageRowKey(r->StageId, r->Difficulty) != key) continue;
        // The tables are outside data: a path leaving the resource root is refused.
        if (!storeview::petArmatureName(r->BattleTileMap).empty()) file = r->BattleTileMap;
        // The first matching row decides, even when its path was refused; later rows are not
        // tried.
        break;
    }
    engine::TiledMap* map = file.empty() ? nullptr : engine::TiledMap::create(file);
    if (map == nullptr) map = engine::TiledMap::create(kDefaultMap);
    if (map == nullptr) return;
    const engine::Size s = root->getContentSize();
    const engine::Size m = map->getMapSize();
    const engine::Size t = map->getTileSize();
    // Centres the map on the root. With a root 1136 wide and a map of 40 tiles of 32, the map is
    // 1280 wide and x becomes -72, so it overhangs by the same amount on both sides.
    map->setPosition((s.width - m.width * t.width) / 2, (s.height - m.height * t.height) / 2);
    // Order -1 puts the map behind the root's other children.
    root->addChild(map, -1);
}

// The pet grid is measured on the left team's sample pet only; its position is the origin and its
// size the cell spacing for both sides. A node absent from the layout leaves the member at its
// initial value.
void CPetFightingView::calculateLayoutData() {
    engine::Node* left = nodes::child(rootNode_, "Root/Scene/Left/Team");
    if (engine::Node* h = nodes::child(left, "Root/Hero")) selfHeroPos_ = h->getPosition();
    if (engine::Node* pet = nodes::child(left, "Root/PetTeam/Pet")) {
        petGridOrigin_ = pet->getPosition();
        petCellSize_ = pet->getContentSize();
    }
    if (engine::Node* h = nodes::child(rootNode_, "Root/Scene/Right/Team/Root/Hero")) enemyHeroPos_ = h->getPosition();
}

// Sites count from 1. Site 11 gives i = 10, so column 10 / 8 = 1 and row 10 % 8 = 2: one cell
// width and two cell heights from the origin. The side makes no difference, as each team has its
// own parent node. A site outside 1 to 40 gets the default position.
engine::Vec2 CPetFightingView::calculatePetPos(bool, int site) const {
    if (site < 1 || site > kPvMaxSite) return {};
    const int i = site - 1;
    return {petGridOrigin_.x + static_cast<float>(i / kPvGridRows) * petCellSize_.width,
            petGridOrigin_.y + static_cast<float>(i % kPvGridRows) * petCellSize_.height};
}

// The order matters: the record feeds the filling of the screen, and the versus window comes last
// because, if it cannot open, the battle is released at once and the screen must be ready by then.
void CPetFightingView::initProcessSPetFightPveBalance(const pto::logic::PetFightBalanceResult& result,
                                                      const PetFightingCheckpoint& checkpoint,
                                                      const std::string& opponentId) {
    record_ = petbattle::buildRecord(result, checkpoint, opponentId);
    // The counters first: the screen shows round 1 from the start.
    playback_.start();
    petFightingInitView();
    nodes::showAt(rootNode_, "Root/Btn_Exit", true);
    scheduleUpdate();
    showBattleStartView();
}

// --- filling the screen

void CPetFightingView::petFightingInitView() {
    // Everything that asks for the own side goes through this index, so it has to be set before
    // the teams are filled; otherwise models would land on the wrong half.
    record_.selfIndex = petbattle::findSelfIndex(record_.players, RoleInfoManager::s_Instance.m_selfInfo.userId);
    // Runs parallel to record_.players: the same position means the same player. setHp, hp and
    // drawHp rely on this.
    hp_.assign(record_.players.size(), HpDisplay{});
    for (size_t i = 0; i < record_.players.size(); ++i) {
        const float v = record_.players[i].hp;
        HpDisplay& d = hp_[i];
        // The opening hit points count as a full bar. Since drawHp divides by this value, a start
        // of zero, below zero or not finite is replaced by 1.
        d.max = std::isfinite(v) && v > 0.f ? v : 1.f;
        d.current = d.trailing = v;
    }
    for (const PetFightingBattlePlayerInfo& p : record_.players) fillScene(p);
    m_redraw.open();
    pvCascade(nodes::child(rootNode_, "Root/Scene/Left/Team"));
    pvCascade(nodes::child(rootNode_, "Root/Scene/Right/Team"));
    // The round shown is never below 0, so -1 cannot match and the text is certain to be written
    // on the next call.
    shownRound_ = -1;
    updateRoundText();
    createTimelines();
}

// Turns a player index from the battle data into a position in the players list, which need not be
// the same number. The result is -1 when no player carries that index.
int CPetFightingView::playerAt(int playerIdx) const {
    for (size_t i = 0; i < record_.players.size(); ++i)
        if (record_.players[i].iPlayerIdx == playerIdx) return static_cast<int>(i);
    return -1;
}

// Returns the last player found on the asked side, or a static blank when there is none, so the
// reference is valid either way. It points into hp_ and does not outlast a refill of that list.
const CPetFightingView::HpDisplay& CPetFightingView::hp(bool own) const {
    static const HpDisplay none;
    const HpDisplay* found = &none;
    for (size_t i = 0; i < record_.players.size() && i < hp_.size(); ++i)
        if (record_.isSelf(record_.players[i].iPlayerIdx) == own) found = &hp_[i];
    return *found;
}

// The teams stay where the battle began: the models are not rebuilt mid-playback.
void CPetFightingView::fillScene(const PetFightingBattlePlayerInfo& p) {
    // Adds the hero and pet models of one player. It only ever adds, so a second call for the same
    // player would put a second set of models over the first.
    const bool own = record_.isSelf(p.iPlayerIdx);
    fillHero(p, own);
    // The model chooses the sites by side and by team size; pet number i takes entry i. A pet
    // beyond the end of the list falls back to site 1.
    const std::vector<int32_t> sites = pvModel().getPetSiteMapForCount(own, static_cast<int>(p.petIds.size()));
    for (size_t i = 0; i < p.petIds.size(); ++i) {
        const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(p.petIds[i]);
        // A pet without a record leaves its site empty; the others keep their places, as i still
        // moves on.
        if (pet == nullptr) continue;
        const auto* res = pvResource(pet);
        std::string file = res != nullptr ? res->BodyPath : std::string();
        // Worn skins count for the own team only. The pet must be unlocked, have a level and wear
        // a skin id of at least 1; the skin is itself looked up as an enhance record, and its body
        // replaces the pet's.
        if (own && pet->info.unlocked() && pet->info.level() != 0 && pet->info.has_wearskin() &&
            pet->info.wearskin() >= 1) {
            // A skin without a record of its own keeps the pet's armature.
            if (const auto* skin = pvResource(CEnhanceMgr::Instance()->FindEnhanceInfoByID(pet->info.wearskin())))
                file = skin->BodyPath;
        }
        createPetArmatrueNode(own, i < sites.size() ? sites[i] : 1, file);
    }
}

// Redraws panels and hit points from current data and leaves the models in the scene untouched, so
// it can be called again during the playback.
void CPetFightingView::drawSides() {
    if (rootNode_ == nullptr) return;
    // Looked up again on each redraw because the user id it is matched against lives in the role
    // info, outside the battle record.
    record_.selfIndex = petbattle::findSelfIndex(record_.players, RoleInfoManager::s_Instance.m_selfInfo.userId);
    // With no own player the own side shows no one rather than whom it showed before.
    const bool ownDrawn = playerAt(record_.selfIndex) >= 0;
    nodes::showAt(rootNode_, "Root/Player_1", ownDrawn);
    // Only hiding is done here. With an own player present, fillHeroSkillPanel decides from the
    // hero list whether this panel shows.
    if (!ownDrawn) nodes::showAt(rootNode_, "Root/HeroSkill_1", false);
    for (const PetFightingBattlePlayerInfo& p : record_.players) drawPanel(p);
    drawHp();
}

// The name comes from one of four places: the own role info, the stored opponent in a player
// battle, the mushroom god stage row when the checkpoint's spare is not 0, or else the ordinary
// stage row. If the row is not found, the label keeps its earlier text.
void CPetFightingView::drawPanel(const PetFightingBattlePlayerInfo& p) {
    const bool own = record_.isSelf(p.iPlayerIdx);
    engine::Node* panel = nodes::child(rootNode_, own ? "Root/Player_1" : "Root/Player_2");
    engine::Node* name = nodes::child(panel, "Name");
    if (own) {
        nodes::setText(name, RoleInfoManager::s_Instance.m_selfInfo.nickName);
    } else if (record_.isPvp) {
        nodes::setText(name, pvModel().mushGodPvpUser.nickName);
    } else if (record_.checkpoint.spare != 0) {
        if (const auto* r = TableConfigs::get<config::petfight::MushroomGodPveStageConfig>(
                pvModel().getMushGodHurdlesConfigId(record_.checkpoint)))
            nodes::setText(name, r->Name);
    } else if (const auto* r = TableConfigs::get<config::petfight::PveStageConfig>(
                   pvModel().getHurdlesConfigId(record_.checkpoint))) {
        nodes::setText(name, r->Name);
    }
    // The order here fixes which stat lands in which cell: speed in Cell_1, defence in Cell_2,
    // dodge in Cell_3 and morale in Cell_4.
    const float stats[4] = {p.speed, p.defence, p.dodge, p.morale};
    for (int k = 0; k < 4; ++k) {
        engine::Node* num = nodes::child(panel, "PetClass/Cell_" + std::to_string(k + 1) + "/Num");
        nodes::setText(num, pvWhole(stats[k]));
        // Brightness follows the raw value, not the text: a stat of 0.5 reads 0 but is still
        // bright. The opponent's cells are left as they are.
        if (own) nodes::setBright(num, stats[k] > 0.f);
    }
    fillHead(p, own, panel);
    fillHeroSkillPanel(p, own);
}

// Only the first hero in the list gets a model. Both body paths must be filled; without either one
// the side stays without a hero, and the battle goes on.
void CPetFightingView::fillHero(const PetFightingBattlePlayerInfo& p, bool own) {
    if (p.heroIds.empty()) return;
    const auto* res = pvResource(CEnhanceMgr::Instance()->FindEnhanceInfoByID(p.heroIds.front()));
    if (res == nullptr || res->BodyPath.empty() || res->SecondBodyPath.empty()) return;
    engine::Node* holder = nodes::child(rootNode_, own ? "Root/Scene/Left/Team/Root" : "Root/Scene/Right/Team/Root");
    if (holder == nullptr) return;
    engine::Node* hero = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get().createModel(
        {res->BodyPath, res->SecondBodyPath, res->RightHandResource, res->LeftHandResource}, kPvHeroScale, false,
        kPvHeroStyle, kPvHeroStyle, true, own);
    if (hero == nullptr) return;
    holder->addChild(hero, 0, own ? "SelfHero" : "EnemyHero");
    // The position was read from a child of this same holder, or of its twin on the right, so it
    // is already in the holder's coordinates.
    hero->setPosition(own ? selfHeroPos_ : enemyHeroPos_);
}

// The own player and a player opponent get their account's head icon, custom picture and VIP
// state. A stage opponent has no account and shows the icon of its first hero.
void CPetFightingView::fillHead(const PetFightingBattlePlayerInfo& p, bool own, engine::Node* panel) {
    engine::Node* head = nodes::child(panel, "Head");
    if (head == nullptr) return;
    // Shown first, because an earlier draw may have hidden it for an opponent without a hero.
    head->setVisible(true);
    if (own) {
        const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, self.headIcon, std::string(), self.customHeadIcon,
                               kPvHeadTag, false, self.vipLevel, self.vipFrozen);
    } else if (record_.isPvp) {
        const MushroomGodPvpUserInfo& o = pvModel().mushGodPvpUser;
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, o.headIcon, std::string(), o.customHeadIcon, kPvHeadTag,
                               false, o.vipLevel, o.frozen);
    } else if (p.heroIds.empty()) {
        head->setVisible(false);
    } else if (const auto* res = pvResource(CEnhanceMgr::Instance()->FindEnhanceInfoByID(p.heroIds.front()))) {
        nodes::loadFrame(head->getChildByName("Icon"), res->HeadIcon);
    }
}

// For the own side, and for the opponent in a player battle, the skill follows from the hero and
// its total level. A stage opponent's skill is set on the stage's row. Without a hero the whole
// panel is hidden.
void CPetFightingView::fillHeroSkillPanel(const PetFightingBattlePlayerInfo& p, bool own) {
    engine::Node* panel = nodes::child(rootNode_, own ? "Root/HeroSkill_1" : "Root/HeroSkill_2");
    if (panel == nullptr) return;
    panel->setVisible(!p.heroIds.empty());
    if (p.heroIds.empty()) return;
    const config::petfight::HeroPetFightSkillConfig* skill = nullptr;
    if (own || record_.isPvp) {
        const int hero = p.heroIds.front();
        skill = TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(pvModel().getHeroConfigForEnhance(
            hero, HeroUpgradeDataManager::s_Instance.getHeroTotalLevelFromEnhanceId(hero, false)));
    } else if (record_.checkpoint.spare != 0) {
        if (const auto* r = TableConfigs::get<config::petfight::MushroomGodPveStageConfig>(
                pvModel().getMushGodHurdlesConfigId({record_.checkpoint.map, 1, record_.checkpoint.difficulty,
                                                   record_.checkpoint.spare})))
            skill = r->HeroSkill;
    } else if (const auto* r = TableConfigs::get<config::petfight::PveStageConfig>(pvModel().getHurdlesConfigId(
                   {record_.checkpoint.map, 1, record_.checkpoint.difficulty, record_.checkpoint.spare}))) {
        skill = r->HeroSkill;
    }
    engine::Node* name = nodes::child(panel, "Skillinfo/Name");
    engine::Node* tag = nodes::child(panel, "Skillinfo/Tag");
    // Name and description are written together or not at all, so the box cannot pair one skill's
    // name with another's text.
    if (skill == nullptr || name == nullptr || tag == nullptr) return;
    nodes::setText(name, skill->Name);
    nodes::setText(tag, skill->Description);
}

// Adds one idle pet to its team. A path that petArmatureName turns down, or an armature that
// cannot be created, leaves the site empty.
void CPetFightingView::createPetArmatrueNode(bool own, int site, const std::string& armatureFile) {
    if (armatureFile.empty()) return;
    engine::Node* parent =
        nodes::child(rootNode_, own ? "Root/Scene/Left/Team/Root/PetTeam" : "Root/Scene/Right/Team/Root/PetTeam");
    const std::string name = storeview::petArmatureName(armatureFile);
    if (name.empty() || parent == nullptr) return;
    auto& data = engine::ArmatureDataManager::getInstance();
    // The file is loaded once per armature name; later pets of the same kind reuse the data. It
    // has to be there before create is called with that name.
    if (data.getArmatureData(name) == nullptr) data.addArmatureFileInfo(armatureFile);
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return;
    engine::Node* holder = engine::Node::create();
    holder->addChild(armature);
    armature->getAnimation()->playWithIndex(0);
    parent->addChild(holder);
    holder->setPosition(calculatePetPos(own, site));
}

// Makes one timeline per table row. A missing node or file is logged and leaves both slots null;
// playTimeline then reports a length of 0 for it, and the battle goes on without that animation.
void CPetFightingView::createTimelines() {
    for (int i = 0; i < kTimelineCount; ++i) {
        engine::Node* node = kPvTimelines[i].node[0] == '\0' ? rootNode_ : nodes::child(rootNode_, kPvTimelines[i].node);
        engine::Timeline* t = node != nullptr ? engine::LayoutLoader::createTimeline(kPvTimelines[i].file) : nullptr;
        if (t == nullptr) {
            engine::log("%s: no timeline %s on \"%s\"", kClassName, kPvTimelines[i].file, kPvTimelines[i].node);
            continue;
        }
        // The view keeps a reference of its own because an overlay's timeline is not attached to a
        // node between passes, when nothing else would keep it alive. The destructor releases it.
        t->retain();
        timelines_[i] = t;
        timelineNodes_[i] = node;
        // An overlay's timeline runs only while its pass plays (see playTimeline); the idle one its
        // embedded layout brought is dropped, as this one drives it.
        if (isOverlay(static_cast<TimelineId>(i)))
            node->stopAllActions();
        else
            node->runAction(t);
        // The overlay is hidden before the playback hears of the end. The other way round, a
        // following step that used the same overlay at once would have it hidden again straight
        // away.
        t->setLastFrameCallFunc([this, t, id = static_cast<TimelineId>(i)] {
            if (isOverlay(id)) endOverlay(id);
            playback_.timelineEnded(t);
        });
        // Only the two skill name timelines have a frame event to handle, the one that sets off
        // their particles.
        if (i == kSkillNameLeft || i == kSkillNameRight) {
            const bool left = i == kSkillNameLeft;
            t->setFrameEventCallFunc([this, left](const std::string& e, int) { onSkillNameEvent(left, e); });
        }
    }
}

// Restarts the particles of the colour now showing. variantOf leaves exactly one of Blue and Red
// visible; if both or neither are visible, nothing is played.
void CPetFightingView::onSkillNameEvent(bool left, const std::string& event) {
    if (event != "Particle_1") return;
    engine::Node* panel = nodes::child(rootNode_, left ? "Root/SkillName_Left" : "Root/SkillName_Right");
    engine::Node* blue = nodes::child(panel, "Root/Blue");
    engine::Node* red = nodes::child(panel, "Root/Red");
    engine::Node* shown = nullptr;
    if (nodes::shown(blue) && red != nullptr && !red->isVisible()) shown = blue;
    if (nodes::shown(red) && blue != nullptr && !blue->isVisible()) shown = red;
    auto* particle = dynamic_cast<engine::ParticleSystem*>(nodes::child(shown, "Particle_1"));
    if (particle == nullptr) return;
    particle->setVisible(true);
    // The particle system is reused by every pass, so it is reset to emit from the beginning each
    // time.
    particle->resetSystem();
}

// --- the playback

void CPetFightingView::showBattleStartView() {
    // Stays -1 when no opponent brought a hero; with several opponents, the last one that has a
    // hero counts.
    int enemyHero = -1;
    for (const PetFightingBattlePlayerInfo& p : record_.players)
        if (!record_.isSelf(p.iPlayerIdx) && !p.heroIds.empty()) enemyHero = p.heroIds.front();
    removeChildByName(CPetFightingBattleStart::kClassName, true);
    // A window of its own over the battle, as the result is: it plays its versus pass and goes.
    const PetFightingCheckpoint& at = record_.checkpoint;
    engine::Node* start = ui::neighbours::openWindow<CPetFightingBattleStart>(
        this,
        [](int kind, int enemy, int map, int stage, int difficulty, int spare) -> CPetFightingBattleStart* {
            PetFightingCheckpoint checkpoint;
            checkpoint.map = map;
            checkpoint.stage = stage;
            checkpoint.difficulty = difficulty;
            checkpoint.spare = spare;
            CPetFightingBattleStart* w = CPetFightingBattleStart::create();
            return w != nullptr && w->initLayer(kind, enemy, checkpoint) ? w : nullptr;
        },
        record_.result.battleKind, enemyHero, at.map, at.stage, at.difficulty, at.spare);
    if (start == nullptr) {
        // Without the versus screen the battle starts at once.
        engine::log("%s: no versus screen; the battle starts", kClassName);
        // Stands in for the event the window would have sent at its end. Without it the playback
        // would go on waiting for a window that does not exist.
        playback_.versusEnded();
        return;
    }
    addChild(start, 0, CPetFightingBattleStart::kClassName);
}

// Lost effects are dropped first, so a step waiting for one is freed before the playback advances.
// Bars and round text come last and so show what this frame's steps changed.
void CPetFightingView::update(float) {
    checkEffectsInTree();
    if (playback_.frame()) openResultView();
    updateBlood();
    updateRoundText();
}

// Skips the rest of the battle; it does not close the view. Before the playback has started and
// after it has finished, the press is ignored. Skipping needs month card time of at least 1;
// otherwise a tip explains the refusal.
void CPetFightingView::onClickCancelButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    if (playback_.state() == PetFightingPlayback::kFinished || playback_.state() == PetFightingPlayback::kCreated)
        return;
    if (RechargeManager::s_Instance.getMonthCardLeftTime() >= 1) {
        playback_.skip();
        return;
    }
    MessageTip::CreateTips(nodes::text(kTextNoMonthCard));
}

void CPetFightingView::openResultView() {
    const int rounds = static_cast<int>(record_.rounds.size());
    // The win or fail window is a window of its own over the battle, closed by its own presses.
    const bool win = record_.result.bWin;
    engine::Node* window = ui::neighbours::openAsWindow(
        win ? CPetFightingResult::kClassName : CPetFightingResultFailed::kClassName, [&]() -> engine::Node* {
            if (win) {
                auto* w = CPetFightingResult::create();
                return w->initLayer(rounds, record_.result) ? w : nullptr;
            }
            auto* w = CPetFightingResultFailed::create();
            return w->initLayer(rounds, record_.result, record_.checkpoint) ? w : nullptr;
        });
    // Cleared whether or not a window could be opened, so a failed window does not leave the model
    // believing a battle is still requested.
    pvModel().battleRequested = false;
    if (window == nullptr) {
        // Without a window nothing would ever close the view.
        engine::log("%s: no result window; the view closes", kClassName);
        // Closing removes this view, and this code runs inside its own update, so the close is put
        // off to a scheduled call. That call finds resultOpened_ already true; a direct call at
        // this point would return at the guard.
        scheduleOnce([this](float) { onResultClosed(); }, 0.f, "CPetFightingView::close");
        resultOpened_ = true;
        return;
    }
    removeChildByName(kResultName, true);
    addChild(window, 0, kResultName);
    resultOpened_ = true;
}

// Leaves the battle once its result has been seen: it may ask for a stay on the stage, restores
// the idle music and removes the view. closing_ makes a second call do nothing, and tells the
// destructor that the result window was closed in the regular way.
void CPetFightingView::onResultClosed() {
    // Another battle's window closing is not ours.
    if (!resultOpened_ || closing_) return;
    closing_ = true;
    if (record_.result.bWin && record_.result.battleKind == kPetBattleMapStage) {
        CPetFightingModel& m = pvModel();
        // The stay is requested only when the model shows none, with neither a stamp nor a stage
        // above 0, so a win does not replace a stay already under way. The difficulty is checked
        // because it is cast to the message's enum below.
        if (m.PveStayStamp <= 0 && m.PveStayStage.stage <= 0 &&
            pto::logic::PET_FIGHT_DIFFICULT_IsValid(record_.checkpoint.difficulty)) {
            auto* msg = new pto::logic::CPetFightStayPve();
            auto* stage = msg->mutable_stage();
            stage->set_stageid(static_cast<uint32_t>(record_.checkpoint.map));
            stage->set_substageid(static_cast<uint32_t>(record_.checkpoint.stage));
            stage->set_difficult(static_cast<pto::logic::PET_FIGHT_DIFFICULT>(record_.checkpoint.difficulty));
            // Sent on the player's behalf: a refusal only logs.
            if (!LogicNet::Instance()->SendCmd(msg))
                engine::log("%s: the stay on %d-%d was not sent", kClassName, record_.checkpoint.map,
                            record_.checkpoint.stage);
        }
        // Sent after each won map stage, whether or not a stay was requested.
        ui::common::fireUi(&LogicEventSystem::PetFightingTaskClosed);
    }
    pvScenes().setMusicPath(kIdleMusic);
    pvScenes().playMusic(true);
    unscheduleUpdate();
    // Kept last, since the removal may destroy this view; no member may be touched after it.
    if (getParent() != nullptr) removeFromParentAndCleanup(true);
}

// --- hit points and round text

void CPetFightingView::setHp(int playerIdx, float v) {
    const int at = playerAt(playerIdx);
    if (at < 0 || at >= static_cast<int>(hp_.size())) return;
    HpDisplay& d = hp_[static_cast<size_t>(at)];
    if (d.trailing > v) {
        d.step = (v - d.trailing) / static_cast<float>(d.fallFrames);
    } else {
        d.trailing = v;
        d.step = 0.f;
    }
    d.current = v;
}

// Moves each trailing bar by one step per frame. With the bar at 41, the hit points at 40 and a
// step of -2, it would reach 39, so it is set to 40 and the step is cleared.
void CPetFightingView::updateBlood() {
    for (HpDisplay& d : hp_) {
        if (d.trailing >= d.current) {
            d.trailing += d.step;
            // The last step would overshoot: the bar stops where the hit points are.
            if (d.trailing < d.current) {
                d.trailing = d.current;
                d.step = 0.f;
            }
        }
    }
    drawHp();
}

// Text and bars both round up, so a player who is barely alive still shows something: 1 of 300 hit
// points is 0.33 percent and is drawn as 1. The text does not go below 0.
void CPetFightingView::drawHp() {
    for (size_t i = 0; i < hp_.size() && i < record_.players.size(); ++i) {
        const HpDisplay& d = hp_[i];
        const bool own = record_.isSelf(record_.players[i].iPlayerIdx);
        engine::Node* panel = nodes::child(rootNode_, own ? "Root/Player_1" : "Root/Player_2");
        nodes::setTextAt(panel, "Power", pvRoundedUp(d.current < 0.f ? 0.0 : static_cast<double>(d.current)));
        nodes::setPercent(nodes::child(panel, "HpBar/Bar_Hp"),
                          saturatingToInt(std::ceil(static_cast<double>(d.current) * 100.0 / d.max)));
        nodes::setPercent(nodes::child(panel, "HpBar/Bar_Hit"),
                          saturatingToInt(std::ceil(static_cast<double>(d.trailing) * 100.0 / d.max)));
    }
}

// Runs every frame, so the label is formatted only when the number has changed. A negative round
// number is shown as 0.
void CPetFightingView::updateRoundText() {
    const int round = std::max(playback_.roundNumber(), 0);
    if (round == shownRound_) return;
    shownRound_ = round;
    // The space at the end of the path is part of the name being looked up; do not trim it.
    nodes::setTextAt(rootNode_, "Root/Round/Tag ",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextRound), round));
}

// --- the presentations

StepWait CPetFightingView::presentStep(const PetFightingBattleAtomicStep& a, const PetFightingStepOperands& o) {
    const bool own = record_.isSelf(a.iPlayerIdx);
    switch (a.stepType) {
        case PvRound::STEP_HERO_SKILL:
            return stepForHeroSkill(own, o.int0, o.int1);
        case PvRound::STEP_CALL_SKILL:
            // A pet id of -1 means that no pet was called; the skill name overlay then shows a
            // fixed text instead of a pet and its skill.
            if (o.int0 == -1) return stepForCallSkill(0, own, -1, -1, nodes::text(kTextNoPet));
            return stepForCallSkill(2, own, o.int0, o.int1, std::string());
        case PvRound::STEP_SUFFER_ATK:
            return stepForSufferAtk(a.iPlayerIdx, o.int0, o.num1, o.num2);
        case PvRound::STEP_HEAL_HP:
            return stepForHealHp(a.iPlayerIdx, o.num0, o.num1);
        case PvRound::STEP_DEAD:
            return stepForTeam(own, "Death");
        case PvRound::STEP_RELIVE:
            // A revival sets the hit points as its animation starts, so the bar refills while the
            // team reappears.
            setHp(a.iPlayerIdx, o.num1);
            return stepForTeam(own, "Birth");
        case PvRound::STEP_SKIP:
            return stepForSkip(own);
        case PvRound::STEP_PET_EFFECT: {
            const auto* s = TableConfigs::get<config::petfight::UserPetSkillConfig>(o.int1);
            // An effect step whose skill has no row is passed over without sound or wait.
            if (s == nullptr) return {};
            return stepForEffect(own, s->PlaybackEffect != nullptr ? s->PlaybackEffect->EffectArmature : std::string(),
                                 s->SoundId);
        }
        case PvRound::STEP_HERO_EFFECT: {
            const auto* s = TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(o.int1);
            if (s == nullptr) return {};
            stepForEffect(own, s->PlaybackEffect != nullptr ? s->PlaybackEffect->EffectArmature : std::string(),
                          s->SoundId);
            // A hero's effect never holds its step.
            return {};
        }
        case PvRound::STEP_ROUND_DELAY:
            return timelineWait(kScreen, playTimeline(kScreen, "NextRound"));
        default:
            return {};
    }
}

// Timelines listed here belong to nodes that are shown for one pass and then hidden. A new overlay
// must be added here as well, or it stays on screen when its pass ends.
bool CPetFightingView::isOverlay(TimelineId id) {
    return id == kSkillNameLeft || id == kSkillNameRight || id == kTagLeft || id == kTagRight || id == kHeroSkillLeft ||
           id == kHeroSkillRight;
}

// A step's overlay (a skill's name, a hit's figure) goes with its pass: between steps the battle
// screen shows none, as one opened then does.
void CPetFightingView::endOverlay(TimelineId id) {
    engine::Node* node = timelineNodes_[id];
    if (node == nullptr) return;
    node->setVisible(false);
    node->stopAction(timelines_[id]);
}

// Plays an animation once and returns its length in frames: one from 10 to 55 gives 45. The result
// is 0 when the timeline or the animation is missing.
int CPetFightingView::playTimeline(TimelineId id, const char* animation) {
    engine::Timeline* t = timelines_[id];
    if (t == nullptr) return 0;
    // An overlay is attached just before its pass, and only if the animation exists; attached
    // without one, it would have no pass to play.
    if (isOverlay(id) && t->hasAnimation(animation) && t->getTarget() == nullptr && timelineNodes_[id] != nullptr)
        timelineNodes_[id]->runAction(t);
    if (!t->play(animation, false)) return 0;
    const engine::Timeline::Animation* a = t->getAnimation(animation);
    return a != nullptr ? a->end - a->start : 0;
}

// The flag marks a wait for a timeline, as against the armature wait that stepForEffect returns.
// For a timeline that was not loaded the pointer is null and the length 0.
StepWait CPetFightingView::timelineWait(TimelineId id, int frames) const {
    return StepWait{true, timelines_[id], frames};
}

// Blue stands for the own side and red for the opponent. If either is missing, neither is changed
// and the caller gets null.
engine::Node* CPetFightingView::variantOf(engine::Node* panel, bool own) const {
    engine::Node* blue = nodes::child(panel, "Root/Blue");
    engine::Node* red = nodes::child(panel, "Root/Red");
    if (blue == nullptr || red == nullptr) return nullptr;
    blue->setVisible(own);
    red->setVisible(!own);
    return own ? blue : red;
}

// Shows the caster's banner and hides the other side's, so the two are not seen together. A skill
// without a row still plays the banner, but leaves the texts and the tips box as they were.
StepWait CPetFightingView::stepForHeroSkill(bool own, int casterId, int skillId) {
    engine::Node* mine = nodes::child(rootNode_, own ? "Root/HeroSkillName_Left" : "Root/HeroSkillName_Right");
    engine::Node* other = nodes::child(rootNode_, own ? "Root/HeroSkillName_Right" : "Root/HeroSkillName_Left");
    if (mine == nullptr || other == nullptr) return {};
    mine->setVisible(true);
    other->setVisible(false);
    const auto* skill = TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(skillId);
    if (engine::Node* v = variantOf(mine, own)) {
        if (skill != nullptr) nodes::setTextAt(v, "SkillName", skill->Name);
    }
    const TimelineId t = own ? kHeroSkillLeft : kHeroSkillRight;
    const int frames = playTimeline(t, "Play");
    if (skill != nullptr) showSkillTips(skill->Name, skill->Description, casterId);
    return timelineWait(t, frames);
}

// Mode 0 shows only panelText and takes its tips from the kNoPetSkill row; any other mode shows
// the pet's icon and its skill's name. The name overlay, the team's attack and the mask run
// together, and the step lasts as long as the longest.
StepWait CPetFightingView::stepForCallSkill(int mode, bool own, int petId, int skillId, const std::string& panelText) {
    engine::Node* panel = nodes::child(rootNode_, own ? "Root/SkillName_Left" : "Root/SkillName_Right");
    nodes::show(panel, true);
    engine::Node* v = variantOf(panel, own);
    if (v == nullptr) return {};
    const auto* skill = TableConfigs::get<config::petfight::UserPetSkillConfig>(mode == 0 ? kNoPetSkill : skillId);
    nodes::showAt(v, "Info/Hero", false);
    engine::Node* pet = nodes::child(v, "Info/Pet");
    nodes::show(pet, mode != 0);
    if (mode != 0) {
        storeview::setPetIcon(pvModel(), pet, CEnhanceMgr::Instance()->FindEnhanceInfoByID(petId), false, false, false,
                              false, false);
        if (skill != nullptr) nodes::setTextAt(v, "Info/SkillName", skill->Name);
    } else {
        nodes::setTextAt(v, "Info/SkillName", panelText);
    }
    const TimelineId nameT = own ? kSkillNameLeft : kSkillNameRight;
    const TimelineId teamT = own ? kTeamLeft : kTeamRight;
    const int n = playTimeline(nameT, "Play");
    // The caster's half goes in front of the mask and the other half behind it, so the attacker
    // stands out. The order is kept until the next call turns it round.
    if (engine::Node* half = nodes::child(rootNode_, own ? "Root/Scene/Left" : "Root/Scene/Right"))
        half->setLocalZOrder(3);
    if (engine::Node* mask = nodes::child(rootNode_, "Root/Scene/Mask")) mask->setLocalZOrder(2);
    if (engine::Node* half = nodes::child(rootNode_, own ? "Root/Scene/Right" : "Root/Scene/Left"))
        half->setLocalZOrder(1);
    const int t = playTimeline(teamT, "Attack");
    const int m = playTimeline(kMask, "Play");
    if (skill != nullptr) showSkillTips(skill->Name, skill->Description, mode == 0 ? -1 : petId);
    // Waits for the longest pass, with ties going to the name first and then the team. Lengths of
    // 40, 50 and 90 wait for the mask; 60, 60 and 40 wait for the name.
    if (n >= t && n >= m) return timelineWait(nameT, n);
    if (t >= n && t >= m) return timelineWait(teamT, t);
    return timelineWait(kMask, m);
}

// A hitKind of 1 is a miss: the miss label is shown and the hit points stay as they are. Any other
// kind shows the damage and sets the hit points. All four labels are set each time, because the
// node still holds what the last hit or heal left.
StepWait CPetFightingView::stepForSufferAtk(int playerIdx, int hitKind, float damage, float hpAfter) {
    const bool own = record_.isSelf(playerIdx);
    engine::Node* tag = nodes::child(rootNode_, own ? "Root/Scene/Left/Texttag" : "Root/Scene/Right/Texttag");
    nodes::show(tag, true);
    if (hitKind == 1) {
        const int language = engine::getCurrentLanguage();
        const bool chinese = language == 0 || language == 2;
        nodes::showAt(tag, "Root/Hurt", false);
        nodes::showAt(tag, "Root/Heal", false);
        nodes::showAt(tag, "Root/Miss", !chinese);
        nodes::showAt(tag, "Root/Miss_CN", chinese);
    } else {
        nodes::showAt(tag, "Root/Hurt", true);
        nodes::setTextAt(tag, "Root/Hurt", "-" + pvWhole(damage));
        nodes::showAt(tag, "Root/Heal", false);
        nodes::showAt(tag, "Root/Miss", false);
        nodes::showAt(tag, "Root/Miss_CN", false);
        setHp(playerIdx, hpAfter);
    }
    const TimelineId tagT = own ? kTagLeft : kTagRight;
    const TimelineId teamT = own ? kTeamLeft : kTeamRight;
    const int a = playTimeline(tagT, "Play");
    const int b = playTimeline(teamT, "Hurt");
    // The longer pass holds the step; at equal length it is the figure's.
    return b > a ? timelineWait(teamT, b) : timelineWait(tagT, a);
}

StepWait CPetFightingView::stepForHealHp(int playerIdx, float amount, float hpAfter) {
    const bool own = record_.isSelf(playerIdx);
    engine::Node* tag = nodes::child(rootNode_, own ? "Root/Scene/Left/Texttag" : "Root/Scene/Right/Texttag");
    nodes::show(tag, true);
    nodes::showAt(tag, "Root/Heal", true);
    nodes::setTextAt(tag, "Root/Heal", "+" + pvWhole(amount));
    nodes::showAt(tag, "Root/Hurt", false);
    nodes::showAt(tag, "Root/Miss", false);
    nodes::showAt(tag, "Root/Miss_CN", false);
    const TimelineId tagT = own ? kTagLeft : kTagRight;
    const int frames = playTimeline(tagT, "Play");
    // The record gives the hit points after the heal, so they are set as they are instead of
    // adding the amount shown.
    setHp(playerIdx, hpAfter);
    return timelineWait(tagT, frames);
}

StepWait CPetFightingView::stepForTeam(bool own, const char* animation) {
    const TimelineId teamT = own ? kTeamLeft : kTeamRight;
    return timelineWait(teamT, playTimeline(teamT, animation));
}

// Reuses the skill name overlay with the pet and hero parts hidden. No team animation, mask or
// tips go with it.
StepWait CPetFightingView::stepForSkip(bool own) {
    engine::Node* panel = nodes::child(rootNode_, own ? "Root/SkillName_Left" : "Root/SkillName_Right");
    nodes::show(panel, true);
    engine::Node* v = variantOf(panel, own);
    if (v == nullptr) return {};
    nodes::showAt(v, "Info/Hero", false);
    nodes::showAt(v, "Info/Pet", false);
    nodes::setTextAt(v, "Info/SkillName", nodes::text(kTextSkipped));
    const TimelineId nameT = own ? kSkillNameLeft : kSkillNameRight;
    return timelineWait(nameT, playTimeline(nameT, "Play"));
}

StepWait CPetFightingView::stepForEffect(bool own, const std::string& armatureFile, int soundValue) {
    const int frames = createEffectArmatrueNode(own, armatureFile);
    // Whole-number division: a value of 1234567 asks for sound 123.
    data::StoreSlots::sceneManager().playSoundEffect(soundValue / 10000);
    return StepWait{false, effects_[own ? 0 : 1], frames};
}

// A casterId of -1 means no caster and leaves the bare skill name. Otherwise the caster's name
// follows in brackets, as in "Skill(Caster)"; a caster that is not found adds nothing.
void CPetFightingView::showSkillTips(const std::string& name, const std::string& description, int casterId) {
    engine::Node* tips = nodes::child(rootNode_, "Root/SkillTips");
    nodes::show(tips, true);
    std::string title = name;
    if (casterId != -1) {
        const SEnhanceInfoWithConfig* caster = CEnhanceMgr::Instance()->FindEnhanceInfoByID(casterId);
        if (caster != nullptr && caster->config != nullptr) title += "(" + caster->config->Name + ")";
    }
    nodes::setTextAt(tips, "Root/Name", title);
    nodes::setTextAt(tips, "Root/Txt", description);
}

// Starts an effect on the half opposite the caster and returns the length of its stand_0 movement
// in frames, or 0 if it cannot be shown. Each side has one effect slot, index 0 for the own side's
// casts and 1 for the opponent's.
int CPetFightingView::createEffectArmatrueNode(bool ownCast, const std::string& armatureFile) {
    if (armatureFile.empty()) return 0;
    const std::string name = storeview::petArmatureName(armatureFile);
    if (name.empty()) {
        engine::log("%s: \"%s\" is no resource path; refused", kClassName, armatureFile.c_str());
        return 0;
    }
    auto& data = engine::ArmatureDataManager::getInstance();
    if (data.getArmatureData(name) == nullptr) data.addArmatureFileInfo(armatureFile);
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return 0;
    const int index = ownCast ? 0 : 1;
    // The side's earlier effect is replaced: a step waiting for it ends.
    dropEffect(index);
    // The slot needs a reference of its own, since the holder can be removed from the scene while
    // a step still waits for this effect. dropEffect gives it back.
    armature->retain();
    effects_[index] = armature;
    armature->setVisible(true);
    engine::Node* holder = engine::Node::create();
    holder->addChild(armature);
    // Only a completed movement is passed on; other movement events do not end the step.
    armature->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* a, engine::ArmatureAnimation::MovementEventType type, const std::string& movement) {
            if (type == engine::ArmatureAnimation::MovementEventType::Complete) playback_.armatureEnded(a, movement);
        });
    armature->getAnimation()->play("stand_0", -1, 0);
    engine::Node* parent = nodes::child(rootNode_, ownCast ? "Root/Scene/Right/Effect" : "Root/Scene/Left/Effect");
    // Without a parent the armature is never in the running scene, so the next checkEffectsInTree
    // clears the slot.
    if (parent == nullptr) return 0;
    const char* holderName = ownCast ? kPvEnemyEffect : kPvSelfEffect;
    parent->removeChildByName(holderName, true);
    // The same artwork serves both directions: an opponent's cast is mirrored to face the left
    // half.
    if (!ownCast) holder->setScaleX(-1.f);
    parent->addChild(holder, 0, holderName);
    const engine::ArmatureData* d = data.getArmatureData(name);
    const engine::ArmatureMovementData* m = d != nullptr ? d->findMovement("stand_0") : nullptr;
    return m != nullptr ? m->frames : 0;
}

// Empties one slot; an empty one is left alone. The playback is told first, while the pointer is
// still valid, so that no step goes on waiting for it. The callback captures this view and must be
// cleared before the release, as the scene may keep the armature alive longer.
void CPetFightingView::dropEffect(int index) {
    engine::Armature*& a = effects_[index];
    if (a == nullptr) return;
    playback_.armatureGone(a);
    a->getAnimation()->setMovementEventCallFunc(nullptr);
    a->release();
    a = nullptr;
}

void CPetFightingView::checkEffectsInTree() {
    // An effect taken out of the tree never completes.
    for (int i = 0; i < 2; ++i)
        if (effects_[i] != nullptr && !effects_[i]->isRunning()) dropEffect(i);
}

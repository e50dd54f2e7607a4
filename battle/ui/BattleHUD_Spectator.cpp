/*
 * Drives the screen for watching a live battle. show() builds the layout once, then entity events
 * seat heroes in three team bars. The player key kept as the tag of a slot's Head feeds both the
 * player list and the chart's player page, and mainHeroKey picks the followed player among them.
 * The end is a chain: endSpectator() slows and clears the view, makeScreenShot() captures it after
 * a delay, onScreenShot() brings the interface back and sets the reward, and startAddExp(), run
 * from updateOB(), counts that reward up.
 */
#include "battle/ui/BattleHUD_Spectator.h"

#include <algorithm>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/WatchLinks.h"
#include "battle/view/ViewLinks.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/PetCalls.h"
#include "util/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;

namespace {


// Moves the children and leaves the corner node itself where it is. The offset is added to the
// present position, so a second call would move them again; show() therefore does this only while
// it builds the layout.
void shift(Node* corner, float dx) {
    if (corner == nullptr) return;
    for (Node* c : corner->getChildren()) c->setPositionX(c->getPositionX() + dx);
}
// The tag of a slot's Head is the key of the player seated there, and the player list and the
// chart find their players through it. Team and slot count from 1; a missing Head gives 0.
int headTag(const Node* root, int team, int slot) {
    const Node* head = child(root, std::string(BattleHUD_Spectator::kTeams) + std::to_string(team) + "/P" +
                                       std::to_string(slot) + "/Head");
    return head != nullptr ? head->getTag() : 0;
}

// A null node, or one that is not a loading bar, is left alone: the cast gives null for both.
void setPercent(Node* n, float percent) {
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(n)) bar->setPercent(percent);
}

// Takes 64 bits so that a caller can ask for the level after the largest int without overflow.
const config::Role::LevelConfig* levelRow(int64_t level) {
    return zeph::xconf::TableConfigs::get<config::Role::LevelConfig>(data::levelRowId(level, 100));
}

// A whole decimal number; false for anything else.
bool parseInt(const std::string& s, int& out) {
    // Ten characters at most keep the sum far inside a long long, so the range can be checked once
    // at the end: "2147483648" gets through the loop and is refused there. On failure out is not
    // written, so the caller's value stays.
    if (s.empty() || s.size() > 10) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused here; the loop would have let it through as 0.
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

BattleHUD_Spectator* BattleHUD_Spectator::create() { return engine::createObject<BattleHUD_Spectator>(); }

BattleHUD_Spectator::~BattleHUD_Spectator() {
    *alive = false;
}

Node* BattleHUD_Spectator::node(const std::string& path) const { return child(rootNode, path); }

// The first call loads the layout, binds the buttons and sets the starting visibility; later calls
// skip all that and only refresh. If loading fails, rootNode is still null and nothing below runs,
// so the next call tries again.
void BattleHUD_Spectator::show() {
    if (rootNode == nullptr) {
        loadWindow(kLayoutName);
        if (rootNode == nullptr) return;
        if (Node* shot = node("Screenshot")) {
            HelpFunc::ResetRootSize(shot);
            HelpFunc::RePosAsMM(shot);
        }
        lineChartPage = 0;
        // Without a wide screen the left corners move 50 outwards to the left and the right corner
        // 50 to the right.
        if (!Watch::get().isWideScreen()) {
            shift(node("Root/Node_LT"), -50.f);
            shift(node("Root/Node_LB"), -50.f);
            shift(node("Root/Node_RT"), 50.f);
        }
        timeText = node("Root/Node_LT/Other/Time");
        bindTouch(node("Root/Node_RT/Btn_Exit"),
                  [this](engine::Ref* s, TouchEventType t) { onClickSetting(s, t); });
        bindTouch(node("Root/Node_RT/Btn_LineChart"),
                  [this](engine::Ref* s, TouchEventType t) { onClickLineChart(s, t); });
        bindTouch(node("Root/Node_RT/Btn_HideUI"),
                  [this](engine::Ref* s, TouchEventType t) { onClickHideUI(s, t); });
        // All nine slots start empty: the player part hidden and its "Tips_" placeholder visible,
        // until a hero is seated.
        for (int t = 1; t <= 3; ++t) {
            Node* team = node(std::string(kTeams) + std::to_string(t));
            for (int p = 1; p <= 3; ++p) {
                resultui::show(child(team, "P" + std::to_string(p)), false);
                resultui::show(child(team, "Tips_" + std::to_string(p)), true);
                bindTouch(child(team, "P" + std::to_string(p) + "/Head"),
                          [this](engine::Ref* s, TouchEventType e) { onClickPlayerHead(s, e); });
            }
        }
        resultui::show(node("Root/Node_MT/ResultInfo"), false);
        resultui::show(node("Root/Node_MT/Exp"), false);
        resultui::show(node("Root/Node_MT/WaitingInfo"), true);
        expExitButton = node("Root/Node_MT/Exp/Btn_Exit");
        bindTouch(expExitButton, [this](engine::Ref* s, TouchEventType t) { onClickExit(s, t); });
        playerListPanel = node("Root/Node_LT/Player_List");
        resultui::show(playerListPanel, playerListState == 1);
        // List entries share the click handler of the heads in the team bars. Tag 0 stands for an
        // entry without a player until updatePlayOBList() writes a key into it.
        for (int n = 1; n <= 9; ++n) {
            Node* entry = child(playerListPanel, "PlayerName/" + std::to_string(n));
            if (entry == nullptr) continue;
            entry->setTag(0);
            bindTouch(entry, [this](engine::Ref* s, TouchEventType e) { onClickPlayerHead(s, e); });
        }
        // The tag of each of these two buttons is the list state its click leads to, 1 for open
        // and 0 for closed; onClickPlayerList() copies it into playerListState.
        if (Node* open = node("Root/Node_LT/Btn_Playerlist")) {
            open->setTag(1);
            open->setVisible(playerListState == 0);
            bindTouch(open, [this](engine::Ref* s, TouchEventType t) { onClickPlayerList(s, t); });
        }
        if (Node* close = child(playerListPanel, "Btn_Close")) {
            close->setTag(0);
            bindTouch(close, [this](engine::Ref* s, TouchEventType t) { onClickPlayerList(s, t); });
        }
        selectPlayerPanel = node("Root/Node_MB/Bottom/SelectPlayer");
        resultui::show(selectPlayerPanel, false);
        bindTouch(child(selectPlayerPanel, "Btn_Follow"),
                  [this](engine::Ref* s, TouchEventType t) { onClickFollowMainHero(s, t); });
        socialPart.attach(rootNode);
        miniMapPanel = node("Root/Node_LB/MiniMap");
        // The map takes its size from the layout's placeholder and is drawn inside it. When the
        // placeholder is absent or no map is made, squareMap stays null, which updateOB() checks
        // for.
        if (Node* map = child(miniMapPanel, "Map")) {
            if (SquareMiniMap* m = ui::neighbours::openWindow<SquareMiniMap>(this, [] { return SquareMiniMap::create(); })) {
                squareMap = m;
                m->setContentSize(map->getContentSize());
                map->addChild(m, 0, "SquareMap");
            }
        }
        playBarPart.attach(rootNode, timeline);
        resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_hide"), uiHidden);
        resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_show"), !uiHidden);
    }
    playBarPart.show();
    updatePlayOBList();
    updatePlayersDetail();
    // Comes last because drawSocial() works on nodes and parts that the block above has set up.
    if (socialRedraw.isOpen()) socialRedraw.redraw();
    else socialRedraw.open();
}

// The seats are read afresh on each update, so the chart's page follows heroes that come and go.
// startAddExp() can be called from the start: it returns at once while expReward is still 0, which
// it is until onScreenShot() has read the setting.
void BattleHUD_Spectator::updateOB(float dt) {
    BattleHUD_View_Base::updateOB(dt);
    // Drawn while hidden too, so it shows the battle as it is when shown again.
    if (squareMap != nullptr) squareMap->update(dt);
    playBarPart.updatePlayBar();
    updatePlayersDetail();
    updateTeamRank();
    socialPart.update(dt);
    startAddExp(dt);
}

void BattleHUD_Spectator::onEntityCreate(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const CreateEntityEventArgs*>(&args);
    const Entity* e = a != nullptr ? a->entity : nullptr;
    if (e == nullptr) return;
    // An entity that is not a hero takes no slot; one with a body path only has the list drawn
    // again.
    if (e->getEntityType() != Entity::kHero) {
        if (!e->getBodyPath(0).empty()) updatePlayOBList();
        return;
    }
    const int key = e->getKey();
    if (PlayerInfoManager::Instance().getPlayInfoByKey(key) == nullptr) return;
    // A hero that already holds a slot is not seated twice when its entity is created again. One
    // whose team has no room goes to waitingKeys, while a camp outside 1 to 3 is neither seated
    // nor queued.
    if (playerSlots.count(key) == 0) {
        const int camp = e->getCamp();
        if (camp >= 1 && camp <= 3 && !seat(key, node(std::string(kTeams) + std::to_string(camp)), "Tips_"))
            waitingKeys.push_back(key);
    }
    updatePlayOBList();
}

void BattleHUD_Spectator::onEntityDestroy(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const DestroyEntityEventArgs*>(&args);
    if (a == nullptr) return;
    // A freed slot's placeholder stays hidden: the slot keeps its last player's key.
    unseat(a->entityKey, kTeams, "Tips_");
    updatePlayOBList();
}

// Stores the key first, as updatePlayOBList() compares each entry with it to mark the followed
// player. The followed player's panel is not filled here but in updateMainHero().
void BattleHUD_Spectator::setMainHero(int key) {
    mainHeroKey = key;
    resultui::show(node("Root/Node_MT/WaitingInfo"), false);
    updatePlayOBList();
}

// Packs the seated players into the nine list entries without gaps. The cursor runs over the slots
// team by team and is not reset between entries: with players only in team 1 slot 2 and team 3
// slot 1, they land in entries 1 and 2, and entries 3 to 9 stay blank.
void BattleHUD_Spectator::updatePlayOBList() {
    if (!Watch::get().isBattleScene() || !Watch::get().hasWorldLayer()) return;
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    int cursor = 0;
    for (int n = 1; n <= 9; ++n) {
        Node* entry = child(playerListPanel, "PlayerName/" + std::to_string(n));
        if (entry == nullptr) continue;
        // Each entry is emptied before the search, so one that finds no player keeps tag 0 and no
        // name from the last pass.
        entry->setTag(0);
        Node* name = entry->getChildByName("Name");
        setText(name, "");
        resultui::show(name, true);
        Node* view = entry->getChildByName("Name_View");
        Node* eye = entry->getChildByName("Eye");
        Node* devil = entry->getChildByName("Devil");
        resultui::show(view, false);
        resultui::show(eye, false);
        resultui::show(devil, false);
        const PlayInfo* p = nullptr;
        int key = 0;
        // Hidden slots count too: a freed slot keeps its last player's key.
        while (cursor < 9 && p == nullptr) {
            // The cursor counts 0 to 8 and is split into team and slot: 5 gives 5 / 3 + 1 = team 2
            // and 5 % 3 + 1 = slot 3.
            key = headTag(rootNode, cursor / 3 + 1, cursor % 3 + 1);
            p = players.getPlayInfoByKey(key);
            ++cursor;
        }
        if (p == nullptr) continue;
        entry->setTag(key);
        // Two labels share the place: "Name" has the shortened name, "Name_View" the full one for
        // the followed player, and just one of them is visible.
        const bool followed = key == mainHeroKey;
        setText(name, RoleInfoManager::getSimpleName(p->common.nickName));
        resultui::show(name, !followed);
        setText(view, p->common.nickName);
        resultui::show(view, followed);
        resultui::show(eye, followed);
        resultui::show(devil, Watch::get().isDemonKing(key));
    }
}

// Needs the player's record as well as the living entity, since the level comes from the entity.
// If either is missing the panel is left as it was, not hidden.
void BattleHUD_Spectator::updateMainHero() {
    const int k = mainHeroKey;
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(k);
    BattleManager* bm = BattleManager::Instance();
    const Entity* e = bm != nullptr ? bm->findEntityByKey(k) : nullptr;
    if (p == nullptr || e == nullptr || selectPlayerPanel == nullptr) return;
    Node* panel = selectPlayerPanel;
    panel->setVisible(true);
    fillFollowedPanel(panel, *p, k, e->getLevel());
    if (Node* follow = child(panel, "Btn_Follow")) {
        // The local player cannot follow himself, so the button is hidden when the watched account
        // is his own.
        const bool self = p->common.accountId == RoleInfoManager::s_Instance.m_selfInfo.userId;
        follow->setVisible(!self);
        if (!self) SpectatorSocial::showFollowState(follow, p->common.accountId);
    }
    if (Node* pet = child(panel, "Skill/Pet_1")) {
        pet->setVisible(true);
        // The icon is reached through the skill row of the first pet id and that row's Enhance
        // entry; if either is missing the pet node is hidden again.
        const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(p->pet.ids[0]);
        if (row != nullptr && row->Enhance != nullptr)
            korvo_util::Neighbour<ui::neighbours::PetCalls>::get().setPetIcon(pet, row->Enhance->Id);
        else
            pet->setVisible(false);
    }
    // The panel shows its pet above; it has no "Skill/Icon_0".
    fillSkills(panel, k);
}

// A camp that has no rank yet shows 0.
void BattleHUD_Spectator::updateTeamRank() {
    const auto& ranks = PlayerInfoManager::Instance().getCampRanks();
    for (int t = 1; t <= 3; ++t) {
        auto it = ranks.find(t);
        setText(node(std::string(kTeams) + std::to_string(t) + "/Tag_Rank"), std::to_string(it != ranks.end() ? it->second : 0));
    }
}

// Rows keep the seat order of the team bars, unlike the player list, which closes gaps. A team's
// rank is taken from its last seated player and its number is the highest score: 3, 7 and 5 give
// 7. A team without players shows 0 for both.
void BattleHUD_Spectator::updatePlayersDetail() {
    // Drawn while the chart is closed too, so it shows the players as they are when opened.
    if (lineChartWnd == nullptr) return;
    Node* page = lineChartWnd->getChildByPath("Wnd/Playerinfo");
    if (page == nullptr) return;
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    for (int t = 1; t <= 3; ++t) {
        Node* block = page->getChildByName("Team_" + std::to_string(t));
        int rank = 0;
        int best = 0;
        for (int p = 1; p <= 3; ++p) {
            Node* row = child(block, "P" + std::to_string(p));
            resultui::show(row, false);
            const int key = headTag(rootNode, t, p);
            const PlayInfo* info = players.getPlayInfoByKey(key);
            if (info == nullptr) continue;
            resultui::show(row, true);
            fillPlayerRow(row, key, false);
            rank = info->teamRank;
            best = std::max(best, info->score);
        }
        setText(child(block, "Tag_Rank"), std::to_string(rank));
        setText(child(block, "Num"), std::to_string(best));
    }
}

// Node_RT is not hidden, because it holds this very button and the only way back. playerListState
// is kept, so the same one of list and list button returns.
void BattleHUD_Spectator::onClickHideUI(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    uiHidden = !uiHidden;
    resultui::show(node("Root/Node_LT/Btn_Playerlist"), !uiHidden && playerListState == 0);
    resultui::show(node("Root/Node_LT/Player_List"), !uiHidden && playerListState == 1);
    resultui::show(node("Root/Node_MT"), !uiHidden);
    resultui::show(node("Root/Node_MB"), !uiHidden);
    resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_hide"), uiHidden);
    resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_show"), !uiHidden);
}

// Depends on the tags given in show(): the sender's tag is the new state, so one handler serves
// both buttons.
void BattleHUD_Spectator::onClickPlayerList(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* n = dynamic_cast<Node*>(sender);
    if (n == nullptr) return;
    playerListState = n->getTag();
    resultui::show(node("Root/Node_LT/Btn_Playerlist"), playerListState == 0);
    resultui::show(playerListPanel, playerListState != 0);
}

void BattleHUD_Spectator::onClickFollowMainHero(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Looked up at the click, so it acts on the player followed now; without a record the click
    // does nothing.
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(mainHeroKey);
    if (p == nullptr) return;
    SpectatorSocial::toggleFollow(p->common.accountId);
}

void BattleHUD_Spectator::drawSocial() {
    socialPart.drawChat();
    socialPart.onUpdateOBPlayerInfos();
    socialPart.onUpdateOBPraise();
    // The followed player's panel, with its follow mark by the friend store now.
    updateMainHero();
}

// ---------------------------------------------------------------------------------------------
// The end of spectating

void BattleHUD_Spectator::endSpectator() {
    // Everything over the battle is hidden so that the capture shows the battle alone. The list
    // and its button are hidden on their own as well, because onScreenShot() shows Node_LT again
    // and would bring them back. State 3 matches neither 0 nor 1, so the hide button does not
    // bring them back either.
    if (ViewScene::get().hasGameScene()) ViewScene::get().setViewUpdateScale(kEndViewScale);
    resultui::show(node("Root/Node_LT"), false);
    resultui::show(node("Root/Node_LT/Btn_Playerlist"), false);
    resultui::show(node("Root/Node_LT/Player_List"), false);
    playerListState = 3;
    for (const char* corner : {"Root/Node_MT", "Root/Node_MB", "Root/Node_RT", "Root/Node_LB", "Root/LineChart"})
        resultui::show(node(corner), false);
    socialPart.hideWindows();
    makeScreenShot();
}

// The delay gives the slowed view time to run on before the capture. The answer comes later, when
// the window may be gone: lock() fails once its members are destroyed, and the flag is already
// false from the destructor on, so this is touched only after both checks.
void BattleHUD_Spectator::makeScreenShot() {
    scheduleOnce(
        [this](float) {
            std::weak_ptr<bool> window = alive;
            engine::utils::captureScreen(
                [this, window](bool ok, const std::string& path) {
                    auto live = window.lock();
                    if (live && *live) onScreenShot(ok, path);
                },
                kScreenShotFile);
        },
        kScreenShotDelay, "ScreenShot");
}

// A failed capture skips just the picture; the corners, the normal view speed and the reward
// follow in both cases, so the watcher is not left with an empty, slowed screen.
void BattleHUD_Spectator::onScreenShot(bool succeeded, const std::string& path) {
    if (succeeded) {
        // Captures are saved under one file name, so a texture cached from an earlier one has to
        // go first or the old picture would be shown.
        engine::TextureCache::getInstance().removeTextureForKey(path);
        if (Node* shot = node("Screenshot")) {
            shot->setVisible(true);
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(shot)) image->loadTexture(path, engine::ui::TextureResType::Local);
        }
    }
    for (const char* corner : {"Root/Node_LT", "Root/Node_MT", "Root/Node_MB", "Root/Node_RT", "Root/Node_LB"})
        resultui::show(node(corner), true);
    if (ViewScene::get().hasGameScene()) ViewScene::get().setViewUpdateScale(1.f);
    resultui::show(node("Root/Node_MT/ResultInfo"), true);
    resultui::show(node("Root/Node_MT/Exp"), true);
    if (const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kExpRewardSetting)) {
        int v = 0;
        // With a missing row or a bad value expReward keeps its value, 0 at first, and
        // startAddExp() then has nothing to count.
        if (parseInt(row->Value, v)) expReward = v;
        else engine::log("BattleHUD_Spectator: the watch reward \"%s\" is not a whole number", row->Value.c_str());
    }
    const RoleInfoManager& role = RoleInfoManager::s_Instance;
    // Reaching the weekly limit exactly already counts as closed: the tip about the limit replaces
    // the level, the bar and the amount.
    const bool open = role.m_weekExpNum < role.m_weekExpLimit;
    for (const char* path : {"Root/Node_MT/Exp/Level", "Root/Node_MT/Exp/Jdt_di", "Root/Node_MT/Exp/ObExpTips"})
        resultui::show(node(path), open);
    Node* exp = node("Root/Node_MT/Exp/Exp");
    resultui::show(exp, open);
    setText(exp, "+" + std::to_string(expReward));
    resultui::show(node("Root/Node_MT/Exp/ExpLimitTips"), !open);
}

// Works out the level and both bars after shown points are added to exp. With thresholds 1000,
// 1500 and 2100 for levels 5, 6 and 7, level 5, exp 1400 and shown 50 give 80 and 90 percent. With
// shown 200 the total 1600 passes 1500, so the level is 6, the old bar 0 and the new one 100 /
// 600, about 16.7 percent.
BattleHUD_Spectator::ExpBars BattleHUD_Spectator::expBars(int level, int exp, float shown) {
    ExpBars out;
    int l = level;
    bool resolved = false;
    const float reached = static_cast<float>(exp) + shown;
    for (;;) {
        const auto* next = levelRow(int64_t{l} + 1);
        if (next == nullptr) break;
        // TotalExp is a running total, so nothing is subtracted on the way up. Meeting a threshold
        // exactly does not climb: the level stays and its bar is full.
        if (reached > static_cast<float>(next->TotalExp)) {
            ++l;
            continue;
        }
        resolved = true;
        break;
    }
    out.level = l;
    const auto* here = levelRow(l);
    const auto* next = levelRow(int64_t{l} + 1);
    float a = 0.f, b = 0.f;
    if (resolved && here != nullptr && next != nullptr) {
        a = static_cast<float>(here->TotalExp);
        b = static_cast<float>(next->TotalExp);
    }
    // A next threshold that is not above this level's would divide by zero: the level shows full.
    resolved = resolved && here != nullptr && b > a;
    // Without a usable next threshold, as at the last level in the table, the fraction is 1 and
    // the new bar takes it over. The old bar is 0 once the level has risen, since the earlier
    // points belong to the level below.
    const float oldFraction = std::clamp(resolved ? (static_cast<float>(exp) - a) / (b - a) : 1.f, 0.f, 1.f);
    out.oldPercent = l == level ? oldFraction * 100.f : 0.f;
    const float newFraction = std::max(0.f, resolved ? (reached - a) / (b - a) : oldFraction);
    out.newPercent = newFraction > 1.f ? 100.f : newFraction * 100.f;
    return out;
}

// Adds half the reward per unit of dt, so the count takes 2 whatever its size: a reward of 100
// with dt 0.1 grows by 5 a step. The cap makes the last step land on the reward exactly, which is
// what ends the count.
void BattleHUD_Spectator::startAddExp(float dt) {
    if (expReward < 1 || expShown >= static_cast<float>(expReward)) return;
    expShown = std::min(static_cast<float>(expReward), expShown + static_cast<float>(expReward) * dt * 0.5f);
    resultui::show(node("Root/Node_MT/Exp"), true);
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const ExpBars bars = expBars(self.userLevel, self.userExp, expShown);
    setText(node("Root/Node_MT/Exp/Level"), "Lv " + std::to_string(bars.level));
    setPercent(node("Root/Node_MT/Exp/Jdt_di/Exp_old"), bars.oldPercent);
    setPercent(node("Root/Node_MT/Exp/Jdt_di/Exp_new"), bars.newPercent);
}

void BattleHUD_Spectator::onClickExit(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Leaving is handed to the listeners of this event; while there is no event system the click
    // does nothing.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->MatchToGameOver.FireEvent(LogicEventArgs(), true);
}

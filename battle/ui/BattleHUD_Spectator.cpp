#include "battle/ui/BattleHUD_Spectator.h"

#include <cstdio>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/WatchLinks.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/neighbours/SocialCalls.h"
#include "util/Neighbour.h"
#include "util/SaturatingCast.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;

namespace {

LogicEventSystem* events() { return Singleton<LogicEventSystem>::ms_Singleton; }
ui::neighbours::SocialCalls& social() { return korvo_util::Neighbour<ui::neighbours::SocialCalls>::get(); }

void shift(Node* corner, float dx) {
    if (corner == nullptr) return;
    for (Node* c : corner->getChildren()) c->setPositionX(c->getPositionX() + dx);
}
int headTag(const Node* root, int team, int slot) {
    const Node* head = child(root, std::string(BattleHUD_Spectator::kTeams) + std::to_string(team) + "/P" +
                                       std::to_string(slot) + "/Head");
    return head != nullptr ? head->getTag() : 0;
}

}  // namespace

BattleHUD_Spectator* BattleHUD_Spectator::create() {
    auto* o = new BattleHUD_Spectator();
    if (!o->init()) {
        delete o;
        return nullptr;
    }
    o->autorelease();
    return o;
}

BattleHUD_Spectator::~BattleHUD_Spectator() {
    *alive = false;
    if (LogicEventSystem* es = events(); es && socialSubscribed) {
        es->ChatMessageSent.UnRegisterCallback(this);
        es->ChatMessageUpdate.UnRegisterCallback(this);
        es->ObservePlayerUpdate.UnRegisterCallback(this);
        es->ObservePraise.UnRegisterCallback(this);
        es->FriendInfoUpdate.UnRegisterCallback(this);
    }
    // The tables outlive nothing of this window, but may be held by a pending action.
    if (chatTable != nullptr) {
        chatTable->setDataSource(nullptr);
        chatTable->setDelegate(nullptr);
    }
    if (observerTable != nullptr) {
        observerTable->setDataSource(nullptr);
        observerTable->setDelegate(nullptr);
    }
}

Node* BattleHUD_Spectator::node(const std::string& path) const { return child(rootNode, path); }

engine::ui::TableView* BattleHUD_Spectator::makeTable(Node* list, int tag) {
    if (list == nullptr || list->getParent() == nullptr) return nullptr;
    auto* table = engine::ui::TableView::create(this, list->getContentSize());
    if (table == nullptr) return nullptr;
    table->setTag(tag);
    table->setIgnoreAnchorPointForPosition(false);
    table->setAnchorPoint(list->getAnchorPoint());
    table->setPosition(list->getPosition());
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    list->getParent()->addChild(table);
    table->reloadData();
    return table;
}

void BattleHUD_Spectator::show() {
    if (rootNode == nullptr) {
        loadWindow(kLayoutName);
        if (rootNode == nullptr) return;
        if (Node* shot = node("Screenshot")) {
            HelpFunc::ResetRootSize(shot);
            HelpFunc::RePosAsMM(shot);
        }
        lineChartPage = 0;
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
        for (int n = 1; n <= 9; ++n) {
            Node* entry = child(playerListPanel, "PlayerName/" + std::to_string(n));
            if (entry == nullptr) continue;
            entry->setTag(0);
            bindTouch(entry, [this](engine::Ref* s, TouchEventType e) { onClickPlayerHead(s, e); });
        }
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
        chatPanel = node("Root/Node_MB/ChatPanel");
        bindTouch(child(chatPanel, "Btn_Enter"),
                  [this](engine::Ref* s, TouchEventType t) { onClickChatEnter(s, t); });
        bindTouch(child(chatPanel, "Btn_All"),
                  [this](engine::Ref* s, TouchEventType t) { onClickOpenSpectator(s, t); });
        chatInput = dynamic_cast<engine::ui::TextField*>(child(chatPanel, "Input/Field"));
        resultui::show(child(chatPanel, "List"), false);
        resultui::show(child(chatPanel, "Cell"), false);
        chatTable = makeTable(child(chatPanel, "List"), kChatTableTag);
        bindTouch(node("Root/Node_MB/Btn_Switch"),
                  [this](engine::Ref* s, TouchEventType t) { onClickMovePlayBar(s, t); });
        bindTouch(node("Root/Node_RT/Btn_Share"),
                  [this](engine::Ref* s, TouchEventType t) { onClickOpenShare(s, t); });
        bindTouch(node("Root/Node_RT/Btn_Like"),
                  [this](engine::Ref* s, TouchEventType t) { onClickLike(s, t); });
        miniMapPanel = node("Root/Node_LB/MiniMap");
        if (Node* map = child(miniMapPanel, "Map")) {
            if (SquareMiniMap* m = SquareMiniMap::create()) {
                squareMap = m;
                m->setContentSize(map->getContentSize());
                map->addChild(m, 0, "SquareMap");
            }
        }
        videoPlayer = node("Root/Node_MB/Bottom/VideoPlayer");
        bindTouch(child(videoPlayer, "Pause"),
                  [this](engine::Ref* s, TouchEventType t) { onClickPauseOrPlay(s, t); });
        bindTouch(child(videoPlayer, "Slow"),
                  [this](engine::Ref* s, TouchEventType t) { onClickSlow(s, t); });
        bindTouch(child(videoPlayer, "Fast"),
                  [this](engine::Ref* s, TouchEventType t) { onClickFast(s, t); });
        resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_hide"), uiHidden);
        resultui::show(node("Root/Node_RT/Btn_HideUI/Icon_show"), !uiHidden);
        if (LogicEventSystem* es = events()) {
            es->ChatMessageSent.RegisterCallback(this, [this](const LogicEventArgs& a) { return onSendMessageSucceed(a); });
            es->ChatMessageUpdate.RegisterCallback(this, [this](const LogicEventArgs& a) { return onGetMessage(a); });
            es->ObservePlayerUpdate.RegisterCallback(this,
                                                     [this](const LogicEventArgs& a) { return onUpdateOBPlayerInfos(a); });
            es->ObservePraise.RegisterCallback(this, [this](const LogicEventArgs& a) { return onUpdateOBPraise(a); });
            es->FriendInfoUpdate.RegisterCallback(this, [this](const LogicEventArgs& a) { return onFriendInfoUpdate(a); });
            socialSubscribed = true;
        }
    }
    lastServerFrame = Watch::get().serverFrame();
    movePlayBar(playBarShown);
    updatePlayOBList();
    onUpdateOBPlayerInfos();
    onUpdateOBPraise();
}

void BattleHUD_Spectator::updateOB(float dt) {
    BattleHUD_View_Base::updateOB(dt);
    if (miniMapPanel != nullptr && miniMapPanel->isVisible() && squareMap != nullptr) squareMap->update(dt);
    updatePlayBar();
    updatePlayersDetail();
    updateTeamRank();
    if (shareCooldown > 0.f) shareCooldown -= dt;
    if (Node* like = node("Root/Node_RT/Btn_Like")) {
        Node* time = like->getChildByName("Time");
        Node* particle = like->getChildByName("Particle_1");
        resultui::show(time, false);
        resultui::show(particle, true);
        if (praiseCooldown > 0.f) {
            praiseCooldown -= dt;
            resultui::show(time, true);
            setText(time, std::to_string(korvo_util::saturatingToInt(praiseCooldown)));
            resultui::show(particle, false);
        }
    }
    startAddExp(dt);
}

void BattleHUD_Spectator::onEntityCreate(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const CreateEntityEventArgs*>(&args);
    const Entity* e = a != nullptr ? a->entity : nullptr;
    if (e == nullptr) return;
    if (e->getEntityType() != Entity::kHero) {
        if (!e->getBodyPath(0).empty()) updatePlayOBList();
        return;
    }
    const int key = e->getKey();
    if (PlayerInfoManager::Instance().getPlayInfoByKey(key) == nullptr) return;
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

void BattleHUD_Spectator::setMainHero(int key) {
    mainHeroKey = key;
    resultui::show(node("Root/Node_MT/WaitingInfo"), false);
    updatePlayOBList();
}

void BattleHUD_Spectator::updatePlayOBList() {
    if (!Watch::get().isBattleScene() || !Watch::get().hasWorldLayer()) return;
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    int cursor = 0;
    for (int n = 1; n <= 9; ++n) {
        Node* entry = child(playerListPanel, "PlayerName/" + std::to_string(n));
        if (entry == nullptr) continue;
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
            key = headTag(rootNode, cursor / 3 + 1, cursor % 3 + 1);
            p = players.getPlayInfoByKey(key);
            ++cursor;
        }
        if (p == nullptr) continue;
        entry->setTag(key);
        const bool followed = key == mainHeroKey;
        setText(name, RoleInfoManager::getSimpleName(p->common.nickName));
        resultui::show(name, !followed);
        setText(view, p->common.nickName);
        resultui::show(view, followed);
        resultui::show(eye, followed);
        resultui::show(devil, Watch::get().isDemonKing(key));
    }
}

void BattleHUD_Spectator::showFollowState(Node* button, const std::string& userId) {
    const bool following = social().isFollowing(userId);
    resultui::show(child(button, "Normal"), !following);
    resultui::show(child(button, "Press"), following);
    if (!following) return;
    const bool mutual = social().isMutualFriend(userId);
    resultui::show(child(button, "Press/1"), !mutual);
    resultui::show(child(button, "Press/2"), mutual);
}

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
        const bool self = p->common.accountId == RoleInfoManager::s_Instance.m_selfInfo.userId;
        follow->setVisible(!self);
        if (!self) showFollowState(follow, p->common.accountId);
    }
    if (Node* pet = child(panel, "Skill/Pet_1")) {
        pet->setVisible(true);
        const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(p->pet.ids[0]);
        if (row != nullptr && row->Enhance != nullptr)
            korvo_util::Neighbour<ui::neighbours::PetCalls>::get().setPetIcon(pet, row->Enhance->Id);
        else
            pet->setVisible(false);
    }
    // The panel shows its pet above; it has no "Skill/Icon_0".
    fillSkills(panel, k);
}

void BattleHUD_Spectator::updateTeamRank() {
    const auto& ranks = PlayerInfoManager::Instance().getCampRanks();
    for (int t = 1; t <= 3; ++t) {
        auto it = ranks.find(t);
        setText(node(std::string(kTeams) + std::to_string(t) + "/Tag_Rank"), std::to_string(it != ranks.end() ? it->second : 0));
    }
}

void BattleHUD_Spectator::updatePlayersDetail() {
    if (lineChartWnd == nullptr || !lineChartWnd->isVisible()) return;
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
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(mainHeroKey);
    if (p == nullptr) return;
    const std::string& id = p->common.accountId;
    social().operateFriend(id, social().isFollowing(id) ? 2 : 1);
}

void BattleHUD_Spectator::setSquareMapCheckMain(bool on) {
    if (squareMap != nullptr) squareMap->CheckMain(on);
}

void BattleHUD_Spectator::onCreateEntity(const Entity* entity) {
    if (squareMap != nullptr) squareMap->onCreateEntity(entity);
}

void BattleHUD_Spectator::setSquareMapSize(float left, float bottom, float right, float top) {
    if (squareMap != nullptr) squareMap->setMapSize(left, bottom, right, top);
}

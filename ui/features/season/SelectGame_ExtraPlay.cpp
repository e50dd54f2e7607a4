/*
 * Drives the popup of time-limited modes, from loading its layout to asking the server for the
 * open times and counting down to them. The tag of a mode button is its map id, and that id ties
 * together the button, its child buttons, the time store's entries and the config rows. Each
 * redraw rebuilds the per-map data from the store and then draws from it, while a one-second tick
 * only moves the countdowns and flips the closed cover when a time runs out. Presses read the map
 * id back from the tag of the node pressed.
 */
#include "ui/features/season/SelectGame_ExtraPlay.h"

#include <algorithm>
#include <string>

#include "config/TableConfigs.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/season/SeasonWindowParts.h"
#include "ui/neighbours/LobbyCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/store/ItemCells.h"

using engine::ui::TouchEventType;
using ui::neighbours::Neighbour;

namespace extramodes {

constexpr const char* kWindow = "SelectGame_ExtraPlay";

// A countdown text: days and hours, hours and minutes, minutes and seconds, or seconds.
std::string timeLeft(int s) {
    // Whole hours come first and the smaller units are what is left of them. For 90061 seconds h
    // is 25, so the day text gets 1 and 1; for 3725 seconds h is 1, m is 62 - 60 = 2 and the 5
    // seconds in r are not shown.
    const int h = s / 3600;
    if (h >= 24) return activities::textOf(114, h / 24, h % 24);
    const int m = s / 60 - h * 60;
    const int r = s - (s / 60) * 60;
    if (h >= 1) return activities::textOf(113, h, m);
    if (m >= 1) return activities::textOf(112, m, r);
    return activities::textOf(111, r);
}

}  // namespace extramodes

using namespace extramodes;

SelectGame_ExtraPlay* SelectGame_ExtraPlay::create() { return engine::createObject<SelectGame_ExtraPlay>(); }

// The tags are matched one by one, so a mode with another tag has no rules until a case is added
// here; onClickGameTipsButton does nothing on 0.
int SelectGame_ExtraPlay::ruleOf(int tag) {
    switch (tag) {
        case 20223: return 201;
        case 480223: return 202;
        case 470223: return 203;
        case 120223: return 204;
        default: return 0;
    }
}

// Buttons are numbered from 1 to kButtons. The node is looked up at each call and may be null when
// the layout lacks it, so every caller checks it and goes on to the next.
engine::Node* SelectGame_ExtraPlay::button(int i) const {
    return nodes::child(m_root, "Root/Select/Btn_" + std::to_string(i));
}

void SelectGame_ExtraPlay::sendMapOpenInfo() {
    // The window keeps what the time store holds when the request cannot go out.
    if (!data::LogicLink::send(pto::logic::CMapOpenInfo())) engine::log("%s: CMapOpenInfo not sent\n", kWindow);
}

bool SelectGame_ExtraPlay::initLayer() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    // Returning here, before the redraw door, the timer and the back key are set up, keeps the
    // later steps from running without a root.
    if (m_root == nullptr) {
        engine::log("%s: %s does not load; the window stays empty\n", kWindow, kLayout);
        return true;
    }
    addChild(m_root, 0, "SelectGame");
    sendMapOpenInfo();
    for (int i = 1; i <= kButtons; ++i) {
        engine::Node* b = button(i);
        if (b == nullptr) continue;
        // Recorded before the redraw door opens, while the nodes still hold the layout's own
        // values; after the first draw they could no longer be read back for drawAsLayout.
        m_layoutLooks[i] = {nodes::shown(nodes::child(b, "Close")), nodes::getText(nodes::child(b, "Close/Time/Text")),
                            nodes::shown(nodes::child(b, "FirstWin")), nodes::shown(nodes::child(b, "FirstWin/Tips"))};
        nodes::bindTouch(b, this, &SelectGame_ExtraPlay::onClickGameButton);
        const int tag = b->getTag();
        // Only a button with a Tips node enters its map id in m_modes. initData drops everything
        // outside that set, so a button without Tips keeps its layout look even if the server
        // lists its map.
        if (engine::Node* tips = nodes::child(b, "Tips")) {
            tips->setTag(tag);
            nodes::bindTouch(tips, this, &SelectGame_ExtraPlay::onClickGameTipsButton);
            m_modes.insert(tag);
        }
        // The reward node gets the button's tag because its handler sees only the node pressed and
        // needs the map id to find the tips to toggle.
        if (engine::Node* reward = nodes::child(b, "FirstWin/Reward")) {
            reward->setTag(tag);
            nodes::bindTouch(reward, this, &SelectGame_ExtraPlay::onClickRewardButton);
        }
        if (engine::Node* closed = nodes::child(b, "Close/Button")) {
            closed->setTag(tag);
            nodes::bindTouch(closed, this, &SelectGame_ExtraPlay::onClickBtnCloseButton);
        }
    }
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &SelectGame_ExtraPlay::onClickCloseButton);
    nodes::bindTouchAt(m_root, "Root/Select/Space", this, &SelectGame_ExtraPlay::onClickSpaceButton);
    // Opened only after the loop above: a draw needs m_modes to filter the store's entries and
    // m_layoutLooks for the modes that are not listed.
    m_redraw.open();
    // The room server's code tells the group's one search and room, whichever member or window
    // sent the request.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, [this](const LogicEventArgs& a) {
        // The cast checks the class of the arguments only. What the pointer leads to is taken on
        // the event's word, so TeamErrorCode has to be raised with a room SErrorCode.
        const auto* p = dynamic_cast<const PointEventArgs*>(&a);
        const auto* error = p != nullptr ? static_cast<const pto::room::SErrorCode*>(p->pointer) : nullptr;
        if (error != nullptr) processSErrorCode(static_cast<int>(error->errorcode()));
    });
    schedule([this](float dt) { updateTimes(dt); }, 1.0f, "updateTimes");
    ui::common::addBackKeyListener(this, [this] { season::closeWindow(this); });
    return true;
}

void SelectGame_ExtraPlay::initData() {
    m_openInfos.clear();
    m_toOpen.clear();
    m_toClose.clear();
    m_firstWins.clear();
    // The clock gives milliseconds and the open and close times are in seconds, hence the
    // division.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    for (const SOpenInfo& info : CTimeMgr::Instance()->mapOpenInfos) {
        // Ids that are not positive or have no mode here are passed over, and of entries repeating
        // an id the first one counts.
        if (info.mapId <= 0 || m_modes.count(info.mapId) == 0 || m_openInfos.count(info.mapId) != 0) continue;
        m_openInfos.emplace(info.mapId, info);
        // A time already past is held at 0: with openTime 1000 and now 1090 the entry is 0, not
        // -90. Writing it also replaces an earlier kSpent, so updateTimes handles the run-out
        // again after each redraw.
        m_toOpen[info.mapId] = static_cast<int>(std::max<int64_t>(info.openTime - now, 0));
        m_toClose[info.mapId] = static_cast<int>(std::max<int64_t>(info.closeTime - now, 0));
    }
    using config::activity::ActivityGameOpenConfig;
    for (const auto& [id, rec] : zeph::xconf::TableConfigs::getTableConf_internal(ActivityGameOpenConfig::runtime_typeid())) {
        const auto* row = static_cast<const ActivityGameOpenConfig*>(rec);
        if (row == nullptr || row->GameOpen == nullptr) continue;
        const int mapId = row->GameOpen->Id;
        // The row stays owned by the config table and only its pointer is kept. When several rows
        // name the same map, emplace keeps the first one met.
        if (m_modes.count(mapId) != 0) m_firstWins.emplace(mapId, row);
    }
}

void SelectGame_ExtraPlay::setBtnUI() {
    for (int i = 1; i <= kButtons; ++i) {
        engine::Node* b = button(i);
        if (b == nullptr) continue;
        // No entry means the server does not list the mode now, so whatever an earlier draw left
        // on the button is put back to the recorded look.
        auto it = m_openInfos.find(b->getTag());
        if (it == m_openInfos.end()) {
            if (const auto look = m_layoutLooks.find(i); look != m_layoutLooks.end()) drawAsLayout(b, look->second);
            continue;
        }
        if (it->second.openTime == 0) nodes::showAt(b, "Close", false);
        // The cover is shown even when the opening time has passed; updateTimes, which
        // onMapOpenInfo runs right after, takes it off again.
        if (it->second.openTime > 0) nodes::showAt(b, "Close", true);
        setFirstWinUI(b, b->getTag());
        nodes::showAt(b, "FirstWin/Tips", m_tipsOpened.count(b->getTag()) != 0);
    }
}

void SelectGame_ExtraPlay::drawAsLayout(engine::Node* b, const LayoutLook& look) {
    nodes::showAt(b, "Close", look.closeShown);
    if (engine::Node* text = nodes::child(b, "Close/Time/Text")) nodes::setText(text, look.timeText);
    nodes::showAt(b, "FirstWin", look.firstWinShown);
    nodes::showAt(b, "FirstWin/Tips", look.tipsShown);
    // The reward rows are not part of LayoutLook, so the list is simply emptied; setFirstWinUI
    // fills it again if the mode comes back.
    if (auto* list = nodes::childAs<engine::ui::ListView>(b, "FirstWin/Tips/List")) list->removeAllItems();
}

void SelectGame_ExtraPlay::setFirstWinUI(engine::Node* b, int mapId) {
    engine::Node* block = nodes::child(b, "FirstWin");
    if (block == nullptr) return;
    // With todayFirstWin set the whole block is hidden and its list is left alone, since nothing
    // in it can be seen.
    if (RoleInfoManager::s_Instance.getActivityGameInfo(mapId).todayFirstWin) {
        block->setVisible(false);
        return;
    }
    block->setVisible(true);
    auto* list = nodes::childAs<engine::ui::ListView>(block, "Tips/List");
    engine::Node* cell = nodes::child(block, "Tips/Cell");
    if (list == nullptr) return;
    // Emptied at each draw, or every redraw would add the same rewards once more.
    list->removeAllItems();
    // The template cell serves as the item model and is itself hidden, which is why each row made
    // from it is made visible below.
    if (auto* model = dynamic_cast<engine::ui::Widget*>(cell)) {
        model->setVisible(false);
        list->setItemModel(model);
    }
    auto it = m_firstWins.find(mapId);
    // Without a config row for the map the block stays visible with an empty list.
    if (it == m_firstWins.end() || cell == nullptr) return;
    for (const auto& entry : it->second->FirstWinRewards) {
        if (!entry || entry->Item == nullptr) continue;
        list->pushBackDefaultItem();
        engine::Node* item = list->getItems().empty() ? nullptr : list->getItems().back();
        if (item == nullptr) continue;
        item->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(item, "Item"), entry->Item->Id, entry->Count,
                                   true, false, false);
    }
}

void SelectGame_ExtraPlay::showFirstReward(int mapId, bool visible) {
    for (int i = 1; i <= kButtons; ++i) {
        engine::Node* b = button(i);
        // A mapId of -1 stands for all the buttons; a press on Space uses it to shut every open
        // tip at once.
        if (b == nullptr || (mapId != -1 && b->getTag() != mapId)) continue;
        if (visible) m_tipsOpened.insert(b->getTag());
        else m_tipsOpened.erase(b->getTag());
        if (m_openInfos.count(b->getTag()) != 0) nodes::showAt(b, "FirstWin/Tips", visible);
    }
}

void SelectGame_ExtraPlay::updateTimes(float) {
    // Counted to the times the store holds by the server's clock at each step, never by the
    // steps taken since the opening: the clock moves on while the window is up (a sync, a long
    // frame), and a window opened now counts from where it stands.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    for (int i = 1; i <= kButtons; ++i) {
        engine::Node* b = button(i);
        if (b == nullptr) continue;
        const int tag = b->getTag();
        auto it = m_openInfos.find(tag);
        if (it == m_openInfos.end()) continue;
        const SOpenInfo& info = it->second;
        engine::Node* text = nodes::child(b, "Close/Time/Text");
        if (info.openTime > 0 && text != nullptr) {
            // A reference into the map, so the value written here is also what secondsToOpen gives
            // out.
            int& s = m_toOpen[tag];
            const int64_t left = info.openTime - now;
            if (left >= 1) {
                s = static_cast<int>(left);
                nodes::setText(text, timeLeft(s));
            } else if (s != kSpent) {
                nodes::setText(text, activities::textOf(111, 0));
                nodes::showAt(b, "Close", false);
                s = kSpent;
            }
        }
        // Handled after the opening time so that a mode with both times past ends up covered: with
        // opening 1000, closing 2000 and now 2500, the branch above hides Close and this one shows
        // it again.
        if (info.closeTime > 0) {
            int& c = m_toClose[tag];
            const int64_t left = info.closeTime - now;
            if (left >= 1) {
                // The time left until closing is only stored, not drawn; the text is written when
                // it reaches zero.
                c = static_cast<int>(left);
            } else if (c != kSpent) {
                nodes::setText(text, activities::textOf(111, 0));
                nodes::showAt(b, "Close", true);
                c = kSpent;
            }
        }
    }
}

void SelectGame_ExtraPlay::onClickGameButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* b = dynamic_cast<engine::ui::Button*>(sender);
    auto& lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get();
    // Outside the lobby scene the press is dropped silently, while a running match search is
    // answered with a toast, and in both cases no room is asked for.
    if (b == nullptr || !lobby.isLobbyScene()) return;
    if (Neighbour<ui::neighbours::LobbyCalls>::get().isMatching()) {
        activities::toastId(kTextMatching);
        return;
    }
    if (!lobby.createGroupTeam(b->getTag(), std::string())) {
        engine::log("%s: the team room of map %d was not asked for\n", kWindow, b->getTag());
        activities::toastId(activities::kTipNotSent);
    }
}

void SelectGame_ExtraPlay::onClickGameTipsButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int rule = ruleOf(nodes::tagOf(sender));
    if (rule == 0) return;
    // Rules still showing from an earlier press are removed by name first, so there is at most one
    // such view; this relies on addChild below using the same name.
    removeChildByName(kRulesName, true);
    // A window of its own over the modes: its Space and the back key close it.
    engine::Node* view = ui::neighbours::openWindow<CommonRulerTipsView>(
        this,
        [](int ruleId) {
            CommonRulerTipsView* rules = CommonRulerTipsView::create();
            if (rules != nullptr) rules->initLayer(ruleId);
            return rules;
        },
        rule);
    if (view != nullptr) addChild(view, 0, kRulesName);
}

void SelectGame_ExtraPlay::onClickRewardButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    if (n == nullptr || n->getParent() == nullptr) return;
    // The press toggles: a map not yet in m_tipsOpened has its tips shown, one already there has
    // them hidden.
    showFirstReward(n->getTag(), m_tipsOpened.count(n->getTag()) == 0);
}

void SelectGame_ExtraPlay::onClickBtnCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) activities::toastId(kTextClosed);
}

void SelectGame_ExtraPlay::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) season::closeWindow(this);
}

void SelectGame_ExtraPlay::onClickSpaceButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) showFirstReward(-1, false);
}

// The order matters. initData rebuilds the maps the other two read, and updateTimes runs at once
// so that covers and countdown texts are right in this draw and not only at the next tick.
void SelectGame_ExtraPlay::onMapOpenInfo() {
    initData();
    setBtnUI();
    updateTimes(0.f);
}

void SelectGame_ExtraPlay::processSErrorCode(int errorCode) {
    // Other codes are ignored here. The answer to the new request comes back through the time
    // store and the redraw door, not through this call.
    if (errorCode == kErrorResend) sendMapOpenInfo();
}

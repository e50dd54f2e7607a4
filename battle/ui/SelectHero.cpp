/*
 * Runs the panel where a player picks a hero before or during a battle and confirms the pick.
 * drawHeroes copies the hero list from the store and works out which heroes may be chosen; the
 * other methods address that copy by position, counted from 1. A press on a hero button or a table
 * column ends in selectedEvent, then setSelectIndex, which redraws and tells the server of the
 * choice. Confirming is a separate message from sendSelectIndex, sent by the button, the countdown
 * or an automatic opening. m_confirmPending blocks a second one until onSAddHero brings the answer
 * or the panel is opened again.
 */
#include "battle/ui/SelectHero.h"

#include <algorithm>

#include "battle/battle.pb.h"
#include "battle/match/PlayerInfoManager.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Armature.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

using engine::ui::TouchEventType;
using config::hero::HeroSelectConfig;
using engine::ui::Text;
using engine::ui::TextBMFont;

namespace {

// Hidden below one star, else the star image of the level. A level the sheet has no image for
// shows none: a failed load would keep the star an earlier draw left, which a panel opened now
// never shows.
void showStar(engine::Node* n, const char* prefix, int level) {
    if (n == nullptr) return;
    const std::string frame = prefix + std::to_string(level) + ".png";
    const bool drawn = level >= 1 && engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame);
    if (level >= 1 && !drawn) engine::log("SelectHero: no picture %s for %d stars; none shown", frame.c_str(), level);
    n->setVisible(drawn);
    if (drawn) nodes::loadFrame(n, frame);
}

// Zero stands for no linked hero; the callers test for it and then leave the message's hero id
// unset.
int linkedHeroId(const HeroSelectConfig* row) { return row != nullptr && row->Entity != nullptr ? row->Entity->Id : 0; }

}  // namespace

// Until autorelease() the object belongs to this function, so a failed init deletes it directly.
// Afterwards the autorelease pool holds it, and the caller has to add it to a parent or retain it
// to keep it.
SelectHero* SelectHero::createSelectHero() {
    auto* p = new SelectHero();
    if (!p->init() || !p->initSelectHero()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

SelectHero::~SelectHero() {
    // The callbacks capture this, so they have to go before the object does. The event system is
    // tested because it may already be gone.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->AddHero.UnRegisterCallback(this);
        es->SelectHero.UnRegisterCallback(this);
    }
}

// Null for a position outside the list, and possibly for a hero the config table does not know, so
// callers test the row even when the position is good.
const HeroSelectConfig* SelectHero::rowAt(int pos) const {
    if (pos < 1 || pos > heroCount()) return nullptr;
    return zeph::xconf::TableConfigs::get<HeroSelectConfig>(m_heroes[static_cast<size_t>(pos - 1)].heroSelectId);
}

int SelectHero::shownStar(int pos) const {
    if (pos < 1 || pos > heroCount()) return 0;
    const auto& h = m_heroes[static_cast<size_t>(pos - 1)];
    int star = h.star;
    // A running trial can raise the shown star but not lower it. With two own stars and trial
    // level 20 the trial gives 20 / 5 = 4, so four are shown; a hero with five own stars keeps
    // five.
    if (h.trialEndTime > 0 && h.trialEndTime > Controls::get().serverTime()) star = std::max(star, h.trialLevel / 5);
    return star;
}

// Returns 1 when no hero can be chosen, so the result alone does not prove that the hero is
// available. m_available is indexed by position, which leaves slot 0 unused.
int SelectHero::firstAvailable() const {
    for (int p = 1; p <= std::min(heroCount(), kMaxHeroes); ++p)
        if (m_available[static_cast<size_t>(p)]) return p;
    return 1;
}

bool SelectHero::initSelectHero() {
    m_rootNode = HelpFunc::CreateUINode("Gui/SelectHero_0.csb", false);
    if (m_rootNode == nullptr) {
        engine::log("SelectHero: no layout");
        return false;
    }
    addChild(m_rootNode, 0, "SelectHero");
    HelpFunc::AutoResize(m_rootNode);
    auto& links = Controls::get();
    if (engine::Node* tips = m_rootNode->getChildByPath("Root/Tips"))
        tips->setVisible(links.getRoomMapType() == 2 && links.getRoomType() == 2);
    for (int p = 1; p <= kMaxHeroes; ++p) {
        engine::Node* node = m_rootNode->getChildByPath("Root/Hero_" + std::to_string(p));
        if (auto* hot = node != nullptr ? node->getChildByPathAs<engine::ui::Widget>("Btn_Hot") : nullptr) {
            // The tag carries the position; selectedEvent reads it back, for these buttons and for
            // the table's columns alike.
            hot->setTag(p);
            hot->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { selectedEvent(s, t); });
        }
    }

    engine::Node* list = m_rootNode->getChildByPath("Root/HeroList/List");
    engine::Node* cell = m_rootNode->getChildByPath("Root/HeroList/Cell");
    if (list != nullptr) list->setVisible(false);
    if (cell != nullptr) {
        cell->setVisible(false);
        for (const char* c : {"Cell_1", "Cell_2"}) {
            engine::Node* column = cell->getChildByName(c);
            if (column == nullptr) continue;
            // The columns must not take touches themselves: the table has to see them in order to
            // scroll and to call tableCellTouched.
            nodes::disableTouch(column);
            nodes::disableTouch(column->getChildByPath("Hero/Item"));
        }
    }
    // The layout's list is only a placeholder: the table takes over its size, anchor and position
    // under the same parent. Without it m_tableView stays null, and drawHeroes skips the reload.
    if (list != nullptr && list->getParent() != nullptr) {
        m_tableView = engine::ui::TableView::create(this, list->getContentSize());
        m_tableView->setDelegate(this);
        m_tableView->setTag(0);
        m_tableView->setAnchorPoint(list->getAnchorPoint());
        m_tableView->setPosition(list->getPosition());
        m_tableView->setDirection(engine::ui::TableView::Direction::Vertical);
        m_tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        list->getParent()->addChild(m_tableView);
    }

    auto* team = m_rootNode->getChildByPathAs<engine::ui::ListView>("Root/Team/List");
    auto* teamCell = m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Team/Cell");
    // The template is hidden before it becomes the list's model, which is why updateTeammate makes
    // each new item visible.
    if (teamCell != nullptr) teamCell->setVisible(false);
    if (team != nullptr && teamCell != nullptr) team->setItemModel(teamCell);
    // The picks made before the panel opened.
    updateTeammate();

    if (auto* ok = m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Btn_OK"))
        ok->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickFight(s, t); });

    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->AddHero.RegisterCallback(this, [this](const LogicEventArgs& a) { return onSAddHero(a); });
        es->SelectHero.RegisterCallback(this, [this](const LogicEventArgs& a) { return onSelectHeroEvent(a); });
    }

    m_redraw.open();
    // A saved position that is out of range or whose hero cannot be chosen falls back to the
    // first hero that can.
    int saved = engine::UserDefault::getInstance().getIntegerForKey(kSavedIndexKey, 1);
    // The stored value need not be a position: sendSelectIndex saves the index it was given, and
    // an automatic opening passes -1. That value ends up as 1 here, before it is used as an array
    // index.
    if (saved < 1 || saved > kMaxHeroes || saved > heroCount()) saved = 1;
    setSelectIndex(m_available[static_cast<size_t>(saved)] ? saved : firstAvailable());
    return true;
}

// Two heroes share a row, rounded up: five heroes give (5 + 1) / 2 = 3 rows, the last with its
// second column hidden.
long SelectHero::numberOfCellsInTableView(engine::ui::TableView*) { return (heroCount() + 1) / 2; }

engine::Size SelectHero::tableCellSizeForIndex(engine::ui::TableView*, long) {
    engine::Node* cell = m_rootNode != nullptr ? m_rootNode->getChildByPath("Root/HeroList/Cell") : nullptr;
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

// A reused cell still shows the heroes of its former row, so tag, visibility, selection, star and
// icon are set again on every call. Only a new cell gets a copy of the template.
engine::ui::TableViewCell* SelectHero::tableCellAtIndex(engine::ui::TableView* view, long idx) {
    engine::ui::TableViewCell* cell = view->dequeueCell();
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        engine::Node* tmpl = m_rootNode != nullptr ? m_rootNode->getChildByPath("Root/HeroList/Cell") : nullptr;
        if (tmpl != nullptr) {
            engine::Node* copy = tmpl->clone();
            copy->setPosition(0.f, 0.f);
            nodes::disableTouch(copy);
            copy->setVisible(true);
            cell->addChild(copy, 1, "Cell");
        }
    }
    for (int c = 0; c < 2; ++c) {
        engine::Node* column = cell->getChildByPath("Cell/Cell_" + std::to_string(c + 1));
        if (column == nullptr) continue;
        // Row index counts from 0 and position from 1: row 2, second column gives 2 * 2 + 1 + 1 =
        // 6.
        int pos = static_cast<int>(idx) * 2 + c + 1;
        column->setTag(pos);
        column->setVisible(pos <= heroCount());
        if (pos > heroCount()) continue;
        if (engine::Node* sel = column->getChildByName("Select")) sel->setVisible(pos == m_selectIndex);
        showStar(column->getChildByPath("Hero/Item/Star"), "star_abil_", shownStar(pos));
        if (engine::Node* icon = column->getChildByPath("Hero/Item/Icon")) {
            if (const HeroSelectConfig* row = rowAt(pos)) nodes::loadFrame(icon, row->Icon);
            // The bound test comes first because m_available is filled only up to kMaxHeroes.
            // Heroes beyond it are still listed, but dimmed, and selectedEvent ignores them.
            nodes::setBright(icon, pos <= kMaxHeroes && m_available[static_cast<size_t>(pos)]);
        }
    }
    return cell;
}

// The table reports only the row, so the column is found by testing the touch point against each
// visible column. The hit is passed on as a finished press, and selectedEvent makes the same
// checks as for a button.
void SelectHero::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (const char* c : {"Cell/Cell_1", "Cell/Cell_2"}) {
        engine::Node* column = cell->getChildByPath(c);
        if (column == nullptr || !column->isVisible()) continue;
        if (!column->getWorldBoundingBox().containsPoint(touch->getLocation())) continue;
        selectedEvent(column, TouchEventType::Ended);
        return;
    }
}

void SelectHero::selectedEvent(engine::Ref* sender, TouchEventType type) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (type != TouchEventType::Ended || node == nullptr) return;
    int pos = node->getTag();
    if (pos < 1 || pos > kMaxHeroes || pos > heroCount()) return;
    // Judged at the press: a trial may have begun or ended, or the server's time moved, since the draw.
    if (availableNow(pos)) setSelectIndex(pos);
    else Controls::get().showTip(kUnavailableText);
}

// Needs a config row with an enhancement and the player's record of that enhancement. Then one of
// three grounds is enough: time left, a free offer, or permanent ownership at a level other than
// 0. A permanent record at level 0, with its time over and no free offer, is refused.
bool SelectHero::availableNow(int pos) const {
    const HeroSelectConfig* row = pos >= 1 && pos <= kMaxHeroes ? rowAt(pos) : nullptr;
    if (row == nullptr || row->Enhance == nullptr) return false;
    auto& links = Controls::get();
    const auto info = links.findEnhanceInfo(row->Enhance->Id);
    return info.has_value() &&
           (info->validTime > links.serverTime() || info->inFreeOffer || (info->permanent && info->level != 0));
}

void SelectHero::drawHeroes() {
    if (m_rootNode == nullptr) return;
    auto& links = Controls::get();
    // Refreshed before anything else, since heroCount(), rowAt() and shownStar() all read this
    // copy.
    m_heroes = links.heroUpgrades();
    // Cleared first because the list may have become shorter; positions past its end must not keep
    // an old true.
    m_available.fill(false);
    for (int p = 1; p <= kMaxHeroes && p <= heroCount(); ++p) m_available[static_cast<size_t>(p)] = availableNow(p);
    // The chosen hero where it is now; one the store no longer holds, or no longer lets the
    // player choose, gives way to the first that can be chosen.
    m_selectIndex = 0;
    // The choice is followed by id, not by position: if the chosen hero moves from place 2 to
    // place 4, the selection moves with it.
    for (int p = 1; p <= heroCount(); ++p)
        if (m_heroes[static_cast<size_t>(p - 1)].heroSelectId == m_selectedHero) m_selectIndex = p;
    if (m_selectIndex == 0 || m_selectIndex > kMaxHeroes || !m_available[static_cast<size_t>(m_selectIndex)]) {
        // With an empty list the index becomes 1 and the remembered id stays, so the same hero can
        // be found again once the store lists it.
        m_selectIndex = heroCount() >= 1 ? firstAvailable() : 1;
        if (m_selectIndex <= heroCount()) m_selectedHero = m_heroes[static_cast<size_t>(m_selectIndex - 1)].heroSelectId;
    }
    for (int p = 1; p <= kMaxHeroes; ++p) {
        engine::Node* node = m_rootNode->getChildByPath("Root/Hero_" + std::to_string(p));
        if (node == nullptr) continue;
        const HeroSelectConfig* row = rowAt(p);
        node->setVisible(p <= heroCount());
        if (row == nullptr) continue;
        showStar(node->getChildByName("Star"), "star_hero_", shownStar(p));
        nodes::setTextOf<Text, TextBMFont>(node->getChildByPath("0/Name"), row->Name);
        nodes::setTextOf<Text, TextBMFont>(node->getChildByPath("1/Name"), row->Name);
        nodes::setBright(node->getChildByPath("0/Hero"), m_available[static_cast<size_t>(p)]);
        // The button holds two views, "1" for the chosen hero and "0" for the others, and exactly
        // one of them is meant to show.
        if (engine::Node* on = node->getChildByName("1")) on->setVisible(p == m_selectIndex);
        if (engine::Node* off = node->getChildByName("0")) off->setVisible(p != m_selectIndex);
    }
    // Has to come after the selection and availability are settled, because tableCellAtIndex draws
    // from both.
    if (m_tableView != nullptr) m_tableView->reloadData();
    const HeroSelectConfig* row = rowAt(m_selectIndex);
    engine::Node* preview = m_rootNode->getChildByPath("Root/Hero");
    if (row == nullptr || preview == nullptr) return;
    nodes::setTextOf<Text, TextBMFont>(preview->getChildByName("Name"), row->Name);
    const int star = shownStar(m_selectIndex);
    for (int j = 1; j <= 5; ++j) {
        if (auto* s = preview->getChildByPathAs<engine::ui::Layout>("Star/" + std::to_string(j)))
            s->setBackGroundImage(j <= star ? "star_1.png" : "star_0.png", engine::ui::TextureResType::Plist);
    }
    // The model stays while it is the chosen hero's: a redraw does not restart its animation.
    if (preview->getChildByName("Model") != nullptr && m_previewModel == row->ModelFile) return;
    preview->removeChildByName("Model");
    // Remembered even if the model cannot be created. The check above also asks for the "Model"
    // child, so the next redraw tries again.
    m_previewModel = row->ModelFile;
    if (engine::Node* model = createModel(row->ModelFile, row->ModelScale)) {
        preview->addChild(model, 0, "Model");
        if (engine::Node* slot = preview->getChildByName("Slot")) model->setPosition(slot->getPosition());
    }
}

// The player's choice: drawn, its voice played, and sent.
void SelectHero::setSelectIndex(int index) {
    if (index < 1 || index > heroCount()) return;
    // The id is stored before the redraw because drawHeroes derives m_selectIndex from it; in the
    // other order the old hero would stay selected.
    m_selectedHero = m_heroes[static_cast<size_t>(index - 1)].heroSelectId;
    m_redraw.redraw();
    auto& links = Controls::get();
    const HeroSelectConfig* row = rowAt(index);
    if (m_voiceId != 0 && m_voiceId != -1) links.stopSound(m_voiceId);
    // m_voiceId is 0 until the first selection, which initSelectHero makes; -1 then marks that the
    // panel is past it with no voice started. Other values are sounds to stop before the next one
    // plays.
    if (m_voiceId == 0) {
        m_voiceId = -1;  // the panel's own first selection is silent
    } else if (row != nullptr && row->SelectSound != nullptr) {
        m_voiceId = links.playSound(row->SelectSound->Id / 10000);
    }

    auto* m = new pto::battle::COperateMessage__SelectHero();
    m->set_selectheroid(static_cast<uint32_t>(m_heroes[static_cast<size_t>(index - 1)].heroSelectId));
    if (ReadIniConfig::AUTO_RUN) m->set_heroid(static_cast<uint32_t>(kAutoRunHeroId));
    else if (linkedHeroId(row) != 0) m->set_heroid(static_cast<uint32_t>(linkedHeroId(row)));
    sendBattleOperation(m, true, "SelectHero");
}

// Armature data is looked up by file name without folder or extension: "model/knight.csb" has its
// slash at 5 and its dot at 12, so substr(6, 6) gives "knight". A path without a slash, or without
// a dot after it, is used whole.
engine::Node* SelectHero::createModel(const std::string& path, int scalePercent) {
    if (path.empty()) return nullptr;
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    std::string name = path;
    if (slash != std::string::npos && dot != std::string::npos && slash < dot) name = path.substr(slash + 1, dot - slash - 1);
    auto& data = engine::ArmatureDataManager::getInstance();
    // The file is loaded only when the name is not registered yet, so choosing a hero again reuses
    // its data.
    if (data.getArmatureData(name) == nullptr) data.addArmatureFileInfo(path);
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return nullptr;
    // The scale sits on a holder node, so the caller can place the model without touching the
    // armature. A scalePercent of 150 gives 1.5.
    engine::Node* holder = engine::Node::create();
    holder->setScale(static_cast<float>(scalePercent) / 100.f);
    holder->addChild(armature, 0, "Armature");
    armature->getAnimation()->play("stand_06", -1, 1);
    return holder;
}

void SelectHero::sendSelectIndex(int index) {
    // One confirmation per opening: the countdown, the button and the automatic confirmations
    // of an opening all come here, and only the first may ask for a hero.
    if (m_confirmPending) {
        engine::log("SelectHero: confirmation %d dropped, one is waiting for its answer", index);
        return;
    }
    auto& links = Controls::get();
    auto* m = new pto::battle::COperateMessage__AddHero();
    // The index has several meanings. A position in the list sends that row's linked hero. -1
    // leaves the choice open: a local single game resolves it from the current enhancement, other
    // games send 0. Anything else sends the automatic run's hero or the default one.
    if (index >= 1 && index <= kMaxHeroes && index <= heroCount()) {
        if (int id = linkedHeroId(rowAt(index)); id != 0) m->set_heroid(static_cast<uint32_t>(id));
    } else if (index == -1 && links.isLocalSingleGame()) {
        int e = links.curSelectHeroEnhanceId();
        const auto* enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(e);
        // An enhancement with a substitute is replaced by it before the hero is looked up, so the
        // lookup uses the substitute's id.
        if (enhance != nullptr && enhance->Substitute != nullptr) e = enhance->Substitute->Id;
        const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(links.heroIdForEnhanceId(e));
        if (int id = linkedHeroId(row); id != 0) m->set_heroid(static_cast<uint32_t>(id));
    } else if (index == -1) {
        m->set_heroid(0);
    } else {
        m->set_heroid(static_cast<uint32_t>(index == kAutoRunHeroId ? kAutoRunHeroId : kDefaultHeroId));
    }
    // A refused send returns before m_confirmPending is set, so the player can press the button
    // again.
    if (!sendBattleOperation(m, true, "AddHero")) {
        links.showTip(kSendRefusedText);
        return;
    }
    // Set only once the message is on its way. From here the waiting notice stays until onSAddHero
    // hides it.
    m_confirmPending = true;
    links.showWaiting(kWaitingText);
    engine::UserDefault::getInstance().setIntegerForKey(kSavedIndexKey, index);
    links.stopRepick();
}

void SelectHero::onClickFight(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) sendSelectIndex(m_selectIndex);
}

void SelectHero::EnableButtons(bool enabled) {
    if (auto* ok = m_rootNode != nullptr ? m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Btn_OK") : nullptr)
        ok->setEnabled(enabled);
}

void SelectHero::setText(const std::string& text) {
    if (auto* t = m_rootNode != nullptr ? m_rootNode->getChildByPathAs<engine::ui::TextBMFont>("Root/Time") : nullptr)
        t->setString(text);
}

void SelectHero::show(bool) {
    setVisible(true);
    EnableButtons(true);
    m_countdown = kCountdownSeconds;
    // Cleared before the automatic confirmations below, which would otherwise be dropped because
    // of an unanswered one from the last opening. If both conditions hold and the first send
    // succeeds, the second is dropped by the same flag.
    m_confirmPending = false;
    if (ReadIniConfig::AUTO_RUN) sendSelectIndex(kAutoRunHeroId);
    if (Controls::get().isExercise()) sendSelectIndex(1);
}

// Confirms at once and does not make the panel visible. If it was hidden, onSAddHero sees that and
// fires no PanelClosed event.
void SelectHero::autoSelectHero(bool) {
    EnableButtons(true);
    m_countdown = kCountdownSeconds;
    m_confirmPending = false;
    if (ReadIniConfig::AUTO_RUN) sendSelectIndex(kAutoRunHeroId);
    else if (Controls::get().isExercise()) sendSelectIndex(1);
    else sendSelectIndex(-1);
}

void SelectHero::hide() {
    setVisible(false);
    // -1 means that no countdown runs; update() tests for it, so a hidden panel cannot confirm by
    // itself.
    m_countdown = -1.f;
}

void SelectHero::update(float dt) {
    if (!isVisible() || m_countdown == -1.f) return;
    if (m_countdown > 0.f) {
        // The fraction is cut off, so 4.9 seconds left reads as 4.
        setText(std::to_string(static_cast<int>(m_countdown)));
        m_countdown -= dt;
    }
    // Checked after the step: a step may land exactly on -1.
    if (m_countdown <= 0.f) {
        // Stopped before sending, so the timer confirms once and does not repeat a refused send
        // each frame. With 0.5 left, a step of 1.5 lands on -1 and still reaches this line in the
        // same call.
        m_countdown = -1.f;
        sendSelectIndex(m_selectIndex);
    }
}

bool SelectHero::onSelectHeroEvent(const LogicEventArgs& args) {
    const auto& a = static_cast<const SelectHeroArgs&>(args);
    if (a.selectValue1 == Controls::get().getLocalTeamIndex()) updateTeammate();
    return true;
}

std::vector<SelectTeammateInfo> SelectHero::teammates() const {
    std::vector<SelectTeammateInfo> out;
    const int team = Controls::get().getLocalTeamIndex();
    // Keeps the order of the recorded choices and stops taking entries at kMaxTeammates, so later
    // ones are left out.
    for (const SelectTeammateInfo& c : PlayerInfoManager::Instance().getHeroChoices())
        if (c.teamIndex == team && out.size() < kMaxTeammates) out.push_back(c);
    return out;
}

void SelectHero::updateTeammate() {
    auto* list = m_rootNode != nullptr ? m_rootNode->getChildByPathAs<engine::ui::ListView>("Root/Team/List") : nullptr;
    if (list == nullptr) return;
    list->removeAllItems();
    // Without a model there is nothing to copy, and back() below would be reading an empty list.
    if (list->getItemModel() == nullptr) return;
    for (const auto& t : teammates()) {
        list->pushBackDefaultItem();
        engine::ui::Widget* item = list->getItems().back();
        item->setVisible(true);
        nodes::setTextOf<Text, TextBMFont>(item->getChildByName("Name"), t.nickname);
        if (auto* ready = item->getChildByPathAs<engine::ui::CheckBox>("Ready"))
            ready->setSelected(PlayerInfoManager::Instance().getPlayInfoByIndex(t.playerIndex) != nullptr);
        if (engine::Node* star = item->getChildByPath("Hero/Item/Star")) {
            star->setVisible(t.heroLevel >= 1);
            // Five levels make one star: level 15 gives 15 / 5 = 3 and loads star_abil_3.png.
            if (t.heroLevel >= 1) nodes::loadFrame(star, "star_abil_" + std::to_string(t.heroLevel / 5) + ".png");
        }
        if (engine::Node* icon = item->getChildByPath("Hero/Item/Icon"))
            if (const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(t.heroSelectId)) nodes::loadFrame(icon, row->Icon);
    }
}

bool SelectHero::onSAddHero(const LogicEventArgs& args) {
    const auto& a = static_cast<const AddHeroEventArgs&>(args);
    auto& links = Controls::get();
    if (a.playerIndex == links.getLocalSeatIndex()) {
        // Both outcomes end the wait. Clearing the flag here lets the player confirm again after a
        // refusal, when the panel stays open and the selection goes to the first available hero.
        links.hideWaiting();
        m_confirmPending = false;
        if (a.forSelectPanel) {
            links.showTip(kUnavailableText);
            setSelectIndex(firstAvailable());
        } else {
            // Read before hide(), which would make it false; PanelClosed is fired only if the
            // player really had the panel open.
            bool wasVisible = isVisible();
            hide();
            links.stopRepick();
            if (wasVisible) {
                StringArgs closed;
                closed.text = "SelectHero";
                if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->PanelClosed.FireEvent(closed, true);
            }
        }
    }
    // Runs for other players' heroes too, since their arrival can change a teammate's ready tick.
    updateTeammate();
    return true;
}

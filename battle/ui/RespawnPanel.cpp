/*
 * Shows the dead player who killed them, offers a pet change and sends the revive request.
 * onHeroKilled fills the two player cards and stores the message strings; show later writes these
 * into the text nodes, while update counts down the time in which the revive button is disabled.
 * Choices go out as battle operations and the panel does not assume their outcome: it hides when
 * onSAddHero reports a hero for the local seat, and it moves the mark of the pet in use when
 * onChangeMainPet is called.
 */
#include "battle/ui/RespawnPanel.h"

#include "battle/battle.pb.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ControlSupport.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

using engine::ui::Text;
using engine::ui::TextBMFont;
using engine::ui::TouchEventType;

namespace {

using nodes::text;

// Falls back both when the skill has no record and when its record names no icon.
std::string iconOr(int skillId, const char* fallback) {
    const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(skillId);
    return row != nullptr && !row->Icon.empty() ? row->Icon : std::string(fallback);
}
}  // namespace

RespawnPanel* RespawnPanel::create() { return engine::createObject<RespawnPanel>(); }

// Unlike create, this also builds the layout, and it returns null if that fails.
RespawnPanel* RespawnPanel::createRespawnPanel() {
    RespawnPanel* p = create();
    return p->initRespawnPanel() ? p : nullptr;
}

// The callbacks capture this; each one registered in initRespawnPanel is taken back here under the
// same key.
RespawnPanel::~RespawnPanel() {
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->AddHero.UnRegisterCallback(this);
        es->HeroKilled.UnRegisterCallback(this);
        es->RespawnPetInfo.UnRegisterCallback(this);
        es->EntityFunctionView.UnRegisterCallback(this);
    }
}

// Caches the nodes, attaches the touch handlers and subscribes last, so a failed layout leaves no
// subscription behind. Parts absent from the layout stay null and are tested where they are used.
bool RespawnPanel::initRespawnPanel() {
    m_rootNode = HelpFunc::CreateUINode("Gui/BattleHUD_Respawn.csb", false);
    if (m_rootNode == nullptr) {
        engine::log("RespawnPanel: no layout");
        return false;
    }
    addChild(m_rootNode, 0, "RespawnPanel");
    HelpFunc::AutoResize(m_rootNode);
    if (engine::Node* root = m_rootNode->getChildByName("Root")) {
        m_reviveButton = dynamic_cast<engine::ui::Button*>(root->getChildByName("Btn"));
        m_reviveTag = root->getChildByPath("Btn/Tag");
        m_killerText = root->getChildByName("Killer");
        m_deadText = root->getChildByName("Dead");
        // Both lines stay hidden until refreshKillText has something to put in them.
        if (m_killerText != nullptr) m_killerText->setVisible(false);
        if (m_deadText != nullptr) m_deadText->setVisible(false);
        if (m_reviveButton != nullptr)
            m_reviveButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickRevive(s, t); });
        if (engine::Node* plan = root->getChildByName("ShowPlan")) {
            for (int i = 0; i < 3; ++i) {
                auto* cell = dynamic_cast<engine::ui::Widget*>(plan->getChildByName("Pet_" + std::to_string(i + 1)));
                if (cell == nullptr) continue;
                // The tag is the pet index that onClickSelectPet sends, counted from 0: Pet_1
                // sends 0 and Pet_3 sends 2.
                cell->setTag(i);
                cell->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSelectPet(s, t); });
            }
        }
    }
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->AddHero.RegisterCallback(this, [this](const LogicEventArgs& a) { return onSAddHero(a); });
        es->HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroKilled(a); });
        es->RespawnPetInfo.RegisterCallback(this, [this](const LogicEventArgs& a) { return onChangeMainPet(a); });
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
    }
    return true;
}

// Can be null, and the callers here test for it before reading the record.
const PlayInfo* RespawnPanel::localPlayer() const {
    return PlayerInfoManager::Instance().getPlayInfoByIndex(Controls::get().getLocalSeatIndex());
}

// Takes the present kills and score as the new baseline, or zeros if there is no local player
// record.
void RespawnPanel::resetOldKillNum() {
    m_oldKillNum = 0;
    m_oldScore = 0;
    if (const PlayInfo* me = localPlayer()) {
        m_oldKillNum = me->kills;
        m_oldScore = me->score;
    }
}

// The common end of both revive paths, the button and AUTO_RUN. The repick is stopped and the
// baseline taken only after the operation was accepted; a refusal shows a tip and changes nothing,
// so the player can try again.
bool RespawnPanel::revive() {
    if (!sendBattleOperation(new pto::battle::COperateMessage__Revive(), true, "Revive")) {
        Controls::get().showTip(kSendRefusedText);
        return false;
    }
    Controls::get().stopRepick();
    resetOldKillNum();
    return true;
}

void RespawnPanel::show() {
    setVisible(true);
    refreshKillText();
    refreshRandomTip();
    // The automatic run goes straight to revive, without the button visibility and death limit
    // tests of onClickRevive.
    if (ReadIniConfig::AUTO_RUN && localPlayer() != nullptr) revive();
}

// Writes the strings that onHeroKilled prepared. The killer line is hidden first so that it does
// not stay up when there is no local player.
void RespawnPanel::refreshKillText() {
    if (m_killerText != nullptr) m_killerText->setVisible(false);
    if (localPlayer() == nullptr) return;
    if (m_deadText != nullptr) {
        nodes::setTextOf<Text, TextBMFont>(m_deadText, m_deadString);
        // With no known killer the killer line stands alone and the death line is left out.
        m_deadText->setVisible(!m_killerMissing);
    }
    if (m_killerText != nullptr) {
        nodes::setTextOf<Text, TextBMFont>(m_killerText, m_killerString);
        m_killerText->setVisible(true);
    }
}

// Starts the lock: the button goes dark here and update gives it back when the time has run out.
void RespawnPanel::setDisableReviveTime(float seconds) {
    m_disableReviveTime = seconds;
    if (m_reviveButton != nullptr) {
        m_reviveButton->setEnabled(false);
        m_reviveButton->setBright(false);
    }
}

// Either counts down or releases the button. The time is cut to whole seconds before it is
// reduced: starting from 3.0 with steps of 0.5 the tag gets 3, 2, 2, 1, 1, 0, and the following
// call releases the button.
void RespawnPanel::update(float dt) {
    if (m_disableReviveTime > 0.f && m_reviveTag != nullptr) {
        nodes::setTextOf<Text, TextBMFont>(m_reviveTag, TextFormatUtil::getSingleton()->formatText(text(5), static_cast<int>(m_disableReviveTime)));
        m_disableReviveTime -= dt;
        return;
    }
    // kReleased records that the release is done, so the button and its text are set once and not
    // on each frame.
    if (m_reviveButton != nullptr && m_reviveTag != nullptr && m_disableReviveTime != kReleased) {
        m_reviveButton->setEnabled(true);
        m_reviveButton->setBright(true);
        nodes::setTextOf<Text, TextBMFont>(m_reviveTag, text(6));
        m_disableReviveTime = kReleased;
    }
}

void RespawnPanel::onClickRevive(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The button can be hidden by onEntityFunc, and ReviveHero arrives here without a touch, so
    // visibility is tested explicitly.
    if (m_reviveButton != nullptr && !m_reviveButton->isVisible()) return;
    const PlayInfo* me = localPlayer();
    if (me == nullptr) return;
    int limit = Controls::get().getReviveLimit();
    // A limit of -1 means unlimited. Otherwise deaths may equal the limit but not exceed it: with
    // a limit of 2, two deaths pass and three are refused.
    if (limit != -1 && me->deaths > limit) return;
    revive();
}

// Goes through the same tests as a touch; the null sender is fine because onClickRevive does not
// use it.
void RespawnPanel::ReviveHero() { onClickRevive(nullptr, TouchEventType::Ended); }

void RespawnPanel::onClickSelectPet(engine::Ref* sender, TouchEventType type) {
    // The cast gives null for a null sender as well as for one that is no widget, so the next line
    // covers both.
    auto* w = dynamic_cast<engine::ui::Widget*>(sender);
    if (type != TouchEventType::Ended || w == nullptr || !w->isVisible()) return;
    auto* m = new pto::battle::COperateMessage__ChangePet();
    m->set_petindex(static_cast<uint32_t>(w->getTag()));
    // Only the request goes out here. The mark on the pet in use moves later, when onChangeMainPet
    // redraws the cells.
    if (!sendBattleOperation(m, true, "ChangePet")) Controls::get().showTip(kSendRefusedText);
}

void RespawnPanel::sendSelectIndex(int type) {
    auto* m = new pto::battle::COperateMessage__AddHero();
    // Type 1 and type 2 have their own hero ids; any other value falls to the last one.
    m->set_heroid(type == 1 ? 210000u : type == 2 ? 410000u : 10000u);
    if (!sendBattleOperation(m, true, "AddHero")) Controls::get().showTip(kSendRefusedText);
}

// Redraws the three pet cells from the local player's record. With two pets, Pet_1 and Pet_2 are
// shown and Pet_3 is hidden.
void RespawnPanel::updatePetInfo() {
    const PlayInfo* me = localPlayer();
    engine::Node* plan = m_rootNode != nullptr ? m_rootNode->getChildByPath("Root/ShowPlan") : nullptr;
    if (me == nullptr || plan == nullptr) return;
    for (size_t i = 0; i < 3; ++i) {
        engine::Node* cell = plan->getChildByName("Pet_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        bool has = me->pets.size() > i;
        cell->setVisible(has);
        if (!has) continue;
        nodes::loadFrame(cell->getChildByName("Icon"), iconOr(me->pets[i].ids[0], "unknow_item.png"));
        // The pet in use is found by comparing whole entries, so no index of it has to be kept.
        if (engine::Node* use = cell->getChildByName("Use")) use->setVisible(me->pets[i] == me->pet);
    }
}

// Fills one player card, or hides it when there is no record. Name, head, flag and pets come from
// the record alone; level and skills need the entity in the running battle.
void RespawnPanel::setPlayerInfo(engine::Node* node, const PlayInfo* info) {
    if (node == nullptr) return;
    node->setVisible(info != nullptr);
    if (info == nullptr) return;
    const BattleManager* battle = BattleManager::ConstInstance();
    const Entity* entity = battle != nullptr ? battle->findEntityByKey(info->common.key) : nullptr;
    nodes::setTextOf<Text, TextBMFont>(node->getChildByName("Name"), RoleInfoManager::getSimpleName(info->common.nickName));
    // The card opens nothing when touched: no user id on the head's button.
    storeview::setHeadIcon(RoleInfoManager::s_Instance, node->getChildByPath("Skill/Hero/Icon"),
                           static_cast<unsigned>(info->common.headIcon), std::string(),
                           info->common.accountId, 1, false, info->common.vipLevel, info->common.vipHidden);
    storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, node->getChildByPath("Skill/Hero/Flag"),
                                  info->common.nationalFlag);
    if (entity != nullptr) nodes::setTextOf<Text, TextBMFont>(node->getChildByPath("Skill/Hero/Lv"), std::to_string(entity->getLevel()));
    // These nodes count from 0 (Pet_0 to Pet_2), unlike the cells under "ShowPlan", which count
    // from 1.
    for (int i = 0; i < 3; ++i)
        nodes::loadFrame(node->getChildByPath("Skill/Pet_" + std::to_string(i) + "/Icon"), iconOr(info->pet.ids[i], "unknow_item.png"));
    const auto* hero = dynamic_cast<const Hero*>(entity);
    // The cast also yields null for a null entity, so this one test covers both a missing entity
    // and one that is no hero.
    if (hero == nullptr) return;
    const CSkillRandom& random = hero->getSkillRandom();
    int enhance = random.GetEnhanceSkillId();
    // Cell_0 is for the enhance skill; an id below 1 means none, and the placeholder is used
    // without a table lookup.
    nodes::loadFrame(node->getChildByPath("Skill/Cell_0/Icon"), enhance < 1 ? std::string("unknow_skill.png") : iconOr(enhance, "unknow_skill.png"));
    std::vector<int> picked;
    random.GetSelectedSkillsID(&picked);
    // Cell_1 to Cell_4 take the picked skills in order. With two picked, the last two cells get
    // the placeholder, which also overwrites icons from an earlier death.
    for (size_t i = 0; i < 4; ++i) {
        engine::Node* icon = node->getChildByPath("Skill/Cell_" + std::to_string(i + 1) + "/Icon");
        nodes::loadFrame(icon, i < picked.size() ? iconOr(picked[i], "unknow_skill.png") : std::string("unknow_skill.png"));
    }
}

// Prepares the panel's content at the moment of death; show writes the message lines later. Kills
// are ignored unless there is a main hero and both it and the killed entity have a view.
bool RespawnPanel::onHeroKilled(const LogicEventArgs& args) {
    const auto& a = static_cast<const KillEventArgs&>(args);
    auto& links = Controls::get();
    int mainKey = links.getMainHeroKey();
    if (!links.hasWorldLayer() || mainKey == -1 || !links.hasView(mainKey) || !links.hasView(a.killedKey)) return true;
    if (!links.hasView(a.killerKey)) {
        m_killerMissing = true;
        m_killerString = text(71);
    }
    if (a.killedKey != mainKey) return true;
    auto& mgr = PlayerInfoManager::Instance();
    const PlayInfo* killer = mgr.getPlayInfoByIndex(mgr.findIndexByKey(a.killerKey));
    const PlayInfo* killed = mgr.getPlayInfoByIndex(mgr.findIndexByKey(a.killedKey));
    if (m_rootNode != nullptr) {
        // A killer without a player record is passed as null, which hides that card.
        setPlayerInfo(m_rootNode->getChildByPath("Root/Info_Killer"), killer);
        setPlayerInfo(m_rootNode->getChildByPath("Root/Info_Player"), killed);
    }
    if (killed == nullptr) return true;
    m_killerMissing = false;
    auto* fmt = TextFormatUtil::getSingleton();
    if (killer == nullptr) {
        m_killerMissing = true;
        m_killerString = text(71);
    } else if (a.killerKey == a.killedKey) {
        // A player who killed themselves gets text 7 in the place where a killer's name would
        // stand.
        m_deadString = text(66);
        m_killerString = fmt->formatText(text(69), text(7));
    } else {
        m_deadString = text(66);
        // The camp decides the wording: text 69 if the killer is on the main hero's side, text 68
        // if not.
        bool sameCamp = links.getViewCamp(mainKey) == links.getViewCamp(a.killerKey);
        m_killerString = fmt->formatText(text(sameCamp ? 69 : 68), RoleInfoManager::getSimpleName(killer->common.nickName));
    }
    // The pet cells are brought up to date now, so that they are right when the panel opens.
    updatePetInfo();
    return true;
}

// This event, not the accepted send in revive, closes the panel: the hero has to be added first.
// Heroes of other seats are ignored.
bool RespawnPanel::onSAddHero(const LogicEventArgs& args) {
    const auto& a = static_cast<const AddHeroEventArgs&>(args);
    if (a.playerIndex == Controls::get().getLocalSeatIndex()) {
        hide();
        Controls::get().stopRepick();
    }
    return true;
}

// Only a change for the local seat redraws the cells; another seat's returns false at once.
bool RespawnPanel::onChangeMainPet(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int2Args&>(args);
    if (a.value1 != Controls::get().getLocalSeatIndex()) return false;
    updatePetInfo();
    return true;
}

// Lets a scripted event show or hide nodes of this panel by path, for the main hero and not while
// watching. Options lacking "path" or "ishide" are skipped, and the rest of the list still
// applies.
bool RespawnPanel::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 7 || m_rootNode == nullptr) return true;
    auto& links = Controls::get();
    int mainKey = links.getMainHeroKey();
    if (!links.hasWorldLayer() || mainKey == -1 || a.entityKey != mainKey || links.isWatching()) return true;
    controls::FuncParams params(a.param);
    if (!params.ok()) return true;
    using P = controls::FuncParams;
    for (const auto& opt : params.opts().GetArray()) {
        const char* path = P::str(opt, "path");
        if (path == nullptr || !P::has(opt, "ishide")) continue;
        // The value is negated: "ishide" true hides the node, false shows it. A path that leads to
        // no node is passed over.
        if (engine::Node* n = m_rootNode->getChildByPath(path)) n->setVisible(!P::isTrue(opt, "ishide"));
    }
    return true;
}

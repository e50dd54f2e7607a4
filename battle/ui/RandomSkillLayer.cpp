/*
 * Runs the three-skill offer from level-up event to finished pick. onHeroScoreLevelup leads to
 * ShowSkillButtonPanel, which fills the slots and plays the reveal; RandSkillCallback then brings
 * out the buttons, and SelectSkill sends the chosen slot and plays its hit animation, which ends
 * in SkillHitCallback. Three flags steer this: m_isOpen while a pick may still be made,
 * m_isSelecting while the hit animation runs, and m_isRemovePending when a removal came during
 * that animation. The event handlers act on the panel for the main hero's key and otherwise leave
 * it alone. Slots are numbered 1 to 3 in the layout and in operations, 0 to 2 in the arrays.
 */
#include "battle/ui/RandomSkillLayer.h"

#include "battle/battle.pb.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ControlSupport.h"
#include "config/skill/SkillRecords.h"
#include "data/text/TextConfigLoader.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

using engine::ui::TouchEventType;
using engine::ui::Text;
using engine::ui::TextBMFont;

namespace {
// Id of the level line's text, which ShowSkillButtonPanel fills with the level number.
constexpr int kLevelText = 120032;
// Animation names by slot - 1: slot 2 plays "skill2_hit" on m_pHitTimelines[1].
const char* const kHitNames[3] = {"skill1_hit", "skill2_hit", "skill3_hit"};

}  // namespace

// The per-frame update drives the automatic pick; without it the timers in m_autoSelectTimers
// would not count down.
RandomSkillLayer::RandomSkillLayer() { scheduleUpdate(); }

// InitSkillPanel's result is not passed on: a layer whose layout failed is still returned, so a
// caller that must know has to look at m_rootNode.
RandomSkillLayer* RandomSkillLayer::CreateRandomSkillLayer() {
    auto* l = engine::createObject<RandomSkillLayer>();
    if (l != nullptr) l->InitSkillPanel();
    return l;
}

// The registered callbacks capture this, so they have to go before the object does.
RandomSkillLayer::~RandomSkillLayer() { DeinitSkillPanel(); }

bool RandomSkillLayer::isPveMap() const { return Controls::get().getMapType() == kPveMapType; }

bool RandomSkillLayer::pauseApplies() const { return isPveMap() && Controls::get().isLocalSingleGame(); }

// Picks the layout by map type, then caches the nodes that the other methods use. A node that is
// absent from the layout leaves its member null, and the later steps test for that. The event
// subscriptions come last, when the nodes are in place.
bool RandomSkillLayer::InitSkillPanel() {
    bool pve = isPveMap();
    const std::string path = pve ? "Gui/World_Pause.csb" : "Gui/RandomSkill.csb";
    m_rootNode = HelpFunc::CreateUINode(path, false);
    if (m_rootNode == nullptr) {
        // Without its layout the layer stays inert: no subscriptions, nothing to pick.
        engine::log("RandomSkillLayer: no layout %s", path.c_str());
        return false;
    }
    HelpFunc::ResetRootSize(m_rootNode);
    addChild(m_rootNode, 0, "randomskillpanel");
    HelpFunc::ResetRootSize(m_rootNode);

    // Each call makes a separate timeline from the same layout file. The loop, the three hits and
    // the reveal can thus be paused, played and given an end callback independently of one
    // another.
    auto timeline = [&]() -> engine::Timeline* {
        engine::Timeline* t = engine::LayoutLoader::createTimeline(path);
        if (t != nullptr) m_rootNode->runAction(t);
        return t;
    };
    m_pLoopTimeline = timeline();
    for (auto& t : m_pHitTimelines) t = timeline();
    m_pRandSkillTimeline = timeline();

    m_pPanel = m_rootNode->getChildByName("panel");
    if (m_pPanel != nullptr) {
        if (pve) HelpFunc::RePosAsMM(m_pPanel);
        else HelpFunc::RePosAsMB(m_pPanel, false);
        m_pLevelText = m_pPanel->getChildByName("Text");
    }
    for (int n = 1; n <= 3; ++n) {
        engine::Node* slot = m_rootNode->getChildByPath("panel/skill_" + std::to_string(n));
        if (slot == nullptr) continue;
        auto* b = dynamic_cast<engine::ui::Button*>(slot->getChildByName("Btn_Hot"));
        if (b != nullptr) {
            // The tag carries the 1-based slot to onClickSkill, which passes it on to SelectSkill
            // unchanged.
            b->setTag(n);
            b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSkill(s, t); });
        }
        m_pSkillButtons[n - 1] = b;
        m_pSkillTags[n - 1] = slot->getChildByName("tag");
        m_pSkillIcons[n - 1] = slot->getChildByName("icon");
    }
    m_pTooltip = m_rootNode->getChildByName("tooltip");
    if (m_pTooltip != nullptr) HelpFunc::RePosAsMB(m_pTooltip, false);
    if (m_pPanel != nullptr) m_pPanel->setVisible(false);
    if (m_pTooltip != nullptr) m_pTooltip->setVisible(false);

    // All four registrations use this as their key, and DeinitSkillPanel removes them by the same
    // key. A subscription added here needs its counterpart there.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->HeroScoreLevelup.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroScoreLevelup(a); });
        es->ConformRandomSkill.RegisterCallback(this, [this](const LogicEventArgs& a) { return onConformRandomSkill(a); });
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
        es->SkillIconUpdate.RegisterCallback(this, [this](const LogicEventArgs& a) { return onUpdateSkill(a); });
    }
    return true;
}

void RandomSkillLayer::DeinitSkillPanel() {
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->HeroScoreLevelup.UnRegisterCallback(this);
        es->ConformRandomSkill.UnRegisterCallback(this);
        es->EntityFunctionView.UnRegisterCallback(this);
        es->SkillIconUpdate.UnRegisterCallback(this);
    }
}

// One event type carries both offers and removals. The blood level is set for whichever entity
// levelled up; the steps after that are for the main hero alone, and -1 means there is none at
// present.
bool RandomSkillLayer::onHeroScoreLevelup(const LogicEventArgs& args) {
    const auto& a = static_cast<const HeroScoreLevelupEventArgs&>(args);
    auto& links = Controls::get();
    if (!links.hasWorldLayer() || m_rootNode == nullptr) return true;
    links.setBloodLevel(a.entityKey);
    int followed = links.getMainHeroKey();
    if (followed == -1 || a.entityKey != followed) return true;
    // A marker in the first text turns the event into a removal. If the hit animation is still
    // running, hiding the panel now would cut it off, so the request is only noted and
    // SkillHitCallback carries it out.
    if (a.firstTexts[0] == HeroScoreLevelupEventArgs::kRemovePanel) {
        if (m_isSelecting) {
            m_isRemovePending = true;
        } else {
            if (m_pPanel != nullptr) m_pPanel->setVisible(false);
            if (pauseApplies()) links.setLogicPaused(false);
        }
        return true;
    }
    if (isPveMap()) {
        // The lambda runs kPveShowDelay seconds later, after this handler has returned, so it
        // holds its own copy of the arguments instead of a reference to the event's.
        HeroScoreLevelupEventArgs copy = a;
        scheduleOnce([this, copy](float) { ShowSkillButtonPanel(copy); }, kPveShowDelay, "DelayShowPVERandomSkill");
    } else {
        ShowSkillButtonPanel(a);
    }
    return true;
}

// Repeats the world and root checks of onHeroScoreLevelup because on a level map a second has
// passed since then and the world layer may have gone.
void RandomSkillLayer::ShowSkillButtonPanel(const HeroScoreLevelupEventArgs& args) {
    auto& links = Controls::get();
    if (!links.hasWorldLayer() || m_rootNode == nullptr) return;
    // Animations left from the previous offer are stopped so that they do not play into the
    // reveal.
    if (m_pLoopTimeline != nullptr) m_pLoopTimeline->pause();
    for (auto* t : m_pHitTimelines)
        if (t != nullptr) t->pause();
    m_isOpen = true;
    m_isSelecting = false;
    m_isRemovePending = false;
    // A new offer starts with no pending automatic pick.
    m_autoSelectTimers.clear();
    if (m_pPanel != nullptr) m_pPanel->setVisible(true);
    // The number shown is scoreLevel + 2: a scoreLevel of 3 appears as 5.
    if (m_pLevelText != nullptr)
        nodes::setTextOf<Text, TextBMFont>(m_pLevelText, TextFormatUtil::getSingleton()->formatText(
                                  TextConfigLoader::s_pInstance.getTextByID(kLevelText), args.scoreLevel + 2));
    // Holds the logic while the offer stands. It is let go when the panel is removed, either in
    // onHeroScoreLevelup or, for a deferred removal, in SkillHitCallback.
    if (pauseApplies()) links.setLogicPaused(true);
    // Has to come before the reveal: RandSkillCallback reads the icon tags that setSkillIcon
    // writes, and it may run at once, a few lines below.
    for (int i = 0; i < 3; ++i) setSkillIcon(args.firstTexts[i], args.secondTexts[i], i);
    if (m_pRandSkillTimeline != nullptr) {
        m_pRandSkillTimeline->setAnimationEndCallFunc("RandSkill", [this] { RandSkillCallback(); });
        // If play returns false the end callback is not waited for; calling it directly keeps the
        // offer usable without the animation.
        if (!m_pRandSkillTimeline->play("RandSkill", false)) RandSkillCallback();
    } else {
        RandSkillCallback();
    }
    links.playSoundEffect("event:/UI/randomskills");
    if (ReadIniConfig::AUTO_RUN) SelectSkill(1);
}

// Prepares one slot, index 0 to 2, and leaves its button hidden until the reveal has ended.
void RandomSkillLayer::setSkillIcon(const std::string& icon, const std::string& tag, int index) {
    if (index < 0 || index > 2) return;
    // An icon name shorter than two characters means an empty slot: "0" gives false, so the icon
    // is hidden and its tag is 0.
    bool present = icon.size() >= 2;
    if (auto* img = dynamic_cast<engine::ui::ImageView*>(m_pSkillIcons[index]))
        img->loadTexture(present ? icon : std::string(), engine::ui::TextureResType::Plist);
    nodes::setTextOf<Text, TextBMFont>(m_pSkillTags[index], tag);
    if (m_pSkillButtons[index] != nullptr) m_pSkillButtons[index]->setVisible(false);
    if (m_pSkillIcons[index] != nullptr) {
        m_pSkillIcons[index]->setVisible(present);
        // The tag remembers whether the slot holds a skill; RandSkillCallback reads it back to
        // decide whether the button and text appear.
        m_pSkillIcons[index]->setTag(present ? 1 : 0);
    }
}

// End of the reveal: brings out the controls of the filled slots and starts the idle loop.
void RandomSkillLayer::RandSkillCallback() {
    if (!m_isOpen) {
        // Picked during the reveal (a key or AUTO_RUN): nothing is left to show.
        return;
    }
    // With auto-select on, only the middle slot (index 1) gets its button and text, the same slot
    // that AutoSelectSkill picks, and its countdown starts here.
    if (Controls::get().isAutoSelectSkill()) {
        if (m_pSkillTags[1] != nullptr && m_pSkillIcons[1] != nullptr && m_pSkillButtons[1] != nullptr) {
            m_autoSelectTimers.push_back(kAutoSelectDelay);
            bool shown = m_pSkillIcons[1]->getTag() != 0;
            m_pSkillTags[1]->setVisible(shown);
            m_pSkillButtons[1]->setVisible(shown);
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            if (m_pSkillButtons[i] == nullptr || m_pSkillIcons[i] == nullptr || m_pSkillTags[i] == nullptr) continue;
            bool shown = m_pSkillIcons[i]->getTag() != 0;
            m_pSkillButtons[i]->setVisible(shown);
            m_pSkillTags[i]->setVisible(shown);
        }
    }
    if (m_pLoopTimeline != nullptr) m_pLoopTimeline->play("Loop", true);
}

bool RandomSkillLayer::CanSelectSkill() const {
    return m_pPanel != nullptr && m_pPanel->isVisible() && !m_isSelecting && m_isOpen;
}

void RandomSkillLayer::onClickSkill(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || m_isSelecting || !m_isOpen) return;
    auto* b = dynamic_cast<engine::ui::Button*>(sender);
    if (b != nullptr) SelectSkill(b->getTag());
}

// Takes the 1-based slot. The operation is sent before any state changes, so a refused send shows
// a tip and leaves the offer open, with its timers, for another try.
void RandomSkillLayer::SelectSkill(int slot) {
    // One pick per offer, whether by touch, key, timer or the automatic run.
    if (!m_isOpen || slot < 1 || slot > 3) return;
    auto* m = new pto::battle::COperateMessage__AddSkill();
    m->set_skillid(static_cast<uint32_t>(slot));
    if (!sendBattleOperation(m, true, "AddSkill")) {
        Controls::get().showTip(kSendRefusedText);
        return;
    }
    m_autoSelectTimers.clear();
    // Kept for onUpdateSkill, which needs to know from which button the effect should start.
    m_selectedIndex = slot;
    if (m_pLoopTimeline != nullptr) m_pLoopTimeline->pause();
    // From here a second pick is turned away by m_isOpen, while m_isSelecting makes a removal wait
    // for the hit animation.
    m_isOpen = false;
    m_isSelecting = true;
    engine::Timeline* hit = m_pHitTimelines[slot - 1];
    if (hit != nullptr) {
        hit->setAnimationEndCallFunc(kHitNames[slot - 1], [this] { SkillHitCallback(); });
        // Returning here leaves SkillHitCallback to the animation's end; otherwise it is called
        // below. Without one of the two, m_isSelecting would stay set and a waiting removal would
        // never be done.
        if (hit->play(kHitNames[slot - 1], false)) return;
    }
    SkillHitCallback();
}

void RandomSkillLayer::AutoSelectSkill() { SelectSkill(2); }

// Closes the pick. The panel is hidden here only if the removal arrived during the animation; if
// not, it stays up until onHeroScoreLevelup receives the removal and hides it itself.
void RandomSkillLayer::SkillHitCallback() {
    m_isSelecting = false;
    if (!m_isRemovePending) return;
    m_isRemovePending = false;
    if (m_pPanel != nullptr) m_pPanel->setVisible(false);
    if (Controls::get().hasWorldLayer() && pauseApplies()) Controls::get().setLogicPaused(false);
}

// Counts the automatic picks down, and only while auto-select is on; switching it off freezes the
// timers. One fires once it drops below zero: 2.0 with steps of 0.5 reaches 0.0 on the fourth call
// and fires on the fifth.
void RandomSkillLayer::Update(float dt) {
    if (m_autoSelectTimers.empty() || !Controls::get().isAutoSelectSkill()) return;
    for (size_t i = 0; i < m_autoSelectTimers.size();) {
        m_autoSelectTimers[i] -= dt;
        if (m_autoSelectTimers[i] >= 0.f) {
            ++i;
            continue;
        }
        // The last timer takes the expired one's place, so i stays put to examine it next. The
        // entry is removed before the pick because a successful pick empties the vector, and
        // popping afterwards would hit an empty one.
        m_autoSelectTimers[i] = m_autoSelectTimers.back();
        m_autoSelectTimers.pop_back();
        AutoSelectSkill();  // a pick clears the rest
    }
}

// Starts the flying effect for a pick once the icon update arrives. The remembered slot is cleared
// before the remaining checks, so one pick yields at most one effect.
bool RandomSkillLayer::onUpdateSkill(const LogicEventArgs& args) {
    const auto& a = static_cast<const UpdateSkillIconEventArgs&>(args);
    if (!a.flag || m_selectedIndex < 1 || m_selectedIndex > 3) return true;
    int picked = m_selectedIndex;
    m_selectedIndex = 0;
    auto& links = Controls::get();
    if (a.buttonIndex != 4 || !links.hasWorldLayer() || a.entityKey != links.getMainHeroKey()) return true;
    // Stays at the default position if the slot has no button; otherwise it is the button's own
    // origin in world coordinates.
    engine::Vec2 start;
    if (auto* b = m_pSkillButtons[picked - 1]) start = b->convertToWorldSpace(engine::Vec2());
    links.showSelectSkillEffect(start.x, start.y);
    return true;
}

// Shows the name and description of the skill that the main hero received, then hides the tooltip
// after kIntroduceSeconds.
bool RandomSkillLayer::onConformRandomSkill(const LogicEventArgs& args) {
    const auto& a = static_cast<const ConformRandomSkillEventArgs&>(args);
    auto& links = Controls::get();
    int followed = links.getMainHeroKey();
    if (!links.hasWorldLayer() || followed == -1 || a.entityKey != followed || m_pTooltip == nullptr) return true;
    m_pTooltip->setVisible(true);
    const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(a.skill);
    if (row == nullptr) return true;
    nodes::setTextOf<Text, TextBMFont>(m_pTooltip->getChildByName("name"), row->Name);
    nodes::setTextOf<Text, TextBMFont>(m_pTooltip->getChildByName("tip"), row->Description);
    scheduleOnce([this](float d) { fadeOutSkillIntroduce(d); }, kIntroduceSeconds, "fadeOutSkillIntroduce");
    return true;
}

void RandomSkillLayer::fadeOutSkillIntroduce(float) {
    if (m_pTooltip != nullptr) m_pTooltip->setVisible(false);
}

void RandomSkillLayer::playGuideAni(const std::string& guide, const std::string& path, float scale,
                                    const std::string& action) {
    if (guide.empty() || m_rootNode == nullptr) return;
    controls::playGuideOn(m_rootNode->getChildByPath(path), guide, action, scale);
}

void RandomSkillLayer::stopGuideAni(const std::string& guide, const std::string& path) {
    if (m_rootNode != nullptr) controls::stopGuideOn(m_rootNode->getChildByPath(path), guide);
}

// Lets a scripted event drive this panel through a list of options. An option with "guide" and
// "show" starts or stops a guide animation; one with "path" and "ishide" shows or hides a node.
// Paths are relative to the layout root.
bool RandomSkillLayer::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 4 || m_rootNode == nullptr) return true;
    auto& links = Controls::get();
    int followed = links.getMainHeroKey();
    if (!links.hasWorldLayer() || followed == -1 || a.entityKey != followed) return true;
    controls::FuncParams params(a.param);
    if (!params.ok()) return true;
    using P = controls::FuncParams;
    for (const auto& opt : params.opts().GetArray()) {
        if (P::has(opt, "guide") && P::has(opt, "show")) {
            const char* guide = P::str(opt, "guide");
            const char* path = P::str(opt, "path");
            // One incomplete option is skipped and the rest of the list is still worked through.
            if (guide == nullptr || path == nullptr) continue;
            if (P::isTrue(opt, "show")) {
                // "scale" and "action" are optional: 1.0 and "play" stand unless the option
                // supplies its own.
                double scale = 1.0;
                P::number(opt, "scale", scale);
                const char* action = P::str(opt, "action");
                playGuideAni(guide, path, static_cast<float>(scale), action != nullptr ? action : "play");
            } else {
                stopGuideAni(guide, path);
            }
        } else if (P::has(opt, "path") && P::has(opt, "ishide")) {
            const char* path = P::str(opt, "path");
            engine::Node* node = path != nullptr ? m_rootNode->getChildByPath(path) : nullptr;
            // The option says hide while the node wants visible, hence the negation: "ishide" true
            // gives setVisible(false).
            if (node != nullptr) node->setVisible(!P::isTrue(opt, "ishide"));
        }
    }
    return true;
}

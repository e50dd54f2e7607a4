/*
 * Turns presses on the battle skill buttons into operation messages and keeps those buttons'
 * icons, item count and tips in step with the bound hero. Two button sets are built from one
 * layout, and the one in use is copied into m_cur, which the touch handlers, icon drawing and tips
 * all read. A touch starts a timer in m_holdTime, update() opens the tip once the hold is long
 * enough, and the release hides the tip and sends the skill. Logic events redraw the icons, toggle
 * a mark and let a battle script show, hide or relabel nodes, which can also swap the set in use.
 * The layout must load before the callbacks are registered, because their handlers use m_rootNode
 * unchecked.
 */
#include "battle/ui/SkillPanel.h"

#include <cstdio>

#include "battle/battle.pb.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ControlSupport.h"
#include "config/skill/SkillRecords.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"

using engine::ui::Button;
using engine::ui::TouchEventType;
using engine::ui::Text;
using engine::ui::TextAtlas;
using engine::ui::TextBMFont;

namespace {

// How far to the left a button set is moved on a wide screen, after it has been placed.
constexpr float kWideShift = 100.f;
// While the own hero has this state active, the "Active" mark on Skill_2 is visible; it is checked
// again on each update.
constexpr int kActiveState = 1550060;
// Icon tints: full colour when the hero's button state is true, darkened when it is false.
const engine::Color3B kReady(255, 255, 255);
const engine::Color3B kNotReady(40, 40, 40);

// Gives null for an id without a row, so callers test the result before reading it.
const config::skill::HeroSkillConfig* skillRow(int id) {
    return zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(id);
}

// The spine click wave (and the glow): hidden, centred, hides itself when done.
engine::SkeletonAnimation* addSpine(engine::Node* button, const std::string& stem, const std::string& name) {
    // A button absent from the layout arrives here as null and simply gets no animation.
    if (button == nullptr) return nullptr;
    auto* s = engine::SkeletonAnimation::createWithJsonFile(stem + ".json", stem + ".atlas");
    if (s == nullptr) return nullptr;
    s->setVisible(false);
    const auto& size = button->getContentSize();
    s->setPosition(size.width * 0.5f, size.height * 0.5f);
    button->addChild(s, 0, name);
    // Players make the spine visible before each run, so hiding it at the end leaves it ready for
    // the next press.
    s->setCompleteListener([s](engine::TrackEntry*) { s->setVisible(false); });
    return s;
}

}  // namespace

// A hold time of -1 means the button is not being timed; 0 or more is the time held so far.
// Without this fill, update() would take zeroed slots for running holds and open tips untouched.
SkillPanel::SkillPanel() { m_holdTime.fill(-1.f); }

SkillPanel* SkillPanel::create() { return engine::createObject<SkillPanel>(); }

// Both arguments are ignored. The result is null when the layout fails to load, so the caller must
// test it.
SkillPanel* SkillPanel::createSkillPanel(const char*, const engine::Vec2&) {
    SkillPanel* p = create();
    return p->initSkillPanel() ? p : nullptr;
}

// The release balances the retain taken in showButtonTip(). The callbacks capture this panel, so
// they have to be gone before it is; the event system is tested first because it may no longer
// exist.
SkillPanel::~SkillPanel() {
    if (m_tipRichText != nullptr) m_tipRichText->release();
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->SkillIconUpdate.UnRegisterCallback(this);
        es->EntityFunctionView.UnRegisterCallback(this);
        es->SetPlayerName.UnRegisterCallback(this);
    }
}

// Both sets are filled before useSkillButtonsIndex(0), since that call copies a set and would
// otherwise copy an empty one. The icons come after it because they are drawn on the copy. On a
// missing layout it returns before any callback is registered.
bool SkillPanel::initSkillPanel() {
    m_rootNode = HelpFunc::CreateUINode("Gui/SkillPanel.csb", false);
    if (m_rootNode == nullptr) {
        engine::log("SkillPanel: no layout");
        return false;
    }
    addChild(m_rootNode, 0, "skillpanel");
    HelpFunc::ResetRootSize(m_rootNode);
    initSkillButtons("panel", 0);
    initSkillButtons("panel_2", 1);
    if (auto* b = m_rootNode->getChildByName("Button_1")) b->setVisible(false);
    useSkillButtonsIndex(0);
    // Opened with a hero already bound (a HUD opened during the battle), it shows its skills.
    updateMainHeroSkillIcon();
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->SkillIconUpdate.RegisterCallback(this, [this](const LogicEventArgs& a) { return onUpdateSkill(a); });
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
        es->SetPlayerName.RegisterCallback(this, [this](const LogicEventArgs& a) { return onAddPlayInfo(a); });
    }
    return true;
}

// Fills set i, which must be 0 or 1, from the node named setNode. The set is emptied first, so if
// that node is missing its controls stay null and later code skips them.
void SkillPanel::initSkillButtons(const std::string& setNode, int i) {
    ButtonSet& set = m_sets[static_cast<size_t>(i)];
    set = ButtonSet{};
    engine::Node* node = m_rootNode->getChildByName(setNode);
    if (node == nullptr) return;
    set.setNode = node;
    HelpFunc::RePosAsRB(node, false);
    if (Controls::get().isWideScreen()) node->setPositionX(node->getPosition().x - kWideShift);
    bool watching = Controls::get().isWatching();
    // Finds a child button and wires it to a member handler. It gives null when the child is
    // missing or is not a Button, and a negative tag leaves the layout's own tag untouched.
    auto button = [&](const char* name, void (SkillPanel::*cb)(engine::Ref*, TouchEventType), int tag,
                      bool visible) -> Button* {
        auto* b = dynamic_cast<Button*>(node->getChildByName(name));
        if (b == nullptr) return nullptr;
        b->addTouchEventListener([this, cb](engine::Ref* s, TouchEventType t) { (this->*cb)(s, t); });
        b->setClickSound("None");
        if (tag >= 0) b->setTag(tag);
        b->setVisible(visible);
        return b;
    };
    // Watching swaps the controls: the attack and skill buttons are hidden and Switch is shown; in
    // play it is the other way round.
    set.attack = button("attack_button", &SkillPanel::onClickAttack, -1, !watching);
    set.switchButton = button("Switch", &SkillPanel::onClickSwitchView, -1, watching);
    // The tag is the hero's button index, not the number in the node's name: Skill_1 is 4, Skill_2
    // is 5, Skill_3 is 3 and Skill_5 is 7. The touch handlers pass the tag to showButtonTip(), so
    // it must match the index used for m_holdTime.
    set.skill[1] = button("Skill_1", &SkillPanel::onClickSkill1, 4, !watching);
    if (set.skill[1] != nullptr) {
        const auto& size = set.skill[1]->getContentSize();
        // World position of the button's middle: its origin in world space plus half its size.
        // With the origin at (900, 50) and a size of 100 by 100 this gives (950, 100). It is taken
        // after the set was moved, so the shift is included.
        set.skill1Center = set.skill[1]->convertToWorldSpace(engine::Vec2()) + engine::Vec2(size.width * 0.5f, size.height * 0.5f);
        set.skillGlow = addSpine(set.skill[1], "Spine/jinenghecheng_anniu_glow", "SkillSpine");
    }
    set.skill[2] = button("Skill_2", &SkillPanel::onClickSkill2, 5, !watching);
    if (set.skill[2] != nullptr) set.activeMark = set.skill[2]->getChildByName("Active");
    set.skill[3] = button("Skill_3", &SkillPanel::onClickSkill3, 3, !watching);
    if (set.skill[3] != nullptr) {
        set.itemNumText = set.skill[3]->getChildByName("Num");
        // Blank until update() writes the first count.
        nodes::setTextOf<Text, TextBMFont, TextAtlas>(set.itemNumText, "");
    }
    set.skill[4] = button("Skill_4", &SkillPanel::onClickSkill4, -1, !watching);
    set.tips = node->getChildByName("Tips");
    if (set.tips != nullptr) {
        set.tips->setVisible(false);
        if (auto* inner = dynamic_cast<engine::ui::Widget*>(set.tips->getChildByName("Tips"))) {
            inner->setVisible(false);
            inner->ignoreContentAdaptWithSize(true);
        }
    }
    set.skill[5] = button("Skill_5", &SkillPanel::onClickSkill5, 7, !watching);
    set.petBag = button("PetBag", &SkillPanel::onClickShowExtSkill, -1, true);
    // The bag may be a plain node instead of a Button. It is then kept for its list, but has no
    // touch handler to open or close it.
    if (set.petBag == nullptr) set.petBag = node->getChildByName("PetBag");
    if (set.petBag != nullptr) {
        if (auto* b = dynamic_cast<Button*>(set.petBag)) b->setVisible(true);
        set.petBagList = set.petBag->getChildByName("List");
        if (set.petBagList != nullptr) {
            for (int n = 1; n <= 3; ++n) {
                auto* b = set.petBagList->getChildByPathAs<Button>("Cell_" + std::to_string(n) + "/Btn_Throw");
                if (b == nullptr) continue;
                b->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickExtSkill(s, t); });
                // Cells 1 to 3 get tags 11 to 13, which onClickExtSkill() checks and sends as the
                // skill index.
                b->setTag(10 + n);
                set.ext[n - 1] = b;
            }
        }
    }
    // Skill_4 and the pet cells are left out because their click wave is an armature, played by
    // playArmatureWave().
    for (Button* b : {set.attack, set.skill[1], set.skill[2], set.skill[3], set.skill[5]})
        addSpine(b, "Spine/ClickSkillBtn", "ClickWave");
}

// Any index but 0 and 1 is ignored. m_cur is a copy, so a later change to m_sets shows only after
// another call. Node visibility is not touched here; the event that shows a panel sets it.
void SkillPanel::useSkillButtonsIndex(int i) {
    if (i < 0 || i > 1) return;
    m_viewIndex = i;
    m_cur = m_sets[static_cast<size_t>(i)];
}

// All skill presses go out through here. The index is sent unsigned, so it must not be negative,
// and the message is handed on without being freed here.
void SkillPanel::sendSkill(int index, int dir, const char* what) {
    auto* m = new pto::battle::COperateMessage__UseSkill();
    m->set_skillindex(static_cast<uint32_t>(index));
    m->set_thumbnaildir(dir);
    sendBattleOperation(m, false, what);
}

void SkillPanel::playWave(engine::Node* button, const std::string& anim) {
    if (button == nullptr) return;
    // Both kinds of wave share the child name "ClickWave"; the cast makes a wave of the other
    // kind, or a missing one, a quiet no-op.
    if (auto* s = dynamic_cast<engine::SkeletonAnimation*>(button->getChildByName("ClickWave"))) {
        s->setVisible(true);
        s->setAnimation(0, anim, false);
    }
}

void SkillPanel::playArmatureWave(engine::Node* button) {
    if (button == nullptr) return;
    if (auto* a = dynamic_cast<engine::Armature*>(button->getChildByName("ClickWave"))) a->getAnimation()->play("play2", 0, 0);
}

// Gives feedback for a press on a button that is not ready, passing on that button's limit. With
// no own hero, or with the button ready, nothing is shown.
void SkillPanel::showNomanaAni(int index) {
    Hero* hero = Controls::get().getSelfHero();
    if (hero == nullptr || hero->getButtonState(index)) return;
    Controls::get().showNomanaAni(static_cast<float>(hero->getButtonLimit(index)));
}

// Attack fires on touch down, not on release, which is why the keyboard path passes Began for it.
// It also stops all running holds, so a skill held at the same time no longer opens its tip.
void SkillPanel::onClickAttack(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Began) return;
    sendBattleOperation(new pto::battle::COperateMessage__NormalAttack(), false, "NormalAttack");
    playWave(m_cur.attack, "large");
    hideButtonTip();
    m_holdTime.fill(-1.f);
}

// Clearing the hold slot keeps update() from reopening the tip just hidden. The skill is sent even
// when the button is not ready; the no-mana animation follows in that case.
void SkillPanel::releaseSkill(int b, engine::Node* button) {
    hideButtonTip();
    m_holdTime[static_cast<size_t>(b)] = -1.f;
    sendSkill(b, m_thumbnailDir, "UseSkill");
    playWave(button, "medium");
    showNomanaAni(b);
}

namespace {
// The four skill buttons that time a hold and send on release.
template <class F>
void skillTouch(engine::Ref* sender, TouchEventType type, std::array<float, SkillPanel::kButtonCount>& hold, int b,
                SkillPanel& panel, F release) {
    // Began starts the timer at 0 and update() advances it. Any type other than Began and Moved
    // runs the release, so the skill is sent not just on Ended.
    switch (type) {
        case TouchEventType::Began:
            hold[static_cast<size_t>(b)] = 0.f;
            break;
        case TouchEventType::Moved:
            // A touch reporting force type 1 opens the tip at once, without waiting for the hold
            // time.
            if (auto* w = dynamic_cast<engine::ui::Widget*>(sender); w != nullptr && w->getTouchForceType() == 1)
                panel.showButtonTip(w->getTag());
            break;
        default:
            release();
    }
}
}  // namespace

void SkillPanel::onClickSkill1(engine::Ref* s, TouchEventType t) {
    // The number is the button index for timing and sending, while m_cur.skill is indexed by the
    // node's number: index 4 belongs to Skill_1. The three handlers below follow the same scheme.
    skillTouch(s, t, m_holdTime, 4, *this, [&] { releaseSkill(4, m_cur.skill[1]); });
}
void SkillPanel::onClickSkill2(engine::Ref* s, TouchEventType t) {
    skillTouch(s, t, m_holdTime, 5, *this, [&] { releaseSkill(5, m_cur.skill[2]); });
}
void SkillPanel::onClickSkill3(engine::Ref* s, TouchEventType t) {
    skillTouch(s, t, m_holdTime, 3, *this, [&] { releaseSkill(3, m_cur.skill[3]); });
}
void SkillPanel::onClickSkill5(engine::Ref* s, TouchEventType t) {
    skillTouch(s, t, m_holdTime, 7, *this, [&] { releaseSkill(7, m_cur.skill[5]); });
}

// The expression button never starts a hold, so waiting on it opens no tip.
void SkillPanel::onClickSkill4(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Began) return;
    if (type == TouchEventType::Moved) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(sender); w != nullptr && w->getTouchForceType() == 1)
            showButtonTip(w->getTag());
        return;
    }
    hideButtonTip();
    m_holdTime[6] = -1.f;
    // The sent index is offset by the chosen expression: with m_expSkillId at 2 it is 16. Hold
    // slot and button state still use index 6.
    sendSkill(14 + m_expSkillId, m_thumbnailDir, "UseSkill");
    playArmatureWave(m_cur.skill[4]);
    showNomanaAni(6);
}

void SkillPanel::onClickExtSkill(engine::Ref* sender, TouchEventType type) {
    auto* w = dynamic_cast<engine::ui::Widget*>(sender);
    if (w == nullptr) return;
    int t = w->getTag();
    // Only tags 11 to 13 belong to the pet cells. The check also keeps the tag usable as an index
    // into m_holdTime.
    if (t < 11 || t > 13) return;
    if (type == TouchEventType::Began) return;
    if (type == TouchEventType::Moved) {
        if (w->getTouchForceType() == 1) showButtonTip(t);
        return;
    }
    hideButtonTip();
    m_holdTime[static_cast<size_t>(t)] = -1.f;
    // Unlike the skill buttons, a pet skill needs a real Ended; other endings just clear the tip
    // and the hold. The direction sent is fixed at 1.
    if (type != TouchEventType::Ended) return;
    sendSkill(t, 1, "UseSkill");
    playArmatureWave(w);
    showNomanaAni(t);
}

void SkillPanel::onClickShowExtSkill(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || m_cur.petBagList == nullptr) return;
    m_cur.petBagList->setVisible(!m_cur.petBagList->isVisible());
}

void SkillPanel::onClickSwitchView(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // In play the button sends skill index 10; when watching it moves the view to another player
    // without sending a skill.
    if (!Controls::get().isWatching()) {
        sendSkill(10, 1, "UseSkill");
        return;
    }
    // The model keeps the ranking order; the panel only reads it.
    const auto& infos = PlayerInfoManager::Instance().getAllInfos();
    int followed = Controls::get().getMainHeroKey();
    for (size_t i = 0; i < infos.size(); ++i) {
        if (infos[i] != nullptr && infos[i]->common.key == followed) {
            // The next player in the list, wrapping at the end: with three players and the last
            // one followed, (2 + 1) % 3 is 0. If the followed key is not in the list, the view
            // stays.
            const PlayInfo* next = infos[(i + 1) % infos.size()];
            if (next != nullptr) Controls::get().changePlayerView(next->common.key);
            return;
        }
    }
}

void SkillPanel::onClickKeyboard(OperationKey key) {
    // A key works only while its button is visible, so hiding a button also disables its key.
    auto usable = [](Button* b) { return b != nullptr && b->isVisible(); };
    Button* b = nullptr;
    // The key numbers are not skill indices: key 6 presses Skill_5, which sends 7, and key 8
    // presses Skill_1, which sends 4. Skills are given Ended, because that is when they send;
    // attack needs Began.
    switch (static_cast<int>(key)) {
        case 5: b = m_cur.skill[2]; if (usable(b)) onClickSkill2(b, TouchEventType::Ended); break;
        case 6: b = m_cur.skill[5]; if (usable(b)) onClickSkill5(b, TouchEventType::Ended); break;
        case 7: b = m_cur.attack; if (usable(b)) onClickAttack(b, TouchEventType::Began); break;
        case 8: b = m_cur.skill[1]; if (usable(b)) onClickSkill1(b, TouchEventType::Ended); break;
        case 9: b = m_cur.skill[3]; if (usable(b)) onClickSkill3(b, TouchEventType::Ended); break;
        case 16: b = m_cur.skill[4]; if (usable(b)) onClickSkill4(b, TouchEventType::Ended); break;
        default: break;
    }
}

void SkillPanel::update(float dt) {
    for (int i = 0; i < kButtonCount; ++i) {
        float& t = m_holdTime[static_cast<size_t>(i)];
        // The test comes before the time is added, so the tip opens on the update after the limit
        // is reached. The slot then goes back to -1, so one hold opens the tip once.
        if (t >= kTipHold) {
            t = -1.f;
            showButtonTip(i);
        } else if (t >= 0.f) {
            t += dt;
        }
    }
    updateEnergyLimit();
    Hero* hero = Controls::get().getSelfHero();
    // Polled on each update, so the count needs no event of its own.
    if (hero != nullptr) setItemNum(hero->getCustomInt(0));
}

void SkillPanel::updateEnergyLimit() {
    Hero* hero = Controls::get().getSelfHero();
    if (hero == nullptr || m_cur.activeMark == nullptr) return;
    m_cur.activeMark->setVisible(hero->isStateActive(kActiveState));
}

void SkillPanel::setItemNum(int n) {
    if (m_cur.itemNumText == nullptr) return;
    // Zero and negative counts show as blank instead of a number.
    nodes::setTextOf<Text, TextBMFont, TextAtlas>(m_cur.itemNumText, n > 0 ? std::to_string(n) : std::string());
}

// Redraws the set in m_cur alone, from the own hero's current bindings. Without a hero the icons
// stay as they were.
void SkillPanel::updateMainHeroSkillIcon() {
    Hero* hero = Controls::get().getSelfHero();
    if (hero == nullptr || m_cur.setNode == nullptr) return;
    // The fallback picture covers both an unknown binding and a row with an empty icon name.
    auto iconOf = [](int binding, const char* fallback) {
        const auto* row = skillRow(binding);
        return row != nullptr && !row->Icon.empty() ? row->Icon : std::string(fallback);
    };
    for (int index = 3; index <= 7; ++index) {
        // Turns a button index into the node's number: 3 gives Skill_3, 4 gives Skill_1, 5 gives
        // Skill_2, 6 gives Skill_4 and 7 gives Skill_5. It must agree with the tags set in
        // initSkillButtons().
        int n = index == 3 ? 3 : index == 6 ? 4 : index == 7 ? 5 : index - 3;
        engine::Node* button = m_cur.setNode->getChildByName("Skill_" + std::to_string(n));
        engine::Node* icon = button != nullptr ? button->getChildByName("Icon") : nullptr;
        if (icon == nullptr) continue;
        nodes::loadFrame(icon, iconOf(hero->getButtonBinding(index), "skill_icon/empty.png"));
        icon->setColor(hero->getButtonState(index) ? kReady : kNotReady);
    }
    if (m_cur.attack != nullptr) {
        // Attack takes its picture from binding 2 and is not tinted by readiness.
        if (auto* icon = m_cur.attack->getChildByName("Attack")) nodes::loadFrame(icon, iconOf(hero->getButtonBinding(2), "skill_icon/axe.png"));
    }
    // Pet skills 11 to 13 are drawn in cells 1 to 3.
    for (int index = 11; index <= 13; ++index) {
        auto* icon = m_cur.setNode->getChildByPath("PetBag/List/Cell_" + std::to_string(index - 10) + "/Pet/Icon");
        if (icon == nullptr) continue;
        nodes::loadFrame(icon, iconOf(hero->getButtonBinding(index), "skill_icon/empty.png"));
        icon->setColor(hero->getButtonState(index) ? kReady : kNotReady);
    }
}

void SkillPanel::showButtonTip(int index) {
    // Moved can arrive many times during one touch; the flag stops the box from being rebuilt each
    // time, until hideButtonTip() clears it.
    if (index < 0 || index >= kButtonCount || m_tipShown[static_cast<size_t>(index)]) return;
    m_tipShown[static_cast<size_t>(index)] = true;
    // The expression and pet-bag buttons have no tip of their own: no box at all.
    if (index != 3 && index != 4 && index != 5 && index != 7) return;
    auto* box = dynamic_cast<engine::ui::Widget*>(m_cur.tips);
    engine::Node* button = index == 3 ? m_cur.skill[3] : index == 4 ? m_cur.skill[1] : m_cur.skill[2];
    if (box == nullptr || button == nullptr) return;
    engine::Node* name = box->getChildByName("Name");
    // Held by the panel too, so a box taken out of the tree leaves no dangling text.
    if (m_tipRichText != nullptr) {
        // Taken out of the old box first, then the panel's own reference is dropped; a new text is
        // built for each tip.
        m_tipRichText->removeFromParent();
        m_tipRichText->release();
    }
    m_tipRichText = engine::ui::RichText::create();
    m_tipRichText->retain();
    m_tipRichText->ignoreContentAdaptWithSize(false);
    // The width is fixed so that the body wraps; the height is read after formatting.
    m_tipRichText->setContentSize(engine::Size(220, 0));
    m_tipRichText->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    box->addChild(m_tipRichText);

    const auto& bsize = button->getContentSize();
    // Places the box one box width to the left of the button's position and one button height
    // above it. A button at (500, 80) with height 90 and a box 240 wide give (260, 170).
    engine::Vec2 at(button->getPosition().x - box->getContentSize().width, button->getPosition().y + bsize.height);
    Hero* hero = Controls::get().getSelfHero();
    const auto* row = hero != nullptr ? skillRow(hero->getButtonBinding(index)) : nullptr;
    std::string title, body;
    if (row != nullptr) {
        title = row->Name;
        body = row->Description;
    } else {
        // Used without a hero or skill row. The body text follows its title by one: index 4 takes
        // 801 and 802, index 3 takes 803 and 804.
        int nameId = index == 3 ? 803 : index == 4 ? 801 : 805;
        title = TextConfigLoader::s_pInstance.getTextByID(nameId);
        body = TextConfigLoader::s_pInstance.getTextByID(nameId + 1);
    }
    nodes::setTextOf<Text, TextBMFont, TextAtlas>(name, title);
    auto* el = engine::ui::RichElementText::create(0, engine::Color3B(189, 189, 189), 255, body, "", 18.f,
                                                   engine::ui::RichElementText::Shadow);
    el->shadowColor = engine::Color3B(0, 0, 0);
    m_tipRichText->pushBackElement(el);
    // Must run before the height is read, since the box is sized from the formatted lines.
    m_tipRichText->formatText();
    float textH = m_tipRichText->getFormattedHeight();
    float nameH = name != nullptr ? name->getContentSize().height : 0.f;
    // The box grows with its text: a body of 60 and a name of 20 give 60 + 20 + 40 = 120. The body
    // is then set at y 70 and the name at 120 - 13 - 20 = 87, so the name has to be placed after
    // the resize.
    box->setContentSize(engine::Size(box->getContentSize().width, textH + nameH + 40.f));
    m_tipRichText->setPosition(box->getContentSize().width * 0.5f, textH + 10.f);
    if (name != nullptr) name->setPositionY(box->getContentSize().height - 13.f - nameH);
    box->setPosition(at);
    box->setVisible(true);
    if (auto* parent = dynamic_cast<engine::ui::Layout*>(box->getParent())) parent->requestDoLayout();
}

// Clears the flags of all buttons, so any tip can open again. Running holds are left alone;
// callers reset those themselves.
void SkillPanel::hideButtonTip() {
    if (m_cur.tips != nullptr) m_cur.tips->setVisible(false);
    m_tipShown.fill(false);
}

// Starts the glow on Skill_1 from the beginning; it plays once and hides again through the
// listener set in addSpine().
void SkillPanel::playSkillSpine() {
    if (m_cur.skillGlow == nullptr) return;
    m_cur.skillGlow->setVisible(true);
    m_cur.skillGlow->setAnimation(0, "animation", false);
}

void SkillPanel::playGuideAni(const std::string& guide, const std::string& path, const std::string& action, float scale) {
    if (guide.empty()) return;
    controls::playGuideOn(m_rootNode->getChildByPath(path), guide, action, scale);
}

void SkillPanel::stopGuideAni(const std::string& guide, const std::string& path) {
    controls::stopGuideOn(m_rootNode->getChildByPath(path), guide);
}

bool SkillPanel::onUpdateSkill(const LogicEventArgs& args) {
    const auto& a = static_cast<const UpdateSkillIconEventArgs&>(args);
    // Events for other entities are ignored, since the panel draws one hero.
    if (a.entityKey == Controls::get().getMainHeroKey()) updateMainHeroSkillIcon();
    return true;
}

bool SkillPanel::onAddPlayInfo(const LogicEventArgs& args) {
    const auto& a = static_cast<const SetPlayerNameEventArgs&>(args);
    const PlayInfo* info = PlayerInfoManager::Instance().getPlayInfoByKey(a.entityKey);
    // Only the player in the local seat affects the mark.
    if (info == nullptr || info->common.seatIndex != Controls::get().getLocalSeatIndex()) return true;
    if (m_cur.skill[2] == nullptr) return true;
    // The mark appears from hero level 5: level 4 hides it.
    if (auto* mark = m_cur.skill[2]->getChildByName("Efeect")) mark->setVisible(info->common.heroLevel > 4);
    return true;
}

// Applies a battle script's list of changes to the panel. It acts on event id 5 for the own entity
// and not while watching; a key of -1 means there is no own entity. Parameters that fail to parse
// change nothing.
bool SkillPanel::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 5 || Controls::get().isWatching()) return true;
    int self = Controls::get().getSelfViewKey();
    if (self == -1 || a.entityKey != self) return true;
    controls::FuncParams params(a.param);
    if (!params.ok()) return true;
    using P = controls::FuncParams;
    for (const auto& opt : params.opts().GetArray()) {
        // An entry with both "guide" and "show" starts or stops a guide animation and is then
        // finished; any other entry changes the node at its path. An entry lacking a needed string
        // is skipped and the rest still run.
        if (P::has(opt, "guide") && P::has(opt, "show")) {
            const char* guide = P::str(opt, "guide");
            const char* path = P::str(opt, "path");
            if (guide == nullptr || path == nullptr) continue;
            if (P::isTrue(opt, "show")) {
                const char* action = P::str(opt, "action");
                double scale = 1.0;
                P::number(opt, "scale", scale);
                playGuideAni(guide, path, action != nullptr ? action : "play", static_cast<float>(scale));
            } else {
                stopGuideAni(guide, path);
            }
            continue;
        }
        const char* path = P::str(opt, "path");
        if (path == nullptr) continue;
        engine::Node* node = m_rootNode->getChildByPath(path);
        if (node == nullptr) continue;
        if (P::has(opt, "ishide")) {
            bool hide = P::isTrue(opt, "ishide");
            node->setVisible(!hide);
            // Showing a panel also makes its buttons the set in use, while hiding one leaves m_cur
            // as it is. Hiding "panel" and showing "panel_2" therefore ends on set 1; if both are
            // shown, the later entry wins.
            if (!hide && std::string(path) == "panel") useSkillButtonsIndex(0);
            if (!hide && std::string(path) == "panel_2") useSkillButtonsIndex(1);
        }
        // Independent of "ishide", so one entry can show a node and set its text together.
        if (const char* text = P::str(opt, "text")) {
            if (auto* t = dynamic_cast<engine::ui::Text*>(node)) t->setString(text);
        }
    }
    return true;
}

/*
 * Puts a page of up to three player slots on screen when a match has ended. show() builds the page
 * from its layout on the first call, then fills the slots through updateHUD() and starts the "in"
 * animation. The players are looked up afresh for each fill, and touch handlers find their player
 * or skill again through the tag set on the pressed node. A friend list change redraws just the
 * follow buttons, through m_followMarks. Leaving goes through close(), which starts "out"; the end
 * of that animation removes the layer.
 */
#include "battle/ui/BattleResultMVP.h"

#include <cstdio>
#include <vector>

#include "battle/match/BattleDataManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ModelNode.h"
#include "battle/ui/ResultSupport.h"
#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/BattleResultCalls.h"

using resultui::bindTouch;
using resultui::child;
using resultui::loadFrame;
using resultui::setText;

namespace {

constexpr const char* kLayout = "Gui/BattleResult_MVP.csb";
constexpr const char* kCardParticle = "Gui/particle/pet/chongji1.plist";

auto& mvpResults() { return ui::neighbours::BattleResults::get(); }
void vis(engine::Node* n, bool visible) { resultui::show(n, visible); }
bool mvpEnded(engine::ui::TouchEventType t) { return t == engine::ui::TouchEventType::Ended; }
// Falls back to seat 0 when there is no network manager, so the player on seat 0 is then treated
// as the own one.
int ownSeat() {
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    return net != nullptr ? net->m_iPlayerIndex : 0;
}
std::string slotPath(int n) { return "Root/Player_" + std::to_string(n); }
// Quality 3 gives "quality_3.png". The longest int takes 11 characters, which with the fixed text
// and the terminator makes 24, so the 32 byte buffer never cuts the name.
std::string qualityFrame(int quality) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "quality_%d.png", quality);
    return buf;
}
// Null has two sources here: an id with no skill row, and a skill row that carries no enhance
// card. Callers treat both as having no card.
const config::skill::EnhanceConfig* cardOfSkill(int skillId) {
    const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(skillId);
    return row != nullptr ? row->Enhance : nullptr;
}

// A dancing model of a resource row's four paths.
ModelNode* danceModel(const config::resource::HeroResourceConfig& res, float scale, bool showExtraLayers) {
    ModelNode* model = ModelNode::create();
    if (model == nullptr) return nullptr;
    model->initNode(res.BodyPath, res.SecondBodyPath, res.RightHandResource, res.LeftHandResource, scale,
                    showExtraLayers, kStyleFront, kStyleFront, true, true);
    // The tilt is set only when getSprite() gives a node for both flags; a model with just one of
    // them still dances, but untilted.
    if (model->getSprite(true) != nullptr && model->getSprite(false) != nullptr)
        model->setModelRotation(engine::Vec3(30.f, 0.f, 0.f));
    model->resetPlayAction(true, kStyleDance, true);
    model->resetPlayAction(false, kStyleDance, true);
    return model;
}

}  // namespace

BattleResultMVP::~BattleResultMVP() = default;

// The page, its handlers and its timeline are made on the first call and reused later, while the
// callback, the closing flag and the slots are renewed on each call. If the layout does not load,
// the method returns before the callback is stored, so onClose is not run.
void BattleResultMVP::show(std::function<void()> onClose) {
    if (m_page == nullptr) {
        m_page = HelpFunc::CreateUINode(kLayout, true);
        if (m_page == nullptr) {
            engine::log("BattleResultMVP: %s did not load", kLayout);
            return;
        }
        addChild(m_page, 0, "ResultMVP");
        m_timeline = engine::LayoutLoader::createTimeline(kLayout);
        if (m_timeline != nullptr) {
            // The timeline runs as an action of the page, so it has to be attached here before
            // play() can move anything.
            m_page->runAction(m_timeline);
            // The clip name must match the one close() plays: this callback is what takes the
            // layer away after the exit animation.
            m_timeline->setAnimationEndCallFunc("out", [this] { action_out_callback(); });
            m_timeline->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
        }
        bindTouch(child(m_page, "Root/Btn_Close"), [this](engine::Ref* s, TouchEventType t) { onClickNext(s, t); });
        ui::common::addBackKeyListener(this, [this] { close(); });
        m_petWindow = child(m_page, "Root/ToolTips");
        vis(m_petWindow, false);
        bindTouch(child(m_petWindow, "Space"),
                  [this](engine::Ref* s, TouchEventType t) { onClickClosePetWindow(s, t); });
    }
    m_onClose = std::move(onClose);
    // Clears the mark left by an earlier close(), which would otherwise make the next close()
    // return at once.
    m_closing = false;
    updateHUD();
    // Opened after updateHUD(), so the slots are already filled when the follow marks are redrawn.
    m_followMarks.open();
    if (m_timeline != nullptr) m_timeline->play("in", false);
}

// The first non-null entry decides the camp and later entries join only if they share it, in the
// order of the register. With camps 2, 1, 2, 2 the result holds the first, third and fourth
// player. The list is not cut to the number of slots, so callers must stop at kSlots themselves.
std::vector<const PlayInfo*> BattleResultMVP::shownPlayers() {
    std::vector<const PlayInfo*> shown;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        if (p == nullptr) continue;
        if (shown.empty() || p->common.camp == shown.front()->common.camp) shown.push_back(p);
    }
    return shown;
}

// Goes through drawFollow() alone, because fillSlot() adds a hero and a pet model to the slot each
// time it runs.
void BattleResultMVP::drawFollowMarks() {
    const std::vector<const PlayInfo*> shown = shownPlayers();
    for (int n = 1; n <= kSlots && n <= static_cast<int>(shown.size()); ++n)
        if (engine::Node* slot = child(m_page, slotPath(n))) drawFollow(slot, *shown[static_cast<size_t>(n - 1)]);
}

void BattleResultMVP::updateHUD() {
    const std::vector<const PlayInfo*> shown = shownPlayers();
    for (int n = 1; n <= kSlots; ++n) {
        engine::Node* slot = child(m_page, slotPath(n));
        if (slot == nullptr) continue;
        // Slots are numbered from 1 and the list from 0. With two players, slot 3 is hidden and
        // slot 2 takes entry 1.
        if (static_cast<int>(shown.size()) < n) {
            slot->setVisible(false);
            continue;
        }
        fillSlot(slot, *shown[static_cast<size_t>(n - 1)]);
    }
}

// Both name labels get the same text and monthCard picks the one that shows. The hero model
// depends on the battle data and on a resource row for its skin; without either the slot is still
// filled, just with no hero.
void BattleResultMVP::fillSlot(engine::Node* slot, const PlayInfo& p) {
    const std::string name = RoleInfoManager::getSimpleName(p.common.nickName);
    setText(slot->getChildByName("Name"), name);
    setText(slot->getChildByName("Name_VIP"), name);
    vis(slot->getChildByName("Name"), !p.monthCard);
    vis(slot->getChildByName("Name_VIP"), p.monthCard);

    engine::Node* heroAnchor = child(slot, "Preview/Hero");
    const BattleData* stats = BattleDataManager::Instance().getBattleDataByKey(p.common.key);
    const auto* res = stats != nullptr ? zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(stats->skin)
                                       : nullptr;
    if (res != nullptr && heroAnchor != nullptr) {
        if (ModelNode* hero = danceModel(*res, kHeroScale, false)) {
            heroAnchor->addChild(hero, 0, "Hero");
            hero->setPosition(resultui::centreOf(heroAnchor));
        }
    }

    fillPetCard(slot, p);
    drawFollow(slot, p);
}

// Sets the whole look of the button from the friend store, so it can be repeated at each friend
// list change. The own player gets the "Self" mark in place of the button.
void BattleResultMVP::drawFollow(engine::Node* slot, const PlayInfo& p) {
    engine::Node* follow = slot->getChildByName("Btn_Follow");
    vis(slot->getChildByName("Self"), false);
    vis(child(follow, "Press/1"), true);
    vis(child(follow, "Press/2"), false);
    if (follow != nullptr) {
        // The seat index travels in the tag, and onClickFollow() turns it back into a player. A
        // negative seat stands for an AI player there, so the sign must be kept.
        follow->setTag(p.common.seatIndex);
        bindTouch(follow, [this](engine::Ref* s, TouchEventType t) { onClickFollow(s, t); });
    }
    if (p.common.seatIndex == ownSeat()) {
        vis(follow, false);
        vis(slot->getChildByName("Self"), true);
        return;
    }
    vis(follow, true);
    const bool followed = mvpResults().isMyFriend(1, p.common.accountId);
    vis(child(follow, "Normal"), !followed);
    vis(child(follow, "Press"), followed);
}

// The card is reached from the first pet id, which is a skill id. With no card the slot gets
// placeholder pictures and text, and the method returns before Btn_Hot is bound or a pet model is
// made.
void BattleResultMVP::fillPetCard(engine::Node* slot, const PlayInfo& p) {
    engine::Node* info = slot->getChildByName("PetInfo");
    if (info == nullptr) return;
    const int skillId = p.pet.ids[0];
    const config::skill::EnhanceConfig* card = cardOfSkill(skillId);
    if (card == nullptr) {
        loadFrame(child(info, "Item/Icon"), "unknow_item.png");
        loadFrame(info->getChildByName("Grade"), "grade_1.png");
        vis(info->getChildByName("Back_S"), false);
        vis(info->getChildByName("Effect_S"), false);
        loadFrame(child(info, "Item/Quality"), "quality_1.png");
        setText(info->getChildByName("Name"), resultui::text(kNoCardText));
        return;
    }
    if (engine::Node* hot = info->getChildByName("Btn_Hot")) {
        // The tag holds the skill id and not the card id, since showPetWindow() looks the card up
        // from the skill again.
        hot->setTag(skillId);
        bindTouch(hot, [this](engine::Ref* s, TouchEventType t) { onClickPetDetail(s, t); });
    }
    loadFrame(child(info, "Item/Icon"), card->Icon);
    // Stars and quality come from the held card, not from the table row. When none is returned,
    // the grade, the S effects and the quality frame stay as they were.
    if (const auto held = mvpResults().heldEnhanceCard(static_cast<int>(card->Id))) {
        if (engine::Node* grade = info->getChildByName("Grade")) {
            grade->setVisible(false);
            // Six stars show the S background and effect, five do not.
            vis(info->getChildByName("Back_S"), held->stars > 5);
            vis(info->getChildByName("Effect_S"), held->stars > 5);
        }
        loadFrame(child(info, "Item/Quality"), qualityFrame(held->quality));
    }
    setText(info->getChildByName("Name"), card->Name);
    engine::Node* petAnchor = child(slot, "Preview/Pet");
    if (card->Model != nullptr && petAnchor != nullptr) {
        if (ModelNode* pet = danceModel(*card->Model, 1.f, true)) {
            petAnchor->addChild(pet, 0, "Pet");
            // Placed at the middle of the anchor's bottom edge: an anchor 200 wide puts the pet at
            // x 100, y 0. The hero uses the anchor's centre instead.
            pet->setPosition(petAnchor->getContentSize().width / 2.f, 0.f);
        }
    }
}

void BattleResultMVP::close() {
    // One close per show: a second press while "out" plays would run the road after it again.
    if (m_closing) return;
    // Set before the callback runs, so a callback that leads back into close() returns at once.
    // The callback is called right after "out" is started, not when it ends.
    m_closing = true;
    if (m_timeline != nullptr) m_timeline->play("out", false);
    if (m_onClose) m_onClose();
}

void BattleResultMVP::onClickNext(engine::Ref*, TouchEventType type) {
    if (mvpEnded(type)) close();
}

// Runs at the end of "out". The layer leaves its parent here and may be destroyed by that, so
// nothing may touch its members afterwards.
void BattleResultMVP::action_out_callback() { removeFromParentAndCleanup(true); }

void BattleResultMVP::onFrameEvent(const std::string& event) {
    // The layout's timeline names the moment of the burst; other frame events are ignored.
    if (event != "Particle") return;
    for (int n = 1; n <= kSlots; ++n) {
        // The particles hang below Effect_S, whose visibility fillPetCard() sets. The burst is
        // added to each slot that has the anchor, without asking whether the effect shows.
        engine::Node* anchor = child(m_page, slotPath(n) + "/PetInfo/Effect_S/Slot_Particle");
        if (anchor == nullptr) continue;
        if (auto* particles = engine::ParticleSystem::create(kCardParticle)) {
            particles->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            particles->setPosition(resultui::centreOf(anchor));
            anchor->addChild(particles);
        }
    }
}

void BattleResultMVP::onClickPetDetail(engine::Ref* sender, TouchEventType type) {
    if (!mvpEnded(type)) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) showPetWindow(n->getTag());
}

// Btn_Hot is bound only where fillPetCard() found a card, so the id passed by a tap has had one.
// For an id without a card the window opens with the content it already has.
void BattleResultMVP::showPetWindow(int heroSkillId) {
    vis(m_petWindow, true);
    const config::skill::EnhanceConfig* card = cardOfSkill(heroSkillId);
    if (card == nullptr || m_petWindow == nullptr) return;
    setText(child(m_petWindow, "Wnd/Title"), card->Name);
    setText(child(m_petWindow, "Wnd/Main/Tips"), card->Description);
    loadFrame(child(m_petWindow, "Wnd/Main/Item/Icon"), card->Icon);
    if (const auto held = mvpResults().heldEnhanceCard(static_cast<int>(card->Id))) {
        vis(child(m_petWindow, "Wnd/Main/Item/Grade"), false);
        loadFrame(child(m_petWindow, "Wnd/Main/Item/Quality"), qualityFrame(held->quality));
    }
}

// The touch type is not looked at, so the first touch event on the space around the window already
// hides it.
void BattleResultMVP::onClickClosePetWindow(engine::Ref*, TouchEventType) { hidePetWindow(); }

void BattleResultMVP::hidePetWindow() { vis(m_petWindow, false); }

// Turns the button's tag back into a player and asks the friend store to follow. The look changes
// only after the request was sent.
void BattleResultMVP::onClickFollow(engine::Ref* sender, TouchEventType type) {
    if (!mvpEnded(type)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    const PlayInfo* p = button != nullptr ? PlayerInfoManager::Instance().getPlayInfoByIndex(button->getTag()) : nullptr;
    // Nothing is sent for an unknown player or one without an account: the button keeps its look.
    if (p == nullptr) return;
    // An AI player has a negative seat and needs no account id, so it is let past the account
    // check and takes its own request.
    const bool ai = p->common.seatIndex < 0;
    if (!ai && p->common.accountId.empty()) return;
    const bool sent = ai ? mvpResults().operateAIFriend(1) : mvpResults().operateFriend(1, p->common.accountId);
    if (!sent) {
        MessageTip::CreateTips(resultui::text(kNotSentText));
        return;
    }
    // Flipped at once for quick feedback; a later friend list update redraws the button from the
    // store through drawFollow().
    vis(button->getChildByName("Normal"), false);
    vis(button->getChildByName("Press"), true);
}

// Leaves at once: no "out" animation is played and the close callback is not run.
void BattleResultMVP::hide() { removeFromParentAndCleanup(true); }

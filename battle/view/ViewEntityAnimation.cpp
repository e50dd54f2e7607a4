// ViewEntity's animation: the per-frame update, position, body actions, walking, chains, shadow and visibility.

#include "battle/view/ViewEntity.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/model/CCustomObject.h"
#include "battle/model/Entity.h"
#include "battle/view/AnimationDataMgr.h"
#include "battle/view/AnimationNames.h"
#include "battle/ui/BloodBar.h"
#include "battle/view/ViewEntityParts.h"
#include "battle/view/ViewLinks.h"
#include "battle/view/ViewSources.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/media/Sprite3D.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/LoadingLayer.h"
#include "ui/common/NodeHelpers.h"
#include "util/HelpFuncText.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"


using engine::Vec2;
using view_entity_detail::look;
using view_entity_detail::viewByKey;
using zeph::xconf::TableConfigs;

// ---------------------------------------------------------------- per frame

float ViewEntity::barHeight() const {
    // An offset of the bar's own wins; otherwise the height depends on the body kind, 55 for a 3D
    // model and 40 for any other.
    if (bloodBar && bloodBar->hasOwnOffset()) return bloodBar->getOwnOffset();
    return is3D ? 55.f : 40.f;
}

// Works from the view's own position, so the bar does not follow by itself and has to be placed
// again after each move. setVisible uses it; on rendered frames updateEntity places the bar by its
// own formula.
void ViewEntity::placeBar() {
    if (!bloodBar) return;
    bloodBar->setPosition(getPositionX(), getPositionY() + barHeight());
}

// The conversation panel is tested first and wins when both panels are visible; it stands 20
// further right than the board. With neither visible the box stays where it was.
void ViewEntity::placeDialogBox() {
    if (!dialogBox) return;
    engine::Node* conv = dialogBox->getChildByName("Tips_Conversation");
    engine::Node* board = dialogBox->getChildByName("Tips_Board");
    if (conv && conv->isVisible())
        dialogBox->setPosition(getPositionX() + 20.f, getPositionY() + 40.f);
    else if (board && board->isVisible())
        dialogBox->setPosition(getPositionX(), getPositionY() + 40.f);
}

// Runs in two parts: the position, body and bar work is skipped for a view that was not rendered
// last frame, while the colour, jump, special feature and dialog timers below run on regardless.
void ViewEntity::updateEntity(float dt) {
    if (pendingArmature) updateCreateArmature(dt);
    if (isHeroEntity() && logicEntity->getEntityType() == Entity::kHero && hopActive) SmallJump(dt);
    // This is last frame's render result, so a view coming into sight starts updating one frame
    // later. A chain always counts as visible, because its place is computed from its two ends.
    const bool vis = (isVisible() && isRenderedInLastFrame()) || logicChain != nullptr;
    nodes::show(bloodBar, vis);
    nodes::show(dialogBox, vis);
    nodes::show(tipsBar, vis);
    nodes::show(shadowRoot, vis);
    if (vis) {
        if (logicChain) {
            updateChain(dt);
        } else {
            // The scale comes in percent: 150 gives 1.5. It is read ahead of the body actions
            // because they apply it to the containers.
            if (logicEntity) bodyScale = logicEntity->getBodyScale() / 100.f;
            updatePosition(dt);
            // Body 1 goes first. When body 0 starts to walk, syncWalk copies the running time of
            // body 1, which must already be playing its new clip by then.
            updateBodyAction(kBody1);
            updateBodyAction(kBody0);
        }
        if (logicEntity && bloodBar) {
            auto& l = look();
            bloodBar->setValue(logicEntity->getBlood());
            bloodBar->setMax(l.getMaxBlood(*logicEntity));
            bloodBar->setValue_Energy(l.getEnergy(*logicEntity));
            bloodBar->setMax_Energy(l.getMaxEnergy(*logicEntity));
            const float h = bloodBar->hasOwnOffset() ? bloodBar->getOwnOffset() : (is3D ? 55.f : 40.f) * (bodyScale - 0.95f);
            bloodBar->setPosition(getPositionX(), getPositionY() + 5.f + 0.75f * h);
            bloodBar->update(dt);
        }
        updateArmatureGrayAndOutline(dt);
        if (logicEntity) {
            hasShadow = look().hasShadow(*logicEntity);
            liftHeight = static_cast<float>(look().getLiftHeight(*logicEntity)) / 100.f;
            shadowScale = static_cast<float>(look().getShadowScale(*logicEntity)) / 100.f;
        }
        // The root goes down by the lift and the inner node up by the same amount, so the body
        // stays in place while the root's origin shifts. A lift value of 3000 becomes 30: root at
        // -30, inner at 30. With liftBody off both are 0.
        bodyRootY = liftBody ? -liftHeight : 0.f;
        if (bodyRoot) bodyRoot->setPositionY(bodyRootY);
        if (bodyInner) bodyInner->setPositionY(-bodyRootY);
        if (shadowRoot) {
            shadowRoot->setPositionY(bodyRootY);
            if (shadowInner) shadowInner->setPositionY(-bodyRootY);
            // The wrapper carries the view's position, because the shadow root's own position is
            // taken up by the lift and the jump.
            if (engine::Node* wrapper = shadowRoot->getParent()) wrapper->setPosition(getPosition());
        }
        updateShodow(dt);
    }
    updateColorEffect(dt, vis);
    // Must come after the root was set to bodyRootY above: during a jump this overwrites that
    // value with the jump height added.
    updateJumpEffect(dt);
    updateSpecialFeature(dt);
    // Above 0 is the time left, 0 means no time limit and below 0 means expired. A countdown that
    // reaches 0 or less is forced to -1, so it cannot be mistaken for "no limit": 16 ms left and a
    // frame of 20 ms give -4, stored as -1.
    if (dialogTimeMs >= 1) {
        dialogTimeMs = korvo_util::saturatingToInt(static_cast<float>(dialogTimeMs) - dt * 1000.f);
        if (dialogTimeMs < 1) dialogTimeMs = -1;
    }
    if (dialogTimeMs < 0) {
        if (dialogBox && dialogBox->isVisible()) dialogBox->setVisible(false);
    } else if (dialogBox) {
        dialogBox->setVisible(vis);
        placeDialogBox();
    }
}

void ViewEntity::SmallJump(float dt) {
    hopPhase += dt * 6.f;
    // The phase grows by 6 per second, so one hop takes a third of a second. The overshoot is
    // dropped and the next hop starts exactly at the base height.
    if (hopPhase >= 2.f) hopPhase = 0.f;
    // Quadratic ease-out over two units: up to 3 at phase 1, back to 0 at phase 2.
    hopOffset = -hopPhase * (hopPhase - 2.f) * 3.f;
    for (auto* c : bodyContainer)
        if (c) c->setPositionY(bodyBaseY + hopOffset);
}

// Height follows start height + speed * t + gravity * t * t / 2. Speed 300 and gravity -600 give
// 150 - 75 = 75 after half a second. The gravity must be negative for the body to come down.
void ViewEntity::updateJumpEffect(float dt) {
    if (!jumpActive) return;
    jumpElapsed += dt;
    const float t = jumpElapsed;
    jumpHeight = jumpStartHeight + jumpStartSpeed * t + t * (t * jumpGravity * 0.5f);
    // The duration ends the jump, not the height. The height is zeroed before the nodes are
    // placed, so this last pass puts body and shadow back on the ground.
    if (t >= jumpDuration) {
        jumpHeight = 0.f;
        jumpStartHeight = 0.f;
        jumpActive = false;
    }
    if (bodyRoot) bodyRoot->setPositionY(jumpHeight + bodyRootY);
    if (shadowRoot) {
        // The shadow slides left and up as the body rises. The squares of the two long factors add
        // up to 1, so the shift is 1.5 times the height: at height 100 it is about -98.6 across
        // and 113 up.
        shadowRoot->setPositionX(jumpHeight * -1.5f * 0.6576565f);
        shadowRoot->setPositionY(bodyRootY + jumpHeight * 1.5f * 0.75331795f);
    }
}

void ViewEntity::updateSpecialFeature(float) {
    // Called for hidden views too, which is what lets this entity reappear once the setting is
    // switched on again.
    if (logicEntity && logicEntity->getConfigId() == kAtkRangeConfigId) setVisible(scene().isAtkRangeOn());
}

// Leaves hopActive and hopPhase alone, so a hop still running moves the containers again at the
// next SmallJump.
void ViewEntity::ResetJump() {
    for (auto* c : bodyContainer)
        if (c) c->setPositionY(bodyBaseY);
    if (bloodBar) bloodBar->setPositionY(bodyBaseY + 40.f);
}

// Jumps straight to the logic position with no glide, for a view whose node may have stood still
// for a while.
void ViewEntity::moveToLogicPosition() {
    if (logicChain) {
        return;  // a chain keeps its node position
    }
    if (!logicEntity) return;
    setPosition(logicEntity->getXPos(), is3D ? logicEntity->getYPos() - k3DOffsetY : logicEntity->getYPos());
}

void ViewEntity::updatePosition(float dt) {
    if (!logicEntity) return;
    auto& s = scene();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return;
    // A follower already placed by its summoner's loop below keeps that place; moving it here as
    // well would set two competing positions. If the summoner has no view, it goes by its own
    // logic position again.
    if (!isHeroEntity() && followPositioned && logicEntity->getSummoner() != -1 &&
        s.getViewEntityByKey(logicEntity->getSummoner()))
        return;
    const Vec2 target(logicEntity->getXPos(), logicEntity->getYPos());
    const Vec2 current = getViewPosition();
    const float d = target.distance(current);
    const int n = s.getLogicFramesThisRender();
    Vec2 next = current;
    // At this distance or more the gap is closed in one step instead of gliding, but only on a
    // render frame in which logic ran. Otherwise the view waits where it is.
    if (d >= g_fPosFixDis) {
        if (n > 0) next = target;
    } else if (n > 0) {
        // Covers two thirds of the gap per axis: from 100 towards 130 gives 120. The clamp keeps
        // the result from passing the target.
        auto glide = [](float c, float t) {
            float v = c + (t - c) * 20.f / 30.f;
            return t >= c ? std::min(v, t) : std::max(v, t);
        };
        next = Vec2(glide(current.x, target.x), glide(current.y, target.y));
    } else {
        // No logic frame ran, so the target is unchanged and the view is carried on by the body's
        // velocity, at 100 view units per physics unit. A velocity of 2 over 0.016 s moves it 3.2.
        const b2Vec2 vel = logicEntity->getVelocity();
        next = Vec2(current.x + vel.x * 100.f * dt, current.y + vel.y * 100.f * dt);
    }
    setPosition(next.x, is3D ? next.y - k3DOffsetY : next.y);
    if (logicEntity->getEntityType() != Entity::kHero) return;
    for (const SFollowedEntity& f : logicEntity->getFollowers()) {
        if (!f.row || !f.row->Follow || !f.row->Follow->Enabled) continue;
        ViewEntity* v = s.getViewEntityByKey(f.key);
        if (!v || !v->logicEntity) continue;
        // Followers keep their logic offset but apply it to the leader's drawn position, so the
        // group moves as one. With the leader at logic 130 and drawn at 120, a follower at logic
        // 150 is drawn at 140.
        const Vec2 rel(v->logicEntity->getXPos() - target.x, v->logicEntity->getYPos() - target.y);
        const Vec2 at = rel + next;
        v->setPosition(at.x, v->is3D ? at.y - k3DOffsetY : at.y);
        v->followPositioned = true;
    }
}

void ViewEntity::updateBodyAction(BodyType body) {
    const int b = body == kBody1 ? 1 : 0;
    if (logicMushroom || !logicEntity || !bodyContainer[b]) return;
    const int a = logicEntity->getAngle(b);
    const int k = logicEntity->getAnimation(b);
    // Clips are touched only when the angle or the animation changes; playing them every frame
    // would restart them.
    if (a != shownAngle[b] || k != shownAnimationType[b]) {
        // Both flags compare with the old values, so they must be worked out before the shown
        // values are overwritten below.
        const bool walkStart = b == 0 && shownAnimationType[b] != 11 && k == 11;
        const bool angleOnly = k == shownAnimationType[b];
        std::string name;
        // Entities that are not heroes always ask for the clip of angle -90, whichever way they
        // face. The returned value becomes the horizontal scale, which mirrors the body when
        // negative.
        int flip = getAnimationName(name, isHeroEntity() ? a : -90, k);
        // Stored even when no name is found, so a state without a clip hides the body once and is
        // not looked up again every frame.
        shownAngle[b] = a;
        shownAnimationType[b] = k;
        if (name.empty()) {
            bodyContainer[b]->setVisible(false);
            nodes::show(shadowContainer[b], false);
        } else {
            bodyContainer[b]->setVisible(true);
            nodes::show(shadowContainer[b], true);
            if (skeleton[b]) {
                skeleton[b]->setAnimation(0, name, true);
            } else if (particle[b]) {
            } else if (model[b]) {
                auto* mgr = AnimationDataMgr::getInstance();
                // A 3D model really turns, with angle -90 as its unrotated pose. That is why flip
                // is set to 1 further down: mirroring would turn it twice.
                model[b]->setRotation3D(engine::Vec3(0, static_cast<float>(a + 90), 0));
                const std::string key =
                    mgr->playModelAnimation(model[b], model[b]->getName(), name, currentModelAnimation[b], false, false);
                // The shadow model is passed the same previous key as the body. For this reason
                // currentModelAnimation is replaced only after both have been started.
                if (shadowModel[b]) {
                    shadowModel[b]->setRotation3D(engine::Vec3(0, static_cast<float>(a + 90), 0));
                    mgr->playModelAnimation(shadowModel[b], shadowModel[b]->getName(), name, currentModelAnimation[b], false,
                                            false);
                }
                if (b == 0) {
                    for (auto* w : weaponModel)
                        if (w) mgr->playModelAnimation(w, w->getName(), name, std::string(), false, false);
                    for (auto* w : shadowWeaponModel)
                        if (w) mgr->playModelAnimation(w, w->getName(), name, std::string(), false, false);
                }
                currentModelAnimation[b] = key;
                if (walkStart) syncWalk();
                flip = 1;
            } else if (armature[b]) {
                auto* anim = armature[b]->getAnimation();
                // Read before play, which starts the new clip from the beginning and would lose
                // the running place.
                const int frame = anim->getCurrentFrameIndex();
                const float percent = anim->getCurrentPercent();
                const float progress = anim->getFrameProgress();
                anim->play(name, 0, 1);
                if (shadowArmature[b]) shadowArmature[b]->getAnimation()->play(name, 0, 1);
                if (angleOnly) {
                    // A turn keeps the running cycle: back to where the old direction was.
                    for (auto* arm : {armature[b], shadowArmature[b]}) {
                        if (!arm) continue;
                        arm->getAnimation()->gotoAndPlay(frame);
                        arm->getAnimation()->setCurrentPercent(percent);
                        arm->getAnimation()->setFrameProgress(progress);
                    }
                }
                if (walkStart) syncWalk();
            }
            bodyContainer[b]->setScaleX(static_cast<float>(flip) * bodyScale);
            bodyContainer[b]->setScaleY(bodyScale);
            if (shadowRoot) {
                shadowRoot->setScaleX(static_cast<float>(flip));
                // The skew changes sign together with the mirroring: -20 for flip 1 and 20 for
                // flip -1.
                shadowRoot->setSkewX(static_cast<float>(flip) * -20.f);
            }
        }
        // Walking on body 1 switches the hop on, and updateEntity then runs it through SmallJump
        // for heroes. Leaving the walk clears the phase and puts both containers back at base
        // height, so no body is left hanging in mid-hop.
        if (b == 1 && isHeroEntity()) {
            if (k == 11) {
                hopActive = true;
            } else if (hopActive) {
                hopActive = false;
                hopPhase = 0.f;
                for (auto* c : bodyContainer)
                    if (c) c->setPositionY(bodyBaseY);
            }
        }
    }
    // Checked on every call, outside the change test, because slots 3 and 4 can change while the
    // body's own animation does not. The order is crossed: slot 3 governs weapon 1 and slot 4
    // weapon 0.
    if (b == 0) {
        nodes::show(weaponModel[1], logicEntity->getAnimation(3) != 41);
        nodes::show(weaponModel[0], logicEntity->getAnimation(4) != 41);
    }
}

// Sets body 0 to the point body 1 has reached in its cycle, so both halves walk in step. Body 1 is
// never changed.
void ViewEntity::syncWalk() {
    if (logicMushroom) return;
    if (is3D) {
        if (!model[0] || !model[1] || !bodyContainer[0] || !bodyContainer[1]) return;
        auto* a0 = dynamic_cast<engine::ActionInterval*>(model[0]->getActionByTag(AnimationDataMgr::kClipTag));
        auto* rep0 = model[0]->getActionByTag(AnimationDataMgr::kClipTag);
        auto* rep1 = model[1]->getActionByTag(AnimationDataMgr::kClipTag);
        (void)a0;
        auto* f0 = dynamic_cast<engine::RepeatForever*>(rep0);
        auto* f1 = dynamic_cast<engine::RepeatForever*>(rep1);
        // Only looping clips can be lined up; if either body plays something else, both are left
        // as they are.
        if (!f0 || !f1) return;
        auto* in0 = f0->getInnerAction();
        auto* in1 = f1->getInnerAction();
        if (!in0 || !in1) return;
        // The clip is stepped once at time zero, then given body 1's elapsed time and stepped by
        // zero again, which shows the new pose without letting time pass. With body 1 at 0.4 s,
        // body 0 carries on from 0.4 s.
        in0->setElapsed(0.f);
        in0->step(0.f);
        in0->setElapsed(in1->getElapsed());
        in0->step(0.f);
        return;
    }
    if (!bodyContainer[0] || !bodyContainer[1]) return;
    auto copy = [](engine::Armature* to, engine::Armature* from) {
        if (!to || !from) return;
        to->getAnimation()->gotoAndPlay(from->getAnimation()->getCurrentFrameIndex());
        to->getAnimation()->setCurrentPercent(from->getAnimation()->getCurrentPercent());
        to->getAnimation()->setFrameProgress(from->getAnimation()->getFrameProgress());
    };
    copy(armature[0], armature[1]);
    if (shadowContainer[0] && shadowContainer[1]) copy(shadowArmature[0], shadowArmature[1]);
}

namespace {

// The offset of one chain end: distance from the value (hundredths, whole units only).
Vec2 chainOffset(const config::skill::PositionValue* pv, const ViewEntity* end) {
    if (!pv || !pv->Distance) return Vec2();
    const int value = pv->Distance->Base;
    // Anything below one whole unit means no offset, and the integer division drops the rest: 250
    // gives a distance of 2.
    if (value < 100) return Vec2();
    const float distance = static_cast<float>(value / 100);
    float rad = 0.f;
    // Here the row's angle is added to the way the entity faces, so the offset turns with it.
    // Facing 90 with a row angle of 0 and a distance of 2 gives (0, 2). An end without an entity
    // counts as facing 0.
    if (pv->Mode == 1) {
        const int deg = (end && end->logicEntity ? end->logicEntity->getAngle(0) : 0) + pv->Angle;
        rad = static_cast<float>(deg) * 3.14159265f / 180.f;
    } else if (pv->Mode == 7) {
        rad = static_cast<float>(pv->Angle);
    } else {
        return Vec2();
    }
    return Vec2(distance * std::cos(rad), distance * std::sin(rad));
}

// A view that is not rendered skips updatePosition and its node goes stale, so the chain takes
// such an end from the logic position instead.
Vec2 chainEndPoint(const ViewEntity* v) {
    const Vec2 node = v->getViewPosition();
    if ((v->isVisible() && v->isRenderedInLastFrame()) || v->logicChain) return node;
    if (v->logicEntity) return Vec2(v->logicEntity->getXPos(), v->logicEntity->getYPos());
    return node;
}

}  // namespace

void ViewEntity::updateChain(float) {
    if (!logicChain) return;
    ViewEntity* a = viewByKey(logicChain->getKeyA());
    ViewEntity* b = viewByKey(logicChain->getKeyB());
    // With either end gone the chain keeps its last place and stretch.
    if (!a || !b) return;
    const auto* fn = logicChain->getFunctionConfig();
    Vec2 offA, offB;
    if (fn) {
        offA = chainOffset(fn->StartOffset.get(), a);
        offB = chainOffset(fn->EndOffset.get(), b);
        // With this flag the link and its caps take the opacity of end B and fade along with it.
        if (fn->Flag2) {
            for (auto* arm : {armature[0], chainCapStart, chainCapEnd})
                if (arm) arm->setOpacity(b->opacity);
        }
    }
    const Vec2 p = chainEndPoint(a) + offA;
    const Vec2 q = chainEndPoint(b) + offB;
    // The node sits halfway between the ends, so the link has to stretch evenly to both sides.
    setPosition((p.x + q.x) / 2.f, (p.y + q.y) / 2.f);
    const float width = localBounds[2] - localBounds[0];
    // A link of no width cannot be stretched: it keeps its own size.
    bodyScale = width > 0.f ? q.distance(p) / width : 1.f;
    if (bodyContainer[0]) bodyContainer[0]->setScaleX(bodyScale);
    // The factor turns radians into degrees and reverses the direction of rotation. With p
    // straight above q the result is -90.
    if (bodyRoot) bodyRoot->setRotation(std::atan2(p.y - q.y, p.x - q.x) * -57.29578f);
    if (chainCapStart && chainCapEnd) {
        // The caps are moved to the ends of the stretched link, not scaled themselves. A width of
        // 150 and ends 300 apart give a scale of 2 and caps at -150 and 150.
        chainCapStart->setPositionX(bodyScale * width * -0.5f);
        chainCapEnd->setPositionX(bodyScale * width * 0.5f);
    }
}

void ViewEntity::updateShodow(float) {
    if (!shadowSprite) return;
    float x, y;
    // With the setting on, the shadow of an entity stands at its logic position, not at the
    // smoothed position of the view. A view without an entity, or a chain, uses its node and adds
    // back the 3D offset.
    if (g_bIsShadowEntity) {
        if (logicChain || !logicEntity) {
            x = getPositionX();
            y = getPositionY() + (is3D ? k3DOffsetY : 0.f) + bodyRootY;
        } else {
            x = logicEntity->getXPos();
            y = logicEntity->getYPos() + bodyRootY;
        }
    } else {
        x = getPositionX();
        y = getPositionY() + bodyRootY;
    }
    shadowSprite->setPosition(x, y);
    shadowSprite->setScale(shadowScale);
    if (isHeroEntity()) {
        // For heroes the flat sprite gives way to the other shadow when high shadows are on.
        shadowSprite->setVisible(!scene().isHighShadowOn());
        nodes::show(shadowRoot, isVisible());
    }
}

void ViewEntity::setVisible(bool v) {
    // Nothing below runs without a real change, so repeated calls cost little and do not move the
    // bar or the dialog box.
    if (v == isVisible()) return;
    engine::Node::setVisible(v);
    if (bloodBar) {
        bloodBar->setVisible(v);
        placeBar();
    }
    if (dialogBox) {
        dialogBox->setVisible(v);
        placeDialogBox();
    }
    const bool shaped = isCustomShape();
    for (int b = 0; b < 2; ++b) {
        // A custom shape leaves its armature and model untouched here; its tiles are switched in
        // testRenderRect.
        if (!shaped) {
            nodes::show(armature[b], v);
            nodes::show(model[b], v);
        }
        nodes::show(skeleton[b], v);
        nodes::show(particle[b], v);
        nodes::show(shadowArmature[b], v);
        nodes::show(shadowModel[b], v);
    }
}

// The test stores its answer and may move the node, which this const override could not do
// directly.
bool ViewEntity::checkInRenderRect() const { return const_cast<ViewEntity*>(this)->testRenderRect(); }

bool ViewEntity::testRenderRect() {
    // One answer per render frame: layer nodes and the view's own visit both ask.
    const unsigned long long frame = engine::Director::getInstance().getRenderer().getFrame();
    if (frame == rectFrame_) return rectResult_;
    // True only if the view was drawn in the frame just before this one, which is how entering and
    // leaving the screen are told apart below.
    const bool wasRendered = frame > 0 && getLastRenderedFrame() + 1 == frame;
    Vec2 p;
    const bool followed = logicEntity && logicEntity->getKey() == scene().getMainHeroKey();
    // The main hero and chains are tested where they are drawn. Other entities are tested by logic
    // position, because a culled view no longer moves its node and would never be found back on
    // screen.
    if (!logicEntity || followed || logicChain)
        p = getViewPosition();
    else
        p = Vec2(logicEntity->getXPos(), logicEntity->getYPos());
    const Vec2 w = worldNode ? worldNode->getPosition() : Vec2();
    // The visible area in world coordinates runs from -w to cullSize - w: with the world at x -500
    // and a width of 1280 that is 500 to 1780. Bounds that just touch an edge still count as
    // inside.
    const bool inside = !(p.x + cullBounds[0] > cullSize.width - w.x) && !(p.x + cullBounds[2] < -w.x) &&
                        !(p.y + cullBounds[1] > cullSize.height - w.y) && !(p.y + cullBounds[3] < -w.y);
    // On entering, the node is put at its logic position at once; otherwise it would appear where
    // it was last drawn and glide across.
    if (inside && !wasRendered) {
        for (auto* t : shapeTiles) t->setVisible(true);
        moveToLogicPosition();
    } else if (!inside && wasRendered) {
        for (auto* t : shapeTiles) t->setVisible(false);
    }
    rectFrame_ = frame;
    rectResult_ = inside;
    return inside;
}

void ViewEntity::setHeroShadowVisible(bool v) {
    // Hides the inner node and not the root, since updateEntity sets the root's visibility again
    // every frame.
    if (shadowRoot) nodes::show(shadowInner, v);
}

void ViewEntity::resetViewPos() { moveToLogicPosition(); }

void ViewEntity::SetPos(float x, float y) {
    // Moves only the mushroom sprite; for a view without one the call does nothing.
    if (mushroomSprite) mushroomSprite->setPosition(x, y);
}

void ViewEntity::checkMushroomVisibility(float) {
    if (!mushroomSprite) return;
    const Vec2 w = worldNode ? worldNode->getPosition() : Vec2();
    const Vec2 p = mushroomSprite->getPosition();
    // Tests the sprite's position as a single point, without its size, unlike the bounds used in
    // testRenderRect.
    const bool in = p.x >= -w.x && p.x <= cullSize.width - w.x && p.y >= -w.y && p.y <= cullSize.height - w.y;
    mushroomSprite->setVisible(in);
}

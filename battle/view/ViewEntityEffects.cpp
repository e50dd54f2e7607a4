// ViewEntity's overhead bar and effects: the reactions to the battle's effect events, the blood bar, tips bar and dialog bubble.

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
using zeph::xconf::TableConfigs;

// ---------------------------------------------------------------- effect reactions

void ViewEntity::onHurtFrom(const ViewEntity* attacker) {
    // Turns a hit into two reactions: a short skew and squash of the body away from rest, aimed by
    // the attacker's direction, and the default hurt tint when one is configured.
    if (!attacker) return;
    const Vec2 me = getPosition(), them = attacker->getPosition();
    // The bearing runs from this view to the attacker, in whole degrees from -180 to 180; 57.29578
    // converts radians to degrees.
    const int angle = static_cast<int>(std::atan2(them.y - me.y, them.x - me.x) * 57.29578f);
    config::skill::FunctionHurtTransform t;
    // The globals are in seconds while the row counts frames at 30 per second, and the cast drops
    // the fraction: 0.05 s gives 1.5, so 1 frame. The row lives on the stack, which is enough
    // because onHeroHurtTransform turns its numbers into action durations before returning.
    t.InFrames = static_cast<int>(g_fHitEffectTime1 * 30.f);
    t.HoldFrames = 0;
    t.OutFrames = static_cast<int>(g_fHitEffectTime2 * 30.f);
    onHeroHurtTransform(&t, angle);
    // A colour effect already running keeps its place unless the default row has Override set;
    // onHeroChangeColor applies the same rule to the rows that reach it from elsewhere.
    if (g_DefaultHurtChangeColorConfig && (!colorEffectActive || g_DefaultHurtChangeColorConfig->Override))
        onHeroChangeColor(g_DefaultHurtChangeColorConfig, false);
}

// Skews and stretches bodyRoot by the direction of the hit, then brings it back to skew 0 and
// scale 1. Hits that come while a hurt action is still running are dropped, so rapid hits do not
// restart the motion.
void ViewEntity::onHeroHurtTransform(const config::skill::FunctionHurtTransform* row, int angle) {
    if (!row || !bodyRoot || bodyRoot->getActionByTag(kHurtTag)) return;
    // Brings atan2's negative half into 0 to 359, so -90 becomes 270 and the quadrant tests below
    // need no signs.
    const int e = angle < 0 ? angle + 360 : angle;
    const int i = e % 90;
    float f = static_cast<float>(i) / 90.f;
    // Makes f the share of the vertical: 0 at 0 and 180 degrees, 1 at 90 and 270. At 120 degrees i
    // is 30, so f goes from 0.33 to 0.67. Without the flip the second and fourth quadrants would
    // run backwards and jump at their borders.
    if ((e >= 90 && e < 180) || (e >= 270 && e < 360)) f = 1.f - f;
    // The sign of the skew follows the left or right side of the hit and the sign of the squash
    // follows the upper or lower side. At 120 degrees the skew is a third of g_fHitEffectSkew and
    // the height shrinks by two thirds of g_fHitEffectScale.
    const float skew = e >= 90 && e < 270 ? g_fHitEffectSkew : -g_fHitEffectSkew;
    const float squash = e >= 0 && e < 180 ? -g_fHitEffectScale : g_fHitEffectScale;
    const float in = static_cast<float>(row->InFrames) / 30.f;
    const float hold = static_cast<float>(row->HoldFrames) / 30.f;
    const float out = static_cast<float>(row->OutFrames) / 30.f;
    using namespace engine;
    // Both sequences use the same three durations, so skew and scale move in step and end
    // together.
    auto* skewSeq = Sequence::create({SkewTo::create(in, skew * (1.f - f), 0.f), DelayTime::create(hold), SkewTo::create(out, 0.f, 0.f)});
    auto* scaleSeq =
        Sequence::create({ScaleTo::create(in, 1.f, 1.f + squash * f), DelayTime::create(hold), ScaleTo::create(out, 1.f, 1.f)});
    Action* both = Spawn::create({skewSeq, scaleSeq});
    // The tag goes on the outer Spawn because that is the action given to bodyRoot, and the check
    // at the top of the method looks it up there.
    both->setTag(kHurtTag);
    bodyRoot->runAction(both);
}

// Scales the body to the row's percentages, holds, and returns to 1. A second call while one is
// running is ignored unless the row has Restart, in which case the old action is stopped first so
// that two do not drive the scale together.
void ViewEntity::onHeroXYTransform(const config::skill::FunctionXYTransform* row) {
    if (!row || !bodyRoot) return;
    if (bodyRoot->getActionByTag(kXYTag)) {
        if (!row->Restart) return;
        bodyRoot->stopActionByTag(kXYTag);
    }
    using namespace engine;
    // Frames become seconds at 30 per second and scales are percentages: ScaleX 120 with InFrames
    // 15 reaches 1.2 in half a second.
    Action* a = Sequence::create({ScaleTo::create(static_cast<float>(row->InFrames) / 30.f, row->ScaleX / 100.f, row->ScaleY / 100.f),
                                  DelayTime::create(static_cast<float>(row->HoldFrames) / 30.f),
                                  ScaleTo::create(static_cast<float>(row->OutFrames) / 30.f, 1.f, 1.f)});
    a->setTag(kXYTag);
    bodyRoot->runAction(a);
}

// The row gives only the air time and whether a jump may start in mid-air; the gravity is the
// global one, and AllowInAir becomes keepHeight.
void ViewEntity::onHeroInitSpeedZ(const config::skill::FunctionZInitSpeedForHeight* row) {
    if (row) onHeroJump(g_fJumpGravity, row->AirFrames, row->AllowInAir);
}

// Sets up a jump that lasts a given number of frames, working the start speed back from the
// duration. In mid-air it is ignored unless keepHeight is set, and then the new jump begins at the
// present height.
void ViewEntity::onHeroJump(float gravity, int frames, bool keepHeight) {
    const float d = static_cast<float>(frames) / 30.f;
    float start = 0.f;
    if (jumpActive) {
        if (!keepHeight) return;
        start = jumpHeight;
    }
    // Returning here also keeps d from being a zero divisor below, and leaves the fields of a
    // running jump as they were.
    if (!(d > 0.f)) return;  // a jump of no time lands at once
    jumpStartHeight = start;
    jumpElapsed = 0.f;
    jumpGravity = gravity;
    jumpDuration = d;
    // Solves start + v * d + gravity * d * d / 2 = 0 for v, so the height is back at zero exactly
    // after d seconds. With gravity -20 and 30 frames, v is 10 from the ground and 8 from a height
    // of 2. Upward speed needs a negative gravity.
    jumpStartSpeed = (d * (gravity * -0.5f * d) - start) / d;
    jumpActive = true;
}

// Loads the timeline and target that updateColorEffect then plays. A running effect is replaced
// only by a row with Override, and the replacement starts from time zero.
void ViewEntity::onHeroChangeColor(const config::skill::FunctionChangeColor* row, bool dark) {
    if (!row) return;
    if (colorEffectActive && !row->Override) return;
    // The three marks are running totals in seconds, not lengths: FadeIn 15, Hold 30 and FadeOut
    // 15 give 0.5, 1.5 and 2.0.
    colorFadeInEnd = static_cast<float>(row->FadeIn) / 30.f;
    // A Hold of -1 means hold without a practical end: 2^31 frames is over two years. The value
    // does not fit an int, hence the double.
    const double hold = row->Hold == -1 ? 2147483648.0 : static_cast<double>(row->Hold);
    colorHoldEnd = colorFadeInEnd + static_cast<float>(hold / 30.0);
    colorFadeOutEnd = colorHoldEnd + static_cast<float>(row->FadeOut) / 30.f;
    colorElapsed = 0.f;
    // A missing Tint reads as -1 in all four channels, which the test below treats as no colour
    // given.
    const int r = row->Tint ? row->Tint->Red : -1, g = row->Tint ? row->Tint->Green : -1,
              bl = row->Tint ? row->Tint->Blue : -1, a = row->Tint ? row->Tint->Alpha : -1;
    auto byte = [](int v) { return static_cast<uint8_t>(v); };
    // One channel other than -1 is enough to make this a colour change at full opacity. With dark
    // set, or with no colour, the row only changes opacity, taken from its alpha.
    if (!dark && (!(r == -1 && g == -1) || bl != -1)) {
        // An unset channel wraps from -1 to 255, so a tint of -1, -1, 40 becomes 255, 255, 40.
        colorTarget = engine::Color4B(byte(r), byte(r == -1 && g == -1 ? 255 : g), byte(bl), byte(a));
        colorTargetOpacity = 255;
    } else {
        colorTarget = engine::Color4B(0, 0, 0, 0);
        colorTargetOpacity = byte(a);
    }
    colorEffectActive = true;
}

// Advances the effect and writes the resulting colour and opacity to the parts of the view. It
// blends in from white at full opacity, holds the target, then blends back.
void ViewEntity::updateColorEffect(float dt, bool visible) {
    if (!colorEffectActive) return;
    // Time runs on while the view is not visible, so a view that comes back picks up at the right
    // moment. The effect stays active until a visible update gets past its end, which ensures the
    // closing values are written.
    colorElapsed += dt;
    if (!visible) return;
    const float t = colorElapsed;
    const engine::Color4B T = colorTarget;
    const int O = colorTargetOpacity;
    engine::Color4B c;
    int o;
    if (t < colorFadeInEnd) {
        // A FadeIn of 0 does not enter this branch, so the division has a non-zero divisor; the
        // fade-out below is guarded by its own range in the same way.
        const float k = t / colorFadeInEnd;
        // Colour channels start at 255 while the alpha beside them starts at 0: halfway, a target
        // channel of 55 gives 155 and a target alpha of 200 gives 100.
        auto ch = [&](int tv) { return static_cast<uint8_t>(static_cast<int>(k * static_cast<float>(tv - 255) + 255.f)); };
        c = engine::Color4B(ch(T.r), ch(T.g), ch(T.b), static_cast<uint8_t>(static_cast<int>(k * T.a)));
        o = static_cast<int>(k * static_cast<float>(O - 255) + 255.f);
    } else if (t < colorHoldEnd) {
        c = T;
        o = O;
    } else if (t < colorFadeOutEnd) {
        const float k = (t - colorHoldEnd) / (colorFadeOutEnd - colorHoldEnd);
        auto ch = [&](int tv) { return static_cast<uint8_t>(static_cast<int>(static_cast<float>(tv) + k * static_cast<float>(255 - tv))); };
        c = engine::Color4B(ch(T.r), ch(T.g), ch(T.b), static_cast<uint8_t>(static_cast<int>(T.a - k * T.a)));
        o = static_cast<int>(static_cast<float>(O) + k * static_cast<float>(255 - O));
    } else {
        // Full opacity is written one last time before the flag drops; from the next frame the
        // method returns at its first line.
        c = engine::Color4B(0, 0, 0, 255);
        o = 255;
        colorEffectActive = false;
    }
    o = std::clamp(o, 0, 255);
    const auto ob = static_cast<uint8_t>(o);
    opacity = ob;
    // Slots 0 and 1 are the two bodies of the view, and each may hold an armature, skeleton,
    // particle or model, so each pointer is tested.
    for (int b = 0; b < 2; ++b) {
        if (armature[b]) {
            armature[b]->setAddColor(c);
            armature[b]->setOpacity(ob);
        }
        if (skeleton[b]) skeleton[b]->setOpacity(ob);
        // Particles are only switched on or off here, with the cut at opacity 1, rather than
        // faded.
        if (particle[b]) particle[b]->setVisible(o > 1);
        if (model[b]) {
            model[b]->setAddColor(c);
            model[b]->setOpacity(ob);
        }
    }
    if (mushroomSprite) mushroomSprite->setOpacity(ob);
    for (auto* w : weaponModel)
        if (w) {
            w->setAddColor(c);
            w->setOpacity(ob);
        }
    // The bar, tips and bubble do not fade either: they stay up until the opacity reaches 0.
    nodes::show(bloodBar, o != 0);
    nodes::show(tipsBar, o != 0);
    nodes::show(dialogBox, o != 0);
    if (shadowSprite) shadowSprite->setOpacity(ob);
    // The view's own visibility is included so that an effect running on a hidden view does not
    // bring its shadow back.
    nodes::show(shadowRoot, isVisible() && o > 1);
    // Attached models are hidden through their parent, the attach node, so anything else under
    // that node goes with them.
    if (attachedModels)
        for (auto& [tag, info] : *attachedModels)
            if (info->model && info->model->getParent()) info->model->getParent()->setVisible(o > 1);
}

void ViewEntity::onArmatureGrayAndOutline(const IntPointEventArgs& args) {
    // The event carries an untyped pointer, so the sender must pass a FunctionChangeColor2 row.
    const auto* row = static_cast<const config::skill::FunctionChangeColor2*>(args.pointer);
    if (!row) return;
    // The request is built from copied values and queued; updateArmatureGrayAndOutline applies and
    // frees it. Each of the row's three parts is optional, and a missing one leaves the request's
    // defaults in place.
    auto* r = new HeroChangeColor2EventArgs();
    r->entityKey = args.value;
    r->bodyIndex = row->Body;
    r->layerIndex = row->Layer;
    if (row->Outline) {
        r->colorPart = row->Outline->Enabled;
        r->colorA[0] = row->Outline->Red;
        r->colorA[1] = row->Outline->Green;
        r->colorA[2] = row->Outline->Blue;
    }
    if (row->Grey) {
        r->applyTo3D = row->Grey->Enabled;
        r->secondColor = row->Grey->Grey;
        r->colorB[0] = row->Grey->Red;
        r->colorB[1] = row->Grey->Green;
        r->colorB[2] = row->Grey->Blue;
    }
    if (row->Visibility) {
        r->bonePart = row->Visibility->Enabled;
        r->boneVisible = row->Visibility->Visible;
    }
    pendingGrayOutline.push_back(r);
}

void ViewEntity::updateArmatureGrayAndOutline(float) {
    for (auto* r : pendingGrayOutline) {
        // Taking ownership first frees the request on every path, including the continues below.
        // The list then holds dead pointers until it is cleared after the loop, so nothing may
        // read it in between.
        std::unique_ptr<HeroChangeColor2EventArgs> req(r);
        if (req->bodyIndex != 0 && req->bodyIndex != 1) continue;
        const int b = req->bodyIndex;
        // Both bodies must be armatures even though only the one named by the request is changed.
        if (armature[0] && armature[1]) {
            engine::Bone* bone = armature[b]->getBone("Layer" + std::to_string(req->layerIndex));
            if (!bone) continue;
            bone->setVisible(req->boneVisible);
            // With a second colour, colorA goes to the first slot and colorB to the second; colorB
            // is in percent, so 50 becomes 127.5. Without one, colorA moves to the second slot and
            // the two change values swap signs.
            if (req->secondColor) {
                bone->colorMode = 2;
                bone->changeColor = 1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor[i] = static_cast<float>(req->colorA[i]);
                bone->changeColor2 = -1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor2[i] = static_cast<float>(req->colorB[i]) * 255.f / 100.f;
            } else {
                bone->colorMode = 1;
                bone->changeColor = -1.f;
                bone->changeColor2 = 1.f;
                for (int i = 0; i < 3; ++i) bone->baseColor2[i] = static_cast<float>(req->colorA[i]);
            }
        } else if (model[0] && model[1] && req->applyTo3D) {
            // The colour here comes from the row's Outline part, while applyTo3D and the last
            // component come from its Grey part, so a row without an enabled Grey has no effect on
            // models.
            model[b]->setBossColor(engine::Color4B(static_cast<uint8_t>(req->colorA[0]), static_cast<uint8_t>(req->colorA[1]),
                                                   static_cast<uint8_t>(req->colorA[2]), req->secondColor ? 1 : 0));
        }
    }
    pendingGrayOutline.clear();
}

void ViewEntity::onPlaySound(int soundId, bool play) {
    const auto* row = TableConfigs::get<config::resource::SoundResourceConfig>(soundId);
    if (!row) return;
    auto& s = scene();
    // This one sound is kept to the view of the followed hero; other views ignore it.
    if (row->Id == kFollowedHeroSound && getKey() != s.getMainHeroKey()) return;
    float volume = 1.f;
    if (row->Positional) {
        if (!worldNode) return;
        // The screen centre expressed in map coordinates: with half sizes 480 and 320 and the map
        // at -1000, -500, it is 1480, 820.
        const Vec2 centre = Vec2(halfWinSize.width, halfWinSize.height) - worldNode->getPosition();
        const float d = getPosition().distance(centre);
        if (d > 400.f) return;
        // Volume falls linearly from 1 at the screen centre to 0 at 400 units; at 100 units it is
        // 0.75.
        volume = 1.f - d / 400.f;
    }
    // Each view keeps one record per sound id, so playing the same sound again stops the earlier
    // instance instead of layering over it. An instanceId of -1 means there is nothing to stop.
    AudioInfo* info = nullptr;
    for (auto* a : sounds)
        if (a->soundId == soundId) info = a;
    if (!info) {
        info = new AudioInfo{soundId, -1};
        sounds.push_back(info);
    }
    if (play) {
        if (info->instanceId >= 0) s.stopEventById(info->instanceId);
        info->instanceId = playSound(row->ResourcePath, false, volume);
    } else {
        if (info->instanceId >= 0) s.stopEventById(info->instanceId);
        info->instanceId = -1;
    }
}

// Returns the instance id, or -1 when sound effects are off, which onPlaySound stores as nothing
// playing. The unnamed flag is ignored.
int ViewEntity::playSound(const std::string& path, bool, float volume) {
    auto& s = scene();
    return s.isSoundEffectOn() ? s.playEvent(path, volume) : -1;
}

void ViewEntity::onAttachModel(int functionId, int tag) {
    const auto* row = TableConfigs::get<config::skill::FunctionAttachModel>(functionId);
    // Body indexes the two-slot model array, so anything but 0 or 1 is refused before the lookup.
    if (!row || !row->Model || row->Body < 0 || row->Body > 1) return;
    engine::Sprite3D* owner = model[row->Body];
    if (!owner || !owner->hasAttachPoint(row->AttachNode)) return;
    const std::string path = row->Model->BodyPath;
    engine::Sprite3D* m = engine::Sprite3D::create(path);
    if (!m) return;
    m->setBlendPremultipliedAlpha(true);
    // The tag is the handle for removal: onRemoveModel finds the record by it and then the child
    // under the attach node.
    m->setTag(tag);
    m->setName(path);
    m->setPosition3D(engine::Vec3(0, 0, 0));
    m->setRotation3D(engine::Vec3(0, 0, 0));
    m->setScale(1.f);
    m->setCullFaceEnabled(false);
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    owner->getAttachNode(row->AttachNode)->addChild(m);
    if (!attachedModels) {
        attachedModels = std::make_unique<std::map<int, AttachedModelInfo*>>();
    }
    // The map holds raw pointers, so the record created here must be deleted by hand when it is
    // erased.
    if (!attachedModels->count(tag)) attachedModels->emplace(tag, new AttachedModelInfo{row->Body, row->AttachNode, m});
    AnimationDataMgr::getInstance()->playModelAnimation(m, path, "stand_0", std::string(), true, false);
}

void ViewEntity::onRemoveModel(int tag) {
    if (!attachedModels) return;
    auto it = attachedModels->find(tag);
    if (it == attachedModels->end()) return;
    AttachedModelInfo* info = it->second;
    engine::Sprite3D* owner = info->bodyIndex >= 0 && info->bodyIndex <= 1 ? model[info->bodyIndex] : nullptr;
    if (!owner || !owner->hasAttachPoint(info->attachPoint)) return;
    // The model and its record go together, because updateColorEffect follows the model pointer of
    // every record left in the map.
    owner->getAttachNode(info->attachPoint)->removeChildByTag(tag, true);
    delete info;
    attachedModels->erase(it);
}

void ViewEntity::onDemonChanged() {
    // Without a demon texture the models keep what they wear; onDemonReset is the counterpart that
    // puts the base texture back.
    if (demonTexturePath.empty()) return;
    for (auto* m : model)
        if (m) m->setTexture(demonTexturePath);
}

void ViewEntity::onDemonReset() {
    if (baseTexturePath.empty()) return;
    for (auto* m : model)
        if (m) m->setTexture(baseTexturePath);
}

void ViewEntity::onArmatureLayerShow(int layerIndex, bool show) {
    // Applies to both armatures and skips one that lacks the layer's bone; the bone for layer 3 is
    // named Layer3.
    for (auto* a : armature)
        if (a)
            if (engine::Bone* bone = a->getBone("Layer" + std::to_string(layerIndex))) bone->setVisible(show);
}

void ViewEntity::showDemonFlag() {
    if (!bloodBar || bloodBar->isHidden()) return;
    engine::Node* flag = bloodBar->getMarkerIcon();
    if (!flag) return;
    // The icon is shown before the followed hero is looked up, so with no such hero it still
    // appears, with the texture it already has.
    flag->setVisible(true);
    auto& s = scene();
    ViewEntity* main = s.hasGameScene() && s.hasWorldLayer() ? s.getViewEntityByKey(s.getMainHeroKey()) : nullptr;
    if (!main) return;
    // The picture depends on the watcher: the alliance icon when this view shares the followed
    // hero's camp, the other one otherwise.
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(flag))
        icon->loadTexture(getCamp() == main->getCamp() ? "Blood/blood_demonalliance.png" : "Blood/blood_demon.png",
                          engine::ui::TextureResType::Plist);
}

void ViewEntity::clearFlag() {
    // Only the icon is hidden; demonFlag is untouched, so refreshFlagType can show it again.
    if (bloodBar && !bloodBar->isHidden() && bloodBar->getMarkerIcon()) bloodBar->getMarkerIcon()->setVisible(false);
}

void ViewEntity::showMurderFlag() {
    if (bloodBar && !bloodBar->isHidden()) bloodBar->setEnemyVisible(true);
}

void ViewEntity::showNomanaAni(float value) {
    if (bloodBar) bloodBar->showNomanaAni(value);
}

void ViewEntity::onEatLittleMushroom(int, int count) {
    if (bloodBar && !bloodBar->isHidden()) bloodBar->showAnimaTips(count);
}

// ---------------------------------------------------------------- bar, tips bar and bubble

void ViewEntity::addBloodBar(int barType, int camp) {
    if (!logicEntity) return;
    // The old bar is let go before the kind is checked, so an entity whose kind has no bar ends
    // with a null bloodBar.
    if (bloodBar) {
        bloodBar->release();
        bloodBar = nullptr;
    }
    auto& l = look();
    const int bloodType = l.getBloodType(*logicEntity);
    if (bloodType == 0 || bloodType == 3) return;
    BloodBar* bar = BloodBar::create();
    if (!bar) return;
    bar->initWith(barType, camp, logicEntity->getKey(), bloodType);
    bar->setMax(l.getMaxBlood(*logicEntity));
    bar->setValue(logicEntity->getBlood());
    bar->setPreValue(logicEntity->getBlood());
    bar->setMax_Energy(l.getMaxEnergy(*logicEntity));
    bar->setValue_Energy(l.getEnergy(*logicEntity));
    bar->setPreValue_Energy(l.getEnergy(*logicEntity));
    bar->setPosition(0.f, is3D ? 55.f : 40.f);
    bar->setPlayerInfo(playerName);
    bar->setLevel(logicEntity->getLevel());
    // The bar is not added to any node here, so this reference is what keeps it alive; the release
    // at the top of the method pairs with it.
    bar->retain();
    bloodBar = bar;
    // Must come after the member is assigned, since refreshFlagType works on bloodBar. It carries
    // killerFlag and demonFlag over to a rebuilt bar.
    if (!bar->isHidden()) refreshFlagType();
}

void ViewEntity::refreshFlagType() {
    if (!bloodBar || bloodBar->isHidden()) return;
    bloodBar->setEnemyVisible(killerFlag);
    if (demonFlag)
        showDemonFlag();
    else if (bloodBar->getMarkerIcon())
        bloodBar->getMarkerIcon()->setVisible(false);
}

void ViewEntity::setBloodBarProperty(const std::string& json) {
    if (bloodBar) bloodBar->setProperty(json);
}

void ViewEntity::setBloodLevel() {
    if (bloodBar && logicEntity) bloodBar->setLevel(logicEntity->getLevel());
}

void ViewEntity::setBloodMaxEnergy() {
    if (bloodBar && logicEntity) bloodBar->setMax_Energy(look().getMaxEnergy(*logicEntity));
}

void ViewEntity::setBloodExp(float percent) {
    if (bloodBar) bloodBar->setExp(percent);
}

void ViewEntity::onLevelUp() {
    if (!logicEntity) return;
    auto& l = look();
    if (bloodBar) {
        bloodBar->setMax(l.getMaxBlood(*logicEntity));
        bloodBar->setValue(logicEntity->getBlood());
        bloodBar->setPreValue(logicEntity->getBlood());
        bloodBar->setMax_Energy(l.getMaxEnergy(*logicEntity));
        bloodBar->setValue_Energy(l.getEnergy(*logicEntity));
        bloodBar->setPreValue_Energy(l.getEnergy(*logicEntity));
        bloodBar->setLevel(logicEntity->getLevel());
        const int maxExp = l.getMaxExp(*logicEntity);
        // Experience is shown in percent, so 30 of 120 gives 25; a maximum of zero gives 0 instead
        // of a division by zero.
        bloodBar->setExp(maxExp > 0 ? static_cast<float>(logicEntity->getExp()) * 100.f / static_cast<float>(maxExp) : 0.f);
    }
    // The scale is reapplied even when there is no bar, and checkBodyBox runs after it.
    for (int b = 0; b < 2; ++b) {
        if (bodyContainer[b]) bodyContainer[b]->setScale(bodyScale);
        if (shadowContainer[b]) shadowContainer[b]->setScale(bodyScale);
    }
    checkBodyBox();
}

void ViewEntity::resetBloodBarAlpha() {
    if (!bloodBar) return;
    bloodBar->resetAlpha();
    placeBar();
}

void ViewEntity::showLevelUpTips() {
    if (bloodBar) bloodBar->showLevelUpTips();
}

void ViewEntity::showExpTips(int amount) {
    if (bloodBar) bloodBar->showExpTips(amount);
}

void ViewEntity::setName(const std::string& name) {
    // The name is kept as well as shown, so that addBloodBar can give it to a bar built later.
    playerName = name;
    if (bloodBar) bloodBar->setPlayerInfo(name);
}

void ViewEntity::setNotice(const std::string& text) {
    noticeText = text;
    if (bloodBar) bloodBar->setNotice(text);
}

void ViewEntity::addListNotice(const std::string& text) {
    if (bloodBar) bloodBar->addListNotice(text);
}

void ViewEntity::addTipsBar(const std::string& json) {
    // The node is built once; later calls only apply their JSON to it. The icon and number start
    // hidden until an entry shows them.
    if (!tipsBar) {
        tipsBar = HelpFunc::CreateUINode("Gui/BattleHUD_TipsBar.csb", false);
        if (!tipsBar) {
            engine::log("ViewEntity: Gui/BattleHUD_TipsBar.csb missing");
            return;
        }
        addChild(tipsBar);
        tipsIcon = tipsBar->getChildByPath("Root/Key/Icon");
        tipsNumber = tipsBar->getChildByPath("Root/Key/Num");
        nodes::show(tipsIcon, false);
        nodes::show(tipsNumber, false);
    }
    auto doc = korvo_util::jsonParse(json);
    if (!doc || !cJSON_IsObject(doc.get())) return;
    const cJSON* opt = korvo_util::jsonArray(doc.get(), "opt");
    if (!opt) return;
    // Each entry names a child by path and needs a boolean ishide; entries lacking either, or
    // naming an unknown node, are skipped without stopping the rest.
    for (const cJSON* el = opt->child; el; el = el->next) {
        if (!cJSON_IsObject(el)) continue;
        auto path = korvo_util::jsonString(el, "path");
        const cJSON* hide = korvo_util::jsonMember(el, "ishide");
        if (!path || !hide || !cJSON_IsBool(hide)) continue;
        engine::Node* node = tipsBar->getChildByPath(*path);
        if (!node) continue;
        node->setVisible(!cJSON_IsTrue(hide));
        if (node == tipsIcon) {
            if (auto icon = korvo_util::jsonString(el, "iconPath")) {
                if (auto* img = dynamic_cast<engine::ui::ImageView*>(node))
                    img->loadTexture(*icon, engine::ui::TextureResType::Plist);
                else if (auto* sp = dynamic_cast<engine::Sprite*>(node))
                    sp->setSpriteFrame(*icon);
            }
        } else if (node == tipsNumber) {
            auto* text = dynamic_cast<engine::ui::Text*>(node);
            if (auto v = korvo_util::jsonInt(el, "valueIndex")) {
                // valueIndex counts from 1 to 20 while the entity's slots start at 0, so 3 reads
                // slot 2. When valueIndex is present stringIndex is not consulted, even if the
                // value is out of range.
                if (*v >= 1 && *v <= 20 && logicEntity && text) text->setString(std::to_string(logicEntity->getCustomInt(*v - 1)));
            } else if (auto id = korvo_util::jsonInt(el, "stringIndex")) {
                if (text) text->setString(TextConfigLoader::s_pInstance.getTextByID(*id));
            }
        }
        // x and y move the whole bar, not the entry's node, so when several entries give them the
        // last one wins.
        if (auto x = korvo_util::jsonInt(el, "x")) tipsBar->setPositionX(static_cast<float>(*x));
        if (auto y = korvo_util::jsonInt(el, "y")) tipsBar->setPositionY(static_cast<float>(*y));
    }
}

void ViewEntity::removeTipsBar() {
    if (!tipsBar) return;
    tipsBar->removeFromParentAndCleanup(true);
    // The icon and number are children of the bar, so their pointers are cleared with it; the null
    // tipsBar makes addTipsBar build afresh.
    tipsBar = tipsIcon = tipsNumber = nullptr;
}

void ViewEntity::addDialogBox(const std::string& json) {
    auto doc = korvo_util::jsonParse(json);
    if (!doc || !cJSON_IsObject(doc.get())) return;
    auto type = korvo_util::jsonInt(doc.get(), "type");
    auto stringIndex = korvo_util::jsonInt(doc.get(), "stringIndex");
    // Checked before anything is touched, so an incomplete message leaves a bubble already on
    // screen as it was.
    if (!type || !stringIndex) return;
    const int duration = korvo_util::jsonInt(doc.get(), "duration").value_or(0);
    if (!dialogBox) {
        dialogBox = HelpFunc::CreateUINode("Gui/CreativeWorkshop_Bubble.csb", false);
        if (!dialogBox) {
            engine::log("ViewEntity: Gui/CreativeWorkshop_Bubble.csb missing");
            return;
        }
        // The bubble lives on the map, beside the view.
        if (worldNode)
            worldNode->addChild(dialogBox);
        else
            addChild(dialogBox);
    } else if (!dialogBox->isVisible()) {
        dialogBox->setVisible(true);
    }
    engine::Node* conv = dialogBox->getChildByName("Tips_Conversation");
    engine::Node* board = dialogBox->getChildByName("Tips_Board");
    // Type 0 uses the conversation panel and any other type the board; the unused one is hidden
    // because the node is reused between calls.
    nodes::show(conv, *type == 0);
    nodes::show(board, *type != 0);
    engine::Node* panel = *type == 0 ? conv : board;
    if (panel) {
        if (auto* tag = dynamic_cast<engine::ui::Text*>(panel->getChildByName("Tag"))) {
            const std::string text =
                logicEntity ? logicEntity->getStringAttribute(static_cast<unsigned long>(*stringIndex)) : std::string();
            const engine::Size panelSize = panel->getContentSize();
            // The old text size and relative position must be read before setString changes the
            // size.
            const engine::Size before = tag->getContentSize();
            const Vec2 percent(panelSize.width > 0 ? tag->getPositionX() / panelSize.width : 0.f,
                               panelSize.height > 0 ? tag->getPositionY() / panelSize.height : 0.f);
            tag->setString(HelpFuncText::AdaptString(text, 20, 0));
            const engine::Size after = tag->getContentSize();
            // The panel grows or shrinks by as much as the text, which keeps the margins constant
            // over repeated calls. A panel 200 wide whose text goes from 100 to 160 becomes 260,
            // and a tag at x 50, a quarter of the width, moves to 65.
            const engine::Size grown(panelSize.width + after.width - before.width, panelSize.height + after.height - before.height);
            panel->setContentSize(grown);
            tag->setPosition(grown.width * percent.x, grown.height * percent.y);
        }
    }
    dialogTimeMs = duration;
    // Placed last, once the panel has its final size.
    placeDialogBox();
}

void ViewEntity::removeDialogBox() {
    if (!dialogBox) return;
    // The bubble's parent may be the map or this view, so it is detached through its own parent.
    dialogBox->removeFromParent();
    dialogBox = nullptr;
}

void ViewEntity::playPopAni(const std::string& name, const char* animation) {
    if (name.empty()) return;
    // At most one pop animation is kept: the previous one is removed by name, even if the new
    // skeleton then fails to load.
    removeChildByName("popAni");
    auto* sk = engine::SkeletonAnimation::createWithJsonFile("Spine/" + name + ".json", "Spine/" + name + ".atlas", 1.f);
    if (!sk) return;
    addChild(sk, 0, "popAni");
    engine::TrackEntry* e = sk->setAnimation(0, animation ? animation : "", false);
    // On completion the node is only hidden, not destroyed from within its own callback; it stays
    // as a child until the next call removes it.
    if (e) sk->setTrackCompleteListener(e, [sk](engine::TrackEntry*) { sk->setVisible(false); });
}

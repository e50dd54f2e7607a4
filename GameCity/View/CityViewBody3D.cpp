/*
 * Makes the models of two parts, their black copies and up to two weapons, and joins them in a
 * fixed order of need: a part's model before its copy, and part 0 before what it carries.
 * Immediate builds follow that order directly; background loads report to onLoaded, which builds
 * what it can and parks the rest in m_waiting for settleWaiting. m_pendingLoads tells when the
 * build is done, and m_generation keeps reports of an earlier build away from the present one.
 * Changes of facing or animation go through updateBodyAction to the model, its copy and the
 * weapons together.
 */
#include "GameCity/View/CityViewBody3D.h"

#include <algorithm>

#include "GameCity/View/CityViewBody2D.h"
#include "battle/view/AnimationDataMgr.h"
#include "config/resource/ResourceRecords.h"
#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite3D.h"

namespace {

const engine::Color3B kBlack3D(0, 0, 0);
const char* const kWeaponBone = "Weapon_R";

}  // namespace

CityViewBody3D* CityViewBody3D::create() { return engine::createObject<CityViewBody3D>(); }

bool CityViewBody3D::init() {
    // Makes the base ignore shadeOffset, so the body container and the shadow parent stay at
    // height 0.
    m_liftsBody = false;
    return CityViewBodyNode::init();
}

CityViewBody3D::~CityViewBody3D() { CityViewBody3D::deInit(); }

// The base calls this before the build below begins, so the tilt and the weapon paths are in place
// when models are made or requested.
void CityViewBody3D::specialInit(const CityEntityResData& res) {
    m_modelTilt = res.resConfig != nullptr ? res.resConfig->ModelRotationX : 0;
    m_weaponPaths[0] = res.weaponPaths[0];
    m_weaponPaths[1] = res.weaponPaths[1];
}

void CityViewBody3D::createViewBodyWithResData(const CityEntityResData& res, bool createNow) {
    CityViewBodyNode::createViewBodyWithResData(res, createNow);
    if (m_createNow) {
        // The model is made before its copy, because the copy takes m_models[part] as the target
        // of its meshes; in reverse order it would get none.
        for (int part : {1, 0}) {
            const char* path = res.getBodyPath(part).c_str();
            setBodyNode(CreateArmatrueNode(path, part, true, false, nullptr), part, false);
            setBodyNode(CreateArmatrueNode(path, part, true, true, nullptr), part, true);
        }
        // Weapons come last, since they hang on part 0's model or copy. The real weapon precedes
        // its black one, which follows the real one's attach node.
        for (int index : {0, 1}) {
            if (m_weaponPaths[index].empty()) continue;
            for (bool shadow : {false, true}) {
                engine::Sprite3D* weapon = engine::Sprite3D::create(m_weaponPaths[index]);
                if (weapon == nullptr) continue;
                weapon->setName(m_weaponPaths[index]);
                setWeaponNode(weapon, 0, shadow, index);
            }
        }
        return;
    }
    // k from 0 to 3 stands for part 0, part 1, the copy of part 0 and the copy of part 1. With two
    // weapons, eight loads are started in all.
    for (int k = 0; k < 4; ++k) startLoad(res.getBodyPath(k % 2), k % 2, k > 1, false, 0);
    for (int index : {0, 1}) {
        if (m_weaponPaths[index].empty()) continue;
        startLoad(m_weaponPaths[index], 0, false, true, index);
        startLoad(m_weaponPaths[index], 0, true, true, index);
    }
}

void CityViewBody3D::startLoad(const std::string& path, int part, bool shadow, bool weapon, int index) {
    VELoadInfo info;
    info.path = path;
    info.entityKey = 0;
    info.bodyType = part;
    info.isShadow = shadow;
    info.slot = -1;
    info.weaponIndex = weapon ? index : 0;
    info.done = false;
    retain();  // the load keeps the body alive until it reports
    // Counted before the request, so a report that came from inside addSprite would still find its
    // own load in the count.
    ++m_pendingLoads;
    const unsigned generation = m_generation;
    AnimationDataMgr::getInstance()->addSprite(
        path,
        [this, generation, weapon](engine::Sprite3D* model, VELoadInfo* rec) {
            rec->done = true;
            // If a load starts in generation 3 and deInit moves on to 4, its report skips
            // onLoaded: it neither adds a model nor lowers the count of the new build.
            if (generation == m_generation) {
                onLoaded(model, rec->bodyType, rec->isShadow, weapon, rec->weaponIndex);
            }
            // Has to be last, as it may drop the final reference and destroy the body.
            release();
        },
        info);
}

void CityViewBody3D::onLoaded(engine::Sprite3D* model, int part, bool shadow, bool weapon, int index) {
    // Lowered first, so that settleWaiting sees 0 on the last report, whether that load succeeded
    // or failed, and can drop models that can no longer be joined.
    --m_pendingLoads;
    if (model == nullptr) {
        // A failed load counts as done, without its part.
        engine::log("CityViewBody3D: a model of part %d did not load", part);
    } else if (canTake(part, shadow, weapon)) {
        take(model, part, shadow, weapon, index);
    } else {
        // This reference lasts until settleWaiting has tried to hang the model in the tree or
        // dropWaiting gives it up.
        model->retain();
        m_waiting.push_back({model, part, shadow, weapon, index});
    }
    settleWaiting();
}

// A real weapon needs part 0's model and a black weapon that part's black copy; the model of a
// part waits for nothing.
bool CityViewBody3D::canTake(int part, bool shadow, bool weapon) const {
    if (weapon) return (shadow ? m_shadowModels : m_models)[0] != nullptr;
    // A black copy takes its meshes' poses from its part's model.
    return !shadow || m_models[part & 1] != nullptr;
}

void CityViewBody3D::take(engine::Sprite3D* model, int part, bool shadow, bool weapon, int index) {
    if (weapon) {
        model->setName(m_weaponPaths[index & 1]);
        setWeaponNode(model, part, shadow, index);
    } else {
        setBodyNode(CreateArmatrueNode(model->getModelPath().c_str(), part, true, shadow, model), part, shadow);
    }
    // The newcomer starts on stand_0, and without force the refresh would be skipped when the
    // entity's state has not changed since the last one.
    updateBodyAction(part, true);
}

void CityViewBody3D::settleWaiting() {
    // Each model taken can free another entry, so the scan starts over. If a black weapon and the
    // copy of part 0 wait in that order when the part's model arrives, the first pass takes the
    // copy and the second the weapon.
    bool progressed = true;
    while (progressed) {
        progressed = false;
        for (std::size_t i = 0; i < m_waiting.size(); ++i) {
            const Waiting w = m_waiting[i];
            if (!canTake(w.part, w.shadow, w.weapon)) continue;
            m_waiting.erase(m_waiting.begin() + static_cast<long>(i));
            take(w.model, w.part, w.shadow, w.weapon, w.index);
            w.model->release();
            progressed = true;
            break;
        }
    }
    if (m_pendingLoads <= 0 && !m_waiting.empty()) {
        engine::log("CityViewBody3D: %zu loaded models have no part to hang on; dropped", m_waiting.size());
        dropWaiting();
    }
}

void CityViewBody3D::dropWaiting() {
    // The member list is emptied first, so nothing that a release sets off can meet a model
    // already given up.
    std::vector<Waiting> waiting;
    waiting.swap(m_waiting);
    for (const Waiting& w : waiting) w.model->release();
}

// Three nodes keep three transforms apart: the model turns to the facing, the holder carries the
// resource's tilt and the plain wrapper takes the base's part scale. On a single node the yaw set
// by updateBodyAction would overwrite the tilt. When no model is passed in, it is created from the
// path on the spot.
engine::Node* CityViewBody3D::CreateArmatrueNode(const char* path, CityBodyType part, bool load, bool isShadow,
                                                 engine::Sprite3D* model) {
    if (!load || path == nullptr || *path == '\0') return nullptr;
    engine::Sprite3D* m = model != nullptr ? model : engine::Sprite3D::create(path);
    if (m == nullptr) return nullptr;
    const int i = partIndex(part);
    // The name serves as the animation key: later playModelAnimation calls pass it, and
    // addFrameInfo below gets the same path.
    m->setName(path);
    m->setPosition3D(engine::Vec3(0, 0, 0));
    m->setRotation3D(engine::Vec3(0, 90, 0));
    m->setScale(kModelScale);
    m->initColorEffectGLProgram();
    AnimationDataMgr::getInstance()->addFrameInfo(path);
    engine::Node3D* holder = engine::Node3D::create();
    holder->setPosition3D(engine::Vec3(0, 0, 0));
    holder->setRotation3D(engine::Vec3(static_cast<float>(m_modelTilt), 0, 0));
    holder->setScale(1.0f);
    holder->addChild(m);
    engine::Node* wrapper = engine::Node::create();
    wrapper->addChild(holder);
    if (isShadow) {
        m->setColor(kBlack3D);
        m_shadowModels[i] = m;
        if (m_models[i] != nullptr) m->setTargetMeshs(m_models[i]);
    } else {
        m_models[i] = m;
    }
    m_currentClips[i] = AnimationDataMgr::getInstance()->playModelAnimation(m, m->getName(), "stand_0", m_currentClips[i], false, false);
    return wrapper;
}

// A weapon is recorded only once it hangs. With another part, an index outside 0 to 1, no owner or
// no such bone, the arrays stay unchanged and no animation is played. Both weapon indexes use the
// same bone.
void CityViewBody3D::setWeaponNode(engine::Sprite3D* weapon, CityBodyType part, bool isShadow, int index) {
    if (part != 0 || weapon == nullptr || index < 0 || index > 1) return;
    engine::Sprite3D* owner = isShadow ? m_shadowModels[0] : m_models[0];
    if (owner == nullptr) return;
    AnimationDataMgr::getInstance()->addFrameInfo(weapon->getName());
    engine::AttachNode* point = owner->getAttachNode(kWeaponBone);
    if (point == nullptr) return;
    weapon->setPosition3D(engine::Vec3(0, 0, 0));
    weapon->setRotation3D(engine::Vec3(0, 90, 0));
    weapon->setScale(1.0f);
    point->addChild(weapon);
    if (isShadow) {
        weapon->setColor(kBlack3D);
        m_shadowWeapons[index] = weapon;
        if (m_weapons[index] != nullptr) {
            if (auto* followed = dynamic_cast<engine::AttachNode*>(m_weapons[index]->getParent())) point->setTargetTransform(followed);
        }
    } else {
        m_weapons[index] = weapon;
    }
    AnimationDataMgr::getInstance()->playModelAnimation(weapon, weapon->getName(), "stand_0", std::string(), true, false);
}

void CityViewBody3D::updateView(float dt) { CityViewBodyNode::updateView(dt); }

void CityViewBody3D::updateBodyAction(CityBodyType part, bool force) {
    PartRefresh r;
    if (!beginPartRefresh(part, force, r)) return;
    const int i = r.index;
    int sign = r.sign;
    if (engine::Sprite3D* model = m_models[i]) {
        auto* clips = AnimationDataMgr::getInstance();
        // Facing 0 gives a yaw of 90, the same as the model's first pose; -90 gives 0 and 180
        // gives 270.
        const engine::Vec3 yaw(0, static_cast<float>(r.dir + 90), 0);
        // This is a reference into m_currentClips, so the new clip is stored only after the copy
        // and the weapons have been played. Stored earlier, it would reach them as their current
        // clip.
        const std::string& current = m_currentClips[i];
        model->setRotation3D(yaw);
        const std::string clip = clips->playModelAnimation(model, model->getName(), r.name, current, false, false);
        if (engine::Sprite3D* copy = m_shadowModels[i]) {
            copy->setRotation3D(yaw);
            clips->playModelAnimation(copy, copy->getName(), r.name, current, false, false);
        }
        if (i == 0) {
            for (int w : {0, 1}) {
                if (m_weapons[w] == nullptr) continue;
                clips->playModelAnimation(m_weapons[w], m_weapons[w]->getName(), r.name, current, false, false);
                if (m_shadowWeapons[w] != nullptr) {
                    clips->playModelAnimation(m_shadowWeapons[w], m_shadowWeapons[w]->getName(), r.name, current, false, false);
                }
            }
        }
        m_currentClips[i] = clip;
        sign = 1;  // a model turns instead of mirroring
    }
    mirrorPart(i, sign);
}

void CityViewBody3D::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    // A hidden body has to leave before the depth commands are added. For a shown one they enclose
    // the children's drawing, so the depth test is off again for what follows.
    if (!isVisible()) return;
    m_depthOn.init(getGlobalZOrder(), "CityViewBody3D.depthOn");  // clear depth to 1, writes and test on
    m_depthOn.addTo(renderer);
    engine::Node::visit(renderer, parentTransform);
    m_depthOff.init(getGlobalZOrder(), "CityViewBody3D.depthOff");  // test off
    m_depthOff.addTo(renderer);
}

void CityViewBody3D::deInit() {
    CityViewBodyNode::deInit();
    // Loads still running only drop their reference when they report.
    ++m_generation;
    // Skipped reports no longer count down, so a count left at 3 would keep checkIsFinishLoaded
    // false for good.
    m_pendingLoads = 0;
    m_modelTilt = 0;
    dropWaiting();
    // The models went with their wrappers in the base's teardown; only forgotten here.
    for (int i = 0; i < 2; ++i) {
        m_models[i] = m_shadowModels[i] = nullptr;
        m_currentClips[i].clear();
        m_weapons[i] = m_shadowWeapons[i] = nullptr;
        m_weaponPaths[i].clear();
    }
}

// The new body has no parts yet; createViewBodyWithResData has to follow before it can show
// anything.
CityViewBodyNode* CityViewBodyFactory::newCityViewBodyWithType(int type) {
    switch (type) {
        case CityViewBody_2D: return CityViewBody2D::create();
        case CityViewBody_3D: return CityViewBody3D::create();
        default: return nullptr;
    }
}

/*
 * Builds the armatures of a body's two parts and their black copies, and keeps each copy on the
 * clip and phase of its part. An immediate build finishes inside createViewBodyWithResData; a
 * background one fills m_pending, which updateCreateArmature works off when updateView or
 * checkIsFinishLoaded calls it. The base class supplies the containers, the shadow root and the
 * change test of beginPartRefresh; the armature arrays here are plain pointers into its node tree.
 * deInit ends either kind of build and has to run before the body is built again.
 */
#include "GameCity/View/CityViewBody2D.h"

#include <algorithm>

#include "battle/view/AnimationNames.h"
#include "engine/Ref.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"

namespace {

const engine::Color3B kBlack(0, 0, 0);

struct Phase {
    int frame = 0;
    float percent = 0.0f;
    float progress = 0.0f;
};

Phase phaseOf(engine::Armature* a) {
    auto* anim = a->getAnimation();
    return Phase{anim->getCurrentFrameIndex(), anim->getCurrentPercent(), anim->getFrameProgress()};
}

// The jump to the frame comes first; percent and progress then restore the place inside it.
void setPhase(engine::Armature* a, const Phase& p) {
    auto* anim = a->getAnimation();
    anim->gotoAndPlay(p.frame);
    anim->setCurrentPercent(p.percent);
    anim->setFrameProgress(p.progress);
}

}  // namespace

CityViewBody2D* CityViewBody2D::create() { return engine::createObject<CityViewBody2D>(); }

// Tears down what is still built; the base destructor then releases the shadow root, which deInit
// keeps.
CityViewBody2D::~CityViewBody2D() { CityViewBody2D::deInit(); }

void CityViewBody2D::createViewBodyWithResData(const CityEntityResData& res, bool createNow) {
    CityViewBodyNode::createViewBodyWithResData(res, createNow);
    m_pending.clear();
    m_armatureFiles.clear();
    m_armaturesCreated = 0;
    // The base may have turned an immediate request into a background one because a file was
    // already loading, so m_createNow decides here and not the argument.
    if (m_createNow) {
        m_armaturePending = false;
        for (int part : {1, 0}) {
            setBodyNode(CreateArmatrueNode(res.getBodyPath(part).c_str(), part, true, false), part, false);
            setBodyNode(CreateArmatrueNode(res.getBodyPath(part).c_str(), part, true, true), part, true);
        }
        return;
    }
    // Set even when neither part yields a name; the first updateCreateArmature then finds
    // m_pending empty and finishes the build.
    m_armaturePending = true;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    std::vector<PendingArmature> parts;
    for (int part : {0, 1}) {
        const std::string& path = res.getBodyPath(part);
        const std::string name = viewnames::armatureNameOf(path);
        // A part whose name cannot be read is left out, not shifted onto the other part.
        if (name.empty()) {
            engine::log("CityViewBody2D: part %d path '%s' names no armature; built without it", part, path.c_str());
            continue;
        }
        parts.push_back({name, path, part, false});
        m_armatureFiles.push_back(path);
        // Completion is found by polling, so a body gone before the load is never called.
        armatures.addArmatureFileInfoAsync(path, [](float) {});
    }
    // From the back: part 1, part 0, the copy of part 1, the copy of part 0.
    for (const auto& p : parts) m_pending.push_back({p.name, p.file, p.part, true});
    for (const auto& p : parts) m_pending.push_back(p);
    if (m_bodyContainer != nullptr) m_bodyContainer->setVisible(false);
    if (m_shadowParent != nullptr) m_shadowParent->setVisible(false);
}

// Each container appears once nothing of its kind waits: when parts 1 and 0 are made the body
// shows, while the shadow stays hidden until both copies are done.
void CityViewBody2D::showWhenBuilt() {
    bool bodyLeft = false, shadowLeft = false;
    for (const auto& p : m_pending) (p.shadow ? shadowLeft : bodyLeft) = true;
    if (m_bodyContainer != nullptr) m_bodyContainer->setVisible(!bodyLeft);
    if (m_shadowParent != nullptr) m_shadowParent->setVisible(!shadowLeft);
}

void CityViewBody2D::updateCreateArmature() {
    if (!m_armaturePending) return;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // A file that failed will never arrive: its part counts as done without it.
    for (std::size_t i = 0; i < m_armatureFiles.size();) {
        const std::string f = m_armatureFiles[i];
        // Neither loaded nor loading means failed. A part and its copy share the file, so both
        // leave m_pending: if only part 0's file fails, four entries become two.
        if (!armatures.isArmatureInfoLoaded(f) && !armatures.isLoadingArmatureInfoAsync(f)) {
            engine::log("CityViewBody2D: armature file '%s' did not load; shown without it", f.c_str());
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [&](const PendingArmature& p) { return p.file == f; }),
                            m_pending.end());
            m_armatureFiles.erase(m_armatureFiles.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    if (m_pending.empty()) {
        m_armaturePending = false;
        showWhenBuilt();
        return;
    }
    // Nothing is made until every remaining file is in, even when the next entry's own file is
    // ready.
    for (const auto& f : m_armatureFiles) {
        if (!armatures.isArmatureInfoLoaded(f)) return;
    }
    const PendingArmature next = m_pending.back();
    bool prepared = false;
    // Up to kPreparationsPerFrame calls go to one armature in a pass. If it is still not ready,
    // its entry stays last in m_pending and the next pass goes on with it.
    for (int i = 0; i < kPreparationsPerFrame && !prepared; ++i) prepared = armatures.AddDecorativeDisplayPerFrame(next.name, this);
    if (!prepared) return;
    // The armature name goes in place of a path, so no file is read here. A null result still
    // takes its entry off the list, so an armature that cannot be made does not hold up the rest.
    setBodyNode(CreateArmatrueNode(next.name.c_str(), next.part, false, next.shadow), next.part, next.shadow);
    m_pending.pop_back();
    ++m_armaturesCreated;
    showWhenBuilt();
    if (m_pending.empty()) m_armaturePending = false;
    // A new armature starts on stand_0 while the recorded facing and animation may already match
    // the entity, so only a forced refresh is sure to put it on the right clip. For a new copy
    // this also carries over its part's phase.
    updateBodyAction(0, true);
    updateBodyAction(1, true);
}

void CityViewBody2D::updateView(float dt) {
    updateCreateArmature();
    CityViewBodyNode::updateView(dt);
}

// Asking also does one pass of the background build, so a caller that only polls still moves it
// forward.
bool CityViewBody2D::checkIsFinishLoaded() {
    updateCreateArmature();
    return !m_armaturePending;
}

// With nameFromPath false, path is an armature name. The armature sits in a holder, which the base
// scales and mirrors. An empty path, an unreadable name or a failed creation gives null and leaves
// the array slot as it was.
engine::Node* CityViewBody2D::CreateArmatrueNode(const char* path, CityBodyType part, bool nameFromPath, bool isShadow) {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string file = path;
    const std::string name = nameFromPath ? viewnames::armatureNameOf(file) : file;
    if (name.empty()) return nullptr;
    auto& armatures = engine::ArmatureDataManager::getInstance();
    if (armatures.getArmatureData(name) == nullptr && nameFromPath) armatures.addArmatureFileInfo(file);
    engine::Armature* armature = engine::Armature::create(name, m_skinRenderMode);
    if (armature == nullptr) return nullptr;
    engine::Node* holder = engine::Node::create();
    holder->addChild(armature);
    armature->getAnimation()->play("stand_0", -1, 1);
    const int i = partIndex(part);
    if (isShadow) {
        armature->setColor(kBlack);
        m_shadowArmatures[i] = armature;
    } else {
        m_armatures[i] = armature;
    }
    return holder;
}

void CityViewBody2D::updateBodyAction(CityBodyType part, bool force) {
    PartRefresh r;
    if (!beginPartRefresh(part, force, r)) return;
    const int i = r.index;
    if (engine::Armature* a = m_armatures[i]) {
        // Read before play starts the new clip. A body that turns at frame 7 of its walk goes on
        // from frame 7 in the new facing's clip, and the copy gets the same values so that the two
        // stay in step.
        const Phase saved = phaseOf(a);
        engine::Armature* copy = m_shadowArmatures[i];
        a->getAnimation()->play(r.name, 0, 1);
        if (copy != nullptr) copy->getAnimation()->play(r.name, 0, 1);
        // Only the direction changed: a turn keeps the walk cycle going.
        if (r.anim == r.previousAnim) {
            setPhase(a, saved);
            if (copy != nullptr) setPhase(copy, saved);
        }
        if (i == 0 && r.previousAnim != kWalkAnimation && r.anim == kWalkAnimation) syncWalk();
    }
    mirrorPart(i, r.sign);
}

// Part 1 leads and is not changed. The copy of part 0 gets the phase only when both copies exist,
// since a background build makes them last.
void CityViewBody2D::syncWalk() {
    if (m_bodyNodes[0] == nullptr || m_bodyNodes[1] == nullptr || m_armatures[0] == nullptr || m_armatures[1] == nullptr) return;
    const Phase phase = phaseOf(m_armatures[1]);
    setPhase(m_armatures[0], phase);
    if (m_shadowBodyNodes[0] != nullptr && m_shadowBodyNodes[1] != nullptr && m_shadowArmatures[0] != nullptr &&
        m_shadowArmatures[1] != nullptr) {
        setPhase(m_shadowArmatures[0], phase);
    }
}

void CityViewBody2D::deInit() {
    CityViewBodyNode::deInit();
    // The manager is shared, so a finished body leaves it alone; only one whose build was cut
    // short calls ClearDecorativeDisplay.
    if (m_armaturePending) {
        m_armaturePending = false;
        engine::ArmatureDataManager::getInstance().ClearDecorativeDisplay();
    }
    m_pending.clear();
    m_armatureFiles.clear();
    m_armaturesCreated = 0;
    // The armatures went with their holders in the base's teardown; only forgotten here.
    for (int i = 0; i < 2; ++i) {
        m_armatures[i] = nullptr;
        m_shadowArmatures[i] = nullptr;
    }
}

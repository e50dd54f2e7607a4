/*
 * Tracks the timing of an emitter without simulating particles. Creation reads the settings from a
 * property list; update() then runs the emission clock until the duration is reached, and after
 * that a second clock that decides when the particles are gone. The particle count, drawing and
 * auto-removal all follow from these two clocks.
 */
#include "engine/media/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Value.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    if (!FileUtils::getInstance().isFileExist(plist)) {
        log("ParticleSystem: '%s' not found", plist.c_str());
        return nullptr;
    }
    ValueMap m = PropertyList::getValueMapFromFile(plist);
    // Tested before the lookup below, since indexing a map with a missing key would add an empty
    // entry.
    if (m.find("maxParticles") == m.end()) {
        log("ParticleSystem: '%s' has no emitter settings", plist.c_str());
        return nullptr;
    }
    auto* p = createObject<ParticleSystem>();
    p->file_ = plist;
    p->total_ = std::max(0, m["maxParticles"].asInt());
    // Not clamped, unlike the lifespan: a negative duration means endless emission.
    if (auto it = m.find("duration"); it != m.end()) p->duration_ = it->second.asFloat();
    if (auto it = m.find("particleLifespan"); it != m.end()) p->life_ = std::max(0.f, it->second.asFloat());
    if (auto it = m.find("positionType"); it != m.end()) {
        int t = it->second.asInt();
        p->positionType_ = t == 1   ? PositionType::Relative
                           : t == 2 ? PositionType::Grouped
                                    : PositionType::Free;
    }
    p->scheduleUpdate();
    return p;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    sinceStop_ = 0.f;
    // The count drops to 0 until an update with a positive step arrives.
    emitted_ = false;
}

void ParticleSystem::stopSystem() {
    // A second stop must not restart the clock, or the particles would live longer.
    if (!active_) return;
    active_ = false;
    sinceStop_ = 0.f;
}

int ParticleSystem::getParticleCount() const {
    if (!emitted_) return 0;
    if (active_) return total_;
    // With a lifespan of 2, the full total is reported 1.5 seconds after the stop and 0 from 2
    // seconds on.
    return sinceStop_ < life_ ? total_ : 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (!std::isfinite(dt) || dt < 0.f) return;
    if (active_) {
        elapsed_ += dt;
        if (dt > 0.f) emitted_ = true;
        if (duration_ >= 0.f && elapsed_ >= duration_) stopSystem();
        // Time past the duration is not carried over: a step of 1.5 against a duration of 1 stops
        // emission with the second clock at 0.
        return;
    }
    sinceStop_ += dt;
    if (autoRemove_ && getParticleCount() == 0 && getParent()) {
        removeFromParent();  // the parent's reference may have been the last
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    int n = getParticleCount();
    if (n == 0) return;
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect()),
                        file_ + " particles=" + std::to_string(n));
}

}  // namespace engine

#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

// A particle emitter read from a property list. No particle is simulated; the system keeps
// its timing: it emits for "duration" seconds (-1 forever), its particles live
// "particleLifespan" seconds, and with auto-remove it leaves its parent once emission stopped
// and the last particle died.
class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1.f;

    // Null (with a log line) for a missing file or one without emitter settings.
    static ParticleSystem* create(const std::string& plist);
    const char* getKind() const override { return "ParticleSystem"; }

    const std::string& getFile() const { return file_; }
    void resetSystem();
    void stopSystem();
    bool isActive() const { return active_; }
    // Particles alive now: all of them while emitting, then none once their lifespan ran out.
    int getParticleCount() const;
    int getTotalParticles() const { return total_; }
    void setTotalParticles(int n) { total_ = n < 0 ? 0 : n; }
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getLife() const { return life_; }
    float getElapsed() const { return elapsed_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    // Free particles are placed in this node's space instead of the world's. Not retained.
    void setWorldNode(Node* node) { worldNode_ = node; }
    Node* getWorldNode() const { return worldNode_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    std::string file_;
    int total_ = 0;
    float duration_ = kDurationInfinity;
    float life_ = 0.f;
    float elapsed_ = 0.f;
    float sinceStop_ = 0.f;
    bool active_ = true;
    bool emitted_ = false;
    bool autoRemove_ = false;
    PositionType positionType_ = PositionType::Free;
    Node* worldNode_ = nullptr;
};

}  // namespace engine

#pragma once

// The two objects that squeeze the play area. The mist: three nested rectangles (edge, outer
// and safe inner) whose outer and inner ones glide to targets, with skills applied at an
// interval to the entities in the safe area, the ring and the band outside it. The moving
// border: four kinematic walls that glide to a target rectangle, with a skill applied in a
// band along them. Both take commands from skills (entity logic events 1000 and 1010, a JSON
// text) and shrink the world's random birth places to their rectangle.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "battle/model/CCustomObject.h"
#include "battle/model/Entity.h"

namespace config::hero {
struct MistConfig;
struct MoveEdgeConfig;
}  // namespace config::hero

struct MistRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const MistRect&) const = default;
};

// Does the logic frame pass the interval g (-1 always, 0 only frame 0)?
bool PassesFrameGap(int frame, int g);

class CMist : public CCustomObject, public ILogicEventHandler {
public:
    static constexpr int kEventId = 1000;
    CMist() : CCustomObject(kCustomMist) {}
    ~CMist() override;
    using CCustomObject::init;
    void init(const config::hero::MistConfig* config);
    void update(float dt) override;
    bool IsInnerAnimate() const;
    bool IsOutAnimate() const;
    bool onEntityLogicFunctionEvent(const LogicEventArgs& a);

    int effectFrames = 0;
    int effectFrameGap = 30;
    int outEffect = 0;
    int innerEffect = 0;
    int safeEffect = 0;
    MistRect edge{400000.0f, 400000.0f, 0.0f, 0.0f};
    MistRect outerTarget{400000.0f, 400000.0f, 0.0f, 0.0f};
    MistRect innerTarget{400000.0f, 400000.0f, 0.0f, 0.0f};
    MistRect currentOuter{400000.0f, 400000.0f, 0.0f, 0.0f};
    MistRect currentInner{400000.0f, 400000.0f, 0.0f, 0.0f};
    const config::hero::MistConfig* config = nullptr;
    int startFrame = -1;
    std::vector<CSkillEntity> safeList, innerList, outList;
};

class CMoveEdge : public CCustomObject, public ILogicEventHandler {
public:
    static constexpr int kEventId = 1010;
    CMoveEdge();
    ~CMoveEdge() override;
    using CCustomObject::init;
    void init(const config::hero::MoveEdgeConfig* config);
    void deInit() override;
    void update(float dt) override;
    void stopMove();
    bool IsInnerAnimate() const;
    bool onEntityLogicFunctionEvent(const LogicEventArgs& a);
    b2Body* wall(int i) const { return walls_[i]; }  // left, right, bottom, top

    int effectFrames = 0;
    int effectFrameGap = 15;
    MistRect edgeRect{18000.0f, 18000.0f, 40000.0f, 40000.0f};
    MistRect innerTarget{18000.0f, 18000.0f, 40000.0f, 40000.0f};
    MistRect current{18000.0f, 18000.0f, 40000.0f, 40000.0f};
    int startFrame = -1;
    bool snapPending = false;
    std::vector<CSkillEntity> outerList, innerList;
    const config::hero::MoveEdgeConfig* config = nullptr;
    float effectWidth = 10.0f;
    int effectSkill = 0;

private:
    void setWallVelocity(b2Body* w, const b2Vec2& v, bool horizontal);
    b2Body* walls_[4] = {nullptr, nullptr, nullptr, nullptr};
};

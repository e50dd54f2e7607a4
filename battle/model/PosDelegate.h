#pragma once

// How a logic object that moves outside the frame step (a mushroom) tells its view: the
// view implements it and the object calls it with each new position, in logic units.
class PosDelegate {
public:
    virtual ~PosDelegate() = default;
    virtual void SetPos(float x, float y) = 0;
};

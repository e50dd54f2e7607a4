#pragma once

// The logic objects with views of their own that the battle model does not build yet
// (mushrooms, the mist and the moving border): what their views read. The model's classes
// implement these when they land; the views never change them, except that a mushroom view
// registers itself as the mushroom's position delegate and clears it again.

#include <string>

#include "engine/Types.h"

class PosDelegate;
namespace config::hero {
struct MushroomConfig;
struct MistConfig;
struct MoveEdgeConfig;
}  // namespace config::hero

// A rectangle given by its centre and size, in map coordinates.
struct CentredRect {
    float cx = 0.f, cy = 0.f, width = 0.f, height = 0.f;
    engine::Rect toRect() const { return engine::Rect(cx - width / 2, cy - height / 2, width, height); }
};

class MushroomSource {
public:
    virtual ~MushroomSource() = default;
    virtual int getId() const = 0;
    virtual const config::hero::MushroomConfig* getConfig() const = 0;
    virtual float getX() const = 0;
    virtual float getY() const = 0;
    virtual PosDelegate* getPosDelegate() const = 0;
    virtual void setPosDelegate(PosDelegate* d) const = 0;
};

class MistSource {
public:
    virtual ~MistSource() = default;
    virtual CentredRect getArea() const = 0;
    virtual CentredRect getOutRect() const = 0;
    virtual CentredRect getInnerRect() const = 0;
    virtual const config::hero::MistConfig* getConfig() const = 0;
    virtual bool IsInnerAnimate() const = 0;
    virtual bool IsOutAnimate() const = 0;
};

class MoveEdgeSource {
public:
    virtual ~MoveEdgeSource() = default;
    virtual CentredRect getArea() const = 0;
    virtual CentredRect getInnerRect() const = 0;
    virtual const config::hero::MoveEdgeConfig* getConfig() const = 0;
    virtual bool IsInnerAnimate() const = 0;
};

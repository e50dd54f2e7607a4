#pragma once

// The argument records of the city event bus, one per event kind. They are built on the
// firer's stack; subscribers must not keep them.

#include <string>
#include <vector>

#include "GameCity/Model/CityVec2.h"

class CityPlayer;

class CityEventArgs {
public:
    virtual ~CityEventArgs() = default;
};

// The joystick direction in whole degrees 0..359, or -1 when the stick is released.
class CityThumbnailMoveArgs : public CityEventArgs {
public:
    int dir = -1;
};

// The index 0..3 of the action button.
class CityClickActionArgs : public CityEventArgs {
public:
    int actionId = 0;
};

class CitySendCityMoveArgs : public CityEventArgs {
public:
    CityVec2 curPos;
    std::vector<CityVec2> targetLine;
};

class CitySendCityStopArgs : public CityEventArgs {
public:
    CityVec2 curPos;
    float dir = 0.0f;
};

class CitySendPlayActionArgs : public CityEventArgs {
public:
    int actionId = 0;
    CityVec2 curPos;
    float dir = 0.0f;
};

class CityEnterPlayerArgs : public CityEventArgs {
public:
    std::string userId;
    CityPlayer* player = nullptr;
};

// `player` is null when no player had the id.
class CityLeavePlayerArgs : public CityEventArgs {
public:
    std::string userId;
    CityPlayer* player = nullptr;
};

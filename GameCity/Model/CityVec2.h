#pragma once

// City positions are map pixels as floats, x to the right and y upward.

struct CityVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

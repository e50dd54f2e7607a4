#pragma once

// A bound on what one frame may start of something that fans out (delayed casts): counted per
// frame, given back by the next.

#include <climits>
#include <cstdint>

template <int32_t Max>
class FrameBound {
public:
    // Counts one in `frame`; false once the frame's bound is spent.
    bool take(int32_t frame) {
        if (frame != frame_) {
            frame_ = frame;
            used_ = 0;
        }
        if (used_ < Max) [[likely]] {
            ++used_;
            return true;
        }
        return false;
    }
    // After a refused take: true at the frame's first refusal only, for its one log line.
    bool firstRefusal() {
        if (used_ != Max) return false;
        ++used_;
        return true;
    }
    int32_t frame() const { return frame_; }

private:
    int32_t frame_ = INT32_MIN;
    int32_t used_ = 0;  // in frame_, one past the bound once refused
};

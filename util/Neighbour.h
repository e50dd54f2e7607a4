#pragma once

// The holder of one neighbour interface: the installed implementation, or a do-nothing one.
// A part that lands installs its own (null puts the default back).

namespace korvo_util {

template <class I>
class Neighbour {
public:
    static I& get() { return installed_ != nullptr ? *installed_ : fallback(); }
    static void install(I* impl) { installed_ = impl; }

private:
    static I& fallback() {
        static I none;
        return none;
    }
    static inline I* installed_ = nullptr;
};

}  // namespace korvo_util

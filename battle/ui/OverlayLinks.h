#pragma once

// What the battle overlays read from above them: the watching flag and the current map of the
// role store, the flag setting, and the battle scene's pool of bar layouts. The defaults read
// the stores; the battle scene installs its own (with its pool) at start-up, tests a double.

#include <cstddef>
#include <vector>

#include "util/Neighbour.h"

namespace engine {
class Node;
}

// Loaded "Gui/HpBar.csb" layouts, one reference held on each. The battle scene fills it while
// it preloads and empties it when it starts preloading and when it opens the battle result.
class BarLayoutPool {
public:
    static constexpr const char* kLayout = "Gui/HpBar.csb";
    BarLayoutPool() = default;
    BarLayoutPool(const BarLayoutPool&) = delete;
    BarLayoutPool& operator=(const BarLayoutPool&) = delete;
    ~BarLayoutPool() { clear(); }

    // Loads n more layouts; a layout that fails to load is logged and skipped.
    void preload(int n);
    void clear();
    // The last layout, whose reference passes to the caller; null when empty.
    engine::Node* take();
    // The pool takes a reference.
    void give(engine::Node* layout);
    size_t size() const { return layouts_.size(); }
    bool empty() const { return layouts_.empty(); }

private:
    std::vector<engine::Node*> layouts_;
};

class OverlayLinks {
public:
    virtual ~OverlayLinks() = default;
    // The client only watches (an observer seat, live spectating or a replay).
    virtual bool isWatching() const;
    // The current map's type (1 battle royale) and its "V_I_Enum_ColorType" parameter.
    virtual int getMapType() const;
    virtual int getColorType() const;
    // The persisted "ShowFlag" setting.
    virtual bool isShowFlagOn() const;
    // The battle's elapsed logic time in seconds (0 without a battle).
    virtual float getBattleTime() const;
    // The battle scene's pool; null without a battle scene.
    virtual BarLayoutPool* getBarLayoutPool() const { SEAM_DEFAULT(); return nullptr; }
};
using Overlays = korvo_util::Neighbour<OverlayLinks>;

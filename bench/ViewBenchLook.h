#pragma once

// The look the running game gives the views, for the view benchmarks: the model's own values,
// with the bench hero's row drawn in eight directions, shaded and with energy, so that bars,
// ground shadows and facing names take the paths they take in a battle.

#include "battle/view/ModelLook.h"
#include "bench/BattleBenchWorld.h"

namespace battlebench {

class ModelLookScope {
public:
    // After addWorldRows and before the heroes are made.
    ModelLookScope() {
        auto* h = const_cast<config::hero::HeroConfig*>(TableConfigs::get<config::hero::HeroConfig>(100));
        if (h) {
            h->AnimDirCount = 8;
            h->MaxEnergy = 100;
            h->Shade = std::make_unique<config::hero::ShadeConfig>();
            h->Shade->Enabled = true;
            h->Shade->BodyOffset = 20;
            h->Shade->Scale = 80;
        }
        ViewEntityLook::swap(&look_);
    }
    ~ModelLookScope() { ViewEntityLook::install(nullptr); }
    ModelLookScope(const ModelLookScope&) = delete;
    ModelLookScope& operator=(const ModelLookScope&) = delete;

private:
    ModelEntityLook look_;
};

}  // namespace battlebench

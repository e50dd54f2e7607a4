#pragma once

// The compose result popup: the main piece as it was before the compose beside the composed
// piece, with three rows comparing their level cap, main property and the affix the compose
// added. The first tap skips the intro, the second closes. A row whose data is missing stays
// as laid out.

#include <cstdint>
#include <optional>

#include "config/equip/EquipRecords.h"
#include "engine/Node.h"

namespace engine {
class Timeline;
}

class EquipComposeSuccessView : public engine::Layer {
public:
    static constexpr const char* kClassName = "EquipComposeSuccessView";
    static constexpr const char* kLayout = "Gui/World_Success.csb";
    static constexpr int kTextLevelCap = 120011;
    static constexpr int kTextNoAffix = 120012;
    static constexpr int kTextNameValue = 191009;

    static EquipComposeSuccessView* create();
    bool init() override;

    void showEquipmentData(uint64_t uid);

    // The main property of a piece: the curve's value at the piece's level, with the level
    // clamped to [1, cap] and a cap of 1 or less (or none) giving the value at the cap.
    static uint32_t propertyValue(const config::equip::EquipBaseConfig::BasePropertyConfig& property, int growth, uint32_t level,
                                  std::optional<int> cap);

    engine::Node* getRoot() const { return m_root; }
    bool isAnimationFinished() const { return m_animationFinished; }

private:
    void onClickSpace();

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    bool m_animationFinished = false;
    bool m_reported = false;
};

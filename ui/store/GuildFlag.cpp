/*
 * Draws a guild flag by walking a fixed table of steps, pairing each index passed in with one
 * config row and one child of the flag node. Image steps come first and tints after, and "Flag"
 * and "Icon" have one of each, so a picture and its colour can be skipped independently.
 */
#include "ui/store/GuildFlag.h"

#include "config/TableConfigs.h"
#include "config/guild/GuildRecords.h"
#include "data/guild/ClanDataManager.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"

namespace storeview {

namespace {

enum class Part { Image, Colour };

struct FlagStep {
    int row;
    const char* child;
    Part part;
};

// Step i reads indexes[i] in setGuildFlag, so this order must match that array: flag, totem,
// ground, flag colour, totem colour.
constexpr FlagStep kSteps[] = {
    {10303, "Flag", Part::Image},   {20303, "Icon", Part::Image},  {30303, "Decor", Part::Image},
    {40303, "Flag", Part::Colour},  {50303, "Icon", Part::Colour},
};

// The choice's value, or null when the index does not pick a usable one.
const std::string* choice(int rowId, int index) {
    if (index < 0) return nullptr;
    const auto* row = zeph::xconf::TableConfigs::get<config::guild::GuildFlagConfig>(rowId);
    // The index is zero-based and held to both Count and the real length of Values: with a Count
    // of 8 but 5 values, index 6 gives null instead of reading past the end.
    if (row == nullptr || index >= row->Count || index >= static_cast<int>(row->Values.size())) return nullptr;
    const auto* value = row->Values[static_cast<size_t>(index)].get();
    if (value == nullptr || value->Value.empty()) return nullptr;
    return &value->Value;
}

}  // namespace

void setGuildFlag(const ClanDataManager&, engine::Node* flagRoot, int flag, int totem, int ground, int flagColor,
                  int totemColor) {
    if (flagRoot == nullptr) return;
    const int indexes[] = {flag, totem, ground, flagColor, totemColor};
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        const FlagStep& step = kSteps[i];
        const std::string* value = choice(step.row, indexes[i]);
        engine::Node* child = flagRoot->getChildByPath(step.child);
        if (value == nullptr || child == nullptr) continue;
        if (step.part == Part::Image) {
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(child))
                image->loadTexture(*value, engine::ui::TextureResType::Plist);
            continue;
        }
        int r = 0, g = 0, b = 0;
        string2color(*value, r, g, b);
        child->setColor(engine::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)));
    }
}

}  // namespace storeview

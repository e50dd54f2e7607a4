#pragma once

// Fillers that draw an enhance card from the card store on any screen's nodes: the small item
// cell ("Gui/00_Node_ItemCell.csb"), the large card, the holy-pet site cell, and the pictures of
// a site level. They only look children up by name (a missing one is logged and skipped) and set
// pictures, texts, visibility, tags and animations. Null nodes or records do nothing.

#include <string>

namespace engine {
class Node;
}
namespace config::skill {
struct EnhanceConfig;
}
class CEnhanceMgr;
struct SEnhanceInfoWithConfig;

namespace storeview {

inline constexpr const char* kEnhanceItemCellLayout = "Gui/00_Node_ItemCell.csb";
inline constexpr const char* kSuperParticle = "Gui/particle/pifu_star/pifu_star.plist";
inline constexpr int kTextEnhanceUnlock = 235;

// The level badge of a holy-pet site, levels 1 to 10; empty otherwise.
std::string getSiteLvIconPath(int level);
// The frame of a holy-pet site cell by level band.
std::string getSiteFrameIconPath(int level);

// `flag` has no effect on the cell; `superWithTrial` counts trial site levels for the shine.
void SetEnhanceItemView(CEnhanceMgr& store, engine::Node* node, const SEnhanceInfoWithConfig* record, bool grey,
                        bool flag, bool superWithTrial);
void SetEnhanceCardView(CEnhanceMgr& store, engine::Node* node, const SEnhanceInfoWithConfig* record, bool grey,
                        bool showSelect, bool showUse, bool showProgress);
// The pet of `config` (null: an empty site) in a site cell at that site level.
void SetSitePetItemView(CEnhanceMgr& store, engine::Node* node, const config::skill::EnhanceConfig* config,
                        int siteLevel);

}  // namespace storeview

/*
 * Fills pet, hero, buff and tips nodes from enhance records and config rows, and puts pet
 * armatures and the pet popup on screen. A pet icon keeps only its card's id, in its tag; a press
 * reads the tag back and the record is looked up again in CEnhanceMgr, so no record pointer is
 * held between drawing and touching. Nodes may be drawn again for another card, so the fillers
 * hide parts as well as show them. For armatures, the name is first derived from the path, then
 * the data is loaded if the manager lacks it, and only then is the node built.
 */
#include "ui/store/PetFightWidgets.h"

#include <string>

#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowPlaces.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace storeview {

namespace {

using engine::Node;
using nodes::child;
using nodes::show;

constexpr const char* kPetInfoName = "CPetFightingPetInfo";
constexpr int kPetInfoZ = 999;
// Over whatever scene shows the card.
const ui::neighbours::WindowPlace kPetInfoPlace = ui::neighbours::scenePlace(kPetInfoName, kPetInfoName, kPetInfoZ);

std::string qualityFrame(int quality) { return "quality_" + std::to_string(quality) + ".png"; }

// The icon of the skin the pet wears, when the player holds that skin's card.
const config::skill::EnhanceConfig* heldSkin(const SEnhanceInfoWithConfig* info) {
    // Wearing a skin is not enough: the card must be owned, the worn id must be at least 1, and
    // the skin's own record must be found in the store. A null result makes setPetIcon use the
    // card's own icon.
    if (!CPetFightingModel::ownsCard(info) || !info->info.has_wearskin() || info->info.wearskin() < 1) return nullptr;
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* skin = store != nullptr ? store->FindEnhanceInfoByID(info->info.wearskin()) : nullptr;
    return skin != nullptr ? skin->config : nullptr;
}

void siteMark(Node* slot, const SEnhanceInfoWithConfig* info, int site) {
    // `site` counts from 0. The size test has to come first, because reading a repeated protobuf
    // field past its end is not allowed.
    const bool held = site < info->info.attacheffect_size() && info->info.attacheffect(site).has_uid();
    nodes::loadFrame(slot, held ? "Ver_6/_Ability/pet_slot_1.png" : "Ver_6/_Ability/pet_slot_0.png");
}

void drawStars(CPetFightingModel& model, Node* node, const SEnhanceInfoWithConfig* info) {
    Node* panel = child(node, "Panel_Star");
    // The panel and the level are shown explicitly because setPetIcon hides both when it draws
    // without stars, and the same node may later be drawn with them.
    show(panel, true);
    const auto* step =
        zeph::xconf::TableConfigs::get<config::pet::PetStepupConfig>(model.getStepConfigForId(info, 0));
    // No step row: no stars, not those of the pet the node showed before.
    drawStarPattern(panel, step != nullptr ? step->Stars : std::string());
    Node* level = child(node, "Level");
    show(level, true);
    nodes::setText(level, "Lv." + std::to_string(info->growthLv));
}

}  // namespace

void drawStarPattern(Node* panel, const std::string& stars) {
    if (panel == nullptr) return;
    // The child count is only an upper bound for the names tried; children with other names just
    // make some lookups find nothing. On a panel of five stars the pattern "2110" gives one higher
    // star, two full ones, an empty one, and hides the fifth.
    const size_t count = panel->getChildren().size();
    for (size_t i = 0; i < count; ++i) {
        Node* star = panel->getChildByName("Star_" + std::to_string(i + 1));
        if (star == nullptr) continue;
        if (i >= stars.size()) {
            star->setVisible(false);
            continue;
        }
        star->setVisible(true);
        nodes::loadFrame(star, stars[i] == '0' ? "star_0.png" : stars[i] == '1' ? "star_1.png" : "star_2.png");
    }
}

void setPetIcon(CPetFightingModel& model, Node* node, const SEnhanceInfoWithConfig* info, bool touchable,
                bool showSlots, bool grey, bool dimensionalDetail, bool showStars) {
    if (node == nullptr || info == nullptr) return;
    if (info->config != nullptr) {
        Node* icon = child(node, "Item/Icon");
        const auto* skin = heldSkin(info);
        nodes::loadFrame(icon, skin != nullptr ? skin->Icon : info->config->Icon);
        nodes::setBright(icon, !grey);
        if (touchable && ui::common::runningCommonScene() != nullptr) {
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(icon)) {
                // Both listeners below find the card through this tag.
                widget->setTag(info->config->Id);
                widget->setTouchEnabled(true);
                if (dimensionalDetail) {
                    widget->addTouchEventListener(onClickPetDetailForDimensional);
                } else {
                    widget->addTouchEventListener([](engine::Ref* sender, engine::ui::TouchEventType type) {
                        if (type != engine::ui::TouchEventType::Ended) return;
                        // The running scene is asked for again at the touch, as it may no longer
                        // be the one that was running when the icon was drawn.
                        if (CommonSceneSlots* scene = ui::common::runningCommonScene())
                            scene->openPetDetail(nodes::tagOf(sender));
                    });
                }
            }
        }
        show(child(node, "Item/Grade"), false);
        Node* quality = child(node, "Item/Quality");
        show(quality, true);
        nodes::loadFrame(quality, qualityFrame(CPetFightingModel::recordQuality(info)));
        nodes::setBright(quality, !grey);

        Node* slot1 = child(node, "Item/Slot_1");
        Node* slot2 = child(node, "Item/Slot_2");
        // Both marks start hidden and are shown again by site count, so a card that is not of the
        // pet type, or has no sites, shows none.
        show(slot1, false);
        show(slot2, false);
        if (info->config->CardType == CPetFightingModel::kPetType) {
            const int sites = CEnhanceMgr::getEnhanceSiteCount(info, false);
            if (sites >= 2) {
                show(slot1, true);
                show(slot2, true);
                siteMark(slot1, info, 0);
                siteMark(slot2, info, 1);
            } else if (sites == 1) {
                // A single site is drawn in the second slot, though it is still site 0 of the
                // record.
                show(slot2, true);
                siteMark(slot2, info, 0);
            }
        }
        // Comes last so that it overrides whatever the site count showed.
        if (!showSlots) {
            show(slot1, false);
            show(slot2, false);
        }
    }
    // A record without a config row keeps the icon part of its node as it was, but its stars and
    // level are hidden.
    if (!showStars || info->config == nullptr) {
        show(child(node, "Panel_Star"), false);
        show(child(node, "Level"), false);
        return;
    }
    drawStars(model, node, info);
}

void setHeroIcon(Node* node, const SEnhanceInfoWithConfig* info, bool showStar) {
    if (node == nullptr || info == nullptr || info->config == nullptr) return;
    nodes::loadFrame(child(node, "Item/Icon"), info->config->Icon);
    Node* quality = child(node, "Item/Quality");
    show(quality, true);
    nodes::loadFrame(quality, qualityFrame(CPetFightingModel::recordQuality(info)));
    Node* star = child(node, "Item/Star");
    const int stars =
        HeroUpgradeDataManager::s_Instance.getHeroStarFromEnhanceId(static_cast<int>(info->info.uid()), false);
    // A star count of 0 or less hides the star, as does showStar being false; a count of 3 loads
    // "star_abil_3.png".
    show(star, stars > 0 && showStar);
    if (stars > 0 && showStar) nodes::loadFrame(star, "star_abil_" + std::to_string(stars) + ".png");
}

void setCellItem(const CPetFightingModel& model, Node* node, int index, bool selected, bool showCount) {
    // The index is also held to the real length of both lists, which may be shorter than
    // kBuffCount.
    if (node == nullptr || index < 0 || index >= CPetFightingModel::kBuffCount ||
        static_cast<size_t>(index) >= model.buffItemIds.size() || static_cast<size_t>(index) >= model.buffIcons.size())
        return;
    // Cards run in groups of three, one backing per level: index 7 gives level 1 and shows
    // "Back_2" alone.
    const int level = index % 3;
    show(child(node, "Back_1"), level == 0);
    show(child(node, "Back_2"), level == 1);
    show(child(node, "Back_3"), level == 2);
    nodes::loadFrame(child(node, "Icon"), model.buffIcons[static_cast<size_t>(index)]);
    Node* num = child(node, "Num");
    show(num, showCount);
    if (showCount)
        nodes::setText(num, std::to_string(ItemManager::s_pItemManager.getItemNum(model.buffItemIds[static_cast<size_t>(index)])));
    show(child(node, "Select"), selected);
    // The tag holds the card's index, not its item id.
    if (Node* button = child(node, "Btn")) button->setTag(index);
}

void setDimensionalInfo(Node* node, int style, float value1, float value2, float value3, float /*value4*/) {
    if (node == nullptr) return;
    auto* format = TextFormatUtil::getSingleton();
    // Truncated toward zero and held at the int range (a team's sums of table values pass it); a
    // ratio of -100 would divide by zero and shows 0.
    auto ratio = [](float v) { return v + 100 == 0 ? 0 : korvo_util::saturatingToInt(v * 100 / (v + 100)); };
    // Halves are truncated as well: 35 gives 17. For the ratio above, 100 gives 50 and 50 gives
    // 33.
    auto half = [](float v) { return korvo_util::saturatingToInt(v * 0.5f); };
    auto page = [node](int i) { return child(node, "Root/Page_" + std::to_string(i)); };
    Node* p1 = page(1);
    nodes::setTextAt(p1, "Tips_1", nodes::text(90031));
    nodes::setTextAt(p1, "Tips_2", format->formatText(nodes::text(90032), half(value1)));
    Node* p2 = page(2);
    nodes::setTextAt(p2, "Tips_1", nodes::text(90033));
    nodes::setTextAt(p2, "Tips_2", format->formatText(nodes::text(90034), ratio(value2)));
    nodes::setTextAt(p2, "Tips_3", nodes::text(90035));
    // This page shows value3 twice, once as a ratio and once halved.
    Node* p3 = page(3);
    nodes::setTextAt(p3, "Tips_1", nodes::text(90036));
    nodes::setTextAt(p3, "Tips_2", format->formatText(nodes::text(90037), ratio(value3)));
    nodes::setTextAt(p3, "Tips_3", format->formatText(nodes::text(90038), half(value3)));
    nodes::setTextAt(p3, "Tips_4", nodes::text(90039));
    nodes::showAt(p3, "Icon_3", true);
    nodes::showAt(p3, "Tips_3", true);
    nodes::setTextAt(page(4), "Tips_1", nodes::text(90040));
    // The texts of all four pages are written whatever the style; the style only picks which page
    // is visible, and one outside 1 to 4 leaves the visibility as it was.
    if (style < 1 || style > 4) return;
    for (int i = 1; i <= 4; ++i) show(page(i), i == style);
}

std::string petArmatureName(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return {};
    // ".." is refused only as a whole path segment, at the start, in the middle or at the end, so
    // a name such as "a..b" passes. A backslash is refused anywhere.
    if (path == ".." || path.rfind("../", 0) == 0 || path.find("/../") != std::string::npos ||
        (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) || path.find('\\') != std::string::npos)
        return {};
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // "pets/fox/fox.json" gives "fox", while "fox.json" has no slash and comes back whole. A dot
    // before the last slash belongs to a folder, so "v1.2/fox" also comes back whole.
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return path;
    return path.substr(slash + 1, dot - slash - 1);
}

Node* makePetArmature(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string name = petArmatureName(path);
    if (name.empty()) {
        engine::log("createPetArmatrueNode: \"%s\" is no armature file of the resources; refused", path.c_str());
        return nullptr;
    }
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // The manager is asked by name, so a file whose armature is already loaded is not read again.
    if (armatures.getArmatureData(name) == nullptr) armatures.addArmatureFileInfo(path);
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return nullptr;
    Node* holder = Node::create();
    // The wrapper takes the caller's scale and position, leaving the armature's own transform
    // alone.
    holder->addChild(armature);
    armature->getAnimation()->playWithIndex(0, -1, 1);
    return holder;
}

void createPetArmatrueNode(const std::string& path, Node* layout, float scale, float xOffset, float y) {
    if (layout == nullptr || path.empty()) return;
    // The new armature is built before the old one is removed, so a path that fails leaves the
    // layout showing what it had.
    Node* holder = makePetArmature(path);
    if (holder == nullptr) return;
    layout->removeChildByName("pkArNode", true);
    layout->addChild(holder, 0, "pkArNode");
    holder->setScale(scale);
    // With a layout 200 wide and an offset of 10, x is 110.
    holder->setPosition(xOffset + layout->getContentSize().width / 2, y);
}

void openPetDetailForDimensional(int enhanceId) {
    auto* scene = dynamic_cast<Node*>(ui::common::runningCommonScene());
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* record = store != nullptr ? store->FindEnhanceInfoByID(enhanceId) : nullptr;
    if (scene == nullptr || record == nullptr) return;
    // A popup already up is removed first, so a second press replaces it and does not stack
    // another under the same name.
    scene->removeChildByName(kPetInfoPlace.name, true);
    Node* popup = ui::neighbours::WindowMakers::open(kPetInfoPlace.className, scene, enhanceId);
    if (popup != nullptr) scene->addChild(popup, kPetInfoPlace.z, kPetInfoPlace.name);
}

void onClickPetDetailForDimensional(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    const int id = nodes::tagOf(sender);
    // Card ids are not negative, so a sender with a negative tag opens nothing.
    if (id >= 0) openPetDetailForDimensional(id);
}

}  // namespace storeview

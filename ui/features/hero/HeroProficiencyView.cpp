/*
 * Draws a player's mastery of one hero and lets the window step through that player's other
 * heroes. drawProficiency does the drawing for two displays, which differ only in the
 * ProficiencyPaths they pass. initHeroProficiency takes the list of hero ids once and draws the
 * requested one; the arrow buttons then move an index through that list and read the figures
 * afresh for each step. init has to run first, since it loads the nodes that the drawing fills.
 */
#include "ui/features/hero/HeroProficiencyView.h"

#include <cstdint>
#include <cstdio>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace {

constexpr int kMasteryTextRate = 470;
constexpr int kMasteryTextTitle = 5068;
constexpr int kMasteryTextNext = 15033;

// Gives null for a level without a row, which drawProficiency relies on to recognise the highest
// level.
const config::hero::HeroProficiencyConfig* masteryLevelRow(int level) {
    return zeph::xconf::TableConfigs::get<config::hero::HeroProficiencyConfig>(data::levelRowId(level, 284));
}

void masterySetAll(engine::Node* root, const std::vector<std::string>& paths, const std::string& text) {
    for (const auto& p : paths) nodes::setTextAt(root, p, text);
}

}  // namespace

// Built on the first call and shared afterwards. The values are matched to the struct's fields by
// position, so a field added or moved there needs the same change in both path sets.
const ProficiencyPaths& ProficiencyPaths::window() {
    static const ProficiencyPaths p{"Root/Hero_Card/Icon",
                                    "Root/Hero/Text_Hero name",
                                    "Root/Hero/Image_Star",
                                    {"Root/Hero/Text_Masterynumber"},
                                    "Root/Number/Text_Defeats_Number",
                                    "Root/Number/Text_Assists_Number",
                                    "Root/Number/Text_Game_Number",
                                    "Root/Number/Text_Rate_Number",
                                    "Root/Mastery/Text_1",
                                    "Root/Mastery/Text_2",
                                    "Root/Mastery/Text_3",
                                    "Root/Mastery/Text_5",
                                    {"Root/Hero/Image_icon"}};
    return p;
}

// The first three paths are empty because this display has no card icon, hero name or stars of its
// own here. The points and the level icon each appear in two places, hence the lists with two
// paths.
const ProficiencyPaths& ProficiencyPaths::heroWindow() {
    static const ProficiencyPaths p{"",
                                    "",
                                    "",
                                    {"Root/Hero/Text_Mastery", "Root/Page/Mastery/Panel_Mastery/Num_Mastery"},
                                    "Root/Page/Mastery/Number/Text_Defeats_Number",
                                    "Root/Page/Mastery/Number/Text_Assists_Number",
                                    "Root/Page/Mastery/Number/Text_Game_Number",
                                    "Root/Page/Mastery/Number/Text_Rate_Number",
                                    "Root/Page/Mastery/Text_Mastery/Text_1",
                                    "Root/Page/Mastery/Text_Mastery/Text_2",
                                    "Root/Page/Mastery/Text_Mastery/Text_3",
                                    "Root/Page/Mastery/Text_Mastery/Text_5",
                                    {"Root/Hero/Icon_Mastery", "Root/Page/Mastery/Image_Mastery"}};
    return p;
}

void drawProficiency(engine::Node* root, const ProficiencyPaths& paths, int enhanceId, const HeroInfoKDA& kda) {
    if (root == nullptr) return;
    const auto* card = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(enhanceId);
    // The hero is reached in steps: the enhance id gives the card's row, its CardType gives the
    // hero id, and that gives the hero's row. A gap at either table leaves hero null and the name
    // empty, while the figures below are still drawn.
    const auto* hero = card != nullptr
                           ? zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(CEnhanceMgr::HeroId(card->CardType))
                           : nullptr;
    const std::string name = hero != nullptr ? hero->Name : std::string();
    if (hero != nullptr) {
        if (!paths.cardIcon.empty()) nodes::loadFrame(nodes::child(root, paths.cardIcon), hero->Icon);
        if (!paths.heroName.empty()) nodes::setTextAt(root, paths.heroName, name);
    }
    // A star value of 3 loads "star_abil_3.png".
    if (!paths.stars.empty()) nodes::loadFrame(nodes::child(root, paths.stars), "star_abil_" + std::to_string(kda.star) + ".png");
    masterySetAll(root, paths.points, std::to_string(kda.proficiency));
    nodes::setTextAt(root, paths.kills, std::to_string(kda.kill));
    nodes::setTextAt(root, paths.assists, std::to_string(kda.assist));
    nodes::setTextAt(root, paths.games, std::to_string(kda.chooseTimes));

    float rate = 0.f;
    // Without games the rate stays 0.00 and the division is skipped. With 7 rankTimes out of 12
    // chooseTimes it is 7 * 100 / 12, shown as 58.33.
    if (kda.chooseTimes != 0)
        rate = static_cast<float>(static_cast<uint32_t>(kda.rankTimes)) * 100.f /
               static_cast<float>(static_cast<uint32_t>(kda.chooseTimes));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(rate));
    auto* fmt = TextFormatUtil::getSingleton();
    nodes::setTextAt(root, paths.rate, fmt->formatText(nodes::text(kMasteryTextRate), std::string(buf)));

    if (const auto* level = masteryLevelRow(kda.masteryLevel)) {
        // The level's name comes first and the hero's name follows directly, with no separator
        // added. The same title is reused inside the longer sentence below.
        const std::string title = level->Name + name;
        nodes::setTextAt(root, paths.title1, title);
        nodes::setTextAt(root, paths.title2, fmt->formatText(nodes::text(kMasteryTextTitle), name, kda.rankTimes, title));
        for (const auto& p : paths.levelIcons) nodes::loadFrame(nodes::child(root, p), level->Icon);
    }
    // The next level decides which of two texts is visible: with a row for it the progress text
    // shows points owned against points needed, and without one the text for the maximum level
    // takes its place.
    const auto* next = masteryLevelRow(kda.masteryLevel + 1);
    if (next != nullptr)
        nodes::setTextAt(root, paths.nextLevel, fmt->formatText(nodes::text(kMasteryTextNext), kda.proficiency, next->PointsNeeded));
    nodes::showAt(root, paths.nextLevel, next != nullptr);
    nodes::showAt(root, paths.maxLevel, next == nullptr);
}

HeroProficiencyView* HeroProficiencyView::create() { return engine::createObject<HeroProficiencyView>(); }

bool HeroProficiencyView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("HeroProficiencyView: %s is missing", kLayout);
        // The layer is still created without its layout; later draws then return at once, because
        // drawProficiency checks the root.
        return true;
    }
    addChild(rootNode);
    using engine::ui::TouchEventType;
    ruleNode = nodes::child(rootNode, "Root/Rule_Mastery");
    // The rule panel starts hidden, opens with the "Btn_More" button and closes when it is touched
    // itself.
    nodes::show(ruleNode, false);
    nodes::bindTouch(ruleNode, [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) nodes::show(ruleNode, false);
    });
    nodes::bindTouchAt(rootNode, "Root/Mastery/Btn_More", [this](engine::Ref*, TouchEventType t) {
        if (t == TouchEventType::Ended) nodes::show(ruleNode, true);
    });
    for (const auto& [path, tag] : {std::pair{"Root/Btn_L", -1}, std::pair{"Root/Btn_R", 1}}) {
        engine::Node* b = nodes::child(rootNode, path);
        if (b == nullptr) continue;
        // The tag is the direction of the step, which showPreOrNextHero reads back from the
        // sender: -1 for the previous hero, 1 for the next.
        b->setTag(tag);
        nodes::bindTouch(b, [this](engine::Ref* s, TouchEventType t) {
            if (t == TouchEventType::Ended) showPreOrNextHero(s);
        });
    }
    nodes::bindTouchAt(rootNode, "Root/Top/Btn_Close", [this](engine::Ref*, TouchEventType t) {
        if (t != TouchEventType::Ended) return;
        // Removing the layer may drop its last reference while its own callback is still running,
        // so a reference is held until the callback ends.
        engine::RefPtr<HeroProficiencyView> keep(this);
        removeFromParent();
    });
    return true;
}

void HeroProficiencyView::initHeroProficiency(int enhanceId, const std::string& userId) {
    shownEnhanceId = enhanceId;
    playerId = userId;
    const auto map = RoleInfoManager::s_Instance.getPlayerKDAByHero(playerId);
    // The list is rebuilt on each call, so the view can be opened again for another player without
    // keeping old ids.
    enhanceIds.clear();
    for (const auto& [id, kda] : map) {
        if (id == enhanceId) {
            // The size is read before the id is appended, so it equals the id's position. With ids
            // 11, 14 and 20 and 14 requested, the list holds one entry at that moment and the
            // index becomes 1.
            shownIndex = static_cast<int>(enhanceIds.size());
            showHeroProficiency(id, kda);
        }
        enhanceIds.push_back(id);
    }
    showArrows();
}

// Moves one place and redraws. At either end the index is held there, so a step too far shows the
// same hero again.
void HeroProficiencyView::showPreOrNextHero(engine::Ref* sender) {
    const int tag = nodes::tagOf(sender);
    if (tag == -1) --shownIndex;
    else if (tag == 1) ++shownIndex;
    // The ids are the ones listed when the window opened; a fresh map may have grown or
    // shrunk since, so the index is bounded by the list it indexes.
    if (shownIndex < 0) shownIndex = 0;
    // An empty list turns the index into -1 here, which skips the drawing below and is then set
    // back to 0.
    if (shownIndex >= static_cast<int>(enhanceIds.size())) shownIndex = static_cast<int>(enhanceIds.size()) - 1;
    if (shownIndex >= 0) {
        auto map = RoleInfoManager::s_Instance.getPlayerKDAByHero(playerId);
        const int id = enhanceIds[static_cast<size_t>(shownIndex)];
        // The map is a local copy, so an id that has since vanished gets a default record here
        // without changing the manager's data.
        showHeroProficiency(id, map[id]);
    } else {
        shownIndex = 0;
    }
    showArrows();
}

void HeroProficiencyView::showArrows() {
    nodes::showAt(rootNode, "Root/Btn_L", shownIndex > 0);
    // The size is cast before 1 is subtracted, as an unsigned 0 would wrap to a huge number. With
    // three heroes index 0 shows only the right arrow and index 2 only the left; an empty list
    // shows neither.
    nodes::showAt(rootNode, "Root/Btn_R", shownIndex < static_cast<int>(enhanceIds.size()) - 1);
}

void HeroProficiencyView::showHeroProficiency(int enhanceId, const HeroInfoKDA& kda) {
    drawProficiency(rootNode, ProficiencyPaths::window(), enhanceId, kda);
}

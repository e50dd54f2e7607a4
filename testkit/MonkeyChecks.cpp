#include "testkit/MonkeyChecks.h"

#include <cmath>
#include <vector>

#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "ui/features/bag/BagView.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"

namespace tresk::testkit {

namespace {

// The bag shows each item's count as the store held it when the bag last refreshed: an item
// the store holds now with another count is drawn stale.
std::string bagCounts(engine::Node* window) {
    auto* bag = dynamic_cast<CBagView*>(window);
    if (bag == nullptr) return "";
    for (const auto& [id, item] : ItemManager::s_pItemManager.m_items) {
        if (item == nullptr) continue;
        const int shown = bag->shownCount(id);
        if (shown != 0 && shown != item->itemNum)
            return "item " + std::to_string(id) + " shows count " + std::to_string(shown) + ", the store holds " +
                   std::to_string(item->itemNum);
    }
    return "";
}

// The growth screen lists pets by their records: each must be one the card store holds now
// (compared by address, never read), and the chosen pet's experience text its experience.
std::string growthPets(engine::Node* window) {
    auto* growth = dynamic_cast<CPetFightingPetGrowUp*>(window);
    if (growth == nullptr) return "";
    const auto& records = CEnhanceMgr::Instance()->records;
    auto held = [&records](const SEnhanceInfoWithConfig* p) {
        for (const auto& [id, r] : records)
            if (&r == p) return true;
        return false;
    };
    const auto& shown = growth->getDisplayed();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != nullptr && !held(shown[i]))
            return "row " + std::to_string(i) + " of the pet list is a record the card store no longer holds";
    const SEnhanceInfoWithConfig* pet = growth->selectedPet();
    if (pet == nullptr || !held(pet) || growth->getRoot() == nullptr) return "";
    engine::Node* page = growth->getRoot()->getChildByPath("Root/Panel_LevelTab");
    auto* exp = dynamic_cast<engine::ui::Text*>(page != nullptr ? page->getChildByPath("Panel_Level/Exp") : nullptr);
    if (exp == nullptr || !page->isVisible() || exp->getString().empty()) return "";
    const std::string want = std::to_string(pet->growthExp) + "/";
    if (exp->getString().rfind(want, 0) != 0)
        return "the chosen pet's experience reads " + exp->getString() + ", the store holds " + std::to_string(pet->growthExp);
    return "";
}

std::map<std::string, WindowCheck>& table() {
    static std::map<std::string, WindowCheck> checks = {
        {"CBagView", bagCounts},
        {"CPetFightingPetGrowUp", growthPets},
    };
    return checks;
}

}  // namespace

const std::map<std::string, WindowCheck>& windowChecks() { return table(); }

const std::map<std::string, BoxSubject>& boxSubjects() {
    static const std::map<std::string, BoxSubject> subjects = {
        {"CBagView",
         [](engine::Node* window) -> std::optional<std::pair<std::string, int64_t>> {
             auto* bag = dynamic_cast<CBagView*>(window);
             if (bag == nullptr) return std::nullopt;
             const int item = bag->getSelection(bag->getCurrentTab());
             if (item == -1) return std::nullopt;
             return std::make_pair(std::string("itemid"), static_cast<int64_t>(item));
         }},
    };
    return subjects;
}

std::string staleTables(engine::Node* window) {
    std::vector<std::pair<engine::Node*, int>> todo{{window, 0}};
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;  // a hidden page's table is laid out when it shows
        if (auto* t = dynamic_cast<engine::ui::TableView*>(n); t != nullptr && t->getDataSource() != nullptr) {
            const bool across = t->getDirection() == engine::ui::TableView::Direction::Horizontal;
            const long rows = t->getDataSource()->numberOfCellsInTableView(t);
            float total = 0.f;
            for (long i = 0; i < rows; ++i) {
                const engine::Size s = t->getDataSource()->tableCellSizeForIndex(t, i);
                total += across ? s.width : s.height;
            }
            const engine::Size laid = t->getContainerSize();
            const float drawn = across ? laid.width : laid.height;
            if (std::abs(drawn - total) > 0.5f)
                return "the table " + (t->getName().empty() ? std::string("(unnamed)") : t->getName()) +
                       " is laid out " + std::to_string(static_cast<int>(drawn)) + " long, its " + std::to_string(rows) +
                       " rows now take " + std::to_string(static_cast<int>(total));
        }
        if (depth < 8)
            for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
    }
    return "";
}

void addWindowCheck(const std::string& className, WindowCheck check) { table()[className] = std::move(check); }

}  // namespace tresk::testkit

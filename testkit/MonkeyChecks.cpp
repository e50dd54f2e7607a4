#include "testkit/MonkeyChecks.h"

#include <cmath>
#include <vector>

#include "data/avatar/CustomHeadIconManager.h"
#include "config/skill/EnhanceRecords.h"
#include "data/chat/CChatDataMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "ui/features/bag/BagView.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/CPetFightingPetChoose.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/GuildShared.h"
#include "ui/features/social/CustomHeadIconHUD.h"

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

// Shown: the node and every parent up to the scene visible.
bool shown(const engine::Node* n) {
    if (n == nullptr) return false;
    for (; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The rows a table has drawn now: its cells in the container, each with its index.
std::vector<engine::ui::TableViewCell*> drawnRows(const engine::ui::TableView* t) {
    std::vector<engine::ui::TableViewCell*> out;
    if (t == nullptr || t->getContainer() == nullptr) return out;
    for (engine::Node* c : t->getContainer()->getChildren())
        if (auto* cell = dynamic_cast<engine::ui::TableViewCell*>(c); cell != nullptr && cell->getIdx() >= 0) out.push_back(cell);
    return out;
}

bool cardHeld(int id) {
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr && id != 0 && store->FindEnhanceInfoByID(id) != nullptr;
}

// The chat draws the lines of its tab's conversation from the chat store: each drawn row's line
// (the key its translate button carries, which finds the line again) is the line the store holds
// at that place now.
std::string chatLines(engine::Node* window) {
    auto* chat = dynamic_cast<Chat*>(window);
    CChatDataMgr* store = CChatDataMgr::existing();
    if (chat == nullptr || store == nullptr || !shown(chat->table())) return "";
    const bool privateTab = chat->tab() == Chat::CHAT_TAB_PRIVATE;
    const std::string who = privateTab ? chat->currentTarget(1) : std::string();
    const SChatInfo* conversation = privateTab && !who.empty() ? store->FindChatInfo(who) : nullptr;
    const auto* lines = chat->tab() == Chat::CHAT_TAB_PUBLIC ? chat->getMessagesByTab(chat->publicSubTab()) : nullptr;
    if (!privateTab && chat->tab() != Chat::CHAT_TAB_PUBLIC) return "";
    const size_t held = privateTab ? (conversation != nullptr ? conversation->cells.size() : 0) : (lines != nullptr ? lines->size() : 0);
    const std::string which = privateTab ? "the conversation with " + (who.empty() ? std::string("nobody") : who)
                                         : "public tab " + std::to_string(chat->publicSubTab());
    for (const engine::ui::TableViewCell* cell : drawnRows(chat->table())) {
        const auto i = static_cast<size_t>(cell->getIdx());
        if (i >= held)
            return "row " + std::to_string(i) + " is drawn, the chat store holds " + std::to_string(held) + " lines for " + which;
        // The bubble's translate button of the part the row shows (the own or the other's side,
        // or a channel line's text or voice bubble).
        std::string drawn;
        bool found = false;
        for (const char* path : {"Cell/Cell_1/Msg/Btn_Translate", "Cell/Cell_2/Msg/Btn_Translate", "Cell/Cell_3/Msg/Btn_Translate",
                                 "Cell/Cell_3/Msg_2/Btn_Translate"}) {
            const engine::Node* button = cell->getChildByPath(path);
            if (button == nullptr || button->getParent() == nullptr || !button->getParent()->isVisible() ||
                !button->getParent()->getParent()->isVisible())
                continue;
            drawn = button->getStringTag();
            found = true;
            break;
        }
        if (!found) continue;
        const std::string want = privateTab ? chatwindow::privateLineKey(conversation->userId, conversation->cells[i])
                                            : chatwindow::channelLineKey(*store, *(*lines)[i]);
        if (drawn != want) return "row " + std::to_string(i) + " draws line '" + drawn + "', the chat store holds '" + want + "' there in " + which;
    }
    return "";
}

// Each card slot of a drawn row of the card panel carries its card's id (its item's tag): it
// must be the card the store's list has at that place now.
std::string enhanceRows(engine::Node* window) {
    auto* panel = dynamic_cast<EnhancePanel*>(window);
    if (panel == nullptr) return "";
    engine::ui::TableView* table = panel->currentTable();
    if (!shown(table)) return "";
    // What the store gives the page now, read without the panel's own list (which taps use).
    const EnhancePanel::CardList fromStore = panel->listFromStore();
    const EnhancePanel::CardList* list = &fromStore;
    const long cards = static_cast<long>(list->size());
    const bool ability = panel->m_pageType == ENHANCE_PAGE_ABILITY;
    const bool carried = ability && ((panel->m_curTab == EnhancePanel::kPetTab && EnhancePanel::petCarryLimit() > 1) ||
                                     (panel->m_curTab == EnhancePanel::kExpressionTab && EnhancePanel::expressionCarryLimit() > 1));
    for (const engine::ui::TableViewCell* cell : drawnRows(table)) {
        const engine::Node* row = cell->getChildByName("Cell");
        if (row == nullptr) continue;
        const long first = panel->m_columns * (carried ? cell->getIdx() - 1 : cell->getIdx());
        for (int i = 0; i < panel->m_columns; ++i) {
            const engine::Node* slot = row->getChildByName("Cell_" + std::to_string(i + 1));
            const engine::Node* item = slot != nullptr ? slot->getChildByName("Item") : nullptr;
            if (item == nullptr || !slot->isVisible() || (carried && cell->getIdx() == 0)) continue;
            const long index = first + i;
            if (index < 0 || index >= cards)
                return "row " + std::to_string(cell->getIdx()) + " draws card " + std::to_string(item->getTag()) + " in slot " +
                       std::to_string(i + 1) + ", the store's list holds " + std::to_string(cards) + " cards";
            const SEnhanceInfoWithConfig* want = (*list)[static_cast<size_t>(index)];
            const int id = want != nullptr && want->config != nullptr ? want->config->Id : 0;
            if (item->getTag() != id)
                return "row " + std::to_string(cell->getIdx()) + " slot " + std::to_string(i + 1) + " draws card " +
                       std::to_string(item->getTag()) + ", the store's list has card " + std::to_string(id) + " there";
        }
    }
    return "";
}

// The pet choice draws each pool and team pet by its card id (its icon's tag): each drawn one
// must be a card the store holds now.
std::string choicePets(engine::Node* window) {
    auto* choice = dynamic_cast<CPetFightingPetChoose*>(window);
    if (choice == nullptr) return "";
    if (shown(choice->getPoolTable()))
        for (const engine::ui::TableViewCell* cell : drawnRows(choice->getPoolTable())) {
            const engine::Node* row = cell->getChildByName("Cell");
            for (int k = 1; row != nullptr && k <= CPetFightingPetChoose::kPerRow; ++k) {
                const engine::Node* slot = row->getChildByName("Cell_" + std::to_string(k));
                const engine::Node* icon = slot != nullptr ? slot->getChildByName("Icon") : nullptr;
                if (icon != nullptr && slot->isVisible() && !cardHeld(icon->getTag()))
                    return "pool row " + std::to_string(cell->getIdx()) + " draws pet " + std::to_string(icon->getTag()) +
                           ", which the card store does not hold";
            }
        }
    if (shown(choice->getTeamTable()))
        for (const engine::ui::TableViewCell* cell : drawnRows(choice->getTeamTable())) {
            const engine::Node* row = cell->getChildByName("Cell");
            const engine::Node* icon = row != nullptr ? row->getChildByName("Icon") : nullptr;
            if (icon != nullptr && row->isVisible() && !cardHeld(icon->getTag()))
                return "team row " + std::to_string(cell->getIdx()) + " draws pet " + std::to_string(icon->getTag()) +
                       ", which the card store does not hold";
        }
    return "";
}

// The pet ids of a team's resolved records, as the screens keep them (0 for an empty place).
std::vector<int32_t> modelTeam(int index) {
    const CPetFightingModel* model = CPetFightingModel::existing();
    const OneArrayInfo* team = model != nullptr ? model->team(index) : nullptr;
    return team != nullptr ? team->petIds : std::vector<int32_t>{};
}
std::string ids(const std::vector<int32_t>& v) {
    std::string out;
    for (int32_t id : v) out += (out.empty() ? "" : ",") + std::to_string(id);
    return "[" + out + "]";
}

// The team screen draws the shown team's pets from its copy: the copy's pet ids must be the
// model's team's now.
std::string teamScreenPets(engine::Node* window) {
    auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window);
    if (screen == nullptr || !shown(screen->getTable()) || CPetFightingModel::existing() == nullptr) return "";
    const CPetFightingModel* model = CPetFightingModel::existing();
    if (model->team(screen->getShownTeam()) == nullptr) return "";
    const OneArrayInfo shownTeam = screen->getShownRecord();
    std::vector<int32_t> drawn;
    for (const SEnhanceInfoWithConfig* r : shownTeam.pets) drawn.push_back(r != nullptr ? r->storeId() : 0);
    std::vector<int32_t> held;
    for (int32_t id : modelTeam(screen->getShownTeam()))
        if (cardHeld(id)) held.push_back(id);
    if (drawn != held)
        return "team " + std::to_string(screen->getShownTeam()) + " draws pets " + ids(drawn) + ", the model's team holds " + ids(held);
    return "";
}

// The idle hub keeps the team in use for its actors: the pets it keeps (those the card store
// held when it took them) must be the model's team's pets the store holds now.
std::string idleTeam(engine::Node* window) {
    auto* idle = dynamic_cast<CPetFightingIdle*>(window);
    const CPetFightingModel* model = CPetFightingModel::existing();
    if (idle == nullptr || model == nullptr || model->currentTeam() == nullptr) return "";
    const OneArrayInfo& kept = idle->getTeamInfo();
    // Another team than the one in use: the hub missed the model's switch.
    if (kept.idx != model->currentTeam()->idx)
        return "the hub keeps team " + std::to_string(kept.idx) + ", the model's team in use is " +
               std::to_string(model->currentTeam()->idx);
    std::vector<int32_t> drawn, held;
    for (int32_t id : kept.petIds)
        if (id != 0) drawn.push_back(id);
    for (int32_t id : model->currentTeam()->petIds)
        if (cardHeld(id)) held.push_back(id);
    if (drawn != held)
        return "the hub keeps pets " + ids(drawn) + " for team " + std::to_string(kept.idx) + ", the model's team holds " + ids(held);
    return "";
}

std::map<std::string, WindowCheck>& table() {
    static std::map<std::string, WindowCheck> checks = {
        {"CBagView", bagCounts},
        {"CPetFightingPetGrowUp", growthPets},
        {"Chat", chatLines},
        {"EnhancePanel", enhanceRows},
        {"CPetFightingPetChoose", choicePets},
        {"CPetFightingNewArrayed", teamScreenPets},
        {"CPetFightingIdle", idleTeam},
    };
    static const bool merged = [] {
        for (const auto& [name, check] : storeWindowChecks()) checks.emplace(name, check);
        return true;
    }();
    (void)merged;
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
        // The photo's remove and report boxes: the slot of the photo shown (the own list's or
        // the other player's). The change box sends nothing until the upload.
        {"CustomHeadIconHUD",
         [](engine::Node* window) -> std::optional<std::pair<std::string, int64_t>> {
             auto* photo = dynamic_cast<CustomHeadIconHUD*>(window);
             if (photo == nullptr || photo->index() < 0) return std::nullopt;
             const CustomHeadIconInfo* list = photo->record();
             if (list == nullptr || static_cast<size_t>(photo->index()) >= list->indexes.size()) return std::nullopt;
             return std::make_pair(std::string("index"), static_cast<int64_t>(list->indexes[static_cast<size_t>(photo->index())]));
         }},
        // The guild's quit, refuse-all and kick boxes: the player's guild when asked.
        {"GuildMainHUD",
         [](engine::Node* window) -> std::optional<std::pair<std::string, int64_t>> {
             if (dynamic_cast<GuildMainHUD*>(window) == nullptr) return std::nullopt;
             const uint64_t guild = guildui::ownGuild().guildid();
             if (guild == 0) return std::nullopt;
             return std::make_pair(std::string("guildid"), static_cast<int64_t>(guild));
         }},
        // The team screen's auto-arrange box: the team shown when asked.
        {"CPetFightingNewArrayed",
         [](engine::Node* window) -> std::optional<std::pair<std::string, int64_t>> {
             auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window);
             const CPetFightingModel* model = CPetFightingModel::existing();
             const OneArrayInfo* team = screen != nullptr && model != nullptr ? model->team(screen->getShownTeam()) : nullptr;
             if (team == nullptr) return std::nullopt;
             return std::make_pair(std::string("idx"), static_cast<int64_t>(team->idx));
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

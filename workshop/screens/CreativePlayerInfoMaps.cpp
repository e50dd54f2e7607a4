// The creator page's maps tab: the grid of map cards, the map opener and, on the own page, the
// management mode that hides maps from other players.
#include <algorithm>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CreativePlayerInfoView.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/ui/CoverImages.h"

namespace me = pto::mapeditor;

namespace workshop::creator {

// Rounds up: if kCardsPerRow were 4, 9 cards would need (9 + 3) / 4 = 3 rows.
int cardRows(int cards) { return cards <= 0 ? 0 : (cards + kCardsPerRow - 1) / kCardsPerRow; }

// The width left over is split between the cards, with none at the outer edges. Four cards of 220
// in a view of 1000 leave 120 for three gaps, so 40 each. kCardsPerRow must be above 1, or the
// divisor is zero.
float cardGap(float viewWidth, float cellWidth) {
    return (viewWidth - static_cast<float>(kCardsPerRow) * cellWidth) / static_cast<float>(kCardsPerRow - 1);
}

float gridHeight(int cards, float cellHeight, float gap, float viewHeight) {
    const int rows = cardRows(cards);
    const float h = static_cast<float>(rows) * cellHeight + static_cast<float>(rows - 1) * gap;
    // The view's height is the lower limit, so a short grid still starts at the top of the view.
    // It also covers an empty grid, where zero rows make h equal to -gap.
    return std::max(h, viewHeight);
}

// Cards run left to right and then down, while y grows upwards, so rows are subtracted from the
// inner height. With four per row, cells of 220 x 300, a gap of 40 and an inner height of 800,
// card 5 is in column 1 of row 1: x = 260 and y = 800 - 600 - 40 = 160.
CardPos cardPosition(int c, float cellWidth, float cellHeight, float gap, float innerHeight) {
    const int col = c % kCardsPerRow;
    const int row = c / kCardsPerRow;
    return {static_cast<float>(col) * (cellWidth + gap),
            innerHeight - static_cast<float>(row + 1) * cellHeight - static_cast<float>(row) * gap};
}

// Compares the mark on each card with the flag in the given maps and returns only the differences.
// A card switched twice is back at its old mark and adds no entry for the switching.
std::vector<me::MapVisible> visibilityChanges(const std::vector<CardMark>& cards, const std::vector<me::DetailMapInfo>& maps) {
    std::vector<me::MapVisible> out;
    for (const CardMark& card : cards) {
        uint64_t id = 0;
        if (!workshop::kit::mapIdOfTag(card.mapIdTag, &id)) continue;
        const auto map = std::find_if(maps.begin(), maps.end(), [id](const me::DetailMapInfo& m) { return m.mapid() == id; });
        // A map that has left the list since the grid was built is passed over, as there is no
        // flag left to compare with.
        if (map == maps.end() || card.shown == map->visible()) continue;
        me::MapVisible v;
        v.set_mapid(id);
        v.set_visible(card.shown);
        out.push_back(v);
    }
    return out;
}

}  // namespace workshop::creator

namespace {

namespace cr = workshop::creator;

engine::ui::ScrollView* cardView(const engine::Node* page) { return nodes::childAs<engine::ui::ScrollView>(page, "ScrollView"); }

// The map a card was built for, by the id in its toggle's tag; null when the map is gone.
const me::DetailMapInfo* mapOfCard(const engine::Node* card, const std::vector<me::DetailMapInfo>& maps) {
    uint64_t id = 0;
    // The id is read from the toggle because the card's own string tag already holds its "1" or
    // "0" mark.
    if (!workshop::kit::mapIdOfNode(nodes::child(card, "Btn_Hide"), &id)) return nullptr;
    for (const auto& m : maps)
        if (m.mapid() == id) return &m;
    return nullptr;
}

// The own maps' visibility set from the creator page: the store's change event answers the
// oldest ask.
ui::common::AskKind<LogicEventArgs>& visibilityAsk() {
    // One static object serves every page, so asks from different pages wait in the same queue; it
    // is created on first use.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the maps' visibility", &LogicEventSystem::MapVisibleChange,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

}  // namespace

// Keeps the mark and the look together. The string tag is the card's state, read back by
// onClickManageHideBtn, onClickHideOrShowBtn, the confirm step and drawMarks, so a change of
// visibility has to go through here.
void CreativePlayerInfoView::markCard(engine::Node* card, bool shown) {
    if (card == nullptr) return;
    card->setStringTag(shown ? "1" : "0");
    const uint8_t opacity = shown ? 255 : cr::kHiddenOpacity;
    if (engine::Node* face = nodes::child(card, "Map")) {
        face->setOpacity(opacity);
        // Only the face and its direct children are dimmed. The toggle is not under "Map", so
        // these calls leave its opacity alone on a hidden card.
        for (engine::Node* c : face->getChildren()) c->setOpacity(opacity);
    }
}

// Rebuilds the whole grid from the current list. The cards must be counted before any is placed,
// because positions are measured down from an inner height that depends on the number of rows.
void CreativePlayerInfoView::initMapInfo() {
    engine::Node* page = tabPages[1];
    engine::ui::ScrollView* view = cardView(page);
    auto* templ = nodes::childAs<engine::ui::Widget>(page, "Cell");
    if (view == nullptr || templ == nullptr) return;
    const std::vector<me::DetailMapInfo> maps = isOwnPage ? workshop::creator::store().m_vecOwnReleaseMaps : shownCreator().maps;
    view->removeAllChildrenWithCleanup(true);
    const engine::Size cell = templ->getContentSize();
    // The own page shows every map, hidden ones included, so that they can be shown again; another
    // creator's page needs a flag that is present and true. The count and the loop share this
    // test, which keeps the height and the cards in step.
    auto getsCard = [this](const me::DetailMapInfo& m) { return isOwnPage || (m.has_visible() && m.visible()); };
    const int g = static_cast<int>(std::count_if(maps.begin(), maps.end(), getsCard));
    const float gap = cr::cardGap(view->getContentSize().width, cell.width);
    const float h = cr::gridHeight(g, cell.height, gap, view->getContentSize().height);
    view->setInnerContainerSize(engine::Size(view->getInnerContainerSize().width, h));
    // Read back from the view instead of reusing h, so the cards are placed against the height the
    // view really holds.
    const float innerH = view->getInnerContainerSize().height;
    // c counts the cards placed, m the maps looked at. If the second of three maps is left out,
    // the cards get tags 0 and 2 but positions 0 and 1, leaving no hole in the grid.
    int c = 0;
    for (size_t m = 0; m < maps.size(); ++m) {
        const me::DetailMapInfo& map = maps[m];
        if (!getsCard(map)) continue;
        engine::ui::Widget* card = templ->clone();
        card->setTag(static_cast<int>(m));
        card->setCascadeOpacityEnabled(true);
        // After an earlier pass the template is already hidden, so the clone has to be shown
        // explicitly.
        card->setVisible(true);
        view->addChild(card);
        // Only the own page can start with a dimmed card, and only for a map whose flag is present
        // and false; a map without a flag starts as shown.
        markCard(card, !(isOwnPage && map.has_visible() && !map.visible()));
        const cr::CardPos at = cr::cardPosition(c, cell.width, cell.height, gap, innerH);
        card->setPosition(engine::Vec2(at.x, at.y));
        ++c;
        if (engine::Node* hot = nodes::child(card, "Map/Hot"))
            nodes::setText(hot, TextFormatUtil::getSingleton()->formatText(nodes::text(kHotText), map.interest()));
        if (engine::Node* icon = nodes::child(card, "Map/Icon"))
            workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, icon, &map, true);
        if (engine::Node* name = nodes::child(card, "Map/Name")) nodes::setText(name, map.mapname());
        SetMapType(nodes::child(card, "Map/Type"), map.mapstyle());
        SetMapMedal(nodes::child(card, "Map/Grade/Tag"), map.mapmark());
        const std::string id = std::to_string(map.mapid());
        if (engine::Node* open = nodes::child(card, "Map/Btn_Hot")) {
            open->setStringTag(id);
            workshop::kit::bindEnded(open, [this](engine::Ref* s) { onClickMap(s); });
        }
        if (engine::Node* toggle = nodes::child(card, "Btn_Hide")) {
            // The toggle waits hidden until managing starts. Its tag is the card's link to the map
            // for mapOfCard, the confirm step and the m_toggled set.
            toggle->setVisible(false);
            toggle->setStringTag(id);
            workshop::kit::bindEnded(toggle, [this](engine::Ref* s) { onClickHideOrShowBtn(s); });
        }
    }
    templ->setVisible(false);
    bindManageControls();
    nodes::showAt(page, "Manage/Btn_Confirm", false);
    nodes::showAt(page, "Manage/Btn_Cancel", false);
    nodes::showAt(page, "Tips", false);
}

// Used both when the grid is built and when managing ends. Hiding the "Manage" group on another
// creator's page keeps the way into managing off that page.
void CreativePlayerInfoView::bindManageControls() {
    engine::Node* page = tabPages[1];
    nodes::showAt(page, "Manage", isOwnPage);
    workshop::kit::bindEnded(page, "Manage/Btn_Show", [this](engine::Ref* s) { onClickManegeMapBtn(s); });
    workshop::kit::bindEnded(page, "Manage/FilterView/Btn_1", [this](engine::Ref* s) { onClickManageHideBtn(s); });
    workshop::kit::bindEnded(page, "Manage/Btn_Confirm", [this](engine::Ref* s) { onClickConfirmManageBtn(s); });
    workshop::kit::bindEnded(page, "Manage/Btn_Cancel", [this](engine::Ref* s) { onClickCancelManageBtn(s); });
}

void CreativePlayerInfoView::SetMapMedal(engine::Node* node, int mapMark) {
    if (node == nullptr) return;
    const int medal = workshop::detail::medalIndexOfMark(mapMark);
    // Index 0 means no medal and hides the whole node. For 3, Tag_3 is shown and the other four
    // are hidden; the node's own visibility is then left as it was.
    if (medal == 0) node->setVisible(false);
    for (int k = 1; k <= 5; ++k) nodes::showAt(node, "Tag_" + std::to_string(k), k == medal);
}

// Turns the style value into choice indices and joins their labels, so choices "A" and "B" read
// "A/B". Without the table the old text stays; with no usable index the text becomes empty.
void CreativePlayerInfoView::SetMapType(engine::Node* text, int mapStyle) {
    if (text == nullptr) return;
    const auto* styles =
        zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(WorkshopMgr::GetParamConfigId(5));
    if (styles == nullptr) return;
    std::vector<int> indices;
    WorkshopMgr::ParseMapStyleAsEnumIndex(indices, mapStyle);
    std::string names;
    for (int i : indices) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (i < 0 || static_cast<size_t>(i) >= styles->Choices.size() || styles->Choices[i] == nullptr) continue;
        if (!names.empty()) names += "/";
        names += styles->Choices[i]->Label;
    }
    nodes::setText(text, names);
}

// Serves the grid cards and the map cards of the dynamics tab. A dynamic may be about a map
// outside this creator's list, so a tag that is not found there is a normal case.
void CreativePlayerInfoView::onClickMap(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr) return;
    const std::string tag = node->getStringTag();
    // A local copy, so the entry that found points to stays valid through the calls below even if
    // they change the store.
    const std::vector<me::DetailMapInfo> maps = isOwnPage ? workshop::creator::store().m_vecOwnReleaseMaps : shownCreator().maps;
    const auto found = std::find_if(maps.begin(), maps.end(), [&tag](const me::DetailMapInfo& m) {
        return std::to_string(m.mapid()) == tag;
    });
    if (found == maps.end()) {
        uint64_t id = 0;
        // Without the map's data only the id can be passed on, and the lobby opens the detail page
        // from it. A tag that is no map id ends the click.
        if (!workshop::kit::mapIdOfTag(tag, &id)) return;
        if (auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene()))
            lobby->readyToOpenCustomMapDetailInfoHud(id, this);
        return;
    }
    WorkshopMgr& w = WorkshopMgr::Instance();
    // The map's data is handed over first, as the calls below pass only an id and a number.
    w.AddCustomMapInfo(*found);
    const std::string author = found->has_authorinfo() ? found->authorinfo().authoruserid() : std::string();
    // A map without author info is treated like an own map; only one with a different author's id
    // is opened by id and version.
    const bool ok = author.empty() || author == RoleInfoManager::s_Instance.m_selfInfo.userId
                        ? w.InitCurMapInfoForTest(found->mapid(), 0)
                        : w.InitCurMapInfoByMapId(found->mapid(), static_cast<int>(found->version()));
    if (!ok) return;
    // A detail page that is already open is removed first, so the new one does not stack on top of
    // it.
    if (CustomMapDetailInfoHUD* open = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth);
        open != nullptr && open->getParent() != nullptr)
        open->removeFromParentAndCleanup(true);
    CustomMapDetailInfoHUD::Open(this);
}

void CreativePlayerInfoView::onClickManegeMapBtn(engine::Ref*) {
    engine::Node* menu = nodes::child(tabPages[1], "Manage/FilterView");
    nodes::show(menu, !nodes::shown(menu));
}

// Starts managing: every card gets its toggle, set from the card's mark. A shown card offers
// "Hide" and a hidden one "Show", so the toggle names the action and not the state.
void CreativePlayerInfoView::onClickManageHideBtn(engine::Ref*) {
    m_managing = true;
    engine::Node* page = tabPages[1];
    nodes::showAt(page, "Manage/FilterView", false);
    nodes::showAt(page, "Manage/Btn_Confirm", true);
    nodes::showAt(page, "Manage/Btn_Cancel", true);
    nodes::showAt(page, "Tips", true);
    nodes::setTextAt(page, "Tips", nodes::text(kManageTipsText));
    engine::ui::ScrollView* view = cardView(page);
    if (view == nullptr) return;
    for (engine::Node* card : view->getChildren()) {
        const bool shown = card->getStringTag() == "1";
        nodes::showAt(card, "Btn_Hide/Hide", shown);
        nodes::showAt(card, "Btn_Hide/Show", !shown);
        nodes::showAt(card, "Btn_Hide", true);
    }
}

// Changes the card alone; nothing is sent before the confirm. The toggle's parent must be the card
// itself, since its tag is what gets flipped.
void CreativePlayerInfoView::onClickHideOrShowBtn(engine::Ref* sender) {
    auto* toggle = dynamic_cast<engine::Node*>(sender);
    if (toggle == nullptr || toggle->getParent() == nullptr) return;
    engine::Node* card = toggle->getParent();
    const bool nowShown = card->getStringTag() != "1";
    // The id stays in the set even after a second click, so drawMarks leaves this card alone until
    // managing ends.
    m_toggled.insert(toggle->getStringTag());
    nodes::showAt(toggle, "Hide", nowShown);
    nodes::showAt(toggle, "Show", !nowShown);
    markCard(card, nowShown);
}

void CreativePlayerInfoView::onClickConfirmManageBtn(engine::Ref*) {
    engine::ui::ScrollView* view = cardView(tabPages[1]);
    std::vector<cr::CardMark> marks;
    if (view != nullptr)
        for (engine::Node* card : view->getChildren()) {
            const engine::Node* toggle = nodes::child(card, "Btn_Hide");
            // All cards are collected, not only the toggled ones; visibilityChanges drops those
            // that already agree with the store.
            marks.push_back({toggle != nullptr ? toggle->getStringTag() : std::string(), card->getStringTag() == "1"});
        }
    me::CSetMapVisible m;
    for (const me::MapVisible& v : cr::visibilityChanges(marks, workshop::creator::store().m_vecOwnReleaseMaps)) *m.add_mapvisibleinfo() = v;
    // Managing ends on the answer to this page's own confirm, never on another's.
    visibilityAsk().ask(m_asker, {}, [&m] { return cr::sendOrTip(m); }, [this](const LogicEventArgs&) { leaveManaging(); },
                        {.sayRefused = false});
}

void CreativePlayerInfoView::onClickCancelManageBtn(engine::Ref*) { leaveManaging(); }

// The common end of cancel and of an answered confirm. Neither case is told apart here: the cards
// are redrawn from the store, which undoes a cancelled choice and shows a stored one.
void CreativePlayerInfoView::leaveManaging() {
    m_managing = false;
    // Must come before drawMarks below, which skips the cards in this set; otherwise they would
    // keep a choice that was cancelled.
    m_toggled.clear();
    engine::Node* page = tabPages[1];
    nodes::showAt(page, "Manage/FilterView", false);
    bindManageControls();
    nodes::showAt(page, "Manage/Btn_Confirm", false);
    nodes::showAt(page, "Manage/Btn_Cancel", false);
    nodes::showAt(page, "Tips", false);
    if (engine::ui::ScrollView* view = cardView(page))
        for (engine::Node* card : view->getChildren()) nodes::showAt(card, "Btn_Hide", false);
    drawMarks();
}

// Brings the marks in line with the store without rebuilding the grid. Only cards whose mark
// differs are touched, and a card whose map has gone keeps the mark it had.
void CreativePlayerInfoView::drawMarks() {
    engine::ui::ScrollView* view = cardView(tabPages[1]);
    if (view == nullptr) return;
    const std::vector<me::DetailMapInfo>& maps = workshop::creator::store().m_vecOwnReleaseMaps;
    for (engine::Node* card : view->getChildren()) {
        // A card the player toggled while managing shows his choice until he confirms or cancels.
        const engine::Node* toggle = nodes::child(card, "Btn_Hide");
        if (toggle != nullptr && m_toggled.count(toggle->getStringTag()) != 0) continue;
        // Paired by the card's map id: a reply may have reordered the list since the grid was built.
        if (const me::DetailMapInfo* map = mapOfCard(card, maps); map != nullptr && (card->getStringTag() == "1") != map->visible())
            markCard(card, map->visible());
    }
}

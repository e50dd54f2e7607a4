#pragma once

// The creator profile page: a header (head picture, level, announcement, counts) and three tabs,
// the creator's dynamics, published maps and subscriptions. One page serves the viewer's own
// profile and another creator's; it reads the creator store at every fill and keeps no copy.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSystem.h"
#include "data/LogicLink.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace engine::ui {
class Button;
}

namespace workshop::creator {

constexpr int kTabCount = 3;
constexpr int kCardsPerRow = 4;
constexpr uint8_t kHiddenOpacity = 153;

// The privacy value's bits: a set bit means public.
inline bool subscriptionsPublic(int privacy) { return (privacy & 1) != 0; }
// A negative value (no setting known) keeps the dynamics private.
inline bool dynamicsPublic(int privacy) { return privacy >= 0 && (privacy & 2) != 0; }
// The stored value with bits 0 and 1 replaced by the two switches; other bits kept.
int privacyState(int stored, bool subscriptions, bool dynamics);

// The empty-list tip of a tab: 0 when the list is not empty or the tab is no tab.
int emptyTabTip(int tab, bool ownPage, bool listEmpty, int otherPrivacy);

// The grid of map cards, four in a row: rows for `cards`, the gap between cards, the inner
// height of the container (at least `viewHeight`) and card c's position.
int cardRows(int cards);
float cardGap(float viewWidth, float cellWidth);
float gridHeight(int cards, float cellHeight, float gap, float viewHeight);
struct CardPos {
    float x = 0;
    float y = 0;
};
CardPos cardPosition(int c, float cellWidth, float cellHeight, float gap, float innerHeight);

// A card as the management mode left it: the map id in its toggle's tag and its mark.
struct CardMark {
    std::string mapIdTag;
    bool shown = true;
};
// The changes a confirm sends: each card paired with its map by id (a card whose map is gone, or
// whose tag is no id, is skipped); an entry where the mark differs from the map's Visible value.
std::vector<pto::mapeditor::MapVisible> visibilityChanges(const std::vector<CardMark>& cards,
                                                          const std::vector<pto::mapeditor::DetailMapInfo>& maps);

inline CreativePlayerInfoMgr& store() { return CreativePlayerInfoMgr::Instance(); }

// A dictionary text through the formatter, with its "#N" arguments.
template <class... Args>
std::string pageText(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// The string tag of a touch's sender; empty when the sender is no node.
inline std::string senderTag(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getStringTag() : std::string();
}

// Sends a player request; a refused send shows tip 3004. False when refused.
template <class M>
bool sendOrTip(const M& message) {
    if (data::LogicLink::send(message)) return true;
    workshop::detail::tip(3004);
    return false;
}

// The dynamic's date: "%H:%M" when it falls on today's local date, else "%Y-%m-%d"; empty when
// local time gives none.
std::string dynamicDate(int64_t publishTime, int64_t now);

}  // namespace workshop::creator

class CreativePlayerInfoView : public engine::Layer {
public:
    static constexpr const char* kClassName = "CreativePlayerInfoView";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_PlayerInfo.csb";
    static constexpr const char* kPopupName = "PlayerInfoPopUpPanel";
    static constexpr int kDefaultTab = 1;
    static constexpr int kEmptyNoticeText = 100231;
    static constexpr int kUnsubscribeConfirmText = 100235;
    static constexpr int kDeleteConfirmText = 100238;
    static constexpr int kHotText = 100154;
    static constexpr int kAuthorText = 100194;
    static constexpr int kManageTipsText = 100265;
    static constexpr int kSendRefusedText = 3004;

    static CreativePlayerInfoView* create();
    CreativePlayerInfoView() = default;
    bool init() override;

    // ---- the page (header and tabs)
    // The own page, or the page of the creator whose profile came last (the answer it opens
    // on); a later call keeps the creator it opened for.
    void initUI(bool isSelf, int tabIndex);
    // The own page, or that creator's.
    void initUI(bool isSelf, int tabIndex, const std::string& creator);
    void updateTabTips();
    void initPlayerInfo();
    void onShowPopUpPanel(engine::Ref* sender);
    void onClickTabBtn(engine::Ref* sender);

    // ---- the dynamics tab
    void initDynamics();
    void deleteDynamic(engine::Ref* sender);

    // ---- the maps tab
    void initMapInfo();
    void onClickMap(engine::Ref* sender);
    static void SetMapMedal(engine::Node* node, int mapMark);
    static void SetMapType(engine::Node* text, int mapStyle);
    void onClickManegeMapBtn(engine::Ref* sender);
    void onClickManageHideBtn(engine::Ref* sender);
    void onClickHideOrShowBtn(engine::Ref* sender);
    void onClickConfirmManageBtn(engine::Ref* sender);
    void onClickCancelManageBtn(engine::Ref* sender);

    // ---- the subscriptions tab
    void initSubscribeInfo();
    void onClickSubscribeBtn(engine::Ref* sender);
    void onVisitOtherCreativeInfo(engine::Ref* sender);

    engine::Node* rootNode = nullptr;
    engine::ui::Button* publishButton = nullptr;
    engine::ui::Button* settingButton = nullptr;
    engine::ui::Button* tabButtons[workshop::creator::kTabCount] = {};
    engine::Node* tabPages[workshop::creator::kTabCount] = {};
    bool isOwnPage = false;
    int curTabIndex = 0;
    // Whose page another creator's page is: its record is looked up by it at every draw, so a
    // profile of someone else taken meanwhile does not show here.
    std::string creatorId;

private:
    const CreativePlayerInfoMgr::OtherCreator& shownCreator() const {
        return workshop::creator::store().other(creatorId);
    }
    void selectTab(int tab, bool selected);
    void bindManageControls();
    void leaveManaging();
    // The cards' shown and hidden marks from the creator store, but for the cards toggled.
    void drawMarks();
    void setNoticeText();
    // A card's look for a mark: string tag, and "Map" with its direct children at full or
    // hidden opacity.
    static void markCard(engine::Node* card, bool shown);
    void closePage();

    workshop::kit::Liveness liveness_;
    ui::common::Asker m_asker{"CreativePlayerInfoView", this};
    // The map ids of the cards toggled since managing began.
    std::set<std::string> m_toggled;
    // The page's one draw: the header, the three tabs and the map cards' marks, from the creator
    // store, for the page's own or the shown creator. A profile taken (its maps list changes with
    // no event of its own) draws again too, and a time sync (the dynamics' dates are told against
    // the server's day).
    void drawPage();
    // The maps tab's manage bar is up, from its hide press to its confirm's answer or cancel.
    bool m_managing = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPage(); },
                                    {&LogicEventSystem::PlayerSubscribeUpdate, &LogicEventSystem::CreativeDynamicsUpdate,
                                     &LogicEventSystem::PlayerNoticeUpdate, &LogicEventSystem::MapVisibleChange,
                                     &LogicEventSystem::CustomHeadIconDownload, &LogicEventSystem::CreatorProfileUpdate,
                                     &LogicEventSystem::ServerTimeSync}};
};

// The map detail page's ranking tab: the ranked players as rows cloned from the page's
// template, the viewer's own row, the author's manage mode that removes players, and the
// ranking-settings button that opens the settings panel.
#include <string>

#include "data/ServerSettings.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/store/RoleWidgets.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/screens/MapRankingSettingPanel.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace dp = workshop::detail;
namespace me = pto::mapeditor;

constexpr const char* kPage = "Root/Page/Page_3";
constexpr const char* kList = "Root/Page/Page_3/List";
constexpr const char* kTemplate = "Root/Page/Page_3/Cell";
constexpr int kRulesTips = 302;
constexpr int kRemoveConfirmText = 100276;
constexpr int kLevelNeededText = 100272;
constexpr int kNotUploadedText = 100280;
constexpr int kLevelSetting = 8530240;  // the creator level ranking settings need
constexpr engine::Color4B kOwnNameColour{207, 216, 244, 255};

// The page's map as the index holds it now.
const WorkshopMgr::MapInfo* shownEntry(const CustomMapDetailInfoHUD& page) { return page.mapView().entry(); }

// Reads the index on each call, so the answer follows the map's current entry. It decides two
// things here: whether Btn_Clear shows at all, and whether drawRankingRows may draw delete
// buttons.
bool viewerIsAuthor(const CustomMapDetailInfoHUD& page) {
    const WorkshopMgr::MapInfo* e = shownEntry(page);
    return (e != nullptr ? e->authoruserid() : std::string()) == dp::self().userId;
}

// The badge, head, name and score of one ranked player.
void fillRankCell(engine::Node* row, const me::MapRankUserInfo& entry) {
    // Each badge is set on every call, shown or hidden, because the MyRank row is filled again on
    // later draws and would otherwise keep an old badge. Rank 2 shows badge 2 and hides Num; rank
    // 12 hides all three badges and shows Num with "12"; an entry without a rank hides everything.
    for (int j = 1; j <= 3; ++j)
        nodes::showAt(row, "Icon_Rank/" + std::to_string(j), entry.has_rank() && entry.rank() == static_cast<uint32_t>(j));
    if (engine::Node* num = nodes::child(row, "Icon_Rank/Num")) {
        num->setVisible(entry.has_rank() && entry.rank() > 3);
        nodes::setText(num, std::to_string(entry.rank()));
    }
    if (engine::Node* head = nodes::child(row, "Head")) {
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, entry.headicon(), std::string(), entry.customheadicon(), 1,
                               false, entry.has_viplevel() ? static_cast<int>(entry.viplevel()) : 0,
                               entry.has_frozen() && entry.frozen());
        // The head is clickable on its own, with the same handler as its row, so it has to carry
        // the user id too.
        head->setStringTag(entry.userid());
    }
    nodes::setTextAt(row, "Name", entry.nickname());
    nodes::setTextAt(row, "Score", std::to_string(entry.value()));
}

// Asks for one named player to be taken off the map's ranking, with allclear false so the rest
// stay. Nothing changes on screen here: the row goes only when the list is next drawn from an
// entry without that player.
void sendRemoval(uint64_t mapId, const std::string& userId) {
    me::CClearMapRank m;
    m.set_mapid(mapId);
    m.set_allclear(false);
    m.add_clearplayer(userId);
    if (!data::LogicLink::send(m)) dp::tip(CustomMapDetailInfoHUD::kSendRefusedText);
}

}  // namespace

// Sets the tab up for a map whose ranking is open, or hides the page and stops. It never makes the
// page visible itself, so the tab switching has to do that.
void CustomMapDetailInfoHUD::initRankingPage() {
    engine::Node* page = nodes::child(m_pRootNode, kPage);
    if (page == nullptr) return;
    if (!mapView().rankingOpen()) {
        page->setVisible(false);
        return;
    }
    if (auto* info = nodes::childAs<engine::ui::Widget>(page, "Btn_Info"))
        info->addClickEventListener([this](engine::Ref*) { MapRankingSettingPanel::showRankingRulesTips(this, kRulesTips); });
    if (auto* clear = nodes::childAs<engine::ui::Widget>(page, "Btn_Clear")) {
        clear->setVisible(viewerIsAuthor(*this));
        // The tags are the modes that onClickManageRankBtn reads back: 1 on Btn_Clear starts
        // managing, 0 on Btn_Confirm ends it.
        clear->setTag(1);
        clear->addClickEventListener([this](engine::Ref* s) { onClickManageRankBtn(s); });
    }
    if (auto* confirm = nodes::childAs<engine::ui::Widget>(page, "Btn_Confirm")) {
        confirm->setTag(0);
        confirm->addClickEventListener([this](engine::Ref* s) { onClickManageRankBtn(s); });
        // Hidden Btn_Confirm means "not managing", and drawRankingRows reads it as that state. It
        // has to agree with the false passed to initRankingList below.
        confirm->setVisible(false);
    }
    initRankingList(false);
}

// Rebuilds all rows from the map's entry and then fills the viewer's own row. The manage flag only
// decides whether the new rows start with their delete buttons visible.
void CustomMapDetailInfoHUD::initRankingList(bool manage) {
    engine::Node* page = nodes::child(m_pRootNode, kPage);
    if (page == nullptr) return;
    // A static empty list lets the reference below bind without a copy whether or not the index
    // holds the map, and a missing entry then draws like an empty ranking, with the Tip shown.
    static const google::protobuf::RepeatedPtrField<me::MapRankUserInfo> kNone;
    const WorkshopMgr::MapInfo* e = shownEntry(*this);
    const auto& entries = e != nullptr ? e->rankuserinfos() : kNone;
    nodes::showAt(page, "Tip", entries.empty());
    nodes::setTextAt(page, "Title/Tag", mapView().rankingName());

    auto* list = nodes::childAs<engine::ui::ListView>(m_pRootNode, kList);
    auto* cell = nodes::childAs<engine::ui::Widget>(m_pRootNode, kTemplate);
    // The rows are always built anew, so the old ones must go first or each redraw would add the
    // players again.
    if (list != nullptr) list->removeAllItems();
    nodes::show(cell, false);
    const std::string& self = dp::self().userId;
    const me::MapRankUserInfo* own = nullptr;
    auto openCard = [this](engine::Ref* s) { onClickHeadIconToRoleInfo(s); };
    for (const me::MapRankUserInfo& entry : entries) {
        const bool isOwn = entry.userid() == self;
        // Points into the entry's own list, so it is good only within this call. If the viewer
        // were listed twice, the last entry would be used.
        if (isOwn) own = &entry;
        // Continues rather than breaks: without a list or template no rows can be made, but the
        // loop must still find the viewer's entry for MyRank.
        if (list == nullptr || cell == nullptr) continue;
        auto* row = dynamic_cast<engine::ui::Widget*>(cell->clone());
        if (row == nullptr) continue;
        list->pushBackCustomItem(row);
        // The template was hidden above and the clone is taken from it, so each row has to be
        // shown explicitly.
        row->setVisible(true);
        row->setStringTag(entry.userid());
        row->addClickEventListener(openCard);
        nodes::showAt(row, "Back/Self", isOwn);
        fillRankCell(row, entry);
        if (auto* head = nodes::childAs<engine::ui::Widget>(row, "Head")) head->addClickEventListener(openCard);
        if (isOwn)
            if (auto* name = nodes::childAs<engine::ui::Text>(row, "Name")) name->setTextColor(kOwnNameColour);
        if (auto* del = nodes::childAs<engine::ui::Widget>(row, "Btn_Del")) {
            del->setStringTag(entry.userid());
            del->setVisible(manage);
            del->addClickEventListener([this](engine::Ref* s) {
                // The player and the map shown when asked; while the index holds that map, a
                // refresh that took the player off its ranking leaves nothing to remove.
                const std::string id = dp::stringTagOf(s);
                // The map is noted when the button is pressed, both as an id and as the page's
                // pick, because the page may show another map by the time the player answers.
                const WorkshopMgr::MapInfo* shown = shownEntry(*this);
                const uint64_t mapId = shown != nullptr ? shown->mapid() : 0;
                const data::WorkshopMapPick map = m_map;
                PopBoxesManager::Instance()->showConfirmBox(
                    {this, "clearplayer", id,
                     [map, mapId, id]() -> std::string {
                         // A pick with an id is looked up again in the index; a pick with id 0
                         // stands for the workshop's current map. Neither pointer is kept from the
                         // time of the press, since a refresh may replace the entry.
                         const WorkshopMgr::MapInfo* now =
                             map.mapId != 0 ? dp::mgr().View(map).entry() : dp::mgr().m_pCurMapInfo;
                         // An entry that is gone or belongs to another map says nothing about this
                         // player, so no reason is given and the question stands.
                         if (now == nullptr || now->mapid() != mapId) return "";
                         for (const me::MapRankUserInfo& e : now->rankuserinfos())
                             if (e.userid() == id) return "";
                         return "the player left the ranking";
                     }},
                    nodes::text(kRemoveConfirmText).c_str(), [mapId, id] { sendRemoval(mapId, id); }, nullptr);
            });
        }
    }

    auto* mine = nodes::childAs<engine::ui::Widget>(page, "MyRank");
    if (mine == nullptr) return;
    // A viewer who is not ranked has no row of their own, and whatever an earlier draw left in it
    // is hidden.
    if (own == nullptr) {
        mine->setVisible(false);
        return;
    }
    mine->setVisible(true);
    mine->setStringTag(own->userid());
    mine->addClickEventListener(openCard);
    fillRankCell(mine, *own);
    if (auto* head = nodes::childAs<engine::ui::Widget>(mine, "Head")) head->addClickEventListener(openCard);
    // The own row never offers deletion, not even in manage mode; an author who is ranked still
    // has the button on the list row.
    nodes::showAt(mine, "Btn_Del", false);
}

// Switches manage mode by the pressed button's tag. Tag 1 hides Btn_Clear, shows Btn_Confirm and
// shows Btn_Del on the rows; tag 0 does the reverse. The rows are changed where they are, so the
// list is not rebuilt.
void CustomMapDetailInfoHUD::onClickManageRankBtn(engine::Ref* sender) {
    const int t = nodes::tagOf(sender);
    engine::Node* page = nodes::child(m_pRootNode, kPage);
    nodes::showAt(page, "Btn_Clear", t == 0);
    nodes::showAt(page, "Btn_Confirm", t != 0);
    if (auto* list = nodes::childAs<engine::ui::ListView>(m_pRootNode, kList))
        for (engine::ui::Widget* item : list->getItems()) nodes::showAt(item, "Btn_Del", t != 0);
}

// Opens the settings panel only after three checks in order: the map's data is there, the map is
// uploaded, and the creator's level suffices. The last two tell the player why they refuse.
void CustomMapDetailInfoHUD::onClickRankingBtn(engine::Ref*) {
    me::DetailMapInfo info;
    if (!mapView().data(&info)) return;
    if (info.mapid() == 0 || !dp::mgr().isUploadedMap(info.mapid())) {
        dp::tip(kNotUploadedText);
        return;
    }
    // Without this setting there is no level condition. With a value of 5, level 4 gets the
    // message box and level 5 goes on.
    if (const std::string* row = data::serverSetting(kLevelSetting)) {
        const int needed = util::textToInt(*row);
        if (CreativePlayerInfoMgr::Instance().m_ownInfo.level < needed) {
            dp::box(dp::formatted(kLevelNeededText, needed));
            return;
        }
    }
    // An earlier panel is removed by name first, so a second press does not stack two of them.
    removeChildByName(MapRankingSettingPanel::kChildName, true);
    MapRankingSettingPanel* panel = ui::neighbours::openWindow<MapRankingSettingPanel>(
        this, [](uint64_t mapId, bool test, int version) { return MapRankingSettingPanel::create({mapId, test, version}); },
        m_map.mapId, m_map.test, m_map.version);
    if (panel != nullptr) {
        // The panel sends through this page, so that the page's asker receives the answer. It
        // becomes the page's child on the next line, which is why capturing the page is
        // acceptable.
        panel->send = [this](const pto::mapeditor::CSetMapRank& m) { return askRankSetting(m); };
        addChild(panel, 0, MapRankingSettingPanel::kChildName);
    }
}

bool CustomMapDetailInfoHUD::askRankSetting(const pto::mapeditor::CSetMapRank& m) {
    // The store fires the setting's answer only for the current map, naming nothing else.
    static ui::common::AskKind<LogicEventArgs> kind("the ranking's setting", &LogicEventSystem::MapRankSet,
                                                    [](const LogicEventArgs&) {
                                                        return std::optional(ui::common::Answers::nothing());
                                                    });
    return kind.ask(
        m_asker, static_cast<int64_t>(m.mapid()), m, [this](const LogicEventArgs& a) { onUpdateMapRankSetting(a); },
        {.sayRefused = false});
}

// The tab part of a ranking switch: back to the information tab with the matching bar.
bool CustomMapDetailInfoHUD::onUpdateMapRankSetting(const LogicEventArgs&) {
    initTabBtn();
    setTab(0);
    // Redraws with managing off. If the setting has just closed the ranking, this hides the page
    // instead.
    initRankingPage();
    return true;
}

// Delete buttons stay only while the author manages the ranking.
void CustomMapDetailInfoHUD::drawRankingRows() {
    // Lets a refresh keep manage mode: the visible Btn_Confirm is the only record of it, and it
    // must be read before the rows are rebuilt with matching delete buttons.
    initRankingList(viewerIsAuthor(*this) && nodes::shown(nodes::child(m_pRootNode, "Root/Page/Page_3/Btn_Confirm")));
}

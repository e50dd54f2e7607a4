// The creator page's dynamics tab: one cell per dynamic, with the map card of a dynamic about a
// map, and the delete of an own dynamic.
#include <cstdio>
#include <ctime>

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/screens/CreativePlayerInfoView.h"
#include "workshop/ui/CoverImages.h"

namespace me = pto::mapeditor;

namespace workshop::creator {

// Both times are in seconds. The comparison is by local calendar day, not by elapsed hours: at
// 00:10 a dynamic from 23:50 already shows its date instead of its time. The result is empty when
// either time has no local form.
std::string dynamicDate(int64_t publishTime, int64_t now) {
    const std::time_t when = static_cast<std::time_t>(publishTime);
    const std::time_t today = static_cast<std::time_t>(now);
    std::tm a{};
    std::tm b{};
    if (localtime_r(&when, &a) == nullptr || localtime_r(&today, &b) == nullptr) return std::string();
    const bool sameDay = a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
    return workshop::kit::localTimeText(publishTime, sameDay ? "%H:%M" : "%Y-%m-%d", std::string());
}

}  // namespace workshop::creator

namespace {

// Fills the map card inside a dynamic's cell. creatorName stands in as the author when the map
// brings no author name or an empty one.
void fillMapCard(CreativePlayerInfoView* page, engine::Node* card, const me::PublishMapInfo& m,
                 const std::string& creatorName) {
    if (engine::Node* hot = nodes::child(card, "Hot"))
        nodes::setText(hot, workshop::creator::pageText(CreativePlayerInfoView::kHotText, m.interest()));
    // A dynamic's map carries no audit state: its custom cover stays unshown, as an unreviewed
    // picture would otherwise reach every viewer.
    if (engine::Node* icon = nodes::child(card, "Icon"))
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, icon, m.icon(), true, m.iconurl(), 0, true);
    if (engine::Node* name = nodes::child(card, "Name")) nodes::setText(name, m.mapname());
    if (engine::Node* author = nodes::child(card, "Author"))
        nodes::setText(author, workshop::creator::pageText(CreativePlayerInfoView::kAuthorText,
                                         m.has_authorname() && !m.authorname().empty() ? m.authorname() : creatorName));
    engine::Node* mushroom = nodes::child(card, "Grade/Mushroom");
    // A missing score or one below 1 counts as unrated: the number is hidden and the tips node
    // takes its place. Both branches set both nodes, so exactly one of the two is asked to show.
    if (m.has_score() && m.score() >= 1.0) {
        char buf[32];
        // Narrowing to single precision first can change the printed digit: 4.45 as a double
        // prints "4.5", but as a float it is 4.4499998 and prints "4.4".
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(static_cast<float>(m.score())));
        nodes::setTextAt(mushroom, "Num", buf);
        nodes::show(mushroom, true);
        nodes::showAt(card, "Grade/Tips", false);
    } else {
        nodes::show(mushroom, false);
        nodes::showAt(card, "Grade/Tips", true);
    }
    CreativePlayerInfoView::SetMapMedal(nodes::child(card, "Grade/Tag"), m.mapmark());
    CreativePlayerInfoView::SetMapType(nodes::child(card, "Type"), m.mapstyle());
    if (engine::Node* open = nodes::child(card, "Btn_Hot")) {
        // The map id travels as text, since the integer tag is too narrow for a 64-bit id;
        // onClickMap compares this text with the ids it knows.
        open->setStringTag(std::to_string(m.mapid()));
        workshop::kit::bindEnded(open, [page](engine::Ref* s) { page->onClickMap(s); });
    }
}

}  // namespace

void CreativePlayerInfoView::initDynamics() {
    engine::Node* page = tabPages[0];
    auto* withMap = nodes::childAs<engine::ui::Widget>(page, "Cell_1");
    auto* plain = nodes::childAs<engine::ui::Widget>(page, "Cell_2");
    for (engine::ui::Widget* t : {withMap, plain})
        if (t != nullptr) {
            t->setAnchorPoint(engine::Vec2(0, 0));
            // The templates stay hidden and serve only to be cloned, which is why each clone is
            // made visible below.
            t->setVisible(false);
        }
    auto* list = nodes::childAs<engine::ui::ListView>(page, "List_1");
    if (list == nullptr) return;
    list->removeAllItems();
    // The list and the info are copies, so the loop does not depend on the store staying unchanged
    // while the cells are filled.
    const std::vector<me::PublishInfo> dynamics = isOwnPage ? workshop::creator::store().m_vecOwnDynamics : shownCreator().dynamics;
    const CreativePlayerInfoMgr::CreativePlayerInfo info = isOwnPage ? workshop::creator::store().m_ownInfo : shownCreator().info;
    const std::string shortName = RoleInfoManager::getSimpleName(info.name);
    // Divided down to seconds, the unit in which dynamicDate compares it with the publish time.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    for (const me::PublishInfo& d : dynamics) {
        engine::ui::Widget* templ = d.has_mapinfo() ? withMap : plain;
        // A layout without the matching template drops only the dynamics of that kind; the others
        // still get their cells.
        if (templ == nullptr) continue;
        engine::ui::Widget* cell = templ->clone();
        cell->setVisible(true);
        list->pushBackCustomItem(cell);
        nodes::setTextAt(cell, "Name", shortName);
        if (engine::Node* head = nodes::child(cell, "Head"))
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, info.headIcon, std::string(), info.customHeadIcon, 1,
                                   false, info.vipLevel, info.frozen);
        // Without a local time for it the template's text stays.
        const std::string date = workshop::creator::dynamicDate(d.publishtime(), now);
        if (!date.empty()) nodes::setTextAt(cell, "CreationData", date);
        nodes::setTextAt(cell, "Tag", d.context());
        if (engine::Node* del = nodes::child(cell, "Btn_Delete")) {
            del->setVisible(isOwnPage);
            // deleteDynamic gets the id back from this tag, so it needs neither the cell nor the
            // position in the list.
            del->setTag(d.id());
            workshop::kit::bindEnded(del, [this](engine::Ref* s) { deleteDynamic(s); });
        }
        // A plain cell ends here; the map card and the stars belong to dynamics about a map.
        if (!d.has_mapinfo()) continue;
        fillMapCard(this, nodes::child(cell, "MapInfo"), d.mapinfo(), info.name);
        engine::Node* score = nodes::child(cell, "Score");
        // Stars need both this publish type and a positive score. A score of 4 shows Icon_1 to
        // Icon_4 and hides Icon_5.
        const bool stars = d.publishtype() == me::PublishType_3 && d.score() > 0;
        nodes::show(score, stars);
        if (stars)
            for (int k = 1; k <= 5; ++k) nodes::showAt(score, "Icon_" + std::to_string(k), k <= d.score());
    }
}

void CreativePlayerInfoView::deleteDynamic(engine::Ref* sender) {
    // The id is copied out before the box opens, and the callbacks capture only that number, so
    // they do not touch a button that a rebuild of the list may have destroyed.
    const int id = nodes::tagOf(sender);
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "id", std::to_string(id),
         [id]() -> std::string {
             // The answer is an empty text while the dynamic is still in the own list and a reason
             // once it has gone. Looking only in the own list is enough, as the delete button is
             // shown on the own page alone.
             for (const me::PublishInfo& d : workshop::creator::store().m_vecOwnDynamics)
                 if (d.id() == id) return "";
             return "the dynamic left the page";
         }},
        nodes::text(kDeleteConfirmText).c_str(), [id] {
        // The request carries just the type and the id. The list is not changed here, so the cell
        // stays until the tab is filled again.
        me::CPublishMsg m;
        m.set_publishtype(me::PublishType_4);
        m.set_id(id);
        workshop::creator::sendOrTip(m);
    }, nullptr);
}

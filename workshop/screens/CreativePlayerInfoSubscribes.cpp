// The creator page's subscriptions tab, the subscribe flow of the whole page and the visit of
// another creator's page.
#include "data/role/RoleInfoManager.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CreativePlayerInfoView.h"

namespace me = pto::mapeditor;

namespace {

// Serves both directions, with status true to subscribe and false to unsubscribe. The result of
// sendOrTip is dropped because a refused send has already shown its tip there. No button changes
// here: the page redraws on PlayerSubscribeUpdate and reads the new state from the store.
void sendSubscription(const std::string& authorId, bool status) {
    me::CSubscribeAuthor m;
    m.set_authorid(authorId);
    m.set_status(status);
    workshop::creator::sendOrTip(m);
}


}  // namespace

// Rebuilds the tab from the store on each draw: the old cells go, then one clone of the hidden
// "Cell" template is added per subscription. On another creator's page it also switches the two
// header buttons, so that part must come before the early return for a missing list or template.
void CreativePlayerInfoView::initSubscribeInfo() {
    if (!isOwnPage) {
        const std::string other = shownCreator().info.userId;
        const bool subscribed = workshop::creator::store().isSubscribedPlayer(other);
        nodes::showAt(rootNode, "Root/Player/Btn_Subscribe", !subscribed);
        nodes::showAt(rootNode, "Root/Player/Btn_Subscribe2", subscribed);
    }
    engine::Node* page = tabPages[2];
    auto* list = nodes::childAs<engine::ui::ListView>(page, "List");
    auto* templ = nodes::childAs<engine::ui::Widget>(page, "Cell");
    // Clearing comes before the null check on the template, so stale cells are gone even when no
    // new ones can be built.
    if (list != nullptr) list->removeAllItems();
    nodes::show(templ, false);
    if (list == nullptr || templ == nullptr) return;
    const std::string self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // The entries are a local copy, so the loop does not depend on the store's vector staying
    // unchanged while cells are built.
    const std::vector<me::SubscribeInfo> entries = isOwnPage ? workshop::creator::store().m_vecOwnSubscribes : shownCreator().subscribes;
    for (const me::SubscribeInfo& e : entries) {
        const me::BaseAuthorInfo& a = e.authorinfo();
        engine::ui::Widget* cell = templ->clone();
        // The clone is made from a template that was hidden just above, so it has to be shown
        // explicitly.
        cell->setVisible(true);
        if (engine::Node* head = nodes::child(cell, "Head")) {
            // The string tag carries the author id to onVisitOtherCreativeInfo, which reads it
            // back from the pressed node.
            head->setStringTag(a.authoruserid());
            workshop::kit::bindEnded(head, [this](engine::Ref* s) { onVisitOtherCreativeInfo(s); });
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, a.headicon(), std::string(), a.customheadicon(), 1,
                                   false, a.has_viplevel() ? static_cast<int>(a.viplevel()) : 0,
                                   a.has_frozen() && a.frozen());
        }
        if (engine::Node* back = nodes::child(cell, "Back")) {
            back->setStringTag(a.authoruserid());
            workshop::kit::bindEnded(back, [this](engine::Ref* s) { onVisitOtherCreativeInfo(s); });
        }
        nodes::setTextAt(cell, "Name", a.authorname());
        nodes::setTextAt(cell, "Tag",
                         e.buttetin().empty() ? TextFormatUtil::getSingleton()->formatText(nodes::text(kEmptyNoticeText))
                                              : e.buttetin());
        engine::Node* subscribe = nodes::child(cell, "Btn_Subscribe");
        engine::Node* unsubscribe = nodes::child(cell, "Btn_Subscribe2");
        // The integer tag tells onClickSubscribeBtn which way to go, 1 to subscribe and 0 to
        // unsubscribe, and the string tag tells it whom.
        for (auto [b, tag] : {std::pair{subscribe, 1}, std::pair{unsubscribe, 0}}) {
            if (b == nullptr) continue;
            b->setTag(tag);
            b->setStringTag(a.authoruserid());
            workshop::kit::bindEnded(b, [this](engine::Ref* s) { onClickSubscribeBtn(s); });
        }
        // On the own page each entry is already a subscription, so only the unsubscribe button
        // makes sense.
        if (isOwnPage) {
            nodes::show(subscribe, false);
            nodes::show(unsubscribe, true);
        } else {
            // On another creator's page the viewer's own relation to the author decides. If the
            // viewer is in that list and not subscribed to himself, both buttons stay hidden.
            const bool subscribed = workshop::creator::store().isSubscribedPlayer(a.authoruserid());
            nodes::show(unsubscribe, subscribed);
            nodes::show(subscribe, !subscribed && a.authoruserid() != self);
        }
        nodes::setTextAt(cell, "Level/Num", std::to_string(a.custommaplevel()));
        list->pushBackCustomItem(cell);
    }
}

// Subscribing is sent at once, while unsubscribing is sent only from the confirm box's callback.
// That callback holds its own copy of the id and does not touch the page, so it does not need the
// page to be alive.
void CreativePlayerInfoView::onClickSubscribeBtn(engine::Ref* sender) {
    const std::string id = workshop::creator::senderTag(sender);
    if (nodes::tagOf(sender) != 0) {
        sendSubscription(id, true);
        return;
    }
    PopBoxesManager::Instance()->showConfirmBox({this, "authorid", id, workshop::detail::stillSubscribed(id)},
                                                nodes::text(kUnsubscribeConfirmText).c_str(),
                                                [id] { sendSubscription(id, false); }, nullptr);
}

// The viewer's own id opens the own page directly, with no request. For another id the profile is
// asked for first, and a false result shows the refusal tip here. The send callback refers to the
// local id, so it is valid only until this function returns.
void CreativePlayerInfoView::onVisitOtherCreativeInfo(engine::Ref* sender) {
    const std::string id = workshop::creator::senderTag(sender);
    if (id == RoleInfoManager::s_Instance.m_selfInfo.userId) {
        ui::common::openCreatorPage(true, 1);
        return;
    }
    if (!ui::common::askCreatorPage(m_asker, id, 1, [&id] { return WorkshopMgr::Instance().SendCustomMapInfoCmd(0, id); },
                                    {.sayRefused = false}))
        workshop::detail::tip(kSendRefusedText);
}

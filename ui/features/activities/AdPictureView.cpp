/*
 * Walks the store's list of bulletin pictures with an index kept in the store, so the position
 * outlives each popup. openAdPicturePublic advances that index until it meets a downloaded picture
 * and opens one popup on its address. The popup keeps just the address and looks the record up
 * again at each draw and press, so a replaced list takes effect in an open window. Closing it
 * either fires the event that asks for the next picture or, at the end of the list or after a
 * jump, marks the pictures shown and turns to the seven-day sign-in.
 */
#include "ui/features/activities/AdPictureView.h"

#include "activity/activity.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "session/HttpFileDownload.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using nodes::child;

namespace {

CStoreDataInfoMgr& pictures() { return *CStoreDataInfoMgr::Instance(); }

// The seven-day sign-in follows the pictures when the sign-in store marked it pending.
void openSevenDaysWhenPending() {
    if (!ActivityPanel::getIsNeedOpenSevenDays()) return;
    // The mark is cleared before the lobby is asked, so one pending mark leads to one request.
    ActivityPanel::setIsNeedOpenSevenDays(false);
    // The lobby opens the sign-in window only when asked; its point follows the sign-in store.
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("openSevenDaysAfterPictures", 0);
}

}  // namespace

// The login's end opens it.
[[maybe_unused]] const bool kAdPictureOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&AdPictureView::openAdPicturePublic>({});

bool AdPictureView::openAdPicturePublic() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    if (scene == nullptr) return false;
    // The popup of this name goes first, even when nothing new opens below, so two pictures do not
    // stack on the scene.
    scene->removeChildByName(kChildName, true);
    // A copy, so the reference taken in the loop stays valid if the store's list is replaced while
    // the window is being made.
    const std::vector<ActivityBulletinPicture> list = pictures().m_bulletinPictures;
    if (list.empty()) {
        openSevenDaysWhenPending();
        return false;
    }
    // Pictures not downloaded when their turn comes are skipped for good.
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    for (;;) {
        const int32_t next = pictures().m_adPictureIndex;
        if (next < 0 || static_cast<size_t>(next) >= list.size()) {
            pictures().m_adPictureShown = true;
            return false;
        }
        const ActivityBulletinPicture& picture = list[static_cast<size_t>(next)];
        // The index moves on before the download check and before the window is made, so the next
        // call passes over this entry whatever becomes of it here. With three pictures, index 0
        // and the first not downloaded, it goes to 1, then to 2 as the second picture opens; the
        // next call starts at the third.
        pictures().m_adPictureIndex = next + 1;
        if (!downloads->getIsDownloadFile(picture.pictureUrl.c_str())) continue;
        CAdPictureView* view = ui::neighbours::openWindow<CAdPictureView>(
            nullptr,
            [](const std::string& url) {
                CAdPictureView* made = CAdPictureView::create();
                if (made != nullptr) made->initLayer(url);
                return made;
            },
            picture.pictureUrl);
        if (view == nullptr) return false;
        scene->addChild(view, kZOrder, kChildName);
        return true;
    }
}

CAdPictureView* CAdPictureView::create() { return engine::createObject<CAdPictureView>(); }

// Finds the record by address; of two with the same address the first wins. The pointer leads into
// the store's list, so use it at once and do not keep it across a call that may replace that list.
const ActivityBulletinPicture* CAdPictureView::picture() const {
    for (const ActivityBulletinPicture& p : pictures().m_bulletinPictures)
        if (p.pictureUrl == m_pictureUrl) return &p;
    return nullptr;
}

void CAdPictureView::initLayer(const std::string& pictureUrl) {
    m_pictureUrl = pictureUrl;
    if (picture() == nullptr)
        engine::log("CAdPictureView: the store holds no picture of %s; it shows none\n", pictureUrl.c_str());
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root != nullptr) {
        addChild(m_root, 0, "CAdPictureView");
    } else {
        engine::log("CAdPictureView: %s does not load\n", kLayout);
    }
    auto join = [this](engine::Ref* s, TouchEventType t) { onClickJoinButton(s, t); };
    auto cancelButton = [this](engine::Ref* s, TouchEventType t) { onClickCancelButton(s, t); };
    // Both frames' buttons: which frame shows is the record's at each draw.
    for (const char* frame : {"Root/Wnd_1", "Root/Wnd_2"}) {
        engine::Node* shown = child(m_root, frame);
        nodes::bindTouchAt(shown, "Btn_Hot", join);
        nodes::bindTouchAt(shown, "Btn_Close", cancelButton);
    }
    ui::common::addBackKeyListener(this, [this] { cancel(); });
    // Comes last because the draw behind it looks up its nodes under m_root.
    m_redraw.open();
}

void CAdPictureView::drawPicture() {
    const ActivityBulletinPicture* held = this->picture();
    const ActivityBulletinPicture picture = held != nullptr ? *held : ActivityBulletinPicture{};
    const std::string file = HttpFileDownload::getLocalFilePathFromURL(picture.pictureUrl);
    engine::Node* first = child(m_root, "Root/Wnd_1");
    engine::Node* second = child(m_root, "Root/Wnd_2");
    // showBorder 0 picks Wnd_2, which gets no title; 1 picks Wnd_1 with its title. Another value,
    // say 2, still shows Wnd_1, but framed is false, so neither title nor picture appears in it.
    const bool framed = picture.showBorder == 1 || picture.showBorder == 0;
    engine::Node* shown = picture.showBorder == 0 ? second : first;
    nodes::show(shown == first ? second : first, false);
    nodes::show(shown, true);
    nodes::showAt(first, "Title", picture.showBorder == 1);
    if (picture.showBorder == 1) nodes::setTextAt(first, "Title", picture.title);
    // A frame of no picture (another style, or one the store no longer holds) shows none.
    for (engine::Node* frame : {first, second})
        if (auto* image = nodes::childAs<engine::ui::ImageView>(frame, "Image"))
            image->loadTexture(framed && frame == shown ? file : std::string());
}

void CAdPictureView::onClickJoinButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The store's jump at the press: a notice may have replaced the pictures since the opening.
    const ActivityBulletinPicture* picture = this->picture();
    // The style of no frame offers the close alone.
    if (picture == nullptr || picture->joinUrl.empty() || (picture->showBorder != 0 && picture->showBorder != 1)) return;
    // Copied out of the store's record, since the calls below may lead to a change of the list the
    // pointer leads into.
    const std::string joinUrl = picture->joinUrl;
    auto& jumps = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    std::string parameter;
    const int jumpType = jumps.splitJumpText(joinUrl, parameter);
    if (jumpType == 0) return;
    // A web page opens with this popup left in place and the store's flags untouched, so closing
    // it later goes on to the next picture as usual.
    if (jumpType == AdPictureView::kWebJump) {
        jumps.jumpWebViewByUrl(parameter, this);
        return;
    }
    jumps.jumpUIByType(jumpType, parameter, nullptr);
    pictures().m_adPictureShown = true;
    pictures().m_adPictureJoined = true;
    // Leaving the parent may drop the last reference while this method still runs; keep holds the
    // popup until it returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

void CAdPictureView::onClickCancelButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) cancel();
}

void CAdPictureView::cancel() {
    // The lobby's answer to the event removes this popup before the next one opens.
    engine::RefPtr<engine::Node> keep(this);
    CStoreDataInfoMgr& store = pictures();
    // The index already points past the picture on show. With three pictures, closing the second
    // finds 2 and asks for the next one; closing the third finds 3, the list's size, and ends the
    // round. A jump taken earlier ends it at once.
    if (store.m_adPictureJoined || static_cast<size_t>(store.m_adPictureIndex) == store.m_bulletinPictures.size()) {
        store.m_adPictureShown = true;
        openSevenDaysWhenPending();
    } else {
        ui::common::fireUi(&LogicEventSystem::ActivityPanelClosed);
    }
    removeFromParentAndCleanup(true);
}

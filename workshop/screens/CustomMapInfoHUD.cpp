/*
 * Shows a small window for one room's map, either a workshop map or an official one, and lets the
 * player enter the room, download or collect the map, or open its detail page. The workshop map is
 * looked up afresh through view() on every draw and press, so nothing stays bound to an old index
 * entry, and a map that has vanished turns the window into a notice. Map id 0 marks an official
 * map, which the workshop redraws skip. Entering depends on the inviter: an invited player answers
 * the invitation directly, while anyone else waits for the room's info and may have to type a
 * password. Replies come through the window's own asker.
 */
#include "workshop/screens/CustomMapInfoHUD.h"

#include <cstdio>
#include <optional>

#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "ui/common/MessageTip.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "session/LogicNet.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/OwnMember.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "workshop/ui/CoverImages.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace me = pto::mapeditor;

WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }

// The listed room's info the window asks for before joining it; the answer names the room.
using RoomInfoAnswer = MessageArgs<pto::room2::SRoomInfo>;
ui::common::AskKind<RoomInfoAnswer>& roomInfoAsk() {
    // A static kind, so all asks for room info share one. An answer without a message names no
    // room; otherwise the group id is the key, so an ask made for room 7 is met by the answer
    // whose group id is 7.
    static ui::common::AskKind<RoomInfoAnswer> kind(
        "a listed room's info", &LogicEventSystem::StoreAnswer, [](const RoomInfoAnswer& a) -> std::optional<ui::common::Answers> {
            if (a.message == nullptr) return std::nullopt;
            return ui::common::Answers::of(static_cast<int64_t>(a.message->roominfo().groupid()));
        });
    return kind;
}
void tip(const std::string& text) { MessageTip::CreateTips(text); }

std::string amountText(const char* format, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace

CustomMapInfoHUD* CustomMapInfoHUD::create(int roomId, const std::string& inviterUserId, WorkshopMgr::MapPick map) {
    auto* window = engine::createObject<CustomMapInfoHUD>();
    // The layout is built before the room, inviter and map are set, so build() must not read them.
    // Its button handlers may, as they run only after a press.
    if (window == nullptr || !window->build()) return nullptr;  // autoreleased: freed with the pool
    window->roomId_ = roomId;
    window->inviterUserId_ = inviterUserId;
    window->map_ = map;
    // Opened last, once map_ is set, because a redraw reads the map through it.
    window->redraw_.open();
    return window;
}

WorkshopMgr::VersionView CustomMapInfoHUD::view() const { return mgr().View(map_); }

// The check made first by each button handler except closing. An official map, with id 0, is never
// treated as gone. For a workshop map whose version is no longer found it tells the player and
// returns true, and the caller must stop.
bool CustomMapInfoHUD::refusedAsGone() const {
    if (map_.mapId == 0 || view().version() != nullptr) return false;
    tip(nodes::text(kMapGoneText));
    return true;
}

CustomMapInfoHUD::~CustomMapInfoHUD() { deInit(); }

void CustomMapInfoHUD::deInit() {
    unschedule(kStepKey);
}

// Loads the layout, finds the buttons and binds them. Only a layout that does not load makes it
// fail; a missing button leaves its pointer null, which is why the later code checks for null or
// goes through the nodes helpers.
bool CustomMapInfoHUD::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("CustomMapInfoHUD: %s does not load\n", kLayout);
        return false;
    }
    rootNode_ = root;
    addChild(root, 0, kLayoutName);
    using workshop::kit::bindEnded;
    bindEnded(root, "Root/Space", [this](engine::Ref* s) { onClickCloseBtn(s); });
    enterButton_ = nodes::child(root, "Root/Wnd/Btn_Enter");
    starButton_ = nodes::child(root, "Root/Wnd/Btn_Star");
    downloadButton_ = nodes::child(root, "Root/Wnd/Btn_Download");
    infoButton_ = nodes::child(root, "Root/Wnd/Btn_Info");
    if (enterButton_ != nullptr) bindEnded(enterButton_, [this](engine::Ref* s) { onClickEnterRoomBtn(s); });
    if (starButton_ != nullptr) {
        bindEnded(starButton_, [this](engine::Ref* s) { onClickCollectBtn(s); });
        // The box only displays the state. With its touch off, a press on it does not toggle it,
        // and the collect button handles the press.
        nodes::disableTouch(starButton_->getChildByName("Check"));
    }
    if (downloadButton_ != nullptr) {
        bindEnded(downloadButton_, [this](engine::Ref* s) { onClickDownloadBtn(s); });
        downloadNumText_ = downloadButton_->getChildByName("Num");
        downloadBar_ = dynamic_cast<engine::ui::Slider*>(downloadButton_->getChildByName("Bar"));
        downloadTagText_ = downloadButton_->getChildByName("Tag");
    }
    if (infoButton_ != nullptr) bindEnded(infoButton_, [this](engine::Ref* s) { onClickInfoBtn(s); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    // Interval 0 runs the step on every frame, which keeps the download number and bar moving
    // between events.
    schedule([this](float dt) { update(dt); }, 0.f, kStepKey);
    return true;
}

// The one draw of a workshop map's window: its opening and every workshop event it hears.
void CustomMapInfoHUD::UpdateCustomMapUI() {
    if (map_.mapId == 0) return;  // an official map's window draws once, from the table
    me::DetailMapInfo map;
    if (!view().data(&map)) return drawGone();
    UpdateButtonForCustomMap(map);
    UpdateInfoForCustomMap(map);
}

// Leaves the window open with nothing to press but close. If the map comes back, the next normal
// draw shows the icon and the fitting buttons again, so both methods must cover the same nodes.
void CustomMapInfoHUD::drawGone() {
    for (engine::Node* button : {enterButton_, starButton_, downloadButton_, infoButton_}) nodes::show(button, false);
    nodes::setTextAt(rootNode_, "Root/Wnd/Name", nodes::text(kMapGoneText));
    nodes::setTextAt(rootNode_, "Root/Wnd/Rule", "");
    nodes::showAt(rootNode_, "Root/Wnd/Icon", false);
}

void CustomMapInfoHUD::UpdateButtonForCustomMap(const me::DetailMapInfo& map) {
    const WorkshopMgr::VersionView version = view();
    nodes::show(enterButton_, version.ok());
    // Has to be shown explicitly, as drawGone may have hidden it earlier.
    nodes::show(infoButton_, true);
    const bool canDownload = version.canDownload();
    nodes::show(downloadButton_, canDownload);
    if (canDownload) {
        const bool running = isDownloading();
        nodes::show(downloadNumText_, true);
        // The bar's visibility is also what update() looks at, so hiding it here stops the drawing
        // on each frame once the download has left the queue.
        nodes::show(downloadBar_, running);
        if (running) {
            // Must be set before drawProgress, which multiplies the progress by this size.
            downloadSize_ = map.mapsize();
            drawProgress();
        } else {
            nodes::setText(downloadNumText_, workshop::detail::downloadSizeText(map.mapsize()));
        }
    }
    nodes::setText(downloadTagText_, nodes::text(kDownloadLabelText));
    if (starButton_ == nullptr) return;
    // Collecting needs a version flag other than 0 and a known file state; otherwise the button is
    // hidden and the rest is skipped.
    const bool collectable = map.versionflag() != 0 && version.fileState() != kNoFileState;
    nodes::show(starButton_, collectable);
    if (!collectable) return;
    // Players are not offered their own maps for collecting.
    if (map.authorinfo().authoruserid() == RoleInfoManager::s_Instance.m_selfInfo.userId) {
        nodes::show(starButton_, false);
        return;
    }
    // The lookup gives a position in the collection, so 0 already counts as collected and only a
    // negative value means it is not there.
    const bool collected = mgr().GetCollectMapIndexById(map.mapid()) >= 0;
    if (auto* check = dynamic_cast<engine::ui::CheckBox*>(starButton_->getChildByName("Check"))) check->setSelected(collected);
    nodes::setText(starButton_->getChildByName("Tag"), nodes::text(collected ? kCollectedText : kUncollectedText));
}

void CustomMapInfoHUD::UpdateInfoForCustomMap(const me::DetailMapInfo& map) {
    nodes::setTextAt(rootNode_, "Root/Wnd/Name", map.mapname());
    if (engine::Node* icon = nodes::child(rootNode_, "Root/Wnd/Icon")) {
        nodes::show(icon, true);
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, icon, &map, true);
    }
    nodes::showAt(rootNode_, "Root/Wnd/Icon_2", false);
    nodes::setTextAt(rootNode_, "Root/Wnd/Rule", map.rule());
    nodes::showAt(rootNode_, "Root/Wnd/Rule_2", false);
}

// Fills the window from the table entry of an official map. It uses the Icon_2 and Rule_2 nodes,
// which the workshop draw hides, and leaves only the enter button. Without an entry the buttons
// are still set, but the texts and picture stay as they are.
void CustomMapInfoHUD::UpdateOfficialMapUI(const config::fight::GameOpenConfig* conf) {
    nodes::show(enterButton_, true);
    nodes::show(starButton_, false);
    nodes::show(infoButton_, false);
    nodes::show(downloadButton_, false);
    if (conf == nullptr) return;
    nodes::setTextAt(rootNode_, "Root/Wnd/Name", SMapInfo(conf->Id).GetMapName());
    nodes::showAt(rootNode_, "Root/Wnd/Icon", false);
    if (engine::Node* picture = nodes::child(rootNode_, "Root/Wnd/Icon_2")) {
        nodes::show(picture, true);
        nodes::loadFrame(picture, conf->MapIcon);
    }
    nodes::setTextAt(rootNode_, "Root/Wnd/Rule", conf->Text1);
    if (engine::Node* rule2 = nodes::child(rootNode_, "Root/Wnd/Rule_2")) {
        nodes::show(rule2, true);
        nodes::setText(rule2, conf->Rule2);
    }
}

void CustomMapInfoHUD::onClickCloseBtn(engine::Ref*) { removeFromParentAndCleanup(true); }

void CustomMapInfoHUD::onClickEnterRoomBtn(engine::Ref*) {
    if (refusedAsGone()) return;
    // No inviter means the room was picked from a list. Its info is asked for first, because
    // joinListedRoom needs the listed room's map and whether it has a password.
    if (inviterUserId_.empty()) {
        // The window waits hidden for the room's info, then joins it (a password first) and goes.
        auto send = [this] {
            auto* m = new pto::room2::CRoomInfo();
            m->set_groupid(static_cast<uint32_t>(roomId_));
            return LogicNet::Instance()->SendCmd(m);
        };
        auto close = [this] { removeFromParentAndCleanup(true); };
        const bool asked = roomInfoAsk().ask(
            asker_, static_cast<int64_t>(roomId_), send,
            [this, close](const RoomInfoAnswer&) {
                // close() takes the window off its parent, which may drop the last reference to it
                // while this callback still runs. The extra reference keeps it alive until the
                // end.
                engine::RefPtr<CustomMapInfoHUD> keep(this);
                joinListedRoom();
                close();
            },
            {.ended = close, .sayRefused = false});
        if (!asked) {
            tip(nodes::text(kRefusedText));
            return;
        }
        // Hidden only after the ask was accepted; a refused one returns above with the window
        // still visible for another try.
        setVisible(false);
        return;
    }
    auto* m = new pto::room::CGroupAnswer();
    m->set_accept(true);
    m->set_inviteuserid(inviterUserId_);
    m->set_groupid(static_cast<uint32_t>(roomId_));
    m->set_version(MainScene::getMatchVersion());
    lobby::fillOwnMemberInfo(m->mutable_memberinfo());
    m->set_mapid(map_.mapId);
    // A refused send keeps the window, so the player can try again.
    if (!LogicNet::Instance()->SendCmd(m)) {
        tip(nodes::text(kRefusedText));
        return;
    }
    removeFromParentAndCleanup(true);
}

// Joins at once when the room has no password and otherwise puts up a keypad that carries the room
// and map ids. A room that has left the list is only logged. The caller closes the window after
// this in every case.
void CustomMapInfoHUD::joinListedRoom() {
    const auto groupId = static_cast<uint32_t>(roomId_);
    const pto::room::_RoomInfo* room = RoomMgr::Instance()->listedRoom(groupId);
    if (room == nullptr) {
        engine::log("CustomMapInfoHUD: room %u is no longer listed; not joined\n", groupId);
        return;
    }
    // The ids as the answer left them: a list that changes while the keypad is up moves neither.
    const uint64_t mapId = room->mapid();
    if (!room->passwd()) {
        RoomMgr::Instance()->sendJoin(groupId, mapId, nullptr);
        return;
    }
    // The keypad goes on the scene, as this window leaves once it is up.
    engine::Scene* scene = getScene();
    // The maker returns null when initLayer fails, so a keypad that is only half set up never
    // reaches the scene.
    RoomPassward* keypad = ui::neighbours::openWindow<RoomPassward>(
        this,
        [](RoomPassward::Use use, uint32_t group, uint64_t map) -> RoomPassward* {
            RoomPassward* made = RoomPassward::create();
            return made != nullptr && made->initLayer(use, group, map) ? made : nullptr;
        },
        RoomPassward::Use::JoinRoom, groupId, mapId);
    if (scene == nullptr || keypad == nullptr) {
        engine::log("CustomMapInfoHUD: no password keypad; room %u not joined\n", groupId);
        return;
    }
    // A keypad left from an earlier try is removed first, so only one with this name is on the
    // scene.
    scene->removeChildByName(kKeypadName, true);
    scene->addChild(keypad, kKeypadZOrder, kKeypadName);
}

// Queues the map's file, redraws, then reports the download. The queueing and the report are
// separate: a refused report is logged and told to the player, but the download is not taken back.
void CustomMapInfoHUD::onClickDownloadBtn(engine::Ref*) {
    if (refusedAsGone()) return;
    const WorkshopMgr::VersionView version = view();
    const std::string url = version.url();
    if (url.empty()) return;
    // The ask is keyed by the address, so another map's finished download does not answer it. The
    // send lambda holds url by reference and therefore has to run before this method returns.
    workshop::kit::mapDownloadAsk().ask(
        asker_, {0, url},
        [&url] {
            mgr().AddDownloadList(url);
            return true;
        },
        [this](const LogicEventArgs& a) { onOwnDownloadEnd(a); });
    // Redrawn after the queueing, so that isDownloading() finds the address and the bar appears
    // straight away.
    UpdateCustomMapUI();
    const int act = version.versionType() != 0 ? 5 : 6;
    // The download goes on without its report; the player still hears that a send was refused.
    if (!mgr().SendCustomMapOperationCmd(act, map_.mapId, version.localFileName(), 0)) {
        engine::log("CustomMapInfoHUD: the download report was not sent\n");
        tip(nodes::text(kRefusedText));
    }
}

// True while the map's address is in the download queue. An official map, or a version without an
// address, is never downloading.
bool CustomMapInfoHUD::isDownloading() const {
    if (map_.mapId == 0) return false;
    const std::string url = view().url();
    return !url.empty() && mgr().IsDownloadQueued(url);
}

void CustomMapInfoHUD::update(float) {
    if (nodes::shown(downloadBar_) && nodes::shown(downloadButton_)) drawProgress();
}

// Turns the progress fraction into megabytes and a percentage. With a size of 4194304 bytes and a
// progress of 0.5 it writes "2.00M" and sets the bar to 50. The percentage is cut, not rounded, so
// 0.999 gives 99.
void CustomMapInfoHUD::drawProgress() {
    const float progress = mgr().CurDownloadProgress();
    const double received = static_cast<double>(progress) * static_cast<double>(downloadSize_);
    nodes::setText(downloadNumText_, amountText("%.2fM", received / 1024.0 / 1024.0));
    if (downloadBar_ != nullptr) downloadBar_->setPercent(static_cast<int>(progress * 100.f));
}

void CustomMapInfoHUD::onOwnDownloadEnd(const LogicEventArgs& args) {
    // Only an IntArgs with value 1 counts as success. Any other value, or arguments of another
    // type, give the failure text.
    const auto* v = dynamic_cast<const IntArgs*>(&args);
    // The button part follows the download list, which no longer holds the address.
    redraw_.redraw();
    tip(nodes::text(v != nullptr && v->value == 1 ? kDownloadDoneText : kDownloadFailedText));
}

void CustomMapInfoHUD::onClickCollectBtn(engine::Ref*) {
    if (refusedAsGone()) return;
    if (mgr().m_pWorkshopMapInfo != nullptr && mgr().m_pWorkshopMapInfo->collectlist_size() >= WorkshopMgr::s_iMaxCollectMapNum) {
        tip(TextFormatUtil::getSingleton()->formatText(nodes::text(kCollectLimitText), WorkshopMgr::s_iMaxCollectMapNum));
        return;
    }
    auto* check = starButton_ != nullptr ? dynamic_cast<engine::ui::CheckBox*>(starButton_->getChildByName("Check")) : nullptr;
    if (map_.mapId == 0 || check == nullptr) return;
    // What the store holds at the press, not the box as last drawn.
    const bool collected = mgr().GetCollectMapIndexById(map_.mapId) >= 0;
    // Sends the opposite of the stored state. The box is not touched here; it changes when the
    // button part is next drawn from the collection.
    if (!mgr().SendCollectMapCmd(map_.mapId, !collected)) tip(nodes::text(kRefusedText));
}

void CustomMapInfoHUD::onClickInfoBtn(engine::Ref*) {
    if (refusedAsGone()) return;
    // The detail page works on the workshop's current map: this window's becomes it.
    if (!mgr().InitCurMapInfo(map_)) return;
    // An open detail page was built for the earlier current map, so it is removed before a new one
    // opens. One that is found without a parent is left alone, as there is nothing to detach it
    // from.
    if (CustomMapDetailInfoHUD* page = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth))
        if (page->getParent() != nullptr) page->removeFromParentAndCleanup(true);
    CustomMapDetailInfoHUD::Open(this);
}

// The map detail page's buttons: the editing panel, the room area, collect, subscribe, the
// author's head and the map report.
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CReportForComment.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CustomMapCoverHUD.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/screens/PublishMapHUD.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

namespace me = pto::mapeditor;
namespace dp = workshop::detail;
using engine::ui::TouchEventType;
using Bar = WorkshopProgressBar;

// Buttons report every phase of a touch; acting only on the release makes a handler run once for
// each press.
bool ended(TouchEventType type) { return type == TouchEventType::Ended; }

// True subscribes and false unsubscribes. The tip covers only a message that could not be sent,
// not a refusal in the server's reply.
void sendSubscribe(const std::string& authorId, bool status) {
    me::CSubscribeAuthor m;
    m.set_authorid(authorId);
    m.set_status(status);
    if (!data::LogicLink::send(m)) dp::tip(CustomMapDetailInfoHUD::kSendRefusedText);
}

}  // namespace

void CustomMapDetailInfoHUD::onClickShowEditBtn(engine::Ref*, TouchEventType type) {
    if (ended(type)) nodes::showAt(m_pRootNode, "Root/Page/EditButton", true);
}

void CustomMapDetailInfoHUD::onClickHideEditBtn(engine::Ref*, TouchEventType type) {
    if (ended(type)) nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
}

// Opens the editor, or first downloads the map when the local file will not do.
void CustomMapDetailInfoHUD::onClickEditBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The map and its version must be set before the file check, address and state below are read,
    // because those all refer to the current map.
    selectShownMap();
    dp::mgr().SwitchVersion(true);
    const bool fileOk = dp::curFileOk();
    const std::string url = dp::mgr().GetCurMapUrl();
    const int32_t s = dp::mgr().GetCurVersionFileState();
    nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
    // A download needs an address: without one the editor opens even if the file check failed.
    // With an address, a good file in state 2 is still downloaded again, while a good file in
    // another state goes straight to the editor.
    if (!url.empty() && (!fileOk || s == me::LocalFileState_2))
        onClickDownloadBtn_impl(Bar::PROGRESS_DOWNLOAD_FOR_EDIT);
    else
        SceneManager::Instance()->enterCreativeWorkshopEditor(false);
}

void CustomMapDetailInfoHUD::onClickUploadBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The publish window works on the current map.
    selectShownMap();
    // Removing the older window first keeps a single publish window on the page.
    removeChildByName(PublishMapHUD::kChildName, true);
    PublishMapHUD* window = ui::neighbours::openWindow<PublishMapHUD>(
        this, [](uint64_t mapId, bool test, int version) { return PublishMapHUD::create({mapId, test, version}); },
        m_map.mapId, m_map.test, m_map.version);
    if (window != nullptr) addChild(window, 0, PublishMapHUD::kChildName);
    nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
}

void CustomMapDetailInfoHUD::onClickUploadImageBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    me::DetailMapInfo info;
    // Without a record nothing happens, and the editing panel stays open.
    if (!mapView().data(&info)) return;
    // The cover window works on the current map.
    selectShownMap();
    // Only a map that has an id and counts as uploaded can get a cover; any other gets the tip to
    // upload it first.
    if (info.mapid() != 0 && dp::mgr().isUploadedMap(info.mapid()))
        CustomMapCoverHUD::Open(this, m_map);  // replaces an older one and asks for the audit state
    else
        dp::tip(kUploadFirstText);
    nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
}

void CustomMapDetailInfoHUD::onClickRevertMapBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The page's map; its Yes reverts that one, whichever map another page made current since.
    const WorkshopMgr::MapInfo* shown = mapView().entry();
    // The id is copied now because the answer comes later, when the store's entry may have changed
    // or gone. Without an entry it is 0.
    const uint64_t mapId = shown != nullptr ? shown->mapid() : 0;
    // The box carries the map's id and a check that the map is still listed, so the question is
    // tied to this map and not just to the page.
    PopBoxesManager::Instance()->showConfirmBox({this, "mapid", std::to_string(mapId), dp::stillListed(m_map)},
                                                nodes::text(kRevertConfirmText).c_str(), [this, mapId] {
        // Another map may have become current while the box was open, and RevertCurMap() works on
        // the current one.
        selectShownMap();
        // True: the newest release is fetched first; its window is not the page's own.
        if (dp::mgr().RevertCurMap()) {
            // The wait is set up before the progress window opens and is tied to both the address
            // and the map's id.
            waitForDownload(dp::mgr().GetCurNewestReleaseMapUrl(), mapId, false);
            Bar::OpenProgressBar(this, Bar::PROGRESS_DOWNLOAD);
        }
    }, nullptr);
    nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
}

// Takes one of three ways to a test room: download the map first, upload the local file first, or
// create the room at once.
void CustomMapDetailInfoHUD::onClickCreateTestRoomBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    nodes::showAt(m_pRootNode, "Root/Page/EditButton", false);
    selectShownMap();
    dp::mgr().SwitchVersion(true);
    const bool fileOk = dp::curFileOk();
    const std::string url = dp::mgr().GetCurMapUrl();
    const int32_t s = dp::mgr().GetCurVersionFileState();
    // State 1 also leads to a download here, unlike in onClickEditBtn(), where only state 2 does
    // when the file is good.
    if (!url.empty() && (!fileOk || s == me::LocalFileState_1 || s == me::LocalFileState_2)) {
        onClickDownloadBtn_impl(Bar::PROGRESS_DOWNLOAD_FOR_TEST_ROOM);
    } else if (s == me::LocalFileState_3 || (fileOk && url.empty())) {
        // Reached in state 3, or with a good file that has no address. For example, a good file
        // with an empty address fails the test above and is uploaded here; a bad file with an
        // empty address in state 1 passes both by and goes on to CreateTestRoom().
        dp::mgr().InitGameData();
        me::DetailMapInfo shown;
        const uint64_t mapId = dp::mgr().GetCurMapData(&shown) ? shown.mapid() : 0;
        // The progress window opens before the upload is asked for, so it is already there when
        // the answer arrives.
        m_pProgressBar = Bar::OpenProgressBar(this, Bar::PROGRESS_UPLOAD_FOR_TEST_ROOM);
        // onTestUploadEnd() takes over when the upload ends. The id is captured by value because
        // the current map may be another one by then.
        if (!testUploadAsk().ask(
                m_asker, mapId, [] { return dp::mgr().UploadMap(true); },
                [this, mapId](const LogicEventArgs&) { onTestUploadEnd(mapId); }, {.sayRefused = false})) {
            // An upload that did not start gets no end event, so the progress window has to be
            // closed and forgotten here.
            Bar::CloseProgressBar(this);
            m_pProgressBar.reset();
        }
    } else {
        CreateTestRoom();
    }
}

void CustomMapDetailInfoHUD::CreateTestRoom() {
    if (SceneManager::Instance()->getMainScene() == nullptr) return;
    me::DetailMapInfo info;
    if (!dp::mgr().GetCurMapData(&info)) return;
    // A refused room request shows its own tip; the page stays for another try.
    if (!MainScene::CreateGroupTeam(info, std::string())) return;
    // The page is removed only after the room request was accepted, and as the last step, since
    // this can destroy the page.
    removeFromParentAndCleanup(true);
}

// Unlike the test room, this uses the other version of the map, checks no local file and leaves
// the page open.
void CustomMapDetailInfoHUD::onClickCreateRoomBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type) || SceneManager::Instance()->getMainScene() == nullptr) return;
    selectShownMap();
    dp::mgr().SwitchVersion(false);
    me::DetailMapInfo info;
    if (dp::mgr().GetCurMapData(&info)) MainScene::CreateGroupTeam(info, std::string());
}

void CustomMapDetailInfoHUD::onClickQuickStartBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    selectShownMap();
    me::DetailMapInfo info;
    // A missing record gives id 0.
    const uint64_t id = dp::mgr().GetCurMapData(&info) ? info.mapid() : 0;
    const uint32_t v = dp::mgr().GetCurNewestReleaseMapVersion();
    dp::mgr().SwitchVersion(false);
    if (!RoomMgr::Instance()->quickStart(pto::room::RoomListType_4, false, id, static_cast<int>(v)))
        dp::tip(kSendRefusedText);
}

// No version is chosen here, because a plain download always takes the newest release's address.
void CustomMapDetailInfoHUD::onClickDownloadBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    selectShownMap();
    onClickDownloadBtn_impl(Bar::PROGRESS_DOWNLOAD);
}

void CustomMapDetailInfoHUD::onClickDownloadBtn_impl(WorkshopProgressBar::ProgressType type) {
    if (type == 0) return;
    // A plain download fetches the newest release. The edit and test room downloads fetch the
    // version chosen before, so their callers must have called SwitchVersion() first.
    const std::string url = type == Bar::PROGRESS_DOWNLOAD ? dp::mgr().GetCurNewestReleaseMapUrl() : dp::mgr().GetCurMapUrl();
    // Without an address there is nothing to wait for, so no progress window opens.
    if (url.empty()) return;
    me::DetailMapInfo shown;
    // The wait is registered before the progress window opens, with id 0 if the current map has no
    // record.
    waitForDownload(url, dp::mgr().GetCurMapData(&shown) ? shown.mapid() : 0, true);
    m_pProgressBar = Bar::OpenProgressBar(this, type);
    // Only a plain download is reported to the server; those made on the way to the editor or a
    // test room end here.
    if (type != Bar::PROGRESS_DOWNLOAD) return;
    me::DetailMapInfo info;
    const uint64_t id = dp::mgr().GetCurMapData(&info) ? info.mapid() : 0;
    // Only a report to the server: a refused one is logged by the send.
    dp::mgr().SendCustomMapOperationCmd(4, id, dp::mgr().GetCurMapLocalFileName(), 0);
}

// Works on the page's own entry and leaves the current map as it is, so nothing has to be selected
// first.
void CustomMapDetailInfoHUD::onClickCollectBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    const WorkshopMgr::MapInfo* entry = mapView().entry();
    if (entry == nullptr || entry->mapid() == 0) return;
    auto* box = nodes::childAs<engine::ui::CheckBox>(m_pCollectBtn, "Icon");
    if (box == nullptr) return;
    // Before the workshop's data has arrived the count is 0, and the limit does not hold anything
    // back.
    const int n = dp::mgr().m_pWorkshopMapInfo != nullptr ? dp::mgr().m_pWorkshopMapInfo->collectlist_size() : 0;
    // The limit applies only to adding. If it were 10 with 10 maps collected, an eleventh would
    // get the tip, but a map already ticked could still be taken off.
    if (n < WorkshopMgr::s_iMaxCollectMapNum || box->isSelected()) {
        if (!dp::mgr().SendCollectMapCmd(entry->mapid(), !box->isSelected())) dp::tip(kSendRefusedText);
    } else {
        dp::tipText(TextFormatUtil::getSingleton()->formatText(nodes::text(kCollectLimitText), WorkshopMgr::s_iMaxCollectMapNum));
    }
}

// The pressed node carries everything needed: its string tag is the author's id, and a number tag
// other than 0 means subscribe. Only unsubscribing asks for confirmation.
void CustomMapDetailInfoHUD::onClickSubscribeBtn(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr) return;
    const std::string id = node->getStringTag();
    if (node->getTag() != 0) {
        sendSubscribe(id, true);
        return;
    }
    // The box checks that the author is still subscribed. Its Yes holds a copy of the id and
    // nothing of the page or the button.
    PopBoxesManager::Instance()->showConfirmBox({this, "authorid", id, dp::stillSubscribed(id)},
                                                nodes::text(kUnsubscribeConfirmText).c_str(),
                                                [id] { sendSubscribe(id, false); }, [] {});
}

void CustomMapDetailInfoHUD::OnClickHeadIcon(engine::Ref* sender) {
    const std::string id = dp::stringTagOf(sender);
    // The player's own page opens directly. For another author the data is requested first and the
    // page depends on the answer.
    if (id == RoleInfoManager::s_Instance.m_selfInfo.userId) {
        ui::common::openCreatorPage(true, 1);
        return;
    }
    // The sending function holds id by reference, so it is valid only while this handler runs; it
    // must not be stored for later.
    if (!ui::common::askCreatorPage(m_asker, id, 1, [&id] { return dp::mgr().SendCustomMapInfoCmd(0, id); },
                                    {.sayRefused = false}))
        dp::tip(kSendRefusedText);
}

void CustomMapDetailInfoHUD::onClickMapReportBtn(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    me::DetailMapInfo info;
    // Without a record info stays empty, and the panel is opened with id 0 and empty names.
    mapView().data(&info);
    removeChildByName(CTextValueEditPanelForComment::kChildName, true);
    CReportForComment* panel = ui::neighbours::openWindow<CReportForComment>(
        this,
        [](uint64_t mapId, const std::string& mapName, const std::string& authorId) {
            CReportForComment* made = CReportForComment::create();
            // The panel is filled before it is attached to the page, so it already knows its map,
            // name and author when it appears.
            if (made != nullptr) made->initLayer(mapId, -1, mapName, CReportForComment::MapReport, authorId);
            return made;
        },
        info.mapid(), info.mapname(), info.authorinfo().authoruserid());
    if (panel == nullptr) return;
    addChild(panel, 0, CReportForComment::kChildName);
}

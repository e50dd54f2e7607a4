// The map detail page's data and button states: every refresh reads the current map afresh.
#include <cinttypes>
#include <cstdio>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/ui/CoverImages.h"

namespace workshop::detail {

// Marks and medal icons are numbered in different orders: mark 2 shows Icon_3, mark 3 shows Icon_4
// and mark 4 shows Icon_2. The result 0 means no medal and is also what the blocked mark -1 gives.
int medalIndexOfMark(int32_t mark) {
    switch (mark) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 4;
        case 4: return 2;
        default: return 0;
    }
}

// Works from the flags alone and touches no node; UpdateButton applies the result. For the room
// buttons there are three cases. Ready: shown and usable. Not ready but downloadable: hidden, with
// the download button shown. Neither: shown but not usable, so the player sees them dimmed.
DetailButtons decideButtons(const DetailFlags& f) {
    DetailButtons b;
    b.download = f.downloadable;
    b.roomShown = f.ready || !f.downloadable;
    b.roomUsable = f.ready || f.downloadable;
    b.stateOn = f.ready;
    b.offTag = !f.ready && f.downloadable;
    b.showEdit = f.own;
    b.editAvailable = f.own;
    // Editing asks for ownership alone, while uploading also needs a file in order.
    b.uploadAvailable = f.own && f.fileOk;
    return b;
}

// Uses 1024 bytes to the KB: 1536 gives 1.50KB and 0 gives 0.00KB. The largest 32-bit size prints
// as 4194304.00KB, 12 characters, so the buffer has ample room. The return makes a string from the
// buffer before the buffer goes out of scope.
std::string downloadSizeText(uint32_t bytes) {
    const float kb = static_cast<float>(bytes) * (1.0f / 1024.0f);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2fKB", static_cast<double>(kb));
    return buf;
}

}  // namespace workshop::detail

namespace {

namespace me = pto::mapeditor;
namespace dp = workshop::detail;

// For the room buttons: touch and brightness change together. The editing buttons go through
// setAvailable, which swaps two labels and leaves the brightness alone.
void setUsable(engine::Node* button, bool usable) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setTouchEnabled(usable);
    HelpFunc::SetButtonBright(button, usable);
}

// Available: touchable, the title shown and the locked "Tag" hidden; unavailable the reverse.
void setAvailable(engine::Node* button, bool available) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setTouchEnabled(available);
    CustomMapDetailInfoHUD::_setButtonBright(button, available);
}

}  // namespace

// Version 0 means not released; released versions count from 1.
bool CustomMapDetailInfoHUD::_bMapIsRelease() const { return mapView().newestVersion() > 0; }

// Despite the name no brightness changes here: one of two labels is shown and the other hidden.
// Touch is not handled either, so setAvailable sets it separately.
void CustomMapDetailInfoHUD::_setButtonBright(engine::Node* button, bool available) {
    if (button == nullptr) return;
    // The caption is the button's "Title" label; "Tag" is the locked mark.
    nodes::showAt(button, "Title", available);
    nodes::showAt(button, "Tag", !available);
}

// Appends the labels of the current map's styles in the order of the config table. The list is not
// cleared, so callers pass an empty one. A mask of 0 or less, or a missing table, adds nothing.
void CustomMapDetailInfoHUD::getCurMapStyle(std::vector<std::string>& list) {
    const int32_t mask = mapView().style();
    if (mask <= 0) return;
    const auto* styles =
        zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(WorkshopMgr::GetParamConfigId(5));
    if (styles == nullptr) return;
    // The style is a bit mask and an entry's value is its bit. Mask 5, binary 101, takes the
    // entries with values 1 and 4 and skips the one with value 2.
    for (const auto& entry : styles->Choices)
        if (entry != nullptr && (mask & util::textToInt(entry->Value)) != 0) list.push_back(entry->Label);
}

// Fills the page's texts and pictures. Most come from info, but version, update time and styles
// are read from mapView(), so info must belong to the map the page is showing; otherwise two maps
// would be mixed on one page.
void CustomMapDetailInfoHUD::UpdateMapInfo(const me::DetailMapInfo& info) {
    const engine::Node* root = m_pRootNode;
    if (root == nullptr) return;
    nodes::setTextAt(root, "Root/Page/MapData/Header/MapName", info.mapname());
    // A map that was never uploaded has id 0, and the label is hidden instead of showing that 0.
    if (engine::Node* uid = nodes::child(root, "Root/Page/MapData/Header/MapUid")) {
        uid->setVisible(info.mapid() != 0);
        if (info.mapid() != 0) nodes::setText(uid, dp::formatted(kMapIdText, std::to_string(info.mapid())));
    }
    if (engine::Node* medal = nodes::child(root, "Root/Page/MapData/Header/Medal")) {
        const int k = workshop::detail::medalIndexOfMark(info.mapmark());
        if (k == 0) medal->setVisible(false);
        for (int i = 1; i <= 5; ++i) nodes::showAt(medal, "Icon_" + std::to_string(i), i == k);
    }
    if (engine::Node* icon = nodes::child(root, "Root/Page/MapData/MapCover/Icon"))
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, icon, &info, true);
    // Mark -1 puts the Blocked sign over the cover.
    nodes::showAt(root, "Root/Page/MapData/MapCover/Blocked", info.mapmark() == -1);

    const uint32_t v = mapView().newestVersion();
    if (engine::Node* version = nodes::child(root, "Root/Page/MapData/Data/Version")) {
        version->setVisible(v > 0);
        if (v >= 1) nodes::setTextAt(version, "Tag", dp::formatted(kVersionText, v));
    }
    if (engine::Node* date = nodes::child(root, "Root/Page/MapData/Data/UpdateData")) {
        const uint32_t t = mapView().updateTime();
        // An update time of 0 means there is none, so the label is hidden and its text left alone.
        date->setVisible(t > 0);
        if (t >= 1) {
            const std::string day = workshop::kit::localTimeText(t, kDateFormat, std::string());
            // No local time for it: the text stays as it was.
            if (!day.empty()) nodes::setText(date, dp::formatted(kUpdateDateText, day));
        }
    }
    nodes::setTextAt(root, "Root/Page/MapData/Data/Hot/Num", std::to_string(info.interest()));
    nodes::setTextAt(root, "Root/Page/MapData/Data/Star/Num", std::to_string(info.collectnum()));
    nodes::setTextAt(root, "Root/Page/MapData/Data/Hottest/Num",
                     std::to_string(info.has_interestmax() ? info.interestmax() : 0));
    // Unsigned 64 bits, as the wire carries it.
    nodes::setTextAt(root, "Root/Page/MapData/Data/PlayTimes/Num",
                     std::to_string(info.has_playtimes() ? info.playtimes() : uint64_t(0)));
    // Version 0 was never released, so there is no report button for it.
    nodes::showAt(root, "Root/Page/MapData/Btn_Report", v > 0);
    nodes::setTextAt(root, "Root/Page/Page_1/MapIntr", dp::formatted(kIntroductionText, info.mapdesc()));
    nodes::setTextAt(root, "Root/Page/Page_1/MapDes/Rule", info.rule());

    const me::BaseAuthorInfo& author = info.authorinfo();
    if (engine::Node* name = nodes::child(root, "Root/Page/Page_1/MapAuthor/AuthorName")) {
        // Id 0 is the player's own map before its first upload. It has no author data to rely on,
        // so the name comes from the player's own data, without the author text around it.
        if (info.mapid() == 0) {
            nodes::setText(name, dp::self().nickName);
        } else {
            name->setVisible(!author.authorname().empty());
            nodes::setText(name, dp::formatted(kAuthorNameText, author.authorname()));
        }
    }
    if (engine::Node* created = nodes::child(root, "Root/Page/Page_1/MapAuthor/CreationData")) {
        created->setVisible(info.createtime() != 0);
        if (info.createtime() != 0) {
            // The label's present text is the fallback here, so when the time cannot be turned
            // into a day the same text is written back.
            const std::string day = workshop::kit::localTimeText(info.createtime(), kDateFormat, nodes::getText(created));
            nodes::setText(created, day);
        }
    }
    engine::Node* subscribe = nodes::child(root, "Root/Page/Page_1/MapAuthor/Btn_Subscribe");
    engine::Node* unsubscribe = nodes::child(root, "Root/Page/Page_1/MapAuthor/Btn_Subscribe2");
    // Both buttons get the author's id, because which of them is visible is decided later by
    // onUpdatePlayerSubscreibe and can switch without this method running again.
    for (engine::Node* b : {subscribe, unsubscribe})
        if (b != nullptr) b->setStringTag(author.authoruserid());

    auto* head = nodes::childAs<engine::ui::Widget>(root, "Root/Page/Page_1/MapAuthor/AuthorHead");
    engine::Node* level = nodes::child(root, "Root/Page/Page_1/MapAuthor/Level/Num");
    // The user id travels on the portrait as its string tag and the listener just passes the
    // widget on, so the tag must be set anew whenever the portrait changes.
    auto clickable = [this](engine::ui::Widget* w, const std::string& userId) {
        w->setStringTag(userId);
        w->addClickEventListener([this](engine::Ref* s) { OnClickHeadIcon(s); });
    };
    // Again the map without an id: portrait and level are the player's own, and both subscribe
    // buttons are hidden because there is no other author to follow.
    if (info.mapid() == 0) {
        if (head != nullptr) {
            storeview::setHeadIcon(RoleInfoManager::s_Instance, head, dp::self().headIcon, std::string(), dp::self().customHeadIcon,
                                   1, false, dp::self().vipLevel, dp::self().vipFrozen);
            clickable(head, dp::self().userId);
        }
        nodes::setText(level, std::to_string(CreativePlayerInfoMgr::Instance().m_ownInfo.level));
        nodes::show(subscribe, false);
        nodes::show(unsubscribe, false);
    } else if (head != nullptr && (author.headicon() != 0 || !author.customheadicon().empty())) {
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, author.headicon(), std::string(), author.customheadicon(),
                               1, false, author.has_viplevel() ? static_cast<int>(author.viplevel()) : 0,
                               author.has_frozen() && author.frozen());
        clickable(head, author.authoruserid());
        nodes::setText(level, std::to_string(author.custommaplevel()));
    }

    std::vector<std::string> styles;
    getCurMapStyle(styles);
    // There are three style slots. With two labels, Type_1 and Type_2 are shown and Type_3 is
    // hidden; a fourth label would not appear. Slots count from 1 and the vector from 0, hence i -
    // 1.
    for (size_t i = 1; i <= 3; ++i) {
        engine::Node* type = nodes::child(root, "Root/Page/Page_1/MapType/Type_" + std::to_string(i));
        if (type == nullptr) continue;
        type->setVisible(styles.size() >= i);
        if (styles.size() >= i) nodes::setTextAt(type, "Tag", styles[i - 1]);
    }
    // The score is not part of info: it comes from the page's own sum and count.
    refreshInfoForComment();
}

// Collects the facts into flags, lets decideButtons choose, and applies the choice to the nodes.
// Author, size, id and version flag come from info, the file's state from mapView(), so as in
// UpdateMapInfo both must mean the same map.
void CustomMapDetailInfoHUD::UpdateButton(const me::DetailMapInfo* info) {
    if (info == nullptr) return;
    const std::string& authorId = info->authorinfo().authoruserid();
    workshop::detail::DetailFlags flags;
    // A map without an author id counts as the player's own, so its editing buttons are offered.
    flags.own = authorId.empty() || authorId == dp::self().userId;
    flags.fileOk = dp::fileOk(mapView());
    flags.ready = mapView().newestOk();
    flags.downloadable = mapView().canDownloadNewest();
    const workshop::detail::DetailButtons b = workshop::detail::decideButtons(flags);

    nodes::show(m_pDownloadBtn, b.download);
    WorkshopProgressBar* bar = progressBar();
    // While a progress bar is showing, the number label is left untouched; the size is written
    // when there is something to download and no bar is up.
    if ((bar == nullptr || !bar->isShow()) && flags.downloadable && m_pDownloadNum != nullptr)
        nodes::setText(m_pDownloadNum, workshop::detail::downloadSizeText(info->mapsize()));
    for (engine::ui::Widget* w : {m_pCreateRoomBtn, m_pQuickStartBtn}) {
        if (w == nullptr) continue;
        w->setVisible(b.roomShown);
        setUsable(w, b.roomUsable);
    }
    // Exactly one of the two state nodes shows. Under the off state Tag appears when a download
    // would help and Tag_2 when it would not.
    if (m_pRoomStateOn != nullptr && m_pRoomStateOff != nullptr) {
        m_pRoomStateOn->setVisible(b.stateOn);
        m_pRoomStateOff->setVisible(!b.stateOn);
        if (!b.stateOn) {
            nodes::showAt(m_pRoomStateOff, "Tag", b.offTag);
            nodes::showAt(m_pRoomStateOff, "Tag_2", !b.offTag);
        }
    }
    if (m_pRoomNumText != nullptr) nodes::setText(m_pRoomNumText, dp::formatted(kRoomNumText, m_iRoomNum));
    nodes::show(m_pShowEditBtn, b.showEdit);
    for (engine::ui::Widget* w : {m_pEditorBtn, m_pRevertBtn, m_pTestRoomBtn})
        if (w != nullptr) setAvailable(w, b.editAvailable);
    if (m_pUploadBtn != nullptr) setAvailable(m_pUploadBtn, b.uploadAvailable);

    const int32_t s = mapView().newestFileState();
    nodes::setText(m_pDownloadTag, nodes::text(kDownloadLabelText));
    if (m_pCollectBtn != nullptr) {
        // The collect button is hidden for file state 3 and for maps flagged VersionFlag_0, and
        // the next test also hides it on the player's own maps.
        const bool shown = s != 3 && info->versionflag() != me::VersionFlag_0;
        m_pCollectBtn->setVisible(shown);
        if (shown && authorId == dp::self().userId) {
            m_pCollectBtn->setVisible(false);
        } else {
            // The lookup gives an index, so 0 is a hit, the first collected map, and a negative
            // result means not collected.
            const bool collected = dp::mgr().GetCollectMapIndexById(info->mapid()) >= 0;
            if (auto* box = nodes::childAs<engine::ui::CheckBox>(m_pCollectBtn, "Icon")) box->setSelected(collected);
            nodes::setTextAt(m_pCollectBtn, "Tag", nodes::text(collected ? kCollectedText : kUncollectedText));
        }
    }
    onUpdatePlayerSubscreibe();
}

// Shows one of the two subscribe buttons, or neither for the player's own map and for one without
// an author id. It reads the map itself, so it can run without UpdateButton. With no map data the
// buttons stay as they are.
void CustomMapDetailInfoHUD::onUpdatePlayerSubscreibe() {
    me::DetailMapInfo info;
    if (!mapView().data(&info)) return;
    engine::Node* subscribe = nodes::child(m_pRootNode, "Root/Page/Page_1/MapAuthor/Btn_Subscribe");
    engine::Node* unsubscribe = nodes::child(m_pRootNode, "Root/Page/Page_1/MapAuthor/Btn_Subscribe2");
    const std::string& authorId = info.authorinfo().authoruserid();
    if (info.has_authorinfo() && !authorId.empty() && authorId != dp::self().userId) {
        const bool subscribed = CreativePlayerInfoMgr::Instance().isSubscribedPlayer(authorId);
        nodes::show(subscribe, !subscribed);
        nodes::show(unsubscribe, subscribed);
    } else {
        nodes::show(subscribe, false);
        nodes::show(unsubscribe, false);
    }
}

// The object is a function-local static, built on the first call and shared by later ones. Its
// answer carries nothing and does not look at the event, so whoever is called back must check the
// bar, as onTestUploadEnd does.
ui::common::AskKind<LogicEventArgs>& CustomMapDetailInfoHUD::testUploadAsk() {
    // The store's one upload ends with a data update; the bar tells whether it has ended.
    static ui::common::AskKind<LogicEventArgs> kind(
        "the test room's upload", &LogicEventSystem::WorkshopDataUpdate,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); },
        ui::common::AskKindBase::Reach::kOldest, ui::common::AskKindBase::Channel::kOther);
    return kind;
}

void CustomMapDetailInfoHUD::onTestUploadEnd(uint64_t mapId) {
    // Holds a reference for the length of the call. Resetting the bar or making the room may
    // release the page, and without it the rest of the method could run on a destroyed object.
    engine::RefPtr<CustomMapDetailInfoHUD> keep(this);
    WorkshopProgressBar* bar = progressBar();
    // With no bar, or with one that tracks something else, no test room is waiting for this
    // upload.
    if (bar == nullptr || bar->progressType() != WorkshopProgressBar::PROGRESS_UPLOAD_FOR_TEST_ROOM) return;
    // The room is made only on the version this upload sent: a failed, cancelled or timed-out
    // upload continues nothing, and one whose end the bar has not seen yet waits for it.
    const WorkshopProgressBar::UploadEnd end = bar->uploadEnd();
    if (bar->wasCancelled() || end == WorkshopProgressBar::UploadEnd::Failed) {
        m_pProgressBar.reset();
        return;
    }
    // Neither failed nor done: the page asks again with the same map id, and the answer leads back
    // into this method, so it repeats from event to event until the bar has seen an end. The send
    // step does nothing but return true, because the upload is already on its way.
    if (end != WorkshopProgressBar::UploadEnd::Done) {
        // The upload this page sent is still out (its bar has seen no end): the page asks on it.
        testUploadAsk().ask(
            m_asker, mapId, [] { return true; }, [this, mapId](const LogicEventArgs&) { onTestUploadEnd(mapId); },
            {.sayRefused = false});
        return;
    }
    m_pProgressBar.reset();
    // The map uploaded is still the one shown (a first upload gives the map its id).
    me::DetailMapInfo info;
    // A mapId of 0 means the upload began before the map had an id, so there is nothing to compare
    // and the room is made. With a real id, no current map or a different one ends it here.
    if (mapId != 0 && (!dp::mgr().GetCurMapData(&info) || info.mapid() != mapId)) return;
    CreateTestRoom();
}

// Says what follows a finished download: 0 for nothing, -1 to go on waiting, otherwise the bar's
// progress type, which names the next step. Without a bar the type is 0. Failure and cancelling
// are tested before the version, so a cancelled download is never waited on again.
int CustomMapDetailInfoHUD::downloadContinuation(bool succeeded) {
    WorkshopProgressBar* bar = progressBar();
    const int k = bar != nullptr ? bar->progressType() : 0;
    const bool cancelled = bar != nullptr && bar->wasCancelled();
    if (!succeeded || cancelled) return 0;
    // Another download's end leaves the wait for this version's file in place.
    if ((k == WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_TEST_ROOM || k == WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_EDIT) &&
        !dp::mgr().IsCurVersionOK())
        return -1;
    return k;
}

// Asks for the end of the download of url and leads it to onOwnDownloadEnd. With queue true the
// download is also put on the list; with false it is just listened for. An empty url does nothing.
void CustomMapDetailInfoHUD::waitForDownload(const std::string& url, uint64_t mapId, bool queue) {
    if (url.empty()) return;
    // url and mapId are captured by value because the answer comes after this call has returned.
    auto react = [this, url, mapId](const LogicEventArgs& args) { onOwnDownloadEnd(args, url, mapId); };
    ui::common::AskKind<LogicEventArgs>& kind = workshop::kit::mapDownloadAsk();
    if (!queue) {
        // The download is out already, this page's doing (its revert queued it, or the one it
        // waits on ended for another version): the page asks on it.
        kind.ask(m_asker, {0, url}, [] { return true; }, std::move(react), {.sayRefused = false});
        return;
    }
    kind.ask(
        m_asker, {0, url},
        [&url] {
            dp::mgr().AddDownloadList(url);
            return true;
        },
        std::move(react));
}

void CustomMapDetailInfoHUD::onOwnDownloadEnd(const LogicEventArgs& args, const std::string& url, uint64_t mapId) {
    // Closing the bar, entering the editor or making a room may drop the last reference to the
    // page, so one is held until the method ends.
    engine::RefPtr<CustomMapDetailInfoHUD> keep(this);
    const auto* value = dynamic_cast<const IntArgs*>(&args);
    // Success is the value 1. Other values count as failure, and so do arguments of another type.
    const bool succeeded = value != nullptr && value->value == 1;
    int k = 0;
    if (succeeded) {
        // The continuation is for the map asked about: another map made current since goes on
        // to nothing.
        me::DetailMapInfo info;
        const bool same = dp::mgr().GetCurMapData(&info) && info.mapid() == mapId;
        k = same ? downloadContinuation(true) : 0;
        // -1 means a file arrived but the current version is still not in order. The page asks
        // again without queueing a second download, and neither the tip nor the closing of the bar
        // below takes place.
        if (k < 0) {
            waitForDownload(url, mapId, false);  // still waiting: the window stays
            return;
        }
        dp::tip(kDownloadDoneText);
    } else {
        dp::tip(kDownloadFailedText);
    }
    // The bar goes after k has been worked out, because downloadContinuation reads the progress
    // type and the cancel state from it; with the bar already gone k would be 0 and neither the
    // editor nor the room would open.
    WorkshopProgressBar::CloseProgressBar(this);
    m_pProgressBar.reset();
    // The editor and the test room are the two continuations. With any other k the download ends
    // with its tip.
    if (k == WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_EDIT) {
        SceneManager::Instance()->enterCreativeWorkshopEditor(false);
    } else if (k == WorkshopProgressBar::PROGRESS_DOWNLOAD_FOR_TEST_ROOM) {
        CreateTestRoom();
    }
}

// Requests the info of the map named by the event. The id arrives as an int and passes through
// uint32_t so that a negative value is not sign-extended: -1 becomes 4294967295 and not a 64-bit
// value with its upper half set. The result is false whether or not a request went out.
bool CustomMapDetailInfoHUD::onMapIsOld(const LogicEventArgs& args) {
    const auto* value = dynamic_cast<const IntArgs*>(&args);
    if (value == nullptr) return false;
    dp::mgr().SendGetMapInfoCmd(static_cast<uint64_t>(static_cast<uint32_t>(value->value)), 0);
    return false;
}

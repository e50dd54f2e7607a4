#pragma once

// The map detail page of the creative workshop: one workshop map, opened on its id and version
// (the workshop manager's current one at the opening) and looked up in the index at each draw
// and press, with its header, cover, author, counts and styles, the room area,
// collect, subscribe and report, and for its author a folding panel to edit, publish, change
// the cover, revert and open a test room. Tabs: map information, comments and, when the map's
// ranking is open, the ranking. Sources by concern: CustomMapDetailInfoHUD.cpp (window, tabs,
// lifecycle), CustomMapDetailInfoData.cpp (data and button states), CustomMapDetailInfoActions.cpp
// (the buttons), CustomMapDetailInfoComments.cpp (the comment list and its actions),
// CustomMapDetailInfoService.cpp (the comment service's requests and replies),
// CustomMapDetailInfoSharing.cpp (the share card and its capture) and
// CustomMapDetailInfoRanking.cpp (the ranking tab).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "ui/common/Ask.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/CommentState.h"
#include "workshop/screens/WorkshopProgressBar.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "workshop/model/WorkshopMgr.h"
#include "data/Neighbours.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace pto::mapeditor {
class CSetMapRank;
class DetailMapInfo;
}
namespace pto::room {
class SRoomNum;
}

namespace workshop::detail {

// The medal icon of a map mark: 1, 2, 3, 4 give icons 1, 3, 4, 2; anything else none (0).
int medalIndexOfMark(int32_t mark);

// What the page decides for its buttons from the map's flags (see UpdateButton).
struct DetailFlags {
    bool own = false;           // the author is empty or the player
    bool fileOk = false;        // the selected version's local file exists
    bool ready = false;         // the newest release is on the device
    bool downloadable = false;  // the newest release can be downloaded
};
struct DetailButtons {
    bool download = false;      // download button shown
    bool roomShown = false;     // create-room and quick-start shown
    bool roomUsable = false;    // ... and touchable and bright
    bool stateOn = false;       // room state On (else Off)
    bool offTag = false;        // Off shows "Tag" (else "Tag_2")
    bool showEdit = false;      // the unfold-panel button
    bool editAvailable = false;  // edit, revert, test room
    bool uploadAvailable = false;
};
DetailButtons decideButtons(const DetailFlags& flags);

// The download size text: bytes / 1024 in single precision, "%.2fKB".
std::string downloadSizeText(uint32_t bytes);

}  // namespace workshop::detail

class CustomMapDetailInfoHUD : public engine::Layer,
                               public engine::ui::TableViewDataSource,
                               public engine::ui::TableViewDelegate,
                               public workshop::comments::CommentState {
public:
    static constexpr const char* WND_NAME = "CreativeWorkshopDetailInfo";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_MapInfo_1.csb";
    static constexpr const char* kLayoutName = "CreativeWorkshopMapInfo";
    static constexpr float kStepSeconds = 1.0f;
    static constexpr const char* kStepKey = "CustomMapDetailInfoStep";
    static constexpr int kTopWinZ = 200;
    static constexpr int kFindDepth = 5;

    static constexpr int kVersionText = 100152;
    static constexpr int kUpdateDateText = 100153;
    static constexpr int kMapIdText = 100157;
    static constexpr int kUncollectedText = 100158;
    static constexpr int kCollectedText = 100159;
    static constexpr int kCollectLimitText = 100163;
    static constexpr int kDownloadLabelText = 100172;
    static constexpr int kDownloadDoneText = 100186;
    static constexpr int kDownloadFailedText = 100187;
    static constexpr int kRevertConfirmText = 100188;
    static constexpr int kAuthorNameText = 100194;
    static constexpr int kRoomNumText = 100202;
    static constexpr int kIntroductionText = 100203;
    static constexpr int kUnsubscribeConfirmText = 100235;
    static constexpr int kUploadFirstText = 100259;
    static constexpr int kSendRefusedText = 3004;
    static constexpr const char* kDateFormat = "%Y.%m.%d";

    // ---- comment records of the comment tab
    using UserCommentRecord = workshop::comments::UserCommentRecord;
    using HttpReponseType = workshop::comments::HttpReponseType;
    using CommentCellType = workshop::comments::CommentCellType;
    using enum workshop::comments::CommentCellType;
    using CommentCellData = workshop::comments::CommentCellData;

    static CustomMapDetailInfoHUD* create();
    // A page on that map version (mapId 0: a map without an id yet, which is the workshop's
    // current one).
    static CustomMapDetailInfoHUD* create(uint64_t mapId, bool test, int version);
    // Opens a new page on the workshop's current map under `parent` (none: the main scene's top
    // window at z 200), replacing the parent's older page.
    static void Open(engine::Node* parent);
    // The open page within depth + 1 levels below `node` (none: the main scene); null when none.
    static CustomMapDetailInfoHUD* Find(engine::Node* node, int depth);

    CustomMapDetailInfoHUD() = default;
    explicit CustomMapDetailInfoHUD(const data::WorkshopMapPick& map) : m_map(map) {}
    ~CustomMapDetailInfoHUD() override;

    // ---- engine slots, in slot order: the periodic step and the build step
    void update(float dt) override;
    bool init() override;

    // ---- table view (the comment list)
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override;
    void scrollViewDidZoom(engine::ui::TableView* table) override;

    // ---- window, tabs and lifecycle
    void UpdateUI();
    void InitUI();
    void initTabBtn();
    void setTab(int tab);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void deInit();
    void _processSRoomNum(const pto::room::SRoomNum* message);

    // ---- data and button states
    void UpdateMapInfo(const pto::mapeditor::DetailMapInfo& info);
    void UpdateButton(const pto::mapeditor::DetailMapInfo* info);
    void onUpdatePlayerSubscreibe();
    void getCurMapStyle(std::vector<std::string>& list);
    bool _bMapIsRelease() const;
    static void _setButtonBright(engine::Node* button, bool available);
    bool onMapIsOld(const LogicEventArgs& args);

    // ---- actions
    void onClickShowEditBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHideEditBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEditBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUploadBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUploadImageBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRevertMapBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateTestRoomBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCreateRoomBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickQuickStartBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDownloadBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCollectBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSubscribeBtn(engine::Ref* sender);
    void OnClickHeadIcon(engine::Ref* sender);
    void onClickMapReportBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDownloadBtn_impl(WorkshopProgressBar::ProgressType type);
    void CreateTestRoom();

    // ---- comment list
    void initComments();
    void initCommentCells();
    void refreshInfoForComment();
    void freshTableView(bool reload);
    void setCellComment(engine::Node* row, int32_t index);
    void setComment(engine::Node* part, int32_t index, UserCommentRecord record, bool showOpinionButtons,
                    bool showReportButton);
    void setCommentTitle(engine::Node* part, CommentCellData data);
    std::string getCommentShowTips(std::string text, int32_t score);

    // ---- comment actions
    void onClickPraiseBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTreadBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReportBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEditCommentButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDeleteCommentButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReEditCommentButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeadIconToRoleInfo(engine::Ref* sender);
    void hideReportBtn();
    bool onCreativeWorkshopEditComment(const LogicEventArgs& args);
    bool onReportCommentSuccEvent(const LogicEventArgs& args);

    // ---- comment service client
    void _CGetMapComments();
    void _CGetNextPageComment();
    void _CAddComment(uint64_t mapId, uint64_t score, std::string content);
    void _CDeleteComment();
    void _COperateToOther(int operation, int commentId);
    // A reply to the page's request about `askedMapId`.
    void getHttpsResponse(const workshop::comments::Response& response, uint64_t askedMapId);
    uint64_t _phaseJSONForMapComments(const std::string& body);
    uint64_t _phaseJSONForNextPageComments(const std::string& body);
    uint64_t _phaseJSONForAddComment(const std::string& body);
    uint64_t _phaseJSONForDeleteComment(const std::string& body);
    uint64_t _phaseJSONForOperateOtherComments(const std::string& body);

    // ---- sharing
    void initShareTips();
    void onClickShareBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void UpdateShareInfo();
    void readyToShare(bool show);
    void screenshotCallback(const ScreenshotFinishArgs& shot);
    void shareCallback(const ShareFinishArgs& done);

    // ---- ranking
    void initRankingPage();
    void initRankingList(bool manage);
    void onClickManageRankBtn(engine::Ref* sender);
    void onClickRankingBtn(engine::Ref* sender);
    bool onUpdateMapRankSetting(const LogicEventArgs& args);
    // The ranking setting panel's send: the answer redraws the tabs of this page.
    bool askRankSetting(const pto::mapeditor::CSetMapRank& m);

    // ---- for the page's callers and tests
    // The map version the page is on, as the workshop's index holds it now.
    WorkshopMgr::VersionView mapView() const;
    const data::WorkshopMapPick& shownMap() const { return m_map; }
    engine::Node* rootNode() const { return m_pRootNode; }
    int64_t roomNum() const { return m_iRoomNum; }
    // The page's own progress window while it is still the page's "ProgressBar" child.
    WorkshopProgressBar* progressBar();

    // ---- members of the window core
    engine::Node* m_pRootNode = nullptr;
    engine::ui::Widget* m_pCreateRoomBtn = nullptr;
    engine::ui::Widget* m_pQuickStartBtn = nullptr;
    engine::ui::Widget* m_pDownloadBtn = nullptr;
    engine::Node* m_pDownloadNum = nullptr;
    engine::Node* m_pDownloadBar = nullptr;
    engine::Node* m_pDownloadTag = nullptr;
    engine::Node* m_pRoomStateOn = nullptr;
    engine::Node* m_pRoomStateOff = nullptr;
    engine::Node* m_pRoomNumText = nullptr;
    engine::ui::Widget* m_pShowEditBtn = nullptr;
    engine::ui::Widget* m_pEditorBtn = nullptr;
    engine::ui::Widget* m_pUploadBtn = nullptr;
    engine::ui::Widget* m_pCoverBtn = nullptr;
    engine::ui::Widget* m_pRevertBtn = nullptr;
    engine::ui::Widget* m_pTestRoomBtn = nullptr;
    engine::ui::Widget* m_pRankListBtn = nullptr;
    engine::ui::Widget* m_pCollectBtn = nullptr;
    // Held, so a window that revert's progress window replaced is never touched after it went.
    engine::RefPtr<WorkshopProgressBar> m_pProgressBar;
    int64_t m_iRoomNum = 0;  // the server's uint32 whole

    // ---- sharing
    engine::Node* m_pShareNode = nullptr;
    engine::ui::Widget* m_pShareBtn = nullptr;

    // ---- comment list and service
    engine::ui::TableView* m_pCommentTableView = nullptr;
    engine::Size m_sizeTitleCell;
    engine::Size m_sizeCommentCell;
    std::vector<CommentCellData> m_vecCommentCell;
    int32_t m_iPageCellNum = 0;
    bool m_bCanPressPraiseOrTreadFlag = true;
    int32_t m_iReportBtnIndex = -1;
    // The comment state (scores, the three lists, opinions, paging) is the CommentState base.

private:
    bool build();
    // Makes the page's map version the workshop's current one, for what works on the current
    // map (the editor, the publish and cover windows, a revert, a test room, a download).
    void selectShownMap();
    data::WorkshopMapPick m_map;
    // Posts one comment request with the page's reply handler; false when nothing was sent.
    bool sendComment(int kind, uint64_t pairMapId, const std::string& url, const std::string& body);
    // The rows currently on the table, refilled where they stand.
    void refreshRowsInPlace();
    // A next-page request that ended unanswered gives paging back.
    int32_t m_iRequestPageIdBefore = -1;
    void subscribe();
    // The progress window's continuation after a download, when it still applies.
    int downloadContinuation(bool succeeded);
    // Waits for the end of the download of `url` for map `mapId`, queueing it first or joining
    // one already queued.
    void waitForDownload(const std::string& url, uint64_t mapId, bool queue);
    void onOwnDownloadEnd(const LogicEventArgs& args, const std::string& url, uint64_t mapId);
    static ui::common::AskKind<LogicEventArgs>& testUploadAsk();
    // The end of the upload the test room waits for, of map `mapId` (0: a map not uploaded yet).
    void onTestUploadEnd(uint64_t mapId);

    // The page's one draw: the current map's details, buttons and subscribe mark, the comment
    // list and the ranking's rows, from the workshop, creator and cover stores.
    void drawPage();
    void drawRankingRows();
    static ui::common::AskKind<pto::room::SRoomNum>& roomNumAsk();
    // Its asks (comment replies, downloads, the share) end with the page.
    ui::common::Asker m_asker{"CustomMapDetailInfoHUD", this};
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawPage(); },
                                    {&LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::WorkshopDownloadUpdate,
                                     &LogicEventSystem::PlayerSubscribeUpdate, &LogicEventSystem::CoverIconUpdate,
                                     &LogicEventSystem::MapRankClear}};
};

#pragma once

// The creative workshop's manager: per logged-in player a local index of own, collected and
// played maps (each with its release versions and one test version), the folder that holds a
// document per version, the playable map list, and the editors of the open document. One
// object, made on first use; main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "data/Neighbours.h"
#include "events/LogicEventSet.h"

namespace pto::mapeditor {
class WorkshopMapInfo;
class WorkshopMapInfo_MapInfo;
class WorkshopMapInfo_MapInfo_VersionInfo;
class SCustomMapInfo;
class SUpdateMapRank;
class SPreUploadMap;
class SDeleteMap;
class SSyncMapInfo;
class SCollectMap;
class SCustomMapUrl;
class SCustomMapLimit;
class SSetMapRank;
class SClearMapRank;
class SUploadIcon;
class DetailMapInfo;
class WorkshopData;
class MapEditorData;
class DataEditorData;
class PlayEditorData;
}  // namespace pto::mapeditor
namespace pto::room {
class MapInfo;
}
class SMapInfo;

namespace config::mapeditor {
struct ParamConfig;
struct EnumTypeParamConfig;
}  // namespace config::mapeditor

class PlayEditorMgr;
class DataEditorMgr;
class MapEditorMgr;

class WorkshopMgr : public ILogicEventHandler {
public:
    using Index = pto::mapeditor::WorkshopMapInfo;
    using MapInfo = pto::mapeditor::WorkshopMapInfo_MapInfo;
    using VersionInfo = pto::mapeditor::WorkshopMapInfo_MapInfo_VersionInfo;

    // The three lists of the index by MapType.
    enum ListType { kUpload = 0, kCollect = 1, kHistory = 2 };
    static constexpr int kHistoryPlaces = 20;  // places 1..20; place 0 is the temporary entry

    // What a change of the current map concerns: the update type of the workshop data event
    // and the key of GetParamConfigId. -1: anything may have changed.
    enum DetailMapInfoUpdateType {
        kUpdateAll = -1,
        kUpdateCover = 0,
        kUpdateModId = 1,
        kUpdateMapName = 2,
        kUpdateMapDesc = 3,
        kUpdateRule = 4,
        kUpdateMapStyle = 5,
        kUpdateModName = 6,
        kUpdateModDesc = 7,
        kUpdateModDetailDesc = 8,
        kUpdateModVersionType = 9,
        kUpdateLevelBgm = 10,
        kUpdateLevelGab = 11,
        kUpdateLevelMushroom = 12,
        kUpdateRankOpen = 17,
        kUpdateRankName = 18,
        kUpdateRankWins = 19,
    };

    static WorkshopMgr& Instance();

    WorkshopMgr();
    ~WorkshopMgr() override;
    WorkshopMgr(const WorkshopMgr&) = delete;
    WorkshopMgr& operator=(const WorkshopMgr&) = delete;

    // ---- statics
    static int32_t s_iMaxUploadMapNum;
    static int32_t s_iMaxCollectMapNum;
    static int32_t s_iMaxVersionNum;
    static int32_t s_iMaxDailyUploadTimes;
    static int32_t s_iCurDailyUploadedTimes;
    static bool s_bIsOpenCreativeWorkshop;
    static int32_t s_iMapStyleALL;
    static int32_t s_iTeamCombineALL;
    static int32_t s_iOfficialALL;
    static std::string s_strUploadUrl;
    static std::string s_strDeleteUrl;
    static std::string s_strDownloadUrl;
    static constexpr const char* FILE_DIR_NAME = "KorvoCreativeWorkshop";
    static constexpr const char* SAVE_FILE_NAME = "CreativeWorkshopFileMap";
    static constexpr const char* COMMENT_FILE_DIR_NAME = "CommentsMarks";
    static constexpr const char* CREATED_MAP_WIDTH_KEY = "CreatedMapWidth";
    static constexpr const char* CREATED_MAP_HEIGHT_KEY = "CreatedMapHeight";
    static constexpr float MAX_WAIT_TIME_FOR_SERVER_MSG = 3.0f;

    // Parameter records the index reads.
    static constexpr int kCoverEnumParam = 100010382;
    static constexpr int kMapStyleEnumParam = 100060382;
    static constexpr int kMapNameTextParam = 100000384;
    static constexpr int kMapDescTextParam = 100010384;
    static constexpr int kRuleTextParam = 100020384;
    static constexpr int kProfileTimeoutText = 100200;
    static constexpr int kUploadDoneText = 100175;
    static constexpr int kSameMapConflictText = 100201;
    // The most release versions a map keeps, whatever the server's daily limit says.
    static constexpr int32_t kMaxVersionNumCap = 64;

    // Module parameter records whose defaults a new map's module fields take.
    static constexpr int kModNameTextParam = 100030384;
    static constexpr int kModDescTextParam = 100040384;
    static constexpr int kModDetailDescTextParam = 100050384;
    static constexpr int kModIdEnumParam = 100020382;
    static constexpr int kModVersionEnumParam = 100000382;
    // A camp's name among its team entry's parameters, and the data value of a level's AI.
    static constexpr int kCampNameTextParam = 10384;
    static constexpr const char* kHasAIValue = "V_I_Bool_HasAI";
    // The PvE editors' levels are this many blocks a side.
    static constexpr int kPveMapBlocks = 15;

    // Unix seconds for new file names; tests pin it. Returns the previous clock.
    using UnixClock = int64_t (*)();
    static UnixClock setUnixClock(UnixClock clock);
    static int64_t UnixNow();

    // ---- lifecycle
    void Init();
    void LoadLocalMapInfo();
    void SaveLocalMapInfo();
    void RegisterProtoAndEvent();
    void UnregisterProtoAndEvent();
    void Deinit();
    void ClearData();
    void RepairData();
    // The frame step the scene manager runs: the profile-wait time-out.
    void update(float dt);

    // ---- files
    // A name from the index is a path only when it is a plain file name.
    static bool IsPlainFileName(const std::string& name);
    // Workshop folder + name; empty without a folder or for a name that is not plain.
    std::string LocalFilePath(const std::string& name) const;
    bool LocalFileExists(const std::string& name) const;
    void RemoveLocalFile(const std::string& name) const;
    // A name no file in the folder and no version of the index has: the unix time, then "_"
    // and the smallest free number when that is taken.
    std::string NewLocalFileName() const;
    // Some version of the index (a test version included) names this file.
    bool IsNamedByIndex(const std::string& name) const;
    // The sum of the map-style choices' values (the mask of all styles); 0 without the record.
    static int32_t MapStyleAllOfTable();

    // ---- the editor panels' table lookups (the battle's workshop parameters hold them)
    static int GetParamConfigId(int updateType);
    static void ParseMapStyleAsEnumIndex(std::vector<int>& out, int mask);
    // visibility: 1 map editor, 2 data editor, 4 play editor.
    static void GetDataObjectVisibleParamList(int configId, int visibility,
                                              std::vector<const config::mapeditor::ParamConfig*>& out);
    static std::string TranslateEnumValue(int index, const config::mapeditor::EnumTypeParamConfig* record);
    // The one formatter of workshop numbers (the value panels, lists and play descriptions).
    static std::string getDisplayStr(float value, bool decimals, bool percent, bool sign, float scale);

    // ---- index entries
    static void InitWorkshopMapInfo(Index* index);
    static void InitMapInfo(MapInfo* entry, int type);
    static void InitVersionInfo(VersionInfo* version);
    static void InitTestVersion(MapInfo* entry);
    static VersionInfo* AddVersionInfo(MapInfo* entry);
    static void CopyOneVersion(VersionInfo* dst, const VersionInfo* src, bool onlyFile);
    static void CopyOneMap(MapInfo* dst, const MapInfo* src, bool onlyFiles);
    static void SortVersionList(MapInfo* entry);
    static bool CorrectedVersionInfo(VersionInfo* version);
    void CorrectedAllMapInfo();
    static int GetReleaseVersionIndex(const MapInfo* entry, uint32_t number);
    bool AddHistoryMapInfo(MapInfo* entry);
    MapInfo* GetHistoryMapInfoByMapId(uint64_t id);
    void SetTmpMapInfo(const MapInfo* entry);
    void DelMapInfo(MapInfo* entry, bool keepHistory);
    void DelLocalMapData(MapInfo* entry, bool all);
    void SortCollectMapList();
    static std::string GetLocalFileName(const std::string& url);

    // ---- lookups: outIndex gets the version's index, -1 for the test version
    MapInfo* GetMapInfoByLocalFileName(const std::string& name, int* outIndex, int type);
    MapInfo* GetUploadMapInfoByLocalFileName(const std::string& name, int* outIndex);
    MapInfo* GetCollectMapInfoByLocalFileName(const std::string& name, int* outIndex);
    MapInfo* GetHistoryMapInfoByLocalFileName(const std::string& name, int* outIndex);
    MapInfo* GetTestMapInfoByLocalFileName(const std::string& name, int type);
    MapInfo* GetTestUploadMapInfoByLocalFileName(const std::string& name);
    MapInfo* GetTestCollectMapInfoByLocalFileName(const std::string& name);
    MapInfo* GetTestHistoryMapInfoByLocalFileName(const std::string& name);
    static VersionInfo* GetReleaseVersionInfoByLocalFileName(MapInfo* entry, const std::string& name, int* outIndex);
    static VersionInfo* GetTestVersionInfoByLocalFileName(MapInfo* entry, const std::string& name, int* outIndex);
    static VersionInfo* GetVersionInfoByLocalFileName(MapInfo* entry, const std::string& name, int* outIndex);

    MapInfo* GetMapInfoByUrl(const std::string& url, int* outIndex, int type);
    MapInfo* GetUploadMapInfoByUrl(const std::string& url, int* outIndex);
    MapInfo* GetCollectMapInfoByUrl(const std::string& url, int* outIndex);
    MapInfo* GetHistoryMapInfoByUrl(const std::string& url, int* outIndex);
    MapInfo* GetTestMapInfoByUrl(const std::string& url, int type);
    MapInfo* GetTestUploadMapInfoByUrl(const std::string& url);
    MapInfo* GetTestCollectMapInfoByUrl(const std::string& url);
    MapInfo* GetTestHistoryMapInfoByUrl(const std::string& url);
    static VersionInfo* GetReleaseVersionInfoByUrl(MapInfo* entry, const std::string& url, int* outIndex);
    static VersionInfo* GetTestVersionInfoByUrl(MapInfo* entry, const std::string& url, int* outIndex);
    static VersionInfo* GetVersionInfoByUrl(MapInfo* entry, const std::string& url, int* outIndex);

    MapInfo* GetMapInfoByMapId(uint64_t id, int type);
    MapInfo* GetUploadMapInfoByMapId(uint64_t id);
    MapInfo* GetCollectMapInfoByMapId(uint64_t id);

    // ---- playable map list
    void InitSrvMapList();
    void AddSrvMap(uint64_t id);
    void DelSrvMap(uint64_t id);
    int GetSrvMapIndexById(uint64_t id) const;

    // ---- the current map and version (index -1 the test version, -2 none)
    bool InitCurMapInfo(int type, int flag, int index);
    bool InitCurMapInfo(int serverIndex);
    bool InitCurMapInfoByMapId(uint64_t id, int version);
    bool InitCurMapInfoForTest(uint64_t id, int version);
    void DeinitCurMapInfo();
    void SwitchVersion(bool test);

    std::string GetCurMapLocalFileName() const;
    std::string GetCurMapUrl() const;
    std::string GetCurMapName() const;
    std::string GetCurMapDesc() const;
    std::string GetCurMapDetailDesc() const;
    int32_t GetCurMapCoverId() const;
    int32_t GetCurMapVersionType() const;
    int32_t GetCurMapStyle() const;
    int32_t GetCurVersionFileState() const;
    uint32_t GetCurMapUpdateTime() const;
    bool IsCurVersionOK() const;
    bool CanDownloadCurVersion() const;
    std::string GetCurNewestReleaseMapUrl() const;
    uint32_t GetCurNewestReleaseMapVersion() const;
    int32_t GetCurNewestVersionFileState() const;
    bool IsCurNewestVersionOK() const;
    bool CanDownloadCurNewestVersion() const;
    bool GetCurMapData(pto::mapeditor::DetailMapInfo* out) const;

    // ---- a version a window holds by its pick, looked up at each read
    using MapPick = data::WorkshopMapPick;
    // One version of one entry of the index as it is now; nothing without either.
    class VersionView {
    public:
        VersionView() = default;
        VersionView(const WorkshopMgr* mgr, const MapInfo* entry, int index) : m_mgr(mgr), m_entry(entry), m_index(index) {}
        const MapInfo* entry() const { return version() != nullptr ? m_entry : nullptr; }
        const VersionInfo* version() const;
        std::string url() const;
        std::string localFileName() const;
        int32_t versionType() const;
        int32_t fileState() const;
        // Its file is on the device; it can be downloaded (not on the device, with an address).
        bool ok() const;
        bool canDownload() const;
        bool data(pto::mapeditor::DetailMapInfo* out) const;
        // Its styles (every style without a version), and its update time, else the newest
        // release's.
        int32_t style() const;
        uint32_t updateTime() const;
        // The entry's newest release: its address, number (0 none), file state, whether its file
        // is on the device and whether it can be downloaded.
        std::string newestUrl() const;
        uint32_t newestVersion() const;
        int32_t newestFileState() const;
        bool newestOk() const;
        bool canDownloadNewest() const;
        // The entry's ranking: open, and its name, else the tables' defaults (closed without a
        // version).
        bool rankingOpen() const;
        std::string rankingName() const;
        // Whether wins count in the ranking, else the tables' default.
        bool rankingCountsWins() const;

    private:
        const VersionInfo* newest() const;
        const WorkshopMgr* m_mgr = nullptr;
        const MapInfo* m_entry = nullptr;
        int m_index = -2;
    };
    VersionView CurView() const {
        const MapInfo* entry = m_pCurMapInfo;
        const int index = m_iCurVersionIndex;
        return {this, entry, index};
    }
    // The version the pick names now, by the rules the current map is chosen by.
    VersionView View(const MapPick& pick) const;
    // The pick of the current map and version; mapId 0 without one.
    MapPick CurPick() const;
    // Makes the pick's version the current one (what the editor and the detail page work on).
    bool InitCurMapInfo(const MapPick& pick);

    MapInfo* GetDetailUploadMapInfo(int i);
    MapInfo* GetDetailCollectMapInfo(int i);
    MapInfo* GetDetailSrvMapInfo(int i);
    int GetUploadMapIndexById(uint64_t id) const;
    int GetCollectMapIndexById(uint64_t id) const;
    int GetHistoryMapIndexById(uint64_t id) const;

    void SetCurMapName(const std::string& text);
    void SetCurMapDesc(const std::string& text);
    void SetCurMapDetailDesc(const std::string& text);
    void SetCurMapCoverId(int index);
    void SetCurMapVersionType(int flag);
    void SetCurMapStyle(const std::vector<int>& indices);
    void SetCurModName(const std::string& text);
    void SetCurModDesc(const std::string& text);
    void SetCurModDetailDesc(const std::string& text);
    void SetCurModId(int index);
    void SetCurModVersionType(int flag);

    void ResetCurMapData();
    // True only when it had to start a download first.
    bool RevertCurMap();

    // ---- the current version's document and the three editors
    bool InitGameData();
    bool InitGameData(const std::string& path);
    void DeinitGameData();
    void ChangeLevel(int n);
    // False when the document changed and could be written neither under its name nor under a
    // new one; the version then keeps its name and the index is left as it was.
    bool SaveMapData(bool unused = false);
    void SetMapInfo(SMapInfo& info, const pto::room::MapInfo& roomMap);
    // The data editor's current level, serialised (the battle's custom map data); false
    // without a data editor.
    bool SerializeCurDataLevel(std::string* out) const;
    // One camp of the play editor's current level: its text name (empty without one) and its
    // member limit.
    struct CampRule {
        std::string name;
        int size = 0;
    };
    // False without the play editor's rule manager or its current level.
    bool GetCurLevelCamps(std::vector<CampRule>& out) const;
    // The data editor's current level's "V_I_Bool_HasAI"; false without it.
    bool CurLevelHasAI() const;

    // ---- PvE levels from generated documents
    int GetLevelByConfigId(int id) const;
    static int PveLevelCount();
    bool InitPVEMap(int n);
    bool InitPVEData(int n);
    bool InitPVEPlay(int n);
    static void GeneratePVEMap(pto::mapeditor::MapEditorData* out);
    static void GeneratePVEData(pto::mapeditor::DataEditorData* out);
    static void GeneratePVEPlay(pto::mapeditor::PlayEditorData* out);

    // Each step an operation takes on the three editors ("create play", "load map", ...),
    // for tests of their order. Returns the previous observer.
    using EditorStepObserver = void (*)(const std::string& step);
    static EditorStepObserver setEditorStepObserver(EditorStepObserver observer);

    // ---- requests: each returns whether the connection queued it
    bool SendGetMapInfoCmd(uint64_t mapId, int32_t groupId);
    // reason 1 asks for the reset of the player's workshop data; an empty userId is the player.
    bool SendCustomMapInfoCmd(int reason, const std::string& userId);
    bool SendCollectMapCmd(uint64_t mapId, bool collect);
    // Nothing is sent for 0, a map never uploaded.
    bool SendDeleteMapCmd(uint64_t mapId);
    bool SendCustomMapOperationCmd(int act, uint64_t mapId, const std::string& mapPath, int32_t costTime);

    // ---- the server's map details and the index
    void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& details);
    static bool DetailMapInfoToWorkshopMapInfo(MapInfo* entry, const pto::mapeditor::DetailMapInfo& details);
    static bool WorkshopMapInfoToDetailMapInfo(pto::mapeditor::DetailMapInfo* out, const MapInfo& entry,
                                               int32_t versionIndex);
    void processSUploadIcon(const pto::mapeditor::SUploadIcon& msg);
    bool isUploadedMap(uint64_t mapId);
    // completed: the first queued download completed (false: abandoned after its failures).
    void onCreativeWorkshopDownloadUpdate(bool completed);
    // The MapMd5 of the last details merged with that MapUrl; empty when none was.
    std::string MapMd5OfUrl(const std::string& url) const;

    // ---- map upload, download and deletion
    struct FileDownloadInfo {
        std::string strUrl;
        int32_t iFailTimes = 0;
    };
    static constexpr int kUploadFailedText = 100176;
    static constexpr int kNoBornPointText = 100182;
    static constexpr int kNoTeamEntryText = 100183;
    static constexpr int kSendRefusedText = 3004;
    // An upload or deletion reply longer than this fails its transfer.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
    static constexpr int kMaxDownloadFailures = 3;
    static constexpr int kDownloadRetries = 2;
    // A downloaded map's file name (prefix included) may be at most this long.
    static constexpr std::size_t kMaxFileNameBytes = 255;

    // Starts a publish (false) or a test upload (true) of the current map; true when a
    // request was sent.
    bool UploadMap(bool testUpload);
    // The open document can be played or uploaded: a born point in the map editor's current
    // level and an editable team entry in the play editor's.
    bool IsAvailableCurMapData() const;
    void OnUploadComplete(bool success, int textId);
    // Start the upload and deletion threads with what they need copied first.
    void UploadFilePost();
    void DelFilePost();
    // The two threads' bodies: one blocking POST each.
    struct TransferJob;
    static void SendUploadHttpRequest(const TransferJob& job);
    static void SendDelHttpRequest(const TransferJob& job);
    // The HTTP write callback: appends the block unless the reply would pass kMaxReplyBytes.
    static std::size_t RecHttpRequest(char* data, std::size_t size, std::size_t count, std::string* reply);
    // The upload service's reply.
    void parseJSON(const std::string& reply);
    void AddDownloadList(const std::string& url);
    // The address waits in the download list or is being downloaded.
    bool IsDownloadQueued(const std::string& url) const;
    void StartDownload(const std::string& url);
    // The running download's progress, 0 to 1; 0 when none runs.
    float CurDownloadProgress() const;
    // Waits for the transfer threads (logout and exit); their results are dropped.
    void JoinTransfers();

    // ---- comment marks, comment service, request and report flags, ranking settings
    // A request flag set longer ago than this counts as free again.
    static constexpr int64_t kHttpFlagLimitSeconds = 60;
    // The marks file's ids: decimal numbers apart by white space; values above 0 are kept,
    // reading stops at a text that is no number or at a number beyond 64 bits.
    static std::vector<uint64_t> ParseCommentMarks(const std::string& text);
    // <external dir>/Cache/CommentsMarks/<user id>/comment; empty without either.
    std::string CommentMarksPath() const;
    void readCommentOfMapids();
    void saveCommentOfMapid();
    bool hasCommentedMap(uint64_t mapId) const;
    std::string getCurAreaUrl(int32_t area) const;
    // Scores 1 to 5; empty for any other.
    std::string getCommentTipsByScore(int32_t score);
    void setHttpFlag(int32_t kind, uint64_t key, bool on);
    bool getHttpFlagIn(int32_t kind, uint64_t key);
    void setReportFlag(uint64_t id);
    bool getReportFlagIn(uint64_t id) const;
    bool GetCurOpenRanking() const;
    bool GetCurWinSwitch() const;
    std::string GetCurRankingName() const;

    // ---- folding duplicate entries of one map together
    enum SameMapDealResult { kSameMapConflict = 0, kDeleteA = 1, kDeleteB = 2, kDeleteBoth = 3, kSameMapNothing = 4 };
    void DealHistoryInfo(MapInfo* entry);
    void CheckIfSameMapId(const pto::mapeditor::SCustomMapInfo& profile);
    void CheckIfSameMapId(const pto::mapeditor::DetailMapInfo& details);
    SameMapDealResult DealSameMap(MapInfo* a, MapInfo* b, const pto::mapeditor::SCustomMapInfo& profile);
    SameMapDealResult DealSameMap(MapInfo* a, MapInfo* b, const pto::mapeditor::DetailMapInfo& details);
    void DealSameMapDealResult(MapInfo* a, MapInfo* b, int verdict, std::vector<MapInfo*>& deleteList);
    static bool IsExistedMapOnSrv(const MapInfo* entry, const pto::mapeditor::SCustomMapInfo& profile);
    static void MakeMapCanSafeDelete(const MapInfo* doomed, MapInfo* kept);

    // ---- server messages
    void processSPreUploadMap(const pto::mapeditor::SPreUploadMap& msg);
    void processSDeleteMapInWeb(const pto::mapeditor::SDeleteMap& msg);
    void processSSyncMapInfo(const pto::mapeditor::SSyncMapInfo& msg);
    void processSCollectMap(const pto::mapeditor::SCollectMap& msg);
    void processSCustomMapInfo(const pto::mapeditor::SCustomMapInfo& msg);
    void processSCustomMapUrl(const pto::mapeditor::SCustomMapUrl& msg);
    void processSCustomMapLimit(const pto::mapeditor::SCustomMapLimit& msg);
    void processSSetMapRank(const pto::mapeditor::SSetMapRank& msg);
    void processSUpdateMapRank(const pto::mapeditor::SUpdateMapRank& msg);
    void processSClearMapRank(const pto::mapeditor::SClearMapRank& msg);
    void onUploadCustomMapOverTime();

    // ---- members, in the order of the manager's description
    std::string m_strWorkshopDir;
    // The user whose login last ran Init: while an index is held, it is that user's.
    std::string m_strIndexUserId;
    std::unique_ptr<PlayEditorMgr> m_pPlayEditorMgr;
    std::unique_ptr<DataEditorMgr> m_pDataEditorMgr;
    // The map editor the edit records act on: the one this manager made (owned below) or,
    // in tests of the editor alone, one set from outside.
    MapEditorMgr* m_pMapEditorMgr = nullptr;
    std::string m_strUploadToken;
    std::string m_strDeleteToken;
    std::unique_ptr<Index> m_pWorkshopMapInfo;
    MapInfo* m_pCurMapInfo = nullptr;
    std::unique_ptr<pto::mapeditor::SCustomMapInfo> m_pCustomMapInfo;
    // Whether the kept profile is the player's own (a profile naming nobody is when it
    // answered a request for the player).
    uint8_t m_bCustomMapInfoIsOwn = 0;
    int32_t m_iCurVersionIndex = -2;
    std::vector<uint64_t> m_vecSrvMapId;
    std::string m_strCurModName;
    std::string m_strCurModDesc;
    std::string m_strCurModDetailDesc;
    int32_t m_iCurModId = 0;
    int32_t m_iCurModVersionType = 0;
    // 0 idle, 1 a download runs, 2 the last one failed, 3 the last one completed.
    int32_t m_iDownloadState = 0;
    // The downloader's task of the running or just finished download; 0 none.
    uint32_t m_uDownloadTask = 0;
    std::vector<FileDownloadInfo> m_vecDownloadList;
    uint8_t m_bUploading = 0;
    uint8_t m_bUploadReady = 1;
    uint8_t m_bRevertPending = 0;
    uint8_t m_bShowReferenceLines = 0;
    uint8_t m_bWaitCustomMapInfo = 0;
    float m_fWaitCustomMapInfoTime = 0.f;
    std::set<uint64_t> m_setCommentedMapId;
    std::map<uint32_t, std::string> m_mapCommentUrl;
    std::string m_strCommentToken;
    std::map<int32_t, std::string> m_mapScoreText;
    // Comment requests in flight by (kind, key), with the unix second each was set.
    std::map<std::pair<int32_t, uint64_t>, int64_t> m_setRequestInFlight;
    std::set<uint64_t> m_setReportedComment;
    std::unique_ptr<pto::mapeditor::SUpdateMapRank> m_pUpdateMapRank;
    uint8_t m_bTestUpload = 1;
    // Requests the server has not answered yet: an upload token, map deletions, and for each
    // profile request whether it asked for the player's own id (oldest first).
    uint8_t m_bPreUploadRequested = 0;
    std::set<uint64_t> m_setDeleteRequested;
    std::deque<bool> m_dqProfileRequestIsOwn;
    int32_t m_iCurLevelNum = 1;

private:
    void resetLimits();
    // The transfer threads' results, on the main thread.
    void drainTransfers();
    void handleUploadReply(const std::string& reply, bool live);
    void downloadStep();
    // Empties the queue and drops the running task (logout).
    void dropDownloads();
    // The address of the download it completed; empty when it failed.
    std::string finishDownload();
    // Ends a started upload that could not go on: progress -1, the text as a tip.
    void failUpload(int textId);
    uint64_t m_ullUploadSerial = 0;
    // The current version (null without one) and, for the setters, the same with a missing
    // test version made.
    const VersionInfo* curVersion() const;
    VersionInfo* mutableCurVersion();
    const VersionInfo* newestRelease() const;
    bool versionPresent(const VersionInfo* v) const;
    void commitMapChange(int type, int value, const std::string& text);
    void fireMapChange(int type, int value, const std::string& text);
    using TextSetter = void (*)(VersionInfo&, const std::string&);
    void setCurText(TextSetter set, int type, const std::string& text);
    void setModText(std::string& field, int type, const std::string& text);
    void initModDefaults();
    // The editors, deleted play, data, map (the order of every teardown but Deinit's).
    void deleteEditors();
    void resetMapEditor(std::unique_ptr<MapEditorMgr> editor);
    std::unique_ptr<PlayEditorMgr> makePlayEditor() const;
    std::unique_ptr<DataEditorMgr> makeDataEditor() const;
    std::unique_ptr<MapEditorMgr> makeMapEditor() const;
    std::unique_ptr<pto::mapeditor::WorkshopData> readDocument(const std::string& path) const;

    std::unique_ptr<MapEditorMgr> m_ownedMapEditor;
    std::unique_ptr<pto::mapeditor::WorkshopData> m_pSaveDoc;
    // Runs the passes over the lists for pairs of equal map ids; `deal` gives each pair's verdict.
    template <class Deal>
    void resolvePairs(Deal deal);
    void forgetRequests();

    std::map<std::string, std::string> m_mapMd5ByUrl;

    std::vector<data::LogicLink::Registration> m_handlers;
};

// Appends a non-null entry that is not in the list yet.
void AddMapInfoToDelMapList(std::vector<WorkshopMgr::MapInfo*>& deleteList, WorkshopMgr::MapInfo* entry);

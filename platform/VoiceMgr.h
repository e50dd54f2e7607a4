#pragma once

// The voice facade: live talk in rooms and recorded voice messages, forwarded to a voice
// engine behind IVoiceEngine. No engine is attached on this platform, so every forwarded
// operation takes its fallback (-1, none, or nothing) while the server-given switches still
// steer the screens. Engine thread only, except the queue.

#include <cstdint>
#include <mutex>
#include <string>

enum class VoiceMode : int {};

class IVoiceEngine {
public:
    virtual ~IVoiceEngine() = default;
    virtual void Release() = 0;
    virtual void Update(float dt) = 0;
    virtual void SwitchMode(VoiceMode mode) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void SetGlobalServerInfo(int zone, int region, const std::string& name) = 0;
    virtual void SetRoomServerInfo(int zone, int region, const std::string& name) = 0;
    virtual int GetServerZone() = 0;
    virtual int GetServerRegion() = 0;
    virtual const char* GetRegionName() = 0;
    virtual void JoinTeamRoom(const std::string& room, int arg) = 0;
    virtual void QuitTeamRoom(int arg) = 0;
    virtual int OpenMic() = 0;
    virtual int CloseMic() = 0;
    virtual int OpenSpeaker() = 0;
    virtual int CloseSpeaker() = 0;
    virtual int ApplyMessageKey(int arg) = 0;
    virtual int StartRecording(const std::string& path, const std::string& text) = 0;
    virtual int StopRecording() = 0;
    virtual int CancelRecording() = 0;
    virtual int SetMaxMessageLength(int length) = 0;
    virtual int UploadRecordedFile(const std::string& path, const std::string& text, int arg) = 0;
    virtual int DownloadRecordedFile(uint64_t fileId, int arg) = 0;
    virtual int DownloadFileFromURL(const std::string& url) = 0;
    virtual int PlayRecordedFile(const std::string& path) = 0;
    virtual int SpeechToText(const std::string& path, int arg) = 0;
};

// A talking-server record (region, region name, zone); nothing here sets one.
struct TalkingServerInfo {
    int region = -1;
    std::string regionName;
    int zone = -1;
};

class CVoiceMgr {
public:
    static inline bool s_bOpen = false;
    static inline bool s_bOpenIM = false;
    static inline bool s_bOpenTalking = false;
    // Once set, never cleared.
    static inline bool s_bDefaultTalking = false;
    static inline CVoiceMgr* s_pInstance = nullptr;
    static inline const TalkingServerInfo* s_pTalkingServerInfo = nullptr;

    // None while the player has no user id; otherwise the manager, made on first use while
    // voice is open.
    static CVoiceMgr* Instance();
    static void SetOpenInfo(bool open, bool openIM, bool openTalking, bool defaultTalking);
    // The switches from the country table: its first row, then the rows of the player's country.
    static void InitOpenInfo();

    bool Init();
    // Releases the engine, deletes the manager and forgets it.
    void Deinit();
    void Update(float dt);
    void SwitchMode(VoiceMode mode);
    void Pause();
    void Resume();
    void SetServerInfoByCountryCode(const std::string&) {}
    void SetGlobalServerInfo(int zone, int region, const std::string& name);
    void SetRoomServerInfo(int zone, int region, const std::string& name);
    int GetServerZone();
    int GetServerRegion();
    const char* GetRegionName();
    void JoinTeamRoom(const std::string& room, int arg);
    void QuitTeamRoom(int arg);
    int OpenMic();
    int CloseMic();
    int OpenSpeaker();
    int CloseSpeaker();
    int ApplyMessageKey(int arg);
    int StartRecording(const std::string& path);
    int StopRecording();
    int CancelRecording();
    int SetMaxMessageLength(int length);
    int UploadRecordedFile(const std::string& path, const std::string& text, int arg);
    int DownloadRecordedFile(uint64_t fileId, int arg);
    int DownloadFileFromURL(const std::string& url);
    int PlayRecordedFile(const std::string& path);
    int SpeechToText(const std::string& path, int arg);

    bool isInitialised() const { return initialised_; }
    bool isInRoom() const { return inRoom_; }
    // Tests attach a recording engine; the product has none.
    void setEngineForTesting(IVoiceEngine* engine) { engine_ = engine; }

private:
    CVoiceMgr() = default;
    bool talking() const { return engine_ && s_bOpenTalking; }
    bool messages() const { return engine_ && s_bOpenIM; }

    bool initialised_ = false;
    bool inRoom_ = false;
    IVoiceEngine* engine_ = nullptr;
};

// The tip of a voice engine error as a toast: with always false, once per error per process.
void ShowVoiceErrorTip(int error, bool always);
// Resets the tips' counters (tests).
void ResetVoiceErrorTips();
// Formats and discards.
void VOICE_LOG(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* CharToWchar(const char* text);
const char* WCharToChar(const char* text);
std::string IntToString(unsigned long long value);
// An unsigned decimal number after leading white space; 0 without one.
unsigned long long StringToInt(std::string text);
// Milliseconds since the epoch.
long long getTimeStamp();

// A first-in first-out queue of untyped pointers, safe for any number of adding threads and
// one taking thread at a time.
struct queue_root;
void init_queue(queue_root** root);
int queue_add(queue_root* root, void* value);
// The oldest value, or null when empty.
void* queue_get(queue_root* root);
// Frees the queue (not the values it still holds).
void free_queue(queue_root* root);

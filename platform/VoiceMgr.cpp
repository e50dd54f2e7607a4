/*
 * Routes voice calls to an attached engine through three gates: some calls need just the engine,
 * room, microphone and speaker calls also need s_bOpenTalking, and recorded messages also need
 * s_bOpenIM. The switches are static and filled by SetOpenInfo or InitOpenInfo, which should run
 * before Instance(), since no manager is created while s_bOpen is false. The gates are tested on
 * each call, so a changed switch takes effect at once. The rest is independent of the manager:
 * error toasts, text and time helpers, and a locked pointer queue.
 */
#include "platform/VoiceMgr.h"

#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "platform/PlatformShell.h"

CVoiceMgr* CVoiceMgr::Instance() {
    // Tested on each call, so an existing manager is hidden, not deleted, while the user id is
    // empty, and the same one is returned once an id is back.
    if (platform::shell().roleUserId().empty()) return nullptr;
    // s_bOpen matters for creation alone: closing voice later does not take away a manager that
    // already exists.
    if (!s_pInstance && s_bOpen) {
        s_pInstance = new CVoiceMgr();
        s_pInstance->initialised_ = true;
    }
    return s_pInstance;
}

void CVoiceMgr::SetOpenInfo(bool open, bool openIM, bool openTalking, bool defaultTalking) {
    s_bOpen = open;
    s_bOpenIM = openIM;
    s_bOpenTalking = openTalking;
    // Passing false leaves an earlier true in place, unlike the three switches above, which are
    // overwritten.
    if (defaultTalking) s_bDefaultTalking = true;
}

// Rows are applied one over another, so the first row acts as the default for countries without a
// row. If it has Open true and OpenIM false, and the player's country has Open false and OpenIM
// true, the result is false and true. With several rows for one country the last in table order
// wins. DefaultTalking differs: a true in the first row survives a false in the country's row. An
// empty table changes nothing.
void CVoiceMgr::InitOpenInfo() {
    using config::Role::CountryInfoConfig;
    const auto& table = zeph::xconf::TableConfigs::getTableConf_internal(CountryInfoConfig::runtime_typeid());
    if (table.empty()) return;
    auto apply = [](const CountryInfoConfig& row) {
        const auto& f = row.VoiceFunc;
        // A row without voice settings is skipped, so it keeps what earlier rows set.
        if (!f) return;
        s_bOpen = f->Open;
        s_bOpenIM = f->OpenIM;
        s_bOpenTalking = f->OpenTalking;
        if (f->DefaultTalking) s_bDefaultTalking = true;
    };
    if (auto* first = static_cast<const CountryInfoConfig*>(table.begin()->second)) apply(*first);
    const std::string country = platform::shell().countryCode();
    for (const auto& [id, conf] : table) {
        auto* row = static_cast<const CountryInfoConfig*>(conf);
        if (row && row->CountryCode == country) apply(*row);
    }
}

bool CVoiceMgr::Init() {
    initialised_ = true;
    return true;
}

// The object deletes itself, so no member or pointer to it may be used afterwards; callers have to
// fetch Instance() again, which may build a new manager.
void CVoiceMgr::Deinit() {
    if (engine_) engine_->Release();
    if (s_pInstance == this) s_pInstance = nullptr;
    delete this;
}

void CVoiceMgr::Update(float dt) {
    if (engine_) engine_->Update(dt);
}
void CVoiceMgr::SwitchMode(VoiceMode mode) {
    if (engine_) engine_->SwitchMode(mode);
}
void CVoiceMgr::Pause() {
    if (engine_) engine_->Pause();
}
void CVoiceMgr::Resume() {
    if (engine_) engine_->Resume();
}

void CVoiceMgr::SetGlobalServerInfo(int zone, int region, const std::string& name) {
    if (!engine_) return;
    // The pair -1, -1 asks for the stored talking server, and nothing is sent when none is stored.
    // A single -1, such as zone -1 with region 3, is passed on as it is.
    if (zone == -1 && region == -1) {
        if (s_pTalkingServerInfo)
            engine_->SetGlobalServerInfo(s_pTalkingServerInfo->zone, s_pTalkingServerInfo->region,
                                         s_pTalkingServerInfo->regionName);
        return;
    }
    engine_->SetGlobalServerInfo(zone, region, name);
}

void CVoiceMgr::SetRoomServerInfo(int zone, int region, const std::string& name) {
    if (engine_) engine_->SetRoomServerInfo(zone, region, name);
}
// The -1 returned without an engine is also the value that SetGlobalServerInfo reads as unset.
int CVoiceMgr::GetServerZone() { return engine_ ? engine_->GetServerZone() : -1; }
int CVoiceMgr::GetServerRegion() { return engine_ ? engine_->GetServerRegion() : -1; }
const char* CVoiceMgr::GetRegionName() { return engine_ ? engine_->GetRegionName() : nullptr; }

void CVoiceMgr::JoinTeamRoom(const std::string& room, int arg) {
    if (!talking()) return;
    // Marks the request, not its outcome: the flag is set before the engine is asked, and a failed
    // join does not reset it here.
    inRoom_ = true;
    engine_->JoinTeamRoom(room, arg);
}
void CVoiceMgr::QuitTeamRoom(int arg) {
    if (!talking()) return;
    inRoom_ = false;
    engine_->QuitTeamRoom(arg);
}
int CVoiceMgr::OpenMic() {
    if (!talking()) return -1;
    // The shell learns of the change before the engine acts and whatever the engine returns. When
    // the gate is closed, the early -1 leaves the shell's state alone.
    platform::shell().setMicOpen(true, false);
    return engine_->OpenMic();
}
int CVoiceMgr::CloseMic() {
    if (!talking()) return -1;
    platform::shell().setMicOpen(false, false);
    return engine_->CloseMic();
}
int CVoiceMgr::OpenSpeaker() { return talking() ? engine_->OpenSpeaker() : -1; }
int CVoiceMgr::CloseSpeaker() { return talking() ? engine_->CloseSpeaker() : -1; }
// Needs the engine but not s_bOpenIM, so the key can be applied before recorded messages are
// switched on.
int CVoiceMgr::ApplyMessageKey(int arg) { return engine_ ? engine_->ApplyMessageKey(arg) : -1; }
int CVoiceMgr::StartRecording(const std::string& path) {
    return messages() ? engine_->StartRecording(path, std::string()) : -1;
}
int CVoiceMgr::StopRecording() { return messages() ? engine_->StopRecording() : -1; }
int CVoiceMgr::CancelRecording() { return messages() ? engine_->CancelRecording() : -1; }
int CVoiceMgr::SetMaxMessageLength(int length) { return messages() ? engine_->SetMaxMessageLength(length) : -1; }
int CVoiceMgr::UploadRecordedFile(const std::string& path, const std::string& text, int arg) {
    return messages() ? engine_->UploadRecordedFile(path, text, arg) : -1;
}
int CVoiceMgr::DownloadRecordedFile(uint64_t fileId, int arg) {
    return messages() ? engine_->DownloadRecordedFile(fileId, arg) : -1;
}
int CVoiceMgr::DownloadFileFromURL(const std::string& url) {
    return messages() ? engine_->DownloadFileFromURL(url) : -1;
}
int CVoiceMgr::PlayRecordedFile(const std::string& path) { return messages() ? engine_->PlayRecordedFile(path) : -1; }
int CVoiceMgr::SpeechToText(const std::string& path, int arg) {
    return messages() ? engine_->SpeechToText(path, arg) : -1;
}

// --- utilities ---

namespace {

struct ErrorTip {
    int error;
    int textId;
    int shown;
};
// The counters are kept per error code and not per text: 12291 and 12293 share text 2011, yet each
// can show it once.
ErrorTip g_ErrorTips[] = {{12291, 2011, 0}, {12294, 2012, 0}, {12293, 2011, 0}};

}  // namespace

// Forced tips count too. After a call with 12294 and always true, a call with 12294 and always
// false shows nothing, since shown is already 1. A code that is not in the table shows no toast.
void ShowVoiceErrorTip(int error, bool always) {
    for (auto& tip : g_ErrorTips) {
        if (tip.error != error) continue;
        if (always) {
            ++tip.shown;
        } else if (tip.shown == 0) {
            tip.shown = 1;
        } else {
            continue;
        }
        auto& s = platform::shell();
        s.showToast(s.getTextByID(tip.textId));
        return;
    }
}

void ResetVoiceErrorTips() {
    for (auto& tip : g_ErrorTips) tip.shown = 0;
}

void VOICE_LOG(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    // The size limit cuts longer text to 255 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
}

// Returns its argument, so the result lives just as long as the caller's text and must not be
// freed separately.
const char* CharToWchar(const char* text) { return text; }
const char* WCharToChar(const char* text) { return text; }

std::string IntToString(unsigned long long value) { return std::to_string(value); }

unsigned long long StringToInt(std::string text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Rejects signs as well: strtoull alone would accept "-5" and wrap it to a huge number, while
    // here it gives 0. " 42abc" gives 42, and a number too large for the type gives its maximum.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    return std::strtoull(text.c_str() + i, nullptr, 10);
}

long long getTimeStamp() {
    using namespace std::chrono;
    // The division drops the fraction: 1234567 microseconds become 1234. The system clock can be
    // set back, so differences between two stamps may be negative.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

// A mutex-guarded queue behind the lock-free queue's functions: the lock-free getter freed a
// node that an adder could still be reading.
struct queue_root {
    std::mutex lock;
    std::deque<void*> values;
};

// Overwrites *root without looking at it, so a queue already stored there must be freed first. The
// new queue is the caller's to pass to free_queue.
void init_queue(queue_root** root) {
    if (root) *root = new queue_root();
}

int queue_add(queue_root* root, void* value) {
    if (!root) return 0;
    std::lock_guard<std::mutex> l(root->lock);
    // A null value is stored like any other, but queue_get then returns null just as it does for
    // an empty queue, so callers should not add one.
    root->values.push_back(value);
    return 1;
}

void* queue_get(queue_root* root) {
    if (!root) return nullptr;
    std::lock_guard<std::mutex> l(root->lock);
    // Does not wait for a value; front() on an empty deque would be undefined.
    if (root->values.empty()) return nullptr;
    void* v = root->values.front();
    root->values.pop_front();
    return v;
}

// No other thread may still be adding or taking, since the mutex is destroyed along with the
// queue. Null is allowed.
void free_queue(queue_root* root) { delete root; }

/*
 * Records a battle to a file, files it into a recent or an own list and plays it back frame by
 * frame; a smaller part paces spectating. Callers queue length-prefixed records, and a thread
 * started by StartRecord writes them; once EndRecord stops it, that thread renames the file and
 * updates its list. StartReplay checks the head and the two start records, then GetFrame hands out
 * units until the end record, the end of the file or the first damage. Both directions share the
 * head, the cached start messages and the state, so they exclude each other.
 */
#include "session/ReplaySystem.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "battle/battle.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "net/Message.h"
#include "util/Notices.h"
#include "session/DeterminismFileUtil.h"
#include "session/FilePtoHelper.h"
#include "session/SessionNotices.h"
#include "temp_cpp/temp_cpp.pb.h"

namespace fs = std::filesystem;

// Null until the first getInstance call. The function-local static there runs the assignment once,
// even when several threads make the first call together.
ReplaySystem* ReplaySystem::s_pInstance = nullptr;
SpectatorSystem* SpectatorSystem::s_pInstance = nullptr;

std::string ReplaySystem::defaultFolder() {
    return engine::FileUtils::getInstance().getWritablePath() + kFolderName;
}

ReplaySystem* ReplaySystem::getInstance() {
    static ReplaySystem* instance = (s_pInstance = new ReplaySystem());
    return instance;
}

SpectatorSystem* SpectatorSystem::getInstance() {
    static SpectatorSystem* instance = (s_pInstance = new SpectatorSystem());
    return instance;
}

namespace {

// The running scene shows it; a scene being left shows none.
void tip(int id, const std::vector<std::string>& args = {}) {
    korvo_util::Notices<session::ReplayTipNotice>::post(engine::doors::key(), {id, args});
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// True when a file was there and is now gone. A missing file gives false without throwing, so
// callers can delete without checking first.
bool removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

// Reserves the body and puts its length in front as 4 bytes, highest byte first, which is how
// ReadRecord puts it together again. A 300-byte message gets 0, 0, 1, 44, as 1 * 256 + 44 = 300.
std::vector<uint8_t> frameRecord(size_t size) {
    std::vector<uint8_t> buffer(size + 4);
    buffer[0] = static_cast<uint8_t>(size >> 24);
    buffer[1] = static_cast<uint8_t>(size >> 16);
    buffer[2] = static_cast<uint8_t>(size >> 8);
    buffer[3] = static_cast<uint8_t>(size);
    return buffer;
}

}  // namespace

int64_t ReplaySystem::nowSeconds() const {
    // Loaded once, so the null test and the call see the same pointer even if another thread swaps
    // the clock in between.
    SecondsClock clock = s_filingClock.load();
    return clock != nullptr ? clock() : static_cast<int64_t>(std::time(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Recording

void ReplaySystem::RecordMatchProtocol(const pto::room::SMatchStart* message) {
    // Call this before StartRecord: the record thread writes the cached message as the first
    // record of the file. A null message leaves the earlier one in place.
    if (message != nullptr) m_matchStart.CopyFrom(*message);
}

void ReplaySystem::insertBuffer(std::vector<uint8_t> buffer, int position) {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    // A negative position or one past the end appends. Position 0 puts the buffer in front of
    // everything queued so far.
    if (position < 0 || static_cast<size_t>(position) > m_recordQueue.size()) {
        m_recordQueue.push_back(std::move(buffer));
    } else {
        m_recordQueue.insert(m_recordQueue.begin() + position, std::move(buffer));
    }
}

void ReplaySystem::WriteProtocol(const pto::Message& message, int position) {
    // ByteSizeLong must run first: besides sizing the buffer it fills the cached sizes that
    // SerializeWithCachedSizesToArray relies on. An empty message is still queued, as a bare
    // length of 0.
    const size_t size = message.ByteSizeLong();
    std::vector<uint8_t> buffer = frameRecord(size);
    if (size > 0) message.SerializeWithCachedSizesToArray(buffer.data() + 4);
    insertBuffer(std::move(buffer), position);
}

void ReplaySystem::WriteProtocol(const google::protobuf::MessageLite& message, int position) {
    const size_t size = message.ByteSizeLong();
    std::vector<uint8_t> buffer = frameRecord(size);
    if (size > 0) message.SerializeWithCachedSizesToArray(buffer.data() + 4);
    insertBuffer(std::move(buffer), position);
}

void ReplaySystem::RecordFrame(const pto::Message* message) {
    // Frames are dropped unless a recording is open. The flag goes up in StartRecord and comes
    // down when the file cannot be opened or the thread makes its last drain.
    if (message == nullptr || !m_recordOpen.load(std::memory_order_acquire)) return;
    WriteProtocol(*message, -1);
}

// Queues the end record, so it has to come after the last RecordFrame and before EndRecord:
// takeEnd rejects an end record with bytes behind it, and once the recording is closed this
// returns without queuing. A recording started with withEnd needs this call, or its playback
// reports the file as damaged.
void ReplaySystem::RecordEnd(int frame, EndReason reason, const std::vector<Digest>& digests,
                             const std::vector<std::string>& ranking) {
    if (!m_recordOpen.load(std::memory_order_acquire)) return;
    pto::temp_cpp::ReplayEnd end;
    // A negative frame is stored as 0; cast directly to unsigned, -1 would become 4294967295.
    end.set_endframe(static_cast<uint32_t>(frame < 0 ? 0 : frame));
    end.set_endreason(static_cast<uint32_t>(reason));
    for (const Digest& d : digests) {
        auto* kept = end.add_digests();
        kept->set_frame(static_cast<uint32_t>(d.frame));
        kept->set_draws(static_cast<uint32_t>(d.draws));
        kept->set_mark(d.mark);
        kept->set_state(d.state);
    }
    for (const std::string& row : ranking) end.add_ranking(row);
    WriteProtocol(end, -1);
}

void ReplaySystem::freeQueue() {
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    m_recordQueue.clear();
}

// m_recordingActive must be false before this is called, or the thread keeps looping and the join
// does not return. The caller must not hold the queue or list mutex either, since the thread takes
// both on its way out. The wake-up cuts short the pause between two writes.
void ReplaySystem::joinRecordThread() {
    m_wake.notify_all();
    if (m_recordThread.joinable()) m_recordThread.join();
}

// Does nothing during a playback or while a recording is active. The thread is started last, after
// the head and the battle start are filled in, because it reads both without a lock.
void ReplaySystem::StartRecord(const pto::room::SEnterBattle* battleStart, bool local, bool withEnd) {
    if (GetState() == kPlaying || m_recordingActive.load()) return;
    if (GetState() == kRecording) {
        // The last recording's thread died on a write error.
        m_recordingActive.store(false);
        SetState(kIdle);
        joinRecordThread();
        freeQueue();
        engine::debugLog("[ReplaySystem] end record");
    }
    joinRecordThread();
    // Reset here and set again by SaveLastReplayFile, so it tells about this recording rather than
    // the one before.
    m_lastSaveSucceeded.store(false);
    SetState(kRecording);
    m_recordingActive.store(true);
    m_saveToRecent.store(true);
    m_recordOpen.store(true, std::memory_order_release);
    m_head = FileHead();
    m_head.version = withEnd ? kVersionWithEnd : kVersion;
    // Copies at most the size of the field. A shorter version is followed by the zeros of the
    // fresh head, and a longer one is cut, just as ReadFileHead cuts its own before comparing.
    std::memcpy(m_head.clientVersion, m_clientVersion.data(),
                m_clientVersion.size() < sizeof m_head.clientVersion ? m_clientVersion.size()
                                                                     : sizeof m_head.clientVersion);
    m_head.local = local ? 1 : 0;
    if (battleStart != nullptr) {
        m_battleStart.CopyFrom(*battleStart);
    } else {
        m_battleStart.Clear();
    }
    m_recordThread = std::thread([this] { RunRecordThread(); });
    engine::debugLog("[ReplaySystem] start record, replay file path : %s", m_currentFile.c_str());
}

// Runs on the record thread. Frames may have been queued since StartRecord opened the recording,
// so the two start messages are inserted at 0 and 1 rather than appended: a queue of f1, f2
// becomes match, battle, f1, f2. The lock spans both inserts so that no write can come between
// them, and it must be recursive because insertBuffer takes it again.
bool ReplaySystem::InitRecord() {
    if (!openRecordFile()) {
        // Nothing is recorded: frames stop queuing until the recording is ended.
        m_recordOpen.store(false, std::memory_order_release);
        freeQueue();
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    WriteProtocol(m_matchStart, 0);
    WriteProtocol(m_battleStart, 1);
    return true;
}

// Leaves either an open file with its head already written or a null m_recordFile. Mode "wb"
// empties whatever an earlier recording left under the same name.
bool ReplaySystem::openRecordFile() {
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec) {
        engine::log("[ReplaySystem] cannot create the replay folder %s", m_folder.c_str());
        return false;
    }
    m_recordFile = std::fopen(m_currentFile.c_str(), "wb");
    if (m_recordFile == nullptr) {
        engine::log("[ReplaySystem] cannot open %s for recording", m_currentFile.c_str());
        return false;
    }
    if (std::fwrite(&m_head, sizeof m_head, 1, m_recordFile) != 1) {
        std::fclose(m_recordFile);
        m_recordFile = nullptr;
        return false;
    }
    std::fflush(m_recordFile);
    m_recordsSinceFlush = 0;
    return true;
}

// Writes and empties the whole queue under its lock, so a caller queuing a frame meanwhile waits
// for the disk. With no open file the queued buffers are discarded.
void ReplaySystem::WriteProtocols() {
    size_t written = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        for (const auto& buffer : m_recordQueue) {
            if (m_recordFile == nullptr) break;
            if (std::fwrite(buffer.data(), 1, buffer.size(), m_recordFile) != buffer.size()) {
                engine::log("[ReplaySystem] record file write error, error code = %d", std::ferror(m_recordFile));
                // Ends the loop of RunRecordThread, while the state stays kRecording until
                // EndRecord or the next StartRecord tidies up.
                m_recordingActive.store(false);
            }
        }
        written = m_recordQueue.size();
        m_recordQueue.clear();
    }
    // The flush threshold counts records, not bytes, and adds up over several calls.
    m_recordsSinceFlush += static_cast<int>(written);
    if (m_recordsSinceFlush >= kFlushEvery && m_recordFile != nullptr) {
        std::fflush(m_recordFile);
        m_recordsSinceFlush = 0;
    }
}

void ReplaySystem::DeInitRecord() {
    m_recordOpen.store(false, std::memory_order_release);
    if (m_recordFile != nullptr) {
        std::fflush(m_recordFile);
        std::fclose(m_recordFile);
        m_recordFile = nullptr;
    }
}

// The body of the record thread: open, write at intervals until m_recordingActive falls, drain,
// close, file. If the file could not be opened it returns at once and nothing is filed.
void ReplaySystem::RunRecordThread() {
    try {
        if (!InitRecord()) return;
        std::mutex waitMutex;
        while (m_recordingActive.load()) {
            WriteProtocols();
            std::unique_lock<std::mutex> lock(waitMutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(s_writeIntervalMs.load()),
                            [this] { return !m_recordingActive.load(); });
        }
        // What is still queued belongs to the battle: written before the file is filed.
        m_recordOpen.store(false, std::memory_order_release);
        WriteProtocols();
        // The file has to be flushed and closed before SaveLastReplayFile renames it.
        DeInitRecord();
        if (fileExists(m_currentFile)) SaveLastReplayFile();
    } catch (...) {
        DeInitRecord();
    }
}

// Blocks until the thread has written the rest of the queue and filed the recording, so
// m_lastSaveSucceeded is settled on return. The flag must fall before the join, and the queue is
// cleared after it so that nothing still to be written is lost.
void ReplaySystem::EndRecord() {
    if (GetState() != kRecording) return;
    m_recordingActive.store(false);
    SetState(kIdle);
    joinRecordThread();
    freeQueue();
    engine::debugLog("[ReplaySystem] end record");
}

void ReplaySystem::EndReplay() {
    if (GetState() != kPlaying) return;
    closePlayFile();
    SetState(kIdle);
    engine::debugLog("[ReplaySystem] end replay");
}

void ReplaySystem::EndRecordOrRelay(bool toRecent) {
    if (GetState() == kRecording) {
        // Set before EndRecord, because the record thread reads it when choosing the folder and
        // list for the file.
        m_saveToRecent.store(toRecent);
        EndRecord();
    } else if (GetState() == kPlaying) {
        EndReplay();
    }
}

// ---------------------------------------------------------------------------------------------
// Playback

void ReplaySystem::ResetCachedProtocol() {
    // Gives the match start usable defaults, which stay in force when the first record of a replay
    // does not parse. The call to mutable_mapinfo makes that submessage present though empty.
    m_battleStart.Clear();
    m_matchStart.Clear();
    m_matchStart.set_playerindex(1);
    m_matchStart.set_teamindex(1);
    auto* info = m_matchStart.mutable_matchinfo();
    info->set_ip("");
    info->set_port(0);
    info->set_matchid(0);
    info->set_starttime(0);
    info->mutable_mapinfo();
    info->set_needprepare(false);
}

// Can be called again on a closed file. With m_playFile null, ReadRecord returns false at once and
// notes no damage.
void ReplaySystem::closePlayFile() {
    if (m_playFile != nullptr) std::fclose(m_playFile);
    m_playFile = nullptr;
    m_playLeft = 0;
}

void ReplaySystem::HandleReadError() {
    if (m_playFile != nullptr && std::feof(m_playFile)) {
        engine::log("[ReplaySystem] record file read error, reason : end of file");
    } else if (m_playFile != nullptr) {
        engine::log("[ReplaySystem] record file read error, reason : %d", std::ferror(m_playFile));
    } else {
        engine::log("[ReplaySystem] record file read error, reason : end of file");
    }
    closePlayFile();
}

// Bytes of a short read are subtracted too, so m_playLeft follows the real file position.
bool ReplaySystem::ReadFile(void* buffer, size_t length) {
    if (m_playFile == nullptr) return false;
    const size_t got = std::fread(buffer, 1, length, m_playFile);
    m_playLeft -= static_cast<int64_t>(got);
    return got == length;
}

// Keeps the first damage and ignores later ones, since they tend to follow from it. StartReplay
// clears the note for the next file.
void ReplaySystem::noteDamage(int64_t at, std::string what) {
    if (m_damage.found()) return;
    engine::log("[ReplaySystem] the replay file is damaged at byte %lld: %s; the replay ends there",
                static_cast<long long>(at), what.c_str());
    m_damage.at = at;
    m_damage.what = std::move(what);
}

// Reads the next record into m_readBuffer and its length into m_readLength. The buffer grows but
// does not shrink, so bytes past m_readLength may belong to an earlier record. Each failure closes
// the file, which makes further calls return false.
bool ReplaySystem::ReadRecord() {
    if (m_playFile == nullptr) return false;
    // The offset where this record starts, for damage messages: with 1000 bytes in the file and 40
    // left, it is 960.
    m_recordAt = m_playSize - m_playLeft;
    if (m_playLeft == 0) {
        // The end of the file, between records: of a file whose head announced an end record,
        // only once that record was read.
        if (m_head.version == kVersionWithEnd) noteDamage(m_recordAt, "the file ends without the end record its head announces");
        closePlayFile();
        return false;
    }
    if (m_playLeft < 4) {
        noteDamage(m_recordAt, "the file ends inside a record's length (" + std::to_string(m_playLeft) + " of its 4 bytes)");
        closePlayFile();
        return false;
    }
    uint8_t size[4];
    if (!ReadFile(size, 4)) {
        noteDamage(m_recordAt, "a record's length cannot be read");
        HandleReadError();
        return false;
    }
    const uint32_t n = (uint32_t(size[0]) << 24) | (uint32_t(size[1]) << 16) | (uint32_t(size[2]) << 8) | size[3];
    // Checked before the buffer is resized, so a damaged length cannot ask for up to 4 GB. A
    // length of 200 with 100 bytes left ends the playback here.
    if (static_cast<int64_t>(n) > m_playLeft) {
        noteDamage(m_recordAt, "a record of " + std::to_string(n) + " bytes, where the file holds " +
                                   std::to_string(m_playLeft) + " more (cut short, or its length is wrong)");
        closePlayFile();
        return false;
    }
    if (m_readBuffer.size() < n) m_readBuffer.resize(n);
    if (n > 0 && !ReadFile(m_readBuffer.data(), n)) {
        noteDamage(m_recordAt, "a record that cannot be read");
        HandleReadError();
        return false;
    }
    m_readLength = static_cast<int>(n);
    return true;
}

// Accepts a file whose format version is known and whose client version equals the running one,
// then reads the two start records. A match start that does not parse is tolerated; a battle start
// that is missing or does not parse fails the replay. Some failures leave the file open, and
// StartReplay closes it.
bool ReplaySystem::ReadFileHead() {
    if (!ReadFile(&m_head, sizeof m_head)) {
        HandleReadError();
        tip(kTipHead);
        return false;
    }
    if (m_head.version != kVersion && m_head.version != kVersionWithEnd) {
        tip(kTipHeadVersion);
        return false;
    }
    // Zero-filled like the field in the head, so the comparison of all 64 bytes also catches
    // versions where one is a prefix of the other, such as 1.2 and 1.20.
    char own[64] = {};
    std::memcpy(own, m_clientVersion.data(), m_clientVersion.size() < sizeof own ? m_clientVersion.size() : sizeof own);
    if (std::memcmp(own, m_head.clientVersion, sizeof own) != 0) {
        // A version that fills the whole field has no terminating zero, so its length is bounded
        // by the field size.
        const std::string fileVersion(m_head.clientVersion, strnlen(m_head.clientVersion, sizeof m_head.clientVersion));
        engine::log("[ReplaySystem] client version check failed, replay file version : %s, current client version : %s",
                    fileVersion.c_str(), m_clientVersion.c_str());
        tip(kTipVersion, {fileVersion, m_clientVersion});
        return false;
    }
    if (ReadRecord()) {
        pto::room::SMatchStart match;
        // Written from our own cache, which may lack fields a server message always has.
        if (match.ParsePartialFromArray(m_readBuffer.data(), m_readLength)) m_matchStart.CopyFrom(match);
    }
    if (ReadRecord()) {
        pto::room::SEnterBattle battle;
        if (battle.ParseFromArray(m_readBuffer.data(), m_readLength)) {
            m_battleStart.CopyFrom(battle);
            return true;
        }
    }
    tip(kTipNoBattleStart);
    return false;
}

// A null or empty path plays the current file. On failure the state is left at kIdle and the file
// closed.
bool ReplaySystem::StartReplay(const char* path) {
    const std::string file = (path == nullptr || *path == '\0') ? m_currentFile : std::string(path);
    engine::debugLog("[ReplaySystem] start replay, replay file path : %s", file.c_str());
    // Must come before ResetCachedProtocol: ending the recording joins its thread, which reads the
    // same cached start messages.
    if (GetState() == kRecording) EndRecord();
    closePlayFile();
    SetState(kIdle);
    ResetCachedProtocol();
    m_playFile = std::fopen(file.c_str(), "rb");
    if (m_playFile == nullptr) {
        engine::log("[ReplaySystem] fail to open record file %s", file.c_str());
        tip(kTipOpen);
        return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // When the size is unknown the count starts at 0 and falls below zero once the head is read,
    // so the first ReadRecord refuses the file and the replay does not start.
    m_playLeft = ec ? 0 : static_cast<int64_t>(size);
    m_playSize = m_playLeft;
    m_damage = Damage();
    if (!ReadFileHead()) {
        closePlayFile();
        engine::log("[ReplaySystem] fail to read record file head");
        return false;
    }
    m_playFinished = false;
    m_recordedEnd = RecordedEnd();
    m_frameCarry = 0;
    SetState(kPlaying);
    m_playSpeed = 1.0f;
    engine::debugLog("[ReplaySystem] current replay speed : %.3f", static_cast<double>(m_playSpeed));
    return true;
}

// The caller owns the returned frame and must delete it; null means the playback has finished.
pto::battle::SFrameUpdate_Impl* ReplaySystem::GetFrame() {
    auto frame = std::make_unique<pto::battle::SFrameUpdate_Impl>();
    return GetFrame(*frame) ? frame.release() : nullptr;
}

// Takes over the recorded end after checking its reason and that it is the last thing in the file.
// If a check fails, m_recordedEnd keeps the blank value from StartReplay and the damage is noted
// instead.
void ReplaySystem::takeEnd(const pto::temp_cpp::ReplayEnd& end, int64_t at) {
    // Whatever a damaged end record says of the game is not taken.
    if (end.endreason() != 1 && end.endreason() != 2) {
        noteDamage(at, "the end record names no end it knows (reason " + std::to_string(end.endreason()) + ")");
        return;
    }
    if (m_playLeft > 0) {
        noteDamage(at, "the end record is followed by " + std::to_string(m_playLeft) + " more bytes");
        return;
    }
    m_recordedEnd.reason = end.endreason() == 1 ? EndReason::kGameOver : EndReason::kFrameLimit;
    m_recordedEnd.frame = static_cast<int>(end.endframe());
    m_recordedEnd.digests.clear();
    for (const auto& d : end.digests())
        m_recordedEnd.digests.push_back({static_cast<int>(d.frame()), static_cast<int>(d.draws()), d.mark(), d.state()});
    m_recordedEnd.ranking.assign(end.ranking().begin(), end.ranking().end());
    engine::debugLog("[ReplaySystem] the record ends after frame %u (reason %u)", end.endframe(), end.endreason());
}

// Fills in the next unit and returns true, or returns false for good once the playback has ended.
// An end record and a frame unit carry no type mark, so they are told apart by parsing: a unit
// with frames is a frame unit, and one without is tried as an end record. The state stays kPlaying
// after the last unit until EndReplay is called.
bool ReplaySystem::GetFrame(pto::battle::SFrameUpdate_Impl& into) {
    if (m_playFinished) return false;
    if (ReadRecord()) {
        const int64_t at = m_recordAt;
        if (into.ParseFromArray(m_readBuffer.data(), m_readLength)) {
            // A unit without frames may be the end record: the playback ends there, as recorded.
            if (into.frames_size() > 0) return true;
            pto::temp_cpp::ReplayEnd end;
            if (end.ParseFromArray(m_readBuffer.data(), m_readLength)) {
                // The bytes were first parsed as a frame unit, so whatever that left in the
                // caller's object is cleared.
                into.Clear();
                takeEnd(end, at);
                closePlayFile();
                m_playFinished = true;
                return false;
            }
            // A unit of no frames, as a relay may send; but the last record of a file whose head
            // announces an end record is that record, and one that does not read as it is damaged.
            if (m_head.version != kVersionWithEnd || m_playLeft > 0) return true;
            noteDamage(at, "its last record is no whole end record");
        } else {
            noteDamage(at, "a record that does not parse as a frame unit");
        }
        into.Clear();
        closePlayFile();
    }
    m_playFinished = true;
    return false;
}

// Tells how many frames to run in this step, and carries the fraction over so that none is lost.
// At speed 1.5 the calls give 1, 2, 1, 2; at 0.125 seven calls give 0 and the eighth gives 1.
int ReplaySystem::GetRunFrameCount() {
    float x = m_playSpeed + m_frameCarry;
    int n = 0;
    if (x >= 1.0f) {
        n = static_cast<int>(x);
        x -= static_cast<float>(n);
    }
    m_frameCarry = x;
    return n;
}

void ReplaySystem::SetPlaySpeed(float speed) {
    // Written as a negated comparison so that NaN, for which each comparison is false, also ends
    // up at 0.125. The upper bound is 16.
    if (!(speed >= 0.125f)) speed = 0.125f;
    if (speed > 16.0f) speed = 16.0f;
    m_playSpeed = speed;
    engine::debugLog("[ReplaySystem] current replay speed : %.3f", static_cast<double>(m_playSpeed));
}

bool ReplaySystem::HasReplayFile() const { return fileExists(m_currentFile); }

// ---------------------------------------------------------------------------------------------
// Lists

void ReplaySystem::Init(const std::string& dir, const std::string& version, const std::string& account) {
    // Loads both lists and keeps one only if it was written by the same client version and
    // account. With an empty account both are discarded along with their files. The folder paths
    // must be set before readLoaclFiles, which builds on them.
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_folder = dir + kFolderName;
    m_currentFile = m_folder + "/" + kCurrentName;
    m_clientVersion = version;
    m_account = account;
    readLoaclFiles();
    // Each list answers for itself: a missing or torn one never costs the other its replays.
    const bool recentOk = !account.empty() && version == m_storedRecentVersion && account == m_storedRecentAccount;
    const bool ownOk = !account.empty() && version == m_storedOwnVersion && account == m_storedOwnAccount;
    if (!recentOk) {
        // The paths come from a file on disk, so only those inside the replay folder are deleted.
        for (const auto& r : m_recent)
            if (isListedPath(r.path)) removeFile(r.path);
        removeFile(m_folder + "/" + kListName);
        removeFile(m_currentFile);
        m_recent.clear();
    }
    if (!ownOk) {
        for (const auto& r : m_own)
            if (isListedPath(r.path)) removeFile(r.path);
        removeFile(m_folder + "/own/" + kListName);
        m_own.clear();
    }
    std::error_code ec;
    // Also creates the replay folder itself, the parent of this one.
    fs::create_directories(m_folder + "/own/", ec);
}

void ReplaySystem::setClientVersion(const std::string& version) {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_clientVersion = version;
}

// Replaces both lists and their stored versions and accounts with what is on disk. A list that
// cannot be read leaves its fields empty, which Init then treats as not matching. ReadPtoFromFile
// hands over an object that is deleted here.
void ReplaySystem::readLoaclFiles() {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_recent.clear();
    m_own.clear();
    m_storedRecentVersion.clear();
    m_storedOwnVersion.clear();
    m_storedRecentAccount.clear();
    m_storedOwnAccount.clear();
    using List = pto::temp_cpp::ReplayFileInfoList;
    const std::string recentPath = m_folder + "/" + kListName;
    if (List* list = FilePtoHelper::ReadPtoFromFile<List>(recentPath.c_str())) {
        m_storedRecentVersion = list->matchversion();
        m_storedRecentAccount = m_storedAccount = list->replayer();
        for (const auto& e : list->replayfileinfolist())
            m_recent.push_back({static_cast<int64_t>(e.time()), e.filename()});
        delete list;
    }
    const std::string ownPath = m_folder + "/own/" + kListName;
    if (List* list = FilePtoHelper::ReadPtoFromFile<List>(ownPath.c_str())) {
        m_storedOwnVersion = list->matchversion();
        m_storedOwnAccount = m_storedAccount = list->replayer();
        for (const auto& e : list->replayfileinfolist()) m_own.push_back({static_cast<int64_t>(e.time()), e.filename()});
        delete list;
    }
}

// Rewrites the whole list, stamped with the current version and account that Init compares on the
// next start. A failed write is logged, and the list in memory stays as it is.
void ReplaySystem::writeList(bool own) {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    pto::temp_cpp::ReplayFileInfoList list;
    list.set_matchversion(m_clientVersion);
    list.set_replayer(m_account);
    for (const auto& r : own ? m_own : m_recent) {
        auto* e = list.add_replayfileinfolist();
        e->set_time(static_cast<uint64_t>(r.time));
        e->set_filename(r.path);
    }
    const std::string path = own ? m_folder + "/own/" + kListName : m_folder + "/" + kListName;
    if (!FilePtoHelper::WritePtoToFile(path.c_str(), &list))
        engine::log("[ReplaySystem] cannot write the replay list %s", path.c_str());
}

void ReplaySystem::saveLoaclFiles() { writeList(false); }
void ReplaySystem::saveOwnFiles() { writeList(true); }

std::string ReplaySystem::tag() const {
    switch (m_mapType) {
        case 1:
            return "-AD";
        case 2:
            return "-886";
        case 3:
            return "-1v1";
        case 4:
            return "-Soccer";
        default:
            return "";
    }
}

// Accepts a plain file name directly in the replay folder or in its own/ subfolder. With folder
// /r, /r/a.replay and /r/own/a.replay pass, while /r/x/a.replay, /r/../a.replay and /r/own/ do
// not.
bool ReplaySystem::isListedPath(const std::string& path) const {
    const std::string prefix = m_folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    std::string name = path.substr(prefix.size());
    if (name.compare(0, 4, "own/") == 0) name = name.substr(4);
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

// Returns the path itself when it is free, otherwise the first free numbered one, with the number
// before the extension: a.replay, then a-2.replay, then a-3.replay. The rename that follows
// therefore does not land on a file that was already there.
std::string ReplaySystem::uniquePath(const std::string& path) const {
    if (!fs::exists(path)) return path;
    const std::string ext = ".replay";
    std::string stem = path;
    std::string suffix;
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
        stem = path.substr(0, path.size() - ext.size());
        suffix = ext;
    }
    for (int n = 2;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + suffix;
        if (!fs::exists(candidate)) return candidate;
    }
}

// Moves the finished recording to a dated name in the recent or own folder and adds it to that
// list. It runs on the record thread, hence the list lock. If the rename fails, the lists stay
// untouched.
bool ReplaySystem::SaveLastReplayFile() {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    const bool recent = m_saveToRecent.load();
    const int64_t now = nowSeconds();
    const std::string day = DeterminismFileUtil::getCurrentDay(static_cast<std::time_t>(now));
    std::string target = recent ? m_folder + "/replayfile" + tag() + "-Auto-" + day + ".replay"
                                : m_folder + "/own/replayfile" + tag() + "-" + day + ".replay";
    target = uniquePath(target);
    std::error_code ec;
    fs::rename(m_currentFile, target, ec);
    if (ec) {
        engine::log("[ReplaySystem] fail to save last replay file : %s, errno = %d", m_currentFile.c_str(), ec.value());
        m_lastSaveSucceeded.store(false);
        return false;
    }
    engine::debugLog("[ReplaySystem] save last replay file : %s", target.c_str());
    auto& list = recent ? m_recent : m_own;
    const size_t limit = recent ? kRecentLimit : kOwnLimit;
    // Makes room before the push, so the list holds at most its limit afterwards. New entries go
    // to the back, which makes the front the oldest. An entry outside the folder leaves the list,
    // but its file is not deleted.
    while (list.size() >= limit) {
        const std::string& oldest = list.front().path;
        if (isListedPath(oldest)) {
            for (int attempt = 0; attempt < 4 && fileExists(oldest); ++attempt) removeFile(oldest);
        }
        list.erase(list.begin());
    }
    list.push_back({now, target});
    writeList(!recent);
    m_lastSaveSucceeded.store(true);
    return true;
}

// Moves a recent replay to the own folder. The index picks the entry, while path supplies just the
// new file name, of which the part after the last slash is used.
bool ReplaySystem::saveToOwn(int index, const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    if (index < 0 || static_cast<size_t>(index) >= m_recent.size()) return false;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find("..") != std::string::npos) {
        engine::log("[ReplaySystem] refused replay name \"%s\"", path.c_str());
        return false;
    }
    const ReplayFileRecords entry = m_recent[static_cast<size_t>(index)];
    if (!isListedPath(entry.path)) {
        engine::log("[ReplaySystem] listed replay %s is outside the replay folder", entry.path.c_str());
        return false;
    }
    const std::string ownPath = uniquePath(m_folder + "/own/" + name);
    std::error_code ec;
    fs::rename(entry.path, ownPath, ec);
    if (ec) {
        engine::log("[ReplaySystem] cannot move %s to %s", entry.path.c_str(), ownPath.c_str());
        return false;
    }
    // The own list is written before the entry leaves the recent one, so an interruption in
    // between leaves the replay listed twice rather than not at all.
    m_own.push_back({entry.time, ownPath});
    writeList(true);
    m_recent.erase(m_recent.begin() + index);
    writeList(false);
    return true;
}

// The entry goes even when its file cannot be deleted or lies outside the replay folder.
bool ReplaySystem::delOwnFile(int index) {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    if (index < 0 || static_cast<size_t>(index) >= m_own.size()) return false;
    const std::string path = m_own[static_cast<size_t>(index)].path;
    if (isListedPath(path)) {
        removeFile(path);
    } else {
        engine::log("[ReplaySystem] listed replay %s is outside the replay folder, not deleted", path.c_str());
    }
    m_own.erase(m_own.begin() + index);
    writeList(true);
    return true;
}

// Returns a copy, since the record thread may change the list as soon as the lock is released.
std::vector<ReplaySystem::ReplayFileRecords> ReplaySystem::recentList() const {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    return m_recent;
}

std::vector<ReplaySystem::ReplayFileRecords> ReplaySystem::ownList() const {
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    return m_own;
}

// ---------------------------------------------------------------------------------------------
// Spectating pace

void SpectatorSystem::SetPlaySpeed(float speed) {
    // Watching runs between 1 and 8 times normal speed, never slower than live; NaN becomes 1.
    if (!(speed >= 1.0f)) speed = 1.0f;
    if (speed > 8.0f) speed = 8.0f;
    m_playSpeed = speed;
}

// Carries the fraction as in the replay: speed 2.5 gives 2, 3, 2, 3. As the speed set above is at
// least 1, such a call yields at least one frame.
int SpectatorSystem::GetRunFrameCount() {
    float x = m_playSpeed + m_frameCarry;
    int n = 0;
    if (x >= 1.0f) {
        n = static_cast<int>(x);
        x -= static_cast<float>(n);
    }
    m_frameCarry = x;
    return n;
}

// Forgets the watched match and player and returns to normal speed, unpaused. The carry is cleared
// too, so a leftover fraction does not add a frame to the next match.
void SpectatorSystem::Clear() {
    m_watchedPlayer.clear();
    m_watchedName.clear();
    m_frameName.clear();
    m_matchId = 0;
    m_playerIndex = 0;
    m_frameCarry = 0;
    m_mode.store(0);
    m_playSpeed = 1.0f;
    m_paused = false;
    m_streamEnded.store(false);
}

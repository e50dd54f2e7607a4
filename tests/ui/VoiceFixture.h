/*
 * Provides two test doubles for the voice code: a shell with a fixed player id, and an engine
 * whose room calls land in one list of strings that a test can compare in order. Calls that return
 * a status give 0, and the message, microphone and speaker calls leave no trace.
 */
#pragma once

// A voice engine for the room tests: it succeeds at everything and records the room calls; and
// a platform shell that names the player.

#include <string>
#include <vector>

#include "platform/PlatformShell.h"
#include "platform/VoiceMgr.h"

namespace matchflowtest {

struct VoiceShell : platform::PlatformShell {
    std::string roleUserId() override { return "me"; }
};

// A voice engine that succeeds at everything and records the room calls.
struct FakeVoiceEngine : IVoiceEngine {
    // Holds entries in call order and is not cleared here, so a test that wants only later calls
    // has to clear it itself.
    std::vector<std::string> calls;
    void Release() override {}
    // Each tick adds an entry, so updates appear between the room calls when the whole list is
    // compared.
    void Update(float) override { calls.push_back("update"); }
    // The mode itself is not kept, only that a switch took place.
    void SwitchMode(VoiceMode) override { calls.push_back("mode"); }
    void Pause() override {}
    void Resume() override {}
    void SetGlobalServerInfo(int, int, const std::string&) override {}
    // Arguments are joined by single spaces: zone 2, region 5 and name "x" give "server 2 5 x".
    void SetRoomServerInfo(int z, int r, const std::string& n) override {
        calls.push_back("server " + std::to_string(z) + " " + std::to_string(r) + " " + n);
    }
    int GetServerZone() override { return 0; }
    int GetServerRegion() override { return 0; }
    const char* GetRegionName() override { return ""; }
    void JoinTeamRoom(const std::string& room, int arg) override { calls.push_back("join " + room + " " + std::to_string(arg)); }
    void QuitTeamRoom(int arg) override { calls.push_back("quit " + std::to_string(arg)); }
    int OpenMic() override { return 0; }
    int CloseMic() override { return 0; }
    int OpenSpeaker() override { return 0; }
    int CloseSpeaker() override { return 0; }
    int ApplyMessageKey(int) override { return 0; }
    int StartRecording(const std::string&, const std::string&) override { return 0; }
    int StopRecording() override { return 0; }
    int CancelRecording() override { return 0; }
    int SetMaxMessageLength(int) override { return 0; }
    int UploadRecordedFile(const std::string&, const std::string&, int) override { return 0; }
    int DownloadRecordedFile(uint64_t, int) override { return 0; }
    int DownloadFileFromURL(const std::string&) override { return 0; }
    int PlayRecordedFile(const std::string&) override { return 0; }
    int SpeechToText(const std::string&, int) override { return 0; }
};

}  // namespace matchflowtest

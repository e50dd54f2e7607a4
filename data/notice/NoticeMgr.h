#pragma once

// The process-wide store of system notices: each notice the logic server broadcasts becomes a
// display text queued on one of seven channels, which the notice layer of the running scene
// (and, for channel 6, the lottery panels) takes from.

#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "data/LogicLink.h"
#include "net/PtoInvoker.h"

namespace pto {
class Message;
}
namespace pto::logic {
class SSystemNotice;
}
namespace zeph::net {
class PtoWatcher;
}

struct NoticeInfo {
    std::string text;
    int32_t priority = 0;       // higher first
    int32_t playTimes = 1;      // shows in all
    int32_t playInterval = -1;  // seconds of pause after a scroll; negative: 30
    int32_t validTime = -1;     // seconds of life from createTime; needed for any repeat
    int64_t createTime = 0;     // server milliseconds when queued
    int32_t reach = 1;          // only reach 1 shows while the battle scene runs
};

class NoticeMgr {
public:
    static constexpr int kChannelCount = 7;
    static constexpr int kHornChannel = 5;
    static constexpr int kPanelChannel = 6;
    static constexpr size_t kMaxPending = 100;
    // The current notice of channels 1 and 2 (and 5) is forgotten this long after its last show.
    static constexpr int64_t kForgetMs = 20001;
    static constexpr int64_t kHornForgetMs = 30001;
    static constexpr int kOwnPriority = 9999;
    static constexpr int kMaxTemplateParams = 7;
    // UI texts of durations (days, hours, minutes, seconds) and of stage difficulties 1 to 3.
    static constexpr int kDurationTexts[4] = {471, 472, 473, 474};
    static constexpr int kDifficultyTexts[3] = {94015, 94016, 94017};
    static constexpr const char* kParamCountError = "SSystemNotice, param count error";

    // Created, and its handler registered, on first use; lives until the process ends.
    static NoticeMgr* getInstance();
    static bool exists() { return s_instance != nullptr; }
    // Tests: removes the handler and drops the store, so the next use starts afresh.
    static void destroyInstance();

    void init();
    void end();
    zeph::net::PtoInvoker::Token handlerToken() const { return m_token; }

    void processSSystemNotice(pto::Message* message, zeph::net::PtoWatcher* connection);
    // The same for a message already decoded; what the handler runs.
    void processNotice(const pto::logic::SSystemNotice& notice);
    void AddGoldenHornNotice(const std::string& text);

    void checkNoticeList(int channel);
    std::list<NoticeInfo>& getContentList(int channel);
    NoticeInfo& getCurNotice(int channel);
    // Whether the current notice plays once more; the battle scene repeats only those of reach 1.
    bool playLastNotice(int channel, bool inBattle);
    void popFrontContent(int channel);
    int64_t getLastShowTime(int channel) const;
    void setLastShowTime(int64_t time, int channel);
    // What a channel's banner shows and since when, and how long after that show the channel
    // waits for its next (the scroll and its pause, in ms): every banner of the scene paces by
    // it, and one opened while a notice scrolls shows that notice where it stands.
    struct BannerShow {
        std::string text;
        int64_t at = 0;
        float nextInterval = 0.f;
    };
    const BannerShow& bannerShow(int channel) const { return m_banner[clampChannel(channel)]; }
    void setBannerShow(int channel, BannerShow show);
    // A scene's banner starts afresh: nothing shown, nothing to wait for.
    void clearBannerShows();
    static int64_t getCurrTime();

    // The display text of a notice, or false when it is dropped. Exposed for the tests.
    static bool buildText(const pto::logic::SSystemNotice& notice, std::string& text);
    static std::string durationText(int32_t seconds);

private:
    NoticeMgr() = default;
    static int clampChannel(int channel) { return channel >= 0 && channel < kChannelCount ? channel : 0; }
    void resetCurrent(int channel);

    static NoticeMgr* s_instance;

    std::array<std::list<NoticeInfo>, kChannelCount> m_contentLists;
    std::array<int64_t, kChannelCount> m_lastShowTime{};
    std::array<NoticeInfo, kChannelCount> m_curNotice;
    std::array<BannerShow, kChannelCount> m_banner;
    zeph::net::PtoInvoker::Token m_token = 0;
    data::LogicLink::Registration m_registration;
    int m_handlerId = -1;
};

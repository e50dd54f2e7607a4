/*
 * Receives system notices, turns them into display text and keeps them in one pending list per
 * channel, sorted by priority. The text is either the server's own content or a configured
 * template filled with parameters, some of which are ids resolved to names through the config
 * tables. Banners poll the lists: popFrontContent() makes the head the current notice and stamps
 * the show time, and playLastNotice() decides whether that one runs again. Lists, current notices
 * and show times share the channel as index, so it is checked or clamped before use.
 */
#include "data/notice/NoticeMgr.h"

#include <algorithm>
#include <vector>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/common/CommonRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/StoreTips.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "net/Message.h"
#include "net/ProtocolMap.h"
#include "session/LogicNet.h"
#include "util/TextFormatUtil.h"
#include "util/Utf8.h"

using pto::logic::SSystemNotice;
using zeph::xconf::TableConfigs;

NoticeMgr* NoticeMgr::s_instance = nullptr;

namespace {

// A reset current notice: nothing to repeat.
NoticeInfo emptyCurrent() {
    NoticeInfo n;
    n.validTime = 0;
    return n;
}

template <class T>
bool nameOf(int id, std::vector<std::string>& out) {
    const T* rec = TableConfigs::get<T>(id);
    // On a miss `out` is left untouched, so the caller can put the plain number there instead.
    if (rec == nullptr) return false;
    out.push_back(rec->Name);
    return true;
}

// The names a table id stands for (two for a stage: name and difficulty), or false when the
// suffix names no table or the record is missing.
bool tableNames(int id, bool stageAllowed, std::vector<std::string>& out) {
    // The last four digits of an id select its table: 250110 % 10000 = 110 reads an item name.
    switch (id % 10000) {
        case 110: return nameOf<config::item::BaseItemConfig>(id, out);
        case 111: return nameOf<config::item::HeadIconConfig>(id, out);
        case 162: return nameOf<config::achieve::AchievementConfig>(id, out);
        case 170: return nameOf<config::skill::EnhanceConfig>(id, out);
        case 220: return nameOf<config::fight::FightLevelConfig>(id, out);
        case 280: return nameOf<config::hero::HeroSelectConfig>(id, out);
        case 334: {
            // Inside an id list one entry may yield just one name, so stages are refused there and
            // appear as numbers.
            if (!stageAllowed) return false;
            const auto* stage = TableConfigs::get<config::petfight::PveStageConfig>(id);
            if (stage == nullptr) return false;
            out.push_back(stage->Name);
            const int d = stage->Difficulty;
            // Difficulty 1 to 3 maps to index 0 to 2. Any other value adds an empty string, so a
            // stage still fills two parameters and the later placeholders do not shift.
            out.push_back(d >= 1 && d <= 3 ? TextConfigLoader::s_pInstance.getTextByID(NoticeMgr::kDifficultyTexts[d - 1])
                                           : std::string());
            return true;
        }
        default: return false;
    }
}

// Commas go between entries only: "a" and "b" give "a,b", and an empty list gives an empty string.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ',';
        out += parts[i];
    }
    return out;
}

void collectParams(const SSystemNotice& notice, std::vector<std::string>& params) {
    // The nickname, when sent, takes the first placeholder, ahead of the cells.
    if (notice.has_nickname()) params.push_back(notice.nickname());
    for (const auto& cell : notice.paramcells()) {
        switch (cell.paramtype()) {
            case SSystemNotice::ParamType_1:
                // A failed lookup has added nothing, so the number stands in alone. A stage found
                // here adds two parameters from a single cell.
                if (!cell.isreadtable() || !tableNames(cell.iparam(), true, params))
                    params.push_back(std::to_string(cell.iparam()));
                break;
            case SSystemNotice::ParamType_2: params.push_back(cell.sparam()); break;
            case SSystemNotice::ParamType_3: {
                // The whole list becomes one parameter. An id that resolves and one that does not
                // can be mixed, as in "Sword,7".
                std::vector<std::string> parts;
                for (int v : cell.aiparam()) {
                    std::vector<std::string> name;
                    if (cell.isreadtable() && tableNames(v, false, name))
                        parts.push_back(name.front());
                    else
                        parts.push_back(std::to_string(v));
                }
                params.push_back(join(parts));
                break;
            }
            case SSystemNotice::ParamType_4:
                params.push_back(join(std::vector<std::string>(cell.asparam().begin(), cell.asparam().end())));
                break;
            case SSystemNotice::ParamType_6: params.push_back(NoticeMgr::durationText(cell.iparam())); break;
            default: break;
        }
    }
}

// formatText takes separate arguments, hence one case per count. `p` must hold at least `n`
// entries, which buildText() checks beforehand; surplus entries are ignored.
std::string fill(const std::string& t, const std::vector<std::string>& p, int n) {
    auto* f = TextFormatUtil::getSingleton();
    switch (n) {
        case 1: return f->formatText(t, p[0]);
        case 2: return f->formatText(t, p[0], p[1]);
        case 3: return f->formatText(t, p[0], p[1], p[2]);
        case 4: return f->formatText(t, p[0], p[1], p[2], p[3]);
        case 5: return f->formatText(t, p[0], p[1], p[2], p[3], p[4]);
        case 6: return f->formatText(t, p[0], p[1], p[2], p[3], p[4], p[5]);
        case 7: return f->formatText(t, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
        default: return t;
    }
}

}  // namespace

NoticeMgr* NoticeMgr::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new NoticeMgr();
        s_instance->init();
    }
    return s_instance;
}

void NoticeMgr::destroyInstance() {
    if (s_instance == nullptr) return;
    // end() comes before the delete because the registration still carries the object's address.
    s_instance->end();
    delete s_instance;
    s_instance = nullptr;
}

void NoticeMgr::init() {
    // A non-zero token means "registered", so a second init() does nothing.
    if (m_token != 0) return;
    m_handlerId = zeph::net::ProtocolMap::idOf<SSystemNotice>();
    // The token stays 0 on this path, so end() has nothing to undo and a later init() tries again.
    if (m_handlerId < 0) {
        engine::log("NoticeMgr: SSystemNotice has no protocol id; notices are not received");
        return;
    }
    // The banners poll what it keeps.
    m_registration = data::LogicLink::on<SSystemNotice>(engine::doors::key(), this, &NoticeMgr::processNotice);
    m_token = m_registration.token;
}

void NoticeMgr::end() {
    if (m_token == 0) return;
    data::LogicLink::off(engine::doors::key(), m_registration);
    m_token = 0;
}

void NoticeMgr::processSSystemNotice(pto::Message* message, zeph::net::PtoWatcher*) {
    if (const auto* notice = pto::message_cast<SSystemNotice>(message)) processNotice(*notice);
}

std::string NoticeMgr::durationText(int32_t seconds) {
    if (seconds < 0) return " ";
    // Shows the largest non-zero unit and what follows it, down to three values: 93784 seconds is
    // 1 day, 2 hours, 3 minutes, and the last 4 seconds are dropped. 3725 gives 1 hour, 2 minutes,
    // 5 seconds.
    const int d = seconds / 86400, h = (seconds / 3600) % 24, m = (seconds / 60) % 60, s = seconds % 60;
    auto* f = TextFormatUtil::getSingleton();
    const auto& texts = TextConfigLoader::s_pInstance;
    if (d > 0) return f->formatText(texts.getTextByID(kDurationTexts[0]), d, h, m);
    if (h > 0) return f->formatText(texts.getTextByID(kDurationTexts[1]), h, m, s);
    if (m > 0) return f->formatText(texts.getTextByID(kDurationTexts[2]), m, s);
    return f->formatText(texts.getTextByID(kDurationTexts[3]), s);
}

bool NoticeMgr::buildText(const SSystemNotice& notice, std::string& text) {
    // Content from the server wins over the template: the notice id is not looked at when both are
    // sent.
    if (notice.has_content()) {
        // Raw bytes from the server: never shown unless they are text.
        if (!tresk::utf8::isValid(notice.content())) {
            engine::log("NoticeMgr: notice content is not valid UTF-8; dropped");
            return false;
        }
        text = notice.content();
        return true;
    }
    const auto* rec = TableConfigs::get<config::common::NoticeConfig>(static_cast<int>(notice.noticeid()));
    if (rec == nullptr) {
        engine::log("NoticeMgr: no notice template %u; dropped", notice.noticeid());
        return false;
    }
    const int n = rec->ParamCount;
    // A template without parameters is used as it stands, whatever parameters the notice brings.
    if (n == 0) {
        text = rec->Content;
        return true;
    }
    std::vector<std::string> params;
    collectParams(notice, params);
    // Counted after expansion, so a stage cell counts as two. Too few parameters reject the
    // notice, because fill() would read past the end; extra ones are accepted.
    if (n < 0 || n > kMaxTemplateParams || params.size() < static_cast<size_t>(n)) {
        engine::log("NoticeMgr: notice %u wants %d parameters, has %zu; dropped", notice.noticeid(), n, params.size());
        data::showTip(engine::doors::key(), kParamCountError);
        return false;
    }
    text = fill(rec->Content, params, n);
    return true;
}

void NoticeMgr::processNotice(const SSystemNotice& notice) {
    if (!notice.has_noticeid() && !notice.has_content()) return;
    // Reach 4 goes to the panel whatever the notice type says.
    const int channel = notice.noticereach() == 4 ? kPanelChannel : static_cast<int>(notice.noticetype());
    // The type comes from the server and is used as an array index below.
    if (channel < 0 || channel >= kChannelCount) return;
    NoticeInfo info;
    info.reach = notice.noticereach();
    // On failure nothing has been queued yet, so the channel stays as it was.
    if (!buildText(notice, info.text)) return;
    if (notice.has_noticelvl()) info.priority = notice.noticelvl();
    const std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // Applied after the server's level, so it overrides it. The test for an empty own id keeps an
    // empty guid from matching before the role is known.
    if (notice.has_guid() && !self.empty() && notice.guid() == self) info.priority = kOwnPriority;
    if (notice.has_playtimes()) info.playTimes = notice.playtimes();
    if (notice.has_playinterval()) info.playInterval = notice.playinterval();
    if (notice.has_validtime()) info.validTime = notice.validtime();
    info.createTime = getCurrTime();
    m_contentLists[channel].push_back(std::move(info));
    // Sorting and trimming follow the insertion, so when the list is full the new notice itself
    // may be the one dropped.
    checkNoticeList(channel);
}

void NoticeMgr::AddGoldenHornNotice(const std::string& text) {
    NoticeInfo info;
    info.text = text;
    auto& list = m_contentLists[kHornChannel];
    list.push_back(std::move(info));
    // Only the newest horn message waits; the older one becomes the current, unshown.
    if (list.size() >= 2) popFrontContent(kHornChannel);
}

void NoticeMgr::checkNoticeList(int channel) {
    if (channel < 0 || channel >= kChannelCount) return;
    auto& list = m_contentLists[channel];
    const int64_t now = getCurrTime();
    list.remove_if([now](const NoticeInfo& n) {
        // Times are in milliseconds and validTime in seconds: with 10, a notice is dropped once
        // more than 10000 ms have passed. 0 or less never expires while pending. The 64-bit cast
        // keeps the product from overflowing.
        return n.validTime > 0 && now - n.createTime > static_cast<int64_t>(n.validTime) * 1000;
    });
    // Sorted first, so the cap drops the lowest priority (the newest among equals), never the
    // notice at the head.
    list.sort([](const NoticeInfo& a, const NoticeInfo& b) { return a.priority > b.priority; });
    while (list.size() > kMaxPending) list.pop_back();
}

// Hands out the live list, so changes by the caller take effect. A reference must always be
// returned, so the channel is clamped here where other methods just return.
std::list<NoticeInfo>& NoticeMgr::getContentList(int channel) { return m_contentLists[clampChannel(channel)]; }

NoticeInfo& NoticeMgr::getCurNotice(int channel) {
    channel = clampChannel(channel);
    const int64_t elapsed = getCurrTime() - m_lastShowTime[channel];
    // Reading has a side effect: a current notice shown too long ago is reset first. Channels
    // other than 1, 2 and the horn are not timed out here.
    if (((channel == 1 || channel == 2) && elapsed >= kForgetMs) || (channel == kHornChannel && elapsed >= kHornForgetMs))
        resetCurrent(channel);
    return m_curNotice[channel];
}

void NoticeMgr::resetCurrent(int channel) { m_curNotice[channel] = emptyCurrent(); }

bool NoticeMgr::playLastNotice(int channel, bool inBattle) {
    channel = clampChannel(channel);
    NoticeInfo& cur = m_curNotice[channel];
    // In battle only a notice with reach 1 may repeat. One that is refused is reset below, not
    // postponed until the battle ends.
    const bool sceneAllows = !inBattle || cur.reach == 1;
    const int64_t age = getCurrTime() - cur.createTime;
    // The first showing counts as a play: 3 allows two repeats, going 3, 2, 1, and then the notice
    // is reset. Here validTime 0 leaves no time to repeat, while for a pending notice it means no
    // expiry.
    if (!cur.text.empty() && cur.playTimes > 1 && sceneAllows && age <= static_cast<int64_t>(cur.validTime) * 1000) {
        --cur.playTimes;
        return true;
    }
    resetCurrent(channel);
    return false;
}

void NoticeMgr::popFrontContent(int channel) {
    if (channel < 0 || channel >= kChannelCount) return;
    auto& list = m_contentLists[channel];
    if (list.empty()) return;
    m_lastShowTime[channel] = getCurrTime();
    // Moved out before pop_front() destroys the entry. The previous current notice is overwritten,
    // even if it had repeats left.
    m_curNotice[channel] = std::move(list.front());
    list.pop_front();
}

int64_t NoticeMgr::getLastShowTime(int channel) const {
    // An unknown channel reads as 0, the same as a time stamp of zero.
    return channel >= 0 && channel < kChannelCount ? m_lastShowTime[channel] : 0;
}

void NoticeMgr::setLastShowTime(int64_t time, int channel) {
    if (channel >= 0 && channel < kChannelCount) m_lastShowTime[channel] = time;
}

void NoticeMgr::setBannerShow(int channel, BannerShow show) {
    if (channel >= 0 && channel < kChannelCount) m_banner[channel] = std::move(show);
}

void NoticeMgr::clearBannerShows() { m_banner.fill(BannerShow()); }

// Milliseconds, as the checks that multiply validTime by 1000 require.
int64_t NoticeMgr::getCurrTime() { return CTimeMgr::Instance()->GetCurTime(); }

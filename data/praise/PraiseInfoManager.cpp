/*
 * Requests a range of a player's praise list and keeps the answers as pages of up to ten lines.
 * init hooks processSSendPraiseList to the logic link; sendGetPraiseList only queues a request, so
 * the lines arrive later through that handler, which fills the page and fires PraiseListUpdate.
 * Pages are keyed by number alone, not by user, so two players' pages would mix unless clear runs
 * between them.
 */
#include "data/praise/PraiseInfoManager.h"

#include <algorithm>

#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

PraiseInfoManager PraiseInfoManager::s_Instance;

PraiseInfoManager::~PraiseInfoManager() { unregisterHandlers(); }

void PraiseInfoManager::clear() {
    m_pages.clear();
    m_totalNum = 0;
    data::fireEvent(&LogicEventSystem::PraiseListUpdate);
}

void PraiseInfoManager::init() {
    // Dropping the old registration first keeps a repeated init from leaving two handlers.
    unregisterHandlers();
    m_handler = data::LogicLink::on(engine::doors::key(), this, &PraiseInfoManager::processSSendPraiseList);
}

void PraiseInfoManager::unregisterHandlers() { data::LogicLink::off(engine::doors::key(), m_handler); }

bool PraiseInfoManager::sendGetPraiseList(const std::string& userId, int rankBegin, int rankEnd) {
    pto::friends::CGetPraiseList m;
    m.set_userid(userId);
    m.set_rankbegin(static_cast<uint32_t>(std::max(rankBegin, 0)));
    m.set_rankend(static_cast<uint32_t>(std::max(rankEnd, 0)));
    if (data::LogicLink::send(m)) return true;
    engine::log("PraiseInfoManager: praise list request not sent");
    data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kTextNotSent));
    return false;
}

void PraiseInfoManager::processSSendPraiseList(const pto::friends::SSendPraiseList& m) {
    m_totalNum = static_cast<int32_t>(std::min<uint32_t>(m.praiseusernum(), INT32_MAX));
    // In 64 bits: a rank near the top of the unsigned range must not wrap to a low page.
    const int64_t page = (static_cast<int64_t>(m.rankbegin()) + 9) / 10;
    // Ranks 1 to 10 land on page 1 and 11 to 20 on page 2: (11 + 9) / 10 = 2. A begin rank of 0
    // gives page 0.
    auto& slot = m_pages[page];
    if (!slot) slot = std::make_unique<PraisePageInfo>();
    const int count = std::min(m.praiseuserinfos_size(), PraisePageInfo::kLines);
    slot->count = count;
    // Runs over all ten lines, not just count, so a page received again with fewer entries has its
    // old tail overwritten by default lines.
    for (int i = 0; i < PraisePageInfo::kLines; ++i) {
        PraiseLineInfo line;
        if (i < count) {
            const auto& e = m.praiseuserinfos(i);
            line.userId = e.praiseuserid();
            line.nickName = e.nickname();
            line.praiseNum = static_cast<int32_t>(std::min<uint32_t>(e.praisenum(), INT32_MAX));
            // Packed head and frame ids, kept bit for bit: a frame id of 0x8000 or above sets the top bit.
            line.headIcon = static_cast<int32_t>(e.headicon());
            line.customHeadIcon = e.customheadicon();
            line.vipLevel = static_cast<int32_t>(std::min<uint32_t>(e.viplevel(), INT32_MAX));
            line.frozen = e.frozen();
        }
        slot->lines[static_cast<size_t>(i)] = std::move(line);
    }
    data::fireEvent(&LogicEventSystem::PraiseListUpdate);
}

bool PraiseInfoManager::getHaveInfoByPage(int64_t page) const {
    const PraisePageInfo* p = getPraiseInfoByPage(page);
    return p != nullptr && p->count > 0;
}

// The pointer stays valid until clear; a later answer for the same page rewrites the object in
// place.
const PraisePageInfo* PraiseInfoManager::getPraiseInfoByPage(int64_t page) const {
    auto it = m_pages.find(page);
    return it != m_pages.end() ? it->second.get() : nullptr;
}

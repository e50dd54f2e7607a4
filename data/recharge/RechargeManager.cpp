/*
 * Asks the server for the store's lists and pay data, keeps the answers in one shared instance and
 * fires RechargeOpen so that pages read them from there. Purchases run beside this: a request goes
 * out, its answer is parked in m_pendingOrder, and OrderResponseToSDK hands it to the platform, at
 * once for a bound account or later for a visitor. Queued purchases carry a key that pairs each
 * answer with its entry, which is what makes resending possible. Answers arrive through the
 * handlers that init() registers, so it must run before a request is sent.
 */
#include "data/recharge/RechargeManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "data/Neighbours.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"

namespace {

constexpr int kWaitText = 10901;
constexpr int kBindAccountText = 10909;
constexpr int kBindAccountYes = 10910;
constexpr int kClosedText = 10914;
constexpr int kVisitorDelayText = 10915;
constexpr int kTextNotSent = 3004;

const char* text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }
data::DeviceNeighbour& device() { return data::Neighbour<data::DeviceNeighbour>::get(); }

void fireRechargeOpen(int page) {
    IntArgs args;
    args.value = page;
    data::fireEvent(&LogicEventSystem::RechargeOpen, args);
}

// A strict order, as std::sort requires: lower weight first, then lower product id. Weight and id
// pairs (2, 9), (2, 4), (1, 30) end up as 30, 4, 9.
bool productLess(const pto::recharge::RechargeFiledItem& a, const pto::recharge::RechargeFiledItem& b) {
    if (a.showweight() != b.showweight()) return a.showweight() < b.showweight();
    return a.productid() < b.productid();
}

}  // namespace

int32_t SRechargeInfo::s_iKey = 0;

RechargeManager RechargeManager::s_Instance;

RechargeManager::~RechargeManager() { unregisterHandlers(); }

// The handlers and the watch hold this object's address, so both are released here before it is
// destroyed. Calling it twice does no harm, since the list is emptied.
void RechargeManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
    m_closedWatch.stop();
}

void RechargeManager::init() {
    // Drops earlier registrations first, so a second init() does not have each answer handled
    // twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RechargeManager::processSGetRechargeFields));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RechargeManager::processSOrderResponse));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RechargeManager::processSRecharegeData));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RechargeManager::processSPaySuccessNotice));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &RechargeManager::processSLimitGiftRewardTaken));
    // The page's answers go with a dropped connection: its wait ends there.
    m_closedWatch.start(engine::doors::key(), [this] { endWait(); });
}

// Forgets what belongs to the account. The delayed purchases and the answered keys stay: each
// queued entry names its own account and waits for that login, and the answered keys must go on
// stopping repeated answers.
void RechargeManager::clear() {
    m_listsReceived = false;
    m_rechargeItems.clear();
    m_limitGiftItems.clear();
    m_overflowItems.clear();
    m_preOrderItems.clear();
    m_battlePassItems.clear();
    // Also turns `received` off, so the next OpenRecharge asks for the pay data again.
    m_rechargeData = RechargeData();
    m_quietClosedReply = true;
    // The next account must not be shown this one's month card or pay for its order.
    m_pendingOrder.reset();
    m_monthCardWindowPending = false;
    endWait();
    // Page 1, the lobby's own refresh: the open store pages redraw, none opens.
    fireRechargeOpen(1);
}

// Searches by the overflow gift id, not the product id. The pointer goes into m_overflowItems and
// is dead once a new list answer or clear() empties that vector, so it must not be kept.
const pto::recharge::RechargeFiledItem* RechargeManager::getOverFlowRechagerItemById(int id) const {
    for (const auto& item : m_overflowItems)
        if (item.overflowgiftid() == id) return &item;
    return nullptr;
}

int RechargeManager::getRechargePayTimes(int productId) const {
    for (const auto& f : m_rechargeData.payFields)
        if (f.fieldid() == productId) return f.paytimes();
    return 0;
}

// Seconds left on the game's clock: an end of 1,000 at time 940 gives 60. The result is zero or
// negative once the card has run out, and far below zero while no data has come.
int64_t RechargeManager::getMonthCardLeftTime() const {
    struct timeval tv;
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    return m_rechargeData.monthCardEnd - static_cast<int64_t>(tv.tv_sec);
}

// An unknown money type gives an empty string. Type 3 shortens large prices: 999.5 keeps two
// decimals, 12,345 prints as 12 with text 13998, and 3,000,000 as 3 with text 13999. The shortened
// figure is rounded, so 999,999 shows as 1000 with text 13998.
std::string RechargeManager::PriceToString(int moneyType, float price) {
    char buf[256];
    buf[0] = '\0';
    const double p = price;
    switch (moneyType) {
    case 1: std::snprintf(buf, sizeof buf, "%s%.0f", text(13000), p); break;
    case 2: std::snprintf(buf, sizeof buf, "%s%.2f", text(13001), p); break;
    case 3:
        // The truncated price compared with the ranges, without converting a huge float.
        if (price > -1000.0f && price < 1000.0f) {
            std::snprintf(buf, sizeof buf, "%.2f %s", p, text(13002));
        } else if (price > -1000000.0f && price < 1000000.0f) {
            std::snprintf(buf, sizeof buf, "%.0f%s %s", static_cast<double>(price / 1000.0f), text(13998), text(13002));
        } else {
            std::snprintf(buf, sizeof buf, "%.0f%s %s", static_cast<double>(price / 1000000.0f), text(13999),
                          text(13002));
        }
        break;
    case 4: std::snprintf(buf, sizeof buf, "%.0f %s", p, text(13003)); break;
    case 5: std::snprintf(buf, sizeof buf, "%.0f %s", p, text(13004)); break;
    default: break;
    }
    return buf;
}

// Both the list requests and the order requests take their region from here, so products are asked
// for and bought under the same one.
int RechargeManager::rechargeRegion() {
    return device().isJapaneseRecharge() ? device().getJapaneseRechargeRegion() : device().getSDKRegion();
}

std::string RechargeManager::currentUserId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

// Each missing part, lists or pay data, is asked for on its own, and `answers` counts the
// requests: two on a first opening, one when the other part is held. With nothing missing the
// event fires at once and no wait starts. An empty m_rechargeItems counts as missing even after an
// answer came.
bool RechargeManager::OpenRecharge(int page, bool force) {
    bool sent = false;
    bool refused = false;
    int answers = 0;
    if (!m_listsReceived || force || m_rechargeItems.empty()) {
        pto::recharge::CGetRechargeFields m;
        m.set_region(rechargeRegion());
        m.set_type(page);
        // Gathered with |= so that a refusal here does not stop the second request from being
        // tried; one refusal is enough to report failure.
        refused |= !data::LogicLink::send(m);
        sent = true;
        ++answers;
    }
    if (!m_rechargeData.received) {
        pto::recharge::CGetRechargeData m;
        m.set_askparam(page);
        refused |= !data::LogicLink::send(m);
        ++answers;
    } else if (!sent) {
        fireRechargeOpen(page);
        return true;
    }
    if (refused) {
        // No answer will come: no waiting box. Page 1 is the lobby's own refresh, not a player's.
        engine::log("RechargeManager: the store's lists were not asked for (page %d)", page);
        if (page != 1) data::showTip(engine::doors::key(), text(kTextNotSent));
        return false;
    }
    if (page == 2) {
        // A wait still running from an earlier press is told as ended before the new count
        // replaces it, so each start told has its own end.
        endWait();
        m_waitAnswers = answers;
        tellWait(true);
    }
    return true;
}

bool RechargeManager::AskRechargeLists(int page, bool fresh) {
    // Clearing the flag, rather than passing force, means that if the request is refused the next
    // call asks again too.
    if (fresh) s_Instance.m_listsReceived = false;
    return s_Instance.OpenRecharge(page, false);
}

// A direct purchase: no ipaparam is set, so it has no entry in the delayed queue and this request
// is not resent by DoDelayRecharge.
bool RechargeManager::SendRechargeCmd(int productId, int price, const std::string& memoText) {
    pto::recharge::COrderRequest m;
    m.set_productid(productId);
    m.set_price(price);
    m.set_sdkversion(device().getSDKVersion());
    m.set_sdkmemo(device().getSDKMemo(memoText, std::to_string(price)));
    m.set_region(rechargeRegion());
    m.set_bindaccount(!data::StoreSlots::sceneManager().isVisitor());
    return data::LogicLink::send(m);
}

bool RechargeManager::SendRechargeCmd(const std::string& proid, int price, int key, const std::string& memoText) {
    pto::recharge::COrderRequest m;
    m.set_sdkversion(device().getSDKVersion());
    m.set_sdkmemo(device().getSDKMemo(memoText, std::to_string(price)));
    m.set_region(rechargeRegion());
    m.set_proid(proid);
    // The key ties the answer to its queue entry; processSOrderResponse looks it up there.
    m.set_ipaparam(key);
    m.set_bindaccount(!data::StoreSlots::sceneManager().isVisitor());
    return data::LogicLink::send(m);
}

void RechargeManager::PushBackDelayRechargeInfos(const std::string& proid, int price, const std::string& memoText) {
    SRechargeInfo info;
    info.proid = proid;
    info.price = price;
    info.text = memoText;
    info.key = SRechargeInfo::s_iKey++;
    info.userId = currentUserId();
    // Queued before sending, so the answer finds its entry. In other scenes it just waits for a
    // later DoDelayRecharge.
    m_delayRechargeInfos.push_back(info);
    const int scene = data::StoreSlots::sceneType();
    if (scene != data::kSceneBattle && scene != data::kSceneLobby) return;
    // Sent now; one a closed connection lost goes again at the next login.
    DoDelayRecharge();
}

// Sends the account's whole queue, not just the newest entry. If key 0 is still unanswered when
// key 1 is added, key 0 goes out a second time; the answered-key check then ignores its second
// answer. Entries leave the queue on an answer, not on a send, so a failed send is simply tried
// again later.
void RechargeManager::DoDelayRecharge() {
    if (m_delayRechargeInfos.empty()) return;
    const std::string user = currentUserId();
    if (!data::StoreSlots::sceneManager().isVisitor()) {
        // Only the logged-in account's purchases: another account's wait for its own login.
        for (const auto& info : std::vector<SRechargeInfo>(m_delayRechargeInfos))
            if (info.userId == user) SendRechargeCmd(info.proid, info.price, info.key, info.text);
        return;
    }
    // A visitor's queued purchases are not sent: the box explains and this account's entries are
    // dropped, while those of other accounts stay.
    data::StoreNotices<data::InfoBoxNotice>::post(engine::doors::key(), {text(kVisitorDelayText)});
    std::erase_if(m_delayRechargeInfos, [&](const SRechargeInfo& info) { return info.userId == user; });
}

void RechargeManager::tellWait(bool out) {
    const std::string wait = text(kWaitText);
    data::StoreNotices<data::RechargeWaitNotice>::post(engine::doors::key(), {out, wait});
}

// Silent when no wait is running, so the closed-store, dropped-connection and clear() paths can
// each call it without telling an end twice.
void RechargeManager::endWait() {
    if (m_waitAnswers == 0) return;
    m_waitAnswers = 0;
    tellWait(false);
}

void RechargeManager::pageAnswered(int page) {
    if (page != 2 || m_waitAnswers == 0) return;
    // With two requests out, the first answer lowers the count to 1 and the wait goes on; the
    // second ends it.
    if (--m_waitAnswers == 0) tellWait(false);
}

void RechargeManager::processSGetRechargeFields(const pto::recharge::SGetRechargeFields& message) {
    // A closed store opens no page, whichever was asked: the page's wait ends with it.
    if (!message.openrecharge()) endWait();
    else pageAnswered(message.type());
    if (!message.openrecharge()) {
        // The next OpenRecharge will ask again instead of showing held lists as current.
        m_listsReceived = false;
        // The first closed reply after start or clear() gives no tip; later ones do. An open reply
        // in between does not use up that silence.
        if (!m_quietClosedReply) data::showTip(engine::doors::key(), text(kClosedText));
        m_quietClosedReply = false;
        return;
    }
    m_listsReceived = true;
    // An open reply without items keeps the lists already held. One with items replaces all five
    // together, so a kind it does not mention ends up empty.
    if (message.rechargeitem_size() > 0) {
        m_rechargeItems.clear();
        m_limitGiftItems.clear();
        m_overflowItems.clear();
        m_preOrderItems.clear();
        m_battlePassItems.clear();
        for (const auto& item : message.rechargeitem()) {
            switch (item.rechargefieldtype()) {
            case kLimitGiftKind: m_limitGiftItems.push_back(item); break;
            case kOverflowKind: m_overflowItems.push_back(item); break;
            case kPreOrderKind: m_preOrderItems.push_back(item); break;
            case kBattlePassKind: m_battlePassItems.push_back(item); break;
            default: m_rechargeItems.push_back(item); break;
            }
        }
    }
    for (auto* list : {&m_rechargeItems, &m_limitGiftItems, &m_overflowItems, &m_preOrderItems, &m_battlePassItems})
        std::sort(list->begin(), list->end(), productLess);
    fireRechargeOpen(message.type());
}

void RechargeManager::processSRecharegeData(const pto::recharge::SRecharegeData& message) {
    pageAnswered(message.askparam());
    m_rechargeData.payFields.assign(message.payfields().begin(), message.payfields().end());
    m_rechargeData.gainFirstPay = message.gainfirstpay();
    m_rechargeData.receiveFirstPay = message.receivefirstpay();
    struct timeval tv;
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    const int64_t now = tv.tv_sec;
    // The server sends time left, stored here as an end time in seconds so it needs no ticking
    // down. At now = 1,000 a surplus of 90,500 gives 1,090; the remainder is cut off.
    m_rechargeData.monthCardEnd = now + message.monthcardsurplustime() / 1000;
    m_rechargeData.yearCardEnd = now + message.yearcardsurplustime() / 1000;
    m_rechargeData.received = true;
    fireRechargeOpen(message.askparam());
}

void RechargeManager::processSOrderResponse(const pto::recharge::SOrderResponse& message) {
    if (message.has_ipaparam()) {
        const int32_t key = message.ipaparam();
        // A negative key carries no order to pay: it empties this account's queue and stops there.
        if (key < 0) {
            // Another account's purchases wait for that account's login.
            const std::string user = currentUserId();
            std::erase_if(m_delayRechargeInfos, [&](const SRechargeInfo& info) { return info.userId == user; });
            return;
        }
        // A resent purchase can be answered twice; only the first answer may reach the SDK, or the
        // player would be asked to pay again. A key that is neither answered nor queued still goes
        // on to payment.
        if (m_answeredRechargeInfos.count(key) != 0) return;
        auto it = std::find_if(m_delayRechargeInfos.begin(), m_delayRechargeInfos.end(),
                               [key](const SRechargeInfo& info) { return info.key == key; });
        if (it != m_delayRechargeInfos.end()) {
            m_answeredRechargeInfos[key] = *it;
            m_delayRechargeInfos.erase(it);
        }
    }
    // Held as a copy because a visitor's order outlives this message. It stays until
    // OrderResponseToSDK runs, a newer order replaces it or clear() drops it.
    m_pendingOrder = std::make_unique<pto::recharge::SOrderResponse>(message);
    if (!data::StoreSlots::sceneManager().isVisitor()) {
        OrderResponseToSDK();
        return;
    }
    data::StoreNotices<data::BindAccountBoxNotice>::post(engine::doors::key(), {text(kBindAccountText), text(kBindAccountYes)});
}

void RechargeManager::TakeRechargeOffer(int page) {
    // Outside the lobby the Yes asks for that page's lists, whatever lists are held: held ones
    // may be another page's, and a Yes that asked nothing would do nothing at all.
    if (!data::StoreNotices<data::RechargeOfferNotice>::post(engine::doors::key(), {page})) AskRechargeLists(page, true);
}

bool RechargeManager::TakeBindOffer() { return data::StoreNotices<data::BindChannelNotice>::post(engine::doors::key(), {}); }

void RechargeManager::OrderResponseToSDK() {
    if (!m_pendingOrder) return;
    // A copy, since VQUnionPay takes a changeable order; `reply` refers into m_pendingOrder
    // itself.
    pto::recharge::CPOrder order = m_pendingOrder->cporder();
    const auto& reply = *m_pendingOrder;
    const std::string& user = RoleInfoManager::s_Instance.m_selfInfo.userId;
    engine::log("RechargeManager::processSOrderResponse() has=%d, payType=%d", reply.has_paytype() ? 1 : 0,
                reply.paytype());
    engine::log("RechargeManager::processSOrderResponse() has=%d, areaId=%d, uid=%s, roleId=%s, proId=%d, proName=%s, "
                "proNum=%d, price=%d, cpOrder=%s, proid=%s",
                reply.has_cporder() ? 1 : 0, order.areaid(), order.account().c_str(), user.c_str(), order.productid(),
                order.productname().c_str(), order.productnums(), order.price(), order.cporder().c_str(),
                order.proid().c_str());
    // The pay text is a payment credential: only its length reaches the log.
    engine::log("RechargeManager::processSOrderResponse() has=%d, vq2param length=%zu", reply.has_vq2param() ? 1 : 0,
                reply.vq2param().size());
    RoleInfoManager::s_Instance.m_selfInfo.areaId = order.areaid();
    // A missing pay type counts as the union one. The platform type passes the server's text on as
    // it is, and any other type makes no pay call, though the order is still dropped below.
    if (!reply.has_paytype() || reply.paytype() == PAY_TYPE_VQ_UNION) {
        VQUnionPay(order);
    } else if (reply.paytype() == PAY_TYPE_VQ_PLATFORM) {
        device().pay(reply.vq2param().c_str());
    }
    // Must come last: `reply` and GenerateAndroidPayJsonStr both read the pending order during the
    // pay call.
    m_pendingOrder.reset();
}

void RechargeManager::processSPaySuccessNotice(const pto::recharge::SPaySuccessNotice& message) {
    if (message.rechargefieldtype() != kMonthCardKind) return;
    // Shown by a lobby on the screen; otherwise at the lobby's next entry.
    if (!data::StoreNotices<data::MonthCardNotice>::post(engine::doors::key(), {})) m_monthCardWindowPending = true;
    data::StoreSlots::sceneManager().trackEvent("Month_card", "");
}

void RechargeManager::processSLimitGiftRewardTaken(const pto::recharge::SLimitGiftRewardTaken&) {
    // Marks the first gift as taken at once, so pages see it before the server's lists return; the
    // forced refresh below then replaces this local change.
    if (!m_limitGiftItems.empty()) {
        m_limitGiftItems.front().mutable_limitgift()->set_rewardtaked(true);
        data::fireEvent(&LogicEventSystem::LimitRechargeClose);
    }
    OpenRecharge(1, true);
}

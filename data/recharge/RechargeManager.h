#pragma once

// What the player can buy with real money and what was bought: the product lists, pay counts,
// first-recharge flags and card ends; the order flow that hands the server's order to the
// platform SDK, the queue of delayed purchases resent until answered, and price texts.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ClosedConnectionWatch.h"
#include "data/LogicLink.h"
#include "recharge/recharge.pb.h"

struct SRechargeInfo {
    std::string proid;
    int32_t price = 0;
    std::string text;
    int32_t key = 0;
    // The account it was queued under: only that account resends it.
    std::string userId;

    // The next key; never reset, so keys are unique in the process.
    static int32_t s_iKey;
};

class RechargeManager {
public:
    static constexpr int PAY_TYPE_VQ_UNION = 1;
    static constexpr int PAY_TYPE_VQ_PLATFORM = 2;
    static constexpr int PAY_TYPE_STANDALONE = 3;
    static constexpr int kMonthCardKind = 3;
    static constexpr int kLimitGiftKind = 7;
    static constexpr int kOverflowKind = 8;
    static constexpr int kPreOrderKind = 9;
    static constexpr int kBattlePassKind = 10;

    struct RechargeData {
        std::vector<pto::recharge::SRecharegeData_PayFields> payFields;
        bool gainFirstPay = true;
        bool receiveFirstPay = false;
        int64_t monthCardEnd = 0;
        int64_t yearCardEnd = 0;
        bool received = false;
    };

    static RechargeManager s_Instance;

    RechargeManager() = default;
    ~RechargeManager();

    void init();
    void clear();
    void unregisterHandlers();

    const pto::recharge::RechargeFiledItem* getOverFlowRechagerItemById(int id) const;
    int getRechargePayTimes(int productId) const;
    int64_t getMonthCardLeftTime() const;
    static std::string PriceToString(int moneyType, float price);

    // Asks for the lists a page needs, or fires the page's event at once when they are here;
    // false when a request was not queued (the tip is shown for any page but 1).
    bool OpenRecharge(int page, bool force);
    // The same for a recharge page a press asks for (2 the recharge window, 3 the limited gift);
    // `fresh` asks for the lists even when they are here (an offer's Yes: the page opens on the
    // server's lists of the moment, and the Yes always says so to the server).
    static bool AskRechargeLists(int page, bool fresh);
    // The player took a box's offer of that recharge page: the lobby asks for it and opens it (a
    // notice); with no lobby to take it, only the lists are asked for.
    static void TakeRechargeOffer(int page);
    // The visitor agreed to bind an account before paying: the binding window, inside the open
    // recharge window; false when none took it.
    static bool TakeBindOffer();
    // False when the order request was not queued on the connection.
    bool SendRechargeCmd(int productId, int price, const std::string& text);
    bool SendRechargeCmd(const std::string& proid, int price, int key, const std::string& text);
    // A purchase queued until its order answer: sent at once in the lobby or a battle, and again
    // by DoDelayRecharge, which the lobby calls on each login (what a closed connection carried
    // is lost with it).
    void PushBackDelayRechargeInfos(const std::string& proid, int price, const std::string& text);
    void DoDelayRecharge();
    void OrderResponseToSDK();

    void VQUnionPay(pto::recharge::CPOrder& order);
    std::string GenerateMemoJsonStr(pto::recharge::CPOrder& order);
    std::string GenerateAndroidPayJsonStr(pto::recharge::CPOrder& order);
    std::string GenerateIOSPayJsonStr(pto::recharge::CPOrder& order);

    void processSGetRechargeFields(const pto::recharge::SGetRechargeFields& message);
    void processSOrderResponse(const pto::recharge::SOrderResponse& message);
    void processSRecharegeData(const pto::recharge::SRecharegeData& message);
    void processSPaySuccessNotice(const pto::recharge::SPaySuccessNotice& message);
    void processSLimitGiftRewardTaken(const pto::recharge::SLimitGiftRewardTaken& message);

    std::vector<pto::recharge::RechargeFiledItem> m_rechargeItems;
    std::vector<pto::recharge::RechargeFiledItem> m_limitGiftItems;
    std::vector<pto::recharge::RechargeFiledItem> m_overflowItems;
    std::vector<pto::recharge::RechargeFiledItem> m_preOrderItems;
    std::vector<pto::recharge::RechargeFiledItem> m_battlePassItems;
    bool m_listsReceived = false;
    RechargeData m_rechargeData;
    std::unique_ptr<pto::recharge::SOrderResponse> m_pendingOrder;
    std::vector<SRechargeInfo> m_delayRechargeInfos;
    std::map<int32_t, SRechargeInfo> m_answeredRechargeInfos;
    bool m_monthCardWindowPending = false;
    bool m_quietClosedReply = true;

    // The recharge page's own request (page 2) is out: the answers to it (the lists and the
    // data, each page-2 only) end it, no other recharge answer; so do a closed store, a dropped
    // connection and clear(). Its start and end are told as data::RechargeWaitNotice.
    bool pageWaiting() const { return m_waitAnswers > 0; }

private:
    int m_waitAnswers = 0;
    void tellWait(bool out);
    void endWait();
    void pageAnswered(int page);
    static int rechargeRegion();
    static std::string currentUserId();

    std::vector<data::LogicLink::Registration> m_handlers;
    data::ClosedConnectionWatch m_closedWatch;
};

/*
 * Lists the ids of the six chat messages, looked up from their classes instead of written as
 * numbers, so that a test can loop over them.
 */
#pragma once

// The message classes the chat store handles.

#include <vector>

#include "chat/chat.pb.h"
#include "data/LogicLink.h"

namespace storetest {

inline std::vector<int> chatMessageIds() {
    using data::LogicLink;
    using namespace pto::chat;
    return {
        LogicLink::idOf<SSendMessage>(),          LogicLink::idOf<SSendSystemMsg>(),
        LogicLink::idOf<SChatData>(),             LogicLink::idOf<SChatTranslateInfo>(),
        LogicLink::idOf<SSetSelfFastChat>(),      LogicLink::idOf<SGetHistoryChatRecords>(),
    };
}

}  // namespace storetest

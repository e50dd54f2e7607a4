#pragma once

// The logic connection's two directions without a socket, for store tests: a message encoded,
// decoded by its registered id and handed to the handler table as the connection does, and the
// messages a send sink recorded, decoded back by class.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "net/ProtocolMap.h"

namespace tresk::testsupport {

template <class T>
void deliverEncoded(const T& message) {
    const int id = data::LogicLink::idOf<T>();
    ASSERT_GT(id, 0);
    std::unique_ptr<pto::Message> decoded(zeph::net::ProtocolMap::createProtocol(id));
    ASSERT_NE(decoded, nullptr);
    const std::string bytes = message.SerializePartialAsString();
    ASSERT_TRUE(decoded->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())));
    data::LogicLink::dispatch(engine::doors::key(), id, decoded.get());
}

// The recorded messages of class T, decoded; the others stay in `sent` (records with `id` and
// `bytes`).
template <class T, class Record>
std::vector<T> takeSentOf(std::vector<Record>& sent) {
    std::vector<T> out;
    const int id = data::LogicLink::idOf<T>();
    std::vector<Record> rest;
    for (const Record& s : sent) {
        if (s.id != id) {
            rest.push_back(s);
            continue;
        }
        T m;
        EXPECT_TRUE(m.ParseFromString(s.bytes));
        out.push_back(m);
    }
    sent = rest;
    return out;
}

}  // namespace tresk::testsupport

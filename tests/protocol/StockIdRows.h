#pragma once

// The stock rows of the message id table: each id with the class it names.

#include <vector>

#include "PtoAllMessages.h"

namespace ptotest {

struct IdRow {
    int id;
    const google::protobuf::MessageLite* prototype;
};

inline std::vector<IdRow> stockIdRows() {
    return {
#define PTO_MESSAGE(id, type) {id, &type::default_instance()},
#include "protocol/MessageIds.inc"
#undef PTO_MESSAGE
    };
}

}  // namespace ptotest

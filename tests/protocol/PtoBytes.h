#pragma once

// Byte-table helpers shared by the package tests: a message built in code must encode to the
// listed bytes and parse back to the same bytes; listed inputs must parse (or fail) as stated.

#include <google/protobuf/message_lite.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ptotest {

using google::protobuf::MessageLite;

inline std::string toHex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

// "08 0c 12 00" -> bytes; spaces are ignored, case does not matter.
inline std::string fromHex(std::string_view hex) {
    std::string out;
    int nibble = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        const int v = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        EXPECT_TRUE(v >= 0 && v < 16) << "bad hex digit in " << hex;
        if (nibble < 0) {
            nibble = v;
        } else {
            out += static_cast<char>(nibble * 16 + v);
            nibble = -1;
        }
    }
    EXPECT_LT(nibble, 0) << "odd number of hex digits in " << hex;
    return out;
}

// A message built in code and the bytes it must encode to.
struct Encoded {
    std::string name;
    std::shared_ptr<const MessageLite> msg;
    std::string hex;
};

template <class T, class Fill>
Encoded encoded(std::string name, Fill fill, std::string hex) {
    auto m = std::make_shared<T>();
    fill(*m);
    return {std::move(name), std::move(m), std::move(hex)};
}

// Encodes each message, compares with its bytes, then parses the bytes into a fresh message of
// the same class (a full parse, required fields checked) and expects the same bytes again.
inline void expectEncodings(const std::vector<Encoded>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.msg->SerializePartialAsString();
        EXPECT_EQ(toHex(bytes), toHex(fromHex(c.hex)));
        std::unique_ptr<MessageLite> back(c.msg->New());
        ASSERT_TRUE(back->ParseFromString(bytes));
        EXPECT_EQ(toHex(back->SerializePartialAsString()), toHex(bytes));
    }
}

// Bytes received for a class: they must parse completely and encode again as `out`.
struct Decoded {
    std::string name;
    const MessageLite* prototype;
    std::string in;
    std::string out;
};

inline void expectDecodings(const std::vector<Decoded>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MessageLite> m(c.prototype->New());
        ASSERT_TRUE(m->ParseFromString(fromHex(c.in)));
        EXPECT_EQ(toHex(m->SerializePartialAsString()), toHex(fromHex(c.out)));
    }
}

// Bytes received for a class that a full parse must refuse.
struct Rejected {
    std::string name;
    const MessageLite* prototype;
    std::string in;
};

inline void expectRejected(const std::vector<Rejected>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MessageLite> m(c.prototype->New());
        EXPECT_FALSE(m->ParseFromString(fromHex(c.in)));
    }
}

// Parses bytes into T, failing the test when the parse fails.
template <class T>
T parsed(std::string_view hex) {
    T m;
    EXPECT_TRUE(m.ParseFromString(fromHex(hex))) << hex;
    return m;
}

}  // namespace ptotest

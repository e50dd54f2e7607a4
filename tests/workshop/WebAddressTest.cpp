#include <gtest/gtest.h>

#include <string>

#include "workshop/model/WebAddress.h"

namespace {

TEST(WebAddress, LogLinesKeepOnlySchemeHostAndPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://store.example/up?token=secret", "https://store.example/up"},
        {"https://user:pass@store.example/up#frag", "https://store.example/up"},
        {"http://user@store.example", "http://store.example"},
        {"https://store.example/a@b", "https://store.example/a@b"},  // an @ in the path is the path's
        {"maps/7/1?sig=x", "maps/7/1"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(workshop::AddressForLog(url), shown) << url;
}

}  // namespace

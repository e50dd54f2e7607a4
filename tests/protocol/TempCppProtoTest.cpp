/*
 * Holds the temp_cpp messages to fixed wire bytes, both bare and inside a record frame. The framed
 * test looks up ids, so its fixture sets up the protocol registry before it and takes it down
 * after. The other tests pass default instances and hex strings to the shared helpers and use no
 * ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PtoBytes.h"
#include "net/Octets.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "protocol/PtoRegistry.h"
#include "temp_cpp/temp_cpp.pb.h"

namespace tempcppprototest {

using namespace pto::temp_cpp;
using namespace ptotest;

namespace {

// A local record file holds one frame, under the record's registered id.
template <class T>
std::string recordFile(const T& msg) {
    const int id = zeph::net::ProtocolMap::getProtocolTypeId(&T::default_instance());
    // The unique_ptr owns the raw pointer that toOctets returns. A null turns into the text "no
    // frame", so the failure shows as a string mismatch and not as a crash.
    std::unique_ptr<zeph::dataformat::Octets> frame(zeph::net::PtoHelper::toOctets(id, msg));
    if (!frame) return "no frame";
    std::string bytes;
    for (int i = 0; i < frame->getCount(); ++i) bytes += static_cast<char>((*frame)[i]);
    return toHex(bytes);
}

class TempCppRecordFile : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

}  // namespace

TEST_F(TempCppRecordFile, FramesUnderTheLocalIds) {
    LastMatchType page2;
    page2.set_page(2);
    EXPECT_EQ(recordFile(page2), "00 00 00 05 CF 42 44 08 02");
    // A zero that was set is still written, as 08 00: presence decides, not the value.
    LastMatchType page0;
    page0.set_page(0);
    EXPECT_EQ(recordFile(page0), "00 00 00 05 CF 42 44 08 00");

    ReplayFileInfoList replays;
    replays.set_matchversion("");
    replays.set_replayer("");
    EXPECT_EQ(recordFile(replays), "00 00 00 07 CF 42 45 0A 00 1A 00");

    // With no entries the payload is empty and the length counts the three id bytes alone. One
    // entry adds 0A 06 and its six bytes, so 3 + 8 gives 0B.
    CustomHeadIconList icons;
    EXPECT_EQ(recordFile(icons), "00 00 00 03 CF 42 46");
    auto* icon = icons.add_customheadiconlist();
    icon->set_url("u");
    icon->set_localpath("p");
    EXPECT_EQ(recordFile(icons), "00 00 00 0B CF 42 46 0A 06 0A 01 75 12 01 70");
}

TEST(TempCppProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<ReplayFileInfoList>(
            "ReplayFileInfoList with one replay",
            [](ReplayFileInfoList& m) {
                m.set_matchversion("1");
                auto* e = m.add_replayfileinfolist();
                // 300 takes two varint bytes: its low seven bits, 2C, with the continuation bit
                // make AC, then 300 >> 7 gives 02.
                e->set_time(300);
                e->set_filename("f");
            },
            "0A 01 31 12 06 08 AC 02 12 01 66"),
        encoded<CustomCoverMapInfoList>(
            "CustomCoverMapInfoList",
            [](CustomCoverMapInfoList& m) {
                m.add_mapid(1);
                m.add_coverdata()->mutable_covermain()->set_useiconurl(true);
            },
            "08 01 12 04 0A 02 10 01"),
        encoded<SettingInfo>(
            "SettingInfo with a float", [](SettingInfo& m) { m.set_musicvolume(0.5f); }, "15 00 00 00 3F"),
    });
}

TEST(TempCppProto, RejectsMissingRequiredFields) {
    expectRejected({
        {"ReplayFileInfoList without MatchVersion", &ReplayFileInfoList::default_instance(), "1A 00"},
        {"replay entry without Filename", &ReplayFileInfoList::default_instance(), "0A 00 12 02 08 01"},
        {"cover data without CoverMain", &CustomCoverMapInfoList::default_instance(), "12 02 12 00"},
        {"account entry without Valide", &AccountInfoList::default_instance(), "0A 04 0A 00 12 00"},
    });
}

TEST(TempCppProto, UnknownFieldIsKeptAfterTheKnownOnes) {
    // Field 2 arrives first but is written last, so the output is not a copy of the input.
    expectDecodings(
        {{"LastMatchType field 2", &LastMatchType::default_instance(), "10 05 08 03", "08 03 10 05"}});
}

}  // namespace tempcppprototest

#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "city/city.pb.h"

namespace cityprototest {

using namespace pto::city;
using namespace ptotest;

namespace {

constexpr const char* kOrigin = "0D 00 00 00 00 15 00 00 00 00";  // Point{0, 0}

std::string withOrigin(const std::string& before, const std::string& after = "") {
    return before + " " + kOrigin + (after.empty() ? "" : " " + after);
}

}  // namespace

TEST(CityProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CEnterCity>(
            "enter with no field", [](CEnterCity&) {}, ""),
        encoded<Point>(
            "floats are fixed 32-bit",
            [](Point& m) {
                m.set_x(1.0f);
                m.set_y(2.0f);
            },
            "0D 00 00 80 3F 15 00 00 00 40"),
        encoded<CMove>(
            "a Number of 2^32-1 is five bytes, never sign-extended",
            [](CMove& m) {
                m.set_number(4294967295u);
                m.mutable_curpos()->set_x(0);
                m.mutable_curpos()->set_y(0);
            },
            withOrigin("08 FF FF FF FF 0F 12 0A")),
        encoded<CStop>(
            "stop facing 90 degrees",
            [](CStop& m) {
                m.set_number(1);
                m.mutable_curpos()->set_x(0);
                m.mutable_curpos()->set_y(0);
                m.set_curdir(90);
            },
            withOrigin("08 01 12 0A", "18 5A")),
        encoded<CAction>(
            "action without position",
            [](CAction& m) {
                m.set_number(1);
                m.set_action(2);
            },
            "08 01 10 02"),
        encoded<SErrorCode>(
            "SErrorCode 2", [](SErrorCode& m) { m.set_code(ErrorCode_2); }, "08 02"),
    });
}

TEST(CityProto, EmptyBodiesParseOnlyWhereNothingIsRequired) {
    expectDecodings({
        {"CEnterCity", &CEnterCity::default_instance(), "", ""},
        {"CLeaveCity", &CLeaveCity::default_instance(), "", ""},
        {"SPlayerLeave", &SPlayerLeave::default_instance(), "", ""},
        {"SPlayerEnter", &SPlayerEnter::default_instance(), "", ""},
    });
    expectRejected({
        {"CMove", &CMove::default_instance(), ""},
        {"SMove", &SMove::default_instance(), ""},
        {"CStop", &CStop::default_instance(), ""},
        {"SStop", &SStop::default_instance(), ""},
        {"CAction", &CAction::default_instance(), ""},
        {"SAction", &SAction::default_instance(), ""},
        {"SEnterCity", &SEnterCity::default_instance(), ""},
    });
}

TEST(CityProto, IncompleteRecordsRejectTheWholeMessage) {
    expectRejected({
        {"Point with X alone", &Point::default_instance(), "0D 00 00 80 3F"},
        {"Point whose X came as a varint", &Point::default_instance(), "08 01 15 00 00 00 40"},
        {"arriving player in state 3", &SPlayerEnter::default_instance(),
         withOrigin("0A 11 0A 01 75 12 0A", "18 03")},
        {"own avatar without position", &SEnterCity::default_instance(), "0A 05 0A 01 75 18 01"},
        {"stop without direction", &CStop::default_instance(), withOrigin("08 01 12 0A")},
    });
    expectDecodings({
        {"arriving player in state 2", &SPlayerEnter::default_instance(),
         withOrigin("0A 11 0A 01 75 12 0A", "18 02"), withOrigin("0A 11 0A 01 75 12 0A", "18 02")},
    });
    Player p;
    ASSERT_TRUE(p.ParsePartialFromString(fromHex(withOrigin("0A 01 75 12 0A", "18 03"))));
    EXPECT_FALSE(p.has_state());
    EXPECT_EQ(p.state(), PLAYER_STATE_STAND);
}

TEST(CityProto, UnknownFieldsRepeatsAndRawBytes) {
    expectDecodings({
        {"field 20 follows field 4", &SMove::default_instance(), withOrigin("A0 01 07 08 01 12 01 75 1A 0A"),
         withOrigin("08 01 12 01 75 1A 0A", "A0 01 07")},
        {"user ids are bytes, not checked as text", &SPlayerLeave::default_instance(), "0A 02 FF FE",
         "0A 02 FF FE"},
        {"a second CurPos merges into the first", &CAction::default_instance(),
         "08 01 10 00 1A 05 0D 00 00 80 3F 1A 05 15 00 00 00 40",
         "08 01 10 00 1A 0A 0D 00 00 80 3F 15 00 00 00 40"},
        {"a second Number replaces the first", &CAction::default_instance(), "08 01 10 00 08 02",
         "08 02 10 00"},
    });
    SMove m;
    ASSERT_TRUE(m.ParseFromString(fromHex(withOrigin("A0 01 07 08 01 12 01 75 1A 0A"))));
    EXPECT_EQ(m.ByteSizeLong(), fromHex(withOrigin("08 01 12 01 75 1A 0A", "A0 01 07")).size());
}

}  // namespace cityprototest

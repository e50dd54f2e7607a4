#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/EncodingException.h"
#include "net/Encoding.h"
#include "net/Octets.h"

using zeph::dataformat::Encoding;
using zeph::dataformat::EncodingException;
using zeph::dataformat::Octets;

namespace {

std::vector<unsigned char> unread(const Octets& o) {
    std::vector<unsigned char> v;
    for (int i = 0; i < o.getCount(); ++i) v.push_back(o[i]);
    return v;
}

Octets fromBytes(const std::vector<unsigned char>& bytes) {
    Octets o;
    o.add(bytes.data(), 0, static_cast<int>(bytes.size()));
    return o;
}

struct WriteCase {
    const char* name;
    std::function<void(Octets*)> write;
    std::vector<unsigned char> bytes;
};

}  // namespace

TEST(OctetsEncoding, WritersProduceTheDocumentedBytes) {
    const std::vector<WriteCase> cases = {
        {"_packInt(0)", [](Octets* o) { Encoding::_packInt(0, o); }, {0x00}},
        {"_packInt(127)", [](Octets* o) { Encoding::_packInt(127, o); }, {0x7F}},
        {"_packInt(128)", [](Octets* o) { Encoding::_packInt(128, o); }, {0x80, 0x80}},
        {"_packInt(16383)", [](Octets* o) { Encoding::_packInt(16383, o); }, {0xBF, 0xFF}},
        {"_packInt(16384)", [](Octets* o) { Encoding::_packInt(16384, o); }, {0xC0, 0x40, 0x00}},
        {"_packInt(2097151)", [](Octets* o) { Encoding::_packInt(2097151, o); }, {0xDF, 0xFF, 0xFF}},
        {"_packInt(2097152)", [](Octets* o) { Encoding::_packInt(2097152, o); }, {0xE0, 0x20, 0x00, 0x00}},
        {"_packInt(268435455)",
         [](Octets* o) { Encoding::_packInt(268435455, o); },
         {0xEF, 0xFF, 0xFF, 0xFF}},
        {"_packInt(1000001)", [](Octets* o) { Encoding::_packInt(1000001, o); }, {0xCF, 0x42, 0x41}},
        {"_packInt(268435456)", [](Octets* o) { Encoding::_packInt(268435456, o); }, {0xF0, 0x10, 0, 0, 0}},
        {"_packInt(-1)", [](Octets* o) { Encoding::_packInt(-1, o); }, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"_packInt(6001)", [](Octets* o) { Encoding::_packInt(6001, o); }, {0x97, 0x71}},
        {"packInt(-1)", [](Octets* o) { Encoding::packInt(-1, o); }, {0x01}},
        {"packInt(127)", [](Octets* o) { Encoding::packInt(127, o); }, {0x80, 0xFE}},
        {"packInt(-128)", [](Octets* o) { Encoding::packInt(-128, o); }, {0x80, 0xFF}},
        {"packShort(-2)", [](Octets* o) { Encoding::packShort(-2, o); }, {0x03}},
        {"packByte(-128)", [](Octets* o) { Encoding::packByte(-128, o); }, {0x80, 0xFF}},
        {"_packLong(127)", [](Octets* o) { Encoding::_packLong(127, o); }, {0x7F}},
        {"_packLong(2^28)",
         [](Octets* o) { Encoding::_packLong(int64_t{1} << 28, o); },
         {0xF0, 0x10, 0, 0, 0}},
        {"_packLong(2^35-1)",
         [](Octets* o) { Encoding::_packLong((int64_t{1} << 35) - 1, o); },
         {0xF7, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"_packLong(2^35)",
         [](Octets* o) { Encoding::_packLong(int64_t{1} << 35, o); },
         {0xF8, 0x08, 0, 0, 0, 0}},
        {"_packLong(2^42)",
         [](Octets* o) { Encoding::_packLong(int64_t{1} << 42, o); },
         {0xFC, 0x04, 0, 0, 0, 0, 0}},
        {"_packLong(2^49)",
         [](Octets* o) { Encoding::_packLong(int64_t{1} << 49, o); },
         {0xFE, 0x02, 0, 0, 0, 0, 0, 0}},
        {"_packLong(2^56-1)",
         [](Octets* o) { Encoding::_packLong((int64_t{1} << 56) - 1, o); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"_packLong(2^56)",
         [](Octets* o) { Encoding::_packLong(int64_t{1} << 56, o); },
         {0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"_packLong(-1)",
         [](Octets* o) { Encoding::_packLong(-1, o); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"packLong(-1)", [](Octets* o) { Encoding::packLong(-1, o); }, {0x01}},
        {"packFloat(1.0)", [](Octets* o) { Encoding::packFloat(1.0f, o); }, {0x3F, 0x80, 0x00, 0x00}},
        {"packFloat(-2.5)", [](Octets* o) { Encoding::packFloat(-2.5f, o); }, {0xC0, 0x20, 0x00, 0x00}},
        {"packString(abc)", [](Octets* o) { Encoding::packString("abc", o); }, {0x03, 0x61, 0x62, 0x63}},
        {"packString()", [](Octets* o) { Encoding::packString("", o); }, {0x00}},
        {"insertProtocolSize(5)",
         [](Octets* o) {
             o->add(0xAA, 6);
             Encoding::insertProtocolSize(5, o, 0);
         },
         {0x00, 0x00, 0x00, 0x05, 0xAA, 0xAA}},
        {"insertProtocolSize at position 2 of a consumed buffer",
         [](Octets* o) {
             o->add(0xAA, 7);
             o->remove(1);
             Encoding::insertProtocolSize(0x01020304, o, 2);
         },
         {0xAA, 0xAA, 0x01, 0x02, 0x03, 0x04}},
    };
    for (const auto& c : cases) {
        Octets o;
        c.write(&o);
        EXPECT_EQ(unread(o), c.bytes) << c.name;
    }
}

TEST(OctetsEncoding, ReadersInvertTheWritersAtEveryBoundary) {
    const std::vector<int> ints = {0,       1,         127,       128,       16383, 16384, 2097151,
                                   2097152, 268435455, 268435456, INT32_MAX, -1,    -128,  INT32_MIN};
    for (int v : ints) {
        Octets o;
        Encoding::_packInt(v, &o);
        Encoding::packInt(v, &o);
        EXPECT_EQ(Encoding::_unpackInt(&o), v);
        EXPECT_EQ(Encoding::unpackInt(&o), v);
        EXPECT_TRUE(o.isEmpty()) << v;
    }
    std::vector<int64_t> longs = {0, -1, INT64_MIN, INT64_MAX};
    for (int bits = 6; bits <= 62; ++bits) {
        longs.push_back((int64_t{1} << bits) - 1);
        longs.push_back(int64_t{1} << bits);
        longs.push_back(-(int64_t{1} << bits));
    }
    for (int64_t v : longs) {
        Octets o;
        Encoding::_packLong(v, &o);
        Encoding::packLong(v, &o);
        EXPECT_EQ(Encoding::_unpackLong(&o), v);
        EXPECT_EQ(Encoding::unpackLong(&o), v);
        EXPECT_TRUE(o.isEmpty()) << v;
    }
    for (short v : {short(0), short(-1), short(32767), short(-32768)}) {
        Octets o;
        Encoding::packShort(v, &o);
        EXPECT_EQ(Encoding::unpackShort(&o), v);
    }
    for (int v = -128; v <= 127; ++v) {
        Octets o;
        Encoding::packByte(static_cast<signed char>(v), &o);
        EXPECT_EQ(Encoding::unpackByte(&o), v);
    }
    Octets o;
    Encoding::packFloat(3.14159f, &o);
    Encoding::packString(std::string("a\0b", 3), &o);
    o.add(0x77);
    EXPECT_EQ(Encoding::unpackFloat(&o), 3.14159f);
    EXPECT_EQ(o.getCount(), 5);  // the float took exactly four bytes
    EXPECT_EQ(Encoding::unpackString(&o), std::string("a\0b", 3));
    EXPECT_EQ(o.getCount(), 1);
}

TEST(OctetsEncoding, ZigzagMapsSmallMagnitudesToSmallNumbers) {
    EXPECT_EQ(Encoding::zigzag32(0), 0);
    EXPECT_EQ(Encoding::zigzag32(-1), 1);
    EXPECT_EQ(Encoding::zigzag32(1), 2);
    EXPECT_EQ(Encoding::zigzag32(-2), 3);
    EXPECT_EQ(Encoding::zigzag32(INT32_MIN), -1);
    EXPECT_EQ(Encoding::dezigzag32(-1), INT32_MIN);
    EXPECT_EQ(Encoding::zigzag64(-2), 3);
    EXPECT_EQ(Encoding::zigzag64(INT64_MIN), -1);
    EXPECT_EQ(Encoding::dezigzag64(-1), INT64_MIN);
}

TEST(OctetsEncoding, OddFirstBytesDecodeAsDocumented) {
    Octets a = fromBytes({0xF7, 0x00, 0x00, 0x00, 0x05});
    EXPECT_EQ(Encoding::_unpackInt(&a), 5);  // the low bits of 0xF0.. are ignored by the int form
    Octets b = fromBytes({0xF7, 0x00, 0x00, 0x00, 0x05});
    EXPECT_EQ(Encoding::_unpackLong(&b), int64_t{0x700000005});
    Octets c = fromBytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Encoding::_unpackInt(&c), -1);
    Octets d = fromBytes({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Encoding::unpackProtocolSize(&d), -1);  // the pong length
}

TEST(OctetsEncoding, ShortReadsThrowAndLeaveTheOffsetUnchanged) {
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> shortInputs = {
        {"empty", {}},
        {"2-byte int cut", {0x80}},
        {"3-byte int cut", {0xC0, 0x01}},
        {"4-byte int cut", {0xE0, 0x01, 0x02}},
        {"5-byte int cut", {0xF0, 0x01, 0x02, 0x03}},
    };
    for (const auto& [name, bytes] : shortInputs) {
        Octets o;
        o.add(0x00);  // a consumed byte in front, so a wrong offset would show
        o.add(bytes.data(), 0, static_cast<int>(bytes.size()));
        o.remove(1);
        EXPECT_THROW(Encoding::_unpackInt(&o), EncodingException) << name;
        EXPECT_EQ(o.getOffset(), 1) << name;
        EXPECT_THROW(Encoding::unpackInt(&o), EncodingException) << name;
        EXPECT_EQ(o.getOffset(), 1) << name;
    }
    Octets longCut = fromBytes({0xFF, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_THROW(Encoding::_unpackLong(&longCut), EncodingException);
    EXPECT_EQ(longCut.getCount(), 8);
    Octets floatCut = fromBytes({0x3F, 0x80, 0x00});
    EXPECT_THROW(Encoding::unpackFloat(&floatCut), EncodingException);
    EXPECT_EQ(floatCut.getCount(), 3);
    Octets sizeCut = fromBytes({0x00, 0x00, 0x01});
    EXPECT_THROW(Encoding::unpackProtocolSize(&sizeCut), EncodingException);
    EXPECT_EQ(sizeCut.getCount(), 3);
}

TEST(OctetsEncoding, StringAndBlockLengthsAreCheckedAgainstWhatIsThere) {
    // A body shorter than its length throws after the length was consumed.
    Octets cut = fromBytes({0x05, 0x61, 0x62});
    EXPECT_THROW(Encoding::unpackString(&cut), EncodingException);
    EXPECT_EQ(cut.getCount(), 2);

    // Negative lengths are refused rather than used as a size.
    Octets negative = fromBytes({0xF0, 0xFF, 0xFF, 0xFF, 0xFE, 0x61});
    EXPECT_THROW(Encoding::unpackString(&negative), EncodingException);
    Octets huge = fromBytes({0xF0, 0x7F, 0xFF, 0xFF, 0xFF, 0x61});
    EXPECT_THROW(Encoding::unpackString(&huge), EncodingException);

    Octets negBlock;
    Encoding::packInt(-5, &negBlock);
    negBlock.add(0x61, 8);
    Octets into;
    into.add(0x99);
    EXPECT_THROW(into.unmarshal(&negBlock), EncodingException);
    EXPECT_EQ(unread(into), std::vector<unsigned char>{0x99});

    Octets hugeBlock;
    Encoding::packInt(INT32_MAX, &hugeBlock);
    hugeBlock.add(0x61, 8);
    EXPECT_THROW(into.unmarshal(&hugeBlock), EncodingException);
    EXPECT_EQ(hugeBlock.getCount(), 8);  // the length is consumed, the bytes are not
    EXPECT_EQ(unread(into), std::vector<unsigned char>{0x99});
}

TEST(OctetsBuffer, GrowsAndCompactsByTheRoomRule) {
    Octets o;
    EXPECT_EQ(o.getCapacity(), 32);
    o.add(0x11, 32);
    o.remove(2);
    o.add(0x22, 2);  // 30 unread + 2 fit: compact, no growth
    EXPECT_EQ(o.getCapacity(), 32);
    EXPECT_EQ(o.getOffset(), 0);
    EXPECT_EQ(o.getTail(), 32);
    o.remove(2);
    o.add(0x33, 3);  // 30 + 3 > 32: grow to max(33, 49)
    EXPECT_EQ(o.getCapacity(), 49);
    EXPECT_EQ(o.getOffset(), 0);
    EXPECT_EQ(o.getCount(), 33);
    EXPECT_EQ(o[0], 0x11);
    EXPECT_EQ(o[28], 0x22);
    EXPECT_EQ(o[30], 0x33);

    Octets tiny(0);
    std::vector<int> capacities;
    for (int i = 0; i < 5; ++i) {
        tiny.add(static_cast<unsigned char>(i));
        capacities.push_back(tiny.getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 7}));
    EXPECT_EQ(unread(tiny), (std::vector<unsigned char>{0, 1, 2, 3, 4}));

    EXPECT_THROW(Octets(-1), std::bad_alloc);
}

TEST(OctetsBuffer, CopyTrimCompactAndEnsureCapacity) {
    Octets o;
    for (int i = 0; i < 20; ++i) o.add(static_cast<unsigned char>(i));
    o.remove(10);

    Octets copy(o);
    EXPECT_EQ(copy.getCapacity(), 10);
    EXPECT_EQ(copy.getOffset(), 0);
    EXPECT_EQ(unread(copy), unread(o));

    o.trimToSize();
    EXPECT_EQ(o.getOffset(), 0);
    EXPECT_EQ(o.getCapacity(), 10);
    EXPECT_EQ(o[0], 10);

    o.remove(4);
    o.compact();
    EXPECT_EQ(o.getOffset(), 0);
    EXPECT_EQ(o.getTail(), 6);
    EXPECT_EQ(o[0], 14);

    o.ensureCapacity(8);  // fits after the tail already
    EXPECT_EQ(o.getCapacity(), 10);
    o.ensureCapacity(30);
    EXPECT_EQ(o.getCapacity(), 30);
    EXPECT_EQ(o[5], 19);

    int tail = o.getTail();
    o.addSkip(3);
    EXPECT_EQ(o.getTail(), tail + 3);

    o.add(0x5, 0);
    o.add(0x5, -3);
    EXPECT_EQ(o.getTail(), tail + 3);

    Octets self;
    self.add(0x01);
    self.add(0x02);
    self.add(self);
    EXPECT_EQ(unread(self), (std::vector<unsigned char>{1, 2, 1, 2}));

    o.clear();
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(o.getCapacity(), 30);
}

TEST(OctetsBuffer, MarshalRoundTripsThroughASecondBuffer) {
    Octets src;
    src.add(0xEE);
    src.remove(1);
    for (int i = 0; i < 70; ++i) src.add(static_cast<unsigned char>(i * 3));
    Octets wire;
    src.marshal(&wire);
    EXPECT_EQ(src.getCount(), 70);  // marshal leaves its source alone
    EXPECT_EQ(wire[0], 0x80);       // zigzag(70) = 140 -> 80 8C
    EXPECT_EQ(wire[1], 0x8C);
    wire.add(0x42);  // a following value

    Octets dst;
    dst.add(0x01, 3);
    dst.unmarshal(&wire);
    EXPECT_EQ(unread(dst), unread(src));
    EXPECT_EQ(dst.getOffset(), 0);
    ASSERT_EQ(wire.getCount(), 1);
    EXPECT_EQ(wire[0], 0x42);
}

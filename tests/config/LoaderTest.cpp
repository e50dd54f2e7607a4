#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Loader.h"
#include "config/Record.h"
#include "config/TableConfigs.h"
#include "tests/config/ConfigTestUtil.h"

namespace loadertest {

using namespace zeph::xconf::kinds;

struct Second;
struct Elsewhere;  // declared only, as a table of a package not built

// clang-format off
struct First : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(First, 1001, "test.First",
        (Name, string),
        (Next, link_to<Second>))
};

struct Second : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(Second, 1002, "test.Second",
        (Back, link_to<First>),
        (Many, list<link_to<First>>),
        (Flag, boolean))
};

struct Outward : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(Outward, 1006, "test.Outward",
        (Away, link_to<Elsewhere>),
        (Home, link_to<First>))
};

// A base with shared leading fields and no table, and two tables on it.
struct Base : zeph::xconf::IdConf {
    XCONF_BASE(Base,
        (Kind, i32))
};
struct Derived : Base {
    XCONF_TABLE_KEYED_ON(Derived, Base, 1003, "test.Derived",
        (Extra, f32))
};
struct Parent : zeph::xconf::IdConf {
    XCONF_TABLE_KEYED(Parent, 1004, "test.Parent",
        (A, i32))
};
struct Child : Parent {
    struct Part {
        XCONF_NESTED(Part, (P, i32))
    };
    struct PartExt : Part {
        XCONF_NESTED_ON(PartExt, Part, (Q, string))
    };
    XCONF_TABLE_KEYED_ON(Child, Parent, 1005, "test.Child",
        (Parts, list<object<PartExt>>),
        (Fixed, array<i32, 3>))
};
// clang-format on

XCONF_LOAD(First)
XCONF_LOAD(Second)
XCONF_LOAD(Base)
XCONF_LOAD(Derived)
XCONF_LOAD(Parent)
XCONF_LOAD(Child::Part)
XCONF_LOAD(Child::PartExt)
XCONF_LOAD(Child)
XCONF_LOAD(Outward)

}  // namespace loadertest

namespace {

using namespace loadertest;
using configtest::copyOf;
using configtest::LogCapture;
using zeph::xconf::Loader;
using zeph::xconf::TableConfigs;

template <class T>
zeph::xconf::SplitCounts split(const std::string& file) {
    return Loader::load<T>(copyOf(file), static_cast<int>(file.size()));
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { Loader::init(); }
    void TearDown() override {
        Loader::cleanup();
        TableConfigs::releaseAllForTesting();
    }
    zeph::xconf::FinishCounts finish() {
        auto c = TableConfigs::finishLoad();
        Loader::cleanup();
        Loader::init();
        return c;
    }
};

TEST_F(LoaderTest, LinksResolveWhateverTheFileOrder) {
    // The table with the higher key is split first; both directions still resolve.
    split<Second>("1 10 3 10 99 11 o \n2 99 0 x \n");
    split<First>("10 - 1 \n11 5 eleve 2 \n");
    auto c = finish();
    EXPECT_EQ(c.loaded, 4);
    EXPECT_EQ(c.malformed, 0);

    const First* f10 = TableConfigs::get<First>(10);
    const First* f11 = TableConfigs::get<First>(11);
    const Second* s1 = TableConfigs::get<Second>(1);
    const Second* s2 = TableConfigs::get<Second>(2);
    ASSERT_TRUE(f10 && f11 && s1 && s2);
    EXPECT_EQ(f10->Next, s1);  // to a later table
    EXPECT_EQ(f11->Next, s2);
    EXPECT_EQ(f11->Name, "eleve");
    EXPECT_EQ(s1->Back, f10);  // to an earlier table
    ASSERT_EQ(s1->Many.size(), 3u);
    EXPECT_EQ(s1->Many[0], f10);
    EXPECT_EQ(s1->Many[1], nullptr);  // no record 99: a null entry in its place
    EXPECT_EQ(s1->Many[2], f11);
    EXPECT_TRUE(s1->Flag);
    EXPECT_EQ(s2->Back, nullptr);
    EXPECT_TRUE(s2->Many.empty());
    EXPECT_FALSE(s2->Flag);
    EXPECT_EQ(f10->PendingLine, nullptr);
}

TEST_F(LoaderTest, ALinkToAClassNoPackageLoadsReadsItsIdAndStaysNull) {
    split<First>("10 - 1 \n");
    split<Outward>("1 10 10 \n");
    auto c = finish();
    EXPECT_EQ(c.loaded, 2);
    EXPECT_EQ(c.malformed, 0);
    const Outward* o = TableConfigs::get<Outward>(1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Away, nullptr);
    EXPECT_EQ(o->Home, TableConfigs::get<First>(10));
}

TEST_F(LoaderTest, RecordsWithTooFewOrTooManyFieldsAreReportedAndSkipped) {
    LogCapture log;
    split<First>(
        "1 - 1 \n"
        "2 - \n"          // one field too few
        "3 - 1 7 \n"      // one field too many
        "4 - 1 \r\n"      // CR LF: the cursor stands on the CR
        "5 900 abc 1 \n"  // string length beyond the line
        "6 - 1 \n");
    auto c = finish();
    EXPECT_EQ(c.loaded, 2);
    EXPECT_EQ(c.malformed, 4);
    EXPECT_NE(TableConfigs::get<First>(1), nullptr);
    EXPECT_NE(TableConfigs::get<First>(6), nullptr);
    for (int id : {2, 3, 4, 5}) EXPECT_EQ(TableConfigs::get<First>(id), nullptr) << id;
    EXPECT_TRUE(log.contains("test.First line 2 id 2: malformed record")) << log.all();
    EXPECT_TRUE(log.contains("test.First line 3 id 3")) << log.all();
    EXPECT_TRUE(log.contains("test.First line 5 id 5: malformed record (string length beyond the line)"))
        << log.all();
}

TEST_F(LoaderTest, ALinkToAMalformedRecordFindsWhatTheRegistryKeeps) {
    // First loads before Second in the pass, so its links are read before Second's lines
    // turn out malformed; a link must still agree with the registry afterwards.
    split<Second>("5 0 0 o \n6 0 0 o \n");
    split<First>("1 - 5 \n2 - 6 \n");
    finish();
    const Second* good5 = TableConfigs::get<Second>(5);
    ASSERT_NE(good5, nullptr);

    LogCapture log;
    split<First>("1 - 5 \n2 - 6 \n");
    split<Second>("5 0 0 o 9 \n6 0 0 x \n7 0 2 \n");  // 5 and 7 malformed, 6 fine
    split<First>("3 - 7 \n");
    auto c = finish();
    EXPECT_EQ(c.malformed, 2);
    const First* f1 = TableConfigs::get<First>(1);
    const First* f2 = TableConfigs::get<First>(2);
    const First* f3 = TableConfigs::get<First>(3);
    ASSERT_TRUE(f1 && f2 && f3);
    EXPECT_EQ(TableConfigs::get<Second>(5), good5);
    EXPECT_EQ(f1->Next, good5);  // the earlier record that the registry kept
    EXPECT_EQ(f2->Next, TableConfigs::get<Second>(6));
    EXPECT_FALSE(f2->Next->Flag);  // the fresh record of the reload
    EXPECT_EQ(TableConfigs::get<Second>(7), nullptr);
    EXPECT_EQ(f3->Next, nullptr);  // skipped with nothing to keep: as for a missing id
}

TEST_F(LoaderTest, DuplicateIdsKeepTheLaterLineWithALogLine) {
    LogCapture log;
    split<First>("7 5 first 1 \n7 6 second 1 \n");
    finish();
    ASSERT_NE(TableConfigs::get<First>(7), nullptr);
    EXPECT_EQ(TableConfigs::get<First>(7)->Name, "second");
    EXPECT_EQ(TableConfigs::getTableConf_internal(First::runtime_typeid()).size(), 1u);
    EXPECT_TRUE(log.contains("test.First line 2: duplicate id 7 replaces line 1")) << log.all();
}

TEST_F(LoaderTest, EmptyLinesAndAMissingLastLineFeed) {
    // An empty line yields no record and does not take the next line's id; the last line
    // without its LF is read to the end of the buffer.
    auto s = split<First>("\n1 - 1 \n\n\n2 - 1 \n3 1 x 1 ");
    EXPECT_EQ(s.records, 3);
    EXPECT_EQ(s.empty, 3);
    auto c = finish();
    EXPECT_EQ(c.loaded, 3);
    EXPECT_EQ(c.malformed, 0);
    ASSERT_NE(TableConfigs::get<First>(3), nullptr);
    EXPECT_EQ(TableConfigs::get<First>(3)->Name, "x");
    EXPECT_EQ(TableConfigs::get<First>(0), nullptr);

    // A last line cut inside a field is malformed, never read past the buffer.
    split<First>("4 - 1 \n5 10 abc");
    c = finish();
    EXPECT_EQ(c.loaded, 1);
    EXPECT_EQ(c.malformed, 1);
}

TEST_F(LoaderTest, AReloadKeepsEarlierRecordsValid) {
    split<First>("1 3 old 0 \n2 3 two 0 \n");
    finish();
    const First* before = TableConfigs::get<First>(1);
    const First* two = TableConfigs::get<First>(2);
    ASSERT_NE(before, nullptr);

    LogCapture log;
    split<First>("1 3 new 0 \n2 99 bad 0 \n");
    auto c = finish();
    EXPECT_EQ(c.loaded, 1);
    EXPECT_EQ(c.malformed, 1);
    const First* after = TableConfigs::get<First>(1);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Name, "new");
    EXPECT_EQ(before->Name, "old");  // the earlier record is still there
    // A malformed line of the reload does not lose the good record of the earlier load.
    EXPECT_EQ(TableConfigs::get<First>(2), two);
    EXPECT_EQ(two->Name, "two");
    EXPECT_TRUE(log.contains("earlier record kept")) << log.all();
}

TEST_F(LoaderTest, AnUnreadableIdDoesNotReplaceTheRecordItReadsAs) {
    LogCapture log;
    auto s = split<First>("0 - 1 \n99999999999 - 1 \n1");
    EXPECT_EQ(s.records, 1);
    EXPECT_EQ(s.malformed, 2);
    EXPECT_EQ(finish().loaded, 1);
    EXPECT_NE(TableConfigs::get<First>(0), nullptr);
    EXPECT_TRUE(log.contains("test.First line 2: malformed id (integer out of range), skipped")) << log.all();
}

TEST_F(LoaderTest, LookupsOfUnloadedTablesCreateNothing) {
    EXPECT_EQ(TableConfigs::getConfById(4242, 1), nullptr);
    EXPECT_EQ(TableConfigs::getConfById(4242, 1), nullptr);
    EXPECT_TRUE(TableConfigs::getTableConf_internal(4242).empty());
    EXPECT_EQ(TableConfigs::getConfById(4242, 1), nullptr);

    split<First>("5 - 1 \n-3 - 1 \n0 - 1 \n-20 - 1 \n");
    finish();
    std::vector<int> ids;
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(First::runtime_typeid()))
        ids.push_back(rec->Id);
    EXPECT_EQ(ids, (std::vector<int>{-20, -3, 0, 5}));
}

TEST_F(LoaderTest, BaseFieldsComeFirstAndDerivedTablesAreTheirOwn) {
    split<Derived>("1 7 1065353216 \n");
    split<Parent>("1 11 \n");
    split<Child>("2 12 2 @ 5 3 abc x 7 8 9 \n");
    auto c = finish();
    EXPECT_EQ(c.malformed, 0);
    const Derived* d = TableConfigs::get<Derived>(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind, 7);
    EXPECT_EQ(d->Extra, 1.0f);

    // A derived table is a table of its own: the parent's key never finds its records.
    EXPECT_EQ(TableConfigs::get<Parent>(2), nullptr);
    EXPECT_EQ(TableConfigs::get<Child>(1), nullptr);
    const Child* ch = TableConfigs::get<Child>(2);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->A, 12);
    ASSERT_EQ(ch->Parts.size(), 2u);
    ASSERT_NE(ch->Parts[0], nullptr);
    EXPECT_EQ(ch->Parts[0]->P, 5);
    EXPECT_EQ(ch->Parts[0]->Q, "abc");
    EXPECT_EQ(ch->Parts[1], nullptr);  // an absent element is a null entry
    EXPECT_EQ(ch->Fixed, (std::array<int, 3>{7, 8, 9}));
}

}  // namespace

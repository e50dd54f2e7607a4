// One-message record files: the bytes written, and what reading makes of good, short,
// overlong, foreign and damaged files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SessionFixture.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"
#include "protocol/PtoRegistry.h"
#include "temp_cpp/temp_cpp.pb.h"

using sessiontest::LogCapture;

namespace {

// The loop variable is unsigned so that bytes from 80 up are not sign-extended: as a negative int,
// CF would print as FFFFFFCF and be cut to FFF by the four-byte buffer.
std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X", c);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

// Takes two digits at a time and skips spaces: "CF 42" moves i from 0 to 2, 3 and 5 and gives two
// bytes. Writing the bound as i + 1 < size keeps empty text from underflowing, and a single digit
// left at the end is dropped.
std::string unhex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

class FilePtoHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        pto::PtoRegistry::initRegistry();
        // The process id keeps test processes that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("tresk_filepto_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        pto::PtoRegistry::deInit();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& p, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be read at once. Opening it also truncates, so a shorter record leaves no tail of
        // the one before.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(FilePtoHelperTest, ALastMatchTypeFileIsTheFramedRecord) {
    pto::temp_cpp::LastMatchType last;
    last.set_page(3);
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(path("last").c_str(), &last));
    // Four bytes of big-endian length, then the id, then the protobuf body. The length 5 counts
    // the three id bytes and the two body bytes; CF 42 44 is id 1000004 (hex 0F4244) with the top
    // two bits set to mark the three-byte form; 08 03 is field 1 with value 3.
    EXPECT_EQ(hex(read(path("last"))), "00 00 00 05 CF 42 44 08 03");
    std::unique_ptr<pto::temp_cpp::LastMatchType> back(
        FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::LastMatchType>(path("last").c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->page(), 3u);
}

TEST_F(FilePtoHelperTest, ReadingATableOfFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
    };
    const std::string good = "00 00 00 05 CF 42 44 08 03";
    // Bytes after the stated length are ignored, but a length of 6 with only 5 bytes left is
    // refused, as is FFFFFFFF, which would be -1 if taken as signed. Length 0 leaves no room for
    // an id, and length 2 cuts the three-byte id that CF announces. CF 42 40 is a well-formed id,
    // 1000000, with no class registered. In the last damaged body, FF says that another byte of
    // the number follows, and none does.
    const std::vector<Case> cases = {
        {"whole record", unhex(good), true},
        {"trailing bytes", unhex(good + " 01 02 03 04 05"), true},
        {"three bytes", unhex("00 00 00"), false},
        {"length past the end", unhex("00 00 00 06 CF 42 44 08 03"), false},
        {"length 0xFFFFFFFF", unhex("FF FF FF FF CF 42 44 08 03"), false},
        {"length 0", unhex("00 00 00 00 CF 42 44 08 03"), false},
        {"cut id", unhex("00 00 00 02 CF 42"), false},
        {"unregistered id", unhex("00 00 00 04 CF 42 40 08"), false},
        {"body that does not parse", unhex("00 00 00 05 CF 42 44 08 FF"), false},
        {"empty file", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path("f"), c.bytes);
        std::unique_ptr<pto::temp_cpp::LastMatchType> typed(
            FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::LastMatchType>(path("f").c_str()));
        // This overload takes the record's bytes, not a path, and finds the class from the id
        // alone.
        std::unique_ptr<pto::Message> untyped(FilePtoHelper::ReadPtoFromFile(c.bytes));
        EXPECT_EQ(typed != nullptr, c.found);
        EXPECT_EQ(untyped != nullptr, c.found);
        if (typed) {
            EXPECT_EQ(typed->page(), 3u);
        }
        if (untyped) {
            EXPECT_EQ(untyped->GetTypeName(), "pto.temp_cpp.LastMatchType");
        }
    }
    EXPECT_EQ(FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::LastMatchType>(path("missing").c_str()), nullptr);
}

TEST_F(FilePtoHelperTest, AnotherClassGivesNullAndADamagedBodyALogLine) {
    // With no field set the body is zero bytes long, so the record holds only its id and must
    // still read back.
    pto::mapeditor::WorkshopData data;
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(path("ws").c_str(), &data));
    LogCapture logs;
    // The id in the file belongs to WorkshopData, so asking for another class gives null instead
    // of parsing the body as the wrong type.
    EXPECT_EQ(FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopMapInfo>(path("ws").c_str()), nullptr);
    std::unique_ptr<pto::mapeditor::WorkshopData> same(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::WorkshopData>(path("ws").c_str()));
    EXPECT_NE(same, nullptr);

    EXPECT_EQ(FilePtoHelper::ReadPtoFromFile(unhex("00 00 00 05 CF 42 44 08 FF")), nullptr);
    EXPECT_TRUE(logs.contains("does not parse"));
}

// Protobuf's ordinary parse reports failure when a required field is absent, so both writing and
// reading have to accept partial messages for this to pass.
TEST_F(FilePtoHelperTest, MissingRequiredFieldsAreStillRead) {
    pto::temp_cpp::ReplayFileInfoList list;  // MatchVersion is required and left unset
    list.add_replayfileinfolist()->set_filename("a.rep");
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(path("replays").c_str(), &list));
    std::unique_ptr<pto::temp_cpp::ReplayFileInfoList> back(
        FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::ReplayFileInfoList>(path("replays").c_str()));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->replayfileinfolist_size(), 1);
    EXPECT_EQ(back->replayfileinfolist(0).filename(), "a.rep");
    std::unique_ptr<pto::Message> untyped(FilePtoHelper::ReadPtoFromFile(read(path("replays"))));
    EXPECT_NE(untyped, nullptr);
}

TEST_F(FilePtoHelperTest, ANullMessageAndAFailedWriteKeepTheOldFile) {
    pto::temp_cpp::LastMatchType last;
    last.set_page(1);
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile(path("keep").c_str(), &last));
    const std::string old = read(path("keep"));

    // The class is spelled out because it cannot be deduced from nullptr.
    EXPECT_FALSE(FilePtoHelper::WritePtoToFile<pto::temp_cpp::LastMatchType>(path("keep").c_str(), nullptr));
    EXPECT_EQ(read(path("keep")), old);

    // The temporary file cannot be created (a directory holds its name): the write fails
    // and the old record stays whole.
    const std::string blocker = path("keep") + ".tmp" + std::to_string(::getpid());
    // The name has to match the helper's own temporary name, path plus .tmp plus process id; with
    // any other name the write would go through.
    std::filesystem::create_directory(blocker);
    LogCapture logs;
    // The new page changes the last byte of the record from 01 to 02, so the comparison below
    // would notice if any of it reached the old file.
    last.set_page(2);
    EXPECT_FALSE(FilePtoHelper::WritePtoToFile(path("keep").c_str(), &last));
    EXPECT_EQ(read(path("keep")), old);
    EXPECT_TRUE(logs.contains("cannot write"));
    // A class without an id is not written either.
    pto::temp_cpp::ReplayFileInfoList_ReplayFileInfo unlisted;
    EXPECT_FALSE(FilePtoHelper::WritePtoToFile(path("unlisted").c_str(), &unlisted));
    EXPECT_FALSE(std::filesystem::exists(path("unlisted")));
}

TEST_F(FilePtoHelperTest, ReadOctetsLeavesTheBodyInTheBuffer) {
    zeph::dataformat::Octets buffer;
    int id = 0;
    int length = 0;
    ASSERT_TRUE(FilePtoHelper::ReadOctets(unhex("00 00 00 05 CF 42 44 08 03 AA"), buffer, id, length));
    EXPECT_EQ(id, 1000004);
    // The length handed back is that of the body: 5 from the header less the 3 bytes of the id.
    // The AA past the record is not counted.
    EXPECT_EQ(length, 2);
    // The id has already been read out of the buffer, so the body starts at the offset and not at
    // the start of the raw data.
    EXPECT_EQ(hex(std::string(reinterpret_cast<char*>(buffer.getRawData() + buffer.getOffset()), buffer.getCount())),
              "08 03");
    EXPECT_FALSE(FilePtoHelper::ReadOctets(unhex("00 00"), buffer, id, length));
    // The same buffer still held two bytes from the call above; a failed read must leave it empty,
    // not with the old body.
    EXPECT_EQ(buffer.getCount(), 0);
}

// The icon record's stored form, byte by byte: what write_icon_record puts on the disk and
// what read_icon_record takes back from it, through our binary file layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "records/icon_record.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class IconRecordFiles : public ::testing::Test {
protected:
    void SetUp() override { dir = test_folder::make("unit"); }
    void TearDown() override { test_folder::finish(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
    void put_file(const char* name, const Bytes& data) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    Bytes file_bytes(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path dir;
};

// The record's 512 bytes in memory order (row by row, each value low byte first).
Bytes raw(const icon_record& rec) {
    Bytes v;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const uint16_t w = static_cast<uint16_t>(rec[r][c]);
            v.push_back(static_cast<uint8_t>(w & 0xFF));
            v.push_back(static_cast<uint8_t>(w >> 8));
        }
    return v;
}

// The stored form: every 0x0A byte preceded by 0x0D, nothing else added.
Bytes stored_form(const Bytes& data) {
    Bytes v;
    for (uint8_t b : data) {
        if (b == 0x0A) v.push_back(0x0D);
        v.push_back(b);
    }
    return v;
}

void fill(icon_record& rec, const std::function<int16_t(int, int)>& f) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) rec[r][c] = f(r, c);
}

// ---------------------------------------------------------------------------------------
// Writing, and reading back what was written.

struct WriteCase {
    const char* name;
    std::function<int16_t(int, int)> cell;
    size_t size;                                   // bytes on disk
    std::function<void(const Bytes&)> check = {};  // more about those bytes
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteRecord : public IconRecordFiles, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteRecord, StoredBytesAndReadBack) {
    const WriteCase& tc = GetParam();
    icon_record rec;
    fill(rec, tc.cell);
    binfile::File* f = binfile::create(path("pic.icn").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(write_icon_record(f, rec));
    ASSERT_TRUE(binfile::close(f));

    const Bytes disk = file_bytes("pic.icn");
    EXPECT_EQ(disk.size(), tc.size);
    EXPECT_EQ(disk, stored_form(raw(rec)));
    if (tc.check) tc.check(disk);

    icon_record back;
    fill(back, [](int, int) { return int16_t(0x5A5A); });
    f = binfile::open_read(path("pic.icn").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_icon_record(f, back), 1);
    EXPECT_EQ(std::memcmp(back, rec, sizeof rec), 0);
    // The record was the whole file: nothing is left for a second read.
    icon_record more;
    fill(more, [](int, int) { return int16_t(7); });
    EXPECT_EQ(read_icon_record(f, more), 0);
    EXPECT_EQ(more[0][0], 7);
    binfile::close(f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRecord,
    ::testing::Values(
        WriteCase{"Empty", [](int, int) { return int16_t(0); }, 512,
                  [](const Bytes& d) {
                      for (uint8_t b : d) ASSERT_EQ(b, 0);
                  }},
        WriteCase{"ZerosAndFifteens", [](int r, int c) { return int16_t((r + c) % 2 ? 15 : 0); }, 512,
                  [](const Bytes& d) {
                      // Row 0: 00 00, 0F 00, 00 00, 0F 00 ...
                      EXPECT_EQ(d[0], 0x00);
                      EXPECT_EQ(d[2], 0x0F);
                      EXPECT_EQ(d[3], 0x00);
                      EXPECT_EQ(d[32], 0x0F);  // row 1 starts with 15
                  }},
        WriteCase{"AllColour10", [](int, int) { return int16_t(10); }, 768,
                  [](const Bytes& d) {
                      for (size_t i = 0; i + 2 < d.size(); i += 3) {
                          ASSERT_EQ(d[i], 0x0D) << i;
                          ASSERT_EQ(d[i + 1], 0x0A) << i;
                          ASSERT_EQ(d[i + 2], 0x00) << i;
                      }
                  }},
        WriteCase{"ThreeCellsOfColour10", [](int r, int c) { return int16_t(r == c && r < 3 ? 10 : 15); }, 515,
                  [](const Bytes& d) {
                      // Cell (0,0) first: 0D 0A 00, then 0F 00 for (0,1).
                      EXPECT_EQ((Bytes{d[0], d[1], d[2], d[3], d[4]}), (Bytes{0x0D, 0x0A, 0x00, 0x0F, 0x00}));
                  }},
        WriteCase{"Colour13KeepsALone0D", [](int r, int c) { return int16_t(r == 2 && c == 5 ? 13 : 0); }, 512,
                  [](const Bytes& d) {
                      // Row 2, column 5 at byte 32*2 + 2*5: 0x0D then its high byte 0x00.
                      EXPECT_EQ(d[74], 0x0D);
                      EXPECT_EQ(d[75], 0x00);
                      EXPECT_EQ(std::count(d.begin(), d.end(), uint8_t(0x0D)), 1);
                  }},
        WriteCase{"Colours10And13Together",
                  [](int, int c) { return int16_t(c % 3 == 0 ? 10 : (c % 3 == 1 ? 13 : 15)); }, 512 + 16 * 6},
        WriteCase{"ValuesOutsideTheColours",
                  [](int r, int c) {
                      const int16_t odd[4] = {-1, 0x0A0A, 0x1234, int16_t(0x8000)};
                      return odd[(r * 16 + c) % 4];
                  },
                  // 0x0A0A holds two 0x0A bytes: 64 cells of it add 128 bytes.
                  512 + 128,
                  [](const Bytes& d) {
                      EXPECT_EQ((Bytes{d[0], d[1]}), (Bytes{0xFF, 0xFF}));
                      EXPECT_EQ((Bytes{d[2], d[3], d[4], d[5]}), (Bytes{0x0D, 0x0A, 0x0D, 0x0A}));
                      EXPECT_EQ((Bytes{d[6], d[7], d[8], d[9]}), (Bytes{0x34, 0x12, 0x00, 0x80}));
                  }}),
    [](const ::testing::TestParamInfo<WriteCase>& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------
// Reading files whose bytes are given: which bytes each call delivers, what it returns,
// and that only the delivered bytes change the target.

struct ReadStep {
    int result;
    Bytes delivered;  // the bytes this call puts at the start of the target
};

struct ReadCase {
    const char* name;
    Bytes file;
    std::vector<ReadStep> steps;
};

Bytes repeat(uint8_t b, size_t n) { return Bytes(n, b); }
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes v;
    for (const Bytes& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}
// 512 varied data bytes holding no 0x0A, 0x0D or 0x1A, so that they store as themselves.
Bytes record_bytes(uint8_t seed) {
    Bytes v;
    for (int i = 0; i < 512; ++i) {
        uint8_t b = static_cast<uint8_t>(seed + i * 7);
        if (b == 0x0A || b == 0x0D || b == 0x1A) b = 0x20;
        v.push_back(b);
    }
    return v;
}

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadRecord : public IconRecordFiles, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadRecord, DeliversTheDataBytes) {
    const ReadCase& tc = GetParam();
    put_file("in.dat", tc.file);
    binfile::File* f = binfile::open_read(path("in.dat").c_str());
    ASSERT_NE(f, nullptr);
    // The target starts as a pattern no case delivers, so what a call leaves is visible.
    icon_record target;
    fill(target, [](int r, int c) { return int16_t(0x7100 + r * 16 + c); });
    Bytes expect = raw(target);
    for (size_t k = 0; k < tc.steps.size(); ++k) {
        const ReadStep& step = tc.steps[k];
        ASSERT_LE(step.delivered.size(), 512u);
        std::copy(step.delivered.begin(), step.delivered.end(), expect.begin());
        EXPECT_EQ(read_icon_record(f, target), step.result) << "read " << k + 1;
        EXPECT_EQ(raw(target), expect) << "read " << k + 1;
    }
    binfile::close(f);
}

const Bytes kRec1 = record_bytes(1), kRec2 = record_bytes(50), kRec3 = record_bytes(99);
const Bytes kRec4 = record_bytes(150), kRec5 = record_bytes(200), kRec6 = record_bytes(250);

// A record whose last byte is 0x0D (a high byte) and the next record whose first byte is
// 0x0A: the two stored side by side read 0x0D, then 0x0D 0x0A.
const Bytes kEndsIn0D = cat({Bytes(kRec1.begin(), kRec1.end() - 1), {0x0D}});
const Bytes kStartsWith0A = cat({{0x0A}, Bytes(kRec2.begin() + 1, kRec2.end())});

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRecord,
    ::testing::Values(
        ReadCase{"EmptyFile", {}, {{0, {}}, {0, {}}}},
        ReadCase{"Lone0DAtTheEnd", {0x01, 0x02, 0x0D}, {{0, {0x01, 0x02, 0x0D}}, {0, {}}}},
        ReadCase{"Pair0D0AIsOne0A", {0x0D, 0x0A, 0x00, 0x05}, {{0, {0x0A, 0x00, 0x05}}}},
        ReadCase{"0DBeforeAnotherByteIsData", {0x0D, 0x41, 0x0D, 0x0D, 0x0A, 0x0D, 0x00},
                 {{0, {0x0D, 0x41, 0x0D, 0x0A, 0x0D, 0x00}}}},
        ReadCase{"0AWithout0DIsData", {0x0A, 0x00, 0x0A, 0x0A, 0x03}, {{0, {0x0A, 0x00, 0x0A, 0x0A, 0x03}}}},
        ReadCase{"ShortRecordLeavesTheRest", repeat(0x03, 300), {{0, repeat(0x03, 300)}}},
        // An odd count: the last cell reached gets its low byte only.
        ReadCase{"ShortRecordEndingInsideACell", repeat(0x0F, 301), {{0, repeat(0x0F, 301)}}},
        ReadCase{"OneByteShort", repeat(0x0B, 511), {{0, repeat(0x0B, 511)}}},
        ReadCase{"StoredColour10ShortOfOneCell", cat({repeat(0x00, 508), {0x0D, 0x0A}}),
                 {{0, cat({repeat(0x00, 508), {0x0A}})}}},
        ReadCase{"EndMarkInTheFirstRecord", cat({repeat(0x0C, 100), {0x1A}, kRec2, kRec3}),
                 {{0, repeat(0x0C, 100)}, {0, {}}, {0, {}}, {0, {}}, {0, {}}, {0, {}}}},
        ReadCase{"EndMarkAfterA0D", cat({{0x05, 0x0D, 0x1A}, kRec2}), {{0, {0x05, 0x0D}}, {0, {}}}},
        ReadCase{"EndMarkInTheThirdRecord", cat({kRec1, kRec2, repeat(0x09, 10), {0x1A}, kRec4, kRec5, kRec6}),
                 {{1, kRec1}, {1, kRec2}, {0, repeat(0x09, 10)}, {0, {}}, {0, {}}, {0, {}}}},
        ReadCase{"SixRecordsInARow", cat({kRec1, kRec2, kRec3, kRec4, kRec5, kRec6, {0x44, 0x45}}),
                 {{1, kRec1}, {1, kRec2}, {1, kRec3}, {1, kRec4}, {1, kRec5}, {1, kRec6}, {0, {0x44, 0x45}}}},
        ReadCase{"LongerThanOneRecord", cat({kRec3, kRec1}), {{1, kRec3}}},
        ReadCase{"FiveRecordsForSix", cat({kRec1, kRec2, kRec3, kRec4, kRec5}),
                 {{1, kRec1}, {1, kRec2}, {1, kRec3}, {1, kRec4}, {1, kRec5}, {0, {}}}},
        ReadCase{"Record0DBeforeRecord0A", cat({kEndsIn0D, stored_form(kStartsWith0A)}),
                 {{1, kEndsIn0D}, {1, kStartsWith0A}, {0, {}}}},
        ReadCase{"PairSplitAtTheRecordEnd", cat({repeat(0x00, 511), {0x0D, 0x0A}, kRec2}),
                 {{1, cat({repeat(0x00, 511), {0x0A}})}, {1, kRec2}, {0, {}}}}),
    [](const ::testing::TestParamInfo<ReadCase>& test) { return std::string(test.param.name); });

TEST_F(IconRecordFiles, ValuesReadAsTheyAre) {
    // Nothing checks the range: -1, 0x1234, 16 and colour 13 come back as values.
    put_file("odd.icn", cat({{0xFF, 0xFF, 0x34, 0x12, 0x10, 0x00, 0x0D, 0x00}, repeat(0x00, 504)}));
    binfile::File* f = binfile::open_read(path("odd.icn").c_str());
    ASSERT_NE(f, nullptr);
    icon_record rec;
    fill(rec, [](int, int) { return int16_t(3); });
    ASSERT_EQ(read_icon_record(f, rec), 1);
    EXPECT_EQ(rec[0][0], -1);
    EXPECT_EQ(rec[0][1], 0x1234);
    EXPECT_EQ(rec[0][2], 16);
    EXPECT_EQ(rec[0][3], 13);
    EXPECT_EQ(rec[15][15], 0);
    binfile::close(f);
}

}  // namespace

// pictarn-icon from-png on pictures from outside, which nobody vouches for: PNG files that
// declare a huge image, stop short, or hold compressed chunks that inflate to hundreds of
// MiB. Each is built here byte by byte, converted by the program as a child process, and
// must end with a correct icon or one line and status 1, while the child's peak memory
// stays close to that of converting a good picture.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "deflate_pieces.h"
#include "measured_run.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, uint32_t v) {
    const uint8_t big_endian[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                   static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    b.insert(b.end(), big_endian, big_endian + 4);
}

// Length, type, data and the CRC of type and data.
Bytes chunk(const char* type, const Bytes& data) {
    const size_t n = data.size();
    Bytes c(12 + n);
    auto at = [&](size_t i, uint32_t v) {
        for (size_t k = 0; k < 4; ++k) c[i + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    at(0, static_cast<uint32_t>(n));
    std::copy(type, type + 4, c.begin() + 4);
    std::copy(data.begin(), data.end(), c.begin() + 8);
    at(8 + n, static_cast<uint32_t>(crc32(0, c.data() + 4, static_cast<uInt>(4 + n))));
    return c;
}

Bytes ihdr(uint32_t w, uint32_t h) {
    Bytes d;
    put32(d, w);
    put32(d, h);
    for (uint8_t v : {8, 6, 0, 0, 0}) d.push_back(v);  // 8-bit RGBA, not interlaced
    return chunk("IHDR", d);
}

constexpr size_t kMiB = 1 << 20;

// A zlib stream of `head` followed by `zeros` zero bytes (a whole number of MiB), about a
// thousandfold smaller than what it inflates to. The MiB of zeros is compressed once and
// repeated, which takes no time however many there are.
Bytes deflated(const Bytes& head, size_t zeros) {
    Bytes out = {0x78, 0xDA};
    const Bytes h = flushed_piece(head);
    out.insert(out.end(), h.begin(), h.end());
    const Bytes block(kMiB, 0);
    const Bytes one = flushed_piece(block);
    uLong sum = adler32(1, head.data(), static_cast<uInt>(head.size()));
    const uLong block_sum = adler32(1, block.data(), static_cast<uInt>(block.size()));
    for (size_t n = 0; n < zeros / kMiB; ++n) {
        out.insert(out.end(), one.begin(), one.end());
        sum = adler32_combine(sum, block_sum, static_cast<z_off_t>(kMiB));
    }
    const Bytes last = flushed_piece({}, Z_FINISH);  // the final, empty block
    out.insert(out.end(), last.begin(), last.end());
    put32(out, static_cast<uint32_t>(sum));
    return out;
}


// 16 rows of 16 opaque white pixels, each row after its filter byte 0.
Bytes white_rows() {
    Bytes raw;
    for (int y = 0; y < 16; ++y) {
        raw.push_back(0);
        for (int x = 0; x < 64; ++x) raw.push_back(0xFF);
    }
    return raw;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

Bytes text_bomb(const char* type, const char* head, size_t inflated) {
    Bytes d(head, head + std::char_traits<char>::length(head) + 1);
    // The flags after the keyword: compression method 0 (and for iTXt, compressed, no
    // language and no translated keyword).
    if (std::string(type) == "iTXt") d.insert(d.end(), {1, 0, 0, 0});
    else d.push_back(0);
    const Bytes z = deflated({}, inflated);
    d.insert(d.end(), z.begin(), z.end());
    return chunk(type, d);
}

const Bytes kWhiteData = chunk("IDAT", deflated(white_rows(), 0));
const Bytes kEnd = chunk("IEND", {});
const Bytes kGood = cat({kSignature, ihdr(16, 16), kWhiteData, kEnd});

using measured::Ran;

class PictarnIconPng : public ::testing::Test {
protected:
    void SetUp() override { dir = test_folder::make("icon-png"); }
    void TearDown() override { test_folder::finish(dir); }

    std::string at(const std::string& name) const { return (dir / name).string(); }

    // Runs pictarn-icon from-png IN OUT through peak_of, which gives the program's own peak
    // memory.
    Ran convert(const Bytes& png, const std::string& out) {
        std::ofstream(at("in.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return measured::run(dir, {"from-png", at("in.png"), at(out)});
    }

    fs::path dir;
};

// The icon of an all-white picture: 256 cells of colour 15 in stored form.
Bytes white_icon() {
    Bytes b;
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {15, 0});
    return b;
}

TEST_F(PictarnIconPng, UntrustedPicturesEndCleanlyInLittleMemory) {
    struct Case {
        const char* name;
        Bytes png;
        bool converts;      // a correct icon, or refused with one line and status 1
        const char* words;  // what the line says, when refused
    };
    const Bytes many_texts = [] {
        // 300 compressed text chunks that inflate to 7 MiB each, each within what a
        // reader might allow one chunk: 2 GiB in all.
        const Bytes one = text_bomb("zTXt", "Comment", 7 * kMiB);
        Bytes all;
        for (int i = 0; i < 300; ++i) all.insert(all.end(), one.begin(), one.end());
        return all;
    }();
    const Case cases[] = {
        {"a good picture", kGood, true, ""},
        {"100000 x 100000 pixels declared", cat({kSignature, ihdr(100000, 100000), kWhiteData, kEnd}), false,
         "100000 x 100000"},
        {"cut off in its image data", Bytes(kGood.begin(), kGood.begin() + 45), false, "not a readable PNG"},
        {"cut off after the header", Bytes(kGood.begin(), kGood.begin() + 33), false, "not a readable PNG"},
        {"a chunk declaring 2 GiB that is not there",
         cat({kSignature, ihdr(16, 16), Bytes{0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 0}}), false,
         "not a readable PNG"},
        {"a zTXt chunk that inflates to 200 MiB",
         cat({kSignature, ihdr(16, 16), text_bomb("zTXt", "Comment", 200 * kMiB), kWhiteData, kEnd}), true, ""},
        {"an iTXt chunk that inflates to 200 MiB",
         cat({kSignature, ihdr(16, 16), text_bomb("iTXt", "Comment", 200 * kMiB), kWhiteData, kEnd}), true, ""},
        {"an iCCP profile that inflates to 200 MiB",
         cat({kSignature, ihdr(16, 16), text_bomb("iCCP", "profile", 200 * kMiB), kWhiteData, kEnd}), true, ""},
        {"300 zTXt chunks of 7 MiB", cat({kSignature, ihdr(16, 16), many_texts, kWhiteData, kEnd}), true, ""},
        {"image data that inflates to 300 MiB",
         cat({kSignature, ihdr(16, 16), chunk("IDAT", deflated(white_rows(), 300 * kMiB)), kEnd}), false,
         "more image data than a 16 x 16 picture holds"},
        {"image data that inflates to 2 GiB",
         cat({kSignature, ihdr(16, 16), chunk("IDAT", deflated(white_rows(), 2048 * kMiB)), kEnd}), false,
         "more image data than a 16 x 16 picture holds"},
    };
    long good_peak = 0;
    std::string table = "\n  peak KiB  seconds  status  case\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(at("out.icn"));
        const Ran r = convert(c.png, "out.icn");
        char line[200];
        std::snprintf(line, sizeof line, "  %8ld  %7.2f  %6d  %s\n", r.peak_kib, r.seconds, r.status, c.name);
        table += line;
        if (c.converts) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            std::ifstream f(at("out.icn"), std::ios::binary);
            EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()), white_icon());
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind("pictarn-icon: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(fs::exists(at("out.icn")));
        }
        if (good_peak == 0) good_peak = r.peak_kib;
        // Within a few MiB of converting a good picture; inflating any of these would take
        // hundreds.
        EXPECT_LE(r.peak_kib, good_peak + 8 * 1024) << "peak " << r.peak_kib << " KiB against " << good_peak;
    }
    std::printf("%s", table.c_str());
    RecordProperty("peak_memory", table);
}

}  // namespace

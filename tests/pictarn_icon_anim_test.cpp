// pictarn-icon's animated pointers: several drawings as an X11 cursor (read back by
// libXcursor) and as a Windows .ani (its RIFF chunks checked here; the Windows tests load
// it with the system's own reader under wine).
#include "pictarn_icon_fixture.h"
#include "pointers/animation.h"

namespace icon_test {
namespace {

// Three frames that differ everywhere it matters: the mixed picture, the arrow, and the
// mixed picture shifted in colour.
std::vector<Picture> three_frames() {
    Picture shifted = mixed();
    for (auto& row : shifted.cells)
        for (int16_t& v : row)
            if (low4(v) != 0) v = static_cast<int16_t>(low4(v) % 15 + 1);
    return {mixed(), arrow(), shifted};
}

TEST_F(PictarnIcon, AnimatedXcursorReadBackByLibXcursor) {
    const std::vector<Picture> frames = three_frames();
    std::string list;
    for (size_t i = 0; i < frames.size(); ++i)
        list += (i ? "," : "") + write_icn("f" + std::to_string(i) + ".icn", frames[i]);
    const std::string out = at("busy");
    const Ran r = tool({"to-xcursor", list, out, "--colour", "--sizes", "24,48", "--ms", "120",
                        "--hotspot", "7,8"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const int size : {24, 48}) {
        SCOPED_TRACE(size);
        XcursorImages* images = XcursorFilenameLoadImages(out.c_str(), size);
        ASSERT_NE(images, nullptr);
        ASSERT_EQ(images->nimage, 3);
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const XcursorImage* image = images->images[f];
            EXPECT_EQ(image->size, static_cast<XcursorDim>(size));
            EXPECT_EQ(image->delay, 120u);
            EXPECT_EQ(image->xhot, static_cast<XcursorDim>(7 * size / 16));
            EXPECT_EQ(image->yhot, static_cast<XcursorDim>(8 * size / 16));
            expect_image(rgba_of_argb(image->pixels, static_cast<size_t>(size) * size), frames[f],
                         size, false);
        }
        XcursorImagesDestroy(images);
    }
    // One drawing is the still pointer, byte for byte.
    ASSERT_EQ(tool({"to-xcursor", at("f0.icn"), at("one"), "--ms", "500"}).status, 0);
    ASSERT_EQ(tool({"to-xcursor", at("f0.icn"), at("still")}).status, 0);
    EXPECT_EQ(read_bytes(at("one")), read_bytes(at("still")));
}

// The chunks of a RIFF form: id and body, in order (no nesting).
std::vector<std::pair<std::string, std::vector<uint8_t>>> riff_chunks(const std::vector<uint8_t>& b,
                                                                     size_t from, size_t end) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    while (from + 8 <= end) {
        const uint32_t n = le32(b, from + 4);
        EXPECT_LE(from + 8 + n, end);
        if (from + 8 + n > end) break;
        chunks.emplace_back(std::string(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from) + 4),
                            std::vector<uint8_t>(b.begin() + static_cast<long>(from) + 8,
                                                 b.begin() + static_cast<long>(from + 8 + n)));
        from += 8 + n + n % 2;
    }
    EXPECT_EQ(from, end);
    return chunks;
}

TEST_F(PictarnIcon, AniHoldsEachFrameAsACursorWithItsJiffies) {
    const std::vector<Picture> frames = three_frames();
    std::string list;
    for (size_t i = 0; i < frames.size(); ++i)
        list += (i ? "," : "") + write_icn("f" + std::to_string(i) + ".icn", frames[i]);
    ASSERT_EQ(tool({"to-cur", at("f1.icn"), at("f1.cur"), "--colour", "--sizes", "16,32", "--hotspot", "2,3"})
                  .status, 0);
    struct Case {
        int ms, jiffies;
    };
    for (const Case c : {Case{100, 6}, Case{16, 1}, Case{125, 8}, Case{10000, 600}}) {
        SCOPED_TRACE(c.ms);
        const std::string out = at("busy.ani");
        const Ran r = tool({"to-ani", list, out, "--colour", "--sizes", "16,32", "--hotspot", "2,3", "--ms",
                            std::to_string(c.ms)});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<uint8_t> b = read_bytes(out);
        ASSERT_GE(b.size(), 12u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(le32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "ACON");
        const auto chunks = riff_chunks(b, 12, b.size());
        ASSERT_EQ(chunks.size(), 2u);  // the same time throughout: no rate chunk
        ASSERT_EQ(chunks[0].first, "anih");
        const std::vector<uint8_t>& h = chunks[0].second;
        ASSERT_EQ(h.size(), 36u);
        EXPECT_EQ(le32(h, 0), 36u);
        EXPECT_EQ(le32(h, 4), 3u);   // frames
        EXPECT_EQ(le32(h, 8), 3u);   // steps
        EXPECT_EQ(le32(h, 28), static_cast<uint32_t>(c.jiffies));
        EXPECT_EQ(le32(h, 32), 1u);  // frames are cursor files, no seq chunk
        ASSERT_EQ(chunks[1].first, "LIST");
        const std::vector<uint8_t>& list_body = chunks[1].second;
        ASSERT_EQ(std::string(list_body.begin(), list_body.begin() + 4), "fram");
        const auto icons = riff_chunks(list_body, 4, list_body.size());
        ASSERT_EQ(icons.size(), 3u);
        for (const auto& icon : icons) EXPECT_EQ(icon.first, "icon");
        EXPECT_EQ(icons[1].second, read_bytes(at("f1.cur")));
    }
}

TEST_F(PictarnIcon, AniFramesOfTheirOwnTimesHaveARateChunk) {
    // The command line gives every frame one time; the library takes a time a frame.
    std::vector<pictarn_icon::PointerFrame> frames(3);
    const int ms[] = {100, 50, 1000};
    for (int i = 0; i < 3; ++i) frames[static_cast<size_t>(i)].ms = ms[i];
    const std::vector<uint8_t> b = pictarn_icon::build_ani(frames, 0, 0, true, {32});
    const auto chunks = riff_chunks(b, 12, b.size());
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[1].first, "rate");
    ASSERT_EQ(chunks[1].second.size(), 12u);
    EXPECT_EQ(le32(chunks[1].second, 0), 6u);
    EXPECT_EQ(le32(chunks[1].second, 4), 3u);
    EXPECT_EQ(le32(chunks[1].second, 8), 60u);
}

TEST_F(PictarnIcon, AnimationCommandLineErrors) {
    const std::string a = write_icn("a.icn", arrow());
    expect_error(tool({"to-ani", a + ",", at("o.ani")}), 2, "names an empty drawing");
    expect_error(tool({"to-ani", a, at("o.ani"), "--ms", "15"}), 2, "--ms needs a whole number from 16 to 10000");
    expect_error(tool({"to-xcursor", a, at("o"), "--ms", "10001"}), 2, "--ms needs");
    expect_error(tool({"to-xcursor", a + "," + at("missing.icn"), at("o")}), 1, "cannot read");
    EXPECT_FALSE(fs::exists(at("o")));
    expect_error(tool({"to-ani", a + "," + a, a}), 2, "is the input file");
}

}  // namespace
}  // namespace icon_test

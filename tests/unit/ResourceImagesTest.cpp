// The pictures under res/ are generated files; these checks catch a broken
// generator or a hand edit that the loaders would reject or show wrongly.

#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

// Indexes into kStandardPalette, to compare with the pixel values ReadDib gives: Green is 10, the
// entry {0, 255, 0}.
enum : int { Black = 0, LightGrey = 7, DarkGrey = 8, Red = 9, Green = 10, Yellow = 11, Blue = 12, Magenta = 13 };

// Red, green, blue, in the order the files must list them, since the whole vector is compared.
const std::vector<Rgb> kStandardPalette = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// it.
Bytes ReadResource(const std::string& name) {
    std::ifstream in(std::string(GYROLITH_SOURCE_DIR "/res/") + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Low byte first. at() throws past the end, so a truncated file fails its test instead of being
// read out of bounds.
unsigned U16(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// The halves are joined as unsigned and converted last, so bytes FF FF FF FF come out as -1.
std::int32_t I32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}

// Bytes in a stored row, padded to a multiple of four: 85 pixels at 4 bpp are 340 bits, which take
// 44 bytes.
std::size_t Stride(int width, int bpp) { return (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4; }

// A 4-bpp DIB (BITMAPINFOHEADER, palette, pixels, and for icons the AND mask
// after the pixels) read into top-down pixel indexes.
struct Dib {
    std::int32_t headerSize = 0, width = 0, height = 0;
    unsigned planes = 0, bpp = 0;
    // Starts at a value other than BI_RGB's 0, so a header that was never read cannot pass for an
    // uncompressed one.
    std::int32_t compression = -1;
    std::vector<Rgb> palette;
    // Both are indexed [y][x] from the top left. A mask value of 1 means transparent; without a
    // mask in the file they all stay 0.
    std::vector<std::vector<int>> pixels, mask;
};

Dib ReadDib(const Bytes& b, std::size_t at, bool withMask) {
    Dib d;
    d.headerSize = I32(b, at);
    d.width = I32(b, at + 4);
    // An icon stores twice its height, for the pixels and the mask together: 64 for a 32-pixel
    // icon.
    d.height = I32(b, at + 8) / (withMask ? 2 : 1);
    d.planes = U16(b, at + 12);
    d.bpp = U16(b, at + 14);
    d.compression = I32(b, at + 16);
    const std::int32_t used = I32(b, at + 32);
    // Returns with the header fields set but no palette or rows, so a caller must check
    // pixels.size() before indexing. A negative height, which marks a top-down DIB, ends here too.
    if (d.headerSize != 40 || d.bpp != 4 || d.width <= 0 || d.height <= 0)
        return d;
    // A count of 0 stands for the full palette, 16 entries at 4 bpp.
    const std::size_t entries = used ? used : 16;
    std::size_t p = at + 40;
    // Entries are stored blue, green, red and a spare byte, hence the reversed offsets.
    for (std::size_t i = 0; i < entries; ++i, p += 4)
        d.palette.push_back({b.at(p + 2), b.at(p + 1), b.at(p)});
    const std::size_t xorStride = Stride(d.width, 4), andStride = Stride(d.width, 1);
    // Pixels are taken to follow the palette directly, and the mask to follow the pixels; ReadBmp
    // checks that bfOffBits agrees.
    const std::size_t andAt = p + xorStride * d.height;
    d.pixels.assign(d.height, std::vector<int>(d.width));
    d.mask.assign(d.height, std::vector<int>(d.width));
    for (int y = 0; y < d.height; ++y) {
        const int row = d.height - 1 - y;  // stored bottom-up
        for (int x = 0; x < d.width; ++x) {
            const std::uint8_t pair = b.at(p + row * xorStride + x / 2);
            // Two pixels share a byte, the left one in the high half: 0x7A is 7 at x = 0 and 10 at
            // x = 1.
            d.pixels[y][x] = x % 2 ? pair & 0x0F : pair >> 4;
            // Eight pixels to a byte, the leftmost in the top bit: x = 10 is byte 1 shifted right
            // by 5.
            if (withMask)
                d.mask[y][x] = b.at(andAt + row * andStride + x / 8) >> (7 - x % 8) & 1;
        }
    }
    return d;
}

// These expectations do not stop the test, so a caller that goes on to the pixels needs its own
// assertion on their size.
void ExpectStandard4BppDib(const Dib& d, int width, int height) {
    EXPECT_EQ(d.headerSize, 40);
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    EXPECT_EQ(d.planes, 1u);
    EXPECT_EQ(d.bpp, 4u);
    EXPECT_EQ(d.compression, 0) << "BI_RGB";
    EXPECT_EQ(d.palette, kStandardPalette);
}

Dib ReadBmp(const std::string& name) {
    const Bytes b = ReadResource(name);
    // 54 bytes are the 14-byte file header and the 40-byte info header, which the reads below rely
    // on.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        ADD_FAILURE() << name << " is missing or not a BMP file";
        return {};
    }
    EXPECT_EQ(static_cast<std::size_t>(I32(b, 2)), b.size()) << name << ": bfSize";
    const Dib d = ReadDib(b, 14, false);
    // With all 16 palette entries the pixels start at 14 + 40 + 64 = 118.
    EXPECT_EQ(static_cast<std::size_t>(I32(b, 10)), 14 + 40 + 4 * d.palette.size()) << name << ": bfOffBits";
    return d;
}

// The columns x0 to x0 + width - 1 must lie within each row, as row[x] is not checked.
std::set<int> ColoursIn(const Dib& d, int x0, int width) {
    std::set<int> found;
    for (const auto& row : d.pixels)
        for (int x = x0; x < x0 + width; ++x)
            found.insert(row[x]);
    return found;
}

TEST(ResourceImages, BitmapsAreUncompressed4BppWithTheStandardPalette) {
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"toolbar.bmp", 48, 15}, {"toolbar@2x.bmp", 96, 30}, {"axes.bmp", 85, 85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectStandard4BppDib(ReadBmp(c.name), c.width, c.height);
    }
}

TEST(ResourceImages, ToolbarStripsHoldStartStopSettingsOnLightGrey) {
    // Each image's own colours, so images out of order fail here rather than
    // only on the buttons.
    const std::set<int> expected[] = {
        {LightGrey, Black, DarkGrey},
        {LightGrey, Black},
        {LightGrey, Green, Red, Magenta, Blue},
    };
    Dib strips[2];
    for (int scale : {1, 2}) {
        const std::string name = scale == 1 ? "toolbar.bmp" : "toolbar@2x.bmp";
        SCOPED_TRACE(name);
        const Dib& d = strips[scale - 1] = ReadBmp(name);
        // An unreadable strip has no rows; stopping here keeps the loops below from indexing it.
        ASSERT_EQ(d.pixels.size(), 15u * scale);
        const int width = 16 * scale, height = 15 * scale;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            const int left = width * i, right = left + width - 1;
            for (int y : {0, height - 1})
                for (int x : {left, right})
                    EXPECT_EQ(d.pixels[y][x], LightGrey) << "corner " << x << "," << y;
            EXPECT_EQ(ColoursIn(d, left, width), expected[i]);
        }
    }
    // Drawn again for 2x, not the 1x strip with each pixel doubled.
    bool finer = false;
    // Sets each 2x pixel against the 1x pixel that doubling would have copied, such as (95, 29)
    // against (47, 14). One difference is enough.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 96; ++x)
            finer = finer || strips[1].pixels[y][x] != strips[0].pixels[y / 2][x / 2];
    EXPECT_TRUE(finer);
}

TEST(ResourceImages, IconHoldsPixelArtCubesAndTheDrawingFrom48To256) {
    const Bytes b = ReadResource("gyrolith.ico");
    // A 6-byte header and six 16-byte directory entries; the plain b[entry] reads below depend on
    // this length.
    ASSERT_GE(b.size(), 6u + 6 * 16) << "gyrolith.ico is missing or truncated";
    EXPECT_EQ(U16(b, 0), 0u);
    EXPECT_EQ(U16(b, 2), 1u) << "type 1 is an icon, 2 a cursor";
    ASSERT_EQ(U16(b, 4), 6u);

    const int sizes[] = {32, 16};
    for (int i = 0; i < 2; ++i) {
        const int size = sizes[i];
        SCOPED_TRACE("icon " + std::to_string(size));
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(b[entry], size);
        EXPECT_EQ(b[entry + 1], size);
        EXPECT_EQ(b[entry + 2], 16) << "colour count";
        const std::size_t length = I32(b, entry + 8), offset = I32(b, entry + 12);
        // Header, 16 palette entries of 4 bytes, then both bitmaps: at size 32 that is 40 + 64 +
        // (16 + 4) * 32 = 744.
        const std::size_t expectedLength = 40 + 64 + (Stride(size, 4) + Stride(size, 1)) * size;
        EXPECT_EQ(length, expectedLength);
        ASSERT_LE(offset + length, b.size());

        EXPECT_EQ(I32(b, offset + 8), 2 * size) << "an icon's DIB height counts the AND mask too";
        const Dib d = ReadDib(b, offset, true);
        ExpectStandard4BppDib(d, size, size);
        ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(size));

        const int last = size - 1;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            EXPECT_EQ(d.mask[y][x], 1) << "corner " << x << "," << y;
            EXPECT_EQ(d.pixels[y][x], Black) << "transparent pixels carry colour 0";
        }
        EXPECT_EQ(d.mask[size / 2][size / 2], 0);
        EXPECT_EQ(d.pixels[size / 2][size / 2], Green) << "the front face";
        // Transparent pixels are left out because they carry Black as well, so Black has to turn
        // up among the opaque ones.
        std::set<int> opaque;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (!d.mask[y][x])
                    opaque.insert(d.pixels[y][x]);
        EXPECT_EQ(opaque, (std::set<int>{Black, Red, Green, Yellow}));
    }

    // The larger ones are PNGs with alpha, of the same cube: its three faces
    // at their places on the 32-pixel grid, and nothing in the corners.
    const int largeSizes[] = {48, 64, 128, 256};
    for (int i = 0; i < 4; ++i) {
        const int size = largeSizes[i];
        SCOPED_TRACE("icon " + std::to_string(size));
        // The two DIB icons take entries 0 and 1, so these start at entry 2.
        const std::size_t entry = 6 + 16 * (2 + i);
        EXPECT_EQ(b[entry], size % 256) << "0 stands for 256";
        EXPECT_EQ(b[entry + 1], size % 256);
        EXPECT_EQ(U16(b, entry + 6), 32u) << "bits per pixel";
        const std::size_t length = I32(b, entry + 8), offset = I32(b, entry + 12);
        ASSERT_LE(offset + length, b.size());
        QImage image;
        ASSERT_TRUE(image.loadFromData(b.data() + offset, int(length), "PNG"));
        ASSERT_EQ(image.size(), QSize(size, size));
        const double unit = size / 32.0;
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << "corner " << x << "," << y;
        // Points on the 32-pixel grid, scaled by unit: at size 48, (16, 4.5) becomes pixel (24,
        // 6). qRgb sets alpha to 255, so a match also means the pixel is fully opaque.
        const struct {
            double x, y;
            QRgb colour;
        } faces[] = {{13, 19, qRgb(0, 255, 0)}, {16, 4.5, qRgb(255, 255, 0)}, {27.5, 16, qRgb(255, 0, 0)}};
        for (const auto& face : faces)
            EXPECT_EQ(image.pixel(int(face.x * unit), int(face.y * unit)), face.colour)
                << "face at " << face.x << "," << face.y;
    }
}

TEST(ResourceImages, AxesLeaveTheOriginOnLightGrey) {
    const Dib d = ReadBmp("axes.bmp");
    ASSERT_EQ(d.pixels.size(), 85u);
    for (int y : {0, 84})
        for (int x : {0, 84})
            EXPECT_EQ(d.pixels[y][x], LightGrey) << "corner " << x << "," << y;
    // The shafts, end to end: origin (23, 52), tips (23, 6), (77, 52), (5, 70).
    for (int y = 6; y <= 52; ++y)
        EXPECT_EQ(d.pixels[y][23], Green) << "Y shaft at row " << y;
    for (int x = 23; x <= 77; ++x)
        EXPECT_EQ(d.pixels[52][x], Green) << "X shaft at column " << x;
    // The Z shaft runs down and left one pixel at a time: step 18 is row 70, column 5.
    for (int k = 0; k <= 18; ++k)
        EXPECT_EQ(d.pixels[52 + k][23 - k], Green) << "Z shaft, step " << k;
    // The shafts are all Green, so Blue must come from somewhere off them.
    EXPECT_EQ(ColoursIn(d, 0, 85), (std::set<int>{LightGrey, Green, Blue}));
}

}  // namespace

// What the platform tells frames about monitors, the window and the desktop's
// light or dark wish; PNG bytes; textures drawn tinted and filtered.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "headless_app.hpp"
#include "ui_toolkit/application.hpp"
#include "ui_toolkit/image_format.hpp"
#include "ui_toolkit/system_theme.hpp"

namespace ui_toolkit {
namespace {

TEST(UiToolkitPlatform, SystemThemeFromPortalThenGtkTheme) {
    struct Case {
        std::optional<std::uint32_t> portal;
        const char* gtk;
        SystemTheme want;
    };
    // Portal value 1 means dark and 2 light, whatever the GTK name says. With 0 or no value the
    // name decides: a dark variant, written with a colon or a hyphen, gives Dark, a plain name
    // Light and an empty one Unknown.
    const Case cases[] = {
        {1, "", SystemTheme::Dark},
        {2, "Adwaita:dark", SystemTheme::Light},  // the portal decides when it has a wish
        {0, "Adwaita:dark", SystemTheme::Dark},   // no preference: the GTK theme's variant
        {std::nullopt, "Adwaita-dark", SystemTheme::Dark},
        {std::nullopt, "Adwaita", SystemTheme::Light},
        {0, "", SystemTheme::Unknown},
        {7, "", SystemTheme::Unknown},
        {std::nullopt, "", SystemTheme::Unknown},
    };
    // In a failure message 99 marks a case without a portal value, as no case uses that number.
    for (const Case& c : cases)
        EXPECT_EQ(system_theme_from(c.portal, c.gtk), c.want) << c.gtk << " " << c.portal.value_or(99);
}

TEST(UiToolkitPlatform, FramesSeeTheWindowAndTheMonitorsWithNamesAndPhysicalWorkAreas) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    ViewportInfo seen;
    auto w = app->open_window({.title = "창 상태", .size = {300, 200}, .position = Vec2{40, 30}},
                              [&](Ui& ui) { seen = ui.viewport(); });
    // The window's callback fills the captured info while it draws, so nothing can be checked
    // before this step has run.
    app->step(true);
    EXPECT_EQ(seen.title, "창 상태");
    ASSERT_TRUE(seen.outer_rect);
    EXPECT_EQ(seen.outer_rect->min, (Vec2{40, 30}));
    // A platform may add a frame around the content, so the outer width has a lower bound here and
    // no exact value.
    EXPECT_GE(seen.outer_rect->width(), 300);
    EXPECT_FALSE(seen.minimized || seen.maximized || seen.fullscreen);
    EXPECT_EQ(seen.system_theme, SystemTheme::Unknown) << "headless runs ignore the desktop";

    const auto screens = QGuiApplication::screens();
    const auto monitors = app->monitors();
    // The loop below indexes all three lists with one counter, so unequal lengths must end the
    // test first.
    ASSERT_EQ(monitors.size(), static_cast<std::size_t>(screens.size()));
    ASSERT_EQ(seen.monitors.size(), monitors.size());
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const QScreen& s = *screens[static_cast<qsizetype>(i)];
        EXPECT_EQ(monitors[i].name, s.name().toStdString());
        EXPECT_EQ(monitors[i].primary, &s == QGuiApplication::primaryScreen());
        // Qt gives the available geometry in device-independent pixels, while the work area is in
        // physical ones. At a ratio of 2, a width of 800 becomes 1600.
        const qreal r = s.devicePixelRatio();
        EXPECT_EQ(monitors[i].work_area.width, std::lround(s.availableGeometry().width() * r));
        EXPECT_EQ(monitors[i].work_area.height, std::lround(s.availableGeometry().height() * r));
        EXPECT_EQ(seen.monitors[i].name, monitors[i].name);
    }
    // The monitor field is an index, and it must count in the same order as Qt's list of screens.
    EXPECT_EQ(&*screens[seen.monitor], static_cast<QWindow*>(app->native_window(w))->screen());

    // A zoom of 2 halves every length in points, but not the physical pixels.
    app->context().set_zoom(2);
    const auto zoomed = app->monitors();
    EXPECT_FLOAT_EQ(zoomed[0].available.width(), monitors[0].available.width() / 2);
    EXPECT_EQ(zoomed[0].work_area, monitors[0].work_area);
    app->context().set_zoom(1);
}

TEST(UiToolkitPlatform, PngBytesRoundTripAndJunkIsRefused) {
    // Four bytes a pixel, row by row: pixel (0, 1) starts at byte (1 * 3 + 0) * 4 = 12, which
    // holds 10, 20, 30, 40.
    const Image image{3, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 1, 2, 3, 255, 9, 9, 9, 9}};
    auto bytes = encode_png(image);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    // The PNG signature is eight bytes long and has its letters from the second byte on, hence the
    // size check before this index.
    EXPECT_EQ((*bytes)[1], 'P');
    auto back = decode_png(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    // Straight alpha survives, also where a pixel is nearly transparent.
    EXPECT_EQ(back->pixel(1, 0), (Color{0, 255, 0, 128}));
    // An exact match rules out a detour through 8-bit premultiplied colour: 10 at alpha 40 would
    // be stored as 2 and come back as 13.
    EXPECT_EQ(back->pixel(0, 1), (Color{10, 20, 30, 40}));

    // The first four bytes are those of a PNG and the rest is not, so a decoder that looks no
    // further than the letters would go on.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    auto bad = decode_png(junk);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, Error::Kind::ImageDecode);
    EXPECT_FALSE(decode_png({}));
}

// The PNG with its header's width and height replaced (and the header's
// checksum made right again), so only the announced size is false.
std::vector<std::uint8_t> png_announcing(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
    // PNG numbers are big-endian: 300 is written as 0, 0, 1, 44. The vector came by value, so the
    // caller's picture stays whole; it must start with a complete header, 33 bytes, as the writes
    // are not range-checked.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // The signature takes bytes 0 to 7, the chunk's length 8 to 11 and its type 12 to 15, which
    // puts the width at 16 and the height at 20.
    put(16, width);
    put(20, height);
    // This is the CRC-32 that PNG uses: it starts with all bits set and is inverted at the end.
    // The sum must be taken after both sizes are written, or a decoder could refuse the file for
    // its checksum and never look at the size.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {  // "IHDR" and its 13 bytes
        crc ^= png[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when the bit shifted out was 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

TEST(UiToolkitPlatform, BoundedDecodingReadsTheSizeFirst) {
    const Image image{4, 3, std::vector<std::uint8_t>(4 * 3 * 4, 0)};
    const auto png = encode_png(image).value();
    // The limits are inclusive: the picture has exactly 4 columns, 3 rows and 4 * 3 * 4 = 48
    // bytes. The refused cases below go one under each of them in turn.
    const ImageBounds bounds{.max_width = 4, .max_height = 3, .max_bytes = 48};
    auto ok = decode_image_bounded(png, "png", bounds);
    ASSERT_TRUE(ok) << ok.error().message();
    EXPECT_EQ(ok->width, 4);
    EXPECT_EQ(ok->height, 3);

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* format;
        ImageBounds bounds;
    } refused[] = {
        {"one column too many", png, "png", {3, 3, 1 << 20}},
        {"one row too many", png, "png", {4, 2, 1 << 20}},
        {"more pixel bytes than allowed", png, "png", {4, 3, 47}},
        // A header announcing a huge picture is refused before any pixel
        // memory is taken.
        {"announces 100000 x 100000", png_announcing(png, 100000, 100000), "png", {1 << 30, 1 << 30, 1 << 20}},
        {"announces 0 x 3", png_announcing(png, 0, 3), "png", bounds},
        {"announces more than it holds", png_announcing(png, 4, 300), "png", {4, 300, 1 << 20}},
        {"read as another format", png, "bmp", bounds},
        {"no bytes", {}, "png", bounds},
    };
    // Each case has to fail with the decoding error, so a caller can treat a limit that was passed
    // and a broken file alike.
    for (const auto& c : refused) {
        auto r = decode_image_bounded(c.bytes, c.format, c.bounds);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().kind, Error::Kind::ImageDecode) << c.what;
    }
}

TEST(UiToolkitPlatform, APicturesFormatIsReadFromItsFirstBytes) {
    using namespace std::string_view_literals;
    // Taking a string_view keeps the length, which the RIFF cases need: they contain zero bytes,
    // and a plain C string would end after its first five characters.
    const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string_view format;
    } cases[] = {
        {encode_png(Image{1, 1, std::vector<std::uint8_t>(4, 0)}).value(), "png"},
        {{0xff, 0xd8, 0xff, 0xe0}, "jpeg"},
        {{0xff, 0xd8, 0xff}, ""},  // three bytes hold no marker after the start
        {bytes(std::string("BM") + std::string(12, '\0')), "bmp"},
        {bytes("BM"), ""},
        {bytes("RIFF\x10\0\0\0WEBPVP8 "sv), "webp"},
        {bytes("RIFF\x10\0\0\0WAVEfmt "sv), ""},
        {bytes("GIF89a"), "gif"},
        {bytes("\x89PNG"), ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(image_format_of(c.bytes), c.format) << c.bytes.size();
}

// Pictures from the network may be WebP or JPEG: each is read through the
// same bounded decoder once its bytes name the format.
TEST(UiToolkitPlatform, WebpAndJpegPicturesDecodeWithinTheirBounds) {
    QImage source(5, 2, QImage::Format_RGBA8888);
    source.fill(QColor(200, 40, 10));
    for (const char* format : {"WEBP", "JPEG"}) {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        // Saving fails when Qt has no writer for the format, so a missing image plugin shows up
        // here and not as a decoding error. JPEG is lossy, which is why the sizes are compared and
        // not the colours.
        ASSERT_TRUE(source.save(&buffer, format, 100)) << format << " writer missing";
        // The span borrows the byte array's memory, so the array must stay alive and unchanged
        // until the last decode.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(encoded.constData()),
                                                  static_cast<std::size_t>(encoded.size()));
        const std::string_view kind = image_format_of(bytes);
        ASSERT_FALSE(kind.empty()) << format;
        // The byte limit is exact again: 5 * 2 * 4 = 40.
        auto ok = decode_image_bounded(bytes, kind, {.max_width = 5, .max_height = 2, .max_bytes = 40});
        ASSERT_TRUE(ok) << format << ": " << ok.error().message();
        EXPECT_EQ(ok->width, 5);
        EXPECT_EQ(ok->height, 2);
        // One column less is refused, which shows that the width limit holds for these formats as
        // well as for PNG.
        EXPECT_FALSE(decode_image_bounded(bytes, kind, {.max_width = 4, .max_height = 2, .max_bytes = 40})) << format;
    }
}

TEST(UiToolkitPlatform, ATranslucentClearColourGivesATranslucentScreenshot) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    auto w = app->open_window({.title = "clear", .size = {40, 20}, .clear_color = Color::transparent()},
                              [](Ui& ui) { ui.painter().rect({{0, 0}, {10, 20}}, 0, Color::rgb(9, 8, 7)); });
    // At scale 2 the 10 points of paint cover pixel columns 0 to 19 and the window 80, so columns
    // 25, 60 and 79 show the bare clear colour.
    auto img = app->screenshot(w, 2);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(5, 5), Color::rgb(9, 8, 7));
    for (int x : {25, 60, 79})
        EXPECT_EQ(img->pixel(x, 30), Color::transparent()) << x;
}

TEST(UiToolkitPlatform, TexturesAreTintedPerChannelAndFilteredAsAsked) {
    auto app = testing::make_app();
    ASSERT_TRUE(app);
    // White with varying alpha, like a logo's glow mask.
    const Image mask{2, 1, {255, 255, 255, 255, 255, 255, 255, 0}};
    // No filter is named here, and the hard edge checked at the end shows that nearest sampling is
    // the default.
    const TextureId nearest = app->context().load_texture(mask);
    const TextureId linear = app->context().load_texture(mask, TextureFilter::Linear);
    EXPECT_EQ(app->context().texture_filter(linear), TextureFilter::Linear);
    // Premultiplied means each channel is already scaled by alpha: 70 * 128 / 255 is about 35, 155
    // gives 78 and 234 gives 117.
    const Color tint{35, 78, 117, 128};  // (70, 155, 234) at half opacity, premultiplied
    auto w = app->open_window({.title = "tint", .size = {200, 100}}, [&](Ui& ui) {
        Painter p = ui.painter();
        p.rect(ui.screen_rect(), 0, Color::rgb(0, 0, 0));
        p.image({{0, 0}, {100, 40}}, nearest, {{0, 0}, {1, 1}}, tint);
        p.image({{0, 50}, {100, 90}}, linear);
        p.image({{110, 0}, {190, 40}}, nearest, {{0, 0}, {1, 1}}, Color{128, 128, 128, 128});
    });
    app->step(true);
    auto img = app->screenshot(w, 1);
    ASSERT_TRUE(img);
    // Over black the tinted opaque half shows the tint itself; the
    // transparent half stays black.
    const Color left = img->pixel(20, 20);
    // A tolerance of 1 leaves room for rounding when the tint is multiplied and blended.
    EXPECT_NEAR(left.r, 35, 1);
    EXPECT_NEAR(left.g, 78, 1);
    EXPECT_NEAR(left.b, 117, 1);
    EXPECT_EQ(img->pixel(80, 20), Color::rgb(0, 0, 0));
    // White at half opacity: the texture faded.
    EXPECT_NEAR(img->pixel(130, 20).r, 128, 1);
    // Nearest sampling leaves a hard edge in the middle; linear blends it.
    EXPECT_EQ(img->pixel(52, 20), Color::rgb(0, 0, 0));
    // Two texels over 100 pixels meet at x 50, so columns 48 and 52 lie just left and right of the
    // edge.
    EXPECT_NEAR(img->pixel(48, 20).r, 35, 1);
    // The texel centres are at x 25 and 75. Linear sampling at 50 mixes both about equally, near
    // 128, and the wide bounds allow for differences between renderers.
    const Color mid = img->pixel(50, 70);
    EXPECT_GT(mid.r, 40);
    EXPECT_LT(mid.r, 215);
}

}  // namespace
}  // namespace ui_toolkit

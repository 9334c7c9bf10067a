#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <string>
#include <vector>

#include "kestrune_ui_kit/announcements/images.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

std::vector<std::uint8_t> feed_images_png(int width, int height) {
    ui_toolkit::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 200)};
    return ui_toolkit::encode_png(image).value();
}

std::vector<std::uint8_t> feed_images_encoded(const char* format, int width, int height) {
    QImage source(width, height, QImage::Format_RGBA8888);
    source.fill(QColor(20, 120, 200));
    QByteArray encoded;
    QBuffer buffer(&encoded);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(source.save(&buffer, format, 90)) << format;
    return {encoded.begin(), encoded.end()};
}

TEST(AnnouncementImages, ReferencesOfAWebFeedResolveAgainstItsHost) {
    constexpr std::string_view base = "https://news.example:8443/api/announcements?x=1";
    struct Case {
        std::string_view reference;
        std::optional<std::string> resolved;
    } cases[] = {
        {"/img/a.png?v=2", "https://news.example:8443/img/a.png?v=2"},
        {"  /img/a.png  ", "https://news.example:8443/img/a.png"},
        {"https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"HTTPS://cdn.example/a.png", "HTTPS://cdn.example/a.png"},
        {"//cdn/a.png", std::nullopt},
        {"img/a.png", std::nullopt},
        {"http://x/a.png", std::nullopt},
        {"file:///D:/x.png", std::nullopt},
        {"FILE:/etc/passwd", std::nullopt},
        {"/img/a b.png", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
        {"data:image/png;base64,AAAA", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve_announcement_image(c.reference, base), c.resolved) << c.reference;
    EXPECT_FALSE(resolve_announcement_image("/a.png", "http://news.example/feed")) << "an http feed";
    EXPECT_FALSE(resolve_announcement_image("/a.png", "https:///feed")) << "no host";
    EXPECT_EQ(resolve_announcement_image("/a.png", "https://h#frag"), "https://h/a.png");
}

TEST(AnnouncementImages, ReferencesOfALocalFeedBecomeFileAddresses) {
    struct Case {
        std::string_view base;
        std::string_view reference;
        std::optional<std::string> resolved;
    } cases[] = {
        {R"(C:\feeds\list.json)", "/img/a.png", "file:///C:/feeds/img/a.png"},
        {R"(C:\feeds\list.json)", "file:///D:/x.png", "file:///D:/x.png"},
        {"/srv/feed/list.json", "//img/a.png?v=1", std::nullopt},
        {"/srv/feed/list.json", "/img/a.png?v=1", "file:///srv/feed/img/a.png"},
        {"file:///srv/feed/list.json?x", "/a.png", "file:///srv/feed/a.png"},
        {"/srv/feed/list.json", "https://cdn.example/a.png", "https://cdn.example/a.png"},
        {"/srv/feed/list.json", "img/a.png", std::nullopt},
        // A feed path without a folder would put its pictures at the root.
        {"list.json", "/a.png", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_announcement_image(c.reference, c.base), c.resolved) << c.base << " " << c.reference;
}

TEST(AnnouncementImages, LocalReferencesNameTheirFile) {
    struct Case {
        std::string_view reference;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"/srv/a.json", "/srv/a.json"},
        {"  /srv/a.json?v=2 ", "/srv/a.json"},
        {"file:///srv/a%20b%zz%4.json", "/srv/a b%zz%4.json"},
        {"FILE:srv/x", "/srv/x"},
        {"file:///C:/feeds/x.png", "C:/feeds/x.png"},
        {"file:///srv/%FF", "/srv/\xEF\xBF\xBD"},
        {"relative/x.json", "relative/x.json"},
        {"https://x/a.json", std::nullopt},
        {" http://x/a.json", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(local_file_path(c.reference), c.path) << c.reference;

    test_support::TempDir dir{"announcement-local"};
    const auto file = dir.path() / "feed one.json";
    std::ofstream(file, std::ios::binary) << "0123456789";
    EXPECT_EQ(read_local_file_up_to(file.string(), 10),
              (std::vector<std::uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    EXPECT_EQ(read_local_file_up_to("file://" + (dir.path() / "feed%20one.json").string(), 10)->size(), 10u);
    EXPECT_FALSE(read_local_file_up_to(file.string(), 9)) << "longer than the cap";
    EXPECT_FALSE(read_local_file_up_to((dir.path() / "missing.json").string(), 10));
    EXPECT_FALSE(read_local_file_up_to(dir.path().string(), 10)) << "a folder";
    const auto pipe = dir.path() / "feed.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(read_local_file_up_to(pipe.string(), 10)) << "a named pipe without a writer, refused at once";
}

TEST(AnnouncementImages, OnlyPngJpegAndWebpAreSniffed) {
    const std::vector<std::uint8_t> png = feed_images_png(1, 1);
    EXPECT_EQ(sniff_image_format(png), ImageFormat::Png);
    EXPECT_EQ(sniff_image_format(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}), ImageFormat::Jpeg);
    EXPECT_FALSE(sniff_image_format(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
    const std::string webp("RIFF\x10\0\0\0WEBPVP8 ", 16);
    EXPECT_EQ(sniff_image_format({reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size()}), ImageFormat::WebP);
    for (std::string_view other : {std::string_view("GIF89a\1\0\1\0"), std::string_view("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14),
                                   std::string_view("<svg xmlns='x'/>"), std::string_view("\x89PNG")})
        EXPECT_FALSE(sniff_image_format({reinterpret_cast<const std::uint8_t*>(other.data()), other.size()})) << other;
}

TEST(AnnouncementImages, DecodingKeepsToTheLimits) {
    const auto small = decode_announcement_image(feed_images_png(3, 2));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 3);
    EXPECT_EQ(small->height, 2);
    EXPECT_EQ(small->rgba.size(), 24u);
    for (const char* format : {"WEBP", "JPEG"}) {
        const auto image = decode_announcement_image(feed_images_encoded(format, 6, 4));
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->width, 6) << format;
    }
    EXPECT_TRUE(decode_announcement_image(feed_images_png(4096, 1)));
    EXPECT_FALSE(decode_announcement_image(feed_images_png(4097, 1))) << "too wide";
    EXPECT_FALSE(decode_announcement_image(feed_images_png(1, 4097))) << "too tall";
    // A whole 1 × 1 GIF: a picture, but not of an accepted kind.
    const std::vector<std::uint8_t> gif{0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF,
                                        0xFF, 0xFF, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    EXPECT_FALSE(decode_announcement_image(gif));

    // A valid picture padded to one byte past the size limit is refused
    // before decoding; at the limit it still decodes.
    std::vector<std::uint8_t> padded = feed_images_png(2, 2);
    padded.resize(announcement_image_max_bytes, 0);
    EXPECT_TRUE(decode_announcement_image(padded));
    padded.push_back(0);
    EXPECT_FALSE(decode_announcement_image(padded));

    std::vector<std::uint8_t> broken = feed_images_png(8, 8);
    broken.resize(broken.size() / 2);
    EXPECT_FALSE(decode_announcement_image(broken)) << "a cut picture";
}

}  // namespace
}  // namespace kestrune_ui_kit

/*
 * Checks the rules for a custom header brand: two text styles, an icon colour and an optional PNG
 * icon written as hex. One table changes a default brand in a single respect per row and compares
 * the verdict as text. The second test calls the hex, colour and PNG decoders directly, to show
 * that each refuses bad input without the validator in front of it.
 */
#include "kestrune_ui_kit/themes/header_brand.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

std::string brand_hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::uint8_t b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

// Every pixel is red 200 with alpha 100, and green and blue stay 0. The even colour keeps the file
// small, and the partial alpha lets a test notice if colours were multiplied by it.
std::vector<std::uint8_t> brand_png(int width, int height) {
    ui_toolkit::Image image{width, height, {}};
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 200;
        image.rgba[i + 3] = 100;
    }
    return ui_toolkit::encode_png(image).value();
}

// Folds the result into one string for the table: "ok", the error's own text, or "wrong kind" if
// the error is not a preferences error about invalid data.
std::string brand_verdict(const Brand& b) {
    auto ok = validate_header_brand(b);
    if (ok) return "ok";
    const auto* e = std::get_if<Error::Preferences>(&ok.error().error);
    if (!e || e->category != Error::Preferences::Category::InvalidData) return "wrong kind";
    return e->text;
}

TEST(KitHeaderBrand, ValidationTable) {
    const std::string bad = "Invalid header brand";
    // Each syllable takes 3 bytes, so 32 of them are 96 bytes. That this passes and 33 fails shows
    // the limit counts characters, not bytes.
    std::string hangul_32, hangul_33;
    for (int i = 0; i < 32; ++i)
        hangul_32 += "\xEA\xB0\x80";  // 가
    hangul_33 = hangul_32 + "\xEA\xB0\x80";
    const auto small_png = brand_png(128, 128);
    // If this picture were over the byte limit, the rows that expect "ok" for it would fail for an
    // unrelated reason, so the test stops here.
    ASSERT_LE(small_png.size(), 16384u) << "a plain 128 x 128 picture compresses well";
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
    struct Case {
        const char* what;
        Brand brand;
        std::string want;
    };
    // Edits only the first style of a default brand, so a refusal can come only from that edit.
    auto style = [](auto edit) {
        Brand b;
        edit(b.first);
        return b;
    };
    auto icon = [](std::string hex) {
        Brand b;
        b.icon_png_hex = std::move(hex);
        return b;
    };
    // Rows sit on both sides of each limit: sizes 10 and 24 pass, 9.99 and 24.01 do not. NaN needs
    // its own row because it compares false with both bounds. 32,770 digits stand for 16,385
    // bytes, one more than allowed. The "g" replaces a digit, so the length stays even and only
    // the character is wrong.
    const Case cases[] = {
        {"defaults", Brand{}, "ok"},
        {"size 10", style([](TextStyle& s) { s.size = 10; }), "ok"},
        {"size 24", style([](TextStyle& s) { s.size = 24; }), "ok"},
        {"size 9.99", style([](TextStyle& s) { s.size = 9.99f; }), bad},
        {"size 24.01", style([](TextStyle& s) { s.size = 24.01f; }), bad},
        {"size NaN", style([](TextStyle& s) { s.size = std::nanf(""); }), bad},
        {"32 Hangul", style([&](TextStyle& s) { s.text = hangul_32; }), "ok"},
        {"33 Hangul", style([&](TextStyle& s) { s.text = hangul_33; }), bad},
        {"tab", style([](TextStyle& s) { s.text = "a\tb"; }), bad},
        {"line feed", style([](TextStyle& s) { s.text = "a\nb"; }), bad},
        {"DEL", style([](TextStyle& s) { s.text = "a\x7f"; }), bad},
        {"U+0085", style([](TextStyle& s) { s.text = "a\xC2\x85"; }), bad},
        {"U+00A0", style([](TextStyle& s) { s.text = "a\xC2\xA0"; }), "ok"},
        {"#FFF", style([](TextStyle& s) { s.color = "#FFF"; }), bad},
        {"mixed-case colour", style([](TextStyle& s) { s.color = "#aBcDeF"; }), "ok"},
        {"bad second", [] { Brand b; b.second.size = 25; return b; }(), bad},
        {"bad icon colour", [] { Brand b; b.icon_color = "red"; return b; }(), bad},
        {"empty hex", icon(""), bad},
        {"odd hex", icon("89504"), bad},
        {"a g", icon(brand_hex(small_png).replace(20, 1, "g")), bad},
        {"32,770 digits", icon(std::string(32770, '0')), bad},
        {"PNG 129 x 1", icon(brand_hex(brand_png(129, 1))), bad},
        {"PNG 1 x 129", icon(brand_hex(brand_png(1, 129))), bad},
        {"PNG 128 x 128", icon(brand_hex(small_png)), "ok"},
        {"PNG in capitals", icon([&] { auto h = brand_hex(small_png); for (char& c : h) c = static_cast<char>(std::toupper(c)); return h; }()), "ok"},
        {"JPEG", icon(brand_hex(jpeg)), bad},
        {"signature only", icon("89504e470d0a1a0a"), bad},
        {"truncated PNG", icon(brand_hex(std::span(small_png).first(small_png.size() / 2))), bad},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brand_verdict(c.brand), c.want) << c.what;
}

TEST(KitHeaderBrand, DecodersAnswerAlone) {
    EXPECT_EQ(decode_brand_icon_hex("00ff7A").value(), (std::vector<std::uint8_t>{0x00, 0xFF, 0x7A}));
    // An even length with a bad digit, then good digits with an odd length.
    EXPECT_FALSE(decode_brand_icon_hex("0g"));
    EXPECT_FALSE(decode_brand_icon_hex("abc"));
    EXPECT_EQ(parse_brand_color("#0a0B0c").value(), Color::rgb(10, 11, 12));
    // One digit short. The decoder gives the same message as the validator.
    EXPECT_EQ(parse_brand_color("#0a0B0").error().message(), "Invalid header brand");

    // Straight alpha as decoded.
    auto image = decode_brand_icon_png(brand_png(3, 2));
    // Must stop the test on failure, as the lines below dereference the image.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    // The last pixel of the 3 x 2 picture. Had red been multiplied by alpha, it would be about 200
    // * 100 / 255 = 78.
    EXPECT_EQ(image->pixel(2, 1), (Color{200, 0, 0, 100}));
    // 16,385 bytes are refused before decoding.
    auto big = brand_png(2, 2);
    // The data still begins with a complete 2 x 2 picture, and zeros bring it one byte over
    // 16,384.
    big.resize(16385, 0);
    EXPECT_FALSE(decode_brand_icon_png(big));
}

}  // namespace
}  // namespace kestrune_ui_kit

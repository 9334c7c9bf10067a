/*
 * Checks how Colors and CachedTheme are read from JSON and how CachedTheme is written. The Colors
 * tests build their input around one shared string of the mandatory keys, adding, dropping or
 * repeating a key, and also cover the form where the fields come as an array. The CachedTheme test
 * seals a payload with its digest, writes it, reads it back and then alters the bytes to see which
 * error each change brings. Errors are compared by message or by kind, as both are part of what
 * callers see.
 */
#include "kestrune_ui_kit/themes/theme_records.hpp"

#include <gtest/gtest.h>

namespace kestrune_ui_kit {
namespace {

// Left without braces so that a test can append keys before closing the object. `danger` has to
// stay last, because one test cuts the string there to drop that key alone.
const std::string required = R"("bg_surface":"#FFFFFF","bg_inset":"#F6F7F9","text":"#1D2330","text_muted":"#5B6475",)"
                             R"("accent":"#2563B0","border":"#E6E8EE","success":"#2F7A4D","danger":"#B8372A")";

TEST(KitThemeRecords, ColorsObjectReadsRequiredAndOptionalKeys) {
    // An absent key and a null both read as an empty optional, as `folder_icon` and
    // `focused_header` show. The unknown `extra` is skipped.
    auto c = Colors::deserialize("{" + required + R"(,"file_icon":"#112233","focused_header":null,"extra":[1]})");
    ASSERT_TRUE(c) << c.error().message();
    EXPECT_EQ(c->bg_surface, "#FFFFFF");
    EXPECT_EQ(c->danger, "#B8372A");
    EXPECT_FALSE(c->folder_icon);
    EXPECT_EQ(c->file_icon, "#112233");
    EXPECT_FALSE(c->focused_header);
    EXPECT_FALSE(c->header_brand);

    auto brand = Colors::deserialize(
        "{" + required +
        R"(,"header_brand":{"first":{"text":"Kes","bold":true,"size":14},"second":{"color":"#FF0000"},"iconColor":"#00FF00"}})");
    ASSERT_TRUE(brand) << brand.error().message();
    ASSERT_TRUE(brand->header_brand);
    EXPECT_EQ(brand->header_brand->first.text, "Kes");
    EXPECT_EQ(brand->header_brand->first.size, 14.0f);
    EXPECT_EQ(brand->header_brand->second.color, "#FF0000");
    // Missing keys take the defaults: 15 points, bold, not monospace.
    EXPECT_EQ(brand->header_brand->second.size, 15.0f);
    EXPECT_TRUE(brand->header_brand->second.bold);
    EXPECT_FALSE(brand->header_brand->second.monospace);
    EXPECT_EQ(brand->header_brand->icon_color, "#00FF00");
    EXPECT_FALSE(brand->header_brand->icon_png_hex);

    // The form of a colour is not checked when reading.
    std::string red = required;
    // The first "#FFFFFF" is the value of `bg_surface`. Whether a colour is well formed is decided
    // later: read_theme_package refuses a name such as "blue".
    red.replace(red.find("#FFFFFF"), 7, "red");
    EXPECT_EQ(Colors::deserialize("{" + red + "}")->bg_surface, "red");
}

TEST(KitThemeRecords, ColorsErrorsNameTheKey) {
    struct Case {
        std::string json;
        std::string message;
    };
    // The search text begins with the comma, so the cut leaves a well-formed object that lacks
    // just `danger`.
    std::string no_danger = required.substr(0, required.find(R"(,"danger")"));
    // A missing field is reported in field order, so an object with `bg_surface` alone names
    // `bg_inset`. The array messages speak of 12 elements, eight mandatory and four optional,
    // although eight are enough: seven stop short of `danger`.
    const Case cases[] = {
        {"{" + no_danger + "}", "missing field `danger`"},
        {R"({"bg_surface":"#FFFFFF"})", "missing field `bg_inset`"},
        {"{" + required + R"(,"text":"#000000"})", "duplicate field `text`"},
        {"{" + required + R"(,"folder_icon":5})", "invalid type of field `folder_icon`, expected a text or null"},
        {R"(["#1","#2","#3","#4","#5","#6","#7"])", "invalid length 7, expected struct Colors with 12 elements"},
        {"[]", "invalid length 0, expected struct Colors with 12 elements"},
        {"{" + required, "invalid JSON: not a JSON document"},
        {"7", "invalid type of field `Colors`, expected an object or an array"},
    };
    for (const Case& c : cases) {
        auto r = Colors::deserialize(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error().message(), c.message) << c.json;
    }
}

TEST(KitThemeRecords, ColorsArrayFormTakesFieldsInOrder) {
    auto eight = Colors::deserialize(R"(["#1","#2","#3","#4","#5","#6","#7","#8"])");
    ASSERT_TRUE(eight) << eight.error().message();
    EXPECT_EQ(eight->bg_surface, "#1");
    EXPECT_EQ(eight->danger, "#8");
    EXPECT_FALSE(eight->folder_icon);
    // Positions decide the meaning, so a null is needed to skip a field: the ninth element leaves
    // `folder_icon` unset and the tenth fills `file_icon`.
    auto ten = Colors::deserialize(R"(["#1","#2","#3","#4","#5","#6","#7","#8",null,"#A"])");
    ASSERT_TRUE(ten);
    EXPECT_FALSE(ten->folder_icon);
    EXPECT_EQ(ten->file_icon, "#A");
    auto twelve = Colors::deserialize(R"(["#1","#2","#3","#4","#5","#6","#7","#8","#9","#A","#B",{}])");
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->focused_header, "#B");
    // An empty object counts as a brand made of defaults, not as an absent one.
    EXPECT_TRUE(twelve->header_brand);
}

TEST(KitThemeRecords, CachedThemeIsWrittenCompactWithItsDigest) {
    CachedTheme t = CachedTheme::for_payload("{}", 7);
    // SHA-256 of the two bytes "{}".
    EXPECT_EQ(t.sha256, "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
    auto bytes = t.write();
    ASSERT_TRUE(bytes);
    // The whole text is compared, so the order of the keys and the lack of spaces are fixed too.
    EXPECT_EQ(
        *bytes,
        R"({"schemaVersion":1,"payload":"{}","sha256":"44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a","version":7})");

    // Texts are escaped; the record reads back and its digest is checked.
    CachedTheme quoted = CachedTheme::for_payload("{\"name\":\"a\\b\"}\n", 18446744073709551615ull);
    // The version here is 2^64 - 1, the largest unsigned 64-bit number. It would not survive a
    // trip through a double, so the equality below shows that it is kept as an integer.
    auto written = quoted.write();
    ASSERT_TRUE(written);
    EXPECT_NE(written->find(R"("payload":"{\"name\":\"a\\b\"}\n")"), std::string::npos);
    auto back = CachedTheme::read(*written);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->payload, quoted.payload);
    EXPECT_EQ(back->version, quoted.version);

    std::string tampered = *bytes;
    // The first "{}" is the payload. The new text has the same length and is still valid JSON,
    // leaving the digest as the one thing that no longer fits.
    tampered.replace(tampered.find("{}"), 2, "[]");
    EXPECT_TRUE(std::holds_alternative<Error::DigestMismatch>(CachedTheme::read(tampered).error().error));

    std::string big = *bytes;
    // The first ":1," belongs to `schemaVersion`. 4294967296 is 2^32, one above the largest 32-bit
    // value, and is refused as a wrong type rather than cut to 0.
    big.replace(big.find(":1,"), 3, ":4294967296,");
    EXPECT_EQ(CachedTheme::read(big).error().message(),
              "invalid type of field `schemaVersion`, expected an unsigned 32-bit number");

    // Unknown keys are skipped, a missing version is 0, a repeated key and a
    // digest in capitals are refused.
    const std::string digest = t.sha256;
    auto no_version = CachedTheme::read(R"({"x":[1],"schemaVersion":1,"payload":"{}","sha256":")" + digest + R"("})");
    ASSERT_TRUE(no_version) << no_version.error().message();
    EXPECT_EQ(no_version->version, 0u);
    EXPECT_EQ(CachedTheme::read(R"({"schemaVersion":1,"payload":"{}","payload":"{}","sha256":")" + digest + R"("})")
                  .error()
                  .message(),
              "duplicate field `payload`");
    std::string upper = digest;
    // The cast to unsigned char is required, as toupper is undefined for negative values. Digits
    // stay as they are, so the digest differs in the case of its letters alone.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(std::holds_alternative<Error::DigestMismatch>(
        CachedTheme::read(R"({"schemaVersion":1,"payload":"{}","sha256":")" + upper + R"("})").error().error));

    // The byte 0xff is not UTF-8. The record can still be made and hashed; the failure comes when
    // it is written as JSON.
    CachedTheme bad = CachedTheme::for_payload("\xff", 1);
    EXPECT_TRUE(std::holds_alternative<Error::Write>(bad.write().error().error));
}

}  // namespace
}  // namespace kestrune_ui_kit

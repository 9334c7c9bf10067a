/*
 * Feeds JSON texts to read_theme_package and compares the outcome with an expected string. The
 * tests start from the package the fixture builds and bend it, either as a JSON object before it
 * is turned into text or, for defects an object cannot hold, in the text itself. package_error
 * reduces a result to "ok" or the refusal's text, so a table row needs just an input and a string.
 * The last test reads accepted packages field by field, to show that values arrive as they were
 * written.
 */
#include <gtest/gtest.h>

#include <functional>

#include "kestrune_ui_kit/themes/theme_records.hpp"
#include "theme_package_fixture.hpp"

namespace kestrune_ui_kit {
namespace {

namespace fixture = theme_package_fixture;
using ojson = nlohmann::ordered_json;

// Gives "ok" for an accepted package and the refusal's own text otherwise. An error of another
// kind comes back with the prefix "wrong kind: ", which matches no expected string, so a row fails
// when the category is not InvalidData even if the wording happens to be right.
std::string package_error(std::string_view text, std::string_view product = "ssh") {
    auto pack = read_theme_package(text, product);
    if (pack) return "ok";
    const auto* e = std::get_if<Error::Preferences>(&pack.error().error);
    if (!e || e->category != Error::Preferences::Category::InvalidData) return "wrong kind: " + pack.error().message();
    return e->text;
}

// A package whose document is exactly `size` bytes, padded inside `source`.
std::string package_of_size(std::size_t size) {
    ojson doc = fixture::package();
    doc["source"] = "";
    // Measured with an empty `source`, so the key, its quotes and its comma are already counted.
    // Each 'x' then adds one byte, since it needs no escape. `size` must be at least `base`: the
    // subtraction is unsigned and would wrap to a huge length.
    const std::size_t base = fixture::text(doc).size();
    doc["source"] = std::string(size - base, 'x');
    return fixture::text(doc);
}

// Builds the nesting as text: the three characters "@" with their quotes are swapped for brackets.
// For depth 128 that is 127 opening and 127 closing brackets inside the package object. `depth`
// must be at least 2, since 1 would leave the key with no value.
std::string nested_source(int depth) {
    ojson doc = fixture::package();
    doc["source"] = "@";
    std::string text = fixture::text(doc);
    // The package object is one level; `source` adds `depth - 1` arrays.
    text.replace(text.find("\"@\""), 3, std::string(depth - 1, '[') + std::string(depth - 1, ']'));
    return text;
}

TEST(KitThemePackage, RefusalsAndAcceptancesTable) {
    const std::string bad = "Invalid theme package";
    const std::string brand = "Invalid header brand";
    using Edit = std::function<void(ojson&)>;
    // `edit` changes a fresh valid package in place. `want` is the whole string expected from
    // package_error, so it is either "ok" or the exact message.
    struct Case {
        const char* what;
        Edit edit;
        std::string want;
    };
    // The explicit reference return type matters: with a deduced type the lambda would return a
    // copy of the mode, and the edits made through it would be lost.
    auto light = [](ojson& d) -> ojson& { return d["modes"]["light"]; };
    auto dark = [](ojson& d) -> ojson& { return d["modes"]["dark"]; };
    // Limits are tested on both sides, such as names of 128 and 129 bytes. The schema value
    // 4294967297 is 2^32 + 1, which cut to 32 bits would be 1 and pass as the supported version,
    // so it shows that the range is checked before any narrowing.
    const Case cases[] = {
        {"as built", [](ojson&) {}, "ok"},
        {"schema 2", [](ojson& d) { d["schemaVersion"] = 2; }, bad},
        {"schema 0", [](ojson& d) { d["schemaVersion"] = 0; }, bad},
        {"schema -1", [](ojson& d) { d["schemaVersion"] = -1; }, bad},
        {"schema 1.0", [](ojson& d) { d["schemaVersion"] = 1.0; }, bad},
        {"schema \"1\"", [](ojson& d) { d["schemaVersion"] = "1"; }, bad},
        {"schema above u32", [](ojson& d) { d["schemaVersion"] = 4294967297ull; }, bad},
        {"format with a space", [](ojson& d) { d["format"] = "kestrune-theme-design "; }, bad},
        {"another product", [](ojson& d) { d["product"] = "rdp"; }, bad},
        {"product in capitals", [](ojson& d) { d["product"] = "SSH"; }, bad},
        {"name of 128 bytes", [](ojson& d) { d["name"] = std::string(128, 'n'); }, "ok"},
        {"name of 129 bytes", [](ojson& d) { d["name"] = std::string(129, 'n'); }, bad},
        {"43 Hangul syllables (129 bytes)",
         [](ojson& d) {
             // The limit counts bytes, not characters: 43 syllables of three UTF-8 bytes make 129,
             // one too many, though the name is far shorter than 128 characters.
             std::string s;
             for (int i = 0; i < 43; ++i)
                 s += "\xED\x95\x9C";  // 한
             d["name"] = s;
         },
         bad},
        {"name of blanks", [](ojson& d) { d["name"] = " \t \n"; }, bad},
        {"name of ideographic spaces", [](ojson& d) { d["name"] = "\xE3\x80\x80\xE3\x80\x80"; }, bad},
        {"empty name", [](ojson& d) { d["name"] = ""; }, bad},
        {"name with spaces around", [](ojson& d) { d["name"] = "  Harbour  "; }, "ok"},
        {"name a number", [](ojson& d) { d["name"] = 7; }, bad},
        {"folder_icon null", [&](ojson& d) { light(d)["folder_icon"] = nullptr; }, "ok"},
        {"folder_icon empty", [&](ojson& d) { light(d)["folder_icon"] = ""; }, bad},
        {"focused_header in dark only", [&](ojson& d) { dark(d)["focused_header"] = "#102030"; }, "ok"},
        {"file_icon bad", [&](ojson& d) { dark(d)["file_icon"] = "#10203"; }, bad},
        {"no #", [&](ojson& d) { light(d)["accent"] = "1A73E8F"; }, bad},
        {"five digits", [&](ojson& d) { light(d)["accent"] = "#1A73E"; }, bad},
        {"eight digits", [&](ojson& d) { light(d)["accent"] = "#1A73E8FF"; }, bad},
        {"leading space", [&](ojson& d) { light(d)["accent"] = " #1A73E8"; }, bad},
        {"digit g", [&](ojson& d) { light(d)["accent"] = "#1A73G8"; }, bad},
        {"plus after #", [&](ojson& d) { light(d)["accent"] = "#+A73E8"; }, bad},
        {"colour name", [&](ojson& d) { light(d)["accent"] = "blue"; }, bad},
        {"no dark", [](ojson& d) { d["modes"].erase("dark"); }, bad},
        {"light without border", [&](ojson& d) { light(d).erase("border"); }, bad},
        {"modes an array", [](ojson& d) { d["modes"] = ojson::array(); }, bad},
        {"unknown keys everywhere",
         [&](ojson& d) {
             // Unknown keys are put at the top, among the modes, inside a mode and inside a brand.
             // Their values are not checked either: "#GGGGGG" would be refused under a known
             // colour key but passes under `glow`.
             d["extra"] = {{"deep", {1, 2, 3}}};
             d["modes"]["sepia"] = 5;
             light(d)["glow"] = "#GGGGGG";
             light(d)["header_brand"] = {{"first", {{"shadow", true}}}, {"motto", 1}};
         },
         "ok"},
        {"nested source", [](ojson& d) { d["source"] = {{"url", "x"}, {"list", {{1, {2, {3}}}, {{"a", nullptr}}}}}; }, "ok"},
        {"source null", [](ojson& d) { d["source"] = nullptr; }, "ok"},
        {"empty brand", [&](ojson& d) { light(d)["header_brand"] = ojson::object(); }, "ok"},
        {"brand null", [&](ojson& d) { light(d)["header_brand"] = nullptr; }, "ok"},
        {"bad light brand and bad light colour",
         [&](ojson& d) {
             // This row and the next fix which error wins when there are two. Within the light
             // mode the brand is reported ahead of the colour.
             light(d)["header_brand"] = {{"iconColor", "#FFF"}};
             light(d)["text"] = "#12";
         },
         brand},
        {"bad light colour and bad dark brand",
         [&](ojson& d) {
             // Here the light colour wins over the dark brand, so a fault in the light mode is
             // reported before one in the dark mode, whatever its kind.
             light(d)["text"] = "#12";
             dark(d)["header_brand"] = {{"iconColor", "#FFF"}};
         },
         bad},
        {"bad dark brand only", [&](ojson& d) { dark(d)["header_brand"] = {{"first", {{"size", 30}}}}; }, brand},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so that one row's edit cannot reach the next.
        ojson doc = fixture::package();
        c.edit(doc);
        EXPECT_EQ(package_error(fixture::text(doc)), c.want) << c.what;
    }
}

TEST(KitThemePackage, DocumentLevelRefusals) {
    const std::string bad = "Invalid theme package";
    const std::string valid = fixture::text(fixture::package());
    // A JSON object in memory keeps one value per key, so repeated keys have to be spliced into
    // the text. Replacing zero characters at the found position inserts in front of the existing
    // key.
    std::string two_accents = valid;
    two_accents.replace(two_accents.find("\"accent\""), 0, R"("accent":"#000000",)");
    std::string two_names = valid;
    // Position 1 is just after the opening brace.
    two_names.replace(1, 0, R"("name":"Other",)");
    std::string two_lights = valid;
    two_lights.replace(two_lights.find("\"light\""), 0, R"("light":{},)");
    std::string two_source_keys = valid;
    // Inserting at size() - 1 lands before the closing brace, which is the last byte of the text.
    // The doubled `k` is tolerated because it sits inside `source`, unlike a doubled key that the
    // reader takes a value from.
    two_source_keys.insert(two_source_keys.size() - 1, R"(,"source":{"k":1,"k":2})");
    std::string two_unknown = valid;
    two_unknown.insert(two_unknown.size() - 1, R"(,"x":1,"x":2)");
    // The product asked for is a column here because it must match the one the document names: a
    // valid ssh package is refused when read for "vnc". In the row that is not UTF-8, the H of the
    // name becomes the byte 0xff, which cannot occur in UTF-8.
    const struct {
        const char* what;
        std::string text;
        std::string product;
        std::string want;
    } cases[] = {
        {"65,536 bytes", package_of_size(65536), "ssh", "ok"},
        {"65,537 bytes", package_of_size(65537), "ssh", bad},
        {"read for another family key", valid, "vnc", bad},
        {"read for a key outside the family", valid, "telnet", bad},
        {"two accents in one mode", two_accents, "ssh", bad},
        {"two names", two_names, "ssh", bad},
        {"two light modes", two_lights, "ssh", bad},
        {"a repeated key inside source", two_source_keys, "ssh", "ok"},
        {"a repeated unknown key", two_unknown, "ssh", "ok"},
        {"128 levels deep", nested_source(128), "ssh", "ok"},
        {"129 levels deep", nested_source(129), "ssh", bad},
        {"trailing text", valid + " x", "ssh", bad},
        {"trailing blanks", valid + " \n\t", "ssh", "ok"},
        {"not UTF-8", std::string(valid).replace(valid.find("Harbour"), 1, "\xff"), "ssh", bad},
        {"an array", "[" + valid + "]", "ssh", bad},
        {"empty", "", "ssh", bad},
    };
    for (const auto& c : cases)
        EXPECT_EQ(package_error(c.text, c.product), c.want) << c.what;
}

TEST(KitThemePackage, KeepsFieldsAsWritten) {
    // Blank-only names are refused, yet blanks around a real name are neither trimmed nor refused.
    ojson doc = fixture::package("  Harbour  ");
    doc["modes"]["light"]["folder_icon"] = "#aBcDeF";
    doc["modes"]["dark"]["header_brand"] = {{"first", {{"text", "Kes"}, {"size", 12}}}, {"iconColor", "#00ff00"}};
    doc["source"] = {{"list", {1, {{"b", "c"}}}}};
    auto pack = read_theme_package(fixture::text(doc), "ssh");
    ASSERT_TRUE(pack) << pack.error().message();
    EXPECT_EQ(pack->name, "  Harbour  ");
    EXPECT_EQ(pack->product, "ssh");
    EXPECT_EQ(pack->light.bg_surface, "#FfFfFf");
    EXPECT_EQ(pack->light.folder_icon, "#aBcDeF");
    EXPECT_FALSE(pack->light.file_icon);
    EXPECT_FALSE(pack->light.header_brand);
    ASSERT_TRUE(pack->dark.header_brand);
    EXPECT_EQ(pack->dark.header_brand->first.text, "Kes");
    EXPECT_EQ(pack->dark.header_brand->first.size, 12.0f);
    // The brand has no `second` part at all, and the default of bold text still applies to it.
    EXPECT_TRUE(pack->dark.header_brand->second.bold);
    ASSERT_TRUE(pack->source);
    // The nested content survives with its structure intact; dump() without arguments writes it
    // with no spaces.
    EXPECT_EQ(pack->source->dump(), R"({"list":[1,{"b":"c"}]})");
    // A null `source` is accepted and reads as if the key were absent.
    doc["source"] = nullptr;
    EXPECT_FALSE(read_theme_package(fixture::text(doc), "ssh")->source);
}

}  // namespace
}  // namespace kestrune_ui_kit

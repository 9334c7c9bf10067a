/*
 * Checks pretty_json, which indents a JSON object or array by two spaces, and notes_content, which
 * draws a small part of Markdown. The first is compared as whole strings. The second is painted in
 * a harness and judged by the texts that come out, in paint order.
 */
#include "kestrune_ui_kit/settings/text_box.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::text_box {
namespace {

TEST(PrettyJson, LaysOutNestedDocument) {
    EXPECT_EQ(pretty_json(R"({"a":1,"b":[2,3]})"), "{\n  \"a\": 1,\n  \"b\": [\n    2,\n    3\n  ]\n}");
}

TEST(PrettyJson, EmptyContainersAndStringsKeptWhole) {
    EXPECT_EQ(pretty_json("{ }"), "{}");
    EXPECT_EQ(pretty_json("[\n\t]"), "[]");
    EXPECT_EQ(pretty_json(R"({"x":{},"y":[ ]})"), "{\n  \"x\": {},\n  \"y\": []\n}");
    // Brackets, commas and escaped quotes inside strings change nothing.
    EXPECT_EQ(pretty_json(R"(["{,[", "a\"},b"])"), "[\n  \"{,[\",\n  \"a\\\"},b\"\n]");
    // Blanks inside a string stay; a non-breaking space around the document is trimmed.
    EXPECT_EQ(pretty_json("\u00A0 {\"k\": \"a b\"}\u3000"), "{\n  \"k\": \"a b\"\n}");
}

TEST(PrettyJson, AnythingElseComesBackAsGiven) {
    // An unclosed or mismatched bracket, a trailing comma, a bare value or mere blanks mean no
    // reformatting at all: even the outer blanks of " [1,2,] " stay. The last input holds bytes
    // that are not valid UTF-8 and must come back unchanged too.
    for (const char* text : {"{\"a\":1", "plain text", "", "   ", "42", "\"s\"", "{]", " [1,2,] ",
                             "{\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6\xa6"})
        EXPECT_EQ(pretty_json(text), text) << text;
}

TEST(NotesBox, DrawsTheMarkdownSubset) {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors;
    colors.text = ui_toolkit::Color::rgb(1, 1, 1);
    colors.text_muted = ui_toolkit::Color::rgb(2, 2, 2);
    const std::string text =
        "# Title\r\n## Section\nplain\n- item\n\n```\n# inside code\n```\n### three\n```x\nlast without newline";
    std::vector<std::string> drawn;
    h.frame([&](ui_toolkit::Ui& ui) { notes_content(ui, text, colors); });
    const auto out = h.frame([&](ui_toolkit::Ui& ui) { notes_content(ui, text, colors); });
    for (const auto& layer : out.layers) {
        for (const auto& clipped : layer.shapes) {
            if (const auto* shape = std::get_if<ui_toolkit::TextShape>(&clipped.shape))
                drawn.push_back(shape->galley->shown_text());
        }
    }
    // Six of the eleven lines are drawn as text: "# Title", the blank line and the three fence
    // lines give none. Section and item lose their marks, while "### three" keeps its own, as does
    // a "#" line inside a code block.
    ASSERT_EQ(drawn.size(), 6U);
    EXPECT_EQ(drawn[0], "Section");
    EXPECT_EQ(drawn[1], "plain");
    EXPECT_EQ(drawn[2], "item");
    EXPECT_EQ(drawn[3], "# inside code");
    EXPECT_EQ(drawn[4], "### three");
    // "```x" opens a block again: the last line is code.
    EXPECT_EQ(drawn[5], "last without newline");
}

}  // namespace
}  // namespace kestrune_ui_kit::text_box

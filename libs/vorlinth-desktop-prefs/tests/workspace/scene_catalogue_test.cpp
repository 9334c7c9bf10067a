/*
 * Checks the tables that tie scene kinds to their ids, display names, picker order and screen
 * saver choices. The number of a SceneKind is the common key: several tests cast every number
 * below kSceneKindCount to a kind, so the numbers must have no gaps. Text that matches no id falls
 * back to Deck, both in direct parsing and when a layout's scene list is read from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"
#include "vorlinth_domain/json/document.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

TEST(SceneCatalogue, IdsParseByteForByteAndEverythingElseIsDeck) {
    // Nothing is trimmed, case-folded or completed: a trailing space or a missing last letter is
    // enough to give Deck.
    const std::pair<std::string_view, SceneKind> cases[] = {
        {"space-myth", SceneKind::SpaceMyth}, {"math-pi", SceneKind::MathPi}, {"crack", SceneKind::Crack},
        {"MATH-PI", SceneKind::Deck},         {"math-pi ", SceneKind::Deck},  {" deck", SceneKind::Deck},
        {"", SceneKind::Deck},                {"math-p", SceneKind::Deck},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(parse_scene_id(text), kind) << '"' << text << '"';
    // A kind whose id the parser did not know would come back as Deck, so this loop finds any kind
    // missing from the lookup.
    for (std::size_t k = 0; k < kSceneKindCount; ++k) {
        const auto kind = static_cast<SceneKind>(k);
        EXPECT_EQ(parse_scene_id(scene_id(kind)), kind) << k;
    }
    EXPECT_EQ(scene_id(SceneKind::Deck), "deck");
    EXPECT_EQ(scene_id(SceneKind::SpaceBlackHole), "space-black-hole");
}

TEST(SceneCatalogue, DisplayNamesFollowTheKindNumbers) {
    const std::pair<SceneKind, std::string_view> cases[] = {
        {SceneKind::Deck, "해커 관제"},       {SceneKind::Rain, "글자 비"},
        {SceneKind::Hex, "16진수 덤프"},      {SceneKind::Sierpinski, "삼각 복제"},
        {SceneKind::MathStar, "충돌 별"},     {SceneKind::MathPi, "원주율 다각형"},
        {SceneKind::MathIsing, "이징 모형"},  {SceneKind::SpaceBlackHole, "블랙홀 둘레의 별"},
        {SceneKind::SpaceMyth, "별자리 신화"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(scene_display_name(kind), name) << scene_id(kind);
    // The set merges equal names, so two kinds sharing one would leave it smaller than the count.
    std::set<std::string_view> distinct;
    for (std::size_t k = 0; k < kSceneKindCount; ++k)
        distinct.insert(scene_display_name(static_cast<SceneKind>(k)));
    EXPECT_EQ(distinct.size(), kSceneKindCount);
}

TEST(SceneCatalogue, PickerOrderHoldsEveryKindOnceAndTheRotationTheMathAndSpaceScenes) {
    // The first fifteen places do not follow the kind numbers: place 1 holds kind 2, and kind 1
    // comes only at place 10. From place 15 on, place and number agree.
    const std::uint8_t classic[] = {0, 2, 3, 4, 8, 9, 10, 5, 6, 7, 1, 11, 12, 13, 14};
    for (std::size_t i = 0; i < std::size(classic); ++i)
        EXPECT_EQ(static_cast<int>(SCENE_KINDS[i]), classic[i]) << i;
    for (std::size_t i = 15; i < SCENE_KINDS.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(SCENE_KINDS[i]), i);
    std::set<SceneKind> once(SCENE_KINDS.begin(), SCENE_KINDS.end());
    EXPECT_EQ(once.size(), kSceneKindCount);
    EXPECT_EQ(SAVER_ROTATION.front(), SceneKind::MathStar);
    EXPECT_EQ(SAVER_ROTATION.back(), SceneKind::SpaceMyth);
    // Together with the two ends checked above, this keeps the rotation in ascending order of kind
    // number.
    EXPECT_TRUE(std::ranges::is_sorted(SAVER_ROTATION));
}

TEST(SceneCatalogue, TheSaverChoiceListsTheRotationThenEverySceneButTheConsole) {
    const auto options = saver_scene_options();
    // One entry for the rotation plus 42 scenes. Adding a scene to the choice changes this number
    // and may shift the fixed indexes below.
    ASSERT_EQ(options.size(), 43u);
    EXPECT_EQ(options[0], (SaverSceneOption{"", "수학 · 우주 장면 차례로"}));
    EXPECT_EQ(options[1], (SaverSceneOption{"network", "연결망"}));
    EXPECT_EQ(options[10], (SaverSceneOption{"rain", "글자 비"}));
    EXPECT_EQ(options.back(), (SaverSceneOption{"space-myth", "별자리 신화"}));
    for (const auto& option : options) {
        EXPECT_NE(option.label, "해커 관제");
        EXPECT_NE(option.value, "deck");
    }
    // A value that matches no id gets the console's label, although the choice never offers the
    // console.
    const std::pair<std::string_view, std::string_view> shown[] = {
        {"", "수학 · 우주 장면 차례로"}, {"rain", "글자 비"}, {"math-pi", "원주율 다각형"},
        {"no-such-scene", "해커 관제"},  {"Rain", "해커 관제"},
    };
    for (const auto& [value, label] : shown)
        EXPECT_EQ(saver_scene_label(value), label) << '"' << value << '"';
}

TEST(SceneCatalogue, ALayoutsSceneListReadsOddEntriesAsTheConsoleAndWritesIds) {
    // A number, a null or an object in the list does not fail the document. Each takes its own
    // place as Deck, so "crack" stays at index 3.
    auto layout = vorlinth_domain::json::read_document<WorkspaceLayout>(R"({"scenes": [7, null, {"a": 1}, "crack"]})");
    ASSERT_TRUE(layout) << layout.error().message();
    EXPECT_EQ(layout->scenes[0], SceneKind::Deck);
    EXPECT_EQ(layout->scenes[1], SceneKind::Deck);
    EXPECT_EQ(layout->scenes[2], SceneKind::Deck);
    EXPECT_EQ(layout->scenes[3], SceneKind::Crack);
    // Writing puts the id "deck" where the odd entries stood, so their original content does not
    // survive a read and a write.
    auto text = vorlinth_domain::json::to_text(*layout, vorlinth_domain::json::Layout::Compact);
    ASSERT_TRUE(text);
    const auto written = nlohmann::json::parse(*text)["scenes"];
    EXPECT_EQ(written[0], "deck");
    EXPECT_EQ(written[2], "deck");
    EXPECT_EQ(written[3], "crack");
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace

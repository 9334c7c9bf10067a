/*
 * Checks that looking up a tag by name ignores the case of ASCII letters only, needs the whole
 * name, and hands back the first match with its stored spelling and id. A helper builds the tag
 * list, giving each tag a fresh id.
 */
#include "vorlinth_app_widgets/tag_lookup.hpp"

#include <gtest/gtest.h>

namespace vorlinth_app_widgets {
namespace {

std::vector<vorlinth_domain::Tag> tags_named(std::initializer_list<const char*> names) {
    std::vector<vorlinth_domain::Tag> tags;
    for (const char* name : names)
        tags.push_back({vorlinth_domain::Uuid::new_v4(), {}, name});
    return tags;
}

TEST(TagLookup, FoldsOnlyAsciiCapitalsAndReturnsTheFirstAsStored) {
    struct Case {
        std::initializer_list<const char*> tags;
        const char* wanted;
        std::optional<std::string> found;
    };
    // "Web" stands before "web", so it wins even when the wanted text is exactly "web": order
    // decides, not the closer spelling.
    const Case cases[] = {
        {{"db", "Web", "web"}, "WEB", "Web"},
        {{"db", "Web", "web"}, "web", "Web"},
        {{"web"}, "web ", std::nullopt},
        {{"ärger"}, "ÄRGER", std::nullopt},
        {{"ärger"}, "ärger", "ärger"},
        {{"web"}, "we", std::nullopt},
        {{}, "web", std::nullopt},
        {{"[x]"}, "{X}", std::nullopt},  // only A to Z fold, not their neighbours
    };
    for (const auto& c : cases) {
        auto tag = find_tag_by_name(tags_named(c.tags), c.wanted);
        EXPECT_EQ(tag ? std::optional(tag->name) : std::nullopt, c.found) << c.wanted;
    }
}

TEST(TagLookup, KeepsTheStoredIdOfTheMatch) {
    auto tags = tags_named({"db", "Web"});
    // The id is copied out first because the list is moved into the call on the next line.
    const auto id = tags[1].id;
    EXPECT_EQ(find_tag_by_name(std::move(tags), "WEB")->id, id);
}

}  // namespace
}  // namespace vorlinth_app_widgets

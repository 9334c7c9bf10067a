#include "kestrune_paths/data_home.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune_paths {
namespace {

struct HomeCase {
    const char* label;
    Environment env;
    std::optional<std::string> expected;
};

TEST(ResolveDataHome, PicksTheFirstUsableVariable) {
    const std::vector<HomeCase> cases = {
        {"explicit home wins", {{"KESTRUNE_DATA_HOME", "/k"}, {"LOCALAPPDATA", "/l"}, {"HOME", "/h"}}, "/k"},
        {"empty explicit home counts as unset", {{"KESTRUNE_DATA_HOME", ""}, {"LOCALAPPDATA", "/l"}}, "/l"},
        {"value kept as it is", {{"KESTRUNE_DATA_HOME", " rel/k "}}, " rel/k "},
        {"xdg after local app data", {{"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x"},
        {"relative xdg is ignored", {{"XDG_DATA_HOME", "x"}, {"HOME", "/h"}}, "/h/.local/share"},
        {"home alone", {{"HOME", "/h"}}, "/h/.local/share"},
        {"relative home gives nothing", {{"HOME", "h"}}, std::nullopt},
        {"empty home gives nothing", {{"HOME", ""}, {"XDG_DATA_HOME", ""}}, std::nullopt},
        {"nothing set", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto home = resolve_data_home(c.env);
        EXPECT_EQ(home.transform([](const auto& p) { return p.string(); }), c.expected);
    }
}

TEST(ProductDataDir, IsTheVendorAndProductFolderUnderTheHome) {
    EXPECT_EQ(product_data_dir("ssh", {{"KESTRUNE_DATA_HOME", "/f"}}), std::filesystem::path("/f/kestrune/ssh"));
    EXPECT_EQ(product_data_dir("ssh", {{"HOME", "/h"}}), std::filesystem::path("/h/.local/share/kestrune/ssh"));
    EXPECT_EQ(product_data_dir("ssh", {}), std::nullopt);
}

TEST(PathIn, EmptyNameGivesTheFolderItself) {
    EXPECT_EQ(path_in("/data/kestrune/ssh", ""), std::filesystem::path("/data/kestrune/ssh"));
    EXPECT_EQ(path_in("/data/kestrune/ssh", "vault.json"), std::filesystem::path("/data/kestrune/ssh/vault.json"));
    EXPECT_EQ(path_in("/data/kestrune/ssh", "diagnostics-v2/queue"),
              std::filesystem::path("/data/kestrune/ssh/diagnostics-v2/queue"));
}

}  // namespace
}  // namespace kestrune_paths

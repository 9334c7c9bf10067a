#include <gtest/gtest.h>

#include "kestrune_paths/data_home.hpp"

namespace kestrune_paths {
namespace {

TEST(PathIn, EmptyNameGivesTheFolderItself) {
    EXPECT_EQ(path_in("/data/kestrune/ssh", ""), std::filesystem::path("/data/kestrune/ssh"));
    EXPECT_EQ(path_in("/data/kestrune/ssh", "vault.json"), std::filesystem::path("/data/kestrune/ssh/vault.json"));
}

}  // namespace
}  // namespace kestrune_paths

#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "kestrune_paths/legacy_migration.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_paths::testing {

namespace fs = std::filesystem;

// A temporary user profile laid out like the one earlier product versions
// used, with the data home set to its Local AppData folder so that the real
// plan applies to it.
class LegacyProfile : public ::testing::Test {
protected:
    test_support::TempDir tmp{"kestrune-paths"};
    fs::path local = tmp / "Local";
    fs::path roaming = tmp / "Roaming";
    KnownFolders known{tmp / "Profile", roaming, local};
    Environment env{{"LOCALAPPDATA", local.string()}};
    fs::path target = local / "kestrune" / "ssh";

    // Where the plan's items live.
    fs::path legacy_data = local / "MIRQOS" / "Kestrune SSH" / "data";
    fs::path legacy_ui = roaming / "MIRQOS" / "VORLINTH" / "config" / "ui.json";
    fs::path legacy_update = roaming / "MIRQOS" / "VORLINTH" / "config" / "update.json";
    fs::path legacy_updates = local / "MIRQOS" / "VORLINTH" / "cache" / "updates";
    fs::path legacy_diagnostics = local / "KESTRUNE" / "VORLINTH" / "data" / "diagnostics-v2";

    void SetUp() override {
        fs::create_directories(local);
        fs::create_directories(roaming);
    }

    std::vector<LegacyPathEntry> plan() const { return legacy_migration_plan(known, env); }

    static void put(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        test_support::write_file(file, bytes);
    }

    // The log's lines without their leading time stamps, after checking that
    // each has one.
    static std::vector<std::string> log_messages(const fs::path& folder) {
        std::vector<std::string> messages;
        const std::string log = test_support::read_file(folder / "path-migration.log");
        std::size_t start = 0;
        while (start < log.size()) {
            const std::size_t end = log.find('\n', start);
            EXPECT_NE(end, std::string::npos) << "last line not ended";
            const std::string line = log.substr(start, end - start);
            EXPECT_THAT(line, ::testing::MatchesRegex("[0-9]+ .*"));
            messages.push_back(line.substr(line.find(' ') + 1));
            start = end + 1;
        }
        return messages;
    }

    // A rename that fails with the given error for the listed (from, to)
    // pairs, moves across "volumes" for sources below `other_volume`, and is
    // the real thing otherwise.
    struct FakeRename {
        std::map<std::pair<fs::path, fs::path>, int> failures = {};
        std::vector<fs::path> other_volumes = {};

        std::error_code operator()(const fs::path& from, const fs::path& to) const {
            if (auto it = failures.find({from, to}); it != failures.end()) return {it->second, std::generic_category()};
            for (const auto& volume : other_volumes) {
                auto rest = from.lexically_relative(volume);
                if (!rest.empty() && *rest.begin() != "..") return {EXDEV, std::generic_category()};
            }
            std::error_code ec;
            fs::rename(from, to, ec);
            return ec;
        }
    };

    static MigrationHooks hooks(FakeRename fake) { return MigrationHooks{.rename = fake}; }
};

}  // namespace kestrune_paths::testing

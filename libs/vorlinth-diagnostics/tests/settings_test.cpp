#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"

namespace vd = vorlinth_diagnostics;
namespace fs = std::filesystem;
using vd::DiagnosticsError;
using vd::TelemetryReadiness;

namespace {

std::vector<std::string> settings_files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void set_age(const fs::path& file, int seconds_ago) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

}  // namespace

TEST(TelemetrySettingsRecord, ReadsAndWritesStrictly) {
    auto empty = vd::read_settings("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*vd::encode_settings(*empty), R"({"enabled":false,"automatic":false,"endpoint":")" +
                                                std::string(vd::default_report_endpoint()) + R"("})");
    auto no_address = vd::read_settings(R"({"enabled":true,"endpoint":null})");
    ASSERT_TRUE(no_address);
    EXPECT_FALSE(no_address->endpoint);
    EXPECT_EQ(*vd::encode_settings(*no_address), R"({"enabled":true,"automatic":false,"endpoint":null})");
    for (const char* text : {R"({"enabeld":true})", R"({"enabled":true,"enabled":false})", R"({"enabled":1})",
                             R"({"enabled":true} x)", "[]", ""})
        EXPECT_FALSE(vd::read_settings(text)) << text;
}

TEST(TelemetrySettingsRecord, Readiness) {
    vd::TelemetrySettings s;
    s.endpoint = "not a url";
    EXPECT_EQ(s.readiness(), TelemetryReadiness::Disabled);
    s.enabled = true;
    s.endpoint.reset();
    EXPECT_EQ(s.readiness(), TelemetryReadiness::WaitingForEndpoint);
    s.endpoint = "";
    EXPECT_EQ(s.readiness(), TelemetryReadiness::WaitingForEndpoint);
    s.endpoint = "   ";
    EXPECT_EQ(s.readiness(), TelemetryReadiness::InvalidEndpoint);
    s.endpoint = std::string(vd::default_report_endpoint());
    EXPECT_EQ(s.readiness(), TelemetryReadiness::Ready);
}

TEST(ReportEndpoint, TableOfAddresses) {
    struct Case {
        const char* text;
        const char* normalised;  // null: refused
    };
    const Case cases[] = {
        {"https://reports.example.net/api/telemetry/v2/reports",
         "https://reports.example.net/api/telemetry/v2/reports"},
        {"http://reports.example.net/api/telemetry/v2/reports", nullptr},
        {"ftp://reports.example.net/api/telemetry/v2/reports", nullptr},
        {"https://reports.example.net:8443/api/telemetry/v2/reports",
         "https://reports.example.net:8443/api/telemetry/v2/reports"},
        {"https://user@reports.example.net/api/telemetry/v2/reports", nullptr},
        {"https://user:secret@reports.example.net/api/telemetry/v2/reports", nullptr},
        {"https://:secret@reports.example.net/api/telemetry/v2/reports", nullptr},
        {"https://reports.example.net/api/telemetry/v2/reports?x=1", nullptr},
        {"https://reports.example.net/api/telemetry/v2/reports?", nullptr},
        {"https://reports.example.net/api/telemetry/v2/reports#top", nullptr},
        {"https://reports.example.net/api/telemetry/v2/reports#", nullptr},
        {"https://reports.example.net/api/telemetry/v2/reports/", nullptr},
        {"https://reports.example.net/api/telemetry/v2/report", nullptr},
        {"https://reports.example.net/", nullptr},
        {"HTTPS://Reports.Example.NET/api/telemetry/v2/reports",
         "https://reports.example.net/api/telemetry/v2/reports"},
        {"https://127.0.0.1:9/api/telemetry/v2/reports", "https://127.0.0.1:9/api/telemetry/v2/reports"},
        {"https://[::1]/api/telemetry/v2/reports", "https://[::1]/api/telemetry/v2/reports"},
        {"https:///api/telemetry/v2/reports", nullptr},
        {"reports.example.net/api/telemetry/v2/reports", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        auto result = vd::validate_report_endpoint(c.text);
        if (c.normalised) {
            ASSERT_TRUE(result) << c.text;
            EXPECT_EQ(*result, c.normalised);
        } else {
            ASSERT_FALSE(result) << c.text << " -> " << *result;
            EXPECT_EQ(result.error(), DiagnosticsError::InvalidEndpoint);
        }
    }
    EXPECT_TRUE(vd::validate_report_endpoint(vd::default_report_endpoint()));
}

TEST(SettingsStore, EmptyOrMissingFolderGivesDefaults) {
    test_support::TempDir dir;
    EXPECT_EQ(vd::load_latest_telemetry_settings(dir / "missing"), vd::TelemetrySettings{});
    EXPECT_EQ(vd::load_latest_telemetry_settings(dir.path()), vd::TelemetrySettings{});
}

TEST(SettingsStore, ThreeSavesLeaveTheTwoNewest) {
    test_support::TempDir dir;
    const auto folder = dir / "diagnostics-v2" / "settings";
    vd::TelemetrySettings s;
    for (int i = 0; i < 3; ++i) {
        s.enabled = i != 1;
        s.automatic = i == 2;
        ASSERT_TRUE(vd::save_telemetry_settings(folder, s));
        EXPECT_EQ(vd::load_latest_telemetry_settings(folder), s) << "save " << i;
    }
    auto names = settings_files(folder);
    ASSERT_EQ(names.size(), 2u);
    // The two left are those of the second and third save.
    std::vector<vd::TelemetrySettings> kept;
    for (const auto& name : names)
        kept.push_back(*vd::read_settings(test_support::read_file(folder / name)));
    EXPECT_TRUE(std::count_if(kept.begin(), kept.end(), [](auto& k) { return !k.enabled; }) == 1);
    EXPECT_TRUE(std::count_if(kept.begin(), kept.end(), [](auto& k) { return k.automatic; }) == 1);
}

TEST(SettingsStore, BrokenNewestFileGivesDefaultsAndOtherNamesAreIgnored) {
    test_support::TempDir dir;
    const auto older = dir / "settings-1.json";
    test_support::write_file(older, R"({"enabled":true,"automatic":true,"endpoint":null})");
    set_age(older, 100);
    // Not settings files: another extension after ".json", a capital "S".
    for (const char* name : {"settings-2.json.bak", "Settings-3.json"}) {
        test_support::write_file(dir / name, R"({"enabled":false})");
        set_age(dir / name, 0);
    }
    EXPECT_TRUE(vd::load_latest_telemetry_settings(dir.path()).enabled);

    test_support::write_file(dir / "settings-4.json", R"({"enabled":true,)");
    set_age(dir / "settings-4.json", 10);
    EXPECT_EQ(vd::load_latest_telemetry_settings(dir.path()), vd::TelemetrySettings{});

    // Saving prunes only real settings files and keeps the newest two.
    ASSERT_TRUE(vd::save_telemetry_settings(dir.path(), vd::TelemetrySettings{}));
    auto names = settings_files(dir.path());
    EXPECT_EQ(names.size(), 4u);
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(dir / "settings-4.json"));
    EXPECT_TRUE(fs::exists(dir / "Settings-3.json"));
}

TEST(SettingsStore, FolderMustBeARealFolder) {
    test_support::TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    test_support::write_file(dir / "file", "x");
    EXPECT_TRUE(vd::prepare_diagnostics_folder(dir / "real"));
    EXPECT_TRUE(vd::prepare_diagnostics_folder(dir / "new" / "deeper"));
    EXPECT_EQ(vd::prepare_diagnostics_folder(dir / "link").error(), DiagnosticsError::Io);
    EXPECT_EQ(vd::prepare_diagnostics_folder(dir / "file").error(), DiagnosticsError::Io);
    EXPECT_EQ(vd::save_telemetry_settings(dir / "link", {}).error(), DiagnosticsError::Io);
}

TEST(QueueRecordForm, TimesAndStrictness) {
    auto read = vd::read_queue_record(R"({"reportId":"abcdefgh","payload":"{}","extra":[1],)"
                                      R"("enqueuedAt":"2026-12-17T09:00:00+09:00",)"
                                      R"("nextAttemptAt":"2026-12-17T00:00:00.25Z","attempts":65535})");
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(*vd::encode_queue_record(*read),
              R"({"reportId":"abcdefgh","payload":"{}","enqueuedAt":"2026-12-17T00:00:00Z",)"
              R"("nextAttemptAt":"2026-12-17T00:00:00.250Z","attempts":65535})");
    read->next_attempt_at += std::chrono::microseconds(1);
    EXPECT_NE(vd::encode_queue_record(*read)->find("00:00:00.250001Z"), std::string::npos);
    read->next_attempt_at += std::chrono::nanoseconds(1);
    EXPECT_NE(vd::encode_queue_record(*read)->find("00:00:00.250001001Z"), std::string::npos);

    const std::string base = R"({"reportId":"abcdefgh","payload":"{}","enqueuedAt":"2026-12-17T00:00:00Z",)"
                             R"("nextAttemptAt":"2026-12-17T00:00:00Z",)";
    EXPECT_TRUE(vd::read_queue_record(base + R"("attempts":0})"));
    for (const char* tail : {R"("attempts":65536})", R"("attempts":-1})", R"("attempts":1.0})", R"("attempts":"1"})",
                             R"("attempts":1,"attempts":1})", "}"})
        EXPECT_FALSE(vd::read_queue_record(base + tail)) << tail;
    EXPECT_FALSE(vd::read_queue_record(R"({"reportId":"a","payload":"","enqueuedAt":"2026-12-17T00:00:00",)"
                                       R"("nextAttemptAt":"2026-12-17T00:00:00Z","attempts":0})"));

    EXPECT_TRUE(vd::read_accepted(R"({"accepted":true,"duplicate":true,"reportId":"x","note":{}})"));
    EXPECT_FALSE(vd::read_accepted(R"({"accepted":true,"reportId":"x"})"));
    EXPECT_FALSE(vd::read_accepted(R"({"accepted":true,"duplicate":false,"reportId":"x","reportId":"y"})"));
}

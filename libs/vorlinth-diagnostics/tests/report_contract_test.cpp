#include <gtest/gtest.h>

#include <functional>

#include "report_fixtures.hpp"
#include "vorlinth_diagnostics/privacy_scan.hpp"
#include "vorlinth_diagnostics/report.hpp"

namespace vd = vorlinth_diagnostics;
using vd::DiagnosticsError;
using vd::testing::valid_report;

namespace {

struct ContractCase {
    const char* name;
    std::function<void(vd::ErrorReportV2&)> change;
    std::optional<DiagnosticsError> expected;  // none: passes
};

}  // namespace

TEST(ReportContract, TableOfBounds) {
    const std::string hex64(64, 'a');
    const ContractCase cases[] = {
        {"valid", [](auto&) {}, std::nullopt},
        {"thread count 0", [](auto& r) { r.thread_count = 0; }, DiagnosticsError::Contract},
        {"thread count 1", [](auto& r) { r.thread_count = 1; }, std::nullopt},
        {"thread count 1024", [](auto& r) { r.thread_count = 1024; }, std::nullopt},
        {"thread count 1025", [](auto& r) { r.thread_count = 1025; }, DiagnosticsError::Contract},
        {"schema 3", [](auto& r) { r.schema_version = 3; }, DiagnosticsError::Contract},
        {"no consent", [](auto& r) { r.consent = false; }, DiagnosticsError::Contract},
        {"id of 7 bytes", [](auto& r) { r.report_id = "abcdefg"; }, DiagnosticsError::Contract},
        {"id of 8 bytes", [](auto& r) { r.report_id = "abcdefgh"; }, std::nullopt},
        {"id of 80 bytes", [](auto& r) { r.report_id = "a" + std::string(79, '-'); }, std::nullopt},
        {"id of 81 bytes", [](auto& r) { r.report_id = std::string(81, 'a'); }, DiagnosticsError::Contract},
        {"id starting with -", [](auto& r) { r.report_id = "-abcdefgh"; }, DiagnosticsError::Contract},
        {"id starting with .", [](auto& r) { r.report_id = ".abcdefgh"; }, DiagnosticsError::Contract},
        {"id starting with _", [](auto& r) { r.report_id = "_abcdefgh"; }, DiagnosticsError::Contract},
        {"id with a space", [](auto& r) { r.report_id = "abcd efgh"; }, DiagnosticsError::Contract},
        {"id with dots and underscores", [](auto& r) { r.report_id = "A1.b_c-d"; }, std::nullopt},
        {"commit of 7 digits", [](auto& r) { r.build_commit = "abcdef0"; }, std::nullopt},
        {"commit of 6 digits", [](auto& r) { r.build_commit = "abcdef"; }, DiagnosticsError::Contract},
        {"commit of 64 digits", [&](auto& r) { r.build_commit = hex64; }, std::nullopt},
        {"commit of 65 digits", [&](auto& r) { r.build_commit = hex64 + "a"; }, DiagnosticsError::Contract},
        {"commit in capitals", [](auto& r) { r.build_commit = "ABCDEF0"; }, DiagnosticsError::Contract},
        {"version 0.3.15", [](auto& r) { r.version = "0.3.15"; }, std::nullopt},
        {"version with leading zeros", [](auto& r) { r.version = "01.2.3"; }, std::nullopt},
        {"version of two numbers", [](auto& r) { r.version = "0.3"; }, DiagnosticsError::Contract},
        {"version with pre-release and build", [](auto& r) { r.version = "1.2.3-rc.1+build.5"; }, std::nullopt},
        {"version with a bare -", [](auto& r) { r.version = "1.2.3-"; }, DiagnosticsError::Contract},
        {"version with a bare +", [](auto& r) { r.version = "1.2.3+"; }, DiagnosticsError::Contract},
        {"pre-release with two points", [](auto& r) { r.version = "1.2.3-rc..1"; }, DiagnosticsError::Contract},
        {"version with a letter in the core", [](auto& r) { r.version = "1.2.x"; }, DiagnosticsError::Contract},
        {"version of 129 bytes", [](auto& r) { r.version = "1.2.3+" + std::string(123, 'a'); },
         DiagnosticsError::Contract},
        {"version of 128 bytes", [](auto& r) { r.version = "1.2.3+" + std::string(122, 'a'); }, std::nullopt},
        {"time with a space", [](auto& r) { r.occurred_at = "2026-12-17 03:39:11Z"; }, std::nullopt},
        {"time with an offset", [](auto& r) { r.occurred_at = "2026-12-17T03:39:11.5+09:00"; }, std::nullopt},
        {"time without zone", [](auto& r) { r.occurred_at = "2026-12-17T03:39:11"; }, DiagnosticsError::Contract},
        {"time on 30 February", [](auto& r) { r.occurred_at = "2026-02-30T03:39:11Z"; }, DiagnosticsError::Contract},
        {"error code VLTH_", [](auto& r) { r.error_code = "VLTH_"; }, DiagnosticsError::Contract},
        {"error code VLTH_A", [](auto& r) { r.error_code = "VLTH_A"; }, std::nullopt},
        {"error code without prefix", [](auto& r) { r.error_code = "ABCDEF"; }, DiagnosticsError::Privacy},
        {"error code in lower case", [](auto& r) { r.error_code = "VLTH_abc"; }, DiagnosticsError::Contract},
        {"error code of 81 bytes", [](auto& r) { r.error_code = "VLTH_" + std::string(76, 'A'); },
         DiagnosticsError::Contract},
        {"8 stack frames", [](auto& r) { r.stack_frames.assign(8, "frame"); }, std::nullopt},
        {"9 stack frames", [](auto& r) { r.stack_frames.assign(9, "frame"); }, DiagnosticsError::Privacy},
        {"no stack frames", [](auto& r) { r.stack_frames.clear(); }, DiagnosticsError::Privacy},
        {"a path in a frame", [](auto& r) { r.stack_frames = {"src/main.cpp"}; }, DiagnosticsError::Privacy},
        {"a host in the features",
         [](auto& r) {
             r.cpu_features = {"avx", "example.com"};
         },
         DiagnosticsError::Privacy},
        {"an e-mail in the system", [](auto& r) { r.os_version = "a@b"; }, DiagnosticsError::Privacy},
        {"another product", [](auto& r) { r.product = "other"; }, DiagnosticsError::Privacy},
        {"invalid UTF-8", [](auto& r) { r.stack_frames = {"\xff"}; }, DiagnosticsError::Serialization},
    };
    for (const auto& c : cases) {
        auto report = valid_report();
        c.change(report);
        auto result = vd::validate_report(report);
        if (c.expected) {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error(), *c.expected) << c.name;
        } else {
            EXPECT_TRUE(result) << c.name << ": " << vd::message(result.error());
        }
    }
}

TEST(ReportContract, EncodedSizeLimitIsInclusive) {
    auto report = valid_report();
    report.stack_frames = {""};
    const std::size_t base = vd::validate_report(report)->size();
    report.stack_frames = {std::string(vd::kMaxReportBytes - base, 'x')};
    auto at_limit = vd::validate_report(report);
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->size(), vd::kMaxReportBytes);
    report.stack_frames[0] += "x";
    EXPECT_EQ(vd::validate_report(report).error(), DiagnosticsError::Oversized);
}

TEST(ReportRecord, EncodesCompactlyAndReadsBack) {
    auto report = valid_report();
    report.component.reset();
    report.protocol = vd::ReportProtocol::Sftp;
    auto text = vd::validate_report(report);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"schemaVersion":2,"reportId":"0f8fad5b-d9cb-469f-a165-70867728950e","product":"vorlinth",)"
              R"("source":"manual","consent":true,"version":"0.3.15",)"
              R"("buildCommit":"0123456789abcdef0123456789abcdef01234567","occurredAt":"2026-12-17T03:39:11.250Z",)"
              R"("severity":"low","operation":"connect","errorCode":"VLTH_MANUAL_DIAGNOSTIC",)"
              R"("architecture":"x86_64","osVersion":"Linux","cpuFeatures":["avx","sse2"],"memoryLimitBytes":0,)"
              R"("threadCount":1,"stackFrames":["vorlinth_client.operation"],"protocol":"sftp"})");
    auto read = vd::read_report(*text + " \n");
    ASSERT_TRUE(read) << read.error().description;
    EXPECT_EQ(*read, report);
}

TEST(ReportRecord, ReadingRules) {
    const std::string good = *vd::validate_report(valid_report());
    auto with = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // A null component means none and is not written back.
    auto nulled = vd::read_report(with(R"("component":"desktop")", R"("component":null)"));
    ASSERT_TRUE(nulled);
    EXPECT_FALSE(nulled->component);
    EXPECT_EQ(vd::validate_report(*nulled)->find("component"), std::string::npos);
    // Schema 3 reads, but the contract refuses it.
    auto schema3 = vd::read_report(with(R"("schemaVersion":2)", R"("schemaVersion":3)"));
    ASSERT_TRUE(schema3);
    EXPECT_EQ(vd::validate_report(*schema3).error(), DiagnosticsError::Contract);

    const std::string refused[] = {
        with(R"("product")", R"("extra":1,"product")"),                                   // unknown key
        with(R"("product":"vorlinth")", R"("product":"vorlinth","product":"vorlinth")"),  // key twice
        with(R"("consent":true,)", ""),                                                   // missing key
        with(R"("schemaVersion":2)", R"("schemaVersion":256)"),                           // over u8
        with(R"("schemaVersion":2)", R"("schemaVersion":2.0)"),                           // not an integer
        with(R"("threadCount":1)", R"("threadCount":-1)"),                                // negative
        with(R"("threadCount":1)", R"("threadCount":65536)"),                             // over u16
        with(R"("memoryLimitBytes":0)", R"("memoryLimitBytes":18446744073709551616)"),
        with(R"("memoryLimitBytes":0)", R"("memoryLimitBytes":"0")"),  // wrong type
        with(R"("severity":"low")", R"("severity":"Low")"),            // case matters
        with(R"("component":"desktop")", R"("component":"gui")"),
        good + "x",  // trailing text
        "[" + good + "]",
    };
    for (const auto& text : refused)
        EXPECT_FALSE(vd::read_report(text)) << text;
    EXPECT_TRUE(vd::read_report(with(R"("memoryLimitBytes":0)", R"("memoryLimitBytes":18446744073709551615)")));
}

TEST(PrivacyScan, TableOfTexts) {
    struct Case {
        std::string text;
        bool sensitive;
    };
    const Case cases[] = {
        {"vorlinth_client.operation", false},
        {"vorlinth_desktop.crash_recovery", false},
        {"sse2", false},
        {"sse4.2", false},
        {"avx2", false},
        {"Windows", false},
        {"Linux", false},
        {"", false},
        {std::string("a\0b", 3), true},
        {"line\nbreak", true},
        {"carriage\rreturn", true},
        {"esc\x1b[0m", true},
        {"a/b", true},
        {"a\\b", true},
        {"user@example", true},
        {"tick`", true},
        {"tab\tonly", false},
        {"bell\x07", false},
        {"C:", true},
        {"c:1", true},
        {":c", false},
        {"https://x", true},
        {"HTTPS:x", true},
        {"http:x", true},
        {"https", false},
        {"Terminal", true},
        {"retokenize", true},
        {"term", false},
        {"my_password_field", true},
        {"HOST_KEY", true},
        {"10.0.0.1,", true},
        {";10.0.0.1", true},
        {"at 192.168.1.1:22 now", true},
        {"at [::1]:22", true},
        {"::1", true},
        {"fe80::1", true},
        {"1.2.3", false},
        {"example.io", true},
        {"example.io:22", false},
        {"db.internal:5432", true},
        {"printer.local:+631", true},
        {"EXAMPLE.COM", true},
        {"example.com:", false},
        {"example.com:-", false},
        {"example.com:+", false},
        {"example.com:65536", false},
        {"example.com:8o", false},
        {"example.com:65535", true},
        {"x.lan", true},
        {"x.cloud", true},
        {"x.dev", true},
        {"box.lan:22", false},
        {"name\u00A0example.io", true},
        {"name\u3000example.io", true},
        {"mail john.doe@corp.example", true},
        {"john.doe at corp", false},
        // Addresses dressed in punctuation or a key.
        {"[10.0.0.1]", true},
        {"(10.0.0.1)", true},
        {"\"10.0.0.1\"", true},
        {"'10.0.0.1'", true},
        {"<10.0.0.1>", true},
        {"peer 10.0.0.1.", true},
        {"ip=10.0.0.1", true},
        {"addr:10.0.0.1", true},
        {"[fe80::1]", true},
        {"fe80::1%eth0", true},
        {"[fe80::1%eth0]:22", true},
        {"2001:db8::1/64", true},
        // Host names of several labels, whatever their last label.
        {"db01.corp.example.co.uk", true},
        {"host=db01.corp.example.co.uk", true},
        {"Mail.Example.Berlin", true},
        {"a.b.c", false},
        {"mx.b.cd", true},
        {"db01.corp.example.co.uk:5432", true},
        // Secrets by their key.
        {"secret=abc", true},
        {"client_secret", true},
        {"pwd=hunter2", true},
        {"passwd", true},
        {"api_key", true},
        {"apikey=1", true},
        {"credentials", true},
        // Common token shapes.
        {"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl", true},
        {"AKIAIOSFODNN7EXAMPLE", true},
        {"ghp_0123456789abcdefghijABCDEFGHIJ012345", true},
        {"xoxb-123456789012-abcdefghijkl", true},
        {"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08", true},
        {"dGhpcyBpcyBhIHNlY3JldCB2YWx1ZSBvZiBzb21lIGtpbmQ", true},
        // What the system itself reports still passes.
        {"vorlinth_ssh::connect_chain", false},
        {"vorlinth_sftp.transfer_directory", false},
        {"sse4.1", false},
        {"avx512f", false},
        {"1.2.3.4.5", false},
        {"v0.3.15", false},
        {"Debian GNU Linux 12", false},
        {"0x7f3a2c1b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vd::is_sensitive_text(c.text), c.sensitive) << '"' << c.text << '"';
}

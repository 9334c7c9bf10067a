#include <gtest/gtest.h>

#include <string>

#include "report_fixtures.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_diagnostics/report.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics_build_settings.hpp"
#include "vorlinth_domain/maker_services.hpp"

// The values CMake was given reach the library's code: the library's files
// are compiled in batches, where a definition set on one file is lost and the
// code quietly fell back to zeros.
namespace {

namespace vd = vorlinth_diagnostics;

TEST(BuildSettings, TheReportCarriesTheCommitCMakeFound) {
    const std::string configured = VORLINTH_DIAGNOSTICS_BUILD_COMMIT;
    ASSERT_EQ(configured.size(), 40u);
    const auto build = vd::report_build_info(0, std::nullopt);
    ASSERT_TRUE(build);
    EXPECT_EQ(build->build_commit, configured);

    const auto preview =
        vd::build_manual_report_preview(true, vd::manual_diagnostic_failure(), *build, vd::testing::at_seconds(0));
    ASSERT_TRUE(preview);
    const auto report = vd::read_report(*preview);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->build_commit, configured);
}

TEST(BuildSettings, TheDefaultEndpointIsOnTheMakersServiceHost) {
    const std::string endpoint =
        "https://" + std::string(vorlinth_domain::maker_service_host()) + "/api/telemetry/v2/reports";
    EXPECT_EQ(vd::default_report_endpoint(), endpoint);
    EXPECT_EQ(vd::TelemetrySettings{}.endpoint, endpoint);
}

}  // namespace

// Every address of the maker's services that the built programs carry is on
// the one service host of the build: read from the programs' own bytes, so
// an address typed into any library (a collector, a site, a release list)
// shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/records.hpp"
#include "vorlinth_domain/maker_services.hpp"

namespace {

// The host after every "://" in `bytes`: letters, digits, "." and "-".
std::set<std::string> hosts_in(std::string_view bytes) {
    std::set<std::string> hosts;
    for (std::size_t at = bytes.find("://"); at != std::string_view::npos; at = bytes.find("://", at + 3)) {
        std::size_t end = at + 3;
        while (end < bytes.size() &&
               (std::isalnum(static_cast<unsigned char>(bytes[end])) != 0 || bytes[end] == '.' || bytes[end] == '-'))
            ++end;
        if (end > at + 3) hosts.insert(std::string(bytes.substr(at + 3, end - at - 3)));
    }
    return hosts;
}

bool names_the_maker(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("vorlinth") != std::string::npos || lower.find("kestrune") != std::string::npos ||
           lower.find("mirqos") != std::string::npos;
}

TEST(MakerAddresses, TheProgramsReachTheMakerOnlyOnTheBuildsServiceHost) {
    const std::string host(vorlinth_domain::maker_service_host());
    ASSERT_TRUE(names_the_maker(host)) << "the check below needs a host that names the maker: " << host;
    for (const char* program : {VORLINTH_DESKTOP_PROGRAM, VORLINTH_CLI_PROGRAM}) {
        SCOPED_TRACE(program);
        const std::string bytes = test_support::read_file(program);
        ASSERT_GT(bytes.size(), 1000u);
        const auto hosts = hosts_in(bytes);
        // The host itself: an optimising build puts an address together
        // from its scheme and host, so "https://<host>" need not stand whole.
        EXPECT_NE(bytes.find(host), std::string::npos) << "the collector's default, at least";
        for (const std::string& found : hosts) {
            if (names_the_maker(found)) {
                EXPECT_EQ(found, host);
            }
        }
        // The maker's names outside an address too.
        for (const char* elsewhere : {"kestrune.com", "vorlinth.app", "kestrune.invalid", "releases.vorlinth"})
            EXPECT_EQ(bytes.find(elsewhere), std::string::npos) << elsewhere;
    }
    EXPECT_EQ(vorlinth_diagnostics::default_report_endpoint(), "https://" + host + "/api/telemetry/v2/reports");
}

}  // namespace

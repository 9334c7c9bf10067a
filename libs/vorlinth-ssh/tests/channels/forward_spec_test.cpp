#include "vorlinth_ssh/channels/forward_spec.hpp"

#include <gtest/gtest.h>

namespace vorlinth_ssh {
namespace {

ForwardSpec local_to(std::string bind_host, bool approved = false) {
    ForwardSpec spec;
    spec.bind_host = std::move(bind_host);
    spec.target_host = "127.0.0.1";
    spec.target_port = 80;
    spec.allow_non_loopback = approved;
    return spec;
}

TEST(ForwardSpec, LoopbackRuleAcceptsOnlyLoopbackUnlessApproved) {
    struct Case {
        std::string bind_host;
        bool loopback;
    };
    const Case cases[] = {
        {"localhost", true},         {"LocalHost", true}, {"127.0.0.1", true},
        {"127.1.2.3", true},         {"::1", true},       {" localhost", false},
        {"localhost ", false},       {"0.0.0.0", false},  {"::", false},
        {"::ffff:127.0.0.1", false}, {"[::1]", false},    {"example.com", false},
        {"10.0.0.1", false},         {"127.1", false},    {"localhost.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bind_host);
        auto refused = validate_forward_spec(local_to(c.bind_host));
        if (c.loopback) {
            EXPECT_TRUE(refused.has_value());
        } else {
            ASSERT_FALSE(refused.has_value());
            EXPECT_EQ(refused.error().kind, SshErrorKind::UnsafeForwardBind);
            EXPECT_EQ(refused.error().message(), "non-loopback bind requires explicit approval: " + c.bind_host);
            EXPECT_TRUE(validate_forward_spec(local_to(c.bind_host, true)).has_value());
        }
    }
}

TEST(ForwardSpec, HostChecksAndTargetRules) {
    auto spec_with = [](auto change) {
        ForwardSpec spec = local_to("127.0.0.1");
        change(spec);
        return spec;
    };
    struct Case {
        const char* name;
        ForwardSpec spec;
        const char* message;  // empty: valid
    };
    const Case cases[] = {
        {"253-byte target", spec_with([](ForwardSpec& s) { s.target_host = std::string(253, 'a'); }), ""},
        {"254-byte target", spec_with([](ForwardSpec& s) { s.target_host = std::string(254, 'a'); }),
         "invalid forwarding rule: target host is invalid"},
        {"blank target", spec_with([](ForwardSpec& s) { s.target_host = " \t"; }),
         "invalid forwarding rule: target host is invalid"},
        {"slash", spec_with([](ForwardSpec& s) { s.target_host = "a/b"; }),
         "invalid forwarding rule: target host is invalid"},
        {"backslash", spec_with([](ForwardSpec& s) { s.target_host = "a\\b"; }),
         "invalid forwarding rule: target host is invalid"},
        {"NUL", spec_with([](ForwardSpec& s) { s.target_host = std::string("a\0b", 3); }),
         "invalid forwarding rule: target host is invalid"},
        {"blank bind host", spec_with([](ForwardSpec& s) { s.bind_host = ""; }),
         "invalid forwarding rule: bind host is invalid"},
        {"no target host", spec_with([](ForwardSpec& s) { s.target_host.reset(); }),
         "invalid forwarding rule: a target host is required"},
        {"no target port", spec_with([](ForwardSpec& s) { s.target_port.reset(); }),
         "invalid forwarding rule: a non-zero target port is required"},
        {"target port 0", spec_with([](ForwardSpec& s) { s.target_port = 0; }),
         "invalid forwarding rule: a non-zero target port is required"},
        {"remote needs a target too", spec_with([](ForwardSpec& s) {
             s.kind = ForwardKind::Remote;
             s.target_host.reset();
         }),
         "invalid forwarding rule: a target host is required"},
        {"dynamic with only a port", spec_with([](ForwardSpec& s) {
             s.kind = ForwardKind::Dynamic;
             s.target_host.reset();
         }),
         "invalid forwarding rule: dynamic forwarding selects its target through SOCKS5"},
        {"dynamic without target", spec_with([](ForwardSpec& s) {
             s.kind = ForwardKind::Dynamic;
             s.target_host.reset();
             s.target_port.reset();
         }),
         ""},
        // The bind host is checked before the loopback rule.
        {"long bind host", spec_with([](ForwardSpec& s) { s.bind_host = std::string(254, 'h'); }),
         "invalid forwarding rule: bind host is invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = validate_forward_spec(c.spec);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(result.has_value()) << result.error().message();
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().message(), c.message);
        }
    }
}

}  // namespace
}  // namespace vorlinth_ssh

/*
 * Checks the list of recently used hosts, which has the newest first, holds each host once and is
 * cut at recent_hosts_limit.
 */
#include "vorlinth_sessions/recent_hosts.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

using vorlinth_domain::Uuid;

TEST(RecentHosts, RepeatedHostStaysOnceAtTheFront) {
    const Uuid a = Uuid::new_v4();
    const Uuid b = Uuid::new_v4();
    std::vector<Uuid> recent;
    remember_recent_host(recent, a);
    remember_recent_host(recent, b);
    // Moves a from behind b to the front; the call after it finds a there already and changes
    // nothing.
    remember_recent_host(recent, a);
    remember_recent_host(recent, a);
    EXPECT_EQ(recent, (std::vector<Uuid>{a, b}));
}

TEST(RecentHosts, KeepsTheNewestTwenty) {
    std::vector<Uuid> hosts;
    std::vector<Uuid> recent;
    for (int i = 0; i < 25; ++i) {
        hosts.push_back(Uuid::new_v4());
        remember_recent_host(recent, hosts.back());
    }
    // Of the 25 hosts the five oldest, hosts[0] to hosts[4], have dropped out, which leaves
    // hosts[24] in front and hosts[5] at the back.
    ASSERT_EQ(recent.size(), recent_hosts_limit);
    EXPECT_EQ(recent.front(), hosts[24]);
    EXPECT_EQ(recent.back(), hosts[5]);
    // Bringing back a host still in the list does not push another one out.
    remember_recent_host(recent, hosts[10]);
    EXPECT_EQ(recent.size(), recent_hosts_limit);
    EXPECT_EQ(recent.front(), hosts[10]);
    EXPECT_EQ(recent.back(), hosts[5]);
}

}  // namespace
}  // namespace vorlinth_sessions

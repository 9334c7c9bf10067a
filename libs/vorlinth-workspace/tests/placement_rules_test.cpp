/*
 * Tests the decisions behind automatic placement: whether a rule applies to an event, whether an
 * area can take what is placed, and which panes count as the same single pane. The functions under
 * test work on values built inside each test, so the tests share no state and can run in any
 * order. Ids are random, and the expectations rest on whether two ids are equal, not on their
 * values.
 */
#include "vorlinth_workspace/placement_rules.hpp"

#include <gtest/gtest.h>

namespace vorlinth_workspace {
namespace {

namespace records = vorlinth_desktop_prefs::workspace;
using records::Pane;
using records::WorkspaceEvent;
using vorlinth_domain::Uuid;

TEST(PlacementRules, ARuleMatchesItsHostOrItsGroupWhenOnAndOfTheEvent) {
    const Uuid host = Uuid::new_v4();
    const Uuid other = Uuid::new_v4();
    const Uuid group = Uuid::new_v4();
    // The rule names both a host and a group, so a case can satisfy one without the other. Either
    // is enough: the second case has another host but still matches through the group.
    const records::PlacementRule both{.id = {}, .enabled = true, .event = WorkspaceEvent::Connected, .host = host,
                                      .group = group, .window = {}, .slot = 0};
    struct Case {
        records::PlacementRule rule;
        WorkspaceEvent event;
        Uuid host;
        std::optional<Uuid> group;
        bool matches;
    };
    records::PlacementRule off = both;
    off.enabled = false;
    // A rule that names neither host nor group matches nothing, rather than everything.
    records::PlacementRule neither = both;
    neither.host.reset();
    neither.group.reset();
    // The last three cases pass the right host and group, so the event, the switch or the missing
    // names alone must cause the refusal.
    const Case cases[] = {
        {both, WorkspaceEvent::Connected, host, std::nullopt, true},
        {both, WorkspaceEvent::Connected, other, group, true},
        {both, WorkspaceEvent::Connected, other, Uuid::new_v4(), false},
        {both, WorkspaceEvent::Connected, other, std::nullopt, false},
        {both, WorkspaceEvent::Collection, host, group, false},
        {off, WorkspaceEvent::Connected, host, group, false},
        {neither, WorkspaceEvent::Connected, host, group, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(rule_matches(c.rule, c.event, c.host, c.group), c.matches) << i;
    }
}

// The changes to the layout and slots add up through the test, so each check looks at an area that
// the earlier changes did not touch.
TEST(PlacementRules, AnAreaTakesAPlacementOnlyVisibleEmptyAndActive) {
    records::WorkspaceLayout layout;
    layout.arrangement = records::Arrangement::Grid;
    records::TabSlots slots{};
    EXPECT_TRUE(area_takes_placement(layout, slots, 3));
    EXPECT_FALSE(area_takes_placement(layout, slots, 4)) << "a grid shows four areas";
    slots[1] = Uuid::new_v4();
    EXPECT_FALSE(area_takes_placement(layout, slots, 1));
    layout.panes[2] = {Pane::Kind::Hacker, {}};
    EXPECT_FALSE(area_takes_placement(layout, slots, 2));
    // Area 0 is still visible and empty at this point, so the refusal can come only from the
    // layout being switched off.
    layout.enabled = false;
    EXPECT_FALSE(area_takes_placement(layout, slots, 0));
}

TEST(PlacementRules, OnlyFleetAndOneHostsMonitorPanesAreSingle) {
    const Uuid host = Uuid::new_v4();
    // The host is ignored for fleet panes: one with a host equals one without.
    EXPECT_TRUE(same_single_pane({Pane::Kind::Fleet, host}, {Pane::Kind::Fleet, {}}));
    EXPECT_TRUE(same_single_pane(Pane::monitor(host), Pane::monitor(host)));
    EXPECT_FALSE(same_single_pane(Pane::monitor(host), Pane::monitor(Uuid::new_v4())));
    // Being identical is not enough. Two equal scene panes or two equal host panes still do not
    // count as one.
    EXPECT_FALSE(same_single_pane({Pane::Kind::Hacker, {}}, {Pane::Kind::Hacker, {}}));
    EXPECT_FALSE(same_single_pane(Pane::host(host), Pane::host(host)));
    EXPECT_EQ(placement_pane(WorkspaceEvent::Connected, host), Pane::host(host));
    EXPECT_EQ(placement_pane(WorkspaceEvent::Collection, host), Pane::monitor(host));
}

}  // namespace
}  // namespace vorlinth_workspace

/*
 * Checks the functions that turn sessions, hosts, tabs, folder entries and host snapshots into the
 * lists and choices the shell works with. The inputs are built by hand with fresh random ids, so a
 * result is recognised by comparing it with the id of the element it came from. Most of these
 * functions filter and keep the input order, which the tests check by position. The JSON test is
 * the exception: it reads a real temporary folder and sorts the result before comparing.
 */
#include "vorlinth_desktop/shell/shell_lists.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "app_state_fixture.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_app_widgets::OsLogo;

TEST(ShellLists, JobLaneCarriesItsMessagesAndSharesItsCounter) {
    JobLane<int> lane = new_job_lane<int>();
    EXPECT_EQ(lane.counter->load(), 0u);
    // Copying the member copies a handle, not the number: adding 3 through the copy shows up in
    // the lane's own counter.
    auto shared = lane.counter;
    shared->fetch_add(3);
    EXPECT_EQ(lane.counter->load(), 3u);
    // Nothing is received while these 1000 messages go in, so a lane with a smaller fixed capacity
    // would refuse one of them. The first message out is then 0, the oldest.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(lane.sender.try_send(i).has_value()) << "unbounded";
    EXPECT_EQ(lane.receiver.try_receive(), 0);
}

// The three sessions cover the three situations: session 0 has a tab in a group, session 1 a tab
// without a group, and session 2 no tab at all. Only the first is left out.
TEST(ShellLists, UngroupedTabItemsSkipGroupedSessionsOnly) {
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    for (int i = 0; i < 3; ++i)
        sessions.push_back(testing::open_session(std::nullopt));
    const Uuid group = Uuid::new_v4();
    const std::vector<WorkspaceTabRef> tabs = {{sessions[0].session_id, group}, {sessions[1].session_id, std::nullopt}};
    // The number in each pair is an index into sessions. The items are listed as 2, 0, 1 so that
    // the result, 2 then 1, shows that item order is kept and not session order.
    const std::vector<std::pair<std::size_t, Uuid>> items = {
        {2, Uuid::new_v4()}, {0, Uuid::new_v4()}, {1, Uuid::new_v4()}};
    const auto out = ungrouped_tab_items(items, sessions, tabs);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].item, items[0].second);
    EXPECT_EQ(out[0].sessions, std::vector<Uuid>{sessions[2].session_id}) << "no tab reference: ungrouped";
    EXPECT_EQ(out[1].item, items[2].second);
    EXPECT_EQ(out[1].sessions, std::vector<Uuid>{sessions[1].session_id});
}

TEST(ShellLists, UngroupedHostsKeepTheirOrder) {
    std::vector<vorlinth_domain::Host> hosts(4);
    for (auto& h : hosts)
        h.id = Uuid::new_v4();
    // The grouped host is in the middle, so the result 0, 2, 3 shows both the removal and the kept
    // order.
    hosts[1].group_id = Uuid::new_v4();
    const auto out = ungrouped_hosts(hosts);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].id, hosts[0].id);
    EXPECT_EQ(out[1].id, hosts[2].id);
    EXPECT_EQ(out[2].id, hosts[3].id);
}

// Only the last extension counts and its case matters: "a.b.json" passes, "scene.json.bak" and
// "hosts.JSON" do not, and a file named just "json" has no extension. The entry's type is not
// looked at, so the directory "folder.json" is listed too.
TEST(ShellLists, JsonFilesByTheirExactExtension) {
    test_support::TempDir dir{"vorlinth-json-files"};
    for (const char* name : {"a.b.json", "hosts.JSON", "scene.json.bak", "plain.json", "json"})
        std::ofstream(dir.path() / name) << "{}";
    std::filesystem::create_directory(dir.path() / "folder.json");
    auto found = json_files_in_folder(std::filesystem::directory_iterator(dir.path()));
    // A directory_iterator gives entries in no specified order, so the comparison needs them
    // sorted.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::filesystem::path>{dir.path() / "a.b.json", dir.path() / "folder.json",
                                                         dir.path() / "plain.json"}));
}

TEST(ShellLists, HostSessionChoicesAreConnectedSshSessionsWithALink) {
    const Uuid host = Uuid::new_v4();
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    const auto add = [&](std::optional<Uuid> of, vorlinth_sessions::SessionState state, bool linked,
                         std::string title) {
        auto s = testing::open_session(of);
        s.status = state;
        s.title = std::move(title);
        s.subtitle = "deploy@10.0.0.5:22";
        if (linked) s.connection->ssh_link->store({});
        sessions.push_back(std::move(s));
    };
    using vorlinth_sessions::SessionState;
    // Each of the three rejected sessions fails exactly one condition: the state, the host or the
    // link. The two accepted ones stand first and last, at indexes 0 and 4, which also shows the
    // order.
    add(host, SessionState::Connected, true, "web 1");
    add(host, SessionState::Connecting, true, "still connecting");
    add(Uuid::new_v4(), SessionState::Connected, true, "other host");
    add(host, SessionState::Connected, false, "no link");
    add(host, SessionState::Connected, true, "web 2");
    const auto choices = host_session_choices(sessions, host);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].session, sessions[0].session_id);
    EXPECT_EQ(choices[0].label, "web 1 \u00b7 deploy@10.0.0.5:22");
    EXPECT_EQ(choices[1].session, sessions[4].session_id);
}

// The system name is compared without regard to case and comes first: "WINDOWS" wins over the id
// "ubuntu". For "linux" the distribution texts decide, and when they are empty there is no family
// rather than a general one.
TEST(ShellLists, OsFamilyFromTheLatestSnapshot) {
    const Uuid host = Uuid::new_v4();
    struct Case {
        SnapshotOsTexts texts;
        std::optional<OsLogo> family;
    };
    const Case cases[] = {
        {{"MacOS", "", ""}, OsLogo::MacOs},        {{"WINDOWS", "ubuntu", ""}, OsLogo::Windows},
        {{"linux", "ubuntu", ""}, OsLogo::Ubuntu}, {{"linux", "rocky", "rhel centos fedora"}, OsLogo::RedHat},
        {{"linux", "", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = host_os_family_from_snapshot(host, c.texts);
        // Presence is compared before the values, so a missing result fails its row instead of
        // being dereferenced below.
        EXPECT_EQ(got.has_value(), c.family.has_value()) << c.texts.os << "/" << c.texts.os_id;
        if (got && c.family) {
            EXPECT_EQ(got->first, host);
            EXPECT_EQ(got->second, *c.family) << c.texts.os << "/" << c.texts.os_id;
        }
    }
    EXPECT_EQ(host_os_family_from_snapshot(host, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vorlinth_desktop

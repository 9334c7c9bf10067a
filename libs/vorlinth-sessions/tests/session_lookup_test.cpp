/*
 * Looks up sessions by id, as a pointer into the caller's list and as an index, and checks that an
 * unknown id gives nullptr or nullopt.
 */
#include "vorlinth_sessions/session_lookup.hpp"

#include <gtest/gtest.h>

#include "test_sessions.hpp"

namespace vorlinth_sessions {
namespace {

TEST(SessionLookup, AnIdFindsItsOwnSessionAndPlaceAndAnUnknownIdNeither) {
    testing::TestSessions open(3);
    auto& sessions = open.sessions;
    // Calls through this const reference use the read-only lookup; `sessions` itself takes the one
    // that allows changes.
    const std::vector<TerminalSession>& shown = sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const vorlinth_domain::Uuid id = sessions[i].session_id;
        // Compares addresses, so a copy of the session would not pass.
        EXPECT_EQ(find_session(shown, id), &sessions[i]) << i;
        EXPECT_EQ(session_index(shown, id), i);
    }
    const vorlinth_domain::Uuid unknown = vorlinth_domain::Uuid::new_v4();
    EXPECT_EQ(find_session(shown, unknown), nullptr);
    EXPECT_EQ(find_session(sessions, unknown), nullptr);
    EXPECT_EQ(session_index(shown, unknown), std::nullopt);
    EXPECT_EQ(session_index({}, sessions[0].session_id), std::nullopt) << "an empty list";

    // Through a list the caller may change, the session found can be changed.
    TerminalSession* last = find_session(sessions, sessions[2].session_id);
    ASSERT_EQ(last, &sessions[2]);
    last->out_of_workspace = true;
    EXPECT_TRUE(sessions[2].out_of_workspace);
}

}  // namespace
}  // namespace vorlinth_sessions

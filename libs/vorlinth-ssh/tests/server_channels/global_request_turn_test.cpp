#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_channels/server_channel_hub.hpp"

namespace vorlinth_ssh::detail {
namespace {

// libssh's one global-request slot: a call sends its request when the slot
// is empty, otherwise it only collects whatever reply is there, whoever sent
// the request.
struct FakeSlot {
    enum class State { None, Pending, Accepted, Denied } state = State::None;
    std::vector<std::string> sent;
    std::string in_flight;

    int call(const std::string& request) {
        if (state == State::None) {
            sent.push_back(request);
            in_flight = request;
            state = State::Pending;
            return SSH_AGAIN;
        }
        if (state == State::Pending) return SSH_AGAIN;
        const int rc = state == State::Accepted ? SSH_OK : SSH_ERROR;
        state = State::None;
        return rc;
    }
    // The server answers the request in flight the way it answers that kind.
    void answer() {
        if (state == State::Pending) state = in_flight == "keepalive" ? State::Denied : State::Accepted;
    }
    void keepalive(GlobalRequestTurn& turn) {
        if (!turn.keepalive_may_send()) return;
        const auto before = sent.size();
        call("keepalive");
        if (sent.size() == before) call("keepalive");
        turn.keepalive_sent();
    }
};

TEST(GlobalRequestTurn, ACommandNeverTakesAKeepAlivesReply) {
    GlobalRequestTurn turn;
    FakeSlot slot;
    // A keep-alive went out and was answered; nobody collected the answer.
    slot.keepalive(turn);
    slot.answer();

    GlobalRequestTurn::Ticket ticket;
    auto forward = [&] { return slot.call("tcpip-forward"); };
    std::optional<int> result;
    for (int pass = 0; pass < 5 && !result; ++pass) {
        result = turn.step(ticket, forward);
        if (result) break;
        // A keep-alive due meanwhile waits for the command.
        slot.keepalive(turn);
        slot.answer();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, SSH_OK);  // the server's answer to tcpip-forward, not the keep-alive's refusal
    EXPECT_EQ(slot.sent, (std::vector<std::string>{"keepalive", "tcpip-forward"}));
}

TEST(GlobalRequestTurn, AnAbandonedRequestsLateReplyIsLeftToTheNextCaller) {
    GlobalRequestTurn turn;
    FakeSlot slot;
    GlobalRequestTurn::Ticket first;
    EXPECT_FALSE(turn.step(first, [&] { return slot.call("tcpip-forward"); }));
    turn.abandon(first);  // timed out
    slot.answer();

    GlobalRequestTurn::Ticket second;
    std::optional<int> result;
    for (int pass = 0; pass < 3 && !result; ++pass) {
        result = turn.step(second, [&] { return slot.call("cancel-tcpip-forward"); });
        slot.answer();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(slot.sent, (std::vector<std::string>{"tcpip-forward", "cancel-tcpip-forward"}));

    // With nothing outstanding, the next keep-alive goes out at once.
    slot.keepalive(turn);
    EXPECT_EQ(slot.sent.back(), "keepalive");
}

}  // namespace
}  // namespace vorlinth_ssh::detail

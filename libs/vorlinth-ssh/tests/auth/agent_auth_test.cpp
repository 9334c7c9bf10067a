/*
 * Runs agent logins against real agent sockets and a scripted session, then compares the outcome,
 * the error text and the identities offered. RecordingSession replaces the SSH server: it has the
 * agent sign for each identity and lets a per-test callback accept or reject it. Results are
 * reduced to one string by error_of, so success, rejection and error text can share a table
 * column. The fixture supplies an agent holding two keys in a known order; tests about empty,
 * missing or busy agents build their own. The merge rules for two agents are also checked
 * directly, on ready-made results.
 */
#include "vorlinth_ssh/auth/agent_auth.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <thread>

#include "agent_fixture.hpp"
#include "fake_sk_agent.hpp"
#include "key_lab.hpp"

namespace vorlinth_ssh {
namespace {

using testing::FakeSecurityKeyAgent;
using testing::KeyLab;
using testing::SshAgentProcess;

// Records what is offered; every offer is signed by the agent (so signing
// failures show) and then answered by `answer`.
class RecordingSession : public AgentLoginSession {
public:
    // Rejects unless a test replaces it, so by default every identity in the list gets offered and
    // recorded.
    std::function<AuthOutcome(const AgentIdentitySummary&)> answer = [](const auto&) {
        return AuthOutcome::rejected({"publickey"});
    };
    // Fingerprints in the order offered. The list grows across calls, so a test that reuses a
    // session sees the sum of its logins.
    std::vector<std::string> offered;

    // Returns the outcome of the last identity tried, which is how a test can tell whose rejection
    // came back. An empty list gives a plain rejection with no methods.
    std::expected<AuthOutcome, SshError> offer_identities(std::string_view, AgentClient& agent,
                                                          const std::vector<AgentIdentity>& identities) override {
        AuthOutcome last = AuthOutcome::rejected();
        for (const auto& identity : identities) {
            auto summary = summarize_agent_identity(identity);
            // Recorded before signing, so an identity whose signature fails still appears in the
            // list.
            offered.push_back(summary.fingerprint);
            auto signature = agent.sign(identity.blob, "session data", 0);
            // A signing failure ends the login at once: later identities are not tried and the
            // callback is not asked about this one.
            if (!signature) return std::unexpected(SshError::of(SshErrorKind::AgentSigning, signature.error()));
            last = answer(summary);
            // Stopping here makes the recorded list end with the accepted identity.
            if (last.authenticated) break;
        }
        return last;
    }
};

std::string fingerprint(const std::filesystem::path& key) {
    return KeyLab::public_key(key).fingerprint();
}

// Collapses the three possible results into text: "authenticated", "rejected", or the error's own
// message. A rejection is a value here, not an error.
std::string error_of(const std::expected<AuthOutcome, SshError>& result) {
    if (result) return result->authenticated ? "authenticated" : "rejected";
    return result.error().message();
}

// The defaults put no limit on the identities: no fingerprint and sk_only off. The user is the
// same in every test.
AgentLoginRequest request(SshAgentBackend backend, std::optional<std::string> fingerprint = {}, bool sk_only = false) {
    return AgentLoginRequest{"alice", backend, std::move(fingerprint), sk_only};
}

class AgentAuthTest : public ::testing::Test {
protected:
    // The order of the two add calls matters, because tests expect first to be offered before
    // second. Only the OpenSSH endpoint is set; tests that need Pageant fill it in themselves.
    void SetUp() override {
        first = lab.key("first");
        second = lab.key("second");
        agent.add(first);
        agent.add(second);
        endpoints.openssh = agent.socket();
    }

    KeyLab lab;
    SshAgentProcess agent;
    std::filesystem::path first, second;
    AgentEndpoints endpoints;
};

TEST_F(AgentAuthTest, OffersIdentitiesInTheAgentsOrderUntilOneIsAccepted) {
    RecordingSession session;
    session.answer = [&](const AgentIdentitySummary& summary) {
        // Accepting only the second key forces a rejection first, so the recorded list shows both
        // the order and that the login went on after a refusal.
        return summary.fingerprint == fingerprint(second) ? AuthOutcome::success() : AuthOutcome::rejected();
    };
    auto result = authenticate_with_agent(session, request(SshAgentBackend::OpenSsh), endpoints);
    EXPECT_EQ(error_of(result), "authenticated");
    EXPECT_EQ(session.offered, (std::vector<std::string>{fingerprint(first), fingerprint(second)}));

    // All rejected: the latest rejection comes back, not an error.
    RecordingSession rejecting;
    // The method differs from the callback's default of "publickey", so finding "password" in the
    // result proves that this very outcome was passed back.
    rejecting.answer = [](const auto&) { return AuthOutcome::rejected({"password"}, true); };
    auto rejected = authenticate_with_agent(rejecting, request(SshAgentBackend::OpenSsh), endpoints);
    ASSERT_TRUE(rejected);
    EXPECT_FALSE(rejected->authenticated);
    EXPECT_EQ(rejected->methods, std::vector<std::string>{"password"});
    EXPECT_EQ(rejecting.offered.size(), 2u);
}

TEST_F(AgentAuthTest, AConfiguredFingerprintOffersOnlyThatIdentity) {
    RecordingSession session;
    auto result = authenticate_with_agent(session, request(SshAgentBackend::OpenSsh, fingerprint(second)), endpoints);
    // The session rejects everything, so the single entry below comes from the fingerprint filter
    // and not from stopping at a success.
    EXPECT_EQ(error_of(result), "rejected");
    EXPECT_EQ(session.offered, std::vector<std::string>{fingerprint(second)});

    // The comparison is exact: another letter case is another fingerprint.
    std::string upper = fingerprint(second);
    // The cast to unsigned char keeps the argument in the range toupper accepts, even where char
    // is signed.
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    RecordingSession none;
    // The error repeats the fingerprint as requested, here in upper case, and comes before
    // anything is offered.
    EXPECT_EQ(error_of(authenticate_with_agent(none, request(SshAgentBackend::OpenSsh, upper), endpoints)),
              "SSH agent identity " + upper + " was not found");
    EXPECT_TRUE(none.offered.empty());
}

TEST_F(AgentAuthTest, ACertificateAndItsKeyShareTheFingerprintAndAreBothOffered) {
    auto ca = lab.key("ca");
    // The certificate is issued over the existing key, with the user name that request() sends as
    // its principal.
    lab.certify(second, ca, {"-n", "alice"});
    agent.add(second);  // ssh-add also loads second-cert.pub
    RecordingSession session;
    // The agent now holds first, second and the certificate for second. The filter keeps the last
    // two, so the same fingerprint is expected twice.
    auto result = authenticate_with_agent(session, request(SshAgentBackend::OpenSsh, fingerprint(second)), endpoints);
    EXPECT_EQ(error_of(result), "rejected");
    EXPECT_EQ(session.offered, (std::vector<std::string>{fingerprint(second), fingerprint(second)}));
}

TEST_F(AgentAuthTest, SecurityKeyLoginsUseOnlySecurityKeys) {
    RecordingSession session;
    // Ordinary keys only: nothing is offered.
    EXPECT_EQ(error_of(authenticate_with_agent(session, request(SshAgentBackend::OpenSsh, {}, true), endpoints)),
              "the SSH agent contains no FIDO/U2F security-key identities");
    // A key that is present but of the wrong kind gets its own message, different both from "was
    // not found" and from the message for an agent without any security keys.
    EXPECT_EQ(error_of(authenticate_with_agent(session, request(SshAgentBackend::OpenSsh, fingerprint(first), true),
                                               endpoints)),
              "SSH agent identity " + fingerprint(first) + " is not backed by a FIDO/U2F security key");
    EXPECT_TRUE(session.offered.empty());

    // The fake agent listens on its own socket and gets its own endpoints, so the fixture's
    // ordinary keys play no part in this login.
    FakeSecurityKeyAgent sk_agent(lab.dir() / "sk.sock");
    AgentEndpoints sk_endpoints;
    sk_endpoints.openssh = sk_agent.path();
    auto result = authenticate_with_agent(session, request(SshAgentBackend::OpenSsh, {}, true), sk_endpoints);
    EXPECT_EQ(error_of(result), "rejected");
    ASSERT_EQ(session.offered.size(), 1u);
    // Counted on the agent's side: the one offer really was signed by the fake key.
    EXPECT_EQ(sk_agent.signatures(), 1);
}

// Does not use the fixture, whose SetUp would load two keys into the agent.
TEST(AgentAuth, EmptyAndMissingAgents) {
    KeyLab lab;
    SshAgentProcess empty;
    AgentEndpoints endpoints;
    endpoints.openssh = empty.socket();
    RecordingSession session;
    struct Case {
        const char* name;
        AgentLoginRequest request;
        AgentEndpoints endpoints;
        std::string expected;
    };
    // Both paths lie in the lab's directory but nothing listens there, which differs from an
    // endpoint left unset: the first reports the system's error for the path, the second says that
    // nothing is configured.
    AgentEndpoints missing;
    missing.openssh = lab.dir() / "no-agent.sock";
    missing.pageant = lab.dir() / "no-pageant.sock";
    const std::string missing_text = missing.openssh->string() + ": No such file or directory";
    // An empty agent is reported as empty even when a fingerprint was asked for, not as "was not
    // found". In automatic mode two unavailable agents give a combined message, while an empty
    // OpenSSH agent beside an unavailable Pageant gives only the OpenSSH error.
    const std::vector<Case> cases = {
        {"empty agent", request(SshAgentBackend::OpenSsh), endpoints, "the SSH agent contains no identities"},
        {"empty agent, fingerprint", request(SshAgentBackend::OpenSsh, "SHA256:abc"), endpoints,
         "the SSH agent contains no identities"},
        {"empty agent, security key", request(SshAgentBackend::OpenSsh, {}, true), endpoints,
         "the SSH agent contains no FIDO/U2F security-key identities"},
        {"no socket", request(SshAgentBackend::OpenSsh), missing, "OpenSSH agent is unavailable: " + missing_text},
        {"no SSH_AUTH_SOCK", request(SshAgentBackend::OpenSsh), AgentEndpoints{},
         "OpenSSH agent is unavailable: SSH_AUTH_SOCK is not set"},
        {"no Pageant configured", request(SshAgentBackend::Pageant), AgentEndpoints{},
         "Pageant is unavailable: Pageant not found"},
        {"auto, neither agent", request(SshAgentBackend::Auto), missing,
         "automatic SSH agent is unavailable: OpenSSH agent: OpenSSH agent is unavailable: " + missing_text +
             "; Pageant: Pageant is unavailable: " + missing.pageant->string() + ": No such file or directory"},
        {"auto, empty OpenSSH agent and no Pageant", request(SshAgentBackend::Auto), endpoints,
         "the SSH agent contains no identities"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(authenticate_with_agent_backend(session, c.request, c.endpoints)), c.expected);
    }
    EXPECT_TRUE(session.offered.empty());

    // With a second empty agent neither side is merely unavailable, so neither error outranks the
    // other and both are reported.
    SshAgentProcess also_empty;
    endpoints.pageant = also_empty.socket();
    EXPECT_EQ(error_of(authenticate_with_agent_backend(session, request(SshAgentBackend::Auto), endpoints)),
              "automatic SSH agent is unavailable: OpenSSH agent: the SSH agent contains no identities; "
              "Pageant: the SSH agent contains no identities");
}

TEST_F(AgentAuthTest, AutomaticChoiceTriesPageantOnlyWhenTheOpenSshAgentDidNotLogIn) {
    SshAgentProcess pageant;
    auto pageant_key = lab.key("pageant");
    pageant.add(pageant_key);
    endpoints.pageant = pageant.socket();

    RecordingSession accepts_first;
    accepts_first.answer = [](const auto&) { return AuthOutcome::success(); };
    EXPECT_EQ(error_of(authenticate_with_agent_backend(accepts_first, request(SshAgentBackend::Auto), endpoints)),
              "authenticated");
    // One entry shows that neither the second OpenSSH key nor the Pageant key was tried after the
    // success.
    EXPECT_EQ(accepts_first.offered, std::vector<std::string>{fingerprint(first)});

    RecordingSession accepts_pageant;
    accepts_pageant.answer = [&](const AgentIdentitySummary& summary) {
        return summary.fingerprint == fingerprint(pageant_key) ? AuthOutcome::success() : AuthOutcome::rejected();
    };
    EXPECT_EQ(error_of(authenticate_with_agent_backend(accepts_pageant, request(SshAgentBackend::Auto), endpoints)),
              "authenticated");
    // Two rejected OpenSSH keys plus the accepted Pageant key.
    EXPECT_EQ(accepts_pageant.offered.size(), 3u);

    // Rejected by the OpenSSH agent's keys, Pageant gone: the rejection stands.
    endpoints.pageant = lab.dir() / "gone.sock";
    RecordingSession rejecting;
    EXPECT_EQ(error_of(authenticate_with_agent_backend(rejecting, request(SshAgentBackend::Auto), endpoints)),
              "rejected");
}

// Feeds the merge function fixed results, so combinations that are awkward to stage with live
// agents, such as a signing failure, can be checked too.
TEST(AgentAuth, AutomaticChoiceMergesTheTwoResultsByTheirKinds) {
    using Result = std::expected<AuthOutcome, SshError>;
    const Result accepted = AuthOutcome::success();
    const Result rejected = AuthOutcome::rejected();
    const Result unavailable_a = std::unexpected(SshError::agent_unavailable("OpenSSH agent", "a"));
    const Result unavailable_b = std::unexpected(SshError::agent_unavailable("Pageant", "b"));
    // Signing failures and empty agents are errors from an agent that was reached; the merge ranks
    // them above "unavailable".
    const Result signing_a = std::unexpected(SshError::of(SshErrorKind::AgentSigning, "a"));
    const Result empty_b = std::unexpected(SshError::of(SshErrorKind::AgentNoIdentities));
    struct Case {
        const char* name;
        Result openssh, pageant;
        std::string expected;
    };
    // The rows give the precedence: a Pageant outcome, accepted or rejected, wins over an OpenSSH
    // error; an OpenSSH rejection wins over a Pageant error; of two errors, the one that is not
    // "unavailable" wins. If both are unavailable, or neither is, the messages are joined with
    // OpenSSH first.
    const std::vector<Case> cases = {
        {"Pageant logs in after an error", signing_a, accepted, "authenticated"},
        {"Pageant's rejection wins", unavailable_a, rejected, "rejected"},
        {"OpenSSH rejection over Pageant error", rejected, empty_b, "rejected"},
        {"Pageant's real error over unavailable", unavailable_a, empty_b, "the SSH agent contains no identities"},
        {"OpenSSH's real error over unavailable", signing_a, unavailable_b, "SSH agent signing failed: a"},
        {"both unavailable", unavailable_a, unavailable_b,
         "automatic SSH agent is unavailable: OpenSSH agent: OpenSSH agent is unavailable: a; "
         "Pageant: Pageant is unavailable: b"},
        {"both other errors", signing_a, empty_b,
         "automatic SSH agent is unavailable: OpenSSH agent: SSH agent signing failed: a; "
         "Pageant: the SSH agent contains no identities"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(merge_automatic_agent_results(c.openssh, c.pageant)), c.expected);
    }
}

TEST(AgentConnect, GivesUpOnAnAgentThatNeverAcceptsWithinTheLimit) {
    // A listener with a full backlog that never accepts stands for a busy agent.
    test_support::TempDir dir;
    auto path = dir / "busy.sock";
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> fillers;
    // More connections than the backlog takes. The sockets are non-blocking, so those that find it
    // full return at once instead of hanging the test.
    for (int i = 0; i < 8; ++i) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    AgentEndpoints endpoints;
    endpoints.openssh = path;
    auto start = std::chrono::steady_clock::now();
    auto result = connect_agent_with_timeout(SshAgentBackend::OpenSsh, endpoints, std::chrono::milliseconds(300));
    auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result);
    // The message counts whole seconds, so a limit of 300 ms reads as 0.
    EXPECT_EQ(result.error().message(), "OpenSSH agent is unavailable: connection attempt timed out after 0 seconds");
    // Only a lower bound: an upper one would depend on how loaded the machine is.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));

    // Room in the backlog within the limit: connected. The short delay only
    // makes it likely that the attempt is already waiting; the limit is far
    // beyond it, so a late thread cannot fail the test.
    std::thread freer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Accepting one pending connection frees one place in the backlog, which the waiting
        // attempt can take.
        int accepted = ::accept(listener, nullptr, nullptr);
        ::close(accepted);
    });
    // EXPECT rather than ASSERT, because returning early would destroy a thread that is still
    // joinable and terminate the program.
    EXPECT_TRUE(connect_agent_with_timeout(SshAgentBackend::OpenSsh, endpoints, std::chrono::seconds(30)));
    // Joined before the listener is closed, since the thread still calls accept on it.
    freer.join();
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
}

}  // namespace
}  // namespace vorlinth_ssh

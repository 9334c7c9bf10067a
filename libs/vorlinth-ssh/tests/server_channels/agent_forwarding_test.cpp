#include "vorlinth_ssh/server_channels/agent_forwarding.hpp"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "../auth/agent_fixture.hpp"
#include "../channels/session_fixture.hpp"
#include "test_support/process.hpp"

namespace vorlinth_ssh {
namespace {

struct RemoteRun {
    std::string out;
    std::string err;
    std::optional<std::uint32_t> status;
};

// Runs `command` on a session channel that first asked the server to forward
// the agent, as a terminal does when agent forwarding is on.
asio::awaitable<std::expected<RemoteRun, SshError>> run_with_agent(SshCommandHandle handle, std::string command) {
    auto channel = co_await SshChannel::open_session(handle, "opening a session channel");
    if (!channel) co_return std::unexpected(channel.error());
    if (auto asked = co_await (*channel)->request_auth_agent("requesting agent forwarding"); !asked) {
        co_return std::unexpected(asked.error());
    }
    if (auto started = co_await (*channel)->request_exec(command, "starting a remote command"); !started) {
        co_return std::unexpected(started.error());
    }
    RemoteRun run;
    while (true) {
        auto chunk = co_await (*channel)->read_chunk(CancellationToken{});
        if (!chunk) co_return std::unexpected(chunk.error());
        if (!*chunk) break;
        ((*chunk)->extended ? run.err : run.out) += (*chunk)->bytes;
    }
    run.status = (*channel)->exit_status();
    co_return run;
}

std::string fingerprint_of(const std::filesystem::path& key) {
    auto listed = test_support::run_process({"ssh-keygen", "-l", "-E", "sha256", "-f", key.string()});
    std::istringstream in(listed.out);
    std::string bits, fingerprint;
    in >> bits >> fingerprint;
    return fingerprint;
}

std::string local_agent_list(const testing::SshAgentProcess& agent) {
    test_support::ProcessOptions options;
    options.env["SSH_AUTH_SOCK"] = agent.socket().string();
    return test_support::run_process({"ssh-add", "-l"}, std::chrono::seconds(10), options).out;
}

// A Unix socket that listens and is never answered: tells whether anybody
// tried to reach it.
class SilentAgent {
public:
    explicit SilentAgent(std::filesystem::path path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        EXPECT_EQ(::listen(fd_, 8), 0);
    }
    ~SilentAgent() { ::close(fd_); }
    const std::filesystem::path& path() const { return path_; }
    bool contacted() const {
        int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

class AgentForwarding : public testing::LoggedInSession {
protected:
    std::expected<RemoteRun, SshError> run(std::string command) {
        return wait(run_with_agent(handle(), std::move(command)));
    }
    AgentEndpoints endpoints() const { return AgentEndpoints{agent_.socket(), std::nullopt}; }

    testing::SshAgentProcess agent_;
};

TEST_F(AgentForwarding, ServerProgramsListTheLocalKeyAndLogInElsewhereWithIt) {
    test_support::SshdServer second;
    agent_.add(second.user_key_path());
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh, endpoints());

    auto listed = run("ssh-add -l");
    ASSERT_TRUE(listed) << listed.error().message();
    EXPECT_EQ(listed->status, 0u) << listed->err;
    EXPECT_NE(listed->out.find(fingerprint_of(second.user_key_path())), std::string::npos) << listed->out;

    // The second server only knows the key the local agent holds.
    auto hopped =
        run(fmt::format("ssh -F /dev/null -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null "
                        "-o IdentityFile=/dev/null -p {} {}@127.0.0.1 echo through-the-agent",
                        second.port(), second.user()));
    ASSERT_TRUE(hopped) << hopped.error().message();
    EXPECT_EQ(hopped->out, "through-the-agent\n") << hopped->err;
    EXPECT_EQ(hopped->status, 0u);
}

TEST_F(AgentForwarding, ServerProgramsCannotChangeTheLocalAgent) {
    agent_.add(sshd_->user_key_path());
    const std::string before = local_agent_list(agent_);
    ASSERT_NE(before.find(fingerprint_of(sshd_->user_key_path())), std::string::npos);
    test_support::run_process({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "other_key").string()});
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh, endpoints());

    for (const std::string& command : {"ssh-add " + (dir_ / "other_key").string(), std::string("ssh-add -D")}) {
        auto changed = run(command);
        ASSERT_TRUE(changed) << changed.error().message();
        EXPECT_NE(changed->status, 0u) << command << ": " << changed->out << changed->err;
    }
    EXPECT_EQ(local_agent_list(agent_), before);
    // Listing still passes on the same session.
    auto listed = run("ssh-add -l");
    ASSERT_TRUE(listed) << listed.error().message();
    EXPECT_EQ(listed->status, 0u) << listed->err;
}

TEST_F(AgentForwarding, AnEmptySlotRefusesWithoutReachingTheAgent) {
    SilentAgent silent(dir_ / "silent.sock");
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh, AgentEndpoints{silent.path(), std::nullopt});
    hop_->agent_forwarding()->set(std::nullopt);

    auto listed = run("ssh-add -l");
    ASSERT_TRUE(listed) << listed.error().message();
    EXPECT_NE(listed->status, 0u) << listed->out;
    EXPECT_FALSE(silent.contacted());

    disable_agent_forwarding(*hop_);
    auto again = run("ssh-add -l");
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_NE(again->status, 0u);
    EXPECT_FALSE(silent.contacted());
}

TEST_F(AgentForwarding, AnUnreachableAgentClosesTheChannelAndTheSessionGoesOn) {
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh,
                            AgentEndpoints{dir_ / "no-agent.sock", std::nullopt});
    auto listed = run("ssh-add -l");
    ASSERT_TRUE(listed) << listed.error().message();
    EXPECT_NE(listed->status, 0u) << listed->out;

    auto plain = run("echo still-here");
    ASSERT_TRUE(plain) << plain.error().message();
    EXPECT_EQ(plain->out, "still-here\n");
}

TEST_F(AgentForwarding, AtMostFourRelaysRunAtOnce) {
    agent_.add(sshd_->user_key_path());
    enable_agent_forwarding(*hop_, runtime_, SshAgentBackend::OpenSsh, endpoints());
    // Five connections to the forwarded agent held open at once, then one
    // closed and a new one made (retried while the ended relay winds down).
    const std::string script = R"(
import os, socket, struct, time
path = os.environ['SSH_AUTH_SOCK']
def connect():
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(5)
    s.connect(path)
    return s
def ask(s):
    try:
        s.sendall(struct.pack('>IB', 1, 11))
        h = s.recv(5)
        return 'ok' if len(h) == 5 and h[4] == 12 else 'refused'
    except OSError:
        return 'refused'
held = []
for i in range(5):
    held.append(connect())
    time.sleep(0.1)
answers = [ask(s) for s in held]
held[0].close()
later = 'refused'
for attempt in range(50):
    s = connect()
    later = ask(s)
    s.close()
    if later == 'ok':
        break
    time.sleep(0.05)
print(' '.join(answers), later)
)";
    std::ofstream(dir_ / "five.py") << script;
    auto result = run("python3 " + (dir_ / "five.py").string());
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->out, "ok ok ok ok refused ok\n") << result->err;
}

}  // namespace
}  // namespace vorlinth_ssh

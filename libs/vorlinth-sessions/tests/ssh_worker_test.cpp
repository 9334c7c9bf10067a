// The SSH terminal worker against OpenSSH's sshd on loopback: host-key
// decisions, the terminal's end, the OS probe and the session's forwards.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <algorithm>
#include <fstream>
#include <thread>

#include "ssh_worker_fixture.hpp"
#include "test_support/ports.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_sessions/remote_os_probe.hpp"
#include "vorlinth_ssh/chain/connect_chain.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_sessions {
namespace {

using namespace std::chrono_literals;
using testing::WorkerScreen;
using testing::WorkerSecretStore;
using testing::WorkerVault;

std::size_t sshd_connections(const test_support::SshdServer& sshd) {
    const std::string log = sshd.log();
    std::size_t count = 0;
    for (auto at = log.find("Connection from"); at != std::string::npos; at = log.find("Connection from", at + 1))
        ++count;
    return count;
}

// A vault with one host on the fixture's sshd that logs in with its key.
struct SshdWorkerHost {
    explicit SshdWorkerHost(const test_support::SshdServer& sshd) {
        auto& identity = vault.add_key_identity("sshd key", sshd.user_key_path().string());
        host_id =
            vault.add_host("target", "127.0.0.1", sshd.port(), sshd.user(), WorkerVault::with_identity(identity)).id;
    }
    WorkerVault vault;
    vorlinth_domain::Uuid host_id;
    std::shared_ptr<WorkerSecretStore> secrets = std::make_shared<WorkerSecretStore>();
};

// A rule on the host that binds 127.0.0.1, made directly: the editor's rules
// (such as a bind port) are not what these tests are about.
vorlinth_domain::ForwardRule& add_worker_rule(SshdWorkerHost& setup, std::string name,
                                              vorlinth_domain::ForwardRuleKind kind, std::uint16_t bind_port,
                                              std::optional<std::uint16_t> target_port, bool auto_start) {
    vorlinth_domain::ForwardRule made;
    made.id = vorlinth_domain::Uuid::new_v4();
    made.host_id = setup.host_id;
    made.name = std::move(name);
    made.kind = kind;
    made.bind_host = "127.0.0.1";
    made.bind_port = bind_port;
    made.target_port = target_port;
    made.auto_start = auto_start;
    setup.vault.data.forwards.push_back(std::move(made));
    return setup.vault.data.forwards.back();
}

std::string recorded_key_line(const test_support::SshdServer& sshd) {
    return vorlinth_ssh::known_hosts_lookup_name("127.0.0.1", sshd.port()) + " " + sshd.host_public_key() + "\n";
}

TEST(SshWorker, TrustingAnUnknownKeyConnectsOnceMoreAndRecordsOneLine) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    // Without Debian's banner the identification line names no system, so
    // the OS probe runs.
    test_support::SshdOptions options;
    options.extra_config = {"DebianBanner no"};
    test_support::SshdServer sshd(options);
    SshdWorkerHost setup(sshd);
    const auto known_hosts = setup.vault.dir / "known_hosts";
    test_support::write_file(known_hosts, "# mine");
    // The fixture's own check of the banner counts as one.
    const std::size_t before = sshd_connections(sshd);
    WorkerScreen screen;
    screen.start(setup.vault.save(), setup.secrets, known_hosts, setup.host_id);

    auto prompt = screen.next_of<session_events::HostKeyPrompt>();
    ASSERT_TRUE(prompt) << testing::describe_end(screen.last);
    EXPECT_TRUE(prompt->challenge.replaces.empty());
    EXPECT_EQ(prompt->challenge.port, sshd.port());
    EXPECT_EQ(sshd_connections(sshd), before + 1);
    prompt->reply.send(true);

    auto identification = screen.next_of<session_events::ServerIdentification>();
    ASSERT_TRUE(identification) << testing::describe_end(screen.last);
    EXPECT_EQ(identification->line.rfind("SSH-2.0-OpenSSH_", 0), 0u) << identification->line;
    ASSERT_TRUE(screen.next_of<session_events::Connected>());
    EXPECT_EQ(test_support::read_file(known_hosts), "# mine\n" + recorded_key_line(sshd));
    EXPECT_EQ(sshd_connections(sshd), before + 2);

    auto probe = screen.next_of<session_events::OsProbeOutput>();
    ASSERT_TRUE(probe) << testing::describe_end(screen.last);
    EXPECT_EQ(probe->text.rfind("Linux\n", 0), 0u) << probe->text;

    screen.type("exit 7\n");
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
    EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 7u);
    EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "Connecting"), 1);
    EXPECT_EQ(screen.names.front(), "Connecting");
    EXPECT_EQ(sshd_connections(sshd), before + 2);
}

// Each unknown key of a chain is asked about in turn, and the question
// says whose key it is: a jump host by its name and place, since the
// session is named after its destination; the destination's own question
// names no hop. The hops lie on three loopback addresses of one server, so
// that each has a key record of its own.
TEST(SshWorker, AChainsKeyQuestionsNameTheJumpHostWhoseKeyIsAsked) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdOptions options;
    options.extra_config = {"ListenAddress 127.0.0.2", "ListenAddress 127.0.0.3"};
    test_support::SshdServer sshd(options);
    WorkerVault vault;
    const auto key = WorkerVault::with_identity(vault.add_key_identity("sshd key", sshd.user_key_path().string()));
    const auto alpha = vault.add_host("알파-서버", "127.0.0.1", sshd.port(), sshd.user(), key).id;
    const auto jump = vault.add_host("jump2", "127.0.0.2", sshd.port(), sshd.user(), key).id;
    auto& destination = vault.add_host("chain-dest", "127.0.0.3", sshd.port(), sshd.user(), key);
    destination.jump_host_ids = {alpha, jump};
    const auto destination_id = destination.id;
    const auto known_hosts = vault.dir / "known_hosts";
    WorkerScreen screen;
    screen.start(vault.save(), std::make_shared<WorkerSecretStore>(), known_hosts, destination_id);

    struct Asked {
        std::string address;
        std::string host_name;
        std::optional<std::size_t> place;
    };
    for (const Asked& asked :
         {Asked{"127.0.0.1", "알파-서버", 1}, Asked{"127.0.0.2", "jump2", 2}, Asked{"127.0.0.3", "", std::nullopt}}) {
        SCOPED_TRACE(asked.address);
        auto prompt = screen.next_of<session_events::HostKeyPrompt>();
        ASSERT_TRUE(prompt) << testing::describe_end(screen.last);
        EXPECT_EQ(prompt->challenge.host, asked.address);
        EXPECT_EQ(prompt->host_name, asked.host_name);
        EXPECT_EQ(prompt->place, asked.place);
        prompt->reply.send(true);
    }
    ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);
    for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"})
        EXPECT_NE(
            test_support::read_file(known_hosts).find(vorlinth_ssh::known_hosts_lookup_name(address, sshd.port())),
            std::string::npos)
            << address;
}

TEST(SshWorker, NotTrustingAKeyClosesQuietlyAndLeavesKnownHostsAlone) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    enum class Answer { Decline, DropPrompt, CloseView };
    for (const auto answer : {Answer::Decline, Answer::DropPrompt, Answer::CloseView}) {
        SCOPED_TRACE(static_cast<int>(answer));
        SshdWorkerHost setup(sshd);
        const auto known_hosts = setup.vault.dir / "known_hosts";
        const std::string before = "# mine\n[elsewhere]:2222 " + sshd.host_public_key();
        test_support::write_file(known_hosts, before);
        WorkerScreen screen;
        screen.start(setup.vault.save(), setup.secrets, known_hosts, setup.host_id);
        auto prompt = screen.next_of<session_events::HostKeyPrompt>();
        ASSERT_TRUE(prompt) << testing::describe_end(screen.last);
        switch (answer) {
            case Answer::Decline:
                prompt->reply.send(false);
                break;
            case Answer::DropPrompt:
                prompt.reset();
                break;
            case Answer::CloseView:
                screen.handle.reset();
                break;
        }
        auto end = screen.end();
        ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
        EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 0u);
        // Only the user's own refusal is said; a prompt that went away ends
        // quietly.
        EXPECT_EQ(std::get<session_events::Closed>(*end).notice,
                  answer == Answer::Decline ? "호스트 키를 신뢰하지 않아 연결하지 않았습니다" : "");
        EXPECT_EQ(test_support::read_file(known_hosts), before);
    }
}

TEST(SshWorker, ClosingTheViewDuringTheTerminalEndsWithClosedZero) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    SshdWorkerHost setup(sshd);
    const auto known_hosts = setup.vault.dir / "known_hosts";
    test_support::write_file(known_hosts, recorded_key_line(sshd));
    WorkerScreen screen;
    screen.start(setup.vault.save(), setup.secrets, known_hosts, setup.host_id);
    ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);
    screen.type("echo ready=$((40+2))\n");
    while (screen.printed.find("ready=42") == std::string::npos)
        ASSERT_TRUE(screen.next_of<session_events::PacedOutput>()) << testing::describe_end(screen.last);

    screen.handle.reset();
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
    EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 0u);
    EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "Failed"), 0);
    // The identification line of Debian's sshd names the system: no probe.
    EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "OsProbeOutput"), 0);
}

// Where no credential store can be reached (no session bus), a key that needs
// no passphrase is used as it is, without asking the store, and an encrypted
// key's passphrase is asked for through the prompt; both log in.
TEST(SshWorker, WithoutAReachableStoreKeysStillLogIn) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    const auto log_in = [&](WorkerVault& vault, const vorlinth_domain::Uuid& host_id,
                            const std::shared_ptr<WorkerSecretStore>& secrets, bool passphrase_asked) {
        const auto known_hosts = vault.dir / "known_hosts";
        test_support::write_file(known_hosts, recorded_key_line(sshd));
        WorkerScreen screen;
        screen.start(vault.save(), secrets, known_hosts, host_id);
        if (passphrase_asked) {
            auto request = screen.next_of<session_events::PasswordRequest>();
            ASSERT_TRUE(request) << testing::describe_end(screen.last);
            EXPECT_TRUE(request->passphrase);
            request->reply.send(vorlinth_ssh::SecretString("correct horse"));
        }
        ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);
        screen.type("exit 5\n");
        auto end = screen.end();
        ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
        EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 5u);
        EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "PasswordRequest"), passphrase_asked ? 1 : 0);
        // The store is missed, and said, only where it was looked in.
        EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "StoreUnreachable"), passphrase_asked ? 1 : 0);
    };

    SshdWorkerHost plain(sshd);
    plain.secrets->unreachable = true;
    log_in(plain.vault, plain.host_id, plain.secrets, false);
    EXPECT_TRUE(plain.secrets->accounts_read.empty());

    WorkerVault vault;
    auto key = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
    ASSERT_TRUE(key);
    const vorlinth_ssh::SecretString passphrase("correct horse");
    const auto key_path = vault.dir / "id_encrypted";
    test_support::write_file(key_path, *vorlinth_ssh::encode_openssh_private_key(*key, &passphrase));
    std::ofstream(sshd.dir() / "authorized_keys", std::ios::app) << key->public_key_line() << '\n';
    auto& identity = vault.add_key_identity("encrypted", key_path.string());
    const auto host_id =
        vault.add_host("target", "127.0.0.1", sshd.port(), sshd.user(), WorkerVault::with_identity(identity)).id;
    auto secrets = std::make_shared<WorkerSecretStore>();
    secrets->unreachable = true;
    log_in(vault, host_id, secrets, true);
}

std::string output_text(const session_events::Output& output) {
    return std::string(reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size());
}

TEST(SshWorker, StartsTheAutoStartForwardsAndReportsTheOnesThatFail) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    SshdWorkerHost setup(sshd);
    const auto target = test_support::listen_loopback();
    ASSERT_GE(target.fd, 0);
    const std::uint16_t local_port = test_support::free_loopback_port();
    using vorlinth_domain::ForwardRuleKind;
    const auto rule = [&](std::string name, ForwardRuleKind kind, std::uint16_t bind_port,
                          std::optional<std::uint16_t> target_port, bool auto_start) {
        add_worker_rule(setup, std::move(name), kind, bind_port, target_port, auto_start);
    };
    rule("first remote", ForwardRuleKind::Remote, 0, target.port, true);
    rule("second remote", ForwardRuleKind::Remote, 0, target.port, true);
    rule("not started", ForwardRuleKind::Local, 0, target.port, false);
    rule("local", ForwardRuleKind::Local, local_port, target.port, true);
    const auto known_hosts = setup.vault.dir / "known_hosts";
    test_support::write_file(known_hosts, recorded_key_line(sshd));
    WorkerScreen screen;
    screen.start(setup.vault.save(), setup.secrets, known_hosts, setup.host_id);
    ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);

    std::vector<std::string> lines;
    std::optional<session_events::ForwardFailed> failed;
    while (lines.size() < 3) {
        auto event = screen.next();
        ASSERT_TRUE(event) << "lines so far: " << lines.size();
        if (auto* output = std::get_if<session_events::Output>(&*event)) lines.push_back(output_text(*output));
        if (auto* failure = std::get_if<session_events::ForwardFailed>(&*event)) {
            EXPECT_EQ(lines.size(), 2u) << "ForwardFailed follows its line";
            failed = std::move(*failure);
        }
    }
    // In the UI's language (Korean here), the SSH error's text too.
    const std::string refusal = "이 SSH 세션에는 이미 원격 포워딩이 켜져 있습니다";
    // Each line ends with a carriage return too: no tty adds it on the way to
    // the terminal, and the server's first line must start at the left.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "포트 포워딩 사용 중: first remote (127.0.0.1:0)\r\n",
                         "포트 포워딩 실패 (second remote): " + refusal + "\r\n",
                         "포트 포워딩 사용 중: local (127.0.0.1:" + std::to_string(local_port) + ")\r\n"}));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->name, "second remote");
    EXPECT_EQ(failed->message, refusal);

    // The local rule has no target host: its connections go to 127.0.0.1.
    const int client = test_support::connect_loopback(local_port);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::write(client, "ping", 4), 4);
    const int accepted = testing::accept_within(target.fd);
    ASSERT_GE(accepted, 0);
    char got[4] = {};
    std::size_t read_so_far = 0;
    while (read_so_far < sizeof got) {
        const auto n = ::read(accepted, got + read_so_far, sizeof got - read_so_far);
        ASSERT_GT(n, 0);
        read_so_far += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(std::string(got, 4), "ping");
    ::close(accepted);
    ::close(client);
    ::close(target.fd);
    screen.type("exit\n");
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
}

// Whether anything accepts connections on 127.0.0.1:`port` now.
bool ssh_worker_port_open(std::uint16_t port) {
    const int fd = test_support::connect_loopback(port);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Waits until each port is as `open` says, a generous while at most.
bool ports_become(const std::vector<std::uint16_t>& ports, bool open) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (true) {
        const bool all = std::ranges::all_of(ports, [&](std::uint16_t p) { return ssh_worker_port_open(p) == open; });
        if (all) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// A rule deleted or changed in the data file while its session runs: once
// the screen says the rules changed, a deleted rule's port is refused, and a
// changed one serves on its new port while the old is refused; local,
// dynamic and remote forwards alike (the remote one gives the session's one
// remote slot back before its new form asks the server for it).
TEST(SshWorker, ADeletedOrChangedRuleStopsItsForwardAndTheChangedOneStarts) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::SshdServer sshd;
    SshdWorkerHost setup(sshd);
    const auto target = test_support::listen_loopback();
    ASSERT_GE(target.fd, 0);
    using vorlinth_domain::ForwardRuleKind;
    struct Followed {
        const char* name;
        ForwardRuleKind kind;
        std::uint16_t port;
        std::uint16_t moved_to;
        vorlinth_domain::Uuid id;
    };
    std::vector<Followed> followed = {
        {"local", ForwardRuleKind::Local, test_support::free_loopback_port(), test_support::free_loopback_port(), {}},
        {"socks", ForwardRuleKind::Dynamic, test_support::free_loopback_port(), test_support::free_loopback_port(), {}},
        {"remote", ForwardRuleKind::Remote, test_support::free_loopback_port(), test_support::free_loopback_port(), {}},
    };
    std::vector<std::uint16_t> first_ports, moved_ports;
    for (auto& f : followed) {
        const auto target_port =
            f.kind == ForwardRuleKind::Dynamic ? std::nullopt : std::optional<std::uint16_t>(target.port);
        f.id = add_worker_rule(setup, f.name, f.kind, f.port, target_port, true).id;
        first_ports.push_back(f.port);
        moved_ports.push_back(f.moved_to);
    }
    const auto known_hosts = setup.vault.dir / "known_hosts";
    test_support::write_file(known_hosts, recorded_key_line(sshd));
    WorkerScreen screen;
    auto vault = setup.vault.save();
    screen.start(vault, setup.secrets, known_hosts, setup.host_id);
    ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);
    ASSERT_TRUE(ports_become(first_ports, true)) << "every rule starts with the session";

    // Each rule moved to another port.
    for (const auto& f : followed) {
        const bool dynamic = f.kind == ForwardRuleKind::Dynamic;
        ASSERT_TRUE(vault->update_forward_rule(f.id, f.name, f.kind, "127.0.0.1", f.moved_to,
                                               dynamic ? std::nullopt : std::optional<std::string>("127.0.0.1"),
                                               dynamic ? std::nullopt : std::optional<std::uint16_t>(target.port), true,
                                               false));
    }
    screen.handle->forward_rules->raise();
    EXPECT_TRUE(ports_become(first_ports, false)) << "the old ports are refused";
    EXPECT_TRUE(ports_become(moved_ports, true)) << "the new ports serve";
    // The moved local rule carries bytes to its target; the connections the
    // probes above made reach the target first, each ending unread.
    const int client = test_support::connect_loopback(followed[0].moved_to);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::write(client, "ping", 4), 4);
    std::string got;
    for (int tries = 0; tries < 64 && got != "ping"; ++tries) {
        const int accepted = testing::accept_within(target.fd);
        ASSERT_GE(accepted, 0);
        got.clear();
        char bytes[4] = {};
        while (got.size() < 4) {
            const auto n = ::read(accepted, bytes, 4 - got.size());
            if (n <= 0) break;
            got.append(bytes, static_cast<std::size_t>(n));
        }
        ::close(accepted);
    }
    EXPECT_EQ(got, "ping");
    ::close(client);

    // Each rule deleted: nothing serves any more, and the session lives on.
    for (const auto& f : followed)
        ASSERT_TRUE(vault->delete_forward_rule(f.id));
    screen.handle->forward_rules->raise();
    EXPECT_TRUE(ports_become(moved_ports, false)) << "a deleted rule's port is refused";
    EXPECT_EQ(std::ranges::count(screen.names, "ForwardFailed"), 0);
    screen.type("exit 3\n");
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
    EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 3u);
    ::close(target.fd);
}

// The probe on a session of its own, driven by the SSH core's runtime.
class RemoteOsProbeOnSshd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        sshd.emplace();
        vorlinth_ssh::SshConnectOptions hop;
        hop.host.name = "probe";
        hop.host.address = "127.0.0.1";
        hop.host.port = sshd->port();
        hop.host.username = sshd->user();
        hop.login.value = vorlinth_ssh::LoginMethod::PrivateKey{sshd->user_key_path(), std::nullopt};
        std::vector<vorlinth_ssh::SshConnectOptions> hops;
        hops.push_back(std::move(hop));
        auto connected =
            asio::co_spawn(ssh_runtime.io(),
                           vorlinth_ssh::connect_chain(ssh_runtime, std::move(hops), 15s, dir.path() / "known_hosts",
                                                       {}, vorlinth_ssh::HostKeyPolicy::AcceptNew),
                           asio::use_future)
                .get();
        ASSERT_TRUE(connected) << connected.error().message();
        session.emplace(std::move(*connected));
    }

    // Runs one probe to its end; the events it sent.
    std::vector<SessionEvent> probe(RemoteOsProbeSettings settings) {
        auto [sender, receiver] = session_event_channel();
        asio::co_spawn(ssh_runtime.io(),
                       probe_remote_os(std::move(sender), vorlinth_ssh::SshCommandHandle::of(*session), {}, nullptr,
                                       std::move(settings)),
                       asio::use_future)
            .get();
        std::vector<SessionEvent> sent;
        while (auto event = receiver.try_receive())
            sent.push_back(std::move(*event));
        return sent;
    }

    std::optional<test_support::SshdServer> sshd;
    test_support::TempDir dir;
    vorlinth_ssh::Runtime ssh_runtime;
    std::optional<vorlinth_ssh::SshSession> session;
};

TEST_F(RemoteOsProbeOnSshd, SendsTheOutputWhateverTheExitStatus) {
    for (const std::string& command : {std::string(kRemoteOsProbeCommand), std::string("printf 'x\\377y'; exit 3")}) {
        SCOPED_TRACE(command);
        auto sent = probe({command});
        ASSERT_EQ(sent.size(), 1u);
        const auto& text = std::get<session_events::OsProbeOutput>(sent[0]).text;
        if (command == kRemoteOsProbeCommand) {
            EXPECT_EQ(text.rfind("Linux\n", 0), 0u) << text;
            EXPECT_NE(text.find("ID="), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "x\xEF\xBF\xBDy");
        }
    }
}

TEST_F(RemoteOsProbeOnSshd, AProbePastItsTimeLimitSendsNothing) {
    EXPECT_TRUE(probe({"sleep 30", 300ms}).empty());
    // A command that fails to run sends nothing either.
    EXPECT_TRUE(probe({"head -c 20000 /dev/zero"}).empty());
}

}  // namespace
}  // namespace vorlinth_sessions

#pragma once

// A small SSH server for tests, built on libssh's server API, for what an
// OpenSSH sshd cannot be made to do: keyboard-interactive challenges of any
// shape, and channels that the server opens toward the client.
//
// It listens on 127.0.0.1 (a free port chosen by the system), has its own
// Ed25519 host key generated at start, and runs on its own thread. It serves
// one client connection at a time; when a client leaves, the next connect is
// served with the same settings. Every wait is bounded; destruction
// disconnects the client and joins the thread.
//
// Usage:
//
//     ScriptedSshServer server({.script = {.rounds = {{"", "", {{"Code: ", false}}}}}});
//     server.write_known_hosts(dir / "known_hosts");
//     ... connect to 127.0.0.1:server.port() and log in with keyboard-interactive ...
//     EXPECT_EQ(server.answers(), (std::vector<std::vector<std::string>>{{"1234"}}));
//     auto agent = server.open_channel({ServerChannelType::AuthAgent});
//     if (agent.outcome == ChannelOpenOutcome::Accepted) agent.channel->write("...");
//
// Limits of libssh 0.10 as a server: it cannot send a global request of its
// own choosing, so "hostkeys-00@openssh.com" announcements cannot be scripted
// here (OpenSSH 9.2's sshd sends one after every login, to libssh clients too:
// its DEBUG3 log shows "notify_hostkeys: sent 1 hostkeys"; use it for that), and
// it cannot choose the reason code when it refuses a channel the client opens.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlinth_ssh::testing {

using namespace std::chrono_literals;

struct ScriptedPrompt {
    std::string text;
    bool echo = false;
};

// One keyboard-interactive challenge.
struct ScriptedRound {
    std::string name;
    std::string instruction;
    std::vector<ScriptedPrompt> prompts;
    // Waited before this challenge is sent (the server stays responsive).
    std::chrono::milliseconds delay{0};
};

// What the server answers after the client answered the last round (or at
// once to the start request when there are no rounds).
enum class ScriptedVerdict {
    Accept,          // authentication success
    Refuse,          // failure, keyboard-interactive may be tried again
    PartialSuccess,  // failure with the partial-success flag; "publickey" may continue
};

struct KeyboardInteractiveScript {
    std::vector<ScriptedRound> rounds;
    ScriptedVerdict verdict = ScriptedVerdict::Accept;
};

// How the latest login attempt ended, as the server answered it (a public-key
// login counts too).
enum class ScriptedLoginState { None, InProgress, Accepted, Refused, PartialSuccess };

struct ScriptedServerOptions {
    // The keyboard-interactive script played for every login attempt. The
    // server offers keyboard-interactive only; a script without rounds lets
    // any user in at once.
    KeyboardInteractiveScript script;
    // Also offer "publickey": any key whose signature verifies logs in (libssh
    // checks the signature; no key list is consulted).
    bool accept_public_keys = false;
    // Leave every channel the client opens unanswered (until
    // accept_held_channel_opens), as a stalled server would.
    bool hold_channel_opens = false;
    // Accept the session channels the client opens, and answer an "exec" on
    // one with success, an "exit-status" 0, EOF and close, all in one TCP
    // segment: a command that ends at once, seen by a client that was slow to
    // read.
    bool exec_ends_at_once = false;
};

// Channel types the server can open toward an authenticated client.
enum class ServerChannelType {
    AuthAgent,       // "auth-agent@openssh.com"
    X11,             // "x11", originator = originator_address:originator_port
    ForwardedTcpip,  // "forwarded-tcpip", connected = connected_address:connected_port
    Session,         // "session" (libssh sends it though clients never expect one)
};

struct ServerChannelRequest {
    ServerChannelType type = ServerChannelType::AuthAgent;
    std::string connected_address = "127.0.0.1";
    std::uint16_t connected_port = 0;
    std::string originator_address = "127.0.0.1";
    std::uint16_t originator_port = 40000;
};

enum class ChannelOpenOutcome {
    Accepted,
    Refused,   // the client sent an open failure; `reason` holds its code
    NoAnswer,  // no answer within the time limit
    Failed,    // no authenticated client, or the connection broke
};

class ScriptedChannel;

struct ChannelOpenResult {
    ChannelOpenOutcome outcome = ChannelOpenOutcome::Failed;
    std::optional<std::uint32_t> reason;       // the client's reason code when refused
    std::string text;                          // libssh's description of a refusal or failure
    std::shared_ptr<ScriptedChannel> channel;  // set when accepted
};

namespace detail {
struct ScriptedServerState;
struct ScriptedChannelState;
}  // namespace detail

// An accepted server-opened channel. Usable from any thread; operations on a
// channel whose server has stopped fail at once.
class ScriptedChannel {
public:
    ScriptedChannel(std::shared_ptr<detail::ScriptedServerState> server,
                    std::shared_ptr<detail::ScriptedChannelState> state);

    // Queues bytes for the client; false once the channel is closed.
    bool write(std::string_view bytes);
    // Waits until `bytes` bytes arrived, the client sent EOF or closed, or
    // `timeout` passed, and returns (and consumes) what arrived, up to `bytes`.
    std::string read(std::size_t bytes, std::chrono::milliseconds timeout = 5s);
    // Waits until every queued byte was handed to libssh.
    bool flush(std::chrono::milliseconds timeout = 5s);
    void send_eof();
    void close();
    // Waits until the client sent EOF / closed the channel.
    bool wait_peer_eof(std::chrono::milliseconds timeout = 5s);
    bool wait_peer_closed(std::chrono::milliseconds timeout = 5s);

private:
    std::shared_ptr<detail::ScriptedServerState> server_;
    std::shared_ptr<detail::ScriptedChannelState> state_;
};

class ScriptedSshServer {
public:
    explicit ScriptedSshServer(ScriptedServerOptions options = {});
    ~ScriptedSshServer();
    ScriptedSshServer(const ScriptedSshServer&) = delete;
    ScriptedSshServer& operator=(const ScriptedSshServer&) = delete;

    std::uint16_t port() const;
    // "[127.0.0.1]:<port> ssh-ed25519 <base64>", as a known_hosts file holds it.
    std::string known_hosts_line() const;
    // Appends known_hosts_line() and a line feed to the file (creating it).
    void write_known_hosts(const std::filesystem::path& path) const;
    // "SHA256:..." of the host key.
    std::string host_key_fingerprint() const;

    // Replaces the script for login attempts that start from now on.
    void set_script(KeyboardInteractiveScript script);

    // The latest keyboard-interactive attempt: the user name it named, the
    // number of challenges sent, the answers of each answered round in order,
    // and its state.
    std::string login_user() const;
    std::size_t challenges_sent() const;
    std::vector<std::vector<std::string>> answers() const;
    ScriptedLoginState login_state() const;
    // Waits until the latest attempt ended (accepted, refused or partial).
    ScriptedLoginState wait_login_finished(std::chrono::milliseconds timeout = 5s) const;
    // Waits until a client is logged in.
    bool wait_authenticated(std::chrono::milliseconds timeout = 5s) const;
    // Waits until no client is connected.
    bool wait_disconnected(std::chrono::milliseconds timeout = 5s) const;
    // Drops the client's connection without a disconnect message, as a
    // broken network would, and waits until it is gone.
    bool disconnect_client(std::chrono::milliseconds timeout = 5s);
    // How many client connections completed the key exchange so far.
    std::size_t connections() const;

    // Opens a channel toward the authenticated client and reports its answer.
    // Several channels may be open at once.
    ChannelOpenResult open_channel(const ServerChannelRequest& request, std::chrono::milliseconds timeout = 5s);

    // Channel opens of the client left unanswered so far (hold_channel_opens).
    std::size_t held_channel_opens() const;
    // Accepts the held opens, late, and sends `bytes` and an "exit-status" 0
    // on each (returning once that is done); channels the client opens from
    // now on are refused.
    void accept_held_channel_opens(std::string bytes);

private:
    std::shared_ptr<detail::ScriptedServerState> state_;
};

}  // namespace vorlinth_ssh::testing

/*
 * Drives the SFTP client, the session above it and the file and folder transfers against scripted
 * peers, to show what happens when a server is silent, slow, malformed or too generous. In the
 * tests built on the fixture, start() sets up the scripted server and one end of a stream, open()
 * spends that stream on a session, and the test then compares results with the requests the server
 * recorded. A script is a function from one request to the frames to send back, and an empty list
 * means no answer. Tests that need control over the handshake or the exact bytes on the wire skip
 * start() and hold the peer end themselves. Loops that call start() once per case reset the server
 * at the end of each pass, so that no script outlives the case it refers to.
 */
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/protocol/sftp_client.hpp"
#include "vorlinth_sftp/transfer_steps.hpp"
#include "vorlinth_sftp/tree_listing.hpp"

namespace vorlinth_sftp {
namespace {

using namespace std::chrono_literals;
using protocol::FileAttributes;
using protocol::PacketType;
using protocol::SftpClient;
using testing::FakeRequest;
using testing::FakeSftpServer;

// The request time-out of tests in which other requests must still be
// answered in time: short enough to wait for, long enough for a loaded machine.
constexpr auto answer_within = 1500ms;

// Recorded requests carry their type as a plain byte, so the enum has to be converted before it
// can be compared with one.
constexpr std::uint8_t type_of(PacketType type) {
    return static_cast<std::uint8_t>(type);
}

// Gives the encoded attributes alone, with no request id and no frame around them. Callers put the
// id in front for an ATTRS reply, or pass the result as an entry's attributes in a NAME reply.
std::string attrs(const FileAttributes& attributes) {
    protocol::WireWriter out;
    protocol::write_attributes(out, attributes);
    return out.body();
}

// Reads from a fresh reader on each call, so it can be called repeatedly on the same request. A
// body that holds no string gives an empty one, which matches none of the paths the scripts look
// for.
std::string first_string(const FakeRequest& request) {
    protocol::WireReader in(request.body);
    return in.string().value_or("");
}

// A server holding one file, "/home/f", with `content`: every READ or WRITE
// is first shown to `answers`, which may hold it up, and is left unanswered
// when it says no.
FakeSftpServer::Script file_server(const std::string& content, std::function<bool(std::uint64_t offset)> answers) {
    // `content` is captured by reference while `answers` is moved in. The caller's string must
    // therefore outlive the server that runs this script.
    return [&content, answers = std::move(answers)](const FakeRequest& r) -> std::vector<std::string> {
        protocol::WireReader in(r.body);
        const std::string first = in.string().value_or("");
        protocol::WireWriter reply;
        // A reply's body begins with the id of its request, by which the client matches the two.
        // The ATTRS and DATA replies below append their own fields to this start.
        reply.u32(r.id);
        if (r.type == type_of(PacketType::Stat) && first == "/home/f") {
            FileAttributes file;
            file.permissions = 0100644;
            file.size = content.size();
            return {FakeSftpServer::raw(type_of(PacketType::Attrs), reply.body() + attrs(file))};
        }
        // Any path but "/home/f" is reported as missing, so an upload to "/home/f/t" with
        // FailIfExists finds its destination free.
        if (r.type == type_of(PacketType::Stat)) return {FakeSftpServer::status(r.id, 2, "absent")};
        if (r.type == type_of(PacketType::Open)) return {FakeSftpServer::handle(r.id, "H")};
        if (r.type != type_of(PacketType::Read) && r.type != type_of(PacketType::Write))
            return {FakeSftpServer::status(r.id, 0, "")};
        // The handle was already taken from the reader as `first`, so the next field of a READ or
        // WRITE is its offset. Reading the fields out of order would yield nonsense.
        const std::uint64_t offset = in.u64().value_or(0);
        if (!answers(offset)) return {};
        if (r.type == type_of(PacketType::Write)) return {FakeSftpServer::status(r.id, 0, "")};
        // This test has to come before the substr() below, which throws for an offset past the
        // end. An offset equal to the size is the normal end of file: with 5 bytes of content, a
        // READ at 5 gets status 1.
        if (offset >= content.size()) return {FakeSftpServer::status(r.id, 1, "end")};
        // substr() cuts the length off at the end of the content, so the last READ gets a short
        // reply: 10 bytes asked for at offset 3 of 5 bytes of content bring 2.
        reply.string(content.substr(offset, in.u32().value_or(0)));
        return {FakeSftpServer::raw(type_of(PacketType::Data), reply.body())};
    };
}

// A client talking to a scripted server whose REALPATH answers "/home/f".
class FakeServerTest : public testing::RuntimeTest {
protected:
    using Extensions = std::vector<std::pair<std::string, std::string>>;

    // Replaces the server and the stream, and must run before each open(). The time-out is only
    // stored in the options here and takes effect when open() passes them on. Extensions are what
    // the server announces, so a client feature that depends on one is off unless the test lists
    // it.
    void start(FakeSftpServer::Script script, Extensions extensions = {},
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        auto pair = testing::make_stream_pair(runtime_, writes_);
        server_ = std::make_unique<FakeSftpServer>(
            std::move(pair.peer), std::move(extensions), [script = std::move(script)](const FakeRequest& r) {
                // REALPATH is answered here, before the script is asked, with the same absolute
                // path whatever was requested. Scripts therefore never see a REALPATH, though the
                // server's record of requests still holds it.
                if (r.type == type_of(PacketType::Realpath)) {
                    return std::vector<std::string>{FakeSftpServer::name(r.id, {{"/home/f", attrs({})}})};
                }
                return script(r);
            });
        stream_ = std::move(pair.client);
        options_.request_timeout = timeout;
    }

    // Moves the stream away, so it works once for each start().
    std::expected<SftpRootSession, SftpError> open() {
        return wait(SftpRootSession::open_stream(std::move(stream_), options_));
    }

    // The file server's "/home/f" down to `local`/"got", or `local`/"source"
    // up to "/home/f/t".
    std::expected<TransferSummary, SftpError> copy_one_way(SftpRootSession& session, bool download,
                                                           const std::filesystem::path& local) {
        if (download) {
            return wait(
                session.download_file("/home/f", local / "got", ConflictPolicy::Overwrite, std::nullopt, CancelFlag()));
        }
        return wait(session.upload_file(local / "source", "/home/f/t", ConflictPolicy::FailIfExists, std::nullopt,
                                        CancelFlag()));
    }

    // Owned by the fixture rather than by a test's local scope, so the script goes on answering
    // until the test resets it or the fixture ends.
    std::unique_ptr<FakeSftpServer> server_;
    std::unique_ptr<vorlinth_ssh::ByteChannel> stream_;
    protocol::ClientOptions options_;
};

TEST_F(FakeServerTest, AReplyThatNeverComesTimesOutAndTheSessionGoesOn) {
    start(
        [](const FakeRequest& r) -> std::vector<std::string> {
            // The one path left unanswered. Every other request gets attributes with a size of 3,
            // a value the test can recognise in the later reply.
            if (r.type == type_of(PacketType::Stat) && first_string(r) == "/home/f/silent") return {};
            return {FakeSftpServer::raw(type_of(PacketType::Attrs), [&] {
                protocol::WireWriter out;
                out.u32(r.id);
                FileAttributes sized;
                sized.size = 3;
                return out.body() + attrs(sized);
            }())};
        },
        {}, answer_within);
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    const auto started = std::chrono::steady_clock::now();
    auto silent = wait(session->client().stat("/home/f/silent"));
    ASSERT_FALSE(silent);
    EXPECT_EQ(sftp_protocol_error(silent.error()).message(), "SFTP operation failed: Timeout");
    // Only the lower bound is checked: the time-out must not come early, while a loaded machine
    // may well deliver it late.
    EXPECT_GE(std::chrono::steady_clock::now() - started, answer_within);
    // Sent over the same session after the time-out. It shows that one lost reply costs only its
    // own request and leaves the stream usable.
    auto answered = wait(session->client().stat("/home/f/x"));
    ASSERT_TRUE(answered) << answered.error().message();
    EXPECT_EQ(answered->size, 3u);
}

// Each request keeps the deadline of its own sending: when the first times
// out, one sent later still waits, and its answer, held back until then,
// reaches it.
TEST_F(FakeServerTest, OnlyTheRequestsWhoseDeadlinePassedTimeOut) {
    // Holds the id of the second request between two calls of the script. The script needs it
    // later, when a different request arrives and brings the held answer out with it.
    auto held = std::make_shared<std::optional<std::uint32_t>>();
    start(
        [held](const FakeRequest& r) -> std::vector<std::string> {
            const std::string path = first_string(r);
            if (path == "/home/f/first") return {};
            if (path == "/home/f/second") {
                *held = r.id;
                return {};
            }
            // Reached by a request for any third path. The held answer goes out ahead of this
            // request's own, so by the time the third request is done the client has also been
            // sent the second's reply.
            std::vector<std::string> replies;
            if (*held) replies.push_back(FakeSftpServer::status(**held, 0, ""));
            // Clearing the id keeps a further request from answering the second one twice.
            held->reset();
            replies.push_back(FakeSftpServer::status(r.id, 0, ""));
            return replies;
        },
        {}, answer_within);
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    auto& client = session->client();
    const auto started = std::chrono::steady_clock::now();
    auto first = asio::co_spawn(runtime_.io(), client.remove("/home/f/first"), asio::use_future);
    // Sets the two deadlines half a time-out apart. The first request is sent at 0 ms and expires
    // at 1500, the second at about 750 ms and expires at about 2250. That leaves roughly 750 ms
    // after the first time-out in which the second can still be answered.
    std::this_thread::sleep_for(answer_within / 2);
    auto second = asio::co_spawn(runtime_.io(), client.remove("/home/f/second"), asio::use_future);
    // Blocks until the first request has timed out. Only then is the third request sent, so the
    // second's answer is certain to arrive after the first's deadline.
    const auto timed_out = first.get();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().kind, protocol::SftpClientError::Kind::Timeout);
    EXPECT_EQ(sftp_protocol_error(timed_out.error()).message(), "SFTP operation failed: Timeout");
    EXPECT_GE(std::chrono::steady_clock::now() - started, answer_within);
    EXPECT_TRUE(wait(client.remove("/home/f/other")));
    // Had the first time-out swept away everything in flight, this would be a Timeout too. It
    // succeeds because the third request released the answer while the second's own deadline was
    // still ahead.
    const auto answered = second.get();
    EXPECT_TRUE(answered) << answered.error().message();
}

// No server runs here: the peer end is held open and says nothing. It is closed only after the
// wait, because closing it earlier would end the stream, and the client would then report that
// instead of silence.
TEST_F(FakeServerTest, NoVersionReplyTimesOutTheStart) {
    auto pair = testing::make_stream_pair(runtime_, writes_);
    protocol::ClientOptions options;
    options.request_timeout = 200ms;
    auto opened = wait(SftpRootSession::open_stream(std::move(pair.client), options));
    pair.peer.reset();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message(), "SFTP operation failed: Timeout");
}

TEST_F(FakeServerTest, EntriesWithoutAttributesAreOtherAndFailuresKeepTheirText) {
    // Counts READDIRs over the whole test, not for each folder. Even calls bring names and odd
    // calls the end, so one full listing (calls 0 and 1) leaves the count even, and the next
    // folder opened starts with names again.
    auto calls = std::make_shared<int>(0);
    start([calls](const FakeRequest& r) -> std::vector<std::string> {
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Opendir:
                return {FakeSftpServer::handle(r.id, "H")};
            case PacketType::Readdir: {
                if ((*calls)++ % 2 == 1) return {FakeSftpServer::status(r.id, 1, "end")};
                return {FakeSftpServer::name(r.id, {{".", attrs({})}, {"..", attrs({})}, {"bare", attrs({})}})};
            }
            case PacketType::Close:
                // Every CLOSE fails, so a listing whose entries all arrived still ends in an
                // error. The test expects that error to carry the text given here.
                return {FakeSftpServer::status(r.id, 4, "close failed")};
            case PacketType::Rename:
                // The text holds an escape character, as a server could send to act on a terminal.
                // The client-side error keeps it for the message to escape later.
                return {FakeSftpServer::status(r.id, 4, "exists\x1b[2J")};
            default:
                return {FakeSftpServer::status(r.id, 8, "no")};
        }
    });
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    EXPECT_EQ(session->root(), "/home/f");

    // The entries are read to the end before the CLOSE fails, yet the result is the failure and
    // not the list.
    auto listed = wait(session->list_directory(".", true));
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message(), "SFTP operation failed: Failure: close failed");

    auto folder = wait(session->client().open_dir("/home/f"));
    ASSERT_TRUE(folder);
    auto chunk = wait(session->client().read_dir_chunk(*folder));
    ASSERT_TRUE(chunk && *chunk);
    ASSERT_EQ((*chunk)->size(), 3u);
    // A chunk is what one READDIR brought, with "." and ".." still in it, so the entry of interest
    // is at index 2.
    const auto& bare = (**chunk)[2];
    EXPECT_EQ(bare.attributes, FileAttributes{});
    // With no permissions sent, nothing tells a file from a folder, and the kind falls back to
    // Other rather than to a guess.
    EXPECT_EQ(kind_of(bare.attributes.permissions), RemoteEntryKind::Other);

    auto renamed = wait(session->client().rename("/home/f/a", "/home/f/b"));
    ASSERT_FALSE(renamed);
    // The control character appears as its code in braces, so the message can be printed without a
    // terminal obeying it. The rest of the text is left as the server sent it.
    EXPECT_EQ(sftp_protocol_error(renamed.error()).message(), "SFTP operation failed: Failure: exists\\u{1b}[2J");
    // An extension the server did not announce is refused unsent.
    auto requests = server_->requests().size();
    EXPECT_FALSE(wait(session->client().posix_rename("/home/f/a", "/home/f/b")));
    EXPECT_EQ(server_->requests().size(), requests);
}

TEST_F(FakeServerTest, ADroppedHandleIsClosedWithoutWaiting) {
    start([](const FakeRequest& r) -> std::vector<std::string> {
        if (r.type == type_of(PacketType::Open)) return {FakeSftpServer::handle(r.id, "H1")};
        if (r.type == type_of(PacketType::Close)) return {};  // never answered
        return {FakeSftpServer::status(r.id, 0, "")};
    });
    auto session = open();
    ASSERT_TRUE(session);
    auto& client = session->client();
    {
        // The handle lives only in this block. Leaving the block destroys it, and that sends the
        // CLOSE the server will never answer.
        auto file = wait(client.open("/home/f/x", protocol::OPEN_READ));
        ASSERT_TRUE(file);
        EXPECT_EQ(client.open_handles(), 1u);
    }
    // The server has seen whatever was sent before this request by the time it answers it, so the
    // record can be inspected below without a pause. It also shows that the unanswered CLOSE holds
    // nothing up.
    EXPECT_TRUE(wait(client.remove("/home/f/x")));
    // The count drops when the handle is let go, not when its CLOSE is answered; waiting for the
    // answer would keep it at 1 here.
    EXPECT_EQ(client.open_handles(), 0u);
    auto requests = server_->requests();
    ASSERT_GE(requests.size(), 3u);
    // The last request recorded is the REMOVE, so the one before it must be the CLOSE sent by the
    // dropped handle.
    EXPECT_EQ(requests[requests.size() - 2].type, type_of(PacketType::Close));
    EXPECT_EQ(first_string(requests[requests.size() - 2]), "H1");
}

TEST_F(FakeServerTest, AHandleThatComesAfterItsTimeOutIsClosed) {
    // Holds the id of the OPEN left unanswered, with 0 meaning that none has come yet.
    auto silent_open = std::make_shared<std::uint32_t>(0);
    start(
        [silent_open](const FakeRequest& r) -> std::vector<std::string> {
            if (r.type == type_of(PacketType::Open)) {
                *silent_open = r.id;
                return {};
            }
            if (r.type == type_of(PacketType::Stat) && *silent_open != 0) {
                // The late handle goes out before the STAT's own answer. When the STAT returns,
                // the client has therefore already met a handle for a request it gave up on.
                return {FakeSftpServer::handle(*silent_open, "late"), FakeSftpServer::status(r.id, 2, "none")};
            }
            return {FakeSftpServer::status(r.id, 0, "")};
        },
        {}, answer_within);
    auto session = open();
    ASSERT_TRUE(session);
    auto& client = session->client();
    auto opened = wait(client.open("/home/f/x", protocol::OPEN_READ));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, protocol::SftpClientError::Kind::Timeout);
    // A timed-out OPEN must not count as an open handle, although the server may still grant it
    // later.
    EXPECT_EQ(client.open_handles(), 0u);
    // The STAT fails with status 2 by design; its purpose is to make the server send the late
    // handle.
    EXPECT_FALSE(wait(client.stat("/home/f/x")));
    EXPECT_TRUE(wait(client.remove("/home/f/x")));
    auto requests = server_->requests();
    ASSERT_GE(requests.size(), 2u);
    // A handle nobody waits for would stay open on the server for the rest of the session. The
    // CLOSE has to name "late", and it comes just before the REMOVE that ends the record.
    EXPECT_EQ(requests[requests.size() - 2].type, type_of(PacketType::Close));
    EXPECT_EQ(first_string(requests[requests.size() - 2]), "late");
}

TEST_F(FakeServerTest, ARootThatIsNotAbsoluteIsAnInvalidPath) {
    auto pair = testing::make_stream_pair(runtime_, writes_);
    // Built directly instead of through start(), whose REALPATH answer is always the absolute
    // "/home/f".
    FakeSftpServer server(std::move(pair.peer), {}, [](const FakeRequest& r) {
        return std::vector<std::string>{FakeSftpServer::name(r.id, {{"home/f", attrs({})}})};
    });
    auto opened = wait(SftpRootSession::open_stream(std::move(pair.client)));
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, SftpErrorKind::InvalidPath);
    // The error carries the path exactly as the server gave it, with no slash added to make it
    // fit.
    EXPECT_EQ(opened.error().text, "home/f");
}

TEST_F(FakeServerTest, LimitsAnnouncedAreRequestedAtStart) {
    start(
        [](const FakeRequest& r) -> std::vector<std::string> {
            if (r.type == type_of(PacketType::Extended) && first_string(r) == "limits@openssh.com") {
                protocol::WireWriter out;
                // After the id come the limits for a packet, a READ, a WRITE and open handles, in
                // that order. The four values differ, so two fields mixed up by the client would
                // show in the checks below.
                out.u32(r.id).u64(1000).u64(500).u64(400).u64(2);
                return {FakeSftpServer::raw(type_of(PacketType::ExtendedReply), out.body())};
            }
            return {FakeSftpServer::status(r.id, 0, "")};
        },
        {{"limits@openssh.com", "1"}, {"fsync@openssh.com", "1"}, {"statvfs@openssh.com", "1"}});
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    const auto& client = session->client();
    ASSERT_TRUE(client.limits());
    EXPECT_EQ(client.limits()->max_open_handles, 2u);
    EXPECT_EQ(client.max_read_length(), 500u);
    EXPECT_EQ(client.max_write_length(), 400u);
    EXPECT_TRUE(client.extensions().fsync);
    // Only the version this client understands counts.
    EXPECT_FALSE(client.extensions().statvfs);
    // The limits are asked for first, ahead of the REALPATH that finds the root, so they are known
    // before any READ or WRITE has to be sized.
    EXPECT_EQ(server_->requests().front().type, type_of(PacketType::Extended));
}

TEST_F(FakeServerTest, MalformedRepliesFailTheRequestOrTheStart) {
    // Each reply is a ready-made frame for the first request of a session, which is the one asking
    // for limits. Its id is fixed at 1 in the table, since the script sends the same bytes
    // whatever it receives.
    struct Case {
        const char* what;
        std::string reply;  // to the limits request; with the id 1
        std::string text;
    };
    protocol::WireWriter short_limits;
    // One limit where four are needed: the id is right and the packet is well framed, so the
    // failure has to come from reading the body.
    short_limits.u32(1).u64(1);
    protocol::WireWriter cut_status;
    // An id and a code with the message text missing. The client must notice that the body ends
    // early rather than report a status with empty text.
    cut_status.u32(1).u32(4);
    protocol::WireWriter huge;
    // Written without framed(), because the first number is itself the length prefix. It claims
    // one byte more than the client accepts and only a single byte follows, so the client has to
    // refuse on the length alone instead of waiting for the rest.
    huge.u32(protocol::MAX_INCOMING_PACKET + 1).u8(101);
    const Case cases[] = {
        {"short limits", FakeSftpServer::raw(type_of(PacketType::ExtendedReply), short_limits.body()),
         "SFTP operation failed: malformed limits reply"},
        {"cut status", FakeSftpServer::raw(type_of(PacketType::Status), cut_status.body()),
         "SFTP operation failed: malformed status reply"},
        {"oversized", huge.body(), "SFTP operation failed: the server sent a malformed packet"},
        {"wrong type", FakeSftpServer::handle(1, "x"), "SFTP operation failed: Unexpected packet"},
    };
    for (const auto& c : cases) {
        // The script refers to the current case by reference, which is why the server is reset
        // before the loop moves on to the next.
        start([&](const FakeRequest&) { return std::vector<std::string>{c.reply}; }, {{"limits@openssh.com", "1"}});
        auto session = open();
        ASSERT_FALSE(session) << c.what;
        EXPECT_EQ(session.error().message(), c.text) << c.what;
        server_.reset();
    }
}

TEST_F(FakeServerTest, AMalformedPacketEndsTheSession) {
    start([](const FakeRequest& r) -> std::vector<std::string> {
        // A frame whose length is 0, so it lacks even the byte for a packet type. The explicit 4
        // is needed because a string built from the literal alone would stop at the first zero and
        // be empty.
        if (r.type == type_of(PacketType::Stat)) return {std::string("\0\0\0\0", 4)};
        // A reply to an id nobody asked for is ignored.
        return {FakeSftpServer::status(r.id + 100, 0, ""), FakeSftpServer::status(r.id, 0, "")};
    });
    auto session = open();
    ASSERT_TRUE(session);
    EXPECT_TRUE(wait(session->client().remove("/home/f/x")));
    auto broken = wait(session->client().stat("/home/f/x"));
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message(), "the server sent a malformed packet");
    // The stream cannot be read on after a bad frame, as nobody knows where the next one starts.
    // Later requests therefore fail with the same cause, here with the path they were about put in
    // front.
    auto after = wait(session->resolve_existing("x"));
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().message(), "SFTP operation failed: x: the server sent a malformed packet");
}

TEST_F(FakeServerTest, AnotherProtocolVersionFailsTheStart) {
    auto pair = testing::make_stream_pair(runtime_, writes_);
    std::thread peer([fd = pair.peer.get()] {
        // An INIT frame is 9 bytes: 4 of length, 1 of type and 4 of version. It is taken off the
        // stream before the answer goes out.
        char init[9];
        (void)::read(fd, init, sizeof init);
        protocol::WireWriter version;
        // The type byte of a VERSION packet, then version 6; framed() adds the length in front.
        // This client expects 3, the version the other handshakes written by hand in these tests
        // give.
        version.u8(2).u32(6);
        const std::string frame = version.framed();
        (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    });
    auto opened = wait(SftpRootSession::open_stream(std::move(pair.client)));
    // The thread works on the bare descriptor number, so it has to finish before the descriptor is
    // closed. Joining also comes before the assertions, because an ASSERT that returned with the
    // thread still joinable would end the whole program.
    peer.join();
    pair.peer.reset();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message(), "SFTP operation failed: the server speaks SFTP version 6");
}

// Installing a finished partial over an existing file, with RENAME and
// REMOVE answered as each case scripts them. The earlier file is restored
// whenever the new one cannot take its place.
TEST_F(FakeServerTest, InstallFailuresRestoreTheEarlierFile) {
    // The three codes are independent, so a case can fail exactly one step or two. Zero means
    // success; a code for a step the policy never reaches has no effect.
    struct Case {
        ConflictPolicy policy;
        std::uint32_t place;    // status of RENAME partial -> destination
        std::uint32_t restore;  // status of RENAME backup -> destination
        std::uint32_t remove;   // status of REMOVE backup
        std::string result;
        std::vector<std::string> renames;  // "from>to", with the backup as "B"
    };
    // With Overwrite the earlier file is first moved aside, and a failed placing moves it back. If
    // that fails too, both failures are reported together. A backup that cannot be removed does
    // not undo the success, and its path is returned instead. FailIfExists stops before any
    // RENAME, and KeepBoth makes no backup, so there is nothing to restore.
    const std::vector<Case> cases = {
        {ConflictPolicy::Overwrite, 0, 0, 0, "ok", {"dest>B", "part>dest"}},
        {ConflictPolicy::Overwrite,
         4,
         0,
         0,
         "Protocol: SFTP operation failed: Failure: place failed",
         {"dest>B", "part>dest", "B>dest"}},
        {ConflictPolicy::Overwrite,
         4,
         4,
         0,
         "CleanupFailed: transfer failed: SFTP operation failed: Failure: place failed; partial-file cleanup "
         "also failed: SFTP operation failed: Failure: restore failed",
         {"dest>B", "part>dest", "B>dest"}},
        {ConflictPolicy::Overwrite, 0, 0, 4, "ok, left B", {"dest>B", "part>dest"}},
        {ConflictPolicy::FailIfExists, 0, 0, 0, "DestinationExists: destination already exists: /home/f/dest", {}},
        {ConflictPolicy::KeepBoth, 4, 0, 0, "Protocol: SFTP operation failed: Failure: place failed", {"part>dest"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        auto backup = std::make_shared<std::string>();
        start([&c, backup](const FakeRequest& r) -> std::vector<std::string> {
            protocol::WireReader in(r.body);
            const std::string from = in.string().value_or("");
            // Only a RENAME has a second string; for the other requests this is empty and unused.
            const std::string to = in.string().value_or("");
            if (r.type == type_of(PacketType::Stat)) {
                protocol::WireWriter out;
                out.u32(r.id);
                // Every STAT succeeds, so the destination exists in every case. That is what makes
                // FailIfExists refuse.
                return {FakeSftpServer::raw(type_of(PacketType::Attrs), out.body() + attrs({}))};
            }
            if (r.type == type_of(PacketType::Rename)) {
                // The backup's name is chosen by the code under test, so the script learns it from
                // the RENAME that moves the destination aside. That RENAME then falls through to
                // the success at the end. A later RENAME from the learned name is the restore.
                if (from == "/home/f/dest") *backup = to;
                if (from == "/home/f/part") return {FakeSftpServer::status(r.id, c.place, "place failed")};
                if (from == *backup) return {FakeSftpServer::status(r.id, c.restore, "restore failed")};
            }
            if (r.type == type_of(PacketType::Remove)) return {FakeSftpServer::status(r.id, c.remove, "kept")};
            return {FakeSftpServer::status(r.id, 0, "")};
        });
        auto session = open();
        ASSERT_TRUE(session);
        auto installed = wait(session->install_remote_partial("/home/f/part", "/home/f/dest", c.policy));
        // Turns full paths into the short forms of the table. The backup is compared first and
        // becomes "B", as its full name is not known in advance: "/home/f/part" gives "part".
        const auto short_name = [&](std::string path) {
            if (!backup->empty() && path == *backup) return std::string("B");
            return path.substr(path.rfind('/') + 1);
        };
        std::string outcome;
        if (!installed)
            outcome = std::string(kind_name(installed.error().kind)) + ": " + installed.error().message();
        else
            outcome = *installed ? "ok, left " + short_name(**installed) : "ok";
        EXPECT_EQ(outcome, c.result);
        // The backup must lie beside the destination, with the destination's own name as the start
        // of its name. Cases that make no backup leave the string empty and pass.
        EXPECT_TRUE(backup->empty() || backup->starts_with("/home/f/dest.kestrune-backup-")) << *backup;
        std::vector<std::string> renames;
        for (const auto& request : server_->requests()) {
            if (request.type != type_of(PacketType::Rename)) continue;
            protocol::WireReader in(request.body);
            const std::string from = in.string().value_or("");
            // The source is read in the statement before, and the reader moves on, so this read
            // yields the target.
            renames.push_back(short_name(from) + ">" + short_name(in.string().value_or("")));
        }
        EXPECT_EQ(renames, c.renames);
        server_.reset();
    }
}

TEST_F(FakeServerTest, RemovingAFailedPartialKeepsTheTransfersOwnFailure) {
    // Code 0 means the partial was removed and 2 that it was already gone. Both leave nothing
    // behind, so the cancellation is reported unchanged. Only 3 leaves a file on the server and
    // turns the error into CleanupFailed, which keeps both texts.
    for (const std::uint32_t code : {0u, 2u, 3u}) {
        start([code](const FakeRequest& r) -> std::vector<std::string> {
            return {FakeSftpServer::status(r.id, code, "denied")};
        });
        auto session = open();
        ASSERT_TRUE(session);
        auto reported =
            wait(remove_remote_partial_file(*session, "/home/f/p", SftpError::of(SftpErrorKind::Cancelled)));
        if (code == 3) {
            EXPECT_EQ(reported.kind, SftpErrorKind::CleanupFailed);
            EXPECT_EQ(reported.operation, "SFTP transfer was cancelled");
            EXPECT_EQ(reported.cleanup, "SFTP operation failed: Permission denied: denied");
        } else {
            EXPECT_EQ(reported.kind, SftpErrorKind::Cancelled) << code;
        }
        server_.reset();
    }
}

TEST_F(FakeServerTest, AResumableDownloadNeedsTheSourcesTime) {
    start([](const FakeRequest& r) -> std::vector<std::string> {
        if (r.type == type_of(PacketType::Stat)) {
            // Permissions and size are sent but no modification time. Without the time, a resumed
            // download could not tell whether the source is still the file its partial came from.
            FileAttributes file;
            file.permissions = 0100644;
            file.size = 3;
            protocol::WireWriter out;
            out.u32(r.id);
            return {FakeSftpServer::raw(type_of(PacketType::Attrs), out.body() + attrs(file))};
        }
        return {FakeSftpServer::status(r.id, 4, "unexpected")};
    });
    auto session = open();
    ASSERT_TRUE(session);
    test_support::TempDir local("vorlinth-sftp-local");
    // The token is what asks for a resumable download. Downloads elsewhere in these tests pass
    // none and succeed with the same attributes.
    const auto token = *ResumeToken::parse("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");
    auto result = wait(
        session->run_download("f", local.path() / "f", ConflictPolicy::Overwrite, std::nullopt, CancelFlag(), token));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SftpErrorKind::ResumeMetadataUnavailable);
    EXPECT_EQ(result.error().text, "/home/f");
    // The refusal has to come before the source is opened, and, as the check after this one shows,
    // before a partial is made locally.
    for (const auto& request : server_->requests())
        EXPECT_NE(request.type, type_of(PacketType::Open));
    EXPECT_TRUE(std::filesystem::is_empty(local.path()));
}

// A small file costs few round trips: requests whose answers the next one
// does not need go out together. The server here holds back the answer of
// the first of each such group until the next request arrives, so a client
// that waited in between would time out. A tree's file sends the check that
// it is still as listed (an LSTAT) with the download's first requests.
TEST_F(FakeServerTest, ASmallFileSendsIndependentRequestsTogether) {
    // Positions count from the transfer's first request, which is 0. A group in `any_order` is
    // given by its first position and its length, so {6, 2} covers the requests at 6 and 7.
    struct Run {
        std::string name;
        std::set<std::size_t> held;                    // positions whose answer waits for the next request
        std::map<std::size_t, std::size_t> any_order;  // positions that start a group sent in any order
        std::vector<PacketType> sent;
    };
    // In the download the first READ is held until the second arrives. In the upload the FSETSTAT
    // at 4 waits for the fsync request at 5, and the CLOSE or STAT that comes first at 6 waits for
    // the other. The file's single WRITE, at 3, is answered at once.
    const std::vector<Run> runs = {
        {"download",
         {3},
         {{0, 2}},
         {PacketType::Realpath, PacketType::Stat, PacketType::Open, PacketType::Read, PacketType::Read,
          PacketType::Close}},
        {"checked download",
         {0, 1, 4},
         {{0, 3}},
         {PacketType::Lstat, PacketType::Realpath, PacketType::Stat, PacketType::Open, PacketType::Read,
          PacketType::Read, PacketType::Close}},
        {"upload",
         {0, 4, 6},
         {{0, 2}, {6, 2}},
         {PacketType::Realpath, PacketType::Stat, PacketType::Open, PacketType::Write, PacketType::Fsetstat,
          PacketType::Extended, PacketType::Close, PacketType::Stat, PacketType::Rename}},
    };
    test_support::TempDir local("vorlinth-sftp-local");
    test_support::write_file(local.path() / "source", "abc");
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        struct State {
            std::mutex mutex;
            std::optional<std::size_t> first;  // the transfer's first request, once it starts
            std::vector<std::string> held;
        };
        auto state = std::make_shared<State>();
        start(
            [&run, state](const FakeRequest& r) -> std::vector<std::string> {
                std::vector<std::string> replies;
                protocol::WireReader in(r.body);
                const std::string first = in.string().value_or("");
                protocol::WireWriter id;
                id.u32(r.id);
                const bool stat = r.type == type_of(PacketType::Stat) || r.type == type_of(PacketType::Lstat);
                if (stat && first == "/home/f") {
                    FileAttributes file;
                    file.permissions = 0100644;
                    file.size = 3;
                    replies.push_back(FakeSftpServer::raw(type_of(PacketType::Attrs), id.body() + attrs(file)));
                } else if (r.type == type_of(PacketType::Stat)) {
                    replies.push_back(FakeSftpServer::status(r.id, 2, "absent"));
                } else if (r.type == type_of(PacketType::Open)) {
                    replies.push_back(FakeSftpServer::handle(r.id, "H"));
                } else if (r.type == type_of(PacketType::Read)) {
                    // Offset 0 brings the three bytes and any other offset the end of the file.
                    // The fallback of 1 keeps a request without an offset from being taken for the
                    // first READ.
                    if (in.u64().value_or(1) == 0) {
                        protocol::WireWriter data;
                        data.u32(r.id).string("abc");
                        replies.push_back(FakeSftpServer::raw(type_of(PacketType::Data), data.body()));
                    } else {
                        replies.push_back(FakeSftpServer::status(r.id, 1, "end"));
                    }
                } else {
                    replies.push_back(FakeSftpServer::status(r.id, 0, ""));
                }
                std::lock_guard lock(state->mutex);
                // Until the test sets `first`, nothing is held back, so opening the session is not
                // disturbed.
                if (!state->first) return replies;
                // Relies on the client numbering its requests one by one. If the transfer's first
                // request has id 2, the one with id 5 is at position 3, which in the download is
                // the first READ; its answer stays here until id 6 comes. REALPATH is answered in
                // start() and never gets this far, so it neither has its answer held nor releases
                // others.
                const std::size_t position = r.id - *state->first;
                if (run.held.contains(position)) {
                    state->held.insert(state->held.end(), replies.begin(), replies.end());
                    return {};
                }
                // The answer just made goes out first and the held ones follow, so the client also
                // gets the replies of a group in another order than it asked.
                replies.insert(replies.end(), state->held.begin(), state->held.end());
                state->held.clear();
                return replies;
            },
            {{"fsync@openssh.com", "1"}}, answer_within);
        auto session = open();
        ASSERT_TRUE(session);
        const std::size_t before = server_->requests().size();
        {
            std::lock_guard lock(state->mutex);
            // Set after the session is open and before the transfer starts, since every position
            // is measured from this id. It is one more than the last id used so far, or 1 if
            // nothing has been sent, as ids start there.
            state->first = before == 0 ? 1 : server_->requests().back().id + 1;
        }
        // The check a tree makes of a file before its download.
        auto still_listed = [&]() -> asio::awaitable<std::expected<void, SftpError>> {
            auto attributes = co_await session->client().lstat("/home/f");
            if (!attributes) co_return std::unexpected(sftp_protocol_error(std::move(attributes.error())));
            co_return std::expected<void, SftpError>();
        };
        std::expected<TransferSummary, SftpError> result;
        if (run.name == "download") {
            result = wait(session->download_file("/home/f", local.path() / "got", ConflictPolicy::Overwrite,
                                                 std::nullopt, CancelFlag()));
        } else if (run.name == "checked download") {
            // Creating the awaitable sends nothing yet. It starts only when the download awaits
            // it, which is how its LSTAT can leave together with the download's own first
            // requests.
            std::optional<asio::awaitable<std::expected<void, SftpError>>> first(still_listed());
            result = wait(session->run_download("/home/f", local.path() / "got", ConflictPolicy::Overwrite,
                                                std::nullopt, CancelFlag(), std::nullopt, std::move(first)));
        } else {
            result = wait(session->upload_file(local.path() / "source", "/home/f/t", ConflictPolicy::FailIfExists,
                                               std::nullopt, CancelFlag()));
        }
        EXPECT_EQ(testing::kind_of_error(result), "ok");
        std::vector<std::uint8_t> sent;
        const auto requests = server_->requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            sent.push_back(requests[i].type);
        std::vector<std::uint8_t> expected;
        for (const auto type : run.sent)
            expected.push_back(type_of(type));
        for (const auto& [at, count] : run.any_order) {
            // Guards the iterators when fewer requests were sent than the group needs. The two
            // lists then differ in length and the comparison below fails, as it should.
            if (sent.size() < at + count) continue;
            // The same range is sorted in both lists, so order stops mattering within a group but
            // still counts between groups: a READ sent before the OPEN would show.
            std::sort(sent.begin() + at, sent.begin() + at + count);
            std::sort(expected.begin() + at, expected.begin() + at + count);
        }
        EXPECT_EQ(sent, expected);
        server_.reset();
    }
    EXPECT_EQ(test_support::read_file(local.path() / "got"), "abc");
}

// READ replies reach the client in pieces cut anywhere, inside a reply's
// head too; each request still gets its own reply's bytes, whole.
TEST_F(FakeServerTest, ReadRepliesCutIntoPiecesArriveWhole) {
    // Makes data of 200,000, 20,000 or 100 bytes for offsets 0, 1 and 2. The offset also shifts
    // the pattern, so bytes delivered to the wrong request do not compare equal.
    const auto data_of = [](std::uint64_t offset) {
        std::string data(offset == 0 ? 200000 : offset == 1 ? 20000 : 100, '\0');
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 31 + offset) % 251);
        return data;
    };
    start(
        [data_of](const FakeRequest& r) -> std::vector<std::string> {
            if (r.type == type_of(PacketType::Extended)) {
                // Limits that let one READ ask for all 200,000 bytes.
                protocol::WireWriter out;
                out.u32(r.id).u64(protocol::MAX_INCOMING_PACKET).u64(200000).u64(200000).u64(0);
                return {FakeSftpServer::raw(type_of(PacketType::ExtendedReply), out.body())};
            }
            if (r.type != type_of(PacketType::Read)) return {FakeSftpServer::status(r.id, 0)};
            protocol::WireReader in(r.body);
            (void)in.string();
            protocol::WireWriter out;
            out.u32(r.id).string(data_of(in.u64().value_or(0)));
            const std::string frame = FakeSftpServer::raw(type_of(PacketType::Data), out.body());
            std::vector<std::string> pieces;
            std::size_t from = 0;
            // The head of a DATA frame is 13 bytes: 4 of length, 1 of type, 4 of id and 4 of data
            // length. The cuts fall inside the length, after the id, right behind the head and one
            // byte into the data. A 100-byte reply makes a frame of 113 bytes, so the cut at 5000
            // ends the loop and it goes out in five pieces; the largest goes out in eight.
            for (const std::size_t cut : {2, 9, 13, 14, 5000, 70000, 150000}) {
                if (cut >= frame.size()) break;
                pieces.push_back(frame.substr(from, cut - from));
                from = cut;
            }
            pieces.push_back(frame.substr(from));
            return pieces;
        },
        {{"limits@openssh.com", "1"}});
    auto session = open();
    ASSERT_TRUE(session);
    auto client = session->shared_client();
    // Sizes repeat in mixed order, so a large reply follows a small one and the other way round,
    // and nothing kept from an earlier reply may leak into the next.
    const std::uint64_t offsets[] = {0, 1, 2, 0, 1};
    for (const auto offset : offsets) {
        auto got = wait(client->read_from("h", offset, 200000));
        ASSERT_TRUE(got && *got) << offset;
        EXPECT_EQ(**got, data_of(offset)) << offset;
    }
    // The same reads again, now started without waiting for one another. Cut replies then follow
    // each other closely on the stream, and the client must find the border between them.
    std::vector<std::future<std::expected<std::optional<std::string>, protocol::SftpClientError>>> together;
    for (const auto offset : offsets)
        together.push_back(asio::co_spawn(runtime_.io(), client->read_from("h", offset, 200000), asio::use_future));
    for (std::size_t i = 0; i < together.size(); ++i) {
        auto got = together[i].get();
        ASSERT_TRUE(got && *got) << i;
        EXPECT_EQ(**got, data_of(offsets[i])) << i;
    }
}

// A server that takes its time over every READ and WRITE: the requests a
// transfer keeps in flight are few enough that none waits out the reply
// time-out behind the others, and the copy completes.
TEST_F(FakeServerTest, ASlowServerGetsNoMoreRequestsThanItAnswersInTime) {
    // Twenty full chunks at 100 ms each take 2 seconds when answered in turn, longer than the 1.5
    // seconds of the time-out. A client that sent them all at once would see the last ones expire.
    constexpr std::size_t size = 20 * protocol::DEFAULT_MAX_TRANSFER;
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(i * 7 % 253);
    test_support::TempDir local("vorlinth-sftp-local");
    test_support::write_file(local.path() / "source", content);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        start(file_server(content,
                          [](std::uint64_t) {
                              std::this_thread::sleep_for(100ms);
                              return true;
                          }),
              {}, answer_within);
        auto session = open();
        ASSERT_TRUE(session);
        const auto result = copy_one_way(*session, download, local.path());
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(result->bytes, size);
        server_.reset();
    }
    // Checked after both passes; the download wrote this file in the first one.
    EXPECT_EQ(test_support::read_file(local.path() / "got"), content);
}

// A READ or WRITE that is never answered times the copy out: the transfer
// fails as the server's silence (nothing local failed), its partial goes,
// and the session still answers what follows.
TEST_F(FakeServerTest, AnUnansweredChunkTimesTheCopyOut) {
    constexpr std::size_t size = 6 * protocol::DEFAULT_MAX_TRANSFER;
    // The fourth of six chunks, so the copy is well under way on both sides and has a partial to
    // remove when the silence comes.
    constexpr std::uint64_t silent_at = 3 * protocol::DEFAULT_MAX_TRANSFER;
    const std::string content(size, 'c');
    test_support::TempDir local("vorlinth-sftp-local");
    test_support::write_file(local.path() / "source", content);
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        start(file_server(content, [](std::uint64_t offset) { return offset != silent_at; }), {}, answer_within);
        auto session = open();
        ASSERT_TRUE(session);
        const auto result = copy_one_way(*session, download, local.path());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SftpErrorKind::Protocol);
        // Tells a server that did not answer from one that refused, which the error kind alone
        // does not, both being Protocol.
        EXPECT_TRUE(result.error().no_reply);
        EXPECT_EQ(result.error().message(), "SFTP operation failed: Timeout");
        const auto after = wait(session->client().stat("/home/f"));
        ASSERT_TRUE(after) << after.error().message();
        EXPECT_EQ(after->size, size);
        if (download) {
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(local.path()))
                left.push_back(entry.path().filename().string());
            // The local folder holds just the source that the test wrote itself: neither a
            // finished "got" nor a partial of it.
            EXPECT_EQ(left, std::vector<std::string>{"source"});
        } else {
            bool removed = false;
            for (const auto& request : server_->requests())
                removed |=
                    request.type == type_of(PacketType::Remove) && first_string(request).starts_with("/home/f/t.");
            EXPECT_TRUE(removed);
        }
        server_.reset();
    }
}

// A peer that stops reading breaks the stream under the next request as it is
// sent: the request fails at once, not after its time-out.
TEST_F(FakeServerTest, ARequestSentIntoABrokenStreamFailsAtOnce) {
    auto pair = testing::make_stream_pair(runtime_, writes_);
    protocol::ClientOptions patient;
    // A time-out far beyond any test's patience, so a failure that comes at once can only be the
    // broken stream.
    patient.request_timeout = std::chrono::minutes(5);
    // Runs in the background because this thread has to play the server: waiting for the start
    // here would block before the VERSION was sent.
    auto starting = asio::co_spawn(runtime_.io(), SftpClient::start(std::move(pair.client), patient), asio::use_future);
    std::array<char, 9> init{};
    ASSERT_EQ(::read(pair.peer.get(), init.data(), init.size()), 9);
    protocol::WireWriter version;
    version.u8(type_of(PacketType::Version)).u32(3);
    const std::string frame = version.framed();
    ASSERT_EQ(::write(pair.peer.get(), frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    auto client = starting.get();
    ASSERT_TRUE(client) << client.error().message();
    // Shuts only the reading half, after the handshake is complete. The peer's descriptor stays
    // open, so the client meets the trouble when it sends.
    ASSERT_EQ(::shutdown(pair.peer.get(), SHUT_RD), 0);
    const auto stated = wait((*client)->stat("/home/f"));
    ASSERT_FALSE(stated);
    EXPECT_EQ(stated.error().kind, protocol::SftpClientError::Kind::Io) << stated.error().message();
}

// Reused buffers (a sent WRITE's, a written READ's) may hold less room than
// what goes into them next. Such a buffer still takes exactly what it is
// given: a reply read straight into it only the reply's own bytes, so the
// reply behind it stays whole.
TEST_F(FakeServerTest, AReplyReadIntoASmallerReusedBufferTakesOnlyItsOwnBytes) {
    auto pair = testing::make_stream_pair(runtime_, writes_);
    auto starting = asio::co_spawn(runtime_.io(), SftpClient::start(std::move(pair.client), {}), asio::use_future);
    const int peer = pair.peer.get();
    // Takes one whole frame off the stream and returns its body without the length, or an empty
    // string on failure. MSG_WAITALL matters, since a plain recv() may return just part of a
    // frame.
    const auto read_frame = [peer] {
        std::array<unsigned char, 4> length{};
        if (::recv(peer, length.data(), length.size(), MSG_WAITALL) != 4) return std::string();
        // Joins the length from four bytes, highest first: 0, 0, 1, 2 give 258. The first byte is
        // widened beforehand because shifting it by 24 as an int could overflow.
        std::string body((std::size_t{length[0]} << 24) | (length[1] << 16) | (length[2] << 8) | length[3], '\0');
        if (::recv(peer, body.data(), body.size(), MSG_WAITALL) != static_cast<ssize_t>(body.size()))
            return std::string();
        return body;
    };
    const auto send_all = [peer](std::string_view bytes) {
        return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    };
    // The INIT has to be taken off first, or the later calls would mistake it for a READ.
    ASSERT_FALSE(read_frame().empty());  // INIT
    protocol::WireWriter version;
    version.u8(type_of(PacketType::Version)).u32(3);
    ASSERT_TRUE(send_all(version.framed()));
    auto client = starting.get();
    ASSERT_TRUE(client) << client.error().message();

    // Between half and all of a reply's size: making room doubles it.
    std::string spare;
    // Doubling this room gives 40,000 bytes, more than one reply needs. A read that filled the
    // whole buffer would take in the beginning of the second reply.
    spare.reserve(20000);
    (*client)->recycle(std::move(spare));
    std::string first(protocol::DEFAULT_MAX_TRANSFER, '\0'), second(protocol::DEFAULT_MAX_TRANSFER, '\0');
    for (std::size_t i = 0; i < first.size(); ++i) {
        // The two patterns have different periods and starting values, so a mix-up or a shift by a
        // few bytes shows in the comparison.
        first[i] = static_cast<char>(i % 251);
        second[i] = static_cast<char>(i % 241 + 7);
    }
    auto one =
        asio::co_spawn(runtime_.io(), (*client)->read_from("h", 0, protocol::DEFAULT_MAX_TRANSFER), asio::use_future);
    auto two = asio::co_spawn(runtime_.io(), (*client)->read_from("h", first.size(), protocol::DEFAULT_MAX_TRANSFER),
                              asio::use_future);
    // The two READs may leave in either order; each is answered by its offset.
    const auto data_frame = [&](const std::string& request) {
        protocol::WireReader in(request);
        (void)in.u8();
        const auto id = in.u32().value_or(0);
        (void)in.string();
        protocol::WireWriter out;
        // The id was read before the handle and the offset, in the order a READ carries them.
        // Offset 0 gets the first pattern and the only other offset gets the second.
        out.u32(id).string(in.u64().value_or(0) == 0 ? first : second);
        return FakeSftpServer::raw(type_of(PacketType::Data), out.body());
    };
    const std::string frame_one = data_frame(read_frame());
    // Both requests are taken in before either is answered, so two replies are due when the bytes
    // start to flow.
    const std::string frame_two = data_frame(read_frame());

    // The head of the first reply alone, taken in by the client before the
    // rest follows with the whole second reply: the first is read apart.
    // Nothing signals that the client took the head, so the socket's count of
    // bytes not yet read is looked at until it is 0.
    ASSERT_TRUE(send_all(std::string_view(frame_one).substr(0, 20)));
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Starts at 1 so that a failing ioctl() leaves it above 0, and the assertion after the loop
    // then fails.
    int unread = 1;
    while (::ioctl(peer, SIOCOUTQ, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(unread, 0);
    // Sent in one piece so that the second reply lies directly behind the end of the first, where
    // a read that is too long would reach it.
    ASSERT_TRUE(send_all(frame_one.substr(20) + frame_two));

    auto got_one = one.get();
    auto got_two = two.get();
    ASSERT_TRUE(got_one && *got_one) << (got_one ? "end of file" : got_one.error().message());
    // Comparing inside EXPECT_TRUE prints just the size on a failure instead of tens of thousands
    // of bytes.
    EXPECT_TRUE(**got_one == first) << (*got_one)->size();
    ASSERT_TRUE(got_two && *got_two) << (got_two ? "end of file" : got_two.error().message());
    EXPECT_TRUE(**got_two == second) << (*got_two)->size();
}

// The same for an upload: a chunk read from the local file into a reused
// buffer with less room is still one chunk, never more than a WRITE carries.
TEST_F(FakeServerTest, AnUploadChunkReadIntoASmallerReusedBufferIsStillOneChunk) {
    // One batch of local reads and a little more: the reused buffer is the
    // batch's last.
    const std::size_t size = 4 * 1024 * 1024 + protocol::DEFAULT_MAX_TRANSFER / 2;
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(i * 13 % 239);
    test_support::TempDir local("vorlinth-sftp-local");
    test_support::write_file(local.path() / "source", content);
    start(file_server(content, [](std::uint64_t) { return true; }));
    auto session = open();
    ASSERT_TRUE(session);
    std::string spare;
    spare.reserve(20000);
    // The buffer is handed in before the copy starts, so the upload can pick it up for one of its
    // local reads.
    session->shared_client()->recycle(std::move(spare));

    const auto result = copy_one_way(*session, false, local.path());
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_EQ(result->bytes, size);
    // Each WRITE is checked for its length and all are added up, so neither an oversized chunk nor
    // a lost or repeated one goes unseen.
    std::uint64_t written = 0;
    for (const auto& request : server_->requests()) {
        if (request.type != type_of(PacketType::Write)) continue;
        // The data is the third field of a WRITE, behind the handle and the offset, which are read
        // only to get past them.
        protocol::WireReader in(request.body);
        (void)in.string();
        (void)in.u64();
        const auto data = in.string().value_or("");
        EXPECT_LE(data.size(), protocol::DEFAULT_MAX_TRANSFER);
        written += data.size();
    }
    EXPECT_EQ(written, size);
}

}  // namespace
}  // namespace vorlinth_sftp

namespace vorlinth_sftp {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;

// A server where every path is a folder; the n-th READDIR since a folder
// was opened brings `batch(n)`, and an empty batch ends it.
FakeSftpServer::Script folder_server(std::function<Names(std::size_t n)> batch) {
    // Held through a shared pointer so the script can count without being mutable, and so that
    // copies of it share one count.
    auto readdirs = std::make_shared<std::atomic<std::size_t>>(0);
    return [batch = std::move(batch), readdirs](const FakeRequest& r) -> std::vector<std::string> {
        FileAttributes folder;
        folder.permissions = 040755;
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Lstat:
            case PacketType::Stat:
                return {FakeSftpServer::raw(type_of(PacketType::Attrs),
                                            protocol::WireWriter().u32(r.id).body() + attrs(folder))};
            // Opening starts the count again. There is one count for all folders, so the batches
            // come out right only while one folder is read at a time.
            case PacketType::Opendir:
                *readdirs = 0;
                return {FakeSftpServer::handle(r.id, "D")};
            case PacketType::Readdir: {
                auto names = batch((*readdirs)++);
                // The protocol ends a folder with status 1 rather than with a NAME reply holding
                // no entries.
                if (names.empty()) return {FakeSftpServer::status(r.id, 1, "end")};
                return {FakeSftpServer::name(r.id, names)};
            }
            default:
                return {FakeSftpServer::status(r.id, 0, "")};
        }
    };
}

// An empty regular file, so a test that gets as far as listing one has no content to serve.
std::string file_attrs() {
    FileAttributes file;
    file.permissions = 0100644;
    file.size = 0;
    return attrs(file);
}

// A server whose folder /home/f never ends: every READDIR brings another
// thousand files (up to a bound, so that a client without a limit ends too).
// Reading stops at the entry limit, long before that bound.
TEST_F(FakeServerTest, AFolderThatNeverEndsStopsAtTheEntryLimit) {
    constexpr std::size_t batch = 1000;
    constexpr std::size_t batches_at_most = 150;
    auto batches = std::make_shared<std::atomic<std::size_t>>(0);
    start(folder_server([batches](std::size_t n) {
        // Counts the batches across all openings, whereas `n` starts again at each OPENDIR.
        ++*batches;
        Names names;
        // From batch 150 on the loop does not run at all, and the empty list ends the folder. The
        // names are unique over all batches: batch 2 and i = 5 give "f2005".
        for (std::size_t i = 0; n < batches_at_most && i < batch; ++i)
            names.emplace_back("f" + std::to_string(n * batch + i), file_attrs());
        return names;
    }));
    auto session = open();
    ASSERT_TRUE(session) << session.error().message();
    // The limit may be passed only within the batch that goes beyond it. A limit of 5,000, for
    // example, would allow 6 batches: five that fill it and one that exceeds it.
    const std::size_t most = MAX_TREE_ENTRIES / batch + 1;

    auto listed = wait(session->list_directory("/home/f", true));
    EXPECT_EQ(testing::kind_of_error(listed), "DirectoryEntryLimit");
    // Reads the count and sets it back to 0 in one step, so the next operation is measured on its
    // own.
    EXPECT_LE(batches->exchange(0), most);

    auto walked = wait(walk_remote_tree(*session, "/home/f", CancelFlag()));
    EXPECT_EQ(testing::kind_of_error(walked), "DirectoryEntryLimit");
    EXPECT_LE(batches->exchange(0), most);

    test_support::TempDir local("vorlinth-sftp-local");
    auto fetched = wait(download_directory(*session, "/home/f", local.path() / "tree", std::nullopt, CancelFlag(),
                                           ConflictPolicy::FailIfExists, std::nullopt));
    EXPECT_EQ(testing::kind_of_error(fetched), "DirectoryEntryLimit");
    EXPECT_LE(batches->load(), most);
    // The listing fails before the download has made its target folder.
    EXPECT_TRUE(std::filesystem::is_empty(local.path()));
}

// A server whose DATA replies hold more than their READ asked for: the READ
// fails, the download with it (a 1,000-byte file once arrived as 6,000
// bytes, and a larger one never ended), and nothing stays behind.
TEST_F(FakeServerTest, ADataReplyLongerThanItsReadFailsTheDownload) {
    // One size fits in a single READ and the other needs several, so both the short path and the
    // one with many requests in flight meet the overlong reply.
    for (const std::size_t size : {std::size_t{1000}, 3 * std::size_t{protocol::DEFAULT_MAX_TRANSFER}}) {
        SCOPED_TRACE(size);
        start([size](const FakeRequest& r) -> std::vector<std::string> {
            protocol::WireReader in(r.body);
            const std::string first = in.string().value_or("");
            if (r.type == type_of(PacketType::Stat)) {
                FileAttributes file;
                file.permissions = 0100644;
                file.size = size;
                return {FakeSftpServer::raw(type_of(PacketType::Attrs),
                                            protocol::WireWriter().u32(r.id).body() + attrs(file))};
            }
            if (r.type == type_of(PacketType::Open)) return {FakeSftpServer::handle(r.id, "H")};
            if (r.type != type_of(PacketType::Read)) return {FakeSftpServer::status(r.id, 0, "")};
            const std::uint64_t offset = in.u64().value_or(0);
            const std::uint32_t asked = in.u32().value_or(0);
            // Past the end the server behaves normally, so a client that accepted the extra bytes
            // could still reach an end.
            if (offset >= size) return {FakeSftpServer::status(r.id, 1, "end")};
            return {
                FakeSftpServer::raw(type_of(PacketType::Data),
                                    protocol::WireWriter().u32(r.id).string(std::string(asked + 5000, 'x')).body())};
        });
        auto session = open();
        ASSERT_TRUE(session);
        // Tries the client alone first. The handle is the one the script gives out, but no OPEN is
        // needed, since the script does not check it.
        auto read = wait(session->client().read_from("H", 0, 10));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().message(), "the server sent 5010 bytes for a READ of 10 bytes");

        test_support::TempDir local("vorlinth-sftp-local");
        auto running = asio::co_spawn(runtime_.io(),
                                      session->download_file("/home/f", local.path() / "got", ConflictPolicy::Overwrite,
                                                             std::nullopt, CancelFlag()),
                                      asio::use_future);
        // Waits for a limited time, so a download that kept going would be reported as such
        // instead of hanging the run.
        ASSERT_EQ(running.wait_for(60s), std::future_status::ready) << "the download never ended";
        auto result = running.get();
        ASSERT_EQ(testing::kind_of_error(result), "Protocol");
        // Only the middle of the message is compared, because the numbers around it depend on the
        // length of the READ that failed.
        EXPECT_NE(result.error().message().find("bytes for a READ of"), std::string::npos) << result.error().message();
        EXPECT_TRUE(std::filesystem::is_empty(local.path()));
        server_.reset();
    }
}

// Names holding control characters are refused before anything local is
// made from them, with the reason and the name shown escaped.
TEST_F(FakeServerTest, ATreeWithAControlCharacterInANameIsRefused) {
    start(folder_server([](std::size_t n) {
        if (n > 0) return Names{};
        // The plain name comes first on purpose of the check below: one bad name refuses the whole
        // tree, and not even the good file before it is created.
        return Names{{"plain", file_attrs()}, {"\x1b]0;owned\x07", file_attrs()}};
    }));
    auto session = open();
    ASSERT_TRUE(session);
    test_support::TempDir local("vorlinth-sftp-local");
    auto fetched = wait(download_directory(*session, "/home/f", local.path() / "tree", std::nullopt, CancelFlag(),
                                           ConflictPolicy::FailIfExists, std::nullopt));
    ASSERT_EQ(testing::kind_of_error(fetched), "InvalidPath");
    EXPECT_EQ(fetched.error().message(), "name must not contain control characters: \\u{1b}]0;owned\\u{7}");
    EXPECT_TRUE(std::filesystem::is_empty(local.path()));
}

}  // namespace
}  // namespace vorlinth_sftp

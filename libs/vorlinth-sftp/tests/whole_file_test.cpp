// Trees of small files, whose files move whole with each step's requests
// sent together, against a scripted server that keeps a small file system in
// memory and can hold answers back or misbehave.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/directory_transfer.hpp"
#include "vorlinth_sftp/protocol/requests.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using protocol::FileAttributes;
using protocol::PacketType;
using testing::FakeRequest;
using testing::FakeSftpServer;

// Requests and raw replies carry the packet type as a plain byte, so comparisons with them go
// through this.
constexpr std::uint8_t type_of(PacketType type) {
    return static_cast<std::uint8_t>(type);
}

// The body of an ATTRS reply is the request's id and then the attributes; the id is what lets the
// client match the reply to its request.
std::string attributes_reply(std::uint32_t id, const FileAttributes& attributes) {
    protocol::WireWriter out;
    out.u32(id);
    protocol::write_attributes(out, attributes);
    return FakeSftpServer::raw(type_of(PacketType::Attrs), out.body());
}

// Folders and files under "/r", answered as OpenSSH's sftp-server would;
// `misbehave` may answer a request in its own way first.
class MemoryServer {
public:
    using Misbehave = std::function<std::optional<std::vector<std::string>>(const FakeRequest&, std::string_view)>;

    MemoryServer() { folders_.insert("/r"); }

    // Keys are full paths without a trailing slash, and a file's value is its content. Tests fill
    // and inspect these directly between transfers.
    std::set<std::string> folders_;
    std::map<std::string, std::string> files_;
    Misbehave misbehave;
    // The answer to the first request whose type and first string start
    // with `key` ("7:/r/a" for an LSTAT of /r/a...) after `skip` others is
    // held back until a request of type `until` arrives.
    struct Hold {
        // For a READ, WRITE or CLOSE the first string is the handle, which is "F" and the path for
        // a file. "5:F/r/tree/a" thus holds the answer to a READ of /r/tree/a.
        std::string key;
        PacketType until;
        int skip = 0;
    };
    std::vector<Hold> holds;

    // Works in a fixed order: build the replies, release what waited for this request's type, then
    // see whether the result is itself to be held. Releasing comes before holding, so an answer
    // can't be released by its own request. An empty result sends nothing for now.
    std::vector<std::string> answer(const FakeRequest& r) {
        std::lock_guard lock(mutex_);
        // plain() gets this reader after the first string has been taken, so it reads on from the
        // second field.
        protocol::WireReader in(r.body);
        const std::string first = in.string().value_or("");
        std::vector<std::string> replies;
        if (misbehave) {
            // When `misbehave` answers, plain() does not run and the stored files stay as they
            // are: a refused OPEN creates nothing. With nullopt or an empty list the request is
            // answered normally.
            if (auto own = misbehave(r, first)) replies = std::move(*own);
        }
        if (replies.empty()) replies = plain(r, first, in);
        const std::string key = fmt::format("{}:{}", r.type, first);
        for (auto held = held_.begin(); held != held_.end();) {
            if (held->first == r.type) {
                // The held answers go in front, so they leave before the answer to the request
                // that released them.
                replies.insert(replies.begin(), held->second.begin(), held->second.end());
                // erase() returns the next element, so the loop steps forward by itself only when
                // nothing was erased.
                held = held_.erase(held);
            } else {
                ++held;
            }
        }
        for (auto hold = holds.begin(); hold != holds.end(); ++hold) {
            // `skip` goes down only when the key matches. With skip = 1 the first match finds 1
            // and passes, and the second finds 0 and is held.
            if (!key.starts_with(hold->key) || hold->skip-- > 0) continue;
            held_.emplace(type_of(hold->until), std::move(replies));
            // A hold works once and is then gone, so an empty `holds` after a transfer proves that
            // every planned delay took place. Erasing ends the use of the iterator, hence the
            // return right after.
            holds.erase(hold);
            return {};
        }
        return replies;
    }

private:
    // Answers from the stored folders and files and changes them as the request asks. The status
    // codes are those of SFTP: 0 for success, 1 for the end of a file or listing, 2 for a missing
    // file and 4 for a general failure.
    std::vector<std::string> plain(const FakeRequest& r, const std::string& first, protocol::WireReader& in) {
        const auto ok = [&] { return std::vector<std::string>{FakeSftpServer::status(r.id, 0, "")}; };
        const auto absent = [&] { return std::vector<std::string>{FakeSftpServer::status(r.id, 2, "No such file")}; };
        const auto failure = [&] { return std::vector<std::string>{FakeSftpServer::status(r.id, 4, "Failure")}; };
        switch (static_cast<PacketType>(r.type)) {
            case PacketType::Realpath:
                // The path comes back as it was sent, whether or not it exists; "." stands for the
                // start folder /r.
                return {FakeSftpServer::name(r.id, {{first == "." ? "/r" : first, attrs(0, 0)}})};
            case PacketType::Stat:
            case PacketType::Lstat: {
                // There are no links in this file system, so STAT and LSTAT give the same answer.
                FileAttributes attributes;
                attributes.mtime = 1700000000;
                if (folders_.contains(first)) {
                    // The octal mode carries the file type in its high bits: 040000 marks a folder
                    // and 0100000 a regular file. The client needs them to tell the two apart.
                    attributes.permissions = 040755;
                } else if (auto file = files_.find(first); file != files_.end()) {
                    attributes.permissions = 0100644;
                    attributes.size = file->second.size();
                } else {
                    return absent();
                }
                return {attributes_reply(r.id, attributes)};
            }
            case PacketType::Opendir:
                if (!folders_.contains(first)) return absent();
                // Opening a folder again forgets that it was listed, so the new handle, which has
                // the same text as the old one, lists it from the start.
                listed_.erase("D" + first);
                return {FakeSftpServer::handle(r.id, "D" + first)};
            case PacketType::Readdir: {
                // The first READDIR on a handle gives every name at once; insert() fails on the
                // second, which is then told that the listing is over.
                if (!listed_.insert(first).second) return {FakeSftpServer::status(r.id, 1, "end")};
                const std::string folder = first.substr(1);
                std::vector<std::pair<std::string, std::string>> names;
                const auto below = [&](const std::string& path) {
                    // Accepts direct children only. For the folder /r the search for a further
                    // slash starts behind "/r/", so /r/tree passes and /r/tree/a does not.
                    return path.starts_with(folder + "/") && path.find('/', folder.size() + 1) == std::string::npos;
                };
                for (const auto& path : folders_)
                    if (below(path)) names.emplace_back(path.substr(folder.size() + 1), attrs(040755, 0));
                for (const auto& [path, content] : files_)
                    if (below(path)) names.emplace_back(path.substr(folder.size() + 1), attrs(0100644, content.size()));
                // An empty folder goes straight to the end status, without a reply that holds no
                // names.
                if (names.empty()) return {FakeSftpServer::status(r.id, 1, "end")};
                return {FakeSftpServer::name(r.id, names)};
            }
            case PacketType::Open: {
                const std::uint32_t flags = in.u32().value_or(0);
                if ((flags & protocol::OPEN_CREATE) != 0) {
                    // Creating always demands a new file here, whatever other flags came with the
                    // request.
                    if (files_.contains(first)) return failure();
                    files_[first];
                } else if (!files_.contains(first)) {
                    return absent();
                }
                return {FakeSftpServer::handle(r.id, "F" + first)};
            }
            case PacketType::Read: {
                const std::string& content = files_[first.substr(1)];
                const std::uint64_t offset = in.u64().value_or(0);
                const std::uint32_t length = in.u32().value_or(0);
                // Reading at the very end of the content already gives the end status, so a client
                // that has all the bytes learns from one more READ that the file has not grown.
                if (offset >= content.size()) return {FakeSftpServer::status(r.id, 1, "end")};
                protocol::WireWriter out;
                // substr() cuts the length down to what is left, so a READ near the end gets fewer
                // bytes than it asked for.
                out.u32(r.id).string(content.substr(offset, length));
                return {FakeSftpServer::raw(type_of(PacketType::Data), out.body())};
            }
            case PacketType::Write: {
                std::string& content = files_[first.substr(1)];
                const std::uint64_t offset = in.u64().value_or(0);
                const std::string data = in.string().value_or("");
                // The content has to reach the end of the write before replace(), which throws
                // when the offset lies beyond the content. Writing 3 bytes at offset 5 of an empty
                // file makes 8 bytes, the first 5 of them zero, so WRITEs may arrive in any order.
                if (content.size() < offset + data.size()) content.resize(offset + data.size());
                content.replace(offset, data.size(), data);
                return ok();
            }
            case PacketType::Rename: {
                const std::string to = in.string().value_or("");
                // A rename never replaces what is at the target, so a client has to find another
                // way if it wants to overwrite.
                if (files_.contains(to) || folders_.contains(to)) return failure();
                // extract() gives an empty node when no file has this name; otherwise the entry
                // moves to its new key with its content uncopied.
                if (auto node = files_.extract(first)) {
                    node.key() = to;
                    files_.insert(std::move(node));
                    return ok();
                }
                if (folders_.contains(first)) {
                    std::set<std::string> moved;
                    // Everything below the folder moves with it: with /r/p renamed to /r/up,
                    // /r/p/sub becomes /r/up/sub. The slash in the prefix test keeps a neighbour
                    // such as /r/p2 where it is.
                    for (const auto& path : folders_)
                        moved.insert(path == first || path.starts_with(first + "/") ? to + path.substr(first.size())
                                                                                    : path);
                    folders_ = std::move(moved);
                    std::map<std::string, std::string> files;
                    for (auto& [path, content] : files_)
                        files[path.starts_with(first + "/") ? to + path.substr(first.size()) : path] = content;
                    files_ = std::move(files);
                    return ok();
                }
                return absent();
            }
            // Succeeds for a folder that is already there and does not ask for the parent.
            case PacketType::Mkdir:
                folders_.insert(first);
                return ok();
            case PacketType::Remove:
                return files_.erase(first) > 0 ? ok() : absent();
            case PacketType::Rmdir:
                // Takes away the folder's own entry alone. Files below it would stay in `files_`,
                // which is why tests check the files as well as the folders after a failed upload.
                return folders_.erase(first) > 0 ? ok() : absent();
            // CLOSE ends here, as do other types that change nothing in memory, such as the fsync
            // extension.
            default:
                return ok();
        }
    }

    // Gives the bare attribute block that follows a name in a listing, without the id that
    // attributes_reply() puts first.
    static std::string attrs(std::uint32_t permissions, std::uint64_t size) {
        FileAttributes attributes;
        attributes.permissions = permissions;
        attributes.size = size;
        attributes.mtime = 1700000000;
        protocol::WireWriter out;
        protocol::write_attributes(out, attributes);
        return out.body();
    }

    std::mutex mutex_;
    // Folder handles whose names have been given out since they were last opened.
    std::set<std::string> listed_;
    // Keyed by the request type that releases the answer. Several answers may wait for the same
    // type, hence the multimap.
    std::multimap<std::uint8_t, std::vector<std::string>> held_;
};

// "ok", or the error's kind, followed by its message when `expected` has
// one too.
std::string outcome_of(const std::expected<TransferSummary, SftpError>& result, const std::string& expected) {
    if (result) return "ok";
    std::string outcome = kind_name(result.error().kind);
    // A case that expects just "Protocol" is compared by kind alone, while one such as "Protocol:
    // SFTP operation failed: ..." is compared with the whole message.
    if (expected.find(':') != std::string::npos) outcome += ": " + result.error().message();
    return outcome;
}

class WholeFiles : public testing::RuntimeTest {
protected:
    // Opens the session on the scripted server, each request timing out
    // after `timeout`.
    void start(std::chrono::milliseconds timeout = 10s) {
        auto pair = testing::make_stream_pair(runtime_, writes_);
        // The server has to be there before the session opens, because opening waits for its
        // answer to the handshake.
        fake_ = std::make_unique<FakeSftpServer>(
            std::move(pair.peer), std::vector<std::pair<std::string, std::string>>{{"fsync@openssh.com", "1"}},
            [this](const FakeRequest& r) { return server_.answer(r); });
        protocol::ClientOptions options;
        options.request_timeout = timeout;
        auto opened = wait(SftpRootSession::open_stream(std::move(pair.client), options));
        // A failed ASSERT leaves only this function, so tests call start() inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(opened) << opened.error().message();
        session_ = std::move(*opened);
    }

    // The types of the requests about `path`, in order.
    std::vector<std::uint8_t> requests_about(const std::string& path) const {
        std::vector<std::uint8_t> types;
        for (const auto& request : fake_->requests()) {
            protocol::WireReader in(request.body);
            const std::string first = in.string().value_or("");
            // Looks for the path anywhere in the string, so requests that carry the handle "F" and
            // the path are found along with those that name the path itself.
            if (first.find(path) != std::string::npos) types.push_back(request.type);
        }
        return types;
    }

    // Both directions refuse a destination that exists, so a test that transfers more than once
    // has to clear /r/up or down in between.
    std::expected<TransferSummary, SftpError> up(std::optional<ResumeToken> token = {}) {
        return wait(upload_directory(*session_, local_.path() / "tree", "/r/up", std::nullopt, CancelFlag(),
                                     ConflictPolicy::FailIfExists, token));
    }
    std::expected<TransferSummary, SftpError> down() {
        return wait(download_directory(*session_, "/r/tree", local_.path() / "down", std::nullopt, CancelFlag(),
                                       ConflictPolicy::FailIfExists, std::nullopt));
    }

    // Members are destroyed in reverse order, so the session goes first, then the fake server, and
    // last the MemoryServer that its callback refers to.
    MemoryServer server_;
    std::unique_ptr<FakeSftpServer> fake_;
    std::optional<SftpRootSession> session_;
    test_support::TempDir local_{"vorlinth-sftp-whole"};
};

// Each step's requests go out together: the server here holds back the
// answer of a step's first request until the step's last request arrives, so
// a client that waited in between would time out.
TEST_F(WholeFiles, EachStepsRequestsGoOutTogether) {
    fs::create_directories(local_.path() / "tree");
    test_support::write_file(local_.path() / "tree" / "small", "small content");
    server_.folders_.insert("/r/tree");
    // The two sides hold different contents, so the checks can tell which direction a file came
    // from.
    server_.files_["/r/tree/small"] = "remote content";
    // Down: the file's LSTAT (after the one of the check before any file
    // moves) waits for its OPEN, its first READ for the CLOSE.
    server_.holds = {{"7:/r/tree/small", PacketType::Open, 1}, {"5:F/r/tree/small", PacketType::Close}};
    // Less than the usual 10 s, so a client that waits for a held answer fails soon.
    ASSERT_NO_FATAL_FAILURE(start(1500ms));

    auto fetched = down();
    ASSERT_TRUE(fetched) << fetched.error().message();
    EXPECT_TRUE(server_.holds.empty());
    EXPECT_EQ(test_support::read_file(local_.path() / "down" / "small"), "remote content");
    // The first LSTAT belongs to the check of the whole tree. The second READ asks behind the 14
    // bytes of "remote content" and gets the end status, which confirms the size.
    EXPECT_EQ(
        requests_about("/r/tree/small"),
        (std::vector<std::uint8_t>{type_of(PacketType::Lstat), type_of(PacketType::Lstat),
                                   type_of(PacketType::Realpath), type_of(PacketType::Stat), type_of(PacketType::Open),
                                   type_of(PacketType::Read), type_of(PacketType::Read), type_of(PacketType::Close)}));

    // Up: the folder's REALPATH waits for the OPEN of the partial, the WRITE
    // for the RENAME into place.
    server_.holds = {{"16:/r/up.kestrune-directory-upload", PacketType::Open},
                     {"6:F/r/up.kestrune-directory-upload", PacketType::Rename}};
    // The download left `fake_` and the session running, and /r/up does not exist yet, so the
    // upload can follow on the same connection.
    auto sent = up();
    ASSERT_TRUE(sent) << sent.error().message();
    EXPECT_TRUE(server_.holds.empty());
    std::string arrived;
    // The partial folder has another name, so a file found under /r/up/ got there by the rename.
    // Its name and content are joined to check both at once.
    for (const auto& [path, content] : server_.files_)
        if (path.starts_with("/r/up/")) arrived = path + "=" + content;
    EXPECT_EQ(arrived, "/r/up/small=small content");
}

// A server that misbehaves on a file moving whole: the transfer fails as the
// streaming one would and leaves nothing behind, or, for a READ answered
// short, the file streams after all.
TEST_F(WholeFiles, MisbehavingAnswersFailTheTreeOrStream) {
    // The size matters: the cases below use 5000 as the first offset past the end, and one expects
    // 5000 and 5001 in its message.
    const std::string content(5000, 'c');
    struct Case {
        const char* what;
        bool download;
        MemoryServer::Misbehave misbehave;
        std::string result;  // "ok", or the error's kind and message
    };
    const auto status = [](std::uint32_t code) {
        return [code](const FakeRequest& r, std::string_view) -> std::optional<std::vector<std::string>> {
            return std::vector<std::string>{FakeSftpServer::status(r.id, code, "refused")};
        };
    };
    // Limits a misbehaviour to one request type and one start of the first string; other requests
    // get nullopt and so the normal answer. The prefix is copied into the closure, since a caller
    // may pass a temporary such as "F" + remote_file.
    const auto on = [](PacketType type, std::string_view prefix, auto answer) -> MemoryServer::Misbehave {
        return [type, prefix = std::string(prefix), answer](
                   const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
            if (r.type != type_of(type) || !first.starts_with(prefix)) return std::nullopt;
            return answer(r, first);
        };
    };
    const auto data = [](std::string bytes) {
        return [bytes](const FakeRequest& r, std::string_view) -> std::optional<std::vector<std::string>> {
            protocol::WireWriter out;
            out.u32(r.id).string(bytes);
            return std::vector<std::string>{FakeSftpServer::raw(type_of(PacketType::Data), out.body())};
        };
    };
    const std::string remote_file = "/r/tree/f";
    const Case cases[] = {
        {"a refused WRITE", false, on(PacketType::Write, "F/r/up.", status(4)),
         "Protocol: SFTP operation failed: Failure: refused"},
        {"a refused OPEN of the partial", false, on(PacketType::Open, "/r/up.", status(3)), "Protocol"},
        {"the destination there already", false,
         on(PacketType::Stat, "/r/up.kestrune-directory-upload",
            [](const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
                // The partial folder itself is still answered truthfully; only the file f in it is
                // made to look present.
                if (!first.ends_with("/f")) return std::nullopt;
                FileAttributes file;
                file.permissions = 0100644;
                return std::vector<std::string>{attributes_reply(r.id, file)};
            }),
         "DestinationExists"},
        {"a short READ", true,
         [data, content, once = std::make_shared<bool>(true)](
             const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
             // The type is tested first, so other requests don't use up the flag. It is shared
             // through a pointer because std::function copies the closure, and a copy with its own
             // flag would answer short again. After this one READ of 100 bytes the server answers
             // in full, and the file can stream.
             if (r.type != type_of(PacketType::Read) || !std::exchange(*once, false)) return std::nullopt;
             return data(content.substr(0, 100))(r, first);
         },
         "ok"},
        {"data past the listed size", true,
         [data](const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
             // The offset follows the handle in a READ, so the handle has to be read past first.
             protocol::WireReader in(r.body);
             (void)in.string();
             // Leaves the READs of the real content alone and answers the one at offset 5000 with
             // a byte where the end was expected, as if the file had grown.
             if (r.type != type_of(PacketType::Read) || in.u64().value_or(0) != 5000) return std::nullopt;
             (void)first;
             return data("m")(r, first);
         },
         "DirectorySourceChanged: directory source changed while it was being transferred: /r/tree/f"},
        {"a READ answered with more than asked", true, on(PacketType::Read, "F" + remote_file, data(content + "x")),
         "Protocol: SFTP operation failed: the server sent 5001 bytes for a READ of 5000 bytes"},
        {"a refused OPEN of the source", true, on(PacketType::Open, remote_file, status(3)),
         "Protocol: SFTP operation failed: /r/tree/f: Permission denied: refused"},
    };
    fs::create_directories(local_.path() / "tree");
    test_support::write_file(local_.path() / "tree" / "f", content);
    // All cases share this session, so each failure must also leave it fit for the next transfer.
    ASSERT_NO_FATAL_FAILURE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also removes what a successful upload would leave, so that no case meets the destination
        // of an earlier one.
        server_.folders_ = {"/r", "/r/tree"};
        server_.files_ = {{remote_file, content}};
        server_.misbehave = c.misbehave;
        fs::remove_all(local_.path() / "down");
        auto result = c.download ? down() : up();
        EXPECT_EQ(outcome_of(result, c.result), c.result);
        server_.misbehave = nullptr;
        if (c.download) {
            const std::vector<std::string> left = result ? std::vector<std::string>{"down", "tree"}
                                                         : std::vector<std::string>{"tree"};
            // Comparing every name in the folder finds a leftover partial download whatever it is
            // called.
            EXPECT_EQ(testing::names_in(local_.path()), left);
            if (result) {
                EXPECT_EQ(test_support::read_file(local_.path() / "down" / "f"), content);
            }
        } else {
            // Nothing of the partial folder stays.
            EXPECT_EQ(server_.folders_, (std::set<std::string>{"/r", "/r/tree"}));
            // The one file left is the source at /r/tree/f.
            EXPECT_EQ(server_.files_.size(), 1u);
        }
    }
}

// In a tree moved without a token the next file's first step travels with
// the data of the one before: here the answer to a file's first READ (or
// WRITE) is held back until the next file's OPEN arrives, which a client
// waiting for that answer first would never send.
TEST_F(WholeFiles, TheNextFilesFirstStepTravelsWithTheData) {
    fs::create_directories(local_.path() / "tree");
    server_.folders_.insert("/r/tree");
    for (const std::string name : {"a", "b", "c"}) {
        test_support::write_file(local_.path() / "tree" / name, "local " + name);
        server_.files_["/r/tree/" + name] = "remote " + name;
    }
    // The answer for a waits for the OPEN of b, and the one for b waits for the OPEN of c. The
    // last file has no successor to wait for, so c gets no hold.
    server_.holds = {{"5:F/r/tree/a", PacketType::Open}, {"5:F/r/tree/b", PacketType::Open}};
    ASSERT_NO_FATAL_FAILURE(start(1500ms));

    auto fetched = down();
    ASSERT_TRUE(fetched) << fetched.error().message();
    EXPECT_TRUE(server_.holds.empty());
    for (const std::string name : {"a", "b", "c"})
        EXPECT_EQ(test_support::read_file(local_.path() / "down" / name), "remote " + name);
    // Each file is still checked, resolved and opened before its data is
    // asked for, and closed after it.
    const auto lstat = type_of(PacketType::Lstat);
    const auto read = type_of(PacketType::Read);
    // b is the file with a neighbour on both sides, so its order shows that going out early skips
    // none of its steps.
    EXPECT_EQ(requests_about("/r/tree/b"),
              (std::vector<std::uint8_t>{lstat, lstat, type_of(PacketType::Realpath), type_of(PacketType::Stat),
                                         type_of(PacketType::Open), read, read, type_of(PacketType::Close)}));

    const std::string writes_into = "6:F/r/up.kestrune-directory-upload";
    // The same key twice: the first WRITE takes the first hold and the second WRITE the other,
    // since a hold is gone once used. The third WRITE is answered at once.
    server_.holds = {{writes_into, PacketType::Open}, {writes_into, PacketType::Open}};
    auto sent = up();
    ASSERT_TRUE(sent) << sent.error().message();
    EXPECT_TRUE(server_.holds.empty());
    for (const std::string name : {"a", "b", "c"})
        EXPECT_EQ(server_.files_.at("/r/up/" + name), "local " + name);
    // Three sources under /r/tree and three arrivals under /r/up, with no partial file left over.
    EXPECT_EQ(server_.files_.size(), 6u);
}

// Around a file that streams (too large to move whole, or answered short)
// the files that move whole still arrive intact; a failure of a file whose
// first step went out early is that file's, and nothing stays behind.
TEST_F(WholeFiles, APipelineAroundStreamingAndFailingFiles) {
    // Beyond the 1 MiB a file may hold to move whole.
    const std::string large(1024 * 1024 + 1, 'L');
    struct Case {
        const char* what;
        bool download;
        std::string middle;  // the content of "b"
        MemoryServer::Misbehave misbehave;
        std::string result;  // "ok", or the error's kind and message
    };
    // Status 3 is "permission denied", which the client turns into the words the expected message
    // contains.
    const auto refuse_open_of = [](std::string path) -> MemoryServer::Misbehave {
        return [path](const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
            if (r.type != type_of(PacketType::Open) || !first.starts_with(path)) return std::nullopt;
            return std::vector<std::string>{FakeSftpServer::status(r.id, 3, "refused")};
        };
    };
    const auto short_first_read_of = [](std::string handle) -> MemoryServer::Misbehave {
        return [handle, once = std::make_shared<bool>(true)](
                   const FakeRequest& r, std::string_view first) -> std::optional<std::vector<std::string>> {
            // The handle must match exactly, so reads of a and c stay untouched. The flag is
            // shared between copies of the closure, and it is spent by the first READ of this file
            // alone.
            if (r.type != type_of(PacketType::Read) || first != handle || !std::exchange(*once, false))
                return std::nullopt;
            protocol::WireWriter out;
            // Three of the eight bytes of "remote b": too few for the whole file, but a true start
            // of it.
            out.u32(r.id).string("rem");
            return std::vector<std::string>{FakeSftpServer::raw(type_of(PacketType::Data), out.body())};
        };
    };
    const Case cases[] = {
        {"a large file between small ones, down", true, large, nullptr, "ok"},
        {"a large file between small ones, up", false, large, nullptr, "ok"},
        {"the middle file answered short", true, "remote b", short_first_read_of("F/r/tree/b"), "ok"},
        {"the middle file's source refused", true, "remote b", refuse_open_of("/r/tree/b"),
         "Protocol: SFTP operation failed: /r/tree/b: Permission denied: refused"},
        {"the middle file's partial refused", false, "local b", refuse_open_of("/r/up.kestrune-directory-upload"),
         "Protocol"},
    };
    ASSERT_NO_FATAL_FAILURE(start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(local_.path() / "tree");
        fs::remove_all(local_.path() / "down");
        fs::create_directories(local_.path() / "tree");
        server_.folders_ = {"/r", "/r/tree"};
        server_.files_.clear();
        // The map sorts its names, and b, the file under test, lies between two small ones that
        // move whole.
        const std::map<std::string, std::string> contents = {{"a", "a's"}, {"b", c.middle}, {"c", "c's"}};
        for (const auto& [name, content] : contents) {
            test_support::write_file(local_.path() / "tree" / name, content);
            // Uploads get these remote files too, though they don't read them; they are the three
            // that must be left after a failure.
            server_.files_["/r/tree/" + name] = content;
        }
        // Only the first refusal of an upload: the rest refuse later OPENs.
        int refusals = 0;
        server_.misbehave = [&c, &refusals](const FakeRequest& r,
                                            std::string_view first) -> std::optional<std::vector<std::string>> {
            if (!c.misbehave) return std::nullopt;
            // Counts the OPENs of an upload from 0 and lets only number 1 through to the refusal.
            // With the files sent in the order a, b, c, a opens normally, b is refused and a later
            // OPEN is answered normally. A download is told apart by path and needs no count.
            if (!c.download && r.type == type_of(PacketType::Open) && refusals++ != 1) return std::nullopt;
            return c.misbehave(r, first);
        };
        auto result = c.download ? down() : up();
        EXPECT_EQ(outcome_of(result, c.result), c.result);
        // The callback refers to `refusals`, which ends with this round, so it must not stay set.
        server_.misbehave = nullptr;
        if (!result) {
            // Nothing of the partial folder stays.
            if (c.download) {
                EXPECT_EQ(testing::names_in(local_.path()), std::vector<std::string>{"tree"});
            } else {
                EXPECT_EQ(server_.folders_, (std::set<std::string>{"/r", "/r/tree"}));
                EXPECT_EQ(server_.files_.size(), 3u);
            }
            // After a failure there is no destination whose contents could be compared.
            continue;
        }
        for (const auto& [name, content] : contents) {
            if (c.download) {
                EXPECT_EQ(test_support::read_file(local_.path() / "down" / name), content) << name;
            } else {
                EXPECT_EQ(server_.files_["/r/up/" + name], content) << name;
            }
        }
    }
}

// An upload reads its small files on the pool several to a job, and a
// download stores them so: each file still arrives with its own bytes across
// runs cut short by their count, by their bytes and by a file that streams,
// an empty file among them.
TEST_F(WholeFiles, FilesReadOrStoredInRunsArriveWithTheirOwnBytes) {
    fs::create_directories(local_.path() / "tree");
    server_.folders_.insert("/r/tree");
    std::map<std::string, std::string> contents;
    for (int i = 0; i < 60; ++i) {
        std::string content = fmt::format("content of file {}", i);
        // An empty file has no bytes to mark its place in a run, so a mistake in dividing the run
        // up would show in its neighbours.
        if (i == 7) content.clear();
        // Streams: beyond the 1 MiB a file may hold to move whole.
        if (i == 20) content = std::string(1024 * 1024 + 1, 'L');
        // Together beyond what one job reads.
        if (i == 30 || i == 31) content = std::string(700 * 1024, static_cast<char>('a' + i % 26));
        // Two digits make the order of the names that of the numbers, so f30 and f31 are
        // neighbours. Each holds 716800 bytes and may move whole, but together they have 1433600,
        // more than 1 MiB. Their letters, e and f, differ, so swapped contents would be noticed.
        contents[fmt::format("f{:02}", i)] = content;
    }
    for (const auto& [name, content] : contents) {
        test_support::write_file(local_.path() / "tree" / name, content);
        server_.files_["/r/tree/" + name] = content;
    }
    ASSERT_NO_FATAL_FAILURE(start());

    auto fetched = down();
    ASSERT_TRUE(fetched) << fetched.error().message();
    EXPECT_EQ(fetched->files, contents.size());
    // Compares inside EXPECT_TRUE so that a failure prints the name and not a megabyte of content.
    for (const auto& [name, content] : contents)
        EXPECT_TRUE(test_support::read_file(local_.path() / "down" / name) == content) << name;
    // As many names as files, so nothing else was left in the folder.
    EXPECT_EQ(testing::names_in(local_.path() / "down").size(), contents.size());

    auto sent = up();
    ASSERT_TRUE(sent) << sent.error().message();
    EXPECT_EQ(sent->files, contents.size());
    for (const auto& [name, content] : contents) {
        const auto found = server_.files_.find("/r/up/" + name);
        // Has to stop the test, because the next line reads through the iterator.
        ASSERT_NE(found, server_.files_.end()) << name;
        EXPECT_TRUE(found->second == content) << name;
    }
    // 60 sources and 60 uploaded files make 120.
    EXPECT_EQ(server_.files_.size(), 2 * contents.size());
}

}  // namespace
}  // namespace vorlinth_sftp

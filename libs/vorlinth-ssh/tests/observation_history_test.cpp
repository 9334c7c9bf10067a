/*
 * Exercises the reading of known_hosts and of the JSON history kept beside it, which stores when
 * each key was first and last seen. Each test writes files to a temporary folder, calls the
 * library and inspects the snapshot, the error or the files left behind. Recording an observation
 * writes the history, and a later load_known_hosts joins those times to the matching records. A
 * damaged history is reported inside a successful snapshot, whereas an unreadable known_hosts
 * fails the load. Times are passed in as plain numbers, so the results do not depend on the clock.
 */
#include "vorlinth_ssh/observation_history.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_keys.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/known_hosts.hpp"
#include "vorlinth_ssh/known_hosts_rewrite.hpp"

namespace vs = vorlinth_ssh;
namespace ts = test_support;
using vs::testing::fake_key;

namespace {

// The hosts field is written as given, so callers can pass a list, a hashed name or a bracketed
// host with its port. The newline belongs to the file format and is not part of the text from
// which a record's id is made.
std::string entry(const std::string& hosts, const vs::PublicKey& key) {
    return hosts + " " + key.to_openssh() + "\n";
}

// Captures the library's log events for one test.
class LogCapture {
public:
    LogCapture() {
        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
        logger_ = spdlog::get("vorlinth_ssh");
        // The logger is looked up by name and created only if absent, because spdlog throws when a
        // name is registered twice.
        if (!logger_) {
            logger_ = std::make_shared<spdlog::logger>("vorlinth_ssh");
            spdlog::register_logger(logger_);
        }
        logger_->sinks().push_back(sink_);
    }
    // The logger stays in spdlog's registry after the test, so the sink must be taken out here or
    // later events would be written to a destroyed stream.
    ~LogCapture() { std::erase(logger_->sinks(), sink_); }
    std::string text() const { return stream_.str(); }

private:
    // Declared before the sink, which keeps a reference to it; members are destroyed in reverse
    // order, so the stream goes last.
    std::ostringstream stream_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace

TEST(LoadKnownHosts, ParsesRecordsAndCountsOnlyBrokenEntryLines) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto key = fake_key("ssh-ed25519", 'a');
    ts::write_file(path, "# comment\n\n   \n" + entry("a,|1|c2FsdA==|aGFzaA==", key) + "@cert-authority * " +
                             key.to_openssh() + "\nonly two\n" + entry("a", key) + "\xff\xfe broken\n");
    auto snapshot = vs::load_known_hosts(path);
    ASSERT_TRUE(snapshot) << snapshot.error().message();
    ASSERT_EQ(snapshot->records.size(), 3u) << "the certificate authority is one";
    EXPECT_EQ(snapshot->skipped_lines, 2u);  // the two-field line, the non-UTF-8 line
    EXPECT_EQ(snapshot->first_damaged_line, 6u) << "the two-field line; the marker line is sound";
    EXPECT_TRUE(snapshot->records[1].cert_authority);
    EXPECT_EQ(snapshot->records[1].hosts, "*");
    snapshot->records.erase(snapshot->records.begin() + 1);
    // No history file exists yet, and that counts as no observations, not as an error.
    EXPECT_FALSE(snapshot->observation_error);
    const auto& hashed = snapshot->records[0];
    EXPECT_TRUE(hashed.hashed);
    EXPECT_EQ(hashed.key_type, "ssh-ed25519");
    EXPECT_EQ(hashed.fingerprint, key.fingerprint());
    // The id is made from the line number and the line's text, so it stops matching once the entry
    // moves or changes.
    EXPECT_EQ(hashed.id, vs::known_host_record_id(4, "a,|1|c2FsdA==|aGFzaA== " + key.to_openssh()));
    EXPECT_FALSE(snapshot->records[1].hashed);
    EXPECT_FALSE(snapshot->records[1].first_seen);

    // The same entry on another line: another id, the same observation key.
    auto moved = vs::parse_known_hosts_line(9, "a " + key.to_openssh());
    EXPECT_NE(moved->id, snapshot->records[1].id);
    // The history is looked up by this key, which leaves out the line number; sightings therefore
    // survive when lines above the entry are added or removed.
    EXPECT_EQ(vs::observation_key(*moved), vs::observation_key(snapshot->records[1]));
}

// The first damaged line is what a reader is told to mend: a key cut short
// (what the console refuses to connect with), one of no known kind, a
// marked line whose key is cut; sound lines, marked or not, are none.
TEST(LoadKnownHosts, NamesTheFirstDamagedLine) {
    ts::TempDir dir;
    const auto key = fake_key("ssh-ed25519", 'a');
    const std::string line = key.to_openssh();
    const std::string cut = line.substr(0, line.size() / 2);
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::size_t> first;
        std::size_t records;
    };
    const std::vector<Case> cases = {
        {"a key cut short first", "h " + cut + "\n" + entry("g", key), 1, 1},
        {"after a sound line and a comment", entry("g", key) + "# note\n" + "h " + cut + "\n" + "i " + cut + "\n", 3,
         1},
        {"a key of no known kind", "h ssh-unknown AAAAB3Nz\n", 1, 0},
        {"a marked line's key cut short", "@revoked h " + cut + "\n", 1, 0},
        {"sound marked lines", "@revoked h " + line + "\n@cert-authority *.example " + line + "\n", std::nullopt, 1},
        {"comments and blanks only", "# one\n\n   \n", std::nullopt, 0},
        {"no line end after the cut key", entry("g", key) + "h " + cut, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / "kh";
        ts::write_file(path, c.text);
        const auto snapshot = vs::load_known_hosts(path);
        ASSERT_TRUE(snapshot) << snapshot.error().message();
        EXPECT_EQ(snapshot->first_damaged_line, c.first);
        EXPECT_EQ(snapshot->records.size(), c.records);
    }
}

// What the file trusts is all listed: a certificate authority, with the
// host patterns it signs for and its key's fingerprint, marked as one; a
// revoked key or a line of an unknown marker is no trust. A connection's
// look-up still finds host keys only, and an authority's line is removed by
// its id like any entry.
TEST(LoadKnownHosts, ListsACertificateAuthorityWithItsPatterns) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto host_key = fake_key("ssh-ed25519", 'a');
    const auto authority = fake_key("ssh-ed25519", 'c');
    const std::string authority_line = "@cert-authority *.example.com,!bad.example.com " + authority.to_openssh();
    // Four lines: a host key, the authority, a revoked key and an unknown marker. Only the first
    // two become records, and the fourth is not reported as damaged either.
    ts::write_file(path, entry("web.example.com", host_key) + authority_line + "\n@revoked web.example.com " +
                             host_key.to_openssh() + "\n@future *.example.com " + host_key.to_openssh() + "\n");
    auto snapshot = vs::load_known_hosts(path);
    ASSERT_TRUE(snapshot) << snapshot.error().message();
    ASSERT_EQ(snapshot->records.size(), 2u);
    EXPECT_FALSE(snapshot->records[0].cert_authority);
    const auto& listed = snapshot->records[1];
    EXPECT_TRUE(listed.cert_authority);
    EXPECT_EQ(listed.hosts, "*.example.com,!bad.example.com");
    EXPECT_EQ(listed.key_type, "ssh-ed25519");
    EXPECT_EQ(listed.fingerprint, authority.fingerprint());
    EXPECT_EQ(listed.id, vs::known_host_record_id(2, authority_line));
    EXPECT_FALSE(snapshot->first_damaged_line);

    // The host fits the authority's pattern *.example.com and the key is the authority's own, so
    // only the marker keeps this from being a match.
    const auto found = vs::check_known_host(path, "api.example.com", 22, authority);
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_NE(found->status, vs::KnownHostMatch::Status::Found) << "an authority's key is no host's key";

    // Removal takes the id from the snapshot, so it has to come from a load of the file as it now
    // stands.
    ASSERT_TRUE(vs::remove_known_host_entry(path, listed.id));
    const auto after = vs::load_known_hosts(path);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->records.size(), 1u);
    EXPECT_FALSE(after->records[0].cert_authority);
}

TEST(LoadKnownHosts, EnforcesSizeAndRecordLimits) {
    ts::TempDir dir;
    const std::string one = entry("h", fake_key("ssh-ed25519", 'a'));
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += one;
    // Exactly 10000 records are accepted. The comment and the broken line after them do not count
    // towards the limit.
    ts::write_file(dir / "full", many + "#\nbroken\n");
    auto full = vs::load_known_hosts(dir / "full");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->records.size(), 10000u);
    ts::write_file(dir / "over", many + one);
    EXPECT_EQ(vs::load_known_hosts(dir / "over").error().message(), "known_hosts contains more than 10000 records");
    // The record limit is the loader's alone: a connection is still checked
    // against every entry.
    EXPECT_EQ(vs::check_known_host(dir / "over", "h", 22, fake_key("ssh-ed25519", 'a'))->status,
              vs::KnownHostMatch::Status::Found);
    EXPECT_EQ(vs::list_known_host_keys(dir / "over", "h", 22)->size(), 10001u);

    // A single comment line of 4 * 1024 * 1024 = 4194304 bytes, newline included. This size still
    // loads, and one more byte is refused.
    std::string exact(4 * 1024 * 1024, '#');
    exact.back() = '\n';
    ts::write_file(dir / "exact", exact);
    EXPECT_TRUE(vs::load_known_hosts(dir / "exact"));
    ts::write_file(dir / "big", exact + "#");
    EXPECT_EQ(vs::load_known_hosts(dir / "big").error().message(), "known_hosts exceeds the 4 MiB safety limit");
    // A missing file is an empty list, not a failure.
    EXPECT_TRUE(vs::load_known_hosts(dir / "missing")->records.empty());
}

TEST(ObservationHistory, RecordsFirstAndLastSightingsAndDropsDeletedEntries) {
    ts::TempDir dir;
    const auto path = dir / "kh";
    const auto key = fake_key("ssh-ed25519", 'a');
    const auto gone = fake_key("ssh-ed25519", 'g');
    // A port other than 22 is written as [host]:port, so the sighting on port 2222 has to find the
    // bracketed form, while the one on port 22 finds the bare name.
    ts::write_file(path, entry("[h]:2222", key) + entry("gone", gone));
    vs::record_host_key_observation(path, "gone", 22, gone, 50);
    vs::record_host_key_observation(path, "h", 2222, key, 100);
    vs::record_host_key_observation(path, "h", 2222, key, 200);
    auto snapshot = vs::load_known_hosts(path);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->records[0].first_seen, 100u);
    EXPECT_EQ(snapshot->records[0].last_seen, 200u);
    // A clock set back lowers the first sighting.
    vs::record_host_key_observation(path, "h", 2222, key, 80);
    snapshot = vs::load_known_hosts(path);
    // The earlier time wins for the first sighting, min(100, 80) = 80, and the later one for the
    // last, max(200, 80) = 200.
    EXPECT_EQ(snapshot->records[0].first_seen, 80u);
    EXPECT_EQ(snapshot->records[0].last_seen, 200u);

    // The entry of a removed line disappears at the next observation.
    ts::write_file(path, entry("[h]:2222", key));
    vs::record_host_key_observation(path, "h", 2222, key, 300);
    auto history = vs::load_observation_history(path);
    ASSERT_TRUE(history);
    // Recording the sighting at 300 also drops history whose key no longer has a line in
    // known_hosts, so just the entry for h remains.
    ASSERT_EQ(history->records.size(), 1u);
    const auto text = ts::read_file(vs::observation_history_path(path));
    // Compares the file byte for byte, which pins the indentation, the field order and the final
    // newline along with the merged times 80 and 300.
    EXPECT_EQ(text,
              "{\n  \"version\": 1,\n  \"records\": {\n    \"" + history->records.begin()->first +
                  "\": {\n      \"firstSeenUnixSeconds\": 80,\n      \"lastSeenUnixSeconds\": 300\n    }\n  }\n}\n");
    EXPECT_EQ(vs::observation_history_path("known_hosts"), "known_hosts.kestrune-observations.json");
    // A path that ends in a slash has no file name, so known_hosts is filled in before the suffix
    // is added.
    EXPECT_EQ(vs::observation_history_path("/a/"), "/a/known_hosts.kestrune-observations.json");
}

TEST(ObservationHistory, InvalidHistoryIsReportedThenQuarantined) {
    const std::string key64(64, 'a');
    // In turn: an unsupported version, a key of 63 digits, a key of 64 characters whose last is
    // not hex, a first sighting of 0, a last sighting before the first (3 and 2), and text that is
    // not JSON.
    const std::vector<std::string> invalid{
        R"({"version":2,"records":{}})",
        "{\"version\":1,\"records\":{\"" + std::string(63, 'a') +
            "\":{\"firstSeenUnixSeconds\":1,\"lastSeenUnixSeconds\":1}}}",
        "{\"version\":1,\"records\":{\"" + std::string(63, 'a') +
            "g\":{\"firstSeenUnixSeconds\":1,\"lastSeenUnixSeconds\":1}}}",
        "{\"version\":1,\"records\":{\"" + key64 + "\":{\"firstSeenUnixSeconds\":0,\"lastSeenUnixSeconds\":1}}}",
        "{\"version\":1,\"records\":{\"" + key64 + "\":{\"firstSeenUnixSeconds\":3,\"lastSeenUnixSeconds\":2}}}",
        "not json",
    };
    const auto key = fake_key("ssh-ed25519", 'a');
    for (const auto& text : invalid) {
        ts::TempDir dir;
        const auto path = dir / "kh";
        ts::write_file(path, entry("h", key));
        ts::write_file(vs::observation_history_path(path), text);
        auto snapshot = vs::load_known_hosts(path);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->observation_error, "known host observation history is invalid or unsupported") << text;

        // Recording does not give up on the bad file: it is moved aside under a name that contains
        // the observation time, 1000, and a new valid history takes its place.
        vs::record_host_key_observation(path, "h", 22, key, 1000);
        EXPECT_TRUE(vs::load_observation_history(path)) << text;
        std::size_t quarantined = 0;
        for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
            if (file.path().filename().string().starts_with("kh.kestrune-observations.json.corrupt-1000-")) {
                ++quarantined;
                // The file moved aside keeps its exact content, so nothing in it is lost.
                EXPECT_EQ(ts::read_file(file.path()), text);
            }
        }
        EXPECT_EQ(quarantined, 1u) << text;
    }
    // Upper-case hex keys and unknown fields are accepted.
    ts::TempDir dir;
    ts::write_file(dir / "kh.kestrune-observations.json",
                   "{\"version\":1,\"records\":{\"" + std::string(64, 'A') +
                       "\":{\"firstSeenUnixSeconds\":1,\"lastSeenUnixSeconds\":2,\"note\":true}}}");
    EXPECT_TRUE(vs::load_observation_history(dir / "kh"));
}

// A link to /dev/zero shows size 0 and never ends; a named pipe without a
// writer would hold the reader for ever. Both, and a folder, are refused at
// once and named, for known_hosts as for its history, and a history over its
// cap is refused as such.
TEST(ObservationHistory, OddFilesAreRefusedAtOnce) {
    const auto key = fake_key("ssh-ed25519", 'a');
    // The lambdas capture nothing, so they convert to the plain function pointer. The last field
    // is the ending shared by the three messages below, which differ only in what precedes it.
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* said;
    } damages[] = {
        {"pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a named pipe, not a regular file"},
        {"zero", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a character device, not a regular file"},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "Is a directory (os error 21)"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        ts::TempDir dir;
        const auto path = dir / "kh";
        ts::write_file(path, entry("h", key));
        // Here only the history is odd, so known_hosts still loads and the problem appears in
        // observation_error.
        damage.make(vs::observation_history_path(path));
        auto snapshot = vs::load_known_hosts(path);
        ASSERT_TRUE(snapshot) << snapshot.error().message();
        EXPECT_EQ(snapshot->observation_error, std::string("known_hosts I/O failed: ") + damage.said);

        ts::TempDir other;
        // Now known_hosts itself is the odd file, and both the loader and the connection check
        // return an error.
        damage.make(other / "kh");
        EXPECT_EQ(vs::load_known_hosts(other / "kh").error().message(),
                  std::string("known_hosts I/O failed: ") + damage.said);
        EXPECT_EQ(vs::check_known_host(other / "kh", "h", 22, key).error().message(),
                  "cannot read " + (other / "kh").string() + ": " + damage.said);
    }
    ts::TempDir dir;
    ts::write_file(dir / "kh", entry("h", key));
    ts::write_file(vs::observation_history_path(dir / "kh"), "");
    // Growing the empty file sets its size without writing any content. The zero bytes are not
    // valid JSON, so getting the size message shows that the cap is tested before parsing.
    std::filesystem::resize_file(vs::observation_history_path(dir / "kh"), vs::observation_history_size_limit + 1);
    EXPECT_EQ(vs::load_observation_history(dir / "kh").error().message(),
              "known host observation history exceeds the 2 MiB safety limit");
}

TEST(ObservationHistory, NeedsExactlyOneRecordOfThePresentedKey) {
    const auto key = fake_key("ssh-ed25519", 'a');
    LogCapture log;
    {
        // A plain and a hashed entry of the same key: the plain one naming the host wins.
        ts::TempDir dir;
        ts::write_file(dir / "kh", entry("|1|c2FsdA==|aGFzaA==", key) + entry("h", key));
        vs::record_host_key_observation(dir / "kh", "h", 22, key, 10);
        auto snapshot = vs::load_known_hosts(dir / "kh");
        // The hashed entry comes first in the file and holds the same key, yet it gets no time;
        // the choice does not depend on line order.
        EXPECT_FALSE(snapshot->records[0].first_seen);
        EXPECT_EQ(snapshot->records[1].first_seen, 10u);
    }
    // Checked before the second case because both share one log; the message found later can then
    // only come from that case.
    EXPECT_EQ(log.text().find("not updated"), std::string::npos);
    {
        // Two plain entries naming the host: ambiguous, logged, nothing written.
        ts::TempDir dir;
        // Both lines name h in plain text and hold the same key, so no single record can be given
        // the sighting.
        ts::write_file(dir / "kh", entry("h", key) + entry("h,alias", key));
        vs::record_host_key_observation(dir / "kh", "h", 22, key, 10);
        EXPECT_FALSE(std::filesystem::exists(vs::observation_history_path(dir / "kh")));
    }
    EXPECT_NE(log.text().find("known host observation history was not updated: error=the verified host key does "
                              "not identify exactly one trusted record host=h port=22"),
              std::string::npos)
        << log.text();
}

/*
 * Turns a SecureCRT session folder into an ImportPreview of hosts, groups and notes. It runs in
 * two passes: Walk lists the session files below the chosen root and applies the depth, count and
 * total size limits, then SessionReader opens the listed files one by one. No session content is
 * read until the whole tree has passed those limits. A session that cannot be used is skipped with
 * a note, while an I/O, encoding or limit error ends the import without a preview. The walk order
 * matters, since the first session to claim a name keeps it.
 */
#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "../posix/no_follow_read.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/securecrt_sessions.hpp"

namespace vorlinth_exchange {
using namespace vorlinth_domain;
namespace fs = std::filesystem;
namespace {

struct SessionFile {
    fs::path path;
    std::string name;    // the file name without ".ini"; empty when it is not UTF-8
    std::string folder;  // relative to the root, "/"-separated; empty in the root
};

IoError io_error(const std::error_code& code) {
    return IoError::from_code(code);
}

// The extension and "default.ini" are compared without regard to case, but "__FolderData__.ini"
// has to match exactly.
bool is_session_file_name(const fs::path& name) {
    const std::string text = name.string();
    return ascii_iequal(name.extension().string(), ".ini") && !ascii_iequal(text, "default.ini") &&
           text != "__FolderData__.ini";
}

// The root's entries, depth first, in the order of their lower-cased names.
struct Walk {
    // Counts against kExchangeHostLimit as listed files, so sessions that are skipped later use up
    // the limit too.
    std::vector<SessionFile> files;
    // The sum of the sizes the file system reported, in bytes, over all folders of the walk.
    std::uint64_t total_size = 0;
    std::vector<ImportNote> notes;

    ExchangeResult<std::vector<fs::path>> sorted_entries(const fs::path& folder) {
        std::error_code error;
        std::vector<fs::path> entries;
        // A failed open or a failed step sets error and stops the loop, so the single test below
        // covers both and a partly listed folder is never returned.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(it->path());
        if (error) return std::unexpected(io_error(error));
        // Directory order is up to the file system; sorting makes the choice between duplicate
        // names repeatable. Names that differ only in case keep the order in which they were
        // listed.
        std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
            return ascii_lower(a.filename().string()) < ascii_lower(b.filename().string());
        });
        return entries;
    }

    ExchangeResult<void> add_file(const fs::path& path, const std::string& folder) {
        if (files.size() >= kExchangeHostLimit) return std::unexpected(ExchangeError::Kind::TooManyHosts);
        std::error_code error;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) return std::unexpected(io_error(error));
        // Added before the test, so the file that crosses the limit is refused together with the
        // whole import.
        total_size += size;
        if (total_size > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
        std::string name = path.stem().string();
        if (!is_valid_utf8(name)) name.clear();
        files.push_back({path, std::move(name), folder});
        return {};
    }

    ExchangeResult<void> walk(const fs::path& folder, std::size_t depth, const std::string& relative) {
        // The root has depth 0, so folders at exactly kSecureCrtDepthLimit are still read. A
        // deeper one costs a note, not the import, and the test also bounds the recursion.
        if (depth > kSecureCrtDepthLimit) {
            notes.push_back({std::nullopt, "SecureCRT folder exceeds the supported nesting depth and was skipped"});
            return {};
        }
        for (const fs::path& entry : VL_TRY(sorted_entries(folder))) {
            std::error_code error;
            // Asks about the entry itself and not about a link's target. With a following status,
            // a link to a parent folder would look like a directory and be walked again.
            const fs::file_status status = fs::symlink_status(entry, error);
            if (error) return std::unexpected(io_error(error));
            const std::string name = entry.filename().string();
            if (fs::is_symlink(status)) {
                notes.push_back({std::nullopt, "SecureCRT symlink entry was skipped"});
            } else if (fs::is_directory(status)) {
                // The root passes "", so its subfolder "a" gets "a", and "b" inside that gets
                // "a/b", with no leading slash.
                VL_TRY_VOID(walk(entry, depth + 1, relative.empty() ? name : relative + "/" + name));
            } else if (fs::is_regular_file(status) && is_session_file_name(entry.filename())) {
                VL_TRY_VOID(add_file(entry, relative));
            }
        }
        return {};
    }
};

ExchangeResult<fs::path> choose_root(const fs::path& named) {
    std::error_code error;
    // A "Sessions" link is taken as the root too, so that it is refused below.
    const fs::path sessions = named / "Sessions";
    // An error from this probe needs no test: a missing "Sessions" gives false and the named
    // folder is used. The symlink_status call below sets error afresh.
    const fs::path root = fs::is_directory(sessions, error) ? sessions : named;
    const fs::file_status status = fs::symlink_status(root, error);
    if (error) return std::unexpected(io_error(error));
    if (!fs::is_directory(status) || fs::is_symlink(status)) {
        return std::unexpected(IoError::custom(std::errc::invalid_argument,
                                               "SecureCRT source must be a non-symlink Config or Sessions directory"));
    }
    // Done only after the link test, because canonical resolves links and would hide that the root
    // was one. Links in the parent folders are allowed and resolved here.
    fs::path canonical = fs::canonical(root, error);
    if (error) return std::unexpected(io_error(error));
    return canonical;
}

// Builds the preview over all files, so one object has to serve the whole import. The two
// references point at the importer's arguments and must outlive it. The importer fills the members
// by position, so their order matters.
struct SessionReader {
    const Uuid& vault_id;
    const std::optional<std::string>& default_username;
    ImportPreview preview;
    // Lower-cased names of the sessions that passed the checks in build_host, which makes name
    // comparison case-insensitive.
    std::unordered_set<std::string> taken;
    // Passed along with preview.groups on every call that adds a group path, so the two belong to
    // the same import.
    FolderIndex folders;

    void note(std::string message) { preview.notes.push_back({std::nullopt, std::move(message)}); }

    // The host of one session, or none with the note that says why.
    std::optional<Host> build_host(const SessionFile& file, SecureCrtSession& session) {
        std::string name = file.name;
        // With "a/web.ini" and "b/web.ini" the first becomes "web" and the second "b / web". A
        // session in the root has no folder to add and goes on to the duplicate test with its
        // plain name.
        if (taken.contains(ascii_lower(name)) && !file.folder.empty()) name = file.folder + " / " + name;
        // Checked after the folder was added, so the limit holds for the final name. The note
        // leaves the name out because it may not be fit to show; the later notes can include it.
        if (!is_safe_text_within(name, 256)) {
            note("SecureCRT session has an unsafe or oversized file name and was skipped");
            return std::nullopt;
        }
        // A session with no protocol line is treated like one with another protocol.
        if (!session.protocol || !ascii_iequal(*session.protocol, "ssh2")) {
            note(fmt::format("SecureCRT session {} uses an unsupported protocol and was skipped", name));
            return std::nullopt;
        }
        // The default fills in only where the session has no user name; a blank one was already
        // read as not set.
        std::optional<std::string> username = session.username ? session.username : default_username;
        if (!session.hostname || !is_safe_text_within(*session.hostname, 1024) || !username ||
            !is_safe_text_within(*username, 256)) {
            note(fmt::format("SecureCRT session {} has unsafe or missing SSH metadata and was skipped", name));
            return std::nullopt;
        }
        const std::uint32_t port = session.port.value_or(22);
        // The value has 32 bits and is narrowed to 16 below, where 65536 would turn into 0.
        if (port == 0 || port > 65535) {
            note(fmt::format("SecureCRT session {} has an invalid SSH2 port and was skipped", name));
            return std::nullopt;
        }
        // Claimed only after the checks above, so a session they skipped does not block its name
        // for a later one. A clash that remains after the folder was added ends here.
        if (!taken.insert(ascii_lower(name)).second) {
            note(fmt::format("duplicate SecureCRT session name {} was skipped", name));
            return std::nullopt;
        }
        auto host = Host::create(vault_id, name, std::move(*session.hostname), static_cast<std::uint16_t>(port),
                                 std::move(*username));
        if (!host) {
            note(fmt::format("SecureCRT session {} has invalid SSH metadata and was skipped", name));
            return std::nullopt;
        }
        return std::move(*host);
    }

    // Success here also covers a skipped session, whose note was written by build_host. A file
    // that cannot be read or parsed returns an error, which stops the import.
    ExchangeResult<void> read(const SessionFile& file) {
        // The buffer is wiped when it goes, whether the session was used or not.
        const vorlinth_secrets::SecretBuffer bytes = VL_TRY(read_file_no_follow(file.path));
        SecureCrtSession session = VL_TRY(read_securecrt_session(bytes.view()));
        // May move the hostname out of the session, so only the authentication flag and the
        // identity file are used after this call.
        auto host = build_host(file, session);
        if (!host) return {};
        std::string folder = file.folder;
        // A backslash in a folder name counts as a separator too: "a\\b" in the source spelling
        // ends up as the group path "SecureCRT/a/b".
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const std::string path = folder.empty() ? std::string("SecureCRT") : "SecureCRT/" + folder;
        host->group_id = ensure_import_group_path(path, vault_id, preview.groups, folders);
        // A folder that gives no group does not cost the host, which is still imported.
        if (!host->group_id) {
            note(fmt::format("SecureCRT session {} has an invalid folder and was left ungrouped", host->name));
        }
        // These notes come after the host was built, so a skipped session gets only the note about
        // its skipping.
        if (session.has_saved_authentication) {
            note(fmt::format("SecureCRT session {} contained saved authentication data; it was not imported",
                             host->name));
        }
        if (session.identity_file) {
            note(fmt::format("SecureCRT session {} references a private key; import it separately in Keychain",
                             host->name));
        }
        preview.hosts.push_back(std::move(*host));
        return {};
    }
};

}  // namespace

ExchangeResult<ImportPreview> import_securecrt_sessions_dir(const fs::path& path, const Uuid& vault_id,
                                                            const std::optional<std::string>& default_username) {
    const fs::path root = VL_TRY(choose_root(path));
    Walk walk;
    VL_TRY_VOID(walk.walk(root, 0, ""));
    SessionReader reader{vault_id, default_username, {}, {}, {}};
    // The notes of the walk come first in the preview, followed by those of the sessions in file
    // order.
    reader.preview.notes = std::move(walk.notes);
    for (const SessionFile& file : walk.files)
        VL_TRY_VOID(reader.read(file));
    return std::move(reader.preview);
}

}  // namespace vorlinth_exchange

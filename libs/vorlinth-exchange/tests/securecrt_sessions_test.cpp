#include "vorlinth_exchange/securecrt_sessions.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "preview_summary.hpp"
#include "test_support/temp_dir.hpp"

using namespace vorlinth_exchange;
namespace fs = std::filesystem;

namespace {

std::string session(std::string_view host, std::string_view extra = "") {
    return fmt::format("S:\"Protocol Name\"=SSH2\r\nS:\"Hostname\"= {} \r\nS:\"Username\"=user\r\n{}", host, extra);
}

void put(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    test_support::write_file(path, text);
}

std::string import(const fs::path& path, std::optional<std::string> user = std::nullopt) {
    const auto preview = import_securecrt_sessions_dir(path, Uuid::new_v4(), user);
    return preview ? preview_summary(*preview) : preview.error().message();
}

// A configuration folder with a "Sessions" folder of every kind of entry.
struct SessionTree {
    test_support::TempDir dir;
    fs::path config = dir / "Config";
    fs::path sessions = config / "Sessions";

    SessionTree() {
        put(config / "Global.ini", session("global"));
        put(sessions / "A" / "web.ini", session("a.example"));
        put(sessions / "b" / "web.INI", session("b.example", "D:\"[SSH2] Port\"=00000016\n"));
        put(sessions / "web.ini", session("root.example"));
        put(sessions / "Default.ini", session("default"));
        put(sessions / "__FolderData__.ini", session("folder-data"));
        put(sessions / "__folderdata__.ini", "\xEF\xBB\xBF" + session("lower"));
        put(sessions / "Prod" / "Linux" / "db.ini", session("db", "D:\"[SSH2] Port\"=000008AE\n"));
        put(sessions / "telnet.ini", "S:\"Protocol Name\"=Telnet\nS:\"Hostname\"=t\n");
        put(sessions / "noproto.ini", "S:\"Hostname\"=n\nS:\"Username\"=u\n");
        put(sessions / "secret.ini", session("s",
                                             "S:\"Password V2\"=02:abc\nS:\"Identity Filename V2\"=C:\\id\n"
                                             "D:\"Expect Send\"=00000001\n"));
        put(sessions / "emptypw.ini", session("e", "S:\"Password V2\"=\ns:\"Hostname\"=lower-type\n"));
        put(sessions / "port0.ini", session("p", "D:\"[SSH2] Port\"=00000000\n"));
        put(sessions / "nouser.ini", "S:\"Protocol Name\"=ssh2\nS:\"Hostname\"=h\nS:\"Username\"=  \n");
        put(sessions / "notes.txt", session("txt"));
        fs::create_directory_symlink(sessions / "A", sessions / "linkdir");
        fs::create_symlink(sessions / "web.ini", sessions / "link.ini");
        fs::path deep = sessions;
        for (int level = 1; level <= 16; ++level) {
            deep /= "d" + std::to_string(level);
            if (level >= 15) put(deep / ("at" + std::to_string(level) + ".ini"), session("deep"));
        }
    }
};

const std::string kTreePreview =
    "__folderdata__|lower|22|user|SecureCRT\n"
    "web|a.example|22|user|SecureCRT/A\n"
    "b / web|b.example|22|user|SecureCRT/b\n"
    "at15|deep|22|user|SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14/d15\n"
    "emptypw|e|22|user|SecureCRT\n"
    "db|db|2222|user|SecureCRT/Prod/Linux\n"
    "secret|s|22|user|SecureCRT\n"
    "group SecureCRT\n"
    "group SecureCRT/A\n"
    "group SecureCRT/b\n"
    "group SecureCRT/d1\n"
    "group SecureCRT/d1/d2\n"
    "group SecureCRT/d1/d2/d3\n"
    "group SecureCRT/d1/d2/d3/d4\n"
    "group SecureCRT/d1/d2/d3/d4/d5\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14\n"
    "group SecureCRT/d1/d2/d3/d4/d5/d6/d7/d8/d9/d10/d11/d12/d13/d14/d15\n"
    "group SecureCRT/Prod\n"
    "group SecureCRT/Prod/Linux\n"
    "-: SecureCRT folder exceeds the supported nesting depth and was skipped\n"
    "-: SecureCRT symlink entry was skipped\n"
    "-: SecureCRT symlink entry was skipped\n"
    "-: SecureCRT session noproto uses an unsupported protocol and was skipped\n"
    "-: SecureCRT session nouser has unsafe or missing SSH metadata and was skipped\n"
    "-: SecureCRT session port0 has an invalid SSH2 port and was skipped\n"
    "-: SecureCRT session secret contained saved authentication data; it was not imported\n"
    "-: SecureCRT session secret references a private key; import it separately in Keychain\n"
    "-: SecureCRT session telnet uses an unsupported protocol and was skipped\n"
    "-: duplicate SecureCRT session name web was skipped\n";

TEST(SecureCrtSessions, ConfigAndSessionsFoldersGiveTheSamePreview) {
    const SessionTree tree;
    EXPECT_EQ(import(tree.config), kTreePreview);
    EXPECT_EQ(import(tree.sessions), kTreePreview);
    EXPECT_NE(import(tree.sessions, "fallback").find("nouser|h|22|fallback|SecureCRT\n"), std::string::npos);
}

TEST(SecureCrtSessions, TheRootMustBeARealFolder) {
    const SessionTree tree;
    const std::string refused = "SecureCRT source must be a non-symlink Config or Sessions directory";
    fs::create_directory_symlink(tree.sessions, tree.dir / "root-link");
    EXPECT_EQ(import(tree.dir / "root-link"), refused);
    EXPECT_EQ(import(tree.sessions / "web.ini"), refused);
    const fs::path linked_config = tree.dir / "LinkedConfig";
    fs::create_directory(linked_config);
    fs::create_directory_symlink(tree.sessions, linked_config / "Sessions");
    EXPECT_EQ(import(linked_config), refused);
    EXPECT_EQ(import(tree.dir / "missing"), "No such file or directory (os error 2)");
}

TEST(SecureCrtSessions, WholeImportLimits) {
    test_support::TempDir dir;
    put(dir / "a.ini", std::string(kExchangeLineLimit, '\n'));
    EXPECT_EQ(import(dir.path()), "-: SecureCRT session a uses an unsupported protocol and was skipped\n");
    put(dir / "b.ini", std::string(kExchangeLineLimit, '\n') + "S:\"Hostname\"=x");
    EXPECT_EQ(import(dir.path()), "exchange text contains more than 100,000 lines");
    put(dir / "b.ini", "S:\"Hostname\"=\xC3(\n");
    EXPECT_EQ(import(dir.path()), "exchange file is not valid UTF-8 text");
    fs::remove(dir / "b.ini");

    for (int i = 0; i < 10'000; ++i)
        put(dir / "many" / (std::to_string(i) + ".ini"), "");
    EXPECT_EQ(import(dir.path()), "exchange import contains more than 10,000 hosts");
}

TEST(SecureCrtSessions, SessionFileSettings) {
    const auto read = [](std::string_view text) { return *read_securecrt_session(text); };
    const auto port = read("D:\"[SSH2] Port\"=0000ffff\nD:\"[SSH2] Port\"=0001\nD:\"[SSH2] Port\"=0000001G\n");
    EXPECT_EQ(port.port, 0xFFFFu);
    const auto values = read(
        "S:\"Hostname\"=a\nS:\"Hostname\"=\"b\"\nS:\"User\\\"name\"=x\nS:\"Username\"=\nX:\"Username\"=y\n"
        " S:\"Protocol Name\"=SSH2 \r\nS:\"Logon Actions Prompt\"=\nS:\"bad=1");
    EXPECT_EQ(values.hostname, "\"b\"");
    EXPECT_FALSE(values.username);
    EXPECT_EQ(values.protocol, "SSH2");
    EXPECT_FALSE(values.has_saved_authentication);
    for (std::string_view name :
         {"Password V2", "Key Passphrase", "SSH2 Credential Titlebar", "Logon Actions Send1", "Expect Send Prompt"}) {
        EXPECT_TRUE(read(fmt::format("S:\"{}\"=x\n", name)).has_saved_authentication) << name;
    }
}

}  // namespace

/*
 * Feeds small MobaXterm and SecureCRT tables to the two parsers and compares the whole outcome as
 * one string: hosts first, then groups, then notes that begin with a line number. Two wrappers,
 * one for each format, fold a refused file into the same kind of string, so success and failure
 * are checked alike. A problem in one row becomes a note and the parse goes on, while a problem
 * with the header, the quoting or the host count refuses the whole input. The last test goes
 * through the functions that read files, where encoding and I/O errors can also arise.
 */
#include "vorlinth_exchange/foreign_csv.hpp"

#include <gtest/gtest.h>

#include "preview_summary.hpp"
#include "test_support/temp_dir.hpp"

using namespace vorlinth_exchange;

namespace {

// The vault id is new on each call, so the expected strings can hold no ids. Without a default
// user, a row whose user cell is empty is skipped.
std::string moba(std::string_view text, std::optional<std::string> user = std::nullopt) {
    const auto preview = parse_mobaxterm_sessions(text, Uuid::new_v4(), user);
    return preview ? preview_summary(*preview) : preview.error().message();
}

std::string crt(std::string_view text, std::optional<std::string> user = std::nullopt) {
    const auto preview = parse_securecrt_csv(text, Uuid::new_v4(), user);
    return preview ? preview_summary(*preview) : preview.error().message();
}

// Header matching ignores case, blanks and punctuation, which lets one column be found under
// several spellings.
TEST(MobaXtermCsv, HeadersAreComparedByTheirLettersAndDigits) {
    const std::string rows = "SSH,web.example,web,ops\n";
    const std::string expected = "web|web.example|22|ops|MobaXterm\ngroup MobaXterm\n";
    EXPECT_EQ(moba("Session type,Remote Host,Session name,User name\n" + rows), expected);
    // The byte order mark, the underscores, the hyphen, the blank before the comma and the quotes
    // all drop out, so `SESSION_TYPE ` matches `Session type`. The record ends in CRLF here, while
    // the row after it ends in LF.
    EXPECT_EQ(moba("\xEF\xBB\xBFSESSION_TYPE , REMOTE_HOST,SESSION-NAME,\"User Name\"\r\n" + rows), expected);
    // Both Hostname and Remote host can supply the address, and the filled Hostname cell is used
    // although the other is empty. With no session name column the name falls back to the address,
    // which gives `first|first`.
    EXPECT_EQ(moba("Session type,Hostname,Remote host,Username\nssh,first,,u\n"),
              "first|first|22|u|MobaXterm\ngroup MobaXterm\n");

    // Required columns are looked up in a fixed order, so empty input, which lacks them all,
    // reports the same column as a header that lacks only Session type.
    EXPECT_EQ(moba("Remote Host,Session name\n"), "MobaXterm CSV is missing required column `Session type`");
    EXPECT_EQ(moba("Session type,Session name\n"), "MobaXterm CSV is missing required column `Remote Host`");
    EXPECT_EQ(moba(""), "MobaXterm CSV is missing required column `Session type`");
    const std::string secret = "CSV contains credential column `password`; secrets must never be imported from CSV";
    // This header also lacks both required columns, so the credential check has to come before the
    // check for missing ones. `Pass-word` is caught because the hyphen is ignored.
    EXPECT_EQ(moba("Session name,Pass-word\n"), secret);
    EXPECT_EQ(crt("Name,Password\n"), secret);
    EXPECT_EQ(crt("Name,Protocol\n"), "SecureCRT CSV is missing required column `Hostname`");
    EXPECT_EQ(crt(""), "SecureCRT CSV is missing required column `Hostname`");
    EXPECT_EQ(crt("Hostname\n\"open"), "CSV record starting at line 2 ends inside a quoted field");
}

TEST(MobaXtermCsv, RowsBecomeHostsInFolderGroups) {
    // The trailing numbers are the lines that the notes quote; the header spans two literals but
    // is one line. Rows may stop early, and the cells they lack read as empty. Row 4 ends its
    // folder with a backslash and row 5 begins with one, yet both land in `Servers/Prod`. In row 9
    // the gateway user alone is enough for the gateway note. Row 11 has a blank folder and the
    // proxy type Direct, which count as no folder and no proxy and give no note.
    const std::string text =
        "Session type,Remote host,Session name,User name,Port,Folder name,Proxy type,Proxy host,Proxy port,"
        "Proxy user,Key file,Command,Proxy cmd,Key cert,Host cert,Gateway host,Gateway user,Gateway port\n"  // 1
        "RDP,desk,desk,u\n"                                                                                  // 2
        "Telnet,t,t,u\n"                                                                                     // 3
        "SSH,a.example,web,ops,2222,Servers\\Prod\\,SOCKS 5,proxy,1080,pu\n"                                 // 4
        "ssh,b.example,,ops,,\\Servers\\Prod,HTTP,proxy\n"                                                   // 5
        "ssh,c.example,c,ops,0\n"                                                                            // 6
        "ssh,d.example,WEB,ops\n"                                                                            // 7
        "ssh,e.example,e,ops,,Servers,none,,,,C:\\k.ppk,,,,,gw\n"                                            // 8
        "ssh,f.example,f,ops,,,ftp,,,,,ls,nc %h,kc,hc,,gu\n"                                                 // 9
        "ssh,g.example,g,ops,99999\n"                                                                        // 10
        "ssh,h.example,h,ops,, ,Direct\n"                                                                    // 11
        "ssh,i.example,i,ops,,a\x01,,\n"                                                                     // 12
        "ssh,,nohost,ops\n"                                                                                  // 13
        "ssh,n.example,nouser\n";                                                                            // 14
    // An empty port becomes 22, but 0 and 99999 drop the row. A bad proxy, key or command costs
    // only that detail: the host stays and a note names what was left out. Row 7 is a duplicate
    // because names are compared without case, `WEB` against `web`. A host without a folder goes
    // into the root group MobaXterm, while one with an invalid folder, row 12, gets no group at
    // all.
    EXPECT_EQ(moba(text),
              "web|a.example|2222|ops|socks5 proxy:1080 pu|MobaXterm/Servers/Prod\n"
              "b.example|b.example|22|ops|MobaXterm/Servers/Prod\n"
              "e|e.example|22|ops|MobaXterm/Servers\n"
              "f|f.example|22|ops|MobaXterm\n"
              "h|h.example|22|ops|MobaXterm\n"
              "i|i.example|22|ops|ungrouped\n"
              "group MobaXterm\n"
              "group MobaXterm/Servers\n"
              "group MobaXterm/Servers/Prod\n"
              "2: MobaXterm row uses an unsupported session type and was skipped\n"
              "3: MobaXterm row uses an unsupported session type and was skipped\n"
              "5: MobaXterm session b.example has unsupported or invalid proxy metadata; the proxy was omitted\n"
              "6: MobaXterm session c has an invalid port and was skipped\n"
              "7: duplicate MobaXterm session name WEB was skipped\n"
              "8: MobaXterm session e contains a private key reference; it was not imported\n"
              "8: MobaXterm session e contains gateway metadata; it was not imported\n"
              "9: MobaXterm session f has unsupported or invalid proxy metadata; the proxy was omitted\n"
              "9: MobaXterm session f contains a startup command; it was not imported\n"
              "9: MobaXterm session f contains a proxy command; it was not imported\n"
              "9: MobaXterm session f contains a key certificate; it was not imported\n"
              "9: MobaXterm session f contains a host certificate; it was not imported\n"
              "9: MobaXterm session f contains gateway metadata; it was not imported\n"
              "10: MobaXterm session g has an invalid port and was skipped\n"
              "12: MobaXterm session i has an invalid folder and was left ungrouped\n"
              "13: MobaXterm row has an unsafe, oversized, or missing SSH field and was skipped\n"
              "14: MobaXterm row has an unsafe, oversized, or missing SSH field and was skipped\n");
}

// The columns stand in another order, with the proxy port before the proxy host, and there is no
// user column. The default fills the host's user but not the proxy's, which is shown as `-`.
TEST(MobaXtermCsv, TheDefaultUserNameFillsEmptyCells) {
    EXPECT_EQ(moba("Session type,Remote host,Proxy type,Proxy port,Proxy host\nSSH,x,http,3128,p\n", "me"),
              "x|x|22|me|http p:3128 -|MobaXterm\ngroup MobaXterm\n");
}

TEST(SecureCrtCsv, RowsBecomeHostsInFolderGroups) {
    // SSH2 is accepted in either case: row 7 passes the protocol check and fails on its port. An
    // empty or absent protocol also passes, as rows 6 and 8 show, but plain `ssh` does not. Both
    // slashes separate folders, so `Prod/Linux` and `Prod\Linux` name one group.
    const std::string text =
        "Name,Hostname/IP Address,Username,Protocol,Port,Folder,Emulation,Description\n"  // 1
        "a,a.example,u,SSH2,,Prod/Linux,,\n"                                              // 2
        "b,b.example,u,SSH1\n"                                                            // 3
        "c,c.example,u,Telnet\n"                                                          // 4
        "d,d.example,u,ssh\n"                                                             // 5
        ",e.example,,,2200,Prod\\Linux,Xterm,db box\n"                                    // 6
        "f,f.example,u,ssh2,0\n"                                                          // 7
        "A,g.example,u\n";                                                                // 8
    // Row 6 takes its name from the address and its user from the default. Emulation and
    // description each add a note without costing the host.
    EXPECT_EQ(crt(text, "fallback"),
              "a|a.example|22|u|SecureCRT/Prod/Linux\n"
              "e.example|e.example|2200|fallback|SecureCRT/Prod/Linux\n"
              "group SecureCRT\n"
              "group SecureCRT/Prod\n"
              "group SecureCRT/Prod/Linux\n"
              "3: SecureCRT row uses an unsupported protocol and was skipped\n"
              "4: SecureCRT row uses an unsupported protocol and was skipped\n"
              "5: SecureCRT row uses an unsupported protocol and was skipped\n"
              "6: SecureCRT session e.example contains terminal emulation metadata; use Workspace terminal "
              "settings after import\n"
              "6: SecureCRT session e.example contains a description; it was not imported\n"
              "7: SecureCRT session f has an invalid port and was skipped\n"
              "8: duplicate SecureCRT session name A was skipped\n");
    // With two port columns present, SSH2 Port gives 2022 and the value 1 under Port is passed
    // over. Row 3 has a name but no address; a name cannot stand in for an address, so the row is
    // skipped.
    EXPECT_EQ(crt("Session Name,Hostname,SSH2 Port,Port\nweb,h,2022,1\nx,\n", "u"),
              "web|h|2022|u|SecureCRT\n"
              "group SecureCRT\n"
              "3: SecureCRT row has an unsafe, oversized, or missing SSH field and was skipped\n");
}

TEST(ForeignCsvFiles, ReadTheirFilesAndKeepTheHostLimit) {
    test_support::TempDir dir;
    test_support::write_file(dir / "m.csv", "Session type,Remote host,User name\nssh,h,u\n");
    // The byte C3 opens a two-byte UTF-8 sequence, and `(` cannot continue it.
    test_support::write_file(dir / "bad.csv", "Hostname\n\xC3(\n");
    EXPECT_EQ(import_mobaxterm_file(dir / "m.csv", Uuid::new_v4(), std::nullopt)->hosts.size(), 1u);
    EXPECT_EQ(import_securecrt_csv_file(dir / "bad.csv", Uuid::new_v4(), std::nullopt).error().kind(),
              ExchangeError::Kind::InvalidUtf8);
    EXPECT_EQ(import_securecrt_csv_file(dir / "none.csv", Uuid::new_v4(), std::nullopt).error().kind(),
              ExchangeError::Kind::Io);

    std::string many = "Hostname,Username\n";
    for (int i = 0; i < 10'000; ++i)
        many += "h" + std::to_string(i) + ",u\n";
    EXPECT_EQ(parse_securecrt_csv(many, Uuid::new_v4(), std::nullopt)->hosts.size(), 10'000u);
    // The extra row has no hostname and would by itself be skipped with a note. It still fails the
    // import, so the limit is tested before the content of the row.
    EXPECT_EQ(crt(many + ",\n"), "exchange import contains more than 10,000 hosts");
}

}  // namespace

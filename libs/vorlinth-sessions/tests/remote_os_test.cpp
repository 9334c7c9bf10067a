/*
 * Checks how a remote system is recognised from text and how the answer is kept as a label for a
 * host. Tables of SSH identification lines, probe outputs and os-release values go through the
 * classifiers, which give a RemoteOs value. Those values then meet OsLabels, a map from host to
 * text, where a guess from an identification line can be refused while a known probe result
 * overwrites. The closing tests tie the enum's numbers to the label texts and to the order of the
 * trigger families.
 */
#include "vorlinth_sessions/remote_os.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "vorlinth_triggers/condition.hpp"

namespace vorlinth_sessions {
namespace {

using Os = RemoteOs;

// The protocol prefix has to be SSH-2.0 or SSH-1.99 with a software part after it, so
// "SSH-1.5-OpenSSH_9.6 Ubuntu" and "OpenSSH Ubuntu" stay Unknown although both name a system. Case
// is ignored. A bare "OpenSSH_9.6" runs on too many systems to decide, while dropbear counts as
// Linux.
TEST(RemoteOs, IdentificationLinesNameTheirSystem) {
    const struct {
        const char* line;
        Os os;
    } cases[] = {
        {"SSH-2.0-OpenSSH_9.6p1 Ubuntu-3ubuntu13", Os::Ubuntu},
        {"SSH-2.0-OpenSSH_9.2p1 Debian-2+deb12u3", Os::Debian},
        {"SSH-2.0-OpenSSH_7.9p1 Raspbian-10+deb10u2", Os::Raspbian},
        {"SSH-2.0-OpenSSH_for_Windows_9.5", Os::Windows},
        {"SSH-2.0-OpenSSH_9.3 FreeBSD-20230719", Os::Freebsd},
        {"SSH-2.0-Cisco-1.25", Os::Network},
        {"SSH-2.0-ROSSSH", Os::Network},
        {"SSH-2.0-HUAWEI-1.5", Os::Network},
        {"SSH-1.99-Comware-7.1.064", Os::Network},
        {"SSH-2.0-dropbear_2022.83", Os::Linux},
        {"ssh-2.0-openssh_9.6 ubuntu", Os::Ubuntu},
        // Windows is looked for first, whatever else the line names.
        {"SSH-2.0-OpenSSH_for_Windows_8.1 ubuntu-dropbear", Os::Windows},
        {"SSH-2.0-OpenSSH_9.6", Os::Unknown},
        {"SSH-1.5-OpenSSH_9.6 Ubuntu", Os::Unknown},
        {"OpenSSH Ubuntu", Os::Unknown},
        {"SSH-2.0", Os::Unknown},
        {"", Os::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_remote_os(c.line), c.os) << c.line;
}

// The first line, trimmed and in any case, picks the kernel, and os-release keys refine the answer
// when that is Linux. ID is tried before ID_LIKE, so unknownos with ID_LIKE=debian gives Debian,
// but an empty ID stops at plain Linux without a look at ID_LIKE. A repeated ID takes the last
// one. A key counts just at the very start of its line, which rules out " ID=ubuntu" and
// "XID=fedora".
TEST(RemoteOs, ProbeOutputReadsTheKernelThenOsRelease) {
    const struct {
        const char* output;
        Os os;
    } cases[] = {
        {"Linux\nNAME=\"Rocky Linux\"\nID=\"rocky\"\nID_LIKE=\"rhel centos fedora\"\n", Os::Redhat},
        {"Linux\r\nID=\"rocky\"\r\nID_LIKE=\"rhel centos fedora\"\r\n", Os::Redhat},
        {"Linux\nID=unknownos\nID_LIKE=debian\n", Os::Debian},
        {"Linux\nID=\nID_LIKE=debian\n", Os::Linux},
        {"Linux\nID=nixos\n", Os::Linux},
        {"Linux", Os::Linux},
        {"  linux  \nID=alpine", Os::Alpine},
        {"Linux\nID=debian\nID=ubuntu\n", Os::Ubuntu},
        {"Linux\n ID=ubuntu\nXID=fedora\n", Os::Linux},
        {"Linux\nID=opensuse-tumbleweed\n", Os::Suse},
        {"Linux\nID=\"opensuse-leap\"\nID_LIKE=\"suse opensuse\"\n", Os::Suse},
        {"Darwin\n", Os::Macos},
        {"FreeBSD\r\n", Os::Freebsd},
        {"OpenBSD\n", Os::Unknown},
        {"", Os::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect_remote_os_from_probe(c.output), c.os) << c.output;
}

// The machine's own system, as its local terminals show it: what its
// os-release names (the probe's rules without the kernel line), never the
// Windows logo on Linux.
TEST(RemoteOs, TheLocalSystemIsTheOneItsOsReleaseNames) {
#if defined(__linux__)
    std::string text;
    // The first path that is a regular file wins, and symbolic links are followed. The comparisons
    // below need local_system_os to draw on the same file.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (!std::filesystem::is_regular_file(path)) continue;
        std::ifstream in(path);
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
        break;
    }
    EXPECT_EQ(local_system_os(), classify_os_release_text(text));
    // The kernel line in front turns the file's text into valid probe output, so both ways of
    // reading it must agree.
    EXPECT_EQ(local_system_os(), detect_remote_os_from_probe("Linux\n" + text));
    EXPECT_NE(local_system_os(), Os::Windows);
    // A distribution that no rule knows still comes out as Linux, so this holds on such a machine
    // too.
    EXPECT_NE(local_system_os(), Os::Unknown);
#else
    GTEST_SKIP() << "reads a Linux os-release";
#endif
}

// Blanks and quotes around a value are stripped and its case is folded, so the doubly quoted Pop
// still matches. ID_LIKE is split into words, and unknown ones are passed over until Debian is
// found. An ID that is empty after stripping gives Unknown here, whereas the probe answers Linux
// because its kernel line already said so.
TEST(RemoteOs, OsReleaseValuesAndTokens) {
    const struct {
        const char* id;
        const char* id_like;
        Os os;
    } cases[] = {
        {"\"rocky\"", "\"rhel centos fedora\"", Os::Redhat},
        {"  \"\"Pop\"\" ", "", Os::Ubuntu},
        {"linuxmint", "ubuntu debian", Os::Ubuntu},
        {"unknownos", "  NotAToken   Debian ", Os::Debian},
        {"unknownos", "", Os::Linux},
        {"\"\"", "debian", Os::Unknown},
        {"opensuse", "", Os::Suse},
        {"opensuse-leap", "", Os::Suse},
        {"opensus", "", Os::Linux},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_os_release_value(c.id, c.id_like), c.os) << c.id << " / " << c.id_like;
    EXPECT_EQ(classify_os_token("Ubuntu"), Os::Unknown) << "tokens come lower-cased";
}

// Linux is the vaguest answer: it does not replace ubuntu, yet it does replace network and
// windows. Debian may become raspbian but not the reverse, and Unknown changes nothing. "Ubuntu"
// with a capital is not one of the stored texts, so it gives way like a missing label.
TEST(RemoteOs, ALabelOnlyGrowsMoreSpecificFromIdentificationLines) {
    const vorlinth_domain::Uuid host{};
    const struct {
        std::optional<std::string> stored;
        Os seen;
        bool changed;
        const char* after;
    } cases[] = {
        {std::nullopt, Os::Linux, true, "linux"}, {"raspbian", Os::Debian, false, "raspbian"},
        {"ubuntu", Os::Linux, false, "ubuntu"},   {"linux", Os::Linux, false, "linux"},
        {"network", Os::Linux, true, "linux"},    {"windows", Os::Linux, true, "linux"},
        {"debian", Os::Ubuntu, true, "ubuntu"},   {"debian", Os::Raspbian, true, "raspbian"},
        {"Ubuntu", Os::Linux, true, "linux"},     {"ubuntu", Os::Unknown, false, "ubuntu"},
    };
    for (const auto& c : cases) {
        OsLabels labels;
        // A row without a stored text leaves the map empty, which covers a host seen for the first
        // time.
        if (c.stored) labels[host] = *c.stored;
        EXPECT_EQ(remote_os_label(labels, host, c.seen), c.changed) << c.stored.value_or("none");
        EXPECT_EQ(labels[host], c.after);
    }
}

// Here Debian may replace raspbian, which remote_os_label refuses. The result tells whether the
// stored text changed, so the same answer twice gives false, and Unknown leaves the label alone.
TEST(RemoteOs, AProbeResultReplacesAnyLabel) {
    const vorlinth_domain::Uuid host{};
    OsLabels labels{{host, "raspbian"}};
    EXPECT_TRUE(store_probe_os(labels, host, Os::Debian));
    EXPECT_FALSE(store_probe_os(labels, host, Os::Debian));
    EXPECT_FALSE(store_probe_os(labels, host, Os::Unknown));
    EXPECT_EQ(labels[host], "debian");
}

TEST(RemoteOs, LabelsAreTheStoredTexts) {
    // The values 0 to 12 are walked by cast, so an enumerator added after 12 is not covered until
    // this bound is raised.
    for (int value = 0; value <= 12; ++value) {
        const auto os = static_cast<Os>(value);
        EXPECT_EQ(remote_os_of_label(remote_os_text(os)), os);
    }
    EXPECT_EQ(remote_os_text(Os::Unknown), "");
    EXPECT_EQ(remote_os_of_label("Linux"), std::nullopt);
}

// The host-OS trigger condition names the families by the ids detected here.
TEST(RemoteOs, TheTriggerFamiliesAreTheThirteenDetected) {
    // A wrong size has to end the test here, because the loop turns each index into an enum value.
    // Family i must carry the text of value i, so reordering either side alone breaks the match.
    ASSERT_EQ(vorlinth_triggers::kOsFamilies.size(), 13u);
    for (std::size_t i = 0; i < vorlinth_triggers::kOsFamilies.size(); ++i)
        EXPECT_EQ(vorlinth_triggers::kOsFamilies[i].id, remote_os_text(static_cast<RemoteOs>(i)));
}

}  // namespace
}  // namespace vorlinth_sessions

/*
 * Checks how an installed copy is recognised and which release file suits it. Most of the checks
 * are tables: a row gives the input and the expected answer, and a loop runs the function under
 * test on it with the row named in the trace. The file system is passed in as a probe, so Windows
 * and Linux layouts can both be played through on one machine with a fake that knows a fixed set
 * of paths. The last part of the build folder test and the path test use real temporary folders
 * and the real probe instead.
 */
#include "kestrune_update/install_kind.hpp"

#include <gtest/gtest.h>

#include <set>

#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;
using ku::InstallKind;
using ku::OperatingSystem;
using ku::UnsupportedReason;

namespace {

// A file system that holds exactly the given paths, and remembers what was
// asked.
struct FakeProbe {
    // Compared as plain strings, with no tidying of separators or case: a path is found only if
    // the code asks for it spelled exactly as it stands here.
    std::set<std::string> present;
    // Shared, not owned by one object: the probe gets a copy of the pointer, so what it is asked
    // still shows up here after it has been handed on.
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    // The lambda takes its own copy of `present` and a share of `asked`, and no pointer to this
    // object. That lets a probe outlive a temporary FakeProbe, as in the dpkg test below.
    ku::PathProbe probe() const {
        return [present = present, asked = asked](const std::string& path) {
            asked->push_back(path);
            return present.contains(path);
        };
    }
};

}  // namespace

// An asset fits only if package name, version, system, architecture alias and ending all agree,
// whatever the letter case. For example "vorlinth_0.3.16_linux_amd64.deb" fits deb on x86_64,
// because amd64 is an alias of x86_64, but not rpm (wrong ending) and not aarch64 (whose aliases
// are arm64 and aarch64).
TEST(AssetMatches, PicksTheFileOfTheKindAndArchitecture) {
    struct Row {
        std::string asset;
        InstallKind kind;
        std::string arch;
        bool fits;
    };
    const auto nsis = InstallKind::nsis("C:\\v");
    const auto zip = InstallKind::zip("C:\\v");
    const auto app_image = InstallKind::app_image("/opt/v.AppImage");
    // Rows that expect false mostly differ from a fitting one in a single part, so a failure
    // points at the rule that broke. The legacy rows also pin the version: "1" and "0.3.16" pass,
    // while an empty one, "0.3..16" and "v0.3.16" do not. Text after the alias, as in
    // "amd64-extra" or "amd64x", spoils the match, and so does anything after the ending, as in
    // ".deb.sig".
    const std::vector<Row> rows = {
        // current naming
        {"vorlinth_0.3.16_windows_x64-setup.exe", nsis, "x86_64", true},
        {"vorlinth_0.3.16_windows_x64-setup.exe", zip, "x86_64", false},
        {"vorlinth_0.3.16_windows_x64-setup.exe", InstallKind::msi(), "x86_64", false},
        {"vorlinth_0.3.16_windows_x64-setup.exe", nsis, "aarch64", false},
        {"VORLINTH_0.3.16_WINDOWS_X64-SETUP.EXE", nsis, "x86_64", true},
        {"vorlinth_0.3.16_windows_arm64-setup.exe", nsis, "aarch64", true},
        {"vorlinth_0.3.16_windows_x64.msi", InstallKind::msi(), "x86_64", true},
        {"vorlinth_0.3.16_windows_arm64.zip", zip, "aarch64", true},
        {"vorlinth_0.3.16_windows_arm64.zip", zip, "x86_64", false},
        {"Vorlinth_0.3.16_linux_amd64.AppImage", app_image, "x86_64", true},
        {"vorlinth_0.3.16_linux_x86_64.AppImage", app_image, "x86_64", true},
        {"vorlinth_0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", true},
        {"vorlinth_0.3.16_linux_arm64.deb", InstallKind::deb(), "aarch64", true},
        {"vorlinth_0.3.16_linux_aarch64.deb", InstallKind::deb(), "aarch64", true},
        {"vorlinth_0.3.16_linux_amd64.deb", InstallKind::deb(), "aarch64", false},
        {"vorlinth_0.3.16_linux_x86_64.rpm", InstallKind::rpm(), "x86_64", true},
        {"vorlinth_0.3.16_linux_x86_64.rpm", InstallKind::rpm(), "aarch64", false},
        {"vorlinth_0.3.16_linux_amd64.deb", InstallKind::rpm(), "x86_64", false},
        {"vorlinth_0.3.16_linux_amd64.deb.sig", InstallKind::deb(), "x86_64", false},
        {"vorlinth_0.3.16_windows_amd64.deb", InstallKind::deb(), "x86_64", false},  // no "_linux_"
        {"vorlinth_0.3.16_linux_amd64x.deb", InstallKind::deb(), "x86_64", false},   // alias then "x"
        {"vorlinthx_0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", false},
        {"vorlinth-0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", false},
        // "arm64" is no architecture name here, only an alias in file names
        {"vorlinth_0.3.16_linux_arm64.deb", InstallKind::deb(), "arm64", false},
        {"vorlinth_0.3.16_windows_arm64.zip", zip, "arm64", false},
        {"vorlinth_0.3.16_linux_amd64.deb", InstallKind::deb(), "amd64", false},
        {"vorlinth_0.3.16_linux_amd64.deb", InstallKind::unsupported(UnsupportedReason::DevelopmentBuild), "x86_64",
         false},
        // legacy naming
        {"kestrune-ssh_0.3.16_windows_x64-setup.exe", nsis, "x86_64", true},
        {"kestrune-ssh-0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", true},
        {"kestrune-ssh-0.3.16_linux_x86_64.rpm", InstallKind::rpm(), "x86_64", true},
        {"kestrune-ssh-1_linux_arm64.AppImage", app_image, "aarch64", true},
        {"kestrune-ssh_0.3.16_windows_x64.msi", InstallKind::msi(), "x86_64", true},
        {"kestrune-ssh-0.3.16_windows_x64.zip", zip, "x86_64", false},                 // Windows separator is "_"
        {"kestrune-ssh_0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", false},  // Linux's is "-"
        {"kestrune-ssh-0.3.16_linux_amd64-extra.deb", InstallKind::deb(), "x86_64", false},
        {"kestrune-ssh-0.3..16_linux_amd64.deb", InstallKind::deb(), "x86_64", false},
        {"kestrune-ssh-v0.3.16_linux_amd64.deb", InstallKind::deb(), "x86_64", false},
        {"kestrune-ssh-0.3.16_linux_arm64.deb", InstallKind::deb(), "x86_64", false},
        {"kestrune-ssh-_linux_amd64.deb", InstallKind::deb(), "x86_64", false},
        {"KESTRUNE-SSH-0.3.16_LINUX_AMD64.DEB", InstallKind::deb(), "x86_64", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asset + " " + row.arch);
        EXPECT_EQ(ku::asset_matches(row.asset, "vorlinth", row.kind, row.arch), row.fits);
    }
    // The legacy package name given finds the current naming too.
    EXPECT_TRUE(ku::asset_matches("vorlinth_0.3.16_linux_amd64.deb", "Kestrune-SSH", InstallKind::deb(), "x86_64"));
    // A package with no legacy name of its own has "other" in both forms, so both spellings are
    // tried with it: "other_1.0" fits the current naming and, on the next line, "other-1.0" the
    // legacy Linux one.
    EXPECT_TRUE(ku::asset_matches("other_1.0_linux_amd64.deb", "Other", InstallKind::deb(), "x86_64"));
    EXPECT_TRUE(ku::asset_matches("other-1.0_linux_amd64.deb", "Other", InstallKind::deb(), "x86_64"));
}

// The first of the pair is the current name, the second the legacy one, both in lower case. Either
// of the two known names gives the same pair, so a caller need not know which one it holds.
TEST(PackageNameForms, NamesTheCurrentAndLegacyPackage) {
    using Forms = std::pair<std::string, std::string>;
    EXPECT_EQ(ku::package_name_forms("vorlinth"), (Forms{"vorlinth", "kestrune-ssh"}));
    EXPECT_EQ(ku::package_name_forms("VORLINTH"), (Forms{"vorlinth", "kestrune-ssh"}));
    EXPECT_EQ(ku::package_name_forms("Kestrune-SSH"), (Forms{"vorlinth", "kestrune-ssh"}));
    // An unknown name is put in lower case and stands in both places, so code that goes through
    // the pair needs no special case for it.
    EXPECT_EQ(ku::package_name_forms("Other"), (Forms{"other", "other"}));
}

// Plays one probe that finds nothing, to see the full list of questions, and then probes that find
// a single path, to see that one hit is enough.
TEST(DpkgKnowsPackage, LooksForEitherFormWithEachArchitectureEnding) {
    FakeProbe none;
    EXPECT_FALSE(ku::dpkg_knows_package(ku::package_name_forms("vorlinth"), none.probe()));
    // Comparing the whole vector pins the number of questions and their order: the current name
    // before the legacy one, and for either name the plain file before ":amd64" and ":arm64". Only
    // a probe that finds nothing shows the complete list, since a hit may end the search early.
    EXPECT_EQ(*none.asked,
              (std::vector<std::string>{
                  "/var/lib/dpkg/info/vorlinth.list", "/var/lib/dpkg/info/vorlinth:amd64.list",
                  "/var/lib/dpkg/info/vorlinth:arm64.list", "/var/lib/dpkg/info/kestrune-ssh.list",
                  "/var/lib/dpkg/info/kestrune-ssh:amd64.list", "/var/lib/dpkg/info/kestrune-ssh:arm64.list"}));
    for (std::string listed : {"/var/lib/dpkg/info/vorlinth:amd64.list", "/var/lib/dpkg/info/kestrune-ssh.list",
                               "/var/lib/dpkg/info/kestrune-ssh:arm64.list"}) {
        SCOPED_TRACE(listed);
        // The outer braces build the FakeProbe and the inner ones its set with the one path. The
        // object is gone after this statement, which is fine as the probe carries its own copy.
        EXPECT_TRUE(ku::dpkg_knows_package(ku::package_name_forms("vorlinth"), FakeProbe{{listed}}.probe()));
    }
}

// The rows fix which sign wins when several are there. A build tree comes before everything, even
// an AppImage path or a system that is neither Linux nor Windows. On Linux a non-empty AppImage
// path comes next, then dpkg's list, then rpm for programs under /usr. On Windows an uninstaller
// beside the program means NSIS, even in Program Files; without one, Program Files means MSI and
// the per-user programs folder means zip.
TEST(DetectInstallKind, TellsHowThisCopyWasInstalled) {
    struct Row {
        std::string name;
        std::string exe;
        OperatingSystem os;
        std::optional<std::string> app_image;
        std::set<std::string> present;
        InstallKind kind;
    };
    // Put into many rows as a rival sign. Where the row expects something other than deb, as the
    // first one does, it shows that dpkg's answer was overruled; where it expects deb, that the
    // other sign was rightly passed over.
    const std::string dpkg = "/var/lib/dpkg/info/vorlinth:amd64.list";
    const auto dev = InstallKind::unsupported(UnsupportedReason::DevelopmentBuild);
    const std::vector<Row> rows = {
        // Linux
        {"AppImage",
         "/tmp/.mount_x/usr/bin/vorlinth",
         OperatingSystem::Linux,
         "/home/me/Vorlinth.AppImage",
         {dpkg},
         InstallKind::app_image("/home/me/Vorlinth.AppImage")},
        {"APPIMAGE empty", "/usr/bin/vorlinth", OperatingSystem::Linux, "", {dpkg}, InstallKind::deb()},
        {"dpkg lists it with :amd64",
         "/usr/bin/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg},
         InstallKind::deb()},
        {"dpkg lists the legacy name",
         "/opt/vorlinth/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {"/var/lib/dpkg/info/kestrune-ssh.list"},
         InstallKind::deb()},
        {"rpm under /usr",
         "/usr/bin/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {"/usr/bin/rpm"},
         InstallKind::rpm()},
        {"rpm but not under /usr",
         "/opt/vorlinth/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {"/usr/bin/rpm"},
         InstallKind::unsupported(UnsupportedReason::UnknownLinuxPackaging)},
        {"nothing known",
         "/usr/bin/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {},
         InstallKind::unsupported(UnsupportedReason::UnknownLinuxPackaging)},
        // A build folder of CMake's, whatever it is called, and only that.
        {"a CMake build folder",
         "/home/me/vorlinth/build/test/apps/desktop/vorlinth",
         OperatingSystem::Linux,
         "/x.AppImage",
         {dpkg, "/home/me/vorlinth/build/test/apps/desktop/CMakeFiles"},
         dev},
        {"a CMake build folder of another name",
         "/home/me/out/libs/kestrune-update/kestrune-update-tests",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg, "/home/me/out/libs/kestrune-update/CMakeFiles"},
         dev},
        {"a folder named build/test that CMake did not make",
         "/opt/build/test/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg},
         InstallKind::deb()},
        {"CMake's folder above the program's, not beside it",
         "/opt/vorlinth/bin/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg, "/opt/vorlinth/CMakeFiles"},
         InstallKind::deb()},
        {"another tool's build tree",
         "/src/v/target/debug/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg},
         dev},
        {"a cross build tree",
         "/src/v/target/x86_64-unknown-linux-gnu/release/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg},
         dev},
        {"a folder named build alone",
         "/opt/build/vorlinth",
         OperatingSystem::Linux,
         std::nullopt,
         {dpkg},
         InstallKind::deb()},
        // Windows
        {"per-user programs with an uninstaller",
         "C:\\Users\\me\\AppData\\Local\\Programs\\Vorlinth\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"C:\\Users\\me\\AppData\\Local\\Programs\\Vorlinth\\uninstall.exe"},
         InstallKind::nsis("C:\\Users\\me\\AppData\\Local\\Programs\\Vorlinth")},
        {"per-user programs without one",
         "C:\\Users\\me\\AppData\\Local\\Programs\\Vorlinth\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {},
         InstallKind::zip("C:\\Users\\me\\AppData\\Local\\Programs\\Vorlinth")},
        {"Program Files",
         "C:\\Program Files\\Vorlinth\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {},
         InstallKind::msi()},
        {"Program Files (x86)",
         "C:\\Program Files (x86)\\Vorlinth\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {},
         InstallKind::msi()},
        {"an uninstaller wins over Program Files",
         "C:\\Program Files\\Vorlinth\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"C:\\Program Files\\Vorlinth\\uninstall.exe"},
         InstallKind::nsis("C:\\Program Files\\Vorlinth")},
        {"target and release written with back-slashes",
         "C:\\src\\v\\target\\release\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"C:\\src\\v\\target\\release\\uninstall.exe"},
         dev},
        {"a CMake build folder with back-slashes",
         "D:\\V\\out\\apps\\desktop\\vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"D:\\V\\out\\apps\\desktop\\uninstall.exe", "D:\\V\\out\\apps\\desktop\\CMakeFiles"},
         dev},
        {"forward slashes on Windows",
         "C:/Tools/Vorlinth/vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"C:/Tools/Vorlinth\\uninstall.exe"},
         InstallKind::nsis("C:/Tools/Vorlinth")},
        {"no folder at all",
         "vorlinth.exe",
         OperatingSystem::Windows,
         std::nullopt,
         {"uninstall.exe"},
         InstallKind::nsis("")},
        // others
        {"another system",
         "/Applications/Vorlinth.app/Contents/MacOS/vorlinth",
         OperatingSystem::Other,
         std::nullopt,
         {dpkg},
         InstallKind::unsupported(UnsupportedReason::UnsupportedSystem)},
        {"a build tree on another system",
         "/Users/me/v/target/debug/vorlinth",
         OperatingSystem::Other,
         std::nullopt,
         {},
         dev},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only `present` is given, so `asked` takes its default and a row never sees the questions
        // of the one before.
        FakeProbe fake{row.present};
        EXPECT_EQ(ku::detect_install_kind(row.exe, row.os, row.app_image, "vorlinth", fake.probe()), row.kind);
    }
}

// Holds only where the tests are built for Linux and not run from a store install; the Windows
// rows above do not depend on this, as they pass their system in.
TEST(DetectInstallKind, ThisBuildRunsTheLinuxRules) {
    EXPECT_EQ(ku::current_operating_system(), OperatingSystem::Linux);
    EXPECT_FALSE(ku::is_store_install());
}

// The test program itself lies where CMake built it, as the programs of a
// development build do; a copy elsewhere does not.
TEST(RunningFromCmakeBuild, TheTestProgramIsInItsBuildFolderAndACopyElsewhereIsNot) {
    EXPECT_TRUE(ku::running_from_cmake_build());
    test_support::TempDir dir{"kestrune-cmake-build"};
    // No file is made at this path. The check looks at what lies beside the program, so the path
    // alone will do, and the same path can give both answers below.
    const std::string copy = (dir / "vorlinth").string();
    EXPECT_FALSE(ku::beside_cmake_build_files(copy, OperatingSystem::Linux, ku::path_exists));
    // The one change between the two checks, so it must be this folder that turns the answer from
    // false to true.
    std::filesystem::create_directories(dir / "CMakeFiles");
    EXPECT_TRUE(ku::beside_cmake_build_files(copy, OperatingSystem::Linux, ku::path_exists));
    EXPECT_FALSE(ku::beside_cmake_build_files("", OperatingSystem::Linux, ku::path_exists)) << "no path, no build";
}

// The text is trimmed and its case ignored, but it must then be a whole known word: " deb\n" is
// deb, "debs" and "app image" are nothing.
TEST(ParseInstallKind, ReadsAForcedKind) {
    const std::string exe = "/opt/vorlinth/bin/vorlinth";
    // The program's path fills in what the word cannot say: nsis and zip get its folder,
    // "/opt/vorlinth/bin", while AppImage gets the path of the program file itself. The other
    // kinds carry no path.
    const std::vector<std::pair<std::string, std::optional<InstallKind>>> rows = {
        {"nsis", InstallKind::nsis("/opt/vorlinth/bin")},
        {"MSI", InstallKind::msi()},
        {"zip", InstallKind::zip("/opt/vorlinth/bin")},
        {" deb\n", InstallKind::deb()},
        {"Rpm", InstallKind::rpm()},
        {"  AppImage  ", InstallKind::app_image(exe)},
        {"exe", std::nullopt},
        {"", std::nullopt},
        {"app image", std::nullopt},
        {"debs", std::nullopt},
    };
    for (const auto& [text, kind] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ku::parse_install_kind(text, exe), kind);
    }
    // A program path without a separator has no folder part, so the kind gets an empty one instead
    // of being refused.
    EXPECT_EQ(ku::parse_install_kind("zip", "vorlinth"), InstallKind::zip(""));
}

// A link counts as what it points to, so a link to nothing is a missing path. The final check with
// the real probe relies on the temporary folder lying outside /usr: there even a machine that has
// rpm gives no rpm install, and the made-up package name keeps dpkg from knowing it.
TEST(PathExists, ReadsTheMetadataThroughLinks) {
    test_support::TempDir dir;
    test_support::write_file(dir / "file", "x");
    std::filesystem::create_symlink(dir / "file", dir / "link");
    // The target "gone" is never created; making a symbolic link does not need its target to
    // exist.
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_TRUE(ku::path_exists((dir / "file").string()));
    EXPECT_TRUE(ku::path_exists(dir.path().string()));
    EXPECT_TRUE(ku::path_exists((dir / "link").string()));
    EXPECT_FALSE(ku::path_exists((dir / "dangling").string()));
    EXPECT_FALSE(ku::path_exists((dir / "missing").string()));
    // The real probe runs the Linux rules on this machine's own files.
    EXPECT_EQ(ku::detect_install_kind((dir / "vorlinth").string(), OperatingSystem::Linux, std::nullopt,
                                      "vorlinth-test-package-nobody-installs", ku::path_exists),
              InstallKind::unsupported(UnsupportedReason::UnknownLinuxPackaging));
}

/*
 * Checks how a downloaded package and an install kind are turned into the step that installs it.
 * The expected plans are written out in full and compared as whole values, errors included, so a
 * changed argument, its place or a message's wording fails a row. A fake probe decides which
 * system tools are there, and nothing is run. The second test looks only at how a relative package
 * path is passed on.
 */
#include "kestrune_update/install_plan.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ku = kestrune_update;

namespace {

// A probe that finds exactly the listed paths.
ku::PathProbe install_plan_probe(std::set<std::string> present) {
    // The set is moved into the lambda, so the probe owns its paths and stays usable after this
    // function has returned.
    return [present = std::move(present)](const std::string& path) { return present.contains(path); };
}

}  // namespace

// The release's record of the package: the privileged side checks its copy
// against these.
const ku::ReleaseAsset kPlanAsset{.name = "vorlinth_0.3.16_linux_amd64.deb",
                                  .browser_download_url = "https://service.vorlinth.invalid/releases/ssh-v0.3.16/x.deb",
                                  .size = 4096,
                                  .digest = std::string(64, 'a')};

// pkexec and the package manager appear by absolute path, since both are looked for with the probe
// and not through PATH. A package kind without pkexec is denied, whatever managers there are.
TEST(BuildInstallPlan, PackagesGoThroughPkexecByItsPathWithTheirManagerByItsPath) {
    const std::filesystem::path package = "/home/u/.config/vorlinth/updates/vorlinth_0.3.16_linux_amd64.deb";
    const std::string file = package.string();
    struct Row {
        std::string name;
        ku::InstallKind kind;
        std::set<std::string> present;
        ku::UpdateResult<ku::InstallPlan> plan;
    };
    // Builds the plan expected for a package kind. Only pkexec's path, the name of root's copy and
    // the installer's command differ between rows.
    const auto command = [&](std::string pkexec, std::string copy,
                             std::vector<std::string> installer) -> ku::UpdateResult<ku::InstallPlan> {
        // With `sh -c` the word after the script becomes $0, so "vorlinth-install" is only a name.
        // The script's own arguments start after it: $1 the package, $2 its size, $3 its SHA-256,
        // $4 the name of the copy.
        std::vector<std::string> args{"/bin/sh",     "-c",           std::string(ku::privileged_install_script()),
                                      "vorlinth-install", file, "4096", std::string(64, 'a'), std::move(copy)};
        // The installer goes last because its length varies: two words for dpkg or rpm, three for
        // apt-get or dnf.
        args.insert(args.end(), installer.begin(), installer.end());
        return ku::InstallPlan{ku::InstallPlan::Command{
            std::move(pkexec), std::move(args),
            {{ku::kInstallCopySizeDiffers, "the package root copied differs in size from the release"},
             {ku::kInstallCopyDigestDiffers, "the package root copied differs in SHA-256 from the release"}}}};
    };
    // /usr/bin/pkexec is taken before /bin/pkexec when both are there. The fallbacks are dpkg for
    // deb and rpm for RPM, and an apt-get on the system does not change the RPM case. An AppImage
    // needs none of these tools, so its probe finds nothing. The Windows kinds are refused even
    // with pkexec there.
    const std::vector<Row> rows = {
        {"Debian, /bin/pkexec only, no apt-get",
         ku::InstallKind::deb(),
         {"/bin/pkexec"},
         command("/bin/pkexec", "package.deb", {"/usr/bin/dpkg", "-i"})},
        {"Debian with apt-get",
         ku::InstallKind::deb(),
         {"/usr/bin/pkexec", "/bin/pkexec", "/usr/bin/apt-get"},
         command("/usr/bin/pkexec", "package.deb", {"/usr/bin/apt-get", "install", "-y"})},
        {"RPM with dnf",
         ku::InstallKind::rpm(),
         {"/usr/bin/pkexec", "/usr/bin/dnf"},
         command("/usr/bin/pkexec", "package.rpm", {"/usr/bin/dnf", "install", "-y"})},
        {"RPM without dnf",
         ku::InstallKind::rpm(),
         {"/usr/bin/pkexec", "/usr/bin/apt-get"},
         command("/usr/bin/pkexec", "package.rpm", {"/usr/bin/rpm", "-U"})},
        {"Debian without pkexec",
         ku::InstallKind::deb(),
         {"/usr/bin/apt-get", "/usr/bin/dnf"},
         std::unexpected(ku::UpdateError::denied("pkexec not found"))},
        {"RPM without pkexec",
         ku::InstallKind::rpm(),
         {"/usr/bin/dnf"},
         std::unexpected(ku::UpdateError::denied("pkexec not found"))},
        {"AppImage",
         ku::InstallKind::app_image("/opt/VORLINTH.AppImage"),
         {},
         ku::InstallPlan{ku::InstallPlan::ReplaceFile{package, "/opt/VORLINTH.AppImage"}}},
        {"unsupported",
         ku::InstallKind::unsupported(ku::UnsupportedReason::DevelopmentBuild),
         {"/usr/bin/pkexec"},
         std::unexpected(ku::UpdateError::unsupported_install())},
        {"NSIS",
         ku::InstallKind::nsis("C:\\VORLINTH"),
         {"/usr/bin/pkexec"},
         std::unexpected(ku::UpdateError::unsupported_install())},
        {"MSI", ku::InstallKind::msi(), {}, std::unexpected(ku::UpdateError::unsupported_install())},
        {"zip", ku::InstallKind::zip("C:\\VORLINTH"), {}, std::unexpected(ku::UpdateError::unsupported_install())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ku::build_install_plan(package, kPlanAsset, row.kind, install_plan_probe(row.present)), row.plan);
    }
}

// apt-get reads a bare file name as the name of a package in the configured
// repositories: what reaches it is always an absolute path.
TEST(BuildInstallPlan, ARelativePackagePathIsMadeAbsolute) {
    const auto plan = ku::build_install_plan("updates/vorlinth_0.3.16_linux_amd64.deb", kPlanAsset,
                                             ku::InstallKind::deb(),
                                             install_plan_probe({"/usr/bin/pkexec", "/usr/bin/apt-get"}));
    ASSERT_TRUE(plan);
    const auto& command = std::get<ku::InstallPlan::Command>(plan->step);
    // Eight fixed arguments and the three words of "apt-get install -y" make 11. Stopping here on
    // another count keeps the index below within the vector.
    ASSERT_EQ(command.args.size(), 11u);
    // Index 4 is the package path, after the shell, "-c", the script and the script's name. It is
    // resolved against the current folder, and the file need not exist for that.
    EXPECT_EQ(command.args[4], (std::filesystem::current_path() / "updates/vorlinth_0.3.16_linux_amd64.deb").string());
}

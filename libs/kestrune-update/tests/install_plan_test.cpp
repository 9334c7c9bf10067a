#include "kestrune_update/install_plan.hpp"

#include <gtest/gtest.h>

#include <set>

namespace ku = kestrune_update;

namespace {

// A probe that finds exactly the listed paths.
ku::PathProbe install_plan_probe(std::set<std::string> present) {
    return [present = std::move(present)](const std::string& path) { return present.contains(path); };
}

}  // namespace

TEST(BuildInstallPlan, PackagesGoThroughPkexecWithTheirManager) {
    const std::filesystem::path package = "/home/u/.config/vorlinth/updates/vorlinth_0.3.16_linux_amd64.deb";
    const std::string file = package.string();
    struct Row {
        std::string name;
        ku::InstallKind kind;
        std::set<std::string> present;
        ku::UpdateResult<ku::InstallPlan> plan;
    };
    const auto command = [](std::vector<std::string> args) -> ku::UpdateResult<ku::InstallPlan> {
        return ku::InstallPlan{ku::InstallPlan::Command{"pkexec", std::move(args)}};
    };
    const std::vector<Row> rows = {
        {"Debian, /bin/pkexec only, no apt-get",
         ku::InstallKind::deb(),
         {"/bin/pkexec"},
         command({"dpkg", "-i", file})},
        {"Debian with apt-get",
         ku::InstallKind::deb(),
         {"/usr/bin/pkexec", "/usr/bin/apt-get"},
         command({"apt-get", "install", "-y", file})},
        {"RPM with dnf",
         ku::InstallKind::rpm(),
         {"/usr/bin/pkexec", "/usr/bin/dnf"},
         command({"dnf", "install", "-y", file})},
        {"RPM without dnf",
         ku::InstallKind::rpm(),
         {"/usr/bin/pkexec", "/usr/bin/apt-get"},
         command({"rpm", "-U", file})},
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
        EXPECT_EQ(ku::build_install_plan(package, row.kind, install_plan_probe(row.present)), row.plan);
    }
}

// apt-get reads a bare file name as the name of a package in the configured
// repositories: what reaches it is always an absolute path.
TEST(BuildInstallPlan, ARelativePackagePathIsMadeAbsolute) {
    const auto plan = ku::build_install_plan("updates/vorlinth_0.3.16_linux_amd64.deb", ku::InstallKind::deb(),
                                             install_plan_probe({"/usr/bin/pkexec", "/usr/bin/apt-get"}));
    ASSERT_TRUE(plan);
    const auto& command = std::get<ku::InstallPlan::Command>(plan->step);
    ASSERT_EQ(command.args.size(), 4u);
    EXPECT_EQ(command.args[3], (std::filesystem::current_path() / "updates/vorlinth_0.3.16_linux_amd64.deb").string());
}

/*
 * Checks that an SFTP session can run over a logged-in SSH session: where it starts, that it stays
 * below its root, and that a second one can come and go beside it. A last test opens one on an SSH
 * session without a connection and expects the SSH error to come through.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "channels/session_fixture.hpp"
#include "vorlinth_sftp/root_session.hpp"

namespace vorlinth_sftp {
namespace {

class SftpOverSsh : public vorlinth_ssh::testing::LoggedInSession {};

TEST_F(SftpOverSsh, OpensOnTheLoginFolderAndWorksThroughTheChannel) {
    vorlinth_ssh::SshSession ssh(std::move(hop_));
    auto opened = wait(SftpRootSession::open(ssh));
    ASSERT_TRUE(opened) << opened.error().message();
    // The test server's SFTP sessions start in its shells' home.
    const std::string home = std::filesystem::canonical(sshd_->shell_home()).string();
    EXPECT_EQ(opened->root(), home);
    EXPECT_TRUE(opened->client().extensions().limits);

    auto listed = wait(opened->list_directory(".", true));
    ASSERT_TRUE(listed) << listed.error().message();
    auto above = wait(opened->resolve_existing(".."));
    // At the root of the file system, .. is the root itself, so it leads nowhere outside and the
    // refusal cannot be expected.
    if (home != "/") {
        ASSERT_FALSE(above);
        EXPECT_EQ(above.error().kind, SftpErrorKind::PathOutsideRoot);
    }
    // Two sessions share one SSH connection.
    auto second = wait(SftpRootSession::open(ssh));
    ASSERT_TRUE(second) << second.error().message();
    EXPECT_TRUE(wait(second->close()));
    // Closing the second session must leave the first one working.
    EXPECT_TRUE(wait(opened->resolve_existing(".")));
    EXPECT_TRUE(wait(opened->close()));
}

TEST(SftpOverSshWithoutConnection, FailsAsAnSshError) {
    vorlinth_ssh::Runtime runtime;
    vorlinth_ssh::SshSession empty;
    auto opened = asio::co_spawn(runtime.io(), SftpRootSession::open(empty), asio::use_future).get();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, SftpErrorKind::Ssh);
    EXPECT_EQ(opened.error().message(), opened.error().ssh->message());
}

}  // namespace
}  // namespace vorlinth_sftp

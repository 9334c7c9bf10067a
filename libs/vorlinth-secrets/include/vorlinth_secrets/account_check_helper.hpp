#pragma once

#ifndef _WIN32
#include <filesystem>
#include <optional>

namespace vorlinth_secrets {

// The program that runs the PAM check. PAM loads modules, looks up users and
// writes to the system log, none of which is safe in a forked copy of a
// process with other threads; a program of its own starts clean.
inline constexpr const char* kAccountCheckHelperName = "vorlinth-account-check";

// The helper installed beside the running program, or nothing when this
// program's own path cannot be read.
std::optional<std::filesystem::path> installed_account_check_helper();

// The helper's whole run: the password comes on standard input (never in
// its arguments or environment, which other users' tools can read), the
// user is always the account it runs as; the exit code says the result.
int account_check_helper_main();

// Exit codes of the helper. Only the pass counts; every other ending (a
// crash, a kill, another code) is a refusal.
inline constexpr int kAccountCheckPassed = 73;
inline constexpr int kAccountCheckRefused = 74;

// The longest password the helper reads; a longer one is refused unread so
// the caller's write into the pipe can never block.
inline constexpr std::size_t kAccountCheckMaxPassword = 4096;

}  // namespace vorlinth_secrets
#endif

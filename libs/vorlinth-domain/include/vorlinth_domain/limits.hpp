#pragma once

#include <cstddef>
#include <cstdint>

// The limits of the domain rules. Error messages that name a limit are
// formatted from these same constants, so a rule and its message never drift.
namespace vorlinth_domain::limits {

// Tags
inline constexpr std::size_t kTagNameMaxChars = 40;
inline constexpr std::size_t kMaxTagsPerEntity = 32;

// Vaults and team members
inline constexpr std::size_t kVaultNameMaxChars = 80;
inline constexpr std::size_t kMemberEmailMaxBytes = 254;

// Identities
inline constexpr std::size_t kIdentityFieldMaxChars = 80;
inline constexpr std::size_t kAgentFingerprintBytes = 50;
inline constexpr std::size_t kAgentFingerprintDigestChars = 43;
inline constexpr std::size_t kIssuerAddressMinBytes = 8;
inline constexpr std::size_t kIssuerAddressMaxBytes = 512;
inline constexpr std::size_t kIssuerPathMaxBytes = 128;  // mount and role
inline constexpr std::size_t kIssuerTtlMaxBytes = 16;

// Environment profiles
inline constexpr std::size_t kEnvironmentMaxEntries = 64;
inline constexpr std::size_t kEnvironmentNameMaxBytes = 64;
inline constexpr std::size_t kEnvironmentValueMaxBytes = 4096;

// Hosts and groups
inline constexpr std::size_t kMaxJumpHosts = 8;
inline constexpr std::size_t kTmuxSessionNameMaxBytes = 64;
inline constexpr std::size_t kSftpStartPathMaxBytes = 4096;

// Snippets
inline constexpr std::size_t kSnippetNameMaxChars = 80;
inline constexpr std::size_t kSnippetDescriptionMaxChars = 500;
inline constexpr std::size_t kSnippetScriptMaxBytes = 61440;
inline constexpr std::size_t kPlaceholderNameMaxChars = 64;
inline constexpr std::size_t kSnippetMaxVariables = 32;
inline constexpr std::size_t kSnippetVariableLabelMaxChars = 80;
inline constexpr std::size_t kSnippetDefaultValueMaxBytes = 16384;
inline constexpr std::size_t kSnippetMaxChoiceOptions = 32;
inline constexpr std::size_t kSnippetChoiceOptionMaxChars = 200;

// Session logs
inline constexpr std::uint16_t kSessionLogRetentionMaxDays = 365;
inline constexpr std::uint16_t kSessionLogMaxEntries = 500;
inline constexpr std::size_t kSessionLogCommentMaxChars = 2000;

// Serial connections
inline constexpr std::size_t kSerialPortNameMaxBytes = 260;
inline constexpr std::uint32_t kSerialBaudMax = 12'000'000;
inline constexpr std::uint64_t kSerialOpenTimeoutMinMs = 100;
inline constexpr std::uint64_t kSerialOpenTimeoutMaxMs = 60'000;

}  // namespace vorlinth_domain::limits

/*
 * Pins the user-visible texts of the exchange and sync errors, so that a changed wording fails
 * here first. The first test walks a table with one row for each exchange error kind, in the order
 * of the enum, and compares both kind and message. The second samples sync errors whose text
 * carries a number, an address or the message of a wrapped error.
 */
#include "vorlinth_exchange/exchange_error.hpp"

#include <gtest/gtest.h>

using namespace vorlinth_exchange;
using Kind = ExchangeError::Kind;

namespace {

TEST(ExchangeErrorTexts, EveryCaseHasItsText) {
    // A row's position is part of the test: TooLarge stands at index 3, so its enum value must be
    // 3. A new kind needs its row at the matching place. The first three rows are errors of other
    // types, which convert into their own kinds.
    const std::vector<std::pair<ExchangeError, std::string>> rows = {
        {vorlinth_domain::IoError::from_errno(ENOENT), "No such file or directory (os error 2)"},
        {vorlinth_storage::StorageError::locked(), vorlinth_storage::StorageError::locked().message()},
        {SyncError(SyncError::Kind::WeakPassphrase), "sync passphrase must contain at least 12 characters"},
        {Kind::TooLarge, "exchange file exceeds the 64 MiB safety limit"},
        {Kind::TooManyLines, "exchange text contains more than 100,000 lines"},
        {Kind::TooManyHosts, "exchange import contains more than 10,000 hosts"},
        {ExchangeError::invalid_quoting(7), "OpenSSH config line 7 has invalid quoting"},
        {ExchangeError::invalid_port(9), "OpenSSH config line 9 has an invalid port"},
        {Kind::ReplaceRequired,
         "import would replace or collide with existing metadata; explicit resolution is required"},
        {Kind::DestinationExists, "export destination already exists; explicit overwrite is required"},
        {Kind::InvalidUtf8, "exchange file is not valid UTF-8 text"},
        {Kind::UnsafeExportValue, "export contains an unsafe control character"},
        {CsvError{3}, "CSV record starting at line 3 ends inside a quoted field"},
        {ExchangeError::missing_csv_column("name"), "CSV is missing required column `name`"},
        {ExchangeError::secret_csv_column("api key"),
         "CSV contains credential column `api key`; secrets must never be imported from CSV"},
        {ExchangeError::missing_moba_xterm_column("Host"), "MobaXterm CSV is missing required column `Host`"},
        {ExchangeError::missing_secure_crt_column("Name"), "SecureCRT CSV is missing required column `Name`"},
        {Kind::InvalidPuttyRegistry, "PuTTY input is not a supported Windows Registry export"},
        {Kind::InvalidPuttyEncoding, "PuTTY Registry export has invalid UTF-8 or UTF-16 encoding"},
        {Kind::PuttySessionsUnavailable, "PuTTY saved sessions were not found for the current Windows user"},
        {Kind::UnsupportedPlatform, "live PuTTY Registry discovery is supported only on Windows"},
        {Kind::InvalidSelection, "import selection must contain only unique Host IDs from the reviewed preview"},
        {ExchangeError::missing_selected_jump("app", "bastion"),
         "selected OpenSSH Host `app` requires ProxyJump Host `bastion` to remain selected"},
    };
    // MissingSelectedJump has to stay the last kind, because its value plus one is taken as the
    // number of kinds. A kind inserted before it without a row makes the count differ and stops
    // the test before the loop.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Kind::MissingSelectedJump) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Comparing the kind with the index catches two swapped rows, which the message check
        // alone would let through.
        EXPECT_EQ(static_cast<std::size_t>(rows[i].first.kind()), i);
        EXPECT_EQ(rows[i].first.message(), rows[i].second);
    }
    // The line number can also be read back as a value, not just as part of the text.
    EXPECT_EQ(ExchangeError::invalid_port(9).line(), 9u);
}

TEST(ExchangeErrorTexts, SyncErrorsCarryTheirNumbersAndTexts) {
    EXPECT_EQ(SyncError::unsupported_envelope(2).message(), "unsupported sync envelope schema 2");
    EXPECT_EQ(SyncError::unsupported_payload(26).message(), "unsupported synced vault schema 26");
    EXPECT_EQ(SyncError::different_remote("sftp://h/x").message(),
              "sync state belongs to a different remote: sftp://h/x");
    EXPECT_EQ(SyncError(SyncError::Kind::InvalidKdfParameters).message(), "invalid Argon2 parameters in sync envelope");
    EXPECT_EQ(SyncError(SyncError::Kind::RemoteTooLarge).message(),
              "remote sync data is larger than the 64 MiB safety limit");
    EXPECT_EQ(SyncError(SyncError::Kind::MalformedEnvelope).message(), "remote sync data is malformed");
    // A JSON error must pass through with its message unchanged, so the expected text comes from
    // an equal JsonError and its wording is not fixed here.
    EXPECT_EQ(SyncError(vorlinth_domain::JsonError{"missing field `nonce`", 3, 1}).message(),
              vorlinth_domain::JsonError({"missing field `nonce`", 3, 1}).message());
}

}  // namespace

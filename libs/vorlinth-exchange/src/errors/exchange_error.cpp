/*
 * Builds the user-facing text of import and export errors from a kind and a variant that carries
 * its detail. The two must agree: most kinds with a detail read it with std::get, which throws if
 * the variant holds another type. Whoever constructs an error therefore has to store the type that
 * its case here expects.
 */
#include "vorlinth_exchange/exchange_error.hpp"

#include <fmt/format.h>

namespace vorlinth_exchange {

// Names the line where the record starts, because an unclosed quote swallows the lines after it up
// to the end of the text, and the end would say little about the cause.
std::string CsvError::message() const {
    return fmt::format("CSV record starting at line {} ends inside a quoted field", line);
}

// Returns 0 when the error carries no line number, so it never throws, unlike the std::get calls
// below.
std::uint64_t ExchangeError::line() const {
    const auto* line = std::get_if<std::uint64_t>(&detail_);
    return line ? *line : 0;
}

std::string ExchangeError::message() const {
    // A lambda, so that the variant is read only in the cases that hold a string; reading it up
    // front would throw for the others.
    const auto text = [&] { return std::get<std::string>(detail_); };
    switch (kind_) {
        case Kind::Io:
            return std::get<vorlinth_domain::IoError>(detail_).message();
        case Kind::Storage:
            return std::get<vorlinth_storage::StorageError>(detail_).message();
        case Kind::Sync:
            return std::get<SyncError>(detail_).message();
        case Kind::TooLarge:
            // The limits in this and the next two messages are written out and not taken from the
            // constants, so a changed limit needs a changed text.
            return "exchange file exceeds the 64 MiB safety limit";
        case Kind::TooManyLines:
            return "exchange text contains more than 100,000 lines";
        case Kind::TooManyHosts:
            return "exchange import contains more than 10,000 hosts";
        case Kind::InvalidQuoting:
            return fmt::format("OpenSSH config line {} has invalid quoting", line());
        case Kind::InvalidPort:
            return fmt::format("OpenSSH config line {} has an invalid port", line());
        case Kind::ReplaceRequired:
            return "import would replace or collide with existing metadata; explicit resolution is required";
        case Kind::DestinationExists:
            return "export destination already exists; explicit overwrite is required";
        case Kind::InvalidUtf8:
            return "exchange file is not valid UTF-8 text";
        case Kind::UnsafeExportValue:
            // The host label is optional for this kind, hence get_if with a general message as the
            // fallback.
            if (const auto* host = std::get_if<std::string>(&detail_))
                return fmt::format("export contains an unsafe control character in host {}", *host);
            return "export contains an unsafe control character";
        case Kind::Csv:
            return std::get<CsvError>(detail_).message();
        case Kind::MissingCsvColumn:
            return fmt::format("CSV is missing required column `{}`", text());
        case Kind::SecretCsvColumn:
            return fmt::format("CSV contains credential column `{}`; secrets must never be imported from CSV", text());
        case Kind::MissingMobaXtermColumn:
            return fmt::format("MobaXterm CSV is missing required column `{}`", text());
        case Kind::MissingSecureCrtColumn:
            return fmt::format("SecureCRT CSV is missing required column `{}`", text());
        case Kind::InvalidPuttyRegistry:
            return "PuTTY input is not a supported Windows Registry export";
        case Kind::InvalidPuttyEncoding:
            return "PuTTY Registry export has invalid UTF-8 or UTF-16 encoding";
        case Kind::PuttySessionsUnavailable:
            return "PuTTY saved sessions were not found for the current Windows user";
        case Kind::UnsupportedPlatform:
            return "live PuTTY Registry discovery is supported only on Windows";
        case Kind::InvalidSelection:
            return "import selection must contain only unique Host IDs from the reviewed preview";
        case Kind::MissingSelectedJump: {
            // The order in the pair matters: first the host that was selected, then the jump host
            // it needs.
            const auto& [host, jump] = std::get<std::pair<std::string, std::string>>(detail_);
            return fmt::format("selected OpenSSH Host `{}` requires ProxyJump Host `{}` to remain selected", host,
                               jump);
        }
    }
    // Reached only if kind_ holds none of the listed values. The switch has no default, which lets
    // the compiler warn about a kind added without a message.
    return {};
}

}  // namespace vorlinth_exchange

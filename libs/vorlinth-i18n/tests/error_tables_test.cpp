// Every case of every error type that has a message table gets a sentence
// with its Korean and English rows. The cases are counted from the types
// themselves, so a case added to a type fails here, naming the type and the
// case, until its row is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_i18n {
namespace {

// ---- Counting a type's cases ----

// g++ names a value that is an enumerator by its name and any other value as
// a cast, "(Type)7".
template <auto Value>
constexpr bool names_an_enumerator() {
    // The signature text carries the template argument, so it ends in something like "Value =
    // Kind::Io" for an enumerator and "Value = (Kind)7" for any other value. The search runs from
    // the end to find the argument list rather than an earlier match.
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::size_t at = signature.rfind("Value = ");
    // A compiler that spells the signature another way stops the build here, instead of letting
    // the next line read an unrelated character.
    static_assert(at != std::string_view::npos);
    // The 8 is the length of "Value = ", so this looks at the first character of the value: a name
    // gives true, an opening parenthesis gives false.
    return signature[at + 8] != '(';
}

// The enumerators from 0 upward, up to the first value that is none.
template <typename Enum, std::size_t N = 0>
constexpr std::size_t enumerator_count() {
    // Each step instantiates the template for the next value, and this limit ends the recursion.
    // Counting stops at the first gap too: enumerators 0, 1 and 3 give 2, and the one at 3 is
    // never sampled. Error kinds counted this way must therefore run from 0 without holes and stay
    // below 200.
    if constexpr (N >= 200) {
        return N;
    } else if constexpr (!names_an_enumerator<static_cast<Enum>(N)>()) {
        return N;
    } else {
        return enumerator_count<Enum, N + 1>();
    }
}

// These two types state their own number of kinds, which checks the counter at compile time. A gap
// in the values or an unexpected signature spelling shows up as a build error.
static_assert(enumerator_count<vorlinth_domain::ValidationError::Kind>() ==
              vorlinth_domain::ValidationError::kKindCount);
static_assert(enumerator_count<vorlinth_vault_service::VaultError::Kind>() ==
              vorlinth_vault_service::VaultError::kKindCount);

// ---- One error of each case ----

struct Sample {
    // Whatever follows the first space, such as " (case 3)", is detail for failure messages. The
    // tests cut the name there before they compare it with kGenericByChoice.
    std::string name;  // "Type::Case"
    // Hides the error's type, so that samples of unrelated error types fit in one vector.
    std::function<std::optional<LocalizedText>()> localize;
};

// The closure owns the error, so a sample stays valid after its builder returns. The error must be
// copyable, as std::function requires. The localize_error overload is chosen here, at compile
// time, but runs only when a test calls localize.
template <typename Error>
Sample sample(std::string name, Error error) {
    return {std::move(name), [error = std::move(error)] { return localize_error(error); }};
}

vorlinth_domain::IoError not_found() {
    return vorlinth_domain::IoError::from_errno(ENOENT);
}

// Kind has to be given explicitly, since it can't be deduced from the arguments. The loop bound
// comes from the enumeration itself, so a kind appended to it is sampled without a change here.
// With type "SftpError", a kind named "Io" at value 2 becomes "SftpError::Io (case 2)".
template <typename Kind, typename Make, typename Name>
void add_each(std::vector<Sample>& out, std::string_view type, Make make, Name name) {
    for (std::size_t i = 0; i < enumerator_count<Kind>(); ++i) {
        const auto kind = static_cast<Kind>(i);
        out.push_back(sample(std::string(type) + "::" + std::string(name(kind)) + " (case " + std::to_string(i) + ")",
                             make(kind)));
    }
}

void add_vault(std::vector<Sample>& out) {
    using vorlinth_vault_service::VaultError;
    using K = VaultError::Kind;
    add_each<K>(
        out, "VaultError",
        [](K kind) {
            // Kinds that wrap another error or carry a value are built from one; the default
            // branch builds the rest from the kind alone. Every branch returns a VaultError
            // because the lambda's return type is deduced and must be the same throughout.
            switch (kind) {
                case K::Validation:
                    return VaultError(
                        vorlinth_domain::ValidationError(vorlinth_domain::ValidationError::Kind::InvalidPort));
                case K::Workspace:
                    return VaultError(
                        vorlinth_domain::WorkspaceError(vorlinth_domain::WorkspaceError::Kind::TooManyTabs));
                case K::Storage:
                    return VaultError(vorlinth_storage::StorageError::locked());
                case K::Io:
                    return VaultError(not_found());
                case K::DuplicateWorkspaceHost:
                    return VaultError::duplicate_workspace_host(vorlinth_domain::Uuid{});
                default:
                    return VaultError(kind);
            }
        },
        [](K kind) { return VaultError::kind_name(kind); });
}

void add_domain(std::vector<Sample>& out) {
    using vorlinth_domain::ValidationError;
    using vorlinth_domain::WorkspaceError;
    add_each<ValidationError::Kind>(
        out, "ValidationError", [](ValidationError::Kind kind) { return ValidationError(kind); },
        [](ValidationError::Kind kind) { return ValidationError::kind_name(kind); });
    add_each<WorkspaceError::Kind>(
        out, "WorkspaceError", [](WorkspaceError::Kind kind) { return WorkspaceError(kind); },
        [](WorkspaceError::Kind kind) { return WorkspaceError::kind_name(kind); });
}

// One error of a storage case; the cases that wrap an error get one.
template <typename Case>
vorlinth_storage::StorageError storage_case() {
    using S = vorlinth_storage::StorageError;
    // The choice is made at compile time, so Case{} is not instantiated for the two wrapping
    // cases. Any other alternative of the variant has to be constructible from empty braces, or it
    // needs a branch of its own.
    if constexpr (std::is_same_v<Case, S::InvalidWorkspace>)
        return S(vorlinth_domain::WorkspaceError(vorlinth_domain::WorkspaceError::Kind::TooManyTabs));
    else if constexpr (std::is_same_v<Case, S::InvalidDomain>)
        return S(vorlinth_domain::ValidationError(vorlinth_domain::ValidationError::Kind::InvalidPort));
    else
        return S(Case{});
}

// The fold over the comma operator pushes one sample per index, from left to right. Variant
// alternatives have no enumerator to name them, so the name is the index followed by the error's
// debug text, and the short name of the first is "StorageError::#0". Each case is built twice,
// once for its name and once for the sample.
template <std::size_t... I>
void add_storage_cases(std::vector<Sample>& out, std::index_sequence<I...>) {
    using V = vorlinth_storage::StorageError::Variant;
    (out.push_back(sample(
         "StorageError::#" + std::to_string(I) + " (" + storage_case<std::variant_alternative_t<I, V>>().debug() + ")",
         storage_case<std::variant_alternative_t<I, V>>())),
     ...);
}

void add_storage(std::vector<Sample>& out) {
    using V = vorlinth_storage::StorageError::Variant;
    // The number of cases comes from the variant, so an alternative added to it is sampled without
    // editing a list.
    add_storage_cases(out, std::make_index_sequence<std::variant_size_v<V>>());
}

void add_ssh(std::vector<Sample>& out) {
    using vorlinth_ssh::SshError;
    using K = vorlinth_ssh::SshErrorKind;
    add_each<K>(
        out, "SshError",
        [](K kind) {
            switch (kind) {
                // This sample nests one SshError inside another, which exercises a message built
                // around a second error.
                case K::ChainHop:
                    return SshError::chain_hop(1, "jump", SshError::timeout("target", 22));
                case K::Connection:
                    return SshError::connection({vorlinth_ssh::ProtocolErrorClass::Other, "kex failed", {}});
                case K::Network:
                    return SshError::network(not_found());
                case K::Io:
                    return SshError::io_failure(not_found());
                case K::MoshServerFailed:
                    return SshError::mosh_server_failed(127);
                default:
                    return SshError::of(kind, "detail");
            }
        },
        [](K kind) { return vorlinth_ssh::kind_name(kind); });
    using vorlinth_ssh::KeyboardInteractiveError;
    // This type tells its cases apart by a flag instead of an enumeration, so both are listed by
    // hand and a further case would have to be added here.
    out.push_back(sample("KeyboardInteractiveError::Cancelled", KeyboardInteractiveError{true, {}}));
    out.push_back(sample("KeyboardInteractiveError::Failed", KeyboardInteractiveError{false, "no terminal"}));
}

void add_sftp(std::vector<Sample>& out) {
    using vorlinth_sftp::SftpError;
    using K = vorlinth_sftp::SftpErrorKind;
    add_each<K>(
        out, "SftpError",
        [](K kind) {
            if (kind == K::Ssh)
                return SftpError::from_ssh(vorlinth_ssh::SshError::of(vorlinth_ssh::SshErrorKind::Cancelled));
            if (kind == K::Io) return SftpError::from_io(not_found());
            return SftpError::of(kind, "/remote/path");
        },
        [](K kind) { return vorlinth_sftp::kind_name(kind); });
}

void add_keys(std::vector<Sample>& out) {
    using vorlinth_ssh::KnownHostsError;
    using vorlinth_ssh::ManagedKeyError;
    using MK = vorlinth_ssh::ManagedKeyErrorKind;
    // The name comes from the debug text of an error built with of(), even for Io. Only the sample
    // itself needs the wrapped cause.
    add_each<MK>(
        out, "ManagedKeyError",
        [](MK kind) { return kind == MK::Io ? ManagedKeyError::io_failure(not_found()) : ManagedKeyError::of(kind); },
        [](MK kind) { return ManagedKeyError::of(kind).debug(); });
    using HK = KnownHostsError::Kind;
    add_each<HK>(
        out, "KnownHostsError", [](HK kind) { return KnownHostsError::of(kind); },
        [](HK kind) { return KnownHostsError::of(kind).debug(); });
}

void add_sessions(std::vector<Sample>& out) {
    using vorlinth_exchange::SyncError;
    using SK = SyncError::Kind;
    // Kept in a variable because it is used twice: to build the sample, and to build the error
    // whose message serves as its name. The naming lambda may hold it by reference, as add_each
    // calls it before returning. Such names can contain spaces, so their short form may be just
    // the first word of the message.
    const auto make_sync = [](SK kind) {
        switch (kind) {
            case SK::Io:
                return SyncError(not_found());
            case SK::Json:
                return SyncError(vorlinth_domain::JsonError{"expected value", 1, 1});
            case SK::Storage:
                return SyncError(vorlinth_storage::StorageError::locked());
            case SK::DifferentRemote:
                return SyncError::different_remote("backup:/sync");
            default:
                return SyncError(kind);
        }
    };
    add_each<SK>(out, "SyncError", make_sync, [&](SK kind) { return make_sync(kind).message(); });

    using vorlinth_exchange::ExchangeError;
    using EK = ExchangeError::Kind;
    // Kinds whose sentence may need a row number, column or host get a sample value through their
    // factory function. A new kind that carries data needs a branch here; one without data is
    // covered by the default.
    const auto make_exchange = [](EK kind) {
        switch (kind) {
            case EK::Io:
                return ExchangeError(not_found());
            case EK::Storage:
                return ExchangeError(vorlinth_storage::StorageError::locked());
            case EK::Sync:
                return ExchangeError(vorlinth_exchange::SyncError(vorlinth_exchange::SyncError::Kind::RemoteMissing));
            case EK::Csv:
                return ExchangeError(vorlinth_exchange::CsvError{3});
            case EK::InvalidQuoting:
                return ExchangeError::invalid_quoting(3);
            case EK::InvalidPort:
                return ExchangeError::invalid_port(3);
            case EK::MissingCsvColumn:
                return ExchangeError::missing_csv_column("name");
            case EK::SecretCsvColumn:
                return ExchangeError::secret_csv_column("password");
            case EK::MissingMobaXtermColumn:
                return ExchangeError::missing_moba_xterm_column("Session type");
            case EK::MissingSecureCrtColumn:
                return ExchangeError::missing_secure_crt_column("Hostname");
            case EK::UnsafeExportValue:
                return ExchangeError::unsafe_export_value("web");
            case EK::MissingSelectedJump:
                return ExchangeError::missing_selected_jump("web", "bastion");
            default:
                return ExchangeError(kind);
        }
    };
    add_each<EK>(out, "ExchangeError", make_exchange, [&](EK kind) { return make_exchange(kind).message(); });
    using vorlinth_cloud::CloudApplyError;
    // These cases are separate types passed to the constructor, with no enumeration to count, so
    // they are written out by hand.
    out.push_back(sample("CloudApplyError::VaultNotFound", CloudApplyError(CloudApplyError::VaultNotFound{})));
    out.push_back(sample("CloudApplyError::Invalid",
                         CloudApplyError(CloudApplyError::Invalid{
                             vorlinth_domain::ValidationError(vorlinth_domain::ValidationError::Kind::InvalidPort)})));

    using vorlinth_serial::SerialError;
    using RK = SerialError::Kind;
    const auto make_serial = [](RK kind) {
        switch (kind) {
            case RK::InvalidSettings:
                return SerialError::invalid_settings("baud");
            case RK::Timeout:
                return SerialError::timeout();
            case RK::Cancelled:
                return SerialError::cancelled();
            case RK::Port:
                return SerialError::port({vorlinth_serial::SerialPortError::Kind::NoDevice, "no such port"});
            case RK::Io:
                return SerialError::io(not_found());
            // Worker leaves the switch and is built by the return below, which also gives the
            // lambda a result on every path. There is no default branch: a new kind without one of
            // its own would be sampled as a Worker error.
            case RK::Worker:
                break;
        }
        return SerialError::worker("stopped");
    };
    add_each<RK>(out, "SerialError", make_serial, [&](RK kind) { return make_serial(kind).debug(); });

    using vorlinth_local::LocalTerminalError;
    using LK = LocalTerminalError::Kind;
    const auto make_local = [](LK kind) {
        switch (kind) {
            case LK::UnsupportedProfile:
                return LocalTerminalError::unsupported_profile(vorlinth_local::LocalShellProfile::Posix);
            case LK::Pty:
                return LocalTerminalError::pty("openpty failed");
            case LK::Io:
                return LocalTerminalError::io(not_found());
            default:
                return LocalTerminalError::of(kind);
        }
    };
    add_each<LK>(out, "LocalTerminalError", make_local, [&](LK kind) { return make_local(kind).debug(); });
}

void add_secrets_and_reports(std::vector<Sample>& out) {
    using vorlinth_secrets::AppLockError;
    using vorlinth_secrets::SecretStoreError;
    out.push_back(sample("SecretStoreError::Keyring", SecretStoreError::keyring("no session bus")));
    out.push_back(sample("SecretStoreError::Unavailable",
                         SecretStoreError::unavailable("Cannot autolaunch D-Bus without X11 $DISPLAY")));
    using AK = AppLockError::Kind;
    const auto make_lock = [](AK kind) {
        return kind == AK::Store ? AppLockError(SecretStoreError::keyring("locked")) : AppLockError(kind);
    };
    add_each<AK>(out, "AppLockError", make_lock, [&](AK kind) { return make_lock(kind).debug(); });

    using vorlinth_diagnostics::DiagnosticsError;
    // Here the enumeration is itself the error type, so it serves as Kind and the maker returns
    // its argument unchanged.
    add_each<DiagnosticsError>(
        out, "DiagnosticsError", [](DiagnosticsError e) { return e; },
        [](DiagnosticsError e) { return vorlinth_diagnostics::message(e); });
}

// Counting finds new cases only within the types listed by these functions. A new error type has
// to be added to one of them, or to a new function called here, before the tests see it.
std::vector<Sample> every_case() {
    std::vector<Sample> out;
    add_vault(out);
    add_domain(out);
    add_storage(out);
    add_ssh(out);
    add_sftp(out);
    add_keys(out);
    add_sessions(out);
    add_secrets_and_reports(out);
    return out;
}

// ---- The checks ----

constexpr std::string_view kGeneric = "작업을 마치지 못했습니다.\n{0}";

// Cases that have no sentence of their own in the catalogue and show the
// generic one with their own message.
const std::set<std::string_view> kGenericByChoice = {"SftpError::AuthorizedKeysChanged", "SftpError::SourceChanged"};

// The binary search relies on catalogue_keys() being sorted in string_view order; out of order, an
// existing key could be reported as missing.
bool is_key(std::string_view text) {
    return std::ranges::binary_search(catalogue_keys(), text);
}

// Every template of the tree is a key with an English row, and its places
// are exactly its arguments.
void expect_rows(const std::string& name, const LocalizedText& text) {
    // A literal is shown as it stands and has no row to look up. This also ends the recursion into
    // the arguments.
    if (text.is_literal()) return;
    const std::string_view key = text.text();
    EXPECT_TRUE(is_key(key)) << name << ": \"" << key << "\" is no catalogue key";
    // An unchanged result is taken to mean that no row was found, so an English text must differ
    // from its key.
    EXPECT_NE(translate(UiLanguage::En, key), key) << name << ": \"" << key << "\" has no English row";
    // Both directions are checked for places {0} to {4}. With two arguments, the key must hold {0}
    // and {1} and must not hold {2}, {3} or {4}.
    for (std::size_t i = 0; i < 5; ++i) {
        const bool has_place = key.find("{" + std::to_string(i) + "}") != std::string_view::npos;
        EXPECT_EQ(has_place, i < text.arguments().size()) << name << ": \"" << key << "\" place {" << i << "}";
    }
    // An argument can be a template of its own, as when one error wraps another, so its key and
    // places are checked the same way.
    for (const auto& argument : text.arguments())
        expect_rows(name, argument);
}

TEST(ErrorTables, EveryCaseOfEveryMappedTypeHasItsKoreanAndEnglishRows) {
    const auto cases = every_case();
    // Guards the counting: if it came out far too low, the loop below would pass while checking
    // almost nothing.
    ASSERT_GT(cases.size(), 250u);
    for (const auto& c : cases) {
        const auto text = c.localize();
        ASSERT_TRUE(text.has_value()) << c.name << " is unknown to localize_error";
        ASSERT_FALSE(text->is_literal()) << c.name << " has no sentence, only \"" << text->text() << "\"";
        // "SftpError::SourceChanged (case 9)" becomes "SftpError::SourceChanged". A name without a
        // space is kept whole, because substr then takes everything up to the end.
        const std::string short_name = c.name.substr(0, c.name.find(' '));
        // Compares the template, not the rendered sentence, so the match does not depend on the
        // argument or the language.
        if (text->text() == kGeneric) {
            EXPECT_TRUE(kGenericByChoice.contains(short_name))
                << c.name << " falls back to the generic sentence: its row is missing from the table";
        }
        expect_rows(c.name, *text);
        for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
            const std::string shown = text->render(language);
            EXPECT_FALSE(shown.empty()) << c.name;
            EXPECT_EQ(shown.find("{s0}"), std::string::npos) << c.name << ": " << shown;
        }
    }
}

// Fails when a listed case is renamed or removed, which would otherwise leave an entry in
// kGenericByChoice that excuses nothing.
TEST(ErrorTables, GenericByChoiceCasesStillExist) {
    // When one of these gets a sentence of its own, drop it from the list.
    std::set<std::string> seen;
    // The set stores its own strings, because the samples exist only while this loop runs.
    for (const auto& c : every_case())
        seen.insert(c.name.substr(0, c.name.find(' ')));
    for (const auto name : kGenericByChoice)
        EXPECT_TRUE(seen.contains(std::string(name))) << name;
}

}  // namespace
}  // namespace vorlinth_i18n

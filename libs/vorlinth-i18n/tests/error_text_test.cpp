/*
 * Pins down the sentences that errors from the domain, storage, vault, SSH, SFTP, sync, keyring
 * and terminal layers become when shown to a user. Tests build an error with its factory, often
 * wrap it in another layer's error, pass it to a localize function and render the result in a
 * language named at the call. The functions user_error_text and user_error_chain_text take no
 * language and read the process-wide one, so a test holds an InLanguage guard while calling them.
 * Most expectations compare whole strings, so a change of wording, spacing or punctuation in a
 * table has to be repeated here. Where it matters that a name or number survives translation, the
 * test searches the rendered text or loops over the kLanguageCount languages.
 */
#include "vorlinth_i18n/error_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/file_refusal.hpp"
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_i18n/error_messages.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_i18n {
namespace {

using vorlinth_domain::IoError;
using vorlinth_domain::ValidationError;
using vorlinth_domain::WorkspaceError;
using vorlinth_sftp::SftpError;
using vorlinth_ssh::SshError;
using vorlinth_storage::StorageError;
using enum UiLanguage;

// Passing the language to render() leaves the process-wide setting alone, so one test can compare
// the Korean and the English of the same text side by side.
std::string ko(const LocalizedText& text) {
    return text.render(Ko);
}
std::string en(const LocalizedText& text) {
    return text.render(En);
}

// Sets the UI language for one test and puts Korean back after it.
class InLanguage {
public:
    // The language in force before the guard is not remembered. A guard created while another is
    // alive would therefore end with Korean, not with the outer guard's language; tests that need
    // two languages close the first guard's block before they open the second.
    explicit InLanguage(UiLanguage language) { set_ui_language(language); }
    ~InLanguage() { set_ui_language(Ko); }
    // A copy's destructor would switch back to Korean while the original was still in scope, so
    // the guard can be neither copied nor assigned.
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// An error of a type without a table.
struct ForeignError {
    // With no cause() beside it, this message is all that the error functions can get out of the
    // type.
    std::string message() const { return "plugin exploded"; }
};
// The opposite of ForeignError: the type itself has no table, but its cause does. It shows whether
// a function looks at the outer error alone or follows cause() inward.
struct ForeignWrapper {
    StorageError inner;
    std::string message() const { return "wrapper failed"; }
    std::optional<vorlinth_domain::ErrorCause> cause() const { return vorlinth_domain::ErrorCause(ErrorView(inner)); }
};
// A chain of two errors without a table.
struct ForeignOfForeign {
    ForeignError inner;
    std::string message() const { return "outer failed"; }
    std::optional<vorlinth_domain::ErrorCause> cause() const { return vorlinth_domain::ErrorCause(ErrorView(inner)); }
};

// A type without a table gives an empty optional, and the two display functions then differ.
// user_error_text writes a translated generic line, a newline and the error's message;
// user_error_chain_text writes the message alone, which is why its result is the same under both
// guards.
TEST(UserErrorText, AnUnknownErrorShowsTheGenericLineOrItsOwnMessage) {
    const ForeignError error;
    EXPECT_FALSE(localize_error(error).has_value());
    {
        // The inner block ends this guard before the English one below is created, so the two
        // never overlap.
        const InLanguage korean(Ko);
        EXPECT_EQ(user_error_text(error), "작업을 마치지 못했습니다.\nplugin exploded");
        EXPECT_EQ(user_error_chain_text(error), "plugin exploded");
    }
    const InLanguage english(En);
    EXPECT_EQ(user_error_text(error), "The operation could not be completed.\nplugin exploded");
    EXPECT_EQ(user_error_chain_text(error), "plugin exploded");
}

// Here user_error_text judges the outer error alone, finds no table and falls back to the generic
// line with "wrapper failed". user_error_chain_text goes on through cause(), reaches the
// StorageError and shows its sentence without a trace of the wrapper's own message.
TEST(UserErrorText, AnUnknownWrapperReachesTheStorageTextOnlyThroughTheChain) {
    const InLanguage english(En);
    const ForeignWrapper wrapper{StorageError::not_found("host")};
    EXPECT_EQ(user_error_chain_text(wrapper), "Host was not found");
    EXPECT_EQ(user_error_text(wrapper), "The operation could not be completed.\nwrapper failed");

    // A chain with nothing known ends with the first error's own message.
    EXPECT_EQ(user_error_chain_text(ForeignOfForeign{}), "outer failed");
    // Any known error inside is told as its own.
    const ForeignWrapper unknown_inside{StorageError::locked()};
    EXPECT_EQ(user_error_chain_text(unknown_inside),
              "Another program (such as the CLI) is changing the vault. Try again shortly");
}

// The host import's errors are told in the UI language: a file that is no
// host list names the column it lacks in a sentence of its own, and a
// wrapped storage error is told as the storage's.
TEST(ExchangeErrorText, AFileThatIsNoHostListSaysWhichColumnItLacks) {
    using vorlinth_exchange::ExchangeError;
    // The column name is data, not wording: "name" must appear unchanged inside the quotation
    // marks of both languages.
    const ExchangeError missing = ExchangeError::missing_csv_column("name");
    const auto told = localize_error(missing);
    // ASSERT rather than EXPECT, because the lines after it dereference the optional and the test
    // has to stop if it is empty.
    ASSERT_TRUE(told) << "the exchange's errors have a table";
    EXPECT_EQ(ko(*told), "호스트 목록 CSV 가 아닙니다: 꼭 있어야 할 열 \"name\"이(가) 없습니다");
    EXPECT_EQ(en(*told), "This is not a host list CSV: the required column \"name\" is missing");
    {
        const InLanguage korean(Ko);
        // npos means "not found": the English words must not turn up in what a Korean user reads.
        EXPECT_EQ(user_error_text(missing).find("CSV is missing"), std::string::npos);
    }
    const ExchangeError locked(StorageError::locked());
    // An ExchangeError around a storage error adds no sentence of its own. The two texts are
    // compared before rendering, so the check is not tied to one language.
    EXPECT_EQ(*localize_error(locked), localize_store_error(StorageError::locked()));
    EXPECT_EQ(en(*localize_error(ExchangeError::invalid_port(7))), "OpenSSH config line 7 has an invalid port");
    EXPECT_EQ(en(*localize_error(ExchangeError::missing_selected_jump("web", "bastion"))),
              "The chosen OpenSSH host web needs its ProxyJump host bastion chosen too");
    // Unlike the storage case above, a wrapped IoError does get a sentence around it, and the
    // errno's meaning is translated inside that sentence.
    EXPECT_EQ(ko(*localize_error(ExchangeError(IoError::from_errno(EACCES)))),
              "파일을 읽거나 쓰지 못했습니다: 권한이 없습니다");
}

// The shared reader's refusals travel as text; told, they are in the UI
// language, through a link too, and an operating system's error kept as its
// own text is told by its kind, while any other text stays as it is.
TEST(IoErrorText, TheFileReadersRefusalsAreToldInTheUiLanguage) {
    using vorlinth_domain::FileKind;
    using vorlinth_domain::FileReadError;
    // The input is plain text, so localize_io_text has to recognise a refusal by its wording;
    // whoever rewords FileReadError or linked_refusal_error must keep the two in step. Figures and
    // paths are carried over: TooLarge{5000, 4096} becomes "5000 bytes, more than the limit of
    // 4096". Recognition covers the whole text, not a part: the last two rows contain a known
    // phrase, one behind "/x: " and one with a folder description no FileKind here produces, and
    // both come back unchanged in either language.
    const struct {
        std::string text;
        std::string korean;
        std::string english;
    } cases[] = {
        {FileReadError(FileReadError::NotRegularFile{FileKind::NamedPipe}).message(),
         "일반 파일이 아닌 이름 있는 파이프입니다", "a named pipe, not a regular file"},
        {FileReadError(FileReadError::NotRegularFile{FileKind::CharacterDevice}).io_error_naming("/x/known_hosts").text,
         "일반 파일이 아닌 문자 장치입니다", "a character device, not a regular file"},
        {vorlinth_domain::linked_refusal_error("/dev/zero", FileKind::CharacterDevice).text,
         "/dev/zero을(를) 가리키는 링크이고, 그 대상은 일반 파일이 아닌 문자 장치입니다",
         "a link to /dev/zero, which is a character device, not a regular file"},
        {FileReadError(FileReadError::TooLarge{5000, 4096}).message(), "5000바이트로, 한도 4096바이트를 넘습니다",
         "5000 bytes, more than the limit of 4096"},
        {IoError::from_errno(EACCES).message(), "권한이 없습니다", "Permission denied"},
        // Not the operating system's text alone: kept as it stands.
        {"/x: " + IoError::from_errno(EACCES).message(), "/x: " + IoError::from_errno(EACCES).message(),
         "/x: " + IoError::from_errno(EACCES).message()},
        {"is a folder of mine, not a regular file", "is a folder of mine, not a regular file",
         "is a folder of mine, not a regular file"},
    };
    for (const auto& c : cases) {
        // Names the input text in a failure report, since the expectations below are shared by all
        // rows.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ko(localize_io_text(c.text)), c.korean);
        EXPECT_EQ(en(localize_io_text(c.text)), c.english);
    }
    // The kind given here is invalid_argument, and a bare EINVAL has no sentence (see the errno
    // loop further down). A result can therefore come only from the recognised text, not from the
    // kind.
    const IoError described = IoError::custom(std::errc::invalid_argument, cases[0].text);
    EXPECT_EQ(ko(*localize_io_error(described)), "일반 파일이 아닌 이름 있는 파이프입니다");
    // The same text one layer further out: the known_hosts sentence takes the translated refusal
    // as its detail, not the English it was built with.
    const auto known_hosts = vorlinth_ssh::KnownHostsError::io(cases[0].text);
    EXPECT_EQ(ko(localize_known_hosts_error(known_hosts)),
              "known_hosts 를 읽고 쓰지 못했습니다: 일반 파일이 아닌 이름 있는 파이프입니다");
}

// Hops are nested from the outside in: hop 1 holds hop 2, which holds the timeout. Rendering
// follows that order, and each level adds its sentence and a colon before the next, so the real
// reason stands last. All levels use the language of the one render() call.
TEST(SshErrorText, EachJumpHopNestsItsOwnSentence) {
    const SshError error =
        SshError::chain_hop(1, "bastion", SshError::chain_hop(2, "inner", SshError::timeout("db", 2222)));
    EXPECT_EQ(ko(localize_ssh_error(error)),
              "bastion에 연결하지 못했습니다(경로의 1번째): inner에 연결하지 못했습니다(경로의 2번째): db:2222 연결 "
              "시간이 초과되었습니다");
    EXPECT_EQ(
        en(localize_ssh_error(error)),
        "Could not connect to bastion (hop 1): Could not connect to inner (hop 2): Connection to db:2222 timed out");
    // Two hops around a timeout set the first flag only. Compare the unknown host key in a later
    // test, which sets the second only, and the certificate failure, which sets neither.
    EXPECT_EQ(classify_connection_failure(error), (ConnectionFailureClass{true, false}));

    // Over SFTP the same sentences, with no SFTP wording around them.
    EXPECT_EQ(en(localize_sftp_error(SftpError::from_ssh(error))), en(localize_ssh_error(error)));
}

// The stage is a free string looked up in a table. "requesting a terminal" is known, so Korean
// shows its translation; "authenticating" is not, so the English word is put into the Korean
// sentence as it is. A new stage text in the SSH layer thus still shows, but untranslated until
// the table knows it.
TEST(SshErrorText, ChannelStageIsTranslatedOnlyWhenKnown) {
    EXPECT_EQ(ko(localize_ssh_error(SshError::channel_timeout("requesting a terminal"))),
              "SSH 채널 응답 시간이 초과되었습니다(터미널을 요청하는 중)");
    EXPECT_EQ(en(localize_ssh_error(SshError::channel_timeout("requesting a terminal"))),
              "SSH channel operation timed out while requesting a terminal");
    EXPECT_EQ(ko(localize_ssh_error(SshError::channel_timeout("authenticating"))),
              "SSH 채널 응답 시간이 초과되었습니다(authenticating)");
    EXPECT_EQ(ko(localize_ssh_error(SshError::channel_timeout(""))), "SSH 채널 응답 시간이 초과되었습니다()");
}

// A Windows Hello key is kept on a Windows computer: this system can only
// say so and send the user to the host's key, in every language, with no
// word of settings that are not here.
TEST(SshErrorText, AWindowsHelloKeyIsSaidToBeKeptOnAWindowsComputerInEveryLanguage) {
    // The second member is left empty because the sentence for NotOnThisSystem needs no detail.
    const auto error = SshError::windows_hello_key({vorlinth_ssh::WindowsHelloKeyError::Kind::NotOnThisSystem, {}});
    const std::string korean = ko(localize_ssh_error(error));
    EXPECT_EQ(korean,
              "이 키는 Windows 컴퓨터의 Windows Hello 안에 있어 이 시스템에서는 쓸 수 없습니다. 호스트에 다른 키를 "
              "고르세요");
    EXPECT_EQ(en(localize_ssh_error(error)),
              "This key is kept in Windows Hello on a Windows computer and can’t be used on this system. Choose "
              "another key for the host");
    // The cast from a counter relies on the UiLanguage values running from 0 to kLanguageCount - 1
    // without a gap. A language added to the enum and the count is then covered here without a
    // change to the test.
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        const auto language = static_cast<UiLanguage>(i);
        SCOPED_TRACE(std::string(language_code(language)));
        const std::string text = localize_ssh_error(error).render(language);
        // Korean would equal itself, so it is left out. For the others, a text identical to the
        // Korean one means that the sentence was not translated.
        if (language != Ko) {
            EXPECT_NE(text, korean) << "translated";
        }
        // The product name stays in Latin letters in each language, and the PIN, which belongs to
        // using the key on its own computer, is not mentioned.
        EXPECT_NE(text.find("Windows Hello"), std::string::npos);
        EXPECT_EQ(text.find("PIN"), std::string::npos);
    }
}

// Ports 0 and 65535 are the two ends of the 16-bit range: 0 must be printed like another number,
// not treated as absent, and 65535 must show without a digit separator. The host name is likewise
// carried into both languages as given.
TEST(SshErrorText, ArgumentsKeepTheirValuesInEveryLanguage) {
    for (const std::uint16_t port : {std::uint16_t{0}, std::uint16_t{65535}}) {
        const auto text = localize_ssh_error(SshError::timeout("example.org", port));
        EXPECT_EQ(en(text), "Connection to example.org:" + std::to_string(port) + " timed out");
        EXPECT_EQ(ko(text), "example.org:" + std::to_string(port) + " 연결 시간이 초과되었습니다");
    }
    // The exit status is optional. With 127 the sentence ends in a bracketed status; with nullopt
    // the whole bracket goes, rather than standing empty or showing a 0.
    EXPECT_EQ(en(localize_ssh_error(SshError::mosh_server_failed(127))),
              "mosh-server failed to start (remote exit status 127)");
    EXPECT_EQ(en(localize_ssh_error(SshError::mosh_server_failed(std::nullopt))), "mosh-server failed to start");
    // Both arguments are kept as they were passed, so English details can appear inside a Korean
    // sentence.
    EXPECT_EQ(ko(localize_ssh_error(SshError::agent_unavailable("OpenSSH agent", "socket missing"))),
              "OpenSSH agent을(를) 쓸 수 없습니다: socket missing");
    // The resolver's own error is never shown.
    EXPECT_EQ(en(localize_ssh_error(SshError::dns_resolution("nowhere", IoError::from_errno(ENOENT)))),
              "Host name nowhere could not be resolved");
    // A transport error with nothing known along its chain shows its own text.
    const auto kex = SshError::connection({vorlinth_ssh::ProtocolErrorClass::Other, "kex failed", {}});
    EXPECT_EQ(ko(localize_ssh_error(kex)), "SSH 연결에 실패했습니다: kex failed");
    // The reverse of the case above: the error has no text of its own but carries an IoError, so
    // the detail is the translated meaning of ECONNRESET.
    const auto reset =
        SshError::connection({vorlinth_ssh::ProtocolErrorClass::Io, "", IoError::from_errno(ECONNRESET)});
    EXPECT_EQ(ko(localize_ssh_error(reset)), "SSH 연결에 실패했습니다: 상대가 연결을 끊었습니다");
    // The issuer's reason is kept, so its own sentence shows.
    const auto issue = SshError::certificate_issue(
        vorlinth_ssh::IssuerErrorKind::of(vorlinth_ssh::IssuerErrorKind::Kind::Rejected, "denied"));
    EXPECT_EQ(en(localize_ssh_error(issue)), "The issuer rejected the request: denied");
    // An unknown host key sets the second flag without the first, so it is told apart from a
    // connection that timed out.
    EXPECT_EQ(classify_connection_failure(SshError::unknown_host_key("SHA256:x")),
              (ConnectionFailureClass{false, true}));
    EXPECT_EQ(classify_connection_failure(issue), (ConnectionFailureClass{}));
}

TEST(StoreErrorText, VaultStorageAndWorkspaceRenderInOneLanguageWithTheirNumbers) {
    // Three layers deep: the vault error holds a storage error, which holds a workspace error. The
    // vault layer adds nothing to the text, the storage layer supplies the part before the colon
    // and the workspace layer the part after it.
    const vorlinth_vault_service::VaultError error{StorageError(WorkspaceError(WorkspaceError::Kind::TooManyTabs))};
    EXPECT_EQ(en(*localize_error(error)), "Stored workspace is invalid: Workspace contains more than 64 tabs");
    EXPECT_EQ(ko(*localize_error(error)), "저장된 작업 공간이 올바르지 않습니다: 작업 공간의 탭이 64개를 넘습니다");

    // The limits are written out as literals instead of being taken from the domain's constants,
    // so a figure that changes in the text is noticed here. Since the check is a substring search,
    // it needs the digits in one run: "16,384" would not match "16384".
    const std::pair<WorkspaceError::Kind, const char*> fixed[] = {
        {WorkspaceError::Kind::TooManyPanes, "16"},
        {WorkspaceError::Kind::LayoutTooDeep, "16"},
        {WorkspaceError::Kind::TooManyTransfers, "256"},
        {WorkspaceError::Kind::TooManyTemplates, "32"},
        {WorkspaceError::Kind::InvalidCommandHistorySettings, "500"},
        {WorkspaceError::Kind::InvalidStartupDirectory, "4096"},
        {WorkspaceError::Kind::InvalidStartupCommand, "16384"},
    };
    // The figure is streamed into the failure message because a failed search would otherwise not
    // say which kind lacked its number.
    for (const auto& [kind, figure] : fixed)
        EXPECT_NE(en(localize_workspace_error(kind)).find(figure), std::string::npos) << figure;
    using V = vorlinth_vault_service::VaultError;
    EXPECT_EQ(en(localize_vault_error(V::Kind::GroupDepthExceeded)), "Group hierarchy exceeds 16 levels");
    EXPECT_EQ(en(localize_vault_error(V::Kind::HostSearchTooLong)), "Host search must not exceed 256 characters");
    // The first argument is the count and the second the limit. A count of 1 has to give the
    // singular "1 host", while the limit keeps its plural "64 tabs".
    EXPECT_EQ(en(localize_vault_error(V::too_many_group_hosts(1, 64))),
              "Group contains 1 host; a workspace supports at most 64 tabs");
    EXPECT_EQ(en(localize_vault_error(V::duplicate_workspace_host(vorlinth_domain::Uuid{}))),
              "Host 00000000-0000-0000-0000-000000000000 appears more than once in the multi-host workspace");
}

TEST(StoreErrorText, AnIoErrorSaysWhereItFailed) {
    // with_file() adds the path to an error that was made without one. The sentence then gains its
    // "at" part; the last check in this test shows the same kind of error without a path, where
    // that part is gone and the colon follows directly.
    const StorageError refused = StorageError(IoError::from_errno(EROFS)).with_file("/data/kestrune/ssh");
    EXPECT_EQ(ko(localize_store_error(refused)),
              "/data/kestrune/ssh 에서 저장소를 읽고 쓰지 못했습니다: 읽기 전용 파일 시스템입니다");
    // The same error inside a VaultError must read the same as it does on its own.
    EXPECT_EQ(en(*localize_error(vorlinth_vault_service::VaultError(refused))),
              "Storage I/O failed at /data/kestrune/ssh: Read-only file system");
    // A name cannot act on the line that shows it.
    const StorageError odd = StorageError(IoError::from_errno(EACCES)).with_file("/data/a\x1b[2Jb");
    EXPECT_EQ(en(localize_store_error(odd)), "Storage I/O failed at /data/a\\x1b[2Jb: Permission denied");
    EXPECT_EQ(en(localize_store_error(StorageError(IoError::from_errno(EACCES)))),
              "Storage I/O failed: Permission denied");
}

// A file whose content is refused (a damaged data file with no backup to
// stand in) is named, in every language, as the English message names it;
// an error without a file keeps the sentence without one.
TEST(StoreErrorText, ARefusedFilesContentNamesTheFile) {
    const std::string file = "/home/u/.local/share/kestrune/ssh/vault.json";
    const vorlinth_domain::JsonError damaged{"expected value", 1, 1};
    // The rows fix where the path goes. For damaged JSON and a duplicate id it stands between the
    // storage sentence and the detail; for a newer schema it is part of the sentence itself.
    // unsupported_schema(26, 25) takes the schema found first and the highest supported one
    // second. The last row repeats the first without with_file(), and its sentence closes up with
    // no gap where the path was.
    const struct {
        const char* what;
        StorageError error;
        std::string korean;
        std::string english;
    } cases[] = {
        {"damaged JSON", StorageError(damaged).with_file(file),
         "저장된 데이터가 올바르지 않습니다: " + file + ": expected value at line 1 column 1",
         "Stored data is invalid: " + file + ": expected value at line 1 column 1"},
        {"two records under one id",
         StorageError(ValidationError::duplicate_record_id("host", "67e55044-10b1-426f-9247-bb680e5fe0c8"))
             .with_file(file),
         "저장된 데이터가 올바르지 않습니다: " + file +
             ": 데이터 파일에 ID가 67e55044-10b1-426f-9247-bb680e5fe0c8인 「host」 레코드가 둘 이상 있습니다",
         "Stored data is invalid: " + file +
             ": The data file holds more than one “host” record with the ID 67e55044-10b1-426f-9247-bb680e5fe0c8"},
        {"a newer schema", StorageError::unsupported_schema(26, 25).with_file(file),
         file + " 의 저장 형식(26)은 지원하지 않습니다. 이 버전은 25까지 읽습니다",
         "Unsupported storage schema 26 in " + file + "; this build supports 25"},
        {"no file known", StorageError(damaged), "저장된 데이터가 올바르지 않습니다: expected value at line 1 column 1",
         "Stored data is invalid: expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ko(localize_store_error(c.error)), c.korean);
        // Korean is checked on the storage error directly and English through the vault service,
        // so one row covers both routes to the text.
        const auto through_the_service = localize_error(vorlinth_vault_service::VaultError(c.error));
        ASSERT_TRUE(through_the_service);
        EXPECT_EQ(en(*through_the_service), c.english);
        // The row without a file has no path to look for, so it skips the loop over the languages.
        if (c.error.shown_file()) {
            for (std::size_t at = 0; at < kLanguageCount; ++at) {
                const std::string rendered = through_the_service->render(static_cast<UiLanguage>(at));
                EXPECT_NE(rendered.find(file), std::string::npos) << rendered;
            }
        }
    }
}

// The entity is a plain string compared letter for letter, case included. "vault" selects a
// sentence written for the vault file, while "Vault" matches nothing and goes into the generic
// one. In English the two could look alike, so the capitalised form is checked in Korean, where
// the untranslated word stands out.
TEST(StoreErrorText, EntityWordsChooseTheirSentenceByExactText) {
    EXPECT_EQ(en(localize_store_error(StorageError::file_too_large("vault", 20, 10))),
              "Vault file is 20 bytes; the safety limit is 10 bytes");
    // Capitalised: the generic sentence, with the word untranslated.
    EXPECT_EQ(ko(localize_store_error(StorageError::file_too_large("Vault", 20, 10))),
              "Vault 파일이 20바이트입니다. 안전 한도는 10바이트입니다");
    EXPECT_EQ(ko(localize_store_error(StorageError::not_found(""))), " 항목을 찾지 못했습니다");
    // An unknown word is inserted as it stands and not capitalised, even at the start of the
    // sentence.
    EXPECT_EQ(en(localize_store_error(StorageError::in_use("gadget"))),
              "gadget is still referenced and cannot be removed");
    // NotFound of "vault" shares the key of the vault service's own sentence.
    EXPECT_EQ(localize_store_error(StorageError::not_found("vault")),
              localize_vault_error(vorlinth_vault_service::VaultError::Kind::VaultNotFound));
    // The JSON error and the validation error fill the same sentence.
    EXPECT_EQ(en(localize_store_error(vorlinth_domain::JsonError{"expected value", 3, 7})),
              "Stored data is invalid: expected value at line 3 column 7");
    EXPECT_EQ(en(localize_store_error(ValidationError(ValidationError::Kind::InvalidPort))),
              "Stored data is invalid: SSH port must be greater than zero");
}

// Who could have changed a file is told in the UI language wherever it
// shows: in the data file's refusal, known_hosts' and a host-key check's
// failure; the path stays as it is.
TEST(TrustText, WhoCouldHaveChangedAFileIsToldInTheUiLanguage) {
    using vorlinth_domain::TrustProblem;
    using vorlinth_domain::TrustProblemKind;
    // The two kinds differ in what is wrong: the first is about who owns the path, the second
    // about who may write to it. Each names the path that has the problem, which need not be the
    // file being opened.
    const TrustProblem theirs{.kind = TrustProblemKind::AnotherUsers, .path = "/data/vault.json"};
    const TrustProblem open{.kind = TrustProblemKind::OthersCanWrite, .path = "/data"};
    EXPECT_EQ(ko(localize_trust_problem(theirs)), "/data/vault.json 은(는) 다른 사용자의 것입니다");
    EXPECT_EQ(en(localize_trust_problem(theirs)), "/data/vault.json belongs to another user");
    EXPECT_EQ(ko(localize_trust_problem(open)), "/data 은(는) 다른 사용자도 바꿀 수 있습니다");
    EXPECT_EQ(en(localize_trust_problem(open)), "/data can be written by other users");
    // German puts the path in the middle of its sentence, where the Korean and English ones begin
    // with it. Each translation places the argument itself, so callers must not build such a text
    // by putting the path in front.
    EXPECT_EQ(localize_trust_problem(open).render(UiLanguage::De), "Andere Benutzer können in /data schreiben");

    // Two paths appear in one message: /data/vault.json is the file that was refused, and /data is
    // the folder whose permissions are the reason. Both must stay, or the user would look for the
    // fault in the wrong place.
    const StorageError data = StorageError::untrusted(open).with_file("/data/vault.json");
    EXPECT_EQ(
        ko(localize_store_error(data)),
        "다른 사용자가 바꿀 수 있는 파일이라 쓰지 않았습니다: /data/vault.json: /data 은(는) 다른 사용자도 바꿀 수 "
        "있습니다");
    EXPECT_EQ(en(localize_store_error(data)),
              "Another user can change this file, so it was not used: /data/vault.json: /data can be written by other "
              "users");

    // The first argument, the known_hosts path, does not appear in the sentence; the path shown is
    // that of the trust problem.
    const auto known = vorlinth_ssh::KnownHostsError::untrusted("/data/known_hosts", open);
    const std::string known_en =
        "Another user can change known_hosts, so its host keys are not trusted: /data can be "
        "written by other users";
    EXPECT_EQ(en(localize_known_hosts_error(known)), known_en);
    EXPECT_EQ(ko(localize_known_hosts_error(known)),
              "다른 사용자가 바꿀 수 있는 known_hosts 라 그 호스트 키를 믿지 않습니다: /data 은(는) 다른 사용자도 바꿀 "
              "수 있습니다");
    // The rejection itself carries only a text. Setting known_hosts_untrusted beside it keeps the
    // structured problem, and the text then becomes the same as localize_known_hosts_error gives.
    // Without that member, as in the check below, the general sentence is used with the
    // rejection's text as its detail.
    SshError rejected = SshError::host_key_rejected(known.message());
    rejected.known_hosts_untrusted = open;
    EXPECT_EQ(en(localize_ssh_error(rejected)), known_en);
    EXPECT_EQ(en(localize_ssh_error(SshError::host_key_rejected("the key is revoked"))),
              "Host key changed or known_hosts is invalid: the key is revoked");
}

// A save that would replace another user's backup says which backup, and
// what to do with it, not to save as its owner.
TEST(StoreErrorText, AnotherUsersBackupIsToBeMovedOutOfTheWay) {
    // The factory takes the backup's path and with_file() the path of the file being saved. Mixing
    // them up would tell the user to remove the data file instead of its backup.
    const StorageError error =
        StorageError::backup_of_another_user("/data/triggers.json.bak").with_file("/data/triggers.json");
    EXPECT_EQ(
        en(localize_store_error(error)),
        "Could not save /data/triggers.json: its backup /data/triggers.json.bak belongs to another user. Remove or "
        "move that backup, then save again");
    EXPECT_EQ(ko(localize_store_error(error)),
              "/data/triggers.json 을(를) 저장하지 못했습니다: 백업 /data/triggers.json.bak 이(가) 다른 사용자의 "
              "것입니다. 그 백업을 지우거나 옮긴 뒤 다시 저장하세요");
    // message() is separate from the translated text: fixed English, in lower case, with the two
    // paths in another arrangement. A change to the tables must leave it alone.
    EXPECT_EQ(error.message(),
              "not saved, since its backup belongs to another user: /data/triggers.json: /data/triggers.json.bak; "
              "remove or move that backup, then save again");
}

// A data file its owner made read-only is named and left as it is; the
// text says what would let a save go on.
TEST(StoreErrorText, AReadOnlyDataFileIsNotSaved) {
    // Here the factory takes the data file's path itself, so no with_file() call follows.
    const StorageError error = StorageError::read_only("/data/vault.json");
    EXPECT_EQ(en(localize_store_error(error)),
              "/data/vault.json is a read-only file, so nothing was saved. To save your changes, make the file "
              "writable");
    EXPECT_EQ(
        ko(localize_store_error(error)),
        "/data/vault.json 은(는) 읽기 전용 파일이라 저장하지 않았습니다. 바꾼 내용을 저장하려면 파일에 쓰기 권한을 "
        "주세요");
    // The error's own text differs in wording from the English UI sentence, so both have to be
    // kept up.
    EXPECT_EQ(error.message(),
              "not saved, since the data file is read-only: /data/vault.json; nothing was written (make it writable "
              "to save changes)");
}

// Field names are looked up by exact text, like the entity words of storage errors. "username" has
// a sentence of its own with a Korean name for the field; "Username" falls to the generic
// sentence, which keeps the word as given. English reads the same either way, so the Korean lines
// are the ones that show which sentence was chosen.
TEST(ValidationErrorText, FieldNamesAndNumbers) {
    const auto username = localize_validation_error(ValidationError::empty("username"));
    EXPECT_EQ(ko(username), "사용자 이름을 비워 둘 수 없습니다");
    EXPECT_EQ(en(username), "Username must not be empty");
    const auto capitalised = localize_validation_error(ValidationError::empty("Username"));
    EXPECT_EQ(ko(capitalised), "Username 값을 비워 둘 수 없습니다");
    EXPECT_EQ(en(capitalised), "Username must not be empty");
    EXPECT_EQ(ko(localize_validation_error(ValidationError::missing_snippet_variable(""))),
              "스니펫 변수 에 값이 없습니다");
    // A kind that needs no argument can be passed without building a ValidationError first. The
    // limits 1 and 61440 are part of the sentence and must agree in both languages.
    EXPECT_EQ(en(localize_validation_error(ValidationError::Kind::InvalidSnippetScript)),
              "Snippet script must contain 1 to 61440 bytes");
    EXPECT_EQ(ko(localize_validation_error(ValidationError::Kind::InvalidSnippetScript)),
              "스니펫 스크립트는 1~61440바이트여야 합니다");
}

TEST(ValidationErrorText, TextThatIsNoUtf8NamesItsField) {
    const auto error = ValidationError::invalid_utf8("host name");
    ASSERT_TRUE(localize_error(error));
    EXPECT_EQ(ko(*localize_error(error)), "host name 값이 올바른 UTF-8 텍스트가 아닙니다");
    EXPECT_EQ(en(*localize_error(error)), "host name must be valid UTF-8 text");
    // A third language through the process-wide setting. The expected text also shows that an
    // error with a table gets its sentence alone, without the generic line and newline that
    // unknown types receive.
    InLanguage german(De);
    EXPECT_EQ(user_error_text(error), "host name muss gültiger UTF-8-Text sein");
}

// Two records of one kind under one id: the sentence names the kind, in the
// domain's own word, and the id as stored, alone and as the data file's load
// reports it.
TEST(ValidationErrorText, TwoRecordsUnderOneIdNameTheKindAndTheId) {
    // The arguments are the kind of record and the id, in that order. The kind stays the English
    // word "host" even in Korean, set off by that language's own quotation marks.
    const auto error = ValidationError::duplicate_record_id("host", "67e55044-10b1-426f-9247-bb680e5fe0c8");
    ASSERT_TRUE(localize_error(error));
    EXPECT_EQ(ko(*localize_error(error)),
              "데이터 파일에 ID가 67e55044-10b1-426f-9247-bb680e5fe0c8인 「host」 레코드가 둘 이상 있습니다");
    EXPECT_EQ(en(*localize_error(error)),
              "The data file holds more than one “host” record with the ID 67e55044-10b1-426f-9247-bb680e5fe0c8");
    const std::string id = "0b9e7c1a-5f2d-4a8e-9c3b-1d2e3f4a5b6c";
    // Another kind and another id than above, so a text that had one of them fixed in its wording
    // would fail.
    const vorlinth_vault_service::VaultError loaded(StorageError(ValidationError::duplicate_record_id("snippet", id)));
    const auto text = localize_error(loaded);
    ASSERT_TRUE(text);
    EXPECT_EQ(ko(*text), "저장된 데이터가 올바르지 않습니다: 데이터 파일에 ID가 " + id +
                             "인 「snippet」 레코드가 둘 이상 있습니다");
    EXPECT_EQ(en(*text),
              "Stored data is invalid: The data file holds more than one “snippet” record with the ID " + id);
    // Every language keeps both.
    for (std::size_t at = 0; at < kLanguageCount; ++at) {
        // Word order and quotation marks differ between languages, so the loop searches for the
        // two values instead of comparing whole sentences.
        const std::string rendered = text->render(static_cast<UiLanguage>(at));
        EXPECT_NE(rendered.find("snippet"), std::string::npos) << rendered;
        EXPECT_NE(rendered.find(id), std::string::npos) << rendered;
    }
}

TEST(KeyboardInteractiveErrorText, CancelledAndFailedHaveTheirOwnSentences) {
    // The first member tells a cancelled prompt from a failed one and the second holds the
    // responder's words, which appear only in the sentence for a failure.
    const vorlinth_ssh::KeyboardInteractiveError cancelled{true, {}};
    const vorlinth_ssh::KeyboardInteractiveError failed{false, "no terminal"};
    ASSERT_TRUE(localize_error(cancelled));
    EXPECT_EQ(ko(*localize_error(cancelled)), "키보드 인터랙티브 인증을 취소했습니다");
    EXPECT_EQ(en(*localize_error(failed)), "Keyboard-interactive response failed: no terminal");
    // The responder's own words stay as they are in every language.
    EXPECT_EQ(ko(*localize_error(failed)), "키보드 인터랙티브 응답에 실패했습니다: no terminal");
    EXPECT_EQ(failed.message(), "keyboard-interactive response failed: no terminal");
}

// Extreme values show that no number is narrowed, given a sign or grouped on its way into a text.
// 4294967295 is the largest 32-bit value and would read -1 as a signed one; 18446744073709551615
// is the largest 64-bit value. Zero must be printed too, both as a schema and as a limit.
TEST(NumberArguments, SchemasAndByteCountsShowAllTheirDigits) {
    using vorlinth_exchange::SyncError;
    EXPECT_EQ(en(localize_sync_error(SyncError::unsupported_envelope(0))), "Unsupported sync envelope schema 0");
    EXPECT_EQ(ko(localize_sync_error(SyncError::unsupported_payload(4294967295u))),
              "지원하지 않는 동기화 볼트 형식(4294967295)입니다");
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(en(localize_key_error(vorlinth_ssh::ManagedKeyError::too_large(kMax, 0))),
              "The selected key source is 18446744073709551615 bytes; the safety limit is 0 bytes");
    // The arguments come in pairs, a path and then its size, and each size must stay with its own
    // path.
    EXPECT_EQ(en(localize_sftp_error(SftpError::integrity_size_mismatch("/a", 1048576, "/b", 0))),
              "Integrity size mismatch between /a (1048576 bytes) and /b (0 bytes)");
}

TEST(SftpErrorText, ModesPathsAndLimits) {
    // Modes are printed in octal: 0644 is 420 in decimal but must read 644, without the leading
    // zero of the C++ literal. That value lies inside the range the sentence states, so the text
    // is made from the value as it comes, without judging it.
    EXPECT_EQ(en(localize_sftp_error(SftpError::invalid_permissions(0644))),
              "Permissions must be an octal value between 0000 and 7777: 644");
    // 010000 is the first value past the range: 4096 in decimal, one more than 07777.
    EXPECT_EQ(ko(localize_sftp_error(SftpError::invalid_permissions(010000))),
              "권한은 0000~7777 사이의 8진수여야 합니다: 10000");
    // The factory takes the path first and the root second, but both sentences name the root
    // first. The arguments are tied to their places in the text, not to the order they are passed
    // in.
    const auto outside = SftpError::path_outside_root("/etc/passwd", "/home/u");
    EXPECT_EQ(ko(localize_sftp_error(outside)), "원격 경로가 세션 루트 /home/u 밖에 있습니다: /etc/passwd");
    EXPECT_EQ(en(localize_sftp_error(outside)), "Remote path is outside the session root /home/u: /etc/passwd");
    EXPECT_EQ(en(localize_sftp_error(SftpError::of(vorlinth_sftp::SftpErrorKind::AuthorizedKeysTooLarge))),
              "Remote authorized_keys exceeds the 1048576 byte safety limit");
    // A remote name cannot drive the terminal that shows the message.
    EXPECT_EQ(en(localize_sftp_error(SftpError::of(vorlinth_sftp::SftpErrorKind::DestinationExists, "a\x1b[2Jb"))),
              "Destination already exists: a\\u{1b}[2Jb");
    EXPECT_EQ(ko(localize_sftp_error(SftpError::from_io(IoError::from_errno(ENOENT)))),
              "로컬 파일 입출력에 실패했습니다: 파일이나 폴더를 찾을 수 없습니다");
}

// A server's refusal names its status in the UI's words, with the server's
// own message only where it says more than the status's name.
TEST(SftpErrorText, AServersStatusIsSaidInTheUiLanguageAndOnlyOnce) {
    using vorlinth_sftp::protocol::SftpClientError;
    // Leaving out the path selects the one-argument overload, so the message goes straight from
    // "failed:" to the status instead of showing a blank path between two colons.
    const auto refusal = [](std::uint32_t status, std::string message, std::string_view path = {}) {
        auto error = SftpClientError::from_status(status, std::move(message));
        return path.empty() ? vorlinth_sftp::sftp_protocol_error(std::move(error))
                            : vorlinth_sftp::sftp_protocol_error(std::move(error), path);
    };
    const struct {
        SftpError error;
        const char* korean;
        const char* english;
    } cases[] = {
        {refusal(4, "Failure", "/home/u/full"),
         "SFTP 작업에 실패했습니다: /home/u/full: 서버가 요청을 처리하지 못했습니다",
         "SFTP operation failed: /home/u/full: The server could not carry out the request"},
        {refusal(2, "No such file", "/gone"), "SFTP 작업에 실패했습니다: /gone: 파일이나 폴더를 찾을 수 없습니다",
         "SFTP operation failed: /gone: File or folder not found"},
        {refusal(3, "quota \x1b[2J exceeded", "/a"),
         "SFTP 작업에 실패했습니다: /a: 권한이 없습니다: quota \\u{1b}[2J exceeded",
         "SFTP operation failed: /a: Permission denied: quota \\u{1b}[2J exceeded"},
        {refusal(8, ""), "SFTP 작업에 실패했습니다: 서버가 지원하지 않는 작업입니다",
         "SFTP operation failed: The server does not support this operation"},
        {refusal(99, "odd"), "SFTP 작업에 실패했습니다: 알 수 없는 상태 99: odd",
         "SFTP operation failed: Unknown status 99: odd"},
        // A reply that never came is the server's silence, not a status.
        {vorlinth_sftp::sftp_protocol_error(SftpClientError::timeout()),
         "SFTP 작업에 실패했습니다: 서버가 제시간에 응답하지 않았습니다",
         "SFTP operation failed: The server did not answer in time"},
        {vorlinth_sftp::sftp_protocol_error(SftpClientError::timeout(), "/home/u/big.iso"),
         "SFTP 작업에 실패했습니다: /home/u/big.iso: 서버가 제시간에 응답하지 않았습니다",
         "SFTP operation failed: /home/u/big.iso: The server did not answer in time"},
        {SftpError::of(vorlinth_sftp::SftpErrorKind::FolderNotEmpty, "/home/u/full"),
         "폴더가 비어 있지 않아 지울 수 없습니다: /home/u/full",
         "The folder is not empty, so it cannot be deleted: /home/u/full"},
    };
    for (const auto& c : cases) {
        // The error's own text is added to a failure report, since the rows have no name to tell
        // them apart.
        EXPECT_EQ(ko(localize_sftp_error(c.error)), c.korean) << c.error.message();
        EXPECT_EQ(en(localize_sftp_error(c.error)), c.english) << c.error.message();
    }
    // The error's own text stays the protocol's, as the console prints it.
    EXPECT_EQ(refusal(4, "Failure", "/x").message(), "SFTP operation failed: /x: Failure: Failure");
}

// An IoError has a table, yet not each errno has a sentence in it. For those the result is empty,
// just as for an unknown type, and the caller must have a fallback.
TEST(IoErrorText, KindsWithoutTextAreUnknownAndWrappersFallBackToTheOwnMessage) {
    const IoError would_block = IoError::from_errno(EWOULDBLOCK);
    EXPECT_FALSE(localize_error(would_block).has_value());
    // Zero, which stands for no error at all, is among them: it gives an empty result too, not a
    // sentence about success.
    for (const int unknown : {EINVAL, EXDEV, ELOOP, EDEADLK, ETXTBSY, 0})
        EXPECT_FALSE(localize_io_error(IoError::from_errno(unknown)).has_value()) << unknown;
    {
        const InLanguage korean(Ko);
        // The fallback is the one used for unknown types: the generic line, a newline and the
        // error's message.
        EXPECT_EQ(user_error_text(would_block), "작업을 마치지 못했습니다.\n" + would_block.message());
    }
    const vorlinth_exchange::SyncError sync(would_block);
    // A sentence that wraps an IoError needs some detail after its colon, so the error's own
    // message is used when there is no translation. The next check has one for ENOENT and shows it
    // instead.
    EXPECT_EQ(ko(localize_sync_error(sync)), "동기화하지 못했습니다: " + would_block.message());
    EXPECT_EQ(ko(localize_sync_error(vorlinth_exchange::SyncError(IoError::from_errno(ENOENT)))),
              "동기화하지 못했습니다: 파일이나 폴더를 찾을 수 없습니다");
    // A sync error of kind Storage shows the storage text alone.
    EXPECT_EQ(localize_sync_error(vorlinth_exchange::SyncError(StorageError::locked())),
              localize_store_error(StorageError::locked()));
    // An error the program described itself shows its own text, whatever its kind.
    EXPECT_EQ(error_text_or_display(IoError::custom(std::errc::io_error, "unexpected end of file")).render(En),
              "unexpected end of file");
    EXPECT_EQ(en(*localize_io_error(IoError::from_errno(EACCES))), "Permission denied");
    EXPECT_EQ(en(localize_key_error(vorlinth_ssh::ManagedKeyError::io_failure(IoError::from_errno(ENOENT)))),
              "Key file operation failed: File or folder not found");
}

TEST(CredentialStoreText, TheStoreIsNamedOnce) {
    using vorlinth_secrets::AppLockError;
    using vorlinth_secrets::SecretStoreError;
    // The keyring's words come from outside the program, so they are passed on in English even
    // within the Korean sentence.
    const SecretStoreError store = SecretStoreError::keyring("No such secret collection");
    EXPECT_EQ(en(localize_credential_store_error(store)),
              "OS credential store operation failed: No such secret collection");
    EXPECT_EQ(ko(localize_credential_store_error(store)),
              "OS 자격 증명 저장소 작업에 실패했습니다: No such secret collection");
    // The app lock's error only carries the store's error. If it added a sentence of its own, the
    // credential store would be named twice; the chain text below must not repeat it either.
    const AppLockError lock(store);
    EXPECT_EQ(ko(*localize_error(lock)), "OS 자격 증명 저장소 작업에 실패했습니다: No such secret collection");
    const InLanguage english(En);
    EXPECT_EQ(user_error_chain_text(lock), "OS credential store operation failed: No such secret collection");
}

// A keyring left locked (its unlock declined) is said in the person's
// language, whatever words the service or the store client chose; so is the
// app lock's failure that carries it.
TEST(CredentialStoreText, ALockedKeyringIsSaidInTheLanguageOfThePage) {
    using vorlinth_secrets::AppLockError;
    using vorlinth_secrets::SecretStoreError;
    // Three wordings for one state. The sentence is chosen because the error was made with
    // locked(), so none of these words reach the user, unlike those given to keyring() in the test
    // above.
    for (const char* words : {"the keyring holding the entry is locked", "the keyring is locked and was not unlocked",
                              "unlock failed: Prompt dismissed"}) {
        const SecretStoreError locked = SecretStoreError::locked(words);
        EXPECT_EQ(ko(localize_credential_store_error(locked)),
                  "OS 자격 증명 저장소 작업에 실패했습니다: 키링이 잠겨 있습니다")
            << words;
        EXPECT_EQ(en(localize_credential_store_error(locked)),
                  "OS credential store operation failed: the keyring is locked")
            << words;
        // The app lock's error must keep the locked state when it wraps the store's error, not
        // just its text, or the original English words would show here.
        EXPECT_EQ(ko(*localize_error(AppLockError(locked))),
                  "OS 자격 증명 저장소 작업에 실패했습니다: 키링이 잠겨 있습니다")
            << words;
    }
}

// These layers pass on names and details that have no translation: the shell's name keeps its
// Latin letters in Korean, and the serial port's own text follows the colon with no mention of its
// kind.
TEST(SessionErrorText, ShellNamesAndPortErrorsStayAsTheyAre) {
    using vorlinth_local::LocalTerminalError;
    EXPECT_EQ(ko(localize_local_terminal_error(
                  LocalTerminalError::unsupported_profile(vorlinth_local::LocalShellProfile::Posix))),
              "POSIX shell은(는) 이 운영체제에서 쓸 수 없습니다");
    using vorlinth_serial::SerialError;
    EXPECT_EQ(en(localize_serial_error(
                  SerialError::port({vorlinth_serial::SerialPortError::Kind::NoDevice, "no /dev/ttyS9"}))),
              "Serial port error: no /dev/ttyS9");
    // The sentence speaks of I/O in general and does not say that the access was a read; the path
    // and the reason are what it passes on.
    EXPECT_EQ(en(localize_known_hosts_error(vorlinth_ssh::KnownHostsError::file_access(
                  vorlinth_ssh::KnownHostsError::Access::Read, "/home/u/.ssh/known_hosts", "Permission denied"))),
              "known_hosts I/O failed: /home/u/.ssh/known_hosts: Permission denied");
    // The byte 0xff cannot occur in UTF-8, though a file name may hold it. It is replaced by
    // U+FFFD, the three bytes EF BF BD, so the rendered text is valid UTF-8 while the rest of the
    // path stays readable.
    EXPECT_EQ(en(localize_key_error(vorlinth_ssh::ManagedKeyError::not_regular_file(std::string("/k/\xff.pem")))),
              "The selected key source is not a regular file: /k/\xEF\xBF\xBD.pem");
}

}  // namespace
}  // namespace vorlinth_i18n

/*
 * Turns a broken domain rule into a sentence that tells the person what the rule allows. The kind
 * picks the sentence; Empty and UnsafeHostText cover several fields, so they go on to look the
 * field up in a table and fall back to a sentence with a slot for its label. Other kinds fill
 * their slots from the error's name or field, or from the domain limits. The storage and vault
 * localizers call this for the validation errors they wrap, so its result may stand alone or
 * follow a colon.
 */
#include "message_parts.hpp"
#include "vorlinth_domain/limits.hpp"
#include "vorlinth_i18n/error_messages.hpp"

namespace vorlinth_i18n {
namespace {

using messages::NamedKey;
using messages::number;
using messages::text;
using messages::tr;

// The field names the domain rules put into Empty, compared as exact text.
constexpr NamedKey kEmptyFields[] = {
    {"username", "사용자 이름을 비워 둘 수 없습니다"},
    {"host name", "호스트 이름을 비워 둘 수 없습니다"},
    {"group name", "그룹 이름을 비워 둘 수 없습니다"},
    {"public key", "공개 키를 비워 둘 수 없습니다"},
    {"host address", "호스트 주소를 비워 둘 수 없습니다"},
    {"forward name", "포워딩 이름을 비워 둘 수 없습니다"},
    {"snippet name", "스니펫 이름을 비워 둘 수 없습니다"},
    {"proxy address", "프록시 주소를 비워 둘 수 없습니다"},
    {"key algorithm", "키 알고리즘을 비워 둘 수 없습니다"},
    {"proxy username", "프록시 사용자 이름을 비워 둘 수 없습니다"},
    {"key fingerprint", "키 지문을 비워 둘 수 없습니다"},
    {"private key path", "개인 키 경로를 비워 둘 수 없습니다"},
    {"certificate path", "인증서 경로를 비워 둘 수 없습니다"},
    {"forward bind host", "포워딩 바인드 주소를 비워 둘 수 없습니다"},
    {"forward target host", "포워딩 대상 호스트를 비워 둘 수 없습니다"},
    {"snippet package name", "스니펫 패키지 이름을 비워 둘 수 없습니다"},
};

// Fields with a sentence of their own for UnsafeHostText. A field may have a row in kEmptyFields
// and none here: "proxy address" gets its own sentence when empty, but the fallback when it holds
// a space.
constexpr NamedKey kUnsafeHostTexts[] = {
    {"host address", "호스트 주소에 공백이나 제어 문자를 넣을 수 없습니다"},
    {"username", "사용자 이름에 공백이나 제어 문자를 넣을 수 없습니다"},
};

// The sentence of the field's own row, else `other` with the field's label.
template <std::size_t N>
LocalizedText field_sentence(const NamedKey (&table)[N], std::string_view field, messages::Key other) {
    // The table comes in as a reference to an array, so its length N is known and the loop covers
    // it whole. Names are compared as exact text: "username" finds its row, "Username" does not.
    for (const auto& entry : table)
        if (entry.name == field) return tr(entry.key);
    // The label goes in as the error spells it, so a field without a row shows its English word
    // inside the Korean sentence, as in "proxy address 값에 …". Adding a row to the table is what
    // gives such a field a translated name.
    return tr(other, text(field));
}

}  // namespace

// The accessors are read per kind: field() where the error concerns a named field, name() where it
// concerns one particular variable or record. A new case has to use the accessor that its kind
// fills.
LocalizedText localize_validation_error(const vorlinth_domain::ValidationError& error) {
    using K = vorlinth_domain::ValidationError::Kind;
    namespace limits = vorlinth_domain::limits;
    // There is no default, so a kind without a case leaves the switch and reaches the generic text
    // at the end.
    switch (error.kind()) {
        case K::Empty:
            return field_sentence(kEmptyFields, error.field(), "{0} 값을 비워 둘 수 없습니다");
        case K::InvalidPort:
            return tr("SSH 포트는 0보다 커야 합니다");
        case K::InvalidTmuxSessionName:
            return tr("tmux 세션 이름은 영문·숫자·밑줄·하이픈으로 1~64자여야 합니다");
        case K::InvalidForwardTarget:
            return tr("로컬 · 원격 포워딩에는 대상 호스트와 포트가 있어야 합니다");
        case K::InvalidSnippetName:
            // The range 1 to 80 is fixed text, while the script limit two cases below comes from a
            // constant. Changing a rule of the first sort means editing the sentence; the second
            // sort follows its constant.
            return tr("스니펫 이름은 1~80자여야 합니다");
        case K::InvalidSnippetDescription:
            return tr("스니펫 설명은 500자를 넘을 수 없습니다");
        case K::InvalidSnippetScript:
            // The lower bound is written in the sentence and the upper one is passed in, so {0}
            // stands for the maximum. This limit counts bytes, not characters: a Korean letter in
            // UTF-8 takes three of them.
            return tr("스니펫 스크립트는 1~{0}바이트여야 합니다", number(limits::kSnippetScriptMaxBytes));
        case K::InvalidSnippetVariable:
            return tr("스니펫 변수 {0}이(가) 올바르지 않습니다", text(error.name()));
        case K::InvalidSnippetVariableDefinitions:
            return tr("스니펫 변수 정의가 스크립트의 자리표시자와 맞지 않습니다");
        case K::InvalidSnippetVariableValue:
            return tr("스니펫 변수 {0}의 값이 올바르지 않습니다", text(error.name()));
        case K::MissingSnippetVariable:
            return tr("스니펫 변수 {0}에 값이 없습니다", text(error.name()));
        case K::InvalidSessionLogRetention:
            return tr("세션 로그 보관 기간은 1~{0}일이어야 합니다", number(limits::kSessionLogRetentionMaxDays));
        case K::InvalidSessionLogLimit:
            return tr("세션 로그 보관 개수는 1~{0}건이어야 합니다", number(limits::kSessionLogMaxEntries));
        case K::InvalidSessionLogHostName:
            return tr("세션 로그의 호스트 이름은 1~80자여야 합니다");
        case K::InvalidSessionLogTimestamps:
            return tr("세션 로그의 시각이 올바르지 않습니다");
        case K::InvalidSessionLogComment:
            // One sentence names both causes, length and control characters, because the kind does
            // not say which of them applied.
            return tr("세션 로그 메모는 {0}자 이내여야 하고 위험한 제어 문자를 담을 수 없습니다",
                      number(limits::kSessionLogCommentMaxChars));
        case K::InvalidAgentFingerprint:
            return tr("SSH 에이전트 지문은 SHA256:<base64> 형식이어야 합니다");
        case K::InvalidKeyFingerprint:
            return tr("SSH 키 지문은 SHA256:<base64> 형식이어야 합니다");
        case K::InvalidIdentityProfile:
            return tr("자격 증명 정보가 인증 방식에 맞지 않습니다");
        case K::InvalidJumpChain:
            return tr("저장된 점프 호스트 경로가 올바르지 않거나, 겹치거나, 다른 볼트를 거칩니다");
        case K::InvalidGroupProxy:
            return tr("저장된 그룹의 프록시 방식과 프록시 정보가 맞지 않습니다");
        case K::InvalidEnvironmentProfile:
            return tr("환경 변수는 서로 다른 NAME=value 항목을 {0}개까지 둘 수 있습니다",
                      number(limits::kEnvironmentMaxEntries));
        case K::InvalidEnvironmentVariable:
            // The name's limit of 64 is in the text, and {0} is the byte limit of the value, not
            // of the name.
            return tr(
                "환경 변수 이름은 영문자 · 숫자 · 밑줄로 64자 이내여야 하고(숫자로 시작할 수 없음), 값은 제어 문자 "
                "없이 {0}바이트 이내여야 합니다",
                number(limits::kEnvironmentValueMaxBytes));
        case K::InvalidTagName:
            return tr("태그 이름은 1~{0}자여야 합니다", number(limits::kTagNameMaxChars));
        case K::InvalidVaultName:
            return tr("볼트 이름은 제어 문자 없이 1~{0}자여야 합니다", number(limits::kVaultNameMaxChars));
        case K::InvalidTeamMemberEmail:
            return tr("팀 볼트 멤버의 이메일이 올바르지 않습니다");
        case K::InvalidTeamVaultOwner:
            return tr("팀 볼트에는 활성 소유자가 정확히 한 명 있어야 합니다");
        case K::PersonalVaultHasMembers:
            return tr("개인 볼트에는 팀 멤버를 둘 수 없습니다");
        case K::TooManyTags:
            return tr("태그는 {0}개까지 붙일 수 있습니다", number(limits::kMaxTagsPerEntity));
        case K::InvalidSftpStartPath:
            return tr("SFTP 시작 경로는 제어 문자 없이 {0}바이트 이내여야 합니다",
                      number(limits::kSftpStartPathMaxBytes));
        case K::InvalidUtf8:
            return tr("{0} 값이 올바른 UTF-8 텍스트가 아닙니다", text(error.field()));
        // The numbers in the slots follow the order of the arguments, not their place in the
        // sentence: {1} is printed first. With field "host" and name "42" it reads "ID가 42인
        // 「host」".
        case K::DuplicateRecordId:
            // The kind in the domain's own word ("host"), as the error
            // names it; the id as stored.
            return tr("데이터 파일에 ID가 {1}인 「{0}」 레코드가 둘 이상 있습니다", text(error.field()),
                      text(error.name()));
        case K::UnsafeHostText:
            // Same lookup as Empty, with another table and another fallback; the two must be
            // changed as a pair, or a field would get a sentence about the wrong rule.
            return field_sentence(kUnsafeHostTexts, error.field(), "{0} 값에 공백이나 제어 문자를 넣을 수 없습니다");
        case K::AddressWithPort:
            return tr("호스트 주소에 포트를 붙일 수 없습니다. 포트는 포트 칸에 따로 적으세요");
        case K::InvalidHostAddress:
            return tr("호스트 주소가 호스트 이름이나 IPv4 · IPv6 주소가 아닙니다");
    }
    // Shows the error's own message when the switch had no case for its kind.
    return messages::generic_text(error.message());
}

}  // namespace vorlinth_i18n

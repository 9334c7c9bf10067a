// Every Korean text the desktop's sources hold is a key of the translation
// catalogue, so no screen shows Korean in another language because a key was
// never added. The sources are read as the compiler reads their string
// literals: comments and character literals skipped, escapes decoded and
// adjacent literals joined. And every error the desktop shows is told in the
// UI language: no error type reaches the screen with only its English
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/error_text.hpp"

namespace vorlinth_desktop {
namespace {

// Texts drawn only as made-up data of the self-check windows (as a host
// name would be), never as the program's own words.
const std::set<std::string, std::less<>> kNotUiTexts = {"검수용 사용자 스니펫", "검수용 기본 제공 스니펫"};

// The folders whose Korean literals the desktop shows. The UI kit's own
// texts are not here: it carries tables of its own.
constexpr std::string_view kShownSources[] = {"apps/desktop/src", "libs/vorlinth-app-widgets/src",
                                              "libs/vorlinth-terminal-view/src"};

// Whether UTF-8 text holds a Hangul syllable or letter.
bool holds_hangul(std::string_view text) {
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        // U+AC00..U+D7A3 (EA B0 80 .. ED 9E A3) and U+3131..U+318E (E3 84/85/86).
        if ((b0 >= 0xEA && b0 <= 0xED) || (b0 == 0xE3 && b1 >= 0x84 && b1 <= 0x86)) return true;
    }
    return false;
}

void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool is_hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The body of an ordinary string literal (between its quotes) decoded.
std::string decoded_literal(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            out.push_back(body[i]);
            continue;
        }
        const char e = body[++i];
        const auto hex = [&](std::size_t most) {
            unsigned value = 0;
            for (std::size_t n = 0; n < most && i + 1 < body.size() && is_hex(body[i + 1]); ++n) {
                const char d = body[++i];
                value = value * 16 + static_cast<unsigned>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            return value;
        };
        switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case '0': out.push_back('\0'); break;
            case 'x': out.push_back(static_cast<char>(hex(2))); break;
            case 'u': append_utf8(out, hex(4)); break;
            default: out.push_back(e); break;
        }
    }
    return out;
}

// The string literals of a source file, adjacent ones joined.
std::vector<std::string> source_literals(std::string_view src) {
    std::vector<std::string> found;
    std::optional<std::string> joined;
    const auto end_literal = [&] {
        if (joined) found.push_back(std::move(*joined));
        joined.reset();
    };
    std::size_t i = 0;
    while (i < src.size()) {
        const char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = std::min(src.find('\n', i), src.size());
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = std::min(src.find("*/", i + 2), src.size() - 2) + 2;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            const auto open = src.find('(', i + 2);
            const std::string close = ")" + std::string(src.substr(i + 2, open - i - 2)) + "\"";
            const auto stop = src.find(close, open);
            joined = joined.value_or("") + std::string(src.substr(open + 1, stop - open - 1));
            i = stop + close.size();
        } else if (c == '"') {
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '"')
                j += src[j] == '\\' ? 2 : 1;
            joined = joined.value_or("") + decoded_literal(src.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == '\'' && i > 0 && is_hex(src[i - 1]) && i + 1 < src.size() && is_hex(src[i + 1])) {
            // A digit separator inside a number.
            ++i;
        } else if (c == '\'') {
            // A character literal.
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '\'' && src[j] != '\n')
                j += src[j] == '\\' ? 2 : 1;
            end_literal();
            i = j + 1;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            end_literal();
            // An encoding prefix (u8"...") belongs to the literal after it.
            if (c == 'u' && i + 2 < src.size() && src[i + 1] == '8' && src[i + 2] == '"') {
                i += 2;
                continue;
            }
            ++i;
        }
    }
    end_literal();
    return found;
}

TEST(TranslationKeys, EveryKoreanTextOfTheDesktopIsACatalogueKey) {
    const auto keys = vorlinth_i18n::catalogue_keys();
    const auto is_key = [&](std::string_view text) { return std::binary_search(keys.begin(), keys.end(), text); };
    const std::filesystem::path root = VORLINTH_SOURCE_ROOT;
    std::size_t checked = 0;
    std::vector<std::string> missing;
    for (const std::string_view folder : kShownSources) {
        ASSERT_TRUE(std::filesystem::is_directory(root / folder)) << root / folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
            for (const std::string& text : source_literals(test_support::read_file(entry.path()))) {
                if (!holds_hangul(text)) continue;
                ++checked;
                // The announcements row puts the service host before its sentence.
                if (is_key(text) || is_key(std::string(vorlinth_i18n::service_host()) + text) ||
                    kNotUiTexts.contains(text))
                    continue;
                missing.push_back(std::filesystem::relative(entry.path(), root).string() + ": \"" + text + "\"");
            }
        }
    }
    EXPECT_GT(checked, 1000u) << "the scan found the sources' texts";
    std::string list;
    for (const auto& line : missing)
        list += line + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " Korean texts have no translations:\n" << list;
}

// The reader itself, on the forms that would hide a text from it.
TEST(TranslationKeys, TheScanReadsLiteralsAsTheCompilerDoes) {
    const std::string_view source = R"src(
        // "주석 안" is no literal
        /* "블록 주석" neither */
        auto a = tr("앞부분 "
                    "뒷부분");  // joined
        char q = '"'; auto b = "\uc548\ub155";
        auto c = R"x(날 "따옴표")x";
        int big = 1'000'000; auto d = u8"접두사";
    )src";
    const auto found = source_literals(source);
    const std::vector<std::string> expected = {"앞부분 뒷부분", "안녕", "날 \"따옴표\"", "접두사"};
    EXPECT_EQ(found, expected);
}

// ---- The errors the desktop shows ----

// Error types of the libraries below the translations that the desktop
// names but `localize_error` does not map, with where their words come
// from instead. An error type the desktop takes up that is in neither
// place would show its English message.
const std::map<std::string, std::string, std::less<>> kErrorsToldElsewhere = {
    {"CloudError", "the cloud page's own sentences (cloud/cloud_texts.cpp)"},
    {"UpdateError", "the update dialog's own sentences (update/update_dialog_flow.cpp)"},
    {"FileReadError", "passed on as the I/O error of the library that read, whose refusals the I/O texts tell"},
    {"KeyFormatError", "the detail of the key errors' sentence (hosts/managed_keys.cpp)"},
    {"KeyringError", "inside SecretStoreError, whose table tells it"},
    {"SerialPortError", "inside SerialError, whose table tells it"},
};

// The libraries in the build's layer order (the top-level CMakeLists.txt).
std::vector<std::string> error_texts_library_order(const std::filesystem::path& root) {
    const std::string list = test_support::read_file(root / "CMakeLists.txt");
    const auto start = list.find("set(VORLINTH_LIBRARIES");
    const auto end = list.find(')', start);
    std::vector<std::string> order;
    const std::regex name(R"(^\s*([a-z][a-z0-9-]+)\s*$)");
    std::string body = list.substr(start, end - start);
    std::size_t at = 0;
    while (at < body.size()) {
        const auto line_end = std::min(body.find('\n', at), body.size());
        std::smatch match;
        const std::string line = body.substr(at, line_end - at);
        if (std::regex_match(line, match, name)) order.push_back(match[1]);
        at = line_end + 1;
    }
    return order;
}

TEST(ErrorTexts, EveryErrorTypeTheDesktopTakesUpIsToldInTheUiLanguage) {
    const std::filesystem::path root = VORLINTH_SOURCE_ROOT;
    const auto order = error_texts_library_order(root);
    const auto translations = std::ranges::find(order, "vorlinth-i18n");
    ASSERT_NE(translations, order.end()) << "the library list was read";
    const std::set<std::string> below(order.begin(), translations);
    // The library headers the shown sources and the desktop's own headers
    // include.
    std::set<std::string> headers;
    const std::regex include(R"re(#include "([a-z_]+/[^"]+\.hpp)")re");
    std::vector<std::filesystem::path> folders;
    for (const std::string_view folder : kShownSources)
        folders.push_back(root / folder);
    folders.push_back(root / "apps/desktop/include");
    for (const auto& folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string text = test_support::read_file(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), include), last; it != last; ++it)
                headers.insert((*it)[1]);
        }
    // The error types those headers declare, by library.
    const std::regex declared(R"(^(?:class|struct) (\w*Error)\b[^;]*$)", std::regex::multiline);
    std::map<std::string, std::string> found;  // type -> header
    for (const auto& header : headers)
        for (const auto& library : below) {
            const auto path = root / "libs" / library / "include" / header;
            if (!std::filesystem::is_regular_file(path)) continue;
            const std::string text = test_support::read_file(path);
            for (std::sregex_iterator it(text.begin(), text.end(), declared), last; it != last; ++it)
                found.emplace((*it)[1], header);
        }
    ASSERT_GT(found.size(), 8u) << "the scan found the libraries' errors";
    const auto mapped = vorlinth_i18n::localized_error_type_names();
    std::string untold;
    for (const auto& [type, header] : found) {
        const bool has_table = std::ranges::find(mapped, type) != mapped.end();
        if (!has_table && !kErrorsToldElsewhere.contains(type)) untold += type + " (" + header + ")\n";
    }
    EXPECT_TRUE(untold.empty()) << "shown with their English messages only:\n" << untold;
    for (const auto& [type, where] : kErrorsToldElsewhere)
        EXPECT_TRUE(found.contains(type)) << type << " is no longer taken up: drop it from the list";
}

}  // namespace
}  // namespace vorlinth_desktop

#include "vorlinth_exchange/putty_sessions.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

#include "preview_summary.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/text.hpp"

using namespace vorlinth_exchange;
using vorlinth_domain::IoError;

namespace {

constexpr std::string_view kKey = "[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions\\";

std::string reg_fixture() {
    std::string text = "\r\nWindows Registry Editor Version 5.00\r\n\r\n";                                  // 1-3
    text += "[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions]\r\n\"HostName\"=\"ignored\"\r\n";  // 4-5
    const auto key = [&](std::string_view name, std::string_view values) {
        text += fmt::format("{}{}]\r\n{}\r\n", kKey, name, values);
    };
    key("Default%20Settings", "\"HostName\"=\"default\"");  // 6-7
    key("web%20%c3%a9",
        "\"HostName\"=\"web.example\"\r\n\"UserName\"=\"ops\"\r\n"                                 // 8-10
        "\"PortNumber\"=dword:00000016\r\n\"ProxyMethod\"=dword:00000002\r\n"                      // 11-12
        "\"ProxyHost\"=\"proxy\"\r\n\"ProxyPort\"=dword:00000438\r\n"                              // 13-14
        "\"proxyusername\"=\"pu\"\r\n\"ProxyPassword\"=\"hunter2\"\r\n"                            // 15-16
        "\"PublicKeyFile\"=\"C:\\\\keys\\\\\xF0\x9F\x94\x91.ppk\"\r\n"                             // 17
        "\"Colour0\"=hex:01,02\r\n\"Font\"=\"a\\b\"\r\n; comment");                                // 18-20
    key("tel", "\"HostName\"=\"t\"\r\n\"Protocol\"=\"telnet\"");                                   // 21-23
    key("bad%4", "\"HostName\"=\"b\"");                                                            // 24-25
    key("nouser", "\"HostName\"=\"n\"");                                                           // 26-27
    key("WEB%20\xC3\xA9", "\"HostName\"=\"w\"");                                                   // 28-29
    key("zero", "\"HostName\"=\"z\"\r\n\"PortNumber\"=dword:00000000");                            // 30-32
    key("big", "\"HostName\"=\"z\"\r\n\"PortNumber\"=dword:00011170");                             // 33-35
    key("socks4", "\"HostName\"=\"s\"\r\n\"ProxyMethod\"=dword:00000001\r\n\"ProxyHost\"=\"p\"");  // 36-39
    key("http",
        "\"HostName\"=\"h\"\r\n\"ProxyMethod\"=dword:00000003\r\n\"ProxyHost\"=\"p\"\r\n"  // 40-43
        "\"PortNumber\"=dword:0000001\r\n\"HostName\"=\"h2\"");                            // 44-45
    key("nohost", "\"UserName\"=\"u\"");                                                   // 46-47
    text += "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"HostName\"=\"x\"\r\n";              // 48-49
    return text;
}

const std::string kExpected =
    "web \xC3\xA9|web.example|22|ops|socks5 proxy:1080 pu|PuTTY\n"
    "nouser|n|22|fallback|PuTTY\n"
    "socks4|s|22|fallback|PuTTY\n"
    "http|h2|22|fallback|PuTTY\n"
    "group PuTTY\n"
    "18: PuTTY session web \xC3\xA9 contains an unsupported Registry value\n"
    "19: PuTTY session web \xC3\xA9 contains an unsupported Registry value\n"
    "24: PuTTY session key has invalid percent encoding and was skipped\n"
    "44: PuTTY session http contains an unsupported Registry value\n"
    "8: PuTTY session web \xC3\xA9 contained a saved secret; it was not imported\n"
    "8: PuTTY session web \xC3\xA9 references a PPK key; convert or import it separately in Keychain\n"
    "21: PuTTY session tel uses unsupported protocol telnet and was skipped\n"
    "28: duplicate PuTTY session name WEB \xC3\xA9 was skipped\n"
    "30: PuTTY session zero has invalid connection fields and was skipped\n"
    "33: PuTTY session big has an invalid port and was skipped\n"
    "36: PuTTY session socks4 uses unsupported ProxyMethod 1; the proxy was omitted\n"
    "40: PuTTY session http has invalid proxy metadata; the proxy was omitted\n"
    "46: PuTTY session nohost has no HostName and was skipped\n";

std::string to_utf16(std::string_view utf8, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    const auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto step = vorlinth_domain::next_utf8(utf8, i);
        i += step.length;
        if (step.scalar >= 0x10000) {
            put(static_cast<char16_t>(0xD800 + ((step.scalar - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + ((step.scalar - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<char16_t>(step.scalar));
        }
    }
    return out;
}

std::string import_file(const std::string& bytes) {
    test_support::TempDir dir;
    test_support::write_file(dir / "s.reg", bytes);
    const auto preview = import_putty_reg_file(dir / "s.reg", Uuid::new_v4(), "fallback");
    return preview ? preview_summary(*preview) : preview.error().message();
}

TEST(PuttyRegFile, EveryEncodingGivesTheSamePreview) {
    const std::string utf8 = reg_fixture();
    EXPECT_EQ(import_file(utf8), kExpected);
    EXPECT_EQ(kExpected.find("hunter2"), std::string::npos);  // the saved proxy password stays behind
    EXPECT_EQ(import_file("\xEF\xBB\xBF" + utf8), kExpected);
    EXPECT_EQ(import_file(to_utf16(utf8, false)), kExpected);
    EXPECT_EQ(import_file(to_utf16(utf8, true)), kExpected);

    const std::string encoding = "PuTTY Registry export has invalid UTF-8 or UTF-16 encoding";
    const std::string odd = to_utf16(utf8, false);
    EXPECT_EQ(import_file(odd.substr(0, odd.size() - 1)), encoding);
    EXPECT_EQ(import_file(to_utf16("REGEDIT4\n", false) + std::string("\x00\xD8\x41\x00", 4)),
              encoding);                                                                          // lone high surrogate
    EXPECT_EQ(import_file(to_utf16("REGEDIT4\n", true) + std::string("\xDC\x00", 2)), encoding);  // lone low surrogate
    EXPECT_EQ(import_file("REGEDIT4\n\xC3("), encoding);
    EXPECT_EQ(import_file("\n  regedit4 \n"), "");

    const std::string foreign = "PuTTY input is not a supported Windows Registry export";
    EXPECT_EQ(import_file("Windows Registry Editor Version 4.00\n"), foreign);
    EXPECT_EQ(import_file("[HKEY_CURRENT_USER]\nREGEDIT4\n"), foreign);
    EXPECT_EQ(import_file(" \r\n\r\n"), foreign);
    EXPECT_EQ(import_file(""), foreign);
}

TEST(PuttyRegFile, WholeInputLimits) {
    const auto uuid = Uuid::new_v4();
    std::string lines = "REGEDIT4";
    lines.append(kExchangeLineLimit - 1, '\n');
    EXPECT_TRUE(parse_putty_reg(lines + "\n", uuid, std::nullopt));
    EXPECT_EQ(parse_putty_reg(lines + "\nx", uuid, std::nullopt).error().kind(), ExchangeError::Kind::TooManyLines);

    std::string many = "REGEDIT4\n";
    for (int i = 0; i <= 10'000; ++i)
        many += fmt::format("{}h{}]\n\"HostName\"=\"a\"\n\"UserName\"=\"u\"\n", kKey, i);
    EXPECT_EQ(parse_putty_reg(many, uuid, std::nullopt).error().kind(), ExchangeError::Kind::TooManyHosts);

    const auto failed = parse_putty_reg(fmt::format("REGEDIT4\n{}x]\n", kKey), uuid, std::nullopt);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->hosts.empty());
    EXPECT_TRUE(failed->groups.empty());
}

TEST(PuttyRegFile, SessionNamesArePercentDecoded) {
    EXPECT_EQ(percent_decode_session_name("a%20b%2fc%2F"), "a b/c/");
    EXPECT_EQ(percent_decode_session_name("%E2%82%AC"), "\xE2\x82\xAC");
    for (std::string_view bad : {"", "a%2", "%", "%zz", "%0a", "%C3", "a\x7f"})
        EXPECT_FALSE(percent_decode_session_name(bad)) << bad;
    EXPECT_TRUE(percent_decode_session_name(std::string(256, 'a')));
    EXPECT_FALSE(percent_decode_session_name(std::string(257, 'a')));
}

// An in-memory registry.
struct FakeKey : PuttyRegistryKey {
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::uint32_t, std::less<>> numbers;
    std::expected<std::optional<std::string>, IoError> text(std::string_view name) const override {
        if (numbers.contains(name)) return std::unexpected(IoError::custom(std::errc::invalid_argument, "REG_DWORD"));
        const auto found = texts.find(name);
        if (found == texts.end()) return std::nullopt;
        return found->second;
    }
    std::expected<std::optional<std::uint32_t>, IoError> number(std::string_view name) const override {
        if (texts.contains(name)) return std::unexpected(IoError::custom(std::errc::invalid_argument, "REG_SZ"));
        const auto found = numbers.find(name);
        if (found == numbers.end()) return std::nullopt;
        return found->second;
    }
};

struct FakeRegistry : PuttyRegistrySource {
    std::optional<ExchangeError> failure;
    std::vector<std::pair<std::string, FakeKey>> keys;
    ExchangeResult<std::vector<std::string>> session_keys() override {
        if (failure) return std::unexpected(*failure);
        std::vector<std::string> names;
        for (const auto& [name, key] : keys)
            names.push_back(name);
        return names;
    }
    std::expected<std::unique_ptr<PuttyRegistryKey>, IoError> open_session(std::string_view name) override {
        for (const auto& [key_name, key] : keys) {
            if (key_name == name) return std::make_unique<FakeKey>(key);
        }
        return std::unexpected(IoError::custom(std::errc::permission_denied, "access denied"));
    }
};

TEST(PuttyRegistry, SessionsFromTheRegistryCarryNoLines) {
    FakeRegistry registry;
    FakeKey web;
    web.texts = {{"HostName", "web"}, {"UserName", " "}, {"ProxyHost", "p"}};
    web.numbers = {{"PortNumber", 2222}, {"ProxyMethod", 3}, {"ProxyPort", 8080}, {"Protocol", 1}};
    registry.keys = {{"Default%20Settings", {}}, {"web%2Fa", web}, {"%zz", {}}};
    const auto preview = read_putty_registry(registry, Uuid::new_v4(), "me");
    ASSERT_TRUE(preview) << preview.error().message();
    EXPECT_EQ(preview_summary(*preview),
              "web/a|web|2222|me|http p:8080 -|PuTTY\n"
              "group PuTTY\n"
              "-: PuTTY saved-secret fields were not read from the Registry\n"
              "-: PuTTY setting Protocol has an unsupported Registry type: REG_DWORD\n"
              "-: PuTTY Registry session key %zz has invalid percent encoding and was skipped\n");

    FakeRegistry missing;
    missing.keys = {};
    EXPECT_EQ(preview_summary(*read_putty_registry(missing, Uuid::new_v4(), std::nullopt)),
              "-: PuTTY saved-secret fields were not read from the Registry\n");

    missing.failure = ExchangeError::Kind::PuttySessionsUnavailable;
    EXPECT_EQ(read_putty_registry(missing, Uuid::new_v4(), std::nullopt).error().kind(),
              ExchangeError::Kind::PuttySessionsUnavailable);
    EXPECT_EQ(import_putty_registry(Uuid::new_v4(), std::nullopt).error().kind(),
              ExchangeError::Kind::UnsupportedPlatform);
}

TEST(PuttyRegistry, AnUnreadableKeyIsNotedAndPassedOver) {
    struct Refusing : FakeRegistry {
        std::expected<std::unique_ptr<PuttyRegistryKey>, IoError> open_session(std::string_view) override {
            return std::unexpected(IoError::custom(std::errc::permission_denied, "access denied"));
        }
    } registry;
    registry.keys = {{"a%20b", {}}};
    EXPECT_EQ(preview_summary(*read_putty_registry(registry, Uuid::new_v4(), std::nullopt)),
              "-: PuTTY saved-secret fields were not read from the Registry\n"
              "-: PuTTY session a b could not be read: access denied\n");
    registry.keys.assign(10'001, {"x", {}});
    EXPECT_EQ(read_putty_registry(registry, Uuid::new_v4(), std::nullopt).error().kind(),
              ExchangeError::Kind::TooManyHosts);
}

}  // namespace

/*
 * Exercises the helpers behind a command run in isolation: exit status mapping, interrupt
 * handling, passphrase prompts, terminal text cleaning, keyboard-interactive answers and the rule
 * for secret values. ScriptedConsole stands in for hidden console input and MemoryFile for the
 * standard streams, so the prompt tests need no terminal. The status and interrupt tests use real
 * child processes and real signals instead.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "run/exit_status.hpp"
#include "run/interrupt_watch.hpp"
#include "run/keyboard_interactive.hpp"
#include "run/prompt_sequences.hpp"
#include "run/secret_runners.hpp"

namespace {

TEST(CliExitStatus, SessionCodesOutsideEightBitsNeverReadAsSuccess) {
    // An exit status carries eight bits, so 256 and 512 would be cut to 0 and look like success;
    // they must become 1. 4294967296 is 2^32, which would already turn into 0 if the code were
    // narrowed to 32 bits before the range check.
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0}, {1, 1}, {3, 3}, {255, 255}, {256, 1}, {512, 1}, {-1, 1}, {-255, 1}, {4294967296, 1},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(vorlinth_cli::session_exit_status(code), status) << code;
}

TEST(CliExitStatus, SignalledShellGives128PlusTheSignal) {
    for (int signal : {SIGHUP, SIGKILL, SIGTERM}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child resets the signal to its default action because it may have inherited an
        // ignored one, for example SIGHUP. _exit is reached only if the signal did not end the
        // child; the resulting 0 then fails the check, and the test runner's exit handlers do not
        // run a second time.
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The argument is the raw status word from waitpid, not an exit code: decoding it is the
        // helper's job. SIGTERM is 15, for example, so the expected result is 143.
        EXPECT_EQ(vorlinth_cli::shell_exit_status(status), 128 + signal);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(7);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(vorlinth_cli::shell_exit_status(status), 7);
}

TEST(CliInterrupt, FirstInterruptIsAnEvent) {
    asio::io_context context;
    int stops = 0;
    // The watch must exist before SIGINT is raised, since the default action would end the test
    // process. Stopping the context in the callback lets run return.
    vorlinth_cli::InterruptWatch watch(context, [&] {
        ++stops;
        context.stop();
    });
    ::raise(SIGINT);
    context.run();
    EXPECT_EQ(stops, 1);
}

TEST(CliInterruptDeathTest, SecondInterruptDuringTheStopEndsWith130) {
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 130 is 128 plus SIGINT, which is 2. If run returned, _Exit(0) would give the wrong status
    // and fail the test.
    EXPECT_EXIT(
        {
            asio::io_context context;
            // The stop hangs: it never finishes, so only the second interrupt ends it.
            vorlinth_cli::InterruptWatch watch(context, [] { ::raise(SIGINT); });
            ::raise(SIGINT);
            context.run();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(130), "");
}

}  // namespace

namespace {

using vorlinth_cli::PromptAnswer;
using vorlinth_secrets::SecretBuffer;

// Answers questions from a script and records the labels asked.
struct ScriptedConsole {
    explicit ScriptedConsole(std::vector<std::string> script) : answers(std::move(script)) {}

    std::vector<std::string> answers;
    std::vector<std::string> asked;
    std::size_t next = 0;

    // The callable holds a pointer to this console, so the console must outlive it and stay where
    // it is. A label is recorded before the script is checked, so a question that gets no answer
    // still shows up in asked.
    vorlinth_cli::HiddenPrompt prompt() {
        return [this](std::string_view label) -> PromptAnswer {
            asked.emplace_back(label);
            if (next >= answers.size()) return std::unexpected(std::string("cannot read from the console: gone"));
            return SecretBuffer(answers[next++]);
        };
    }
};

TEST(CliPromptSequences, NewKeyPassphraseAsksAgainUntilBothAgree) {
    // The script is used in pairs: one/two, three/four and five/six differ and give three
    // messages, then same/same agrees. That makes eight questions, with the last pair at indexes 6
    // and 7.
    ScriptedConsole console({"one", "two", "three", "four", "five", "six", "same", "same"});
    ::testing::internal::CaptureStderr();
    const auto answer = vorlinth_cli::prompt_new_key_passphrase(console.prompt());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->view(), "same");
    EXPECT_EQ(err,
              "Passphrases did not match. Try again.\nPassphrases did not match. Try again.\n"
              "Passphrases did not match. Try again.\n");
    EXPECT_EQ(console.asked.size(), 8u);
    EXPECT_EQ(console.asked[6], "New key passphrase: ");
    EXPECT_EQ(console.asked[7], "Confirm key passphrase: ");

    // An empty first answer ends the sequence before the confirmation is asked.
    ScriptedConsole empty({""});
    EXPECT_EQ(vorlinth_cli::prompt_new_key_passphrase(empty.prompt()).error(), "key passphrase must not be empty");
    EXPECT_EQ(empty.asked.size(), 1u);
}

TEST(CliPromptSequences, ExportAndExistingPassphrases) {
    // Unlike the new key passphrase, a mismatch here is final: two labels are asked and the third
    // answer stays unread.
    ScriptedConsole differ({"first-passphrase", "second-passphrase", "never"});
    EXPECT_EQ(vorlinth_cli::prompt_export_passphrase(differ.prompt()).error(), "export passphrases do not match");
    EXPECT_EQ(differ.asked,
              (std::vector<std::string>{"New export passphrase (12+ characters): ", "Confirm export passphrase: "}));

    ScriptedConsole gone({"only-one"});
    EXPECT_EQ(vorlinth_cli::prompt_export_passphrase(gone.prompt()).error(), "cannot read from the console: gone");

    ScriptedConsole existing({""});
    EXPECT_EQ(vorlinth_cli::prompt_existing_key_passphrase(existing.prompt()).error(),
              "key passphrase must not be empty");
    ScriptedConsole sync({"a long sync passphrase"});
    EXPECT_EQ(vorlinth_cli::prompt_sync_passphrase(sync.prompt())->view(), "a long sync passphrase");
    EXPECT_EQ(sync.asked.front(), "Sync passphrase (12+ characters): ");
}

TEST(CliTerminalText, ControlCharactersBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    // The literal is split after \x9B because a hex escape would otherwise take in the digits 31.
    // C2 80 and C2 9B are two-byte control characters and become one replacement each, while C2 A0
    // lies just past that range and is kept. The length 7 is needed to carry the embedded NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"tab\tand\nline", "tab\tand\nline"},
        {"\x1b]52;c;aGk=\x07", r + "]52;c;aGk=" + r},
        {"cr\rdel\x7f", "cr" + r + "del" + r},
        {"c1 \xC2\x9B"
         "31m and \xC2\x80",
         "c1 " + r + "31m and " + r},
        {"\xC2\xA0 nbsp and \xED\x95\x9C", "\xC2\xA0 nbsp and \xED\x95\x9C"},
        {std::string("nul\0end", 7), "nul" + r + "end"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(vorlinth_cli::sanitize_terminal_text(text), expected);
}

}  // namespace

namespace {

// A FILE over a string, for the standard streams of the responder.
struct MemoryFile {
    std::FILE* file;
    // The extra byte leaves room for a terminating NUL and keeps the size above zero for empty
    // text. The rewind puts the reader at the start of what was just written.
    explicit MemoryFile(const std::string& text) : file(::fmemopen(nullptr, text.size() + 1, "w+")) {
        std::fputs(text.c_str(), file);
        std::rewind(file);
    }
    MemoryFile() : file(::tmpfile()) {}
    // The object owns the stream, so it must not be copied: both copies would close it.
    ~MemoryFile() { std::fclose(file); }
    std::string text() {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            all += static_cast<char>(c);
        return all;
    }
};

TEST(CliKeyboardInteractive, ShowsSafeTextAndAnswersEachPrompt) {
    MemoryFile input("visible answer\r\n");
    MemoryFile output;
    ScriptedConsole console({"hidden answer"});
    // Prompts marked true are written to output and read from input; those marked false go through
    // the console, so their labels are missing from output. The visible answer loses its whole
    // CRLF ending, and the hidden label is cleaned before it is asked.
    vorlinth_cli::CliKeyboardInteractiveResponder responder(console.prompt(), input.file, output.file);
    const auto answers =
        responder.respond("Duo\x1b[2J", "Enter\tcodes\nnow", {{"Code: ", true}, {"Password\x07: ", false}});
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 2u);
    EXPECT_EQ((*answers)[0].view(), "visible answer");
    EXPECT_EQ((*answers)[1].view(), "hidden answer");
    EXPECT_EQ(console.asked, std::vector<std::string>{"Password\xEF\xBF\xBD: "});
    EXPECT_EQ(output.text(), "MFA challenge 1: Duo\xEF\xBF\xBD[2J\nEnter\tcodes\nnow\nCode: ");

    // No name, no instructions, no prompts: nothing shown, nothing read.
    MemoryFile quiet;
    vorlinth_cli::CliKeyboardInteractiveResponder silent(console.prompt(), input.file, quiet.file);
    const auto none = silent.respond("", "", {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(quiet.text(), "");
}

TEST(CliKeyboardInteractive, EndOfInputIsAnEmptyAnswerAndConsoleFailureEndsTheChallenge) {
    MemoryFile input("");
    MemoryFile output;
    ScriptedConsole console({});
    vorlinth_cli::CliKeyboardInteractiveResponder responder(console.prompt(), input.file, output.file);
    const auto answers = responder.respond("second", "", {{"Code: ", true}});
    ASSERT_TRUE(answers);
    EXPECT_EQ((*answers)[0].view(), "");
    // The visible prompt again gets an empty answer, then the hidden one meets an empty script and
    // fails the whole reply. The challenge number counts calls on one responder, so this one is 2.
    const auto failed = responder.respond("third", "", {{"Code: ", true}, {"Secret: ", false}});
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().cancelled);
    EXPECT_EQ(failed.error().text, "cannot read from the console: gone");
    EXPECT_NE(output.text().find("MFA challenge 2: third\n"), std::string::npos);
}

}  // namespace

namespace {

TEST(CliSecretValue, OneTo4096BytesWithoutNul) {
    EXPECT_FALSE(vorlinth_cli::validate_secret_value(""));
    EXPECT_TRUE(vorlinth_cli::validate_secret_value("x"));
    // The upper bound is inclusive, 4096 passing and 4097 failing. Bytes outside ASCII are
    // accepted.
    EXPECT_TRUE(vorlinth_cli::validate_secret_value(std::string(4096, 'a')));
    EXPECT_FALSE(vorlinth_cli::validate_secret_value(std::string(4097, 'a')));
    EXPECT_FALSE(vorlinth_cli::validate_secret_value(std::string("a\0b", 3)));
    EXPECT_TRUE(vorlinth_cli::validate_secret_value("\xED\x95\x9C\xEA\xB8\x80"));
}

}  // namespace

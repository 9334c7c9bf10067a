#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support/process.hpp"

namespace test_support {

// A terminal a person sits at: a detached tmux server of its own (private
// socket, no user configuration) running `/bin/sh` in one pane. Keys go in
// with send_keys, the screen comes out with capture. The server is killed
// when the object goes away.
class TmuxSession {
public:
    // `env` entries are set in the pane's shell; the pane is columns x rows.
    explicit TmuxSession(const std::vector<std::pair<std::string, std::string>>& env = {}, unsigned columns = 100,
                         unsigned rows = 30);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types the text literally, then Enter when `enter`.
    void type(const std::string& text, bool enter = true);
    // Key names as tmux knows them ("C-c", "Enter", "C-]").
    void send_key(const std::string& key);
    // The visible screen, lines joined by line feeds.
    std::string capture();
    // Waits until the screen satisfies `ready`; the last screen, or none on time-out.
    std::optional<std::string> wait_for(const std::function<bool(const std::string&)>& ready,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits until the screen contains `text` (trailing blanks of a line never show).
    std::optional<std::string> wait_for_text(const std::string& text,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The main screen while a full-screen program shows its own (alternate)
    // screen over it; empty while none does.
    std::string hidden_screen();
    // Waits until `text` shows on the screen or on the main screen a
    // full-screen program hides: a line printed just before such a program
    // starts may be covered before any look at the screen.
    std::optional<std::string> wait_for_text_on_any_screen(
        const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Gives the window (and its one pane) a new size, as a person resizing
    // the terminal does; the programs in it get SIGWINCH.
    void resize(unsigned columns, unsigned rows);
    // The pane's shell and its direct children (a command it runs).
    pid_t shell_pid();
    std::vector<pid_t> shell_children();

private:
    // tmux's output; throws when tmux fails.
    std::string tmux(const std::vector<std::string>& args);
    ProcessResult run_tmux(const std::vector<std::string>& args);

    std::string socket_;
};

// True when tmux can be run here.
bool tmux_available();

}  // namespace test_support

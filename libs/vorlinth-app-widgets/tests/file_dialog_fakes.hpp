#pragma once
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_app_widgets::file_dialog_fakes {

// Counts the dialog's wake-ups, which may come from another thread.
class WakeCounter {
public:
    std::function<void()> callback() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                ++count_;
            }
            woken_.notify_all();
        };
    }
    // Waits for a wake-up not waited for yet; false after the deadline.
    bool wait(std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        if (!woken_.wait_for(lock, limit, [&] { return count_ > waited_; })) return false;
        ++waited_;
        return true;
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    int count_ = 0;
    int waited_ = 0;
};

// A scripted zenity in a folder of its own: it writes its arguments, one a
// line, and its process id, prints the answer and exits with the code given;
// with `hold` it waits until it is ended.
class FakeZenity {
public:
    FakeZenity() : dir_("vorlinth-fake-zenity") {}

    void script(const std::string& printed, int exit_code, bool hold = false) {
        test_support::write_file(dir_ / "answer", printed);
        std::ostringstream text;
        text << "#!/bin/sh\n"
             << "d='" << dir_.path().string() << "'\n"
             << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.tmp\" && mv \"$d/args.tmp\" \"$d/args\"\n"
             << "echo $$ > \"$d/pid.tmp\" && mv \"$d/pid.tmp\" \"$d/pid\"\n"
             << (hold ? "exec sleep 600\n" : "") << "cat \"$d/answer\"\n"
             << "exit " << exit_code << "\n";
        test_support::write_file(program(), text.str());
        ::chmod(program().c_str(), 0755);
    }

    std::filesystem::path folder() const { return dir_.path(); }
    std::filesystem::path program() const { return dir_ / "zenity"; }

    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_ / "args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // The fake's process id once it has started; 0 after the deadline.
    pid_t wait_started() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(dir_ / "pid");
            pid_t pid = 0;
            if (in >> pid) return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

private:
    test_support::TempDir dir_;
};

}  // namespace vorlinth_app_widgets::file_dialog_fakes

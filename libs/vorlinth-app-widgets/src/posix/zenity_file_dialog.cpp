// zenity stands in for the portal where no portal shows file dialogs. It runs
// as a child with its arguments as they are (no shell), and a thread of its
// own waits for its answer, so the window keeps drawing.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_dialog_backend.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_local/local_child.hpp"

extern char** environ;

namespace vorlinth_app_widgets {
namespace {

using vorlinth_domain::UniqueFd;

// A path is far shorter; more is not an answer from zenity.
constexpr std::size_t kZenityAnswerLimit = 64 * 1024;

std::string zenity_filter_argument(const FileDialogFilter& filter) {
    // zenity splits the name from the patterns at "|" and the patterns at
    // spaces, so neither may come from the texts.
    std::string name;
    for (char c : filter.name)
        name.push_back(c == '|' ? ' ' : c);
    std::string argument = "--file-filter=" + name + " |";
    for (const auto& extension : filter.extensions) {
        if (extension.find_first_of(" \t|") != std::string::npos) continue;
        argument += extension == "*" ? " *" : " *." + extension;
    }
    return argument;
}

std::vector<std::string> zenity_arguments(const FileDialogRequest& request, const std::string& program) {
    std::vector<std::string> args{program, "--file-selection", "--title=" + request.title()};
    if (request.kind() == FileDialogKind::SaveFile) {
        args.emplace_back("--save");
        args.emplace_back("--confirm-overwrite");
    }
    if (request.kind() == FileDialogKind::PickFolder) args.emplace_back("--directory");
    // zenity takes the start folder and the proposed name as one path; a
    // folder alone ends with a slash.
    std::string start;
    if (request.start_folder()) {
        start = request.start_folder()->native();
        if (!start.ends_with('/')) start.push_back('/');
    }
    if (request.file_name()) start += *request.file_name();
    if (!start.empty()) args.push_back("--filename=" + start);
    for (const auto& filter : request.filters())
        args.push_back(zenity_filter_argument(filter));
    return args;
}

struct ZenityChild {
    vorlinth_local::LocalChild child;
    UniqueFd answer;
};

std::optional<ZenityChild> spawn_zenity(const std::vector<std::string>& args) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
    UniqueFd read_end(pipe_ends[0]);
    UniqueFd write_end(pipe_ends[1]);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
    // GTK's warnings are no answer.
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // A group of its own, so that closing the dialog ends whatever it started.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) return std::nullopt;
    write_end.reset();
    // glibc 2.36 declares pidfd_open without C linkage for C++.
    UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U)));
    vorlinth_local::LocalChild child(pid, std::move(pidfd));
    if (child.pidfd() < 0) return std::nullopt;
    return ZenityChild{std::move(child), std::move(read_end)};
}

// zenity prints the chosen path and a line end and exits with 0; 1 is a
// cancel, anything else a failure to show the dialog.
std::optional<std::filesystem::path> zenity_chosen_path(std::uint32_t exit_code, std::string printed) {
    if (exit_code != 0) return std::nullopt;
    if (printed.ends_with('\n')) printed.pop_back();
    if (printed.empty()) return std::nullopt;
    return std::filesystem::path(std::move(printed));
}

class ZenityFileDialog final : public FileDialogBackend {
public:
    ZenityFileDialog(ZenityChild child, UniqueFd stop, std::function<void()> wake)
        : stop_(std::move(stop)), wake_(std::move(wake)) {
        waiter_ = std::thread([this, running = std::move(child)]() mutable { wait_for_answer(std::move(running)); });
    }

    ~ZenityFileDialog() override {
        const std::uint64_t one = 1;
        (void)!::write(stop_.get(), &one, sizeof one);
        waiter_.join();
    }

    std::optional<FileDialogOutcome> poll() override {
        std::lock_guard lock(mutex_);
        return outcome_;
    }

private:
    // False when asked to stop before the descriptor was ready.
    bool wait_readable(int fd) {
        std::array<pollfd, 2> fds{pollfd{fd, POLLIN, 0}, pollfd{stop_.get(), POLLIN, 0}};
        for (;;) {
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            return (fds[1].revents & POLLIN) == 0;
        }
    }

    void wait_for_answer(ZenityChild running) {
        std::string printed;
        std::array<char, 4096> buffer{};
        for (;;) {
            if (!wait_readable(running.answer.get())) return;
            const ssize_t got = ::read(running.answer.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            if (printed.size() < kZenityAnswerLimit) printed.append(buffer.data(), static_cast<std::size_t>(got));
        }
        if (!wait_readable(running.child.pidfd())) return;
        const auto exit_code = running.child.wait();
        auto chosen = printed.size() < kZenityAnswerLimit && exit_code
                          ? zenity_chosen_path(*exit_code, std::move(printed))
                          : std::nullopt;
        {
            std::lock_guard lock(mutex_);
            outcome_ = FileDialogOutcome::answered(std::move(chosen));
        }
        if (wake_) wake_();
    }

    UniqueFd stop_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::optional<FileDialogOutcome> outcome_;
    std::thread waiter_;
};

}  // namespace

std::unique_ptr<FileDialogBackend> start_zenity_file_dialog(const FileDialogRequest& request,
                                                            const FileDialogOptions& options) {
    UniqueFd stop(::eventfd(0, EFD_CLOEXEC));
    if (!stop) return std::make_unique<UnavailableFileDialog>();
    auto child = spawn_zenity(zenity_arguments(request, options.zenity));
    if (!child) return std::make_unique<UnavailableFileDialog>();
    return std::make_unique<ZenityFileDialog>(std::move(*child), std::move(stop), options.wake);
}

}  // namespace vorlinth_app_widgets

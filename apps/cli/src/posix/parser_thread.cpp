#include "vorlinth_cli/parser_thread.hpp"

#include <pthread.h>

#include <exception>
#include <string>

namespace vorlinth_cli {
namespace {

constexpr std::size_t kParserStackBytes = 8 * 1024 * 1024;
// Linux allows 15 characters in a thread name.
constexpr const char* kParserThreadName = "vorlinth-parser";
static_assert(std::char_traits<char>::length(kParserThreadName) <= 15);

struct ParserJob {
    std::span<const std::string> args;
    std::optional<CliParse> result;
    std::exception_ptr failure;
};

void* run_parser(void* raw) {
    auto* job = static_cast<ParserJob*>(raw);
    pthread_setname_np(pthread_self(), kParserThreadName);
    try {
        job->result = parse_command_line(job->args);
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

// Owns the attribute object for the duration of the start.
class ThreadAttributes {
public:
    ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
    ~ThreadAttributes() {
        if (ok_) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    bool set_stack(std::size_t bytes) { return ok_ && pthread_attr_setstacksize(&attr_, bytes) == 0; }
    const pthread_attr_t* get() const { return &attr_; }

private:
    pthread_attr_t attr_{};
    bool ok_ = false;
};

}  // namespace

CliParse parse_on_parser_thread(std::span<const std::string> args) {
    ParserJob job{args, std::nullopt, nullptr};
    ThreadAttributes attributes;
    pthread_t thread{};
    if (!attributes.set_stack(kParserStackBytes) || pthread_create(&thread, attributes.get(), run_parser, &job) != 0) {
        return CliExit{1, "", "Error: failed to start CLI parser\n"};
    }
    pthread_join(thread, nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
    return std::move(*job.result);
}

}  // namespace vorlinth_cli

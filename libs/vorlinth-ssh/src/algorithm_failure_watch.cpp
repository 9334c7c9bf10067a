#include "algorithm_failure_watch.hpp"

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include <cstring>

namespace vorlinth_ssh::detail {
namespace {

thread_local AlgorithmFailureWatch* watching = nullptr;

}  // namespace

bool is_algorithm_failure_text(std::string_view text) {
    return text.find("no match for method") != std::string_view::npos ||
           text.find("unknown algorithm") != std::string_view::npos;
}

// libssh hands its messages over as "function: text"; everything that is
// not an algorithm failure on a watched thread is dropped, as libssh's own
// printing to the standard error would have been.
void keep_algorithm_failure(int priority, const char* function, const char* line, void*) {
    auto* watch = watching;
    if (watch == nullptr || priority != SSH_LOG_WARN || line == nullptr || !watch->text_.empty()) return;
    std::string_view text(line);
    if (function != nullptr) {
        const std::size_t name = std::strlen(function);
        if (text.size() >= name + 2 && text.starts_with(function) && text.substr(name, 2) == ": ")
            text.remove_prefix(name + 2);
    }
    if (is_algorithm_failure_text(text)) watch->text_.assign(text);
}

AlgorithmFailureWatch::AlgorithmFailureWatch() : outer_(watching) {
    // libssh keeps its log callback (and level) per thread.
    ssh_set_log_callback(keep_algorithm_failure);
    watching = this;
}

AlgorithmFailureWatch::~AlgorithmFailureWatch() {
    watching = outer_;
}

}  // namespace vorlinth_ssh::detail

#pragma once

#include <string>
#include <string_view>

namespace vorlinth_ssh::detail {

// True for libssh's texts of a key exchange that found no algorithm both
// sides support.
bool is_algorithm_failure_text(std::string_view text);

// libssh keeps one error text per session, and a later failure replaces it.
// A key exchange without a common algorithm closes the socket, and in the
// same poll libssh's flush of what it had queued fails on that socket: the
// text left is "Socket error: Success", as if the server had hung up. Each
// error text also passes through libssh's log callback as it is set, so a
// watch on the session's thread keeps the algorithm failure from there.
class AlgorithmFailureWatch {
public:
    // Installs the log callback on this thread and watches it.
    AlgorithmFailureWatch();
    ~AlgorithmFailureWatch();
    AlgorithmFailureWatch(const AlgorithmFailureWatch&) = delete;
    AlgorithmFailureWatch& operator=(const AlgorithmFailureWatch&) = delete;

    // The first algorithm failure libssh reported on this thread, or empty.
    const std::string& text() const { return text_; }

private:
    friend void keep_algorithm_failure(int, const char*, const char*, void*);

    std::string text_;
    AlgorithmFailureWatch* outer_;
};

}  // namespace vorlinth_ssh::detail

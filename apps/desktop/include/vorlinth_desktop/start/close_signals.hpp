#pragma once

#include <atomic>
#include <functional>
#include <memory>

// SIGTERM and SIGINT (a logout, Ctrl+C in the starting terminal) close the
// window as its close button does, so the shutdown saves what it saves.
namespace vorlinth_desktop {

class CloseSignals {
public:
    // `wake` is called on the watch's own thread after a signal; it must be
    // safe to call from any thread (the toolkit's repaint request is).
    explicit CloseSignals(std::function<void()> wake);
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // True once a signal came; stays true.
    bool requested() const;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace vorlinth_desktop

#pragma once

// How an update worker wakes the user interface after it has left its
// message: the next frame's poll then finds it. The desktop implements it
// with its toolkit's thread-safe wake-up; callable from any thread, and
// shared (reference-counted) between the session and its workers.
namespace kestrune_update {

class RepaintNotifier {
public:
    virtual ~RepaintNotifier() = default;
    // Asks for a repaint as soon as the GUI can; never waits for it.
    virtual void wake() = 0;
};

}  // namespace kestrune_update

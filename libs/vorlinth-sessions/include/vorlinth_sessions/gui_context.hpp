#pragma once

namespace vorlinth_sessions {

// What a worker may ask of the GUI: nothing but a repaint, which makes the
// next frame read the events and state the worker left. The desktop
// implements it with its toolkit's thread-safe wake-up; callable from any
// thread.
class GuiContext {
public:
    virtual ~GuiContext() = default;
    virtual void request_repaint() = 0;
};

}  // namespace vorlinth_sessions

/*
 * Lets UI code run frame by frame without real fonts or a real window. Harness owns a context
 * whose text engine returns galleys of predictable size, and input queued through its helpers is
 * handed over by the next call to frame.
 */
#pragma once

#include <memory>

#include "ui_toolkit/context.hpp"
#include "ui_toolkit/ui.hpp"

namespace ui_toolkit::testing {

// Every character 8 points wide and rows 16 points high.
class FakeGalley : public Galley {
public:
    std::string text;
    float x_of_char(std::size_t i) const override { return 8.0f * static_cast<float>(i); }
    bool has_missing_glyphs() const override { return false; }
    std::string shown_text() const override { return text; }
};

class FakeTextEngine : public TextEngine {
public:
    std::shared_ptr<const Galley> layout(const TextJob& job) override {
        auto g = std::make_shared<FakeGalley>();
        for (const auto& s : job.sections)
            g->text += s.text;
        // The width counts bytes, so a character of three UTF-8 bytes is 24 wide. Text of any
        // length stays on one row.
        g->size = {8.0f * static_cast<float>(g->text.size()), 16};
        g->rows = 1;
        return g;
    }
};

// A context with a fake text engine and a clock the test sets, plus one
// window fed with synthetic input.
struct Harness {
    Context ctx{std::make_shared<FakeTextEngine>()};
    double now = 0;
    WindowState window;
    InputQueue queue;
    ViewportInfo viewport{.inner_size = {800, 600}};

    Harness() {
        // The clock reads now through this, so a Harness must stay where it was built; a copy's
        // context would still read the original's time.
        ctx.set_clock([this] { return now; });
    }
    FrameOutput frame(const std::function<void(Ui&)>& update) {
        // Time moves on before the frame runs, so button events queued earlier carry a time 1/60 s
        // before it.
        now += 1.0 / 60;
        return run_frame(ctx, window, queue.take(), viewport, update);
    }
    void move(Vec2 p) { queue.push(PointerMoved{p}); }
    void press(Vec2 p, PointerButton b = PointerButton::Primary) { queue.pointer_button(p, b, true, now); }
    void release(Vec2 p, PointerButton b = PointerButton::Primary) { queue.pointer_button(p, b, false, now); }
    // Both events have the same time and reach the same frame.
    void click(Vec2 p) {
        press(p);
        release(p);
    }
    void key(Key k, Modifiers m = {}) {
        queue.push(KeyEvent{k, m, true, false});
        queue.push(KeyEvent{k, m, false, false});
    }
};

}  // namespace ui_toolkit::testing

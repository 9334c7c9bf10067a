// Shows the gallery scene in a window, or with --screenshot <png> [scale]
// renders it headless into an image.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "gallery_scene.hpp"
#include "ui_toolkit/application.hpp"

int main(int argc, char** argv) {
    // Requiring three arguments ensures that argv[2], the output path, exists; the option alone
    // opens the window.
    const bool shot = argc >= 3 && std::string_view(argv[1]) == "--screenshot";
    auto app = ui_toolkit::Application::create({.headless = shot});
    if (!app) {
        std::fprintf(stderr, "%s\n", app.error().message().c_str());
        return 1;
    }
    // The window's callback captures the scene by reference, so it has to outlive the frames run
    // below.
    gallery::GalleryScene scene;
    auto window = (*app)->open_window({.title = "Toolkit gallery", .size = {1220, 780}},
                                      [&](ui_toolkit::Ui& ui) { scene.update(ui); });
    // Returns once the last window has closed, with the loop's result as exit code.
    if (!shot) return (*app)->run();
    (*app)->step(true);
    float scale = argc >= 4 ? std::strtof(argv[3], nullptr) : 1.0f;
    auto image = (*app)->screenshot(window, scale);
    if (!image) {
        std::fprintf(stderr, "%s\n", image.error().message().c_str());
        return 1;
    }
    // Reached only with a rendered image; a failed save also exits with 1, so scripts can detect
    // it.
    if (auto saved = ui_toolkit::save_png(*image, argv[2]); !saved) {
        std::fprintf(stderr, "%s\n", saved.error().message().c_str());
        return 1;
    }
    return 0;
}

// An App with a hidden window of one size for drawing tests: render buffer and window alike,
// vsync off, the build's data folder. Without a GL display its `has_display()` is false.
#pragma once

#include "engine/app/app.h"

#include <memory>

namespace qm::testing_support {

inline std::unique_ptr<App> hidden_gl_app(int width, int height)
{
    AppOptions o;
    o.hidden = true;
    o.window_width = o.render_width = width;
    o.window_height = o.render_height = height;
    o.vsync = false;
    o.data_dir = QM_TEST_DATA_DIR;
    return std::make_unique<App>(o);
}

} // namespace qm::testing_support

// RainChapter stand-in: enough to hand the screen over and back.
#include "chapter/rain_chapter.h"

#include "shell/main.h"

namespace qm {

bool RainChapter::start(bool)
{
    host_.started = true;
    host_.rain_active = true;
    host_.location = "counter";
    show("room");
    return true;
}

void RainChapter::show(const std::string& view_name)
{
    view = view_name;
    host_.clear(host_.overlay);
    host_.page = "rain_" + view_name;
    ++host_.page_serial;
}

void RainChapter::back() { show("room"); }

void RainChapter::stop() { busy = false; }

} // namespace qm

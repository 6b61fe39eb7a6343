// DisplayRecovery: whether it runs, from the system's name, the phone flag and the profile,
// and where a window of a size can be reached inside an area.
#include "host/display_recovery.h"

#include "engine/core/os.h"
#include "host/main.h"

#include <algorithm>

namespace qm {

DisplayRecovery::DisplayRecovery(Main& host) : host_(host)
{
    set_name("DisplayRecovery");
    set_mouse_filter(MouseFilter::Ignore);
}

Vec2 DisplayRecovery::reachable_position(Vec2 position, Vec2 size, Rect2 area)
{
    float x = std::max(area.left(), std::min(position.x, area.right() - size.x));
    float y = std::max(area.top(), std::min(position.y, area.bottom() - size.y));
    return Vec2(x, y);
}

bool DisplayRecovery::runs_on(std::string_view os, bool phone, bool walkthrough)
{
    return os == "Windows" && !phone && !walkthrough;
}

void DisplayRecovery::notification(Notification what)
{
    if (what != Notification::EnterTree)
        return;
    enabled = runs_on(Os::name(), host_.preferences->is_mobile(), host_.test_mode);
}

} // namespace qm

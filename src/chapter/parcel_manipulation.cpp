// The parcel's pull: press on the step's region, drag along its direction, release.
#include "chapter/parcel_manipulation.h"

#include "chapter/parcel_steps.h"
#include "chapter/rain_chapter.h"
#include "engine/anim/tween.h"

#include <algorithm>

namespace qm {
namespace {

// Turns a left-button drag into `parcel_pull` on the chapter: a press records the start, motion
// measures from it, and a release either takes the step or springs back. `held` links the three,
// and the chapter handle is looked up anew on each event.
constexpr Vec2 DESIGN_SIZE{1280, 720};

// Inside `r`, its edges included.
bool within(Rect2 r, Vec2 p) { return p.x >= r.left() && p.x <= r.right() && p.y >= r.top() && p.y <= r.bottom(); }

} // namespace

ParcelManipulation::ParcelManipulation()
{
    set_name("ParcelManipulation");
    set_size(DESIGN_SIZE);
    set_mouse_filter(MouseFilter::Pass);
    set_meta("cursor_kind", std::string("grab"));
    set_meta("cursor_caption", std::string("拉动绳结或纸边"));
}

ParcelManipulation::~ParcelManipulation() { end_life(); }

void ParcelManipulation::notification(Notification what)
{
    if (what == Notification::EnterTree) {
        set_position(Vec2());
        set_size(DESIGN_SIZE);
    }
}

Rect2 ParcelManipulation::target() const
{
    const RainChapter* c = chapter.get();
    return c ? ParcelSteps::row(c->model.parcel_step).region : Rect2();
}

// The dot product ignores sideways movement. For the sheet's direction (0, -1), moving 55 units up
// gives 0.5, and moving down clamps to 0.
void ParcelManipulation::update_pull(Vec2 p)
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    Vec2 d = p - start;
    Vec2 along = ParcelSteps::row(c->model.parcel_step).direction;
    float measure = d.x * along.x + d.y * along.y;
    c->parcel_pull = std::clamp(static_cast<double>(measure) / FULL_PULL, 0.0, 1.0);
}

bool ParcelManipulation::gui_input(const InputEvent& event, Vec2 local)
{
    RainChapter* c = chapter.get();
    if (!c || c->busy)
        return false;
    if (event.is_left_press()) {
        press(*c, local);
        return held;
    }
    if (!held)
        return false;
    if (event.kind == InputKind::MouseMotion) {
        update_pull(local);
        return true;
    }
    if (event.is_left_release()) {
        release(*c, local);
        return true;
    }
    return false;
}

// The running spring-back is killed before the pull is zeroed, or it would go on writing
// `parcel_pull` against the new drag. A press that misses leaves it running.
void ParcelManipulation::press(RainChapter& c, Vec2 at)
{
    held = within(target().grown(PRESS_SLACK), at);
    start = at;
    if (!held)
        return;
    if (Tween* t = return_tween.get())
        t->kill();
    return_tween.reset();
    c.parcel_pull = 0.0;
}

void ParcelManipulation::release(RainChapter& c, Vec2 at)
{
    held = false;
    // Measured once more at the release point, since the last motion event may have come from
    // elsewhere.
    update_pull(at);
    if (c.parcel_pull >= TAKES_STEP) {
        c.parcel_action();
        return;
    }
    spring_back(c);
    c.speak(SHORT_PULL);
}

void ParcelManipulation::spring_back(RainChapter& c)
{
    Tween& t = c.create_tween();
    t.tween_property(c, &c.parcel_pull, c.parcel_pull, 0.0, RETURN_S);
    return_tween = t.handle<Tween>();
}

} // namespace qm

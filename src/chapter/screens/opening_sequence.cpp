// OpeningSequence stand-in: hands over to the room one idle moment after it is shown.
#include "chapter/screens/opening_sequence.h"

#include "chapter/rain_chapter.h"
#include "ui/game_host.h"

namespace qm {

OpeningSequence::OpeningSequence()
{
    set_name("OpeningSequence");
    set_size({1280, 720});
    set_mouse_filter(MouseFilter::Ignore);
}

OpeningSequence::~OpeningSequence() { end_life(); }

void OpeningSequence::notification(Notification what)
{
    if (what != Notification::EnterTree || !chapter)
        return;
    long long token = chapter->host.page_serial;
    call_deferred([this, token] {
        // A view shown meanwhile has taken the screen: the film is gone.
        if (chapter && chapter->host.page_serial == token && chapter->host.page == "rain_intro")
            finish();
    });
}

void OpeningSequence::finish()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    c->model.prologue_step = 3;
    c->model.opening_beat = 4;
    c->model.view = "room";
    c->model.mark("intro_seen");
    c->busy = false;
    c->show("room");
    c->speak("");
}

} // namespace qm

// ClimaxQa: the climax walk and the climax steps the chapter walk borrows. Neither is built
// yet: both fail at once under their real names.
#include "walkthrough/climax_qa.h"

#include "walkthrough/rain_qa.h"
#include "walkthrough/walk_driver.h"

namespace qm {

ClimaxQa::ClimaxQa(Main& host, WalkDriver& driver) : host_(host), driver_(driver) {}

ClimaxQa::~ClimaxQa() { end_life(); }

Task ClimaxQa::run()
{
    driver_.qa_check(false, "ClimaxQa.run is not built yet");
    co_return;
}

TaskHandle ClimaxQa::play(RainQa& qa) { return start(&ClimaxQa::play_task, &qa); }

Task ClimaxQa::play_task(RainQa* qa)
{
    qa->check(false, "ClimaxQa.play is not built yet");
    co_return;
}

} // namespace qm

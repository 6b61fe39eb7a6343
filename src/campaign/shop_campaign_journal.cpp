// ShopCampaign: the evidence journal, notebook, hints, close of day, memory, keepsake and
// third-sleeve pages. STAND-INS until those pages are built: each opens its page on the host's page
// frame with the page's id, title and guide line (and keeps the gates that decide whether
// and where it opens), but shows none of its contents or rules yet.
#include "campaign/shop_campaign.h"

#include "models/campaign/state_model.h"
#include "ui/game_host.h"

namespace qm {

void ShopCampaign::show_journal()
{
    host.begin_page("journal", "证据册", "把两件有关的东西放在一起，看看能不能想起什么");
}

void ShopCampaign::show_notebook()
{
    host.begin_page("notebook", "观察记录", "已经确认的发现留在这里，声音可以重新听");
}

void ShopCampaign::show_hint(bool) { host.begin_page("hint", "想一想", "先不急，再看一眼手里的线索"); }

void ShopCampaign::close_shop()
{
    if (state().day == 2) {
        host.show_settings();
        return;
    }
    if (!state().can_close()) {
        host.say(state().objective());
        return;
    }
    host.begin_page("close_day", "", " ");
}

void ShopCampaign::start_memory()
{
    if (!state().can_remember())
        return;
    if (state().has("memory_returned") && !state().finished) {
        show_keepsake();
        return;
    }
    host.begin_page("memory", "那一小段", "脸仍然看不清，先看看手边还记得的东西");
}

void ShopCampaign::show_keepsake()
{
    if (!state().memory_complete())
        return;
    host.begin_page("archive_record", "留在今天的便笺", "第一张唱片 / 原始录音保留 / 空拍保留");
}

void ShopCampaign::show_next_record()
{
    if (!state().finished)
        return;
    host.begin_page("next_record", "第三张的内折", "唱片还潮着，今晚先不落针");
}

} // namespace qm

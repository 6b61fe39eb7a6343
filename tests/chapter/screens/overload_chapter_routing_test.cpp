// The routing tools of the overload screen through real presses: junctions changed and
// undone, the two-press reset, the inspection of a source with its path, the audition in
// order on the screen's clock, the test that starts the engraving, and the idle hint.
#include "chapter/screens/overload_screen.h"

namespace qm {
namespace {

using Routes = std::array<int, Overload::SOURCES>;

// The routing tests share these helpers. Lookups of the model, the junctions and the feedback come
// from the base; added here are pressing one junction, putting a whole setting in place and
// finding a list entry by its caption.
class OverloadRouting : public test::OverloadInput {
protected:
    void open_routing(test::Screen where = test::DESKTOP) { open_at("routing", 0, where); }
    void change(int i, bool touch = false)
    {
        SCOPED_TRACE(i);
        click(junction(i), touch);
    }
    // Writes the settings straight into the model and rebuilds, with no junction pressed on the
    // way. The undo tests go through change() instead, because it is the presses that fill the
    // history.
    void set_routes(const Routes& routes)
    {
        model().routes = routes;
        screen()->rebuild();
    }
    // The list entry of source i ("%02d  %s").
    PlainButton* entry(int i)
    {
        // Sources count from zero in code and from one on screen, so entry(0) looks for a caption
        // starting with "01". snprintf keeps at most 63 bytes here; a longer caption would be cut
        // and match no button.
        char caption[64];
        std::snprintf(caption, sizeof caption, "%02d  %s", i + 1,
                      std::string(Overload::NAMES[static_cast<std::size_t>(i)]).c_str());
        return button(caption);
    }
};

TEST_F(OverloadRouting, SixJunctionsWithTheirNamesAndSixEntriesWithTheirNumbers)
{
    open_routing();
    for (int i = 0; i < Overload::SOURCES; ++i) {
        SCOPED_TRACE(i);
        Button* j = junction(i);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->size(), Vec2(64, 64));
        // The position is the top left corner, so half of the 64 unit size is added to compare the
        // centre with the node.
        EXPECT_EQ(j->position() + Vec2(32, 32), OverloadChapter::NODES[static_cast<std::size_t>(i)]);
        EXPECT_EQ(j->tooltip_text(), std::string(Overload::NAMES[static_cast<std::size_t>(i)]) + "：点击切换连线去向");
        PlainButton* e = entry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->position(), Vec2(852, 308 + 40.0f * i));
        EXPECT_EQ(e->tooltip_text(), "点击单独试听本段，并高亮显示导通路径");
    }
    EXPECT_TRUE(button("撤销转动")->is_disabled());
    EXPECT_EQ(feedback(), "点击右侧记忆名称可试听并查看连线路径");
}

TEST_F(OverloadRouting, AJunctionChangeSaysWhereItNowLeadsByTheNumbersThePlayerSees)
{
    for (const test::Screen& where : {test::DESKTOP, test::PHONE})
        for (bool touch : {false, true}) {
            SCOPED_TRACE(std::string(where.name) + (touch ? " touch" : " mouse"));
            open_routing(where);
            change(0, touch); // junction 0: setting 1 leads to junction 3, shown as 04
            EXPECT_EQ(model().routes[0], 1) << "one press, one change";
            EXPECT_EQ(feedback(), "01 已改接至 04 号接点点击右侧记忆可单独查看路径");
            EXPECT_EQ(screen()->inspected, 0);
            EXPECT_TRUE(screen()->probe);
            EXPECT_EQ(events_with(std::string("01 ") + std::string(Overload::NAMES[0]) + "，切换连线去向", "action"),
                      1);
            change(4, touch); // junction 4: setting 1 leads to the needle
            EXPECT_EQ(feedback(), "05 已改接至 唱针中心点击右侧记忆可单独查看路径");
            EXPECT_EQ(saved().overload.routes, model().routes);
            EXPECT_FALSE(button("撤销转动")->is_disabled());
            // Called by hand so that the next of the four passes opens afresh. The framework calls
            // TearDown again after the test body, so it has to bear a second call.
            TearDown();
        }
}

TEST_F(OverloadRouting, UndoBringsBackOnlyTheSettingBeforeTheLastChange)
{
    open_routing();
    change(1);
    change(2);
    change(3);
    // From all zeros, the presses on 1, 2 and 3 give {0, 1, 1, 1, 0, 0}. The fourth press changes
    // junction 5 too, and the undo must take back that one alone.
    Routes before_fourth = model().routes;
    change(5);
    click("撤销转动");
    EXPECT_EQ(model().routes, before_fourth);
    EXPECT_EQ(feedback(), "已撤销上一次接点调整");
    EXPECT_EQ(screen()->inspected, -1);
    EXPECT_FALSE(screen()->probe);
    EXPECT_EQ(saved().overload.routes, before_fourth);
}

TEST_F(OverloadRouting, TheResetAsksOnceThenClearsAndUndoBringsTheSettingBack)
{
    open_routing();
    change(1);
    change(2);
    Routes set = model().routes;
    click("复原刻线");
    EXPECT_EQ(model().routes, set) << "the first press only asks";
    EXPECT_TRUE(screen()->reset_pending);
    EXPECT_NE(button("确认复原"), nullptr);
    EXPECT_EQ(feedback(), "再次点击“确认复原”将重置所有连线，可撤销");
    click("确认复原");
    EXPECT_EQ(model().routes, Routes{});
    EXPECT_EQ(feedback(), "连线已重置为初始状态，可点击撤销恢复");
    EXPECT_EQ(saved().overload.routes, Routes{});
    // The reset is one step of the history, so a single undo restores both earlier changes
    // together.
    click("撤销转动");
    EXPECT_EQ(model().routes, set);
    // A change between the two presses cancels the waiting reset.
    click("复原刻线");
    change(3);
    EXPECT_FALSE(screen()->reset_pending);
    EXPECT_NE(button("复原刻线"), nullptr);
}

TEST_F(OverloadRouting, TheHistoryKeepsTheLastThirtySettings)
{
    open_routing();
    for (int k = 0; k < 40; ++k)
        change(k % Overload::SOURCES);
    EXPECT_EQ(screen()->route_history.size(), OverloadChapter::ROUTE_HISTORY_MAX);
    for (int k = 0; k < 30; ++k)
        click("撤销转动");
    EXPECT_TRUE(button("撤销转动")->is_disabled());
    // Ten changes were beyond the history: the routes are those after them.
    Overload replay = test::overload_at("routing");
    // Presses 0 to 9 fall on junctions 0 to 5 and then 0 to 3, so the first four are turned twice.
    // Replaying them by the model's own rule spares the test from knowing how many settings a
    // junction has.
    for (int k = 0; k < 10; ++k)
        replay.turn_route(k % Overload::SOURCES);
    EXPECT_EQ(model().routes, replay.routes);
}

TEST_F(OverloadRouting, InspectingSourceOneInTheStartingSettingShowsItsLoop)
{
    open_routing();
    // With all settings at 0, junction 0 leads to 1 and junction 1 leads back to 0: the loop shown
    // as 01 and 02.
    click(entry(0));
    EXPECT_EQ(feedback(), "01 → 02 → 01检测到死循环（绕回 01 号），请调整该循环上的接点");
    EXPECT_EQ(screen()->inspected, 0);
    EXPECT_TRUE(screen()->probe);
    EXPECT_TRUE(entry(0)->selected);
    EXPECT_EQ(screen()->audio->active, "route_single");
    EXPECT_EQ(playing_layers(), std::vector<int>{OverloadChapter::SOURCE_STEMS[0]});
    EXPECT_NEAR(screen()->audio->layers[0]->volume_db(), -16.0, 1e-6);
    EXPECT_NEAR(screen()->audio->layers[0]->pitch_scale(), 1.0, 1e-6);
    EXPECT_EQ(saved().overload.routes, Routes{});
    EXPECT_EQ(saved().overload.stage, "routing");
    // A passing setting: the path reaches the needle.
    set_routes({0, 1, 1, 1, 1, 1});
    click(entry(0));
    // Junction 0 at 0 leads to 1, junction 1 at 1 leads to 4, and junction 4 at 1 leads to the
    // needle.
    EXPECT_EQ(feedback(), "01 → 02 → 05 → 针本段路线正常，已顺利连接至唱针中心");
    // The single preview falls silent after 3 s; nothing of it was saved.
    run_for(2.9);
    EXPECT_FALSE(playing_layers().empty());
    run_for(0.2);
    EXPECT_TRUE(playing_layers().empty());
}

TEST_F(OverloadRouting, TheAuditionPlaysEverySourceInOrderOnTheClockThenFallsSilent)
{
    open_routing();
    click("试听刻录");
    EXPECT_EQ(screen()->audio->active, "routing");
    EXPECT_EQ(feedback(), "存在 6 段未连通至唱针（闭环循环）请点击右侧记忆排查绕回的节点");
    std::vector<int> heard;
    // 300 frames at 60 a second are 5 s, longer than the 4.2 s that six sources take at 0.7 s
    // each. The third runs from 1.4 to 2.1 s, so frame 90 lies inside it.
    for (int f = 0; f < 300; ++f) {
        std::vector<int> now = playing_layers();
        EXPECT_LE(now.size(), 1u) << "one stem at a time";
        // A stem is noted only when it differs from the last one noted, so the list holds the
        // order of playing and not one entry per frame.
        if (!now.empty() && (heard.empty() || heard.back() != now.front()))
            heard.push_back(now.front());
        if (f == 3 * 60 / 2) { // at 1.5 s: the third source, at −17 dB
            EXPECT_EQ(now, std::vector<int>{OverloadChapter::SOURCE_STEMS[2]});
        }
        step();
    }
    EXPECT_EQ(heard, std::vector<int>(OverloadChapter::SOURCE_STEMS.begin(), OverloadChapter::SOURCE_STEMS.end()));
    EXPECT_TRUE(playing_layers().empty()) << "silent after 4.2 s";
    EXPECT_NEAR(screen()->audio->layers[static_cast<std::size_t>(OverloadChapter::SOURCE_STEMS[5])]->volume_db(), -17.0,
                1e-6);
}

TEST_F(OverloadRouting, TheAuditionNamesTheLoopsTheOverloadedLaneOrTheBalance)
{
    struct Case {
        Routes routes;
        const char* says;
    };
    // The second row is the balanced one and the others differ from it in one junction. Junction 5
    // at 2 puts six paths on lane A; junction 1 at 0 closes the loop of 01 and 02; junction 0 at 1
    // moves source 01 to lane B, which then holds four.
    const Case cases[] = {
        {{0, 1, 1, 1, 1, 2}, "内圈 A 承载超额（当前 6 段，上限 3 段）请调整接点分流到另一条内圈"},
        {{0, 1, 1, 1, 1, 1}, "六段路线均已连通且分配均衡（各 3 段），可开始刻录"},
        {{0, 0, 1, 1, 1, 1}, "存在 2 段未连通至唱针（闭环循环）请点击右侧记忆排查绕回的节点"},
        {{1, 1, 1, 1, 1, 1}, "内圈 B 承载超额（当前 4 段，上限 3 段）请调整接点分流到另一条内圈"},
    };
    open_routing();
    for (const Case& c : cases) {
        set_routes(c.routes);
        click("试听刻录");
        EXPECT_EQ(feedback(), c.says);
    }
}

TEST_F(OverloadRouting, StartingTheEngravingIsRefusedUntilTheRoutesPass)
{
    open_routing();
    click("开始重新刻录");
    EXPECT_EQ(model().stage, "routing");
    EXPECT_EQ(feedback(), "存在原地循环路线，请点击循环路径上的接点切换方向");
    // Here the paths reach the needle, so the refusal comes from the load alone: six on one lane
    // against a limit of three.
    set_routes({0, 1, 1, 1, 1, 2});
    click("开始重新刻录");
    EXPECT_EQ(feedback(), "单条内圈承载超过 3 条路线，请调整接点分流到另一条内圈");
    set_routes({0, 1, 1, 1, 1, 1});
    click("开始重新刻录");
    EXPECT_EQ(model().stage, "etch");
    EXPECT_EQ(saved().overload.stage, "etch");
}

TEST_F(OverloadRouting, TheRoutesSetByPressesAloneReachTheEngraving)
{
    open_routing();
    // Junction 0 is left out because its starting 0 is already the wanted value; one press takes
    // each of the others from 0 to 1.
    for (int i = 1; i < Overload::SOURCES; ++i)
        change(i);
    EXPECT_EQ(model().routes, (Routes{0, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(shows("内圈 A：3 / 3   内圈 B：3 / 3"));
    click("开始重新刻录");
    EXPECT_EQ(model().stage, "etch");
}

TEST_F(OverloadRouting, TheIdleHintComesOnceAfterThirtyFiveQuietSecondsAndAgainAfterFeedback)
{
    const std::string hint(OverloadChapter::IDLE_HINT);
    open_routing();
    run_for(34.3); // the screen has run half a second since it opened
    EXPECT_NE(feedback(), flat(hint));
    // 0.5 + 34.3 s was 34.8 s, just short of the limit of 35; these 0.3 s bring the quiet to 35.1
    // s.
    run_for(0.3);
    EXPECT_EQ(feedback(), flat(hint));
    EXPECT_EQ(events_with(hint, "hint"), 1);
    run_for(40);
    EXPECT_EQ(events_with(hint, "hint"), 1) << "once until the next feedback";
    // The pause holds the quiet's clock.
    change(2);
    screen()->paused = true; // the routing has no pause switch: the screen's own flag
    run_for(40);
    screen()->paused = false;
    EXPECT_EQ(events_with(hint, "hint"), 1);
    run_for(35.1);
    EXPECT_EQ(events_with(hint, "hint"), 2);
}

} // namespace
} // namespace qm

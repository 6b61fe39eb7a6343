// What a page costs the machine while the player looks at it, side by side with the bare
// window in one run: CPU seconds per second (every thread of the process, the GL driver's
// rasteriser threads included) and frames presented per second, for the idle title, the
// idle chapter room, the options page, a run of page transitions, the shop's notebook page
// over the raining archive and the overload chapter's surge, at 1280×720 and
// 1920×1080, in three modes (below). Each figure comes from a process of its own that runs
// the real frame loop on the wall clock in a visible window; game and floor alternate
// (game, floor, game, floor, …) so a change in the machine's load falls on both.
// Transitions run only with motion on, a fifth of a second apart; for them the gaps between
// presented frames are counted from the frame that turns the page to the transition's end,
// and any gap over one and a half frames of 60 Hz is a frame the player saw twice. Run it under an X server
// (tools/with_xvfb.sh 1920x1080x24 …): SDL's offscreen driver costs nothing to present and is no floor.
//
//   idle_cost [--pages title,room,options,carry,notebook,surge] [--sizes 1280x720,1920x1080] [--seconds S]
//             [--runs N] [--modes off,on,drawn] [--before OTHER_IDLE_COST]
//   modes: off  reduced motion on, nothing moves (the idle page)
//          on   motion on, the pointer still
//          drawn reduced motion, but every frame drawn and presented as if something small
//               moved over the page: what one drawn frame of the page costs
//   --before  another build's idle_cost, whose game runs in each pair too (before and after
//             a change, from one run)
//   idle_cost --child PAGE W H SECONDS MODE      (one measured game process)
#include "../tests/chapter/screens/overload_saves.h"
#include "campaign/shop_campaign.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/overload_chapter.h"
#include "engine/anim/timer.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "models/chapter/rain_state.h"
#include "run/game_run.h"
#include "services/preferences.h"
#include "ui/carry.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double STEP_S = 1.0 / 60;
constexpr double PAST_SPLASH_S = 4.8;
constexpr double WARMUP_S = 1.0; // on the wall clock, before the measured window opens

double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double main_thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wall_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double resident_mib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Asks for every frame to be drawn and presented, changed or not.
class EveryFrame : public qm::Control {
public:
    explicit EveryFrame(qm::App& app) : app_(app) { set_mouse_filter(qm::MouseFilter::Ignore); }
    void process(double) override { app_.request_present(); }

private:
    qm::App& app_;
};

// Turns the page back and forth through the door, a fifth of a second after each
// transition ends (as a player would press: never in the frame a transition ends).
class PageFlipper : public qm::Control {
public:
    static constexpr double REST_S = 0.2;

    explicit PageFlipper(qm::Main& host) : host_(host) { set_mouse_filter(qm::MouseFilter::Ignore); }
    void process(double dt) override
    {
        if (host_.carry && host_.carry->busy) {
            rest_ = 0;
            return;
        }
        rest_ += dt;
        if (rest_ < REST_S)
            return;
        ++turns;
        if (host_.page == "settings")
            host_.dispatch([this] { host_.close_page(); }, qm::Vec2(640, 360));
        else
            host_.dispatch([this] { host_.show_settings(); }, qm::Vec2(900, 400));
    }

    int turns = 0;

private:
    qm::Main& host_;
    double rest_ = 0;
};

// Watches the gaps between presented frames while the figure is taken (with a transition
// run, only the gaps from the frame that starts it to its end): a gap over one and a half
// frames of 60 Hz is a frame the player saw twice.
class FrameGaps : public qm::Control {
public:
    FrameGaps(qm::App& app, qm::Main& host, bool transitions_only)
        : app_(app), host_(host), transitions_only_(transitions_only)
    {
        set_mouse_filter(qm::MouseFilter::Ignore);
    }
    void process(double) override
    {
        if (!measuring)
            return;
        std::uint64_t n = app_.presented_frames();
        if (n == seen_)
            return;
        double now = wall_seconds();
        bool counting = !transitions_only_ || (host_.carry && host_.carry->busy);
        if (seen_ != 0 && counting_) {
            double gap = now - at_;
            ++gaps;
            longest_ms = std::max(longest_ms, gap * 1000);
            if (gap > 1.5 * STEP_S)
                ++late;
        }
        counting_ = counting;
        seen_ = n;
        at_ = now;
    }
    bool measuring = false;
    int gaps = 0, late = 0;
    double longest_ms = 0;

private:
    qm::App& app_;
    qm::Main& host_;
    bool transitions_only_ = false;
    bool counting_ = false;
    std::uint64_t seen_ = 0;
    double at_ = 0;
};

void fixed_frames(qm::GameRun& run, double seconds)
{
    int n = static_cast<int>(seconds / STEP_S + 0.5);
    for (int i = 0; i < n; ++i)
        run.frame(STEP_S);
}

// Holds the overload chapter's surge between 12 and 25 s of its clock, fourteen records
// turning and the narration running, so every measured frame is one of the swell's.
class SurgeHold : public qm::Control {
public:
    explicit SurgeHold(qm::Main& host) : host_(host) { set_mouse_filter(qm::MouseFilter::Ignore); }
    void process(double) override
    {
        auto* screen = host_.rain ? dynamic_cast<qm::OverloadChapter*>(host_.rain->overload_screen.get()) : nullptr;
        if (screen && (screen->stage_clock < 12.0 || screen->stage_clock > 25.0))
            screen->stage_clock = 12.0;
    }

private:
    qm::Main& host_;
};

bool reach(qm::GameRun& run, qm::Main& host, const std::string& page)
{
    fixed_frames(run, PAST_SPLASH_S);
    if (page == "title" || page == "carry")
        return host.page == "title";
    if (page == "options") {
        host.dispatch([&host] { host.show_settings(); });
        fixed_frames(run, 1.0);
        return host.page == "settings";
    }
    if (page == "room") {
        host.rain = std::make_unique<qm::RainChapter>(host);
        if (!host.rain->start(true))
            return false;
        host.rain->show("room");
        fixed_frames(run, 1.0);
        return host.page == "rain_room";
    }
    if (page == "notebook") {
        // A shop game in the archive with fifteen findings in its notebook.
        host.new_game();
        fixed_frames(run, 0.1);
        std::string path = host.state->save_path;
        qm::StateModel campaign;
        for (int i = 0; campaign.observations.size() < 15; ++i)
            campaign.observe("extra_" + std::to_string(i), "一段旧录音", "两行说明，\n第二行。",
                             i % 2 ? "a_clean" : "");
        *host.state = std::move(campaign);
        host.state->save_path = path;
        host.location = "archive";
        host.close_page();
        fixed_frames(run, 0.2);
        host.shop->show_notebook();
        fixed_frames(run, 1.0);
        return host.page == "notebook";
    }
    if (page == "surge") {
        host.rain = std::make_unique<qm::RainChapter>(host);
        qm::RainState& model = host.rain->model;
        model.flags["filed"] = true;
        model.overload = qm::test::overload_at("surge");
        for (const char* lesson : {"unwrap", "rings", "routing", "etch"})
            model.set_tutorial(std::string("overload_") + lesson, 1);
        model.view = "overload";
        model.save();
        if (!host.rain->start(false))
            return false;
        host.add<SurgeHold>(host);
        fixed_frames(run, 1.0);
        auto* screen = dynamic_cast<qm::OverloadChapter*>(host.rain->overload_screen.get());
        if (screen && screen->paused) // a chapter reopened from its save starts paused
            screen->toggle_pause();
        fixed_frames(run, 0.2);
        return screen && !screen->paused && screen->state && screen->state->stage == "surge";
    }
    return false;
}

int child(const std::string& page, int w, int h, double seconds, const std::string& mode)
{
    bool motion = mode == "on";
    qm::AppOptions options;
    options.vsync = true;
    options.window_width = options.render_width = w;
    options.window_height = options.render_height = h;
    options.data_dir = QM_BENCH_DATA_DIR;
    qm::GameRun run(options, {"--ui-qa"});
    qm::App& app = run.app();
    app.clock().use_fixed_step(STEP_S);
    qm::Main& host = run.start_host();
    host.preferences->reduced_motion = !motion;
    if (!app.has_display()) {
        std::fprintf(stderr, "idle_cost: no GL display\n");
        return 1;
    }
    if (!reach(run, host, page)) {
        std::fprintf(stderr, "idle_cost: could not reach %s (at %s)\n", page.c_str(), host.page.c_str());
        return 1;
    }
    PageFlipper* flipper = page == "carry" ? host.add<PageFlipper>(host) : nullptr;
    if (mode == "drawn")
        host.add<EveryFrame>(app);
    FrameGaps& gaps = *host.add<FrameGaps>(app, host, flipper != nullptr);
    // The real loop on the wall clock from here on.
    app.clock().use_wall_clock();
    double cpu0 = 0, main0 = 0, wall0 = 0, rss = 0;
    std::uint64_t frames0 = 0;
    host.create_timer(WARMUP_S).timeout.connect(host, [&] {
        cpu0 = cpu_seconds();
        main0 = main_thread_seconds();
        wall0 = wall_seconds();
        frames0 = app.presented_frames();
        rss = resident_mib();
        gaps.measuring = true;
        if (flipper)
            flipper->turns = 0;
    });
    host.create_timer(WARMUP_S + seconds).timeout.connect(host, [&] {
        double wall = wall_seconds() - wall0;
        double frames = static_cast<double>(app.presented_frames() - frames0);
        std::printf("IDLE_COST cpu_per_s=%.4f fps=%.2f rss_mib=%.1f main_ms_per_frame=%.2f gaps=%d late=%d "
                    "longest_ms=%.1f turns=%d\n",
                    (cpu_seconds() - cpu0) / wall, frames / wall, rss,
                    frames > 0 ? (main_thread_seconds() - main0) * 1000 / frames : 0.0, gaps.gaps, gaps.late,
                    gaps.longest_ms, flipper ? flipper->turns : 0);
        std::fflush(stdout);
        app.quit(0);
    });
    return run.run();
}

struct Figure {
    double cpu = 0, fps = 0, rss = 0, main_ms = 0, longest_ms = 0;
    int gaps = 0, late = 0, turns = 0;
    bool ok = false;
};

// Runs a command and reads its IDLE_COST line.
Figure measure(const std::vector<std::string>& argv)
{
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fd[1], STDOUT_FILENO);
        close(pipe_fd[0]);
        close(pipe_fd[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // Each measured process keeps its saves and preferences in a folder of its own,
        // never in the player's (and never racing another run's).
        char data_home[] = "/tmp/qm-idle-cost-XXXXXX";
        if (mkdtemp(data_home))
            setenv("XDG_DATA_HOME", data_home, 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipe_fd[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_fd[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Figure f;
    std::size_t at = out.find("IDLE_COST ");
    // The bare window's line has no main-thread or gap figures.
    if (at != std::string::npos)
        f.ok = std::sscanf(out.c_str() + at,
                           "IDLE_COST cpu_per_s=%lf fps=%lf rss_mib=%lf main_ms_per_frame=%lf gaps=%d late=%d "
                           "longest_ms=%lf turns=%d",
                           &f.cpu, &f.fps, &f.rss, &f.main_ms, &f.gaps, &f.late, &f.longest_ms, &f.turns) >= 3;
    return f;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<std::string> split(const std::string& s)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            out.push_back(item);
    return out;
}

double load_average()
{
    double one = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = 0;
        std::fclose(f);
    }
    return one;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 6 && std::string(argv[1]) == "--child")
        return child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), argc > 6 ? argv[6] : "off");

    std::vector<std::string> pages = {"title", "room", "options", "carry"};
    std::vector<std::string> sizes = {"1280x720", "1920x1080"};
    std::vector<std::string> modes = {"off", "on", "drawn"};
    double seconds = 4.0;
    int runs = 3;
    std::string before;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--pages")
            pages = split(v);
        else if (a == "--sizes")
            sizes = split(v);
        else if (a == "--seconds")
            seconds = std::atof(v.c_str());
        else if (a == "--before")
            before = v;
        else if (a == "--runs")
            runs = std::max(1, std::atoi(v.c_str()));
        else if (a == "--modes")
            modes = split(v);
    }
    std::string self = "/proc/self/exe";
    char resolved[4096] = {};
    if (ssize_t n = readlink(self.c_str(), resolved, sizeof resolved - 1); n > 0)
        self = std::string(resolved, static_cast<std::size_t>(n));
    std::string secs = std::to_string(seconds);
    std::string floor_secs = std::to_string(seconds + WARMUP_S + 0.5), warm = std::to_string(WARMUP_S + 0.5);

    std::printf("%-8s %-9s %-6s | %-24s | %-24s | %-24s | %-24s | %s\n", "page", "size", "mode",
                "game cpu-s/s  fps  MiB", "before cpu-s/s fps MiB", "bare cpu-s/s  fps  MiB",
                "1-shader cpu-s/s fps MiB", "game/bare before/bare (pairs) load");
    for (const std::string& size : sizes) {
        int w = 1280, h = 720;
        std::sscanf(size.c_str(), "%dx%d", &w, &h);
        for (const std::string& page : pages) {
            for (const std::string& mode : modes) {
                if (page == "carry" && mode != "on")
                    continue; // under reduced motion a page change runs no transition
                std::vector<double> gc, gf, gm, oc, of, om, bc, bf, bm, sc, sf, sm, ratio, before_ratio;
                std::vector<double> g_frame, g_main, o_frame, o_main; // CPU ms per presented frame
                std::vector<double> g_gaps, g_late, g_longest, g_turns, o_gaps, o_late, o_longest;
                double load = load_average();
                for (int r = 0; r < runs; ++r) {
                    std::vector<std::string> game = {self, "--child", page, std::to_string(w), std::to_string(h),
                                                     secs, mode};
                    Figure g = measure(game);
                    Figure o;
                    if (!before.empty()) {
                        game[0] = before;
                        o = measure(game);
                    }
                    Figure b = measure({QM_BARE_WINDOW, floor_secs, "--size", size, "--measure", warm});
                    Figure s = measure({QM_BARE_WINDOW, floor_secs, "--size", size, "--shader", "--measure", warm});
                    if (!g.ok || !b.ok || !s.ok) {
                        std::fprintf(stderr, "idle_cost: a run gave no figure (%s %s)\n", page.c_str(), size.c_str());
                        continue;
                    }
                    gc.push_back(g.cpu), gf.push_back(g.fps), gm.push_back(g.rss);
                    if (g.fps > 0)
                        g_frame.push_back(g.cpu / g.fps * 1000), g_main.push_back(g.main_ms);
                    g_gaps.push_back(g.gaps), g_late.push_back(g.late), g_longest.push_back(g.longest_ms);
                    g_turns.push_back(g.turns);
                    bc.push_back(b.cpu), bf.push_back(b.fps), bm.push_back(b.rss);
                    sc.push_back(s.cpu), sf.push_back(s.fps), sm.push_back(s.rss);
                    ratio.push_back(b.cpu > 0 ? g.cpu / b.cpu : 0);
                    if (o.ok) {
                        oc.push_back(o.cpu), of.push_back(o.fps), om.push_back(o.rss);
                        if (o.fps > 0)
                            o_frame.push_back(o.cpu / o.fps * 1000), o_main.push_back(o.main_ms);
                        o_gaps.push_back(o.gaps), o_late.push_back(o.late), o_longest.push_back(o.longest_ms);
                        before_ratio.push_back(b.cpu > 0 ? o.cpu / b.cpu : 0);
                    }
                }
                load = (load + load_average()) / 2;
                std::printf("%-8s %-9s %-6s | %8.3f %6.1f %6.1f | %8.3f %6.1f %6.1f | %8.3f %6.1f %6.1f | "
                            "%8.3f %6.1f %6.1f | %6.2fx %6.2fx (%zu) %.1f\n",
                            page.c_str(), size.c_str(), mode.c_str(), median(gc), median(gf), median(gm), median(oc),
                            median(of), median(om), median(bc), median(bf), median(bm), median(sc), median(sf),
                            median(sm), median(ratio), median(before_ratio), ratio.size(), load);
                if (!g_frame.empty() || !o_frame.empty())
                    std::printf("%-26s | CPU ms per presented frame, all threads / main thread: now %.1f / %.2f, "
                                "before %.1f / %.2f\n",
                                "", median(g_frame), median(g_main), median(o_frame), median(o_main));
                if (!g_gaps.empty() && median(g_gaps) > 0) {
                    std::printf("%-26s | frame gaps%s: now %.0f, %.0f over 1.5/60 s, longest %.1f ms", "",
                                page == "carry" ? " inside transitions" : "", median(g_gaps), median(g_late),
                                median(g_longest));
                    if (!o_gaps.empty())
                        std::printf("; before %.0f, %.0f over, longest %.1f ms", median(o_gaps), median(o_late),
                                    median(o_longest));
                    if (page == "carry")
                        std::printf(" (%.0f transitions)", median(g_turns));
                    std::printf("\n");
                }
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

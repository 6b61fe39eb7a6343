// RainQa: the harness's input, waits, shots and report, and the three runs it serves.
#include "walkthrough/rain_qa.h"

#include "chapter/lessons/lessons.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/audio/audio_player.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "services/sound_system.h"
#include "walkthrough/climax_qa.h"
#include "walkthrough/walk_driver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string_view>

namespace qm {
namespace {

// Waited in `run` after the legacy save is snapshotted and before the capture folder is read; the
// export smokes use the longer SPLASH_WAIT_S instead.
constexpr double START_WAIT_S = 0.3;
// Both export smokes wait this long before they read the window title.
constexpr double SPLASH_WAIT_S = 4.7;
constexpr int TOUCH_WIDTH = 1440;
constexpr int TOUCH_HEIGHT = 1080;
constexpr int MOBILE_MARGIN = 100;

// The film's step: the shot has shown this long, and the fade to the next one has ended
// after the wait; the skip's handoff has ended after its own.
constexpr double OPENING_SHOWN_S = 3.0;
constexpr double OPENING_STEP_WAIT_S = 0.8;
constexpr double SKIP_WAIT_S = 1.6;

// Points of the chapter's views the walk presses (design units).
constexpr Vec2 KNOCK_AT{450, 392};             // the box's knock plate
constexpr Vec2 SPEED_LEVER_AT{658.8f, 506};    // speed 65 on the turntable's lever
constexpr int FACES = 6;                       // the box's faces, one full turn
constexpr float SEAM_FROM = 48, SEAM_TO = 150; // a glue stroke along a seam, from the centre
constexpr float PIECE_PICK = 40;               // a tray piece's wedge, from its tray centre
constexpr float PIECE_SET = 110;               // a sector's middle, from the record's centre

// Shelf slot `slot`'s book, where a tap picks it and a drag starts or ends.
Vec2 book_point(int slot) { return {532.0f + RainGeometry::BOOK_STEP * static_cast<float>(slot), 391.0f}; }

// The geometry tables give degrees while `along` takes radians; 180 becomes pi, 90 becomes about
// 1.571.
double degrees(double value) { return value * std::numbers::pi / 180.0; }

// The point `distance` from `from` at `radians` (screen angles, clockwise from the right).
Vec2 along(Vec2 from, double radians, float distance)
{
    return from + Vec2::from_angle(static_cast<float>(radians)) * distance;
}

// The memory walk's floor area of a footstep material, as its button names it.
std::string route_caption(std::string_view material)
{
    if (material == "grass")
        return "试踏草地";
    if (material == "wood")
        return "试踏木板";
    if (material == "threshold")
        return "试踏门槛";
    // A material without a branch above yields an empty caption, so a new entry in
    // RainState::ROUTE needs its button text here as well.
    return {};
}

// Opened in binary so that the save comparison in `closing_checks` sees the exact bytes, without
// line-end translation. A file that can't be opened reads as an empty string, so a save absent
// both before and after the walk compares equal.
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

RainQa::RainQa(Main& h, WalkDriver& d) : host(h), driver(d) {}

// Defined here, where ClimaxQa is a complete type: the header only forward declares it, and
// destroying `climax_` needs the full definition. `end_life` runs in the destructor's body, while
// the members still exist.
RainQa::~RainQa() { end_life(); }

// ---- the harness ---------------------------------------------------------------------------

bool RainQa::check(bool ok, const std::string& message)
{
    // Counted before the result is looked at, so the total includes failed checks. This only
    // reports; leaving the stretch is the caller's job, which is why callers co_return on false
    // when later steps build on the result.
    ++checks;
    if (!ok)
        driver.fail(FAILED_PREFIX + message);
    return ok;
}

// The step is filed under the current `walk_name`, so a run other than the chapter walk must set
// that name before its first step.
void RainQa::step(const std::string& name) { driver.set_step(walk_name, name); }

// Without a chapter this is an empty string, which equals no view name. Conditions that test
// `view()` first can therefore read `chapter` after the && without a null test of their own.
std::string RainQa::view() const { return chapter ? chapter->view : std::string(); }

// `host.rain` owns the controller and this is a borrowed pointer. It has to be read again whenever
// the host may have replaced the chapter, or it would point at a destroyed one.
void RainQa::reread_chapter() { chapter = host.rain.get(); }

void RainQa::resume()
{
    // Persisted before the title shows, so the checks after a resume can expect the progress made
    // up to this call, such as parcel_step still being 1 after the cord. Skipped when no chapter
    // is active.
    if (host.rain_active && host.rain)
        host.rain->persist();
    host.show_title();
    host.continue_game();
    reread_chapter();
}

// The caption travels by value and is moved into the task, because a coroutine keeps its
// parameters across its waits; a reference could dangle once the calling expression has ended.
TaskHandle RainQa::click(std::string caption) { return start(&RainQa::click_task, std::move(caption)); }

TaskHandle RainQa::point(Vec2 p, Vec2 release_at) { return start(&RainQa::point_task, p, release_at); }

TaskHandle RainQa::shot(std::string name) { return start(&RainQa::shot_task, std::move(name)); }

TaskHandle RainQa::finish_listening(double recording_s) { return start(&RainQa::listening_task, recording_s); }

Task RainQa::click_task(std::string caption)
{
    // The button is looked up only after transitions have ended and a frame has passed, so the
    // search sees the view that the previous step led to.
    co_await host.await_idle();
    co_await next_frame();
    Button* target = WalkDriver::find_button(host.root, caption);
    // A missing button fails the run but ends only this click. The handle carries no result back,
    // so a caller learns of it through its own next check on the chapter's state.
    if (!check(target != nullptr, "Target exists: " + caption))
        co_return;
    // `target_point` is in viewport units, while `point` expects design units and converts them
    // back itself, so the position is brought into the root's space first.
    Vec2 at = host.root->to_local(WalkDriver::target_point(*target));
    std::cout << "QA_CLICK " << caption << " " << view() << "\n";
    co_await point(at);
}

void RainQa::inject(const InputEvent& event)
{
    // Touch events go to the app's input queue, bypassing `driver.feed`, so they are added to
    // `driver.fed` here by hand.
    if (touch) {
        if (App* app = host.app())
            app->push_input(event);
        driver.fed.push_back(event);
        return;
    }
    driver.feed(event);
}

// Sends a complete gesture as one burst: press, optional moves and release are injected without a
// wait between them, and the game gets its frames only afterwards. To keep a press down for a
// time, a walk needs a method of its own.
Task RainQa::point_task(Vec2 p, Vec2 release_at)
{
    co_await host.await_idle();
    // Converted after the idle wait, so the root's placement is the settled one.
    Vec2 at = host.root->to_viewport(p);
    InputEvent press;
    if (touch) {
        press.kind = InputKind::ScreenTouch;
        press.finger = 0;
    } else {
        // A mouse press is preceded by a motion to the same spot, so that the pointer is already
        // over the target when the button goes down. A touch has no hovering pointer and starts
        // with the press.
        InputEvent motion;
        motion.kind = InputKind::MouseMotion;
        motion.position = at;
        inject(motion);
        press.kind = InputKind::MouseButton;
        press.button = MouseButton::Left;
        press.button_mask = MOUSE_MASK_LEFT;
    }
    press.pressed = true;
    press.position = at;
    inject(press);
    // Only the sign of x decides between tap and drag: the default (-1, -1) is a tap, while a drag
    // may end at x = 0.
    if (release_at.x >= 0) {
        Vec2 previous = at;
        for (int i = 1; i <= DRAG_STEPS; ++i) {
            // Each position is computed from `p`, not from the previous step, so rounding doesn't
            // build up and the twelfth lands on `release_at`. Pulling the cord from x 642 to 746
            // covers 104 units, about 8.7 a step. The float cast matters: integer division would
            // give 0 until the last step.
            Vec2 next = host.root->to_viewport(p + (release_at - p) * (static_cast<float>(i) / DRAG_STEPS));
            InputEvent move;
            move.kind = touch ? InputKind::ScreenDrag : InputKind::MouseMotion;
            move.position = next;
            // The relative movement is in viewport units, like the position, and counts from the
            // event sent just before. The left-button mask marks the mouse moves as made with the
            // button held.
            move.relative = next - previous;
            move.button_mask = touch ? 0 : MOUSE_MASK_LEFT;
            inject(move);
            previous = next;
        }
        // The release must happen where the last move ended, not where the press began.
        at = previous;
    }
    // Copied from the press so that kind, finger and button match it; only the pressed state, the
    // position and the button mask change.
    InputEvent release = press;
    release.pressed = false;
    release.position = at;
    release.button_mask = 0;
    inject(release);
    // Two frames let the input be handled and start whatever it triggers; only then is waiting for
    // idle meaningful, since before that the game could still count as idle.
    co_await next_frame();
    co_await next_frame();
    co_await host.await_idle();
}

Task RainQa::shot_task(std::string name)
{
    App* app = host.app();
    // Leaves before any wait, so a run without captures or without a display doesn't spend the
    // settling time on each shot.
    if (captures.empty() || !app || !app->has_display())
        co_return;
    co_await host.await_idle();
    co_await wait(SHOT_SETTLE_S);
    co_await next_frame();
    co_await next_frame();
    std::string path = (std::filesystem::path(captures) / (name + ".png")).string();
    // A file the run could not write is a fault of the run, not one of the walk's checks: it
    // fails without counting, so a run with shots counts what one without them counts.
    if (!app->save_capture(path))
        driver.fail(FAILED_PREFIX + ("Shot not saved: " + path));
}

Task RainQa::listening_task(double recording_s)
{
    // `recording_s` is playing time, already corrected for pitch by `listen_through`. The tail
    // leaves room for the game to notice the end of the sound before idle is awaited.
    co_await wait(recording_s + LISTEN_TAIL_S);
    co_await host.await_idle();
}

bool RainQa::write_report()
{
    // No capture folder means no report was asked for; that counts as success, so `run` goes on to
    // its closing line.
    if (captures.empty())
        return true;
    Json report = Json::object();
    report["checks"] = checks;
    report["touch_emulation"] = touch;
    Json tutorials = Json::object();
    if (chapter)
        for (const auto& [id, progress] : chapter->model.tutorials)
            tutorials[id] = progress;
    report["tutorials"] = tutorials;
    // With no chapter the report is still written, with empty tutorials and `complete` false.
    report["complete"] = chapter && chapter->model.has("filed");
    std::string path = (std::filesystem::path(captures) / REPORT_FILE).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json::dump(report, 2) << "\n";
    // Closed before the stream is tested, because buffered output may reach the disk only now, and
    // a full disk would otherwise go unnoticed.
    out.close();
    if (!out.good())
        driver.fail(FAILED_PREFIX + ("Report not written: " + path));
    return out.good();
}

// ---- the chapter walk ------------------------------------------------------------------------

Task RainQa::run()
{
    step("start");
    touch = host.options.has("--touch");
    // Saved first, so the snapshot below is taken from a file that reflects the current state.
    // `closing_checks` compares the file with it at the very end.
    host.state->save_game();
    legacy_before = read_file(StateModel::resolve(host.state->save_path));
    co_await wait(START_WAIT_S);
    captures = host.capture_folder;
    if (!captures.empty()) {
        // create_directories returns false for a folder that already exists, so the error code and
        // the folder itself are tested instead of the return value.
        std::error_code ec;
        std::filesystem::create_directories(captures, ec);
        if (ec || !std::filesystem::is_directory(captures)) {
            driver.fail(FAILED_PREFIX + ("Capture folder not made: " + captures));
            co_return;
        }
    }
    App* app = host.app();
    if (touch && app) {
        step("touch window");
        host.preferences->fullscreen = false;
        host.preferences->set_resolution({TOUCH_WIDTH, TOUCH_HEIGHT});
        host.preferences->apply(true);
        // `fit` lays the root out for the window, so it has to follow the resize having taken
        // effect, not merely the request for it.
        co_await driver.await_window_size(TOUCH_WIDTH, TOUCH_HEIGHT);
        host.fit();
    }

    step("new game");
    host.show_title();
    host.new_game();
    reread_chapter();
    // The remaining stretches all start from a fresh prologue, so the walk ends here when the new
    // game shows anything else.
    if (!check(view() == "intro", "Fresh game enters story prologue"))
        co_return;
    co_await shot("00-prologue");

    // Each stretch starts in the view where the one before it stopped, so their order can't
    // change. One that meets a failed check returns only from itself; `driver.failed()` after the
    // last one keeps a failed run from reaching the closing line.
    co_await start(&RainQa::opening_film);
    co_await start(&RainQa::player_settings);
    co_await start(&RainQa::parcel);
    co_await start(&RainQa::photo);
    co_await start(&RainQa::melody_box);
    co_await start(&RainQa::shelf);
    co_await start(&RainQa::repair_bench);
    co_await start(&RainQa::turntable);
    co_await start(&RainQa::remembered_route);
    co_await start(&RainQa::bell_and_climax);
    co_await start(&RainQa::filing_and_tag);
    co_await start(&RainQa::closing_checks);
    if (driver.failed())
        co_return;
    step("report");
    // `write_report` has already reported its failure to the driver, so there is nothing to add
    // here.
    if (!write_report())
        co_return;
    std::ostringstream closing;
    closing << "RAIN_CHAPTER_QA_OK: " << checks
            << " checks, full input-driven chapter, touch=" << (touch ? "true" : "false");
    driver.finish_walk(walk_name, closing.str());
}

OpeningSequence* RainQa::film() const
{
    // The cast gives null both when no opening exists and when the view is of another type, so
    // callers need a single test.
    return chapter ? dynamic_cast<OpeningSequence*>(chapter->opening.get()) : nullptr;
}

TaskHandle RainQa::listen_through()
{
    // Length and pitch are read at the moment of the call, so call this after the click that
    // starts the sound. A 30 second recording at pitch 0.5 takes 60 seconds; the 0.01 floor keeps
    // a pitch of zero from dividing by zero.
    AudioPlayer& record = host.audio->record_player();
    double pitch = std::max(record.pitch_scale(), 0.01);
    return finish_listening(record.length() / pitch);
}

// The film steps by one shot the way a player's tap does once the shot has shown long
// enough, and keeps the shot reached; a resumed game starts the film there; the skip
// (armed, then confirmed) hands over to the counter.
Task RainQa::opening_film()
{
    step("opening film");
    OpeningSequence* opening = film();
    if (!opening) {
        check(false, "Opening progresses and saves the shot");
        co_return;
    }
    opening->set_capture_mode(true);
    opening->hold(opening->beat(), OPENING_SHOWN_S);
    // With auto-play off, only the request below moves the film on, so the beat expected after the
    // wait is exactly 1.
    opening->set_auto_play(false);
    opening->forget_last_request();
    opening->request_next();
    opening->set_capture_mode(false);
    co_await wait(OPENING_STEP_WAIT_S);
    if (!check(chapter->model.opening_beat == 1, "Opening progresses and saves the shot"))
        co_return;

    step("opening resume");
    resume();
    if (!check(view() == "intro" && chapter && chapter->model.opening_beat == 1, "Opening resumes its saved shot"))
        co_return;

    step("opening skip");
    // Fetched again because `resume` has re-read the chapter; the pointer from before it may
    // belong to a film that is gone.
    if ((opening = film())) {
        opening->request_skip();
        opening->request_skip();
    }
    co_await wait(SKIP_WAIT_S);
    check(view() == "room" && chapter->model.has("intro_seen"), "Opening reaches playable counter");
}

// What the player chose for the run: muted with the sound shown as text, or the phone
// layout with its safe margin.
Task RainQa::player_settings()
{
    step("player settings");
    if (host.options.has("--silent")) {
        chapter->toggle_assist(true);
        host.audio->set_mute(true);
        chapter->show("room");
    }
    if (host.options.has("--mobile-layout")) {
        // The override and the margin are set before `apply`, and `fit` comes last so that the
        // layout uses both.
        host.preferences->mobile_override = true;
        host.preferences->safe_margin = MOBILE_MARGIN;
        host.preferences->apply(true);
        host.fit();
    }
    co_await host.await_idle();
}

Task RainQa::parcel()
{
    step("parcel");
    co_await shot("01-room");
    co_await click("拿起湿纸包裹");
    // A pull of 28 units has to leave the step at 0, while the 104 units of the next drag must
    // advance it to 1. The two distances lie on either side of the release threshold.
    co_await point({642, 357}, {670, 357});
    if (!check(chapter->model.parcel_step == 0, "Short pull can be released without opening package"))
        co_return;
    co_await point({642, 357}, {746, 357});
    if (!check(chapter->model.parcel_step == 1, "Pulling exposed cord advances one physical step"))
        co_return;
    co_await shot("02-cord");

    step("parcel resume");
    resume();
    if (!check(view() == "parcel" && chapter->model.parcel_step == 1, "Partial parcel survives actual resume"))
        co_return;
    // The two remaining drags, 107 units down and 108 units up, run on the resumed chapter, so
    // they also show that a half-opened parcel can be finished after a reload.
    co_await point({610, 343}, {610, 450});
    co_await point({500, 244}, {500, 136});
    check(chapter->model.has("parcel"), "Three real drags open wet parcel");
}

Task RainQa::photo()
{
    step("photo");
    co_await shot("03-parcel");
    // The hand is examined once before and once after the photo is turned over and back, so
    // selecting a detail is also tried after a flip.
    for (const char* caption :
         {"旧照片", "查看扶门的手", "翻到背面", "翻到正面", "查看扶门的手", "查看布带", "查看门槛"})
        co_await click(caption);
    // Goes through the whole detail table, so a detail added there also needs its caption in the
    // list above, or this check fails.
    bool all_seen = true;
    for (const auto& detail : RainGeometry::PHOTO_DETAILS)
        all_seen = all_seen && chapter->model.has("photo_" + std::string(detail.id));
    if (!check(all_seen, "Photo details are selectable and recorded"))
        co_return;
    co_await shot("04-photo");
    co_await click("翻到背面");
    co_await shot("05-photo-back");
}

Task RainQa::melody_box()
{
    step("melody box");
    co_await click("返回");
    co_await click("木盒");
    // One flip, one note and one undo make up the three lesson steps counted below; flipping back
    // returns the box to the face it started on.
    co_await click("下一面");
    co_await point(KNOCK_AT);
    co_await click("撤掉最后一音");
    co_await click("上一面");
    if (!check(chapter->model.tutorial("melody") == 3, "Real flip, note and undo complete the wood-box lesson"))
        co_return;
    co_await point(KNOCK_AT);
    co_await point(KNOCK_AT);
    // Both knocks fall on face 0, the face the box was flipped back to, hence {0, 0}. The phrase
    // is still incomplete, so the box must stay shut.
    if (!check(chapter->model.knock == std::vector<int>{0, 0} && !chapter->model.has("box"),
               "Partial phrase stays editable without revealing correctness"))
        co_return;

    step("first record");
    // Clears the two trial notes; otherwise they would stand in front of the phrase knocked below.
    co_await click("重新敲一遍");
    co_await click("重听第一张");
    co_await listen_through();
    if (!check(chapter->model.has("melody"), "Full first-record listening is remembered"))
        co_return;
    co_await shot("06-box");

    step("melody phrase");
    for (int face : RainState::MELODY) {
        // At most one full turn of the box: a face that never shows fails, it does not hang.
        for (int turns = 0; chapter->face != face; ++turns) {
            // The bound fails on the seventh pass, after six turns without the wanted face. Each
            // pass that turns the box adds two checks, this one and the click's own, so the total
            // depends on how far the box has to turn.
            if (!check(turns < FACES, "Box face " + std::to_string(face) + " shows within one turn"))
                co_return;
            co_await click("下一面");
        }
        co_await point(KNOCK_AT);
    }
    if (!check(!chapter->model.has("box"), "Full phrase waits for a latch trial"))
        co_return;
    co_await click("试开底扣");
    check(chapter->model.has("box"), "Latch opens from complete phrase");
}

Task RainQa::shelf()
{
    step("shelf");
    co_await click("拿钥匙去旧柜");
    co_await click("用钥匙打开");
    co_await click("带谱纸看书架");
    co_await shot("07-shelf");
    co_await point(book_point(0));
    // Fills the slots from left to right, relying on a drag to exchange two books, so slots before
    // `i` stay settled. If 2, 0, 1 were wanted and 0, 1, 2 stood there, slot 0 would swap with
    // slot 2, giving 2, 1, 0, and slot 1 with slot 2, giving 2, 0, 1.
    for (int i = 0; i < RainState::BOOK_SLOTS; ++i) {
        const auto& books = chapter->model.books;
        int j = static_cast<int>(std::find(books.begin(), books.end(), RainState::BOOK_ORDER[i]) - books.begin());
        if (j != i)
            co_await point(book_point(i), book_point(j));
    }
    if (!check(!chapter->model.has("shelf"), "Order alone does not bypass endpoint orientation"))
        co_return;
    // With the order settled, the books in slots 1 and 4 are the ones still facing the wrong way.
    // Each is tapped first, because the flip button acts on the selected book.
    for (int i : {1, 4}) {
        co_await point(book_point(i));
        co_await click("把选中的书翻面");
    }
    if (!check(chapter->model.has("shelf"), "Continuous oriented connections release backboard"))
        co_return;
    co_await shot("08-shelf-connected");
    co_await click("拉开背板");
    co_await click("拿起清理工具");
}

Task RainQa::repair_bench()
{
    step("glue seams");
    // Each seam is one straight stroke outwards along its own angle, 102 units long, from 48 to
    // 150 units off the record's centre.
    for (int i = 0; i < RainState::SEAMS; ++i)
        co_await point(along(RainGeometry::RECORD_CENTER, RainGeometry::seam_angle(i), SEAM_FROM),
                       along(RainGeometry::RECORD_CENTER, RainGeometry::seam_angle(i), SEAM_TO));
    if (!check(chapter->model.has("loosened"), "Tool drags clear six real glue seams"))
        co_return;
    co_await shot("09-fragments");

    step("record pieces");
    for (int i = 0; i < RainGeometry::SECTORS; ++i) {
        // The direction of piece `i` when upright, which is also its place on the record. Piece 1
        // points at angle 0 and piece 0 lies one sector before it.
        double wedge = degrees(RainGeometry::SECTOR_DEGREES * i - RainGeometry::SECTOR_DEGREES);
        Vec2 tray = RainGeometry::tray_center(i);
        // A piece lies turned in its tray, so the point to tap turns with it: its upright
        // direction plus its current rotation steps.
        double turned = wedge + degrees(RainGeometry::ROTATION_DEGREES * chapter->model.rotations[i]);
        co_await point(along(tray, turned, PIECE_PICK));
        for (int turns = 0; chapter->model.rotations[i] != 0; ++turns) {
            if (!check(turns < RainState::ROTATION_STEPS,
                       "Piece " + std::to_string(i) + " turns upright within one turn"))
                co_return;
            co_await click("旋转碎片");
        }
        // The rotation is 0 by now, so the piece is picked up at its plain wedge angle, not at
        // `turned`, and set down at the same angle on the record.
        co_await point(along(tray, wedge, PIECE_PICK), along(RainGeometry::RECORD_CENTER, wedge, PIECE_SET));
    }
    if (!check(!chapter->model.has("repaired"), "Placement is separate from whole-groove verification"))
        co_return;

    step("trial spin");
    co_await click("轻推唱片试转");
    if (!check(chapter->model.has("repaired"), "Complete groove trial commits repair"))
        co_return;
    // A copy by value, taken before `resume`, since the chapter it is compared with afterwards is
    // read anew.
    RainState::FlagMap flags = chapter->model.flags;
    resume();
    check(chapter->model.flags == flags, "Resume keeps exact repaired checkpoint");
}

Task RainQa::turntable()
{
    step("first record on the turntable");
    co_await click("放到唱机上");
    co_await click("换上第一张");
    co_await click("播放第一张");
    if (!check(host.audio->record_player().is_playing() && chapter->listening, "Physical tonearm starts playback"))
        co_return;
    co_await click("停止试听");
    if (!check(!host.audio->record_player().is_playing(), "Stopping leaves no background sound"))
        co_return;

    step("second record's sides");
    co_await click("换上第二张");
    co_await click("只听深色侧");
    // Both sides have to be heard to the end, one after the other, before joining them can
    // succeed.
    co_await listen_through();
    co_await click("只听浅色侧");
    co_await listen_through();
    co_await point(SPEED_LEVER_AT);
    // The two starts are pressed in turn, and the check expects an offset of 2, the last one
    // chosen, not their sum.
    co_await click("浅色起点，1");
    co_await click("浅色起点，2");
    if (!check(chapter->model.shown_speed() == 65 && chapter->model.record_offset == 2,
               "Lever and start control independently adjust interval and phase"))
        co_return;
    co_await shot("10-player");
    co_await click("合起来试听");
    co_await listen_through();
    check(chapter->model.has("joined"), "Matching two listened sides unlocks recollection");
}

Task RainQa::remembered_route()
{
    step("remembered route");
    co_await click("沿着声音想起");
    co_await shot("11-route");
    // A deliberately wrong first step. It must leave route_step at 0, so the loop below can walk
    // the whole route from its beginning.
    co_await click("试踏木板");
    co_await click("迈出这一步");
    if (!check(chapter->model.route_step == 0, "Wrong path keeps current checkpoint"))
        co_return;
    for (const char* material : RainState::ROUTE) {
        co_await click(route_caption(material));
        co_await click("迈出这一步");
    }
    if (!check(chapter->model.has("door"), "Three identified footsteps lead to doorway"))
        co_return;

    step("door");
    // Looking and hurrying closer are tried first to show that they don't complete the encounter;
    // stepping back, holding the door and walking in then do.
    co_await click("看那只手");
    co_await click("试着靠近");
    if (!check(!chapter->model.has("memory_exchange"),
               "Observation and rushed approach do not automatically finish encounter"))
        co_return;
    co_await click("退后半步");
    co_await click("伸手扶门");
    co_await shot("12-memory");
    co_await click("走进门里");
    check(chapter->model.has("memory_exchange"), "NPC reacts to action history and cooperation");
}

// Back in the shop the bell's ribbon comes free and the record goes to the counter, where
// the memory climax takes over; its own steps end back in the filing view.
Task RainQa::bell_and_climax()
{
    step("bell");
    co_await click("回到店里");
    co_await click("查看风铃");
    co_await click("解开布带");
    co_await shot("13-bell");
    co_await click("带回柜台");
    step("memory climax");
    // Kept in a member, so the climax object stays alive after this stretch has ended.
    climax_ = std::make_unique<ClimaxQa>(host, driver);
    co_await climax_->play(*this);
}

Task RainQa::filing_and_tag()
{
    step("filing");
    co_await click("把唱片收进封套");
    if (!check(chapter->model.has("filed"), "Physical filing finishes chapter"))
        co_return;
    co_await shot("14-ending");
    co_await click("翻看取件签背面");
    // Two things are tested: the tag's side in the current view and the flag kept in the model.
    if (!check(chapter->tag_back && chapter->model.has("next_hint"), "Tag actually turns over and records its source"))
        co_return;
    co_await shot("15-tag-back");

    step("ending resume");
    resume();
    if (!check(chapter->model.has("filed") && view() == "ending", "Completed save resumes ending"))
        co_return;
    // Settings are opened from the ending and left again; `rain_active` tells a return to the
    // chapter from one to the title.
    co_await click("选项设置");
    co_await click("返回");
    check(view() == "ending" && host.rain_active, "Settings return to correct chapter layer");
}

Task RainQa::closing_checks()
{
    step("closing checks");
    co_await host.await_idle();
    // Any change to the legacy save since the snapshot in `run`, even a single byte, fails here.
    check(read_file(StateModel::resolve(host.state->save_path)) == legacy_before,
          "Legacy chapter save stays byte-identical");
    for (const char* id : {"explore", "parcel", "photo", "melody", "cabinet", "books", "clean", "assemble", "listen",
                           "sync", "steps", "door", "bell", "archive", "tag"}) {
        // The required count comes from the lesson table itself, so adding a lesson raises the bar
        // without a change here. The checks don't return on failure, so every unfinished practice
        // is named.
        int needed = static_cast<int>(Lessons::lessons(id, *chapter).size());
        check(Lessons::progress(*chapter, id) >= needed, std::string("Practice completed: ") + id);
    }
}

// ---- the export smokes ---------------------------------------------------------------------

Task RainQa::run_release()
{
    walk_name = "--release-smoke";
    step("build");
    if (!check(!Os::has_feature("rebuild_preview"), "Official export excludes independent preview feature"))
        co_return;
    // Wrapped in std::string so that the text is compared, not two pointers. The version also
    // stands in the window title expected below, so a new release changes both literals.
    if (!check(std::string(Main::VERSION) == "0.7.2", "Exported game identifies the current release"))
        co_return;
    if (!check(WalkDriver::shipped_folder_is_platform_default(), "Official export retains shipped save directory"))
        co_return;
    co_await wait(SPLASH_WAIT_S);
    App* app = host.app();
    if (!check(app && app->title() == "砚灯纪 Quillmarrow v0.7.2", "Window title uses spaces"))
        co_return;
    if (!check(host.preferences->path == "preferences.cfg", "Official preferences path"))
        co_return;
    if (!check(host.state->save_path == "chapter_demo.json", "Official legacy save path"))
        co_return;
    step("new game");
    host.show_title();
    host.new_game();
    // Needed before the path check: until a game has been started and re-read, `chapter` may still
    // be null.
    reread_chapter();
    if (!check(chapter && chapter->model.path == "rain_chapter_v1.json", "Official chapter save path"))
        co_return;
    co_await start(&RainQa::skip_film_to_cord);
    if (!check(view() == "parcel" && chapter->model.parcel_step == 1, "Official embedded scenes and actual input work"))
        co_return;

    step("undo");
    // Undo takes back the cord pull that `skip_film_to_cord` just made, and redo restores it, so
    // the review and resume below work from step 1.
    co_await click("撤销");
    if (!check(chapter->model.parcel_step == 0, "Official export undoes the rope action"))
        co_return;
    co_await click("重做");
    if (!check(chapter->model.parcel_step == 1, "Official export redoes the rope action"))
        co_return;

    step("review");
    // Two texts are recorded under the same view, so the review has an earlier one to go back to
    // besides the current one.
    chapter->rewind.read_text("parcel", "测试回顾原文");
    chapter->rewind.read_text("parcel", "测试当前原文");
    co_await click("上一步回顾");
    if (!check(chapter->review_active, "Official export opens previous text review"))
        co_return;
    co_await click("回到当前");
    if (!check(!chapter->review_active && chapter->model.parcel_step == 1,
               "Review closes without changing puzzle progress"))
        co_return;

    step("resume");
    resume();
    if (!check(chapter && chapter->model.parcel_step == 1, "Official save resumes partial progress"))
        co_return;
    driver.finish_walk(walk_name, "RELEASE_EXPORT_OK: " + std::to_string(checks) +
                                      " checks, title, features, save directories, embedded resources and real input");
}

Task RainQa::skip_film_to_cord()
{
    step("opening film");
    // Without the film the next check fails on the view.
    if (OpeningSequence* opening = film()) {
        opening->request_skip();
        opening->request_skip();
    }
    co_await wait(SKIP_WAIT_S);
    step("cord");
    co_await click("拿起湿纸包裹");
    // Switches the parcel to step-by-step operation, so the cord is pulled by a button and not by
    // a drag as in `parcel`.
    co_await click("分步操作");
    co_await click("拉出绳头");
}

Task RainQa::run_preview()
{
    walk_name = "--preview-smoke";
    step("build");
    // The mirror image of the test in `run_release`: the same feature must be present here and
    // absent there.
    if (!check(Os::has_feature("rebuild_preview"), "Export contains independent preview feature"))
        co_return;
    co_await wait(SPLASH_WAIT_S);
    App* app = host.app();
    if (!check(app && app->title().find("主线重构预览") != std::string::npos, "Window identifies preview"))
        co_return;
    // These file names differ from those `run_release` expects, so a preview and a release keep
    // their settings and saves apart.
    if (!check(host.preferences->path == "rebuild_preview_preferences.cfg", "Separate settings"))
        co_return;
    if (!check(host.state->save_path == "rebuild_preview_campaign.json", "Separate legacy save"))
        co_return;
    step("new game");
    host.new_game();
    reread_chapter();
    if (!check(chapter && chapter->model.path == "rain_rebuild_preview.json", "Separate chapter save"))
        co_return;
    co_await start(&RainQa::skip_film_to_cord);
    if (!check(view() == "parcel" && chapter->model.parcel_step == 1, "Embedded assets and physical manipulation work"))
        co_return;
    step("resume");
    resume();
    if (!check(chapter && chapter->model.parcel_step == 1, "Exported save resumes"))
        co_return;
    driver.finish_walk(walk_name, "PREVIEW_EXPORT_OK: embedded resources, actual UI, independent profiles, resume");
}

} // namespace qm

// PuzzleLab: the six mechanisms' own controls, their presses on the lab itself and their
// per-frame clocks. STAND-IN until the mechanisms' controls and input are built: each
// mechanism shows only the lab's frame (place, title, goal, status, reset, hints, mute), adds
// no control of its own and takes no grab, so nothing but `win` completes it.
#include "campaign/puzzle_lab.h"

namespace qm {

void PuzzleLab::build_hollow() {}
void PuzzleLab::build_route() {}
void PuzzleLab::build_discs() {}
void PuzzleLab::build_reenact() {}
void PuzzleLab::build_loop() {}
void PuzzleLab::build_slots() {}

void PuzzleLab::background_press(Vec2 local) { (void)local; }
void PuzzleLab::background_motion(Vec2 local) { (void)local; }
void PuzzleLab::background_release(Vec2 local) { (void)local; }
void PuzzleLab::advance_mechanism(double dt) { (void)dt; }

} // namespace qm

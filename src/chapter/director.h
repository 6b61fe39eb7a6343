// Director: the door figure's response director. A stand-in: an empty type that fills the
// controller's `director` member.
#pragma once

namespace qm {

class Director {};

} // namespace qm

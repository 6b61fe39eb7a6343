// Director: the door figure's response director. A stand-in that holds the controller's
// `director` member until the door view and its decision service are built.
#pragma once

namespace qm {

class Director {};

} // namespace qm

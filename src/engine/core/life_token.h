// The shared record of whether an Object still lives: handles, signal connections,
// tasks and tweens keep it and read it before they touch the object.
#pragma once

namespace qm {

class Object;

struct LifeToken {
    Object* object = nullptr; // null once the object has begun to die
    bool alive = true;        // false from the moment it begins to die (tasks use this alone)
};

} // namespace qm

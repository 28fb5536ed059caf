/*
 * Removes its own object kLifetime after it starts, through a scheduled call to Dest.
 */
#include "fx/Destroy.h"

#include "platform/world.h"

namespace ls {

void Destroy::on_start() {
    schedule("Dest", kLifetime, [this] { Dest(); });
}

void Destroy::Dest() {
    world().destroy(object());
}

}  // namespace ls

#include "fx/AutoDestroy.h"

#include "platform/world.h"

namespace ls {

// A timed removal, like a timer: it still happens if the object is hidden meanwhile.
void AutoDestroy::on_start() {
    schedule("AutoDestroy", kLifetime, [this] { world().destroy(object()); });
}

}  // namespace ls

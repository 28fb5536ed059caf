/*
 * Registers the spin field by name for the reflection system.
 */
#include "platform/ui_logo.h"

#include "platform/reflection.h"

namespace ls {

void UiLogo::reflect(TypeBuilder<UiLogo>& t) {
    t.field("spin", &UiLogo::spin);
}

}  // namespace ls

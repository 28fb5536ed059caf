/*
 * Registers the icon and color fields by name for reflection.
 */
#include "platform/ui_symbol.h"

#include "platform/reflection.h"

namespace ls {

void UiSymbol::reflect(TypeBuilder<UiSymbol>& t) {
    t.field("icon", &UiSymbol::icon).field("color", &UiSymbol::color);
}

}  // namespace ls

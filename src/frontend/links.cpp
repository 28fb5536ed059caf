#include "frontend/links.h"

namespace ls::links {

void open_privacy_page() {}

void open_store_page() {}

}  // namespace ls::links

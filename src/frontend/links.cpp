/*
 * Hands the privacy-policy and store-page addresses to the device to open, reading them from the
 * settings on each call.
 */
#include "frontend/links.h"

#include "platform/settings.h"
#include "platform/world.h"

namespace ls::links {

void open_privacy_page() {
    device().open_url(settings().privacy_policy_url);
}

void open_store_page() {
    device().open_url(settings().store_page_for(device(), device().application_id()));
}

}  // namespace ls::links

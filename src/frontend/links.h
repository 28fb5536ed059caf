// The two web pages the front end opens in the system browser.
#pragma once

namespace ls::links {

/// Opens the privacy-policy page (a setting).
void open_privacy_page();
/// Opens this application's store page: the store-page prefix (a setting) and the app identifier
/// where the device opens store links, the web store page (a setting) everywhere else.
void open_store_page();

}  // namespace ls::links

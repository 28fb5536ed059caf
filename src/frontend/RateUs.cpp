// Placeholder until the rate-us prompt lands: the type is not registered, so `instance` stays
// empty and the mission's checks are skipped.
#include "frontend/RateUs.h"

namespace ls {

Instance<RateUs> RateUs::instance;
int RateUs::RateUsCount = 0;
void RateUs::CheckForRateUs() {}
void RateUs::GoToStoreLink() {}
void RateUs::NotNow() {}

}  // namespace ls

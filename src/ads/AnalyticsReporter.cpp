// Placeholder until the analytics reporter lands: reports go nowhere.
#include "ads/AnalyticsReporter.h"

namespace ls {

void AnalyticsReporter::EventReport(analyticsScenes, analyticsGameEvents, const std::string&) {}
void AnalyticsReporter::EventReportAds(analyticsScenes, analyticsAdsEvents, const std::string&) {}
void AnalyticsReporter::EventReport(analyticsScenes, analyticsGameEvents) {}

}  // namespace ls

/*
 * Turns a screen, an event and a value into one analytics custom event. The enum tables supply the
 * text: the screen's name becomes the event name and the action's name becomes its key. The
 * reporting methods look up the sink afresh on each call and hand it to one shared sender, which
 * does nothing when there is no sink.
 */
#include "ads/AnalyticsReporter.h"

#include <map>

#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/world.h"

namespace ls {

// These strings go out as event names, so editing one changes what analytics receives, not just a
// label.
template <>
const EnumTable<analyticsScenes>& enum_table<analyticsScenes>() {
    static const EnumTable<analyticsScenes> table{{
        {"MainMenu", analyticsScenes::MainMenu},
        {"LevelsSelection", analyticsScenes::LevelsSelection},
        {"GamePlay", analyticsScenes::GamePlay},
        {"MiniGame", analyticsScenes::MiniGame},
    }};
    return table;
}

// Each string is the key of the sent pair; the value beside it is the caller's parameter.
template <>
const EnumTable<analyticsGameEvents>& enum_table<analyticsGameEvents>() {
    using E = analyticsGameEvents;
    static const EnumTable<E> table{{
        {"PlayButtonClicked", E::PlayButtonClicked},
        {"LevelsSelected", E::LevelsSelected},
        {"LevelFailed", E::LevelFailed},
        {"LevelCompleted", E::LevelCompleted},
        {"PauseClicked", E::PauseClicked},
        {"ResumedFromPause", E::ResumedFromPause},
        {"ReturnToMenuFromPause", E::ReturnToMenuFromPause},
        {"LevelRestarted", E::LevelRestarted},
        {"NextLevelClicked", E::NextLevelClicked},
        {"MovedToMainMenuFromLevelFail", E::MovedToMainMenuFromLevelFail},
        {"MovedToMainMenuFromLevelComplete", E::MovedToMainMenuFromLevelComplete},
        {"QuitedGame", E::QuitedGame},
        {"GamePlayStartWithLevel", E::GamePlayStartWithLevel},
    }};
    return table;
}

template <>
const EnumTable<analyticsAdsEvents>& enum_table<analyticsAdsEvents>() {
    static const EnumTable<analyticsAdsEvents> table{{
        {"Banner", analyticsAdsEvents::Banner},
        {"Interstitial", analyticsAdsEvents::Interstitial},
        {"RewardedAdShown", analyticsAdsEvents::RewardedAdShown},
        {"RewardGiven", analyticsAdsEvents::RewardGiven},
    }};
    return table;
}

namespace {

/// The world's analytics sink; a world built without one reports nowhere.
Analytics* sink() {
    // Fetched per call rather than cached, so no pointer is kept from one world to the next.
    World* w = World::current();
    return w ? w->system<Analytics>() : nullptr;
}

void log_startup_setting(Analytics* a) {
    // A missing sink is logged the same way as a sink with start-up initialisation off.
    bool on = a ? a->initialize_on_startup() : false;
    log_line(on ? "Initialize on Startup" : "Not Initialize on Startup");
}

// For example, GamePlay, LevelFailed and "3" go out as the event "GamePlay" holding LevelFailed =
// "3".
void send(Analytics* a, const std::string& name, const std::string& key, const std::string& value) {
    if (!a) return;
    a->custom_event(name, std::map<std::string, std::string>{{key, value}});
    a->flush();
}

}  // namespace

void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType,
                                    const std::string& parametersRequired) {
    Analytics* a = sink();
    log_startup_setting(a);
    send(a, enum_table<analyticsScenes>().name_of(scene),
         enum_table<analyticsGameEvents>().name_of(eventType), parametersRequired);
}

void AnalyticsReporter::EventReportAds(analyticsScenes scene, analyticsAdsEvents eventType,
                                       const std::string& parametersRequired) {
    Analytics* a = sink();
    log_startup_setting(a);
    send(a, enum_table<analyticsScenes>().name_of(scene),
         enum_table<analyticsAdsEvents>().name_of(eventType), parametersRequired);
}

// Unlike the overload with a parameter, this one does not log the start-up setting.
void AnalyticsReporter::EventReport(analyticsScenes scene, analyticsGameEvents eventType) {
    send(sink(), enum_table<analyticsScenes>().name_of(scene),
         enum_table<analyticsGameEvents>().name_of(eventType), "None");
}

}  // namespace ls

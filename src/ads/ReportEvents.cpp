/*
 * Gives buttons and game code parameter-light calls that forward fixed screen and event pairs to
 * the analytics reporter. The level number is shared state: choosing a level stores it, and the
 * later gameplay reports on the same component reuse it.
 */
#include "ads/ReportEvents.h"

#include <string>

#include "ads/AnalyticsReporter.h"
#include "platform/reflection.h"

namespace ls {

namespace {
// Converts the level to text, so level 7 is sent as "7".
void report(analyticsScenes scene, analyticsGameEvents event, int levelNo) {
    AnalyticsReporter::EventReport(scene, event, std::to_string(levelNo));
}
}  // namespace

// No level applies yet, so the overload that sends "None" is used.
void ReportEvents::PlayClicked() {
    AnalyticsReporter::EventReport(analyticsScenes::MainMenu,
                                   analyticsGameEvents::PlayButtonClicked);
}
void ReportEvents::LevelClicked(int levelNoSelected) {
    // Stored before reporting, so this report and the following ones carry the new level; until
    // then they send the field's initial or scene-set value.
    levelNo = levelNoSelected;
    report(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected, levelNo);
}
void ReportEvents::PauseClicked() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::PauseClicked, levelNo);
}
void ReportEvents::ResumeClicked() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::ResumedFromPause, levelNo);
}
void ReportEvents::Levelfailed() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, levelNo);
}
void ReportEvents::LevelCleared() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted, levelNo);
}
void ReportEvents::GameplayStarted() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, levelNo);
}
void ReportEvents::GameQuited() {
    report(analyticsScenes::GamePlay, analyticsGameEvents::QuitedGame, levelNo);
}

// The handler names are the strings by which these methods are bound.
void ReportEvents::reflect(TypeBuilder<ReportEvents>& t) {
    t.field("levelNo", &ReportEvents::levelNo)
        .handler("PlayClicked", &ReportEvents::PlayClicked)
        .handler("LevelClicked", &ReportEvents::LevelClicked)
        .handler("PauseClicked", &ReportEvents::PauseClicked)
        .handler("ResumeClicked", &ReportEvents::ResumeClicked)
        .handler("Levelfailed", &ReportEvents::Levelfailed)
        .handler("LevelCleared", &ReportEvents::LevelCleared)
        .handler("GameplayStarted", &ReportEvents::GameplayStarted)
        .handler("GameQuited", &ReportEvents::GameQuited);
}

}  // namespace ls

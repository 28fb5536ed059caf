// Placeholder until the sound manager lands: the type is not registered, so no scene holds one,
// `instance` stays empty and every caller skips its calls.
#include "audio/SoundsManager.h"

namespace ls {

Instance<SoundsManager> SoundsManager::instance;
void SoundsManager::Play_Sound(SoundsLocation) {}
void SoundsManager::OnMusicSource(bool) {}
void SoundsManager::PlayVibration() {}
void SoundsManager::SettingsPanel() {}
void SoundsManager::SettingsPanelOk() {}
void SoundsManager::MusicController() {}
void SoundsManager::SoundController() {}
void SoundsManager::VibrationController() {}
void SoundsManager::SetSoundsLevel(float) {}
void SoundsManager::SetMusicLevel(float) {}
void SoundsManager::MusicBehaviour() {}
void SoundsManager::SoundBehaviour() {}
void SoundsManager::VibrationBehaviour() {}

}  // namespace ls

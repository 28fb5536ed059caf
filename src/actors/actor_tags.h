// The tags that the world's actors and the shot rules compare, exactly as spelled.
#pragma once

namespace ls::tags {

/// Walking civilian characters: shooting one fails the mission.
inline constexpr const char* AiCharater = "AiCharater";
/// Flying enemies: the crosshair turns red on them.
inline constexpr const char* Drone = "Drone";
/// The blastable part of the target car.
inline constexpr const char* CarBlast = "CarBlast";
/// The target vehicle's tyre.
inline constexpr const char* tyre = "tyre";
/// Goal and failure volumes.
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* LevelFail = "LevelFail";
/// Enemies that may end a one-way patrol without escaping.
inline constexpr const char* police = "police";
/// What enemies look at by default.
inline constexpr const char* Face = "Face";

}  // namespace ls::tags

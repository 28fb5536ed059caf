// Every saved-key name of PrefsStore, written once: what outlives a run and what one scene hands
// to the next. Keys are case-sensitive and stored exactly as spelled here.
#pragma once

#include <string>
#include <string_view>

namespace ls::progress_keys {

// -- Mission progress ------------------------------------------------------------------------
/// The level to play in the current mode, counted from 1 (1-10).
inline constexpr std::string_view Level_Number = "Level_Number";
/// 1 once a gameplay scene has been created (seeds "Level_Number").
inline constexpr std::string_view FirstPlay = "FirstPlay";
/// The mode picked, counted from 0.
inline constexpr std::string_view SceneNumber = "SceneNumber";
/// The player's in-game cash.
inline constexpr std::string_view Cash = "Cash";
/// 1 after the mission tutorial was shown.
inline constexpr std::string_view Tutorial = "Tutorial";
/// 1 after the robot tutorial's 10 s display.
inline constexpr std::string_view RoboTutorial = "RoboTutorial";
/// 1 after the car tutorial's 10 s display.
inline constexpr std::string_view CarTutorial = "CarTutorial";
/// First-run demo mission: 0 still to be played, 1 done.
inline constexpr std::string_view Demo = "Demo";
/// 1 after leaving a mission with Next; 0 when the level selection's cash pop-up closes.
inline constexpr std::string_view gameplaytolevelselection = "gameplaytolevelselection";

// -- Store and loadout -----------------------------------------------------------------------
/// Index of the model selected in the vehicle/character store (also picks the gun texture).
inline constexpr std::string_view EquipedItem = "EquipedItem";
/// Index of the weapon equipped in the weapon store.
inline constexpr std::string_view EquipeItem = "EquipeItem";
/// Stored with "EquipeItem", same value; not read back.
inline constexpr std::string_view CurrentItem = "CurrentItem";
/// Speed (float) of the model selected in the vehicle/character store; not read back.
inline constexpr std::string_view Speed = "Speed";

// -- Settings --------------------------------------------------------------------------------
/// First-run flag of the settings.
inline constexpr std::string_view FirstTime = "FirstTime";
/// Music on (1) or off (0).
inline constexpr std::string_view Music = "Music";
/// Sound effects on (1) or off (0).
inline constexpr std::string_view Sound = "Sound";
/// Vibration on (1) or off (0).
inline constexpr std::string_view Vibration = "Vibration";
/// Effects slider level (float, dB); read back at start.
inline constexpr std::string_view G_Sound = "G_Sound";
/// Music slider level (float, dB); read back at start.
inline constexpr std::string_view G_Music = "G_Music";

// -- Consent and prompts ---------------------------------------------------------------------
/// 1 once the privacy policy was accepted or its page opened.
inline constexpr std::string_view Privacy = "Privacy";
/// 1 once the experience notice has been shown.
inline constexpr std::string_view Consent = "Consent";
/// Ad-personalisation consent, 1 accepted, 0 declined; its presence is tested with has-key.
inline constexpr std::string_view ConsentSet = "ConsentSet";
/// 1 after the player opened the store page from the rate-us prompt.
inline constexpr std::string_view RateUsDone = "RateUsDone";

// -- Keys formed at run time -----------------------------------------------------------------
/// Unlock flag of level `index` (0-based) of `mode`: "levels_" + mode + "_" + index.
std::string levels_key(int mode, int index);
/// Ownership of store item `index`: "BuyItem_" + index.
std::string BuyItem_key(int index);
/// Purchase mark of the vehicle/character store: the item index alone ("3").
std::string purchase_mark_key(int index);

// -- Mission records (a prefix of their own: no rules' key starts so) ------------------------
/// Best stars (1-3) won on level `index` (0-based) of `mode`: "Stars." + mode + "_" + index;
/// absent: none yet.
std::string stars_key(int mode, int index);
/// Shortest winning time (float, game seconds) of that level: "BestTime." + mode + "_" + index.
std::string best_time_key(int mode, int index);

// -- Missions outside the campaign (prefixes no other key starts with) -------------------------
/// While a contract is played, the mission keys live under this prefix ("Contracts.Cash", ...).
inline constexpr std::string_view kContractsPrefix = "Contracts.";
/// The same for a player-made level.
inline constexpr std::string_view kCustomPrefix = "Custom.";
/// The next place of the player's contract series, counted from 1; absent: 1.
inline constexpr std::string_view ContractsRank = "Contracts.Rank";
/// The player's contract series: its seed, drawn on the first visit.
inline constexpr std::string_view ContractsSeed = "Contracts.Seed";
/// The day (days from 1970-01-01, UTC) whose daily contract was last won.
inline constexpr std::string_view ContractsDailyWon = "Contracts.DailyWon";
/// 1 once the player-made level `name` ("<folder>/<file>") was won: "Custom.Won." + name.
std::string custom_won_key(const std::string& name);

/// Whether a mission's rules read or write `key` as campaign progress (level number, mode, cash,
/// unlock flags, records, tutorial and demo flags): the keys a contract or a player-made level
/// keeps under its own prefix. Settings, consent and the loadout are shared.
bool mission_key(std::string_view key);

}  // namespace ls::progress_keys

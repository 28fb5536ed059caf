// The missions outside the campaign that the mode selection offers: the contract series with the
// daily contract, and the player-made levels. The executable installs the one catalogue (an
// engine system); without it the mode selection says they are not available.
#pragma once

#include <string>
#include <vector>

#include "platform/engine_system.h"

namespace ls {

/// One row of a list: what the player reads and whether PLAY starts it.
struct MissionEntry {
    /// "CONTRACT 3", "DAILY CONTRACT", or a level's "<folder>/<file>".
    std::string heading;
    /// The target kind's line, or a faulty level's first problem (file, object path, field).
    std::string detail;
    /// The environment's name, or "FAULTY, NOT LOADED".
    std::string place;
    bool playable = false;
};

class MissionCatalog : public EngineSystem {
  public:
    enum class Panel { None, Contracts, Custom };

    /// The next contract of the player's series, then the daily contract; an entry still being
    /// proven is not playable and says so.
    virtual std::vector<MissionEntry> contracts() = 0;
    /// A status line for the contracts screen (cash and contracts won, or what is being proven).
    virtual std::string contracts_status() = 0;
    /// Asks for the offered contracts to be made and proven between frames, never inside one.
    virtual void prepare_contracts() = 0;
    /// Plays contract `which` (0 the series, 1 the daily one) when it is proven.
    virtual void play_contract(int which) = 0;
    /// Opens the screen's briefing of contract `which` as the mission will play it; false (and
    /// nothing shown) when it cannot be played now or the screen has no briefing.
    virtual bool brief_contract(int which) = 0;

    /// Whether the levels folder holds any level files (read without checking them).
    virtual bool has_custom_levels() = 0;
    /// The player-made levels, checked; faulty ones are listed and not playable.
    virtual std::vector<MissionEntry> custom_levels() = 0;
    /// Plays ready level `index` of custom_levels().
    virtual void play_custom(int index) = 0;
    /// Opens the screen's briefing of ready level `index`, as brief_contract() does.
    virtual bool brief_custom(int index) = 0;

    /// The list the mode selection opens with when the player comes back from such a mission;
    /// reading it clears it.
    virtual Panel take_return_panel() = 0;
};

}  // namespace ls

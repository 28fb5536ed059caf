// The contracts and player-made levels of the mode selection (frontend/MissionCatalog.h) in the
// player's world. The series' next contract and the day's contract are made from their seeds and
// proven by the bot in a process of its own (contracts/proof_process.h), started when the
// contracts screen opens and as soon as a contract is won, and polled each frame without waiting,
// so the next one is ready while the win panel is up. Where no process can be started (a library
// without the executable) they are proven one attempt per frame boundary while the contracts
// screen is up, never while a mission is live. While one of them or a player-made level is
// played, the store's key namespace puts the mission's keys under "Contracts." or "Custom.", so
// the shipped rules keep writing their keys and the campaign's progress never changes; leaving
// the mission ends the namespace and puts the shipped level back.
//
//   options.prover = "/proc/self/exe";   // empty: proofs between frames on this thread
//   world.add_system(std::make_unique<ContractSeries>(world, options));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "contracts/contract_generator.h"
#include "contracts/custom_levels.h"
#include "contracts/proof_process.h"
#include "frontend/MissionCatalog.h"
#include "options.h"

namespace ls {

class World;

class ContractSeries : public MissionCatalog {
  public:
    ContractSeries(World& world, const Options& options);

    std::vector<MissionEntry> contracts() override;
    std::string contracts_status() override;
    void prepare_contracts() override;
    void play_contract(int which) override;
    bool brief_contract(int which) override;
    bool has_custom_levels() override;
    std::vector<MissionEntry> custom_levels() override;
    void play_custom(int index) override;
    bool brief_custom(int index) override;
    Panel take_return_panel() override;

    void late_frame() override;
    void scene_creating(int build_index) override;

    /// Where player-made levels are read from (default custom_levels_dir()).
    void set_custom_dir(std::string dir) { custom_dir_ = std::move(dir); }
    /// Runs every proof and check still wanted now (tests and tools; the game lets frame
    /// boundaries do it).
    void finish_pending();
    /// The contract offered as `which` (0 the series, 1 the daily one), once proven.
    const Contract* offered(int which) const;
    /// The processes proving offers now.
    std::vector<pid_t> proofs_in_flight() const;
    /// Whether an offer still waits for its proof.
    bool proofs_pending() const { return series_.pending() || daily_.pending(); }

  private:
    /// One contract on offer: the seeds of its place are tried in turn until the bot wins one.
    struct Offer {
        uint64_t series = 0;
        int rank = 1;
        int attempt = 0;
        std::optional<Contract> contract;
        bool proven = false;
        /// Why no seed of the place could be proven; empty while trying.
        std::string failed;
        /// The process proving `contract`, when proofs run beside the game.
        std::unique_ptr<ProofProcess> proving;
        bool pending() const { return !proven && failed.empty(); }
    };
    /// The mission being played outside the campaign.
    struct Playing {
        Panel panel = Panel::None;
        Contract contract;
        Json shipped;
        int offer = -1;      // 0 series, 1 daily, -1 a custom level
        std::string custom;  // the custom level's name
        bool won = false;
    };

    bool blocks_ready();
    void refresh_offers();
    /// Starts the proofs still wanted: in processes of their own, else between frames.
    void start_proofs();
    /// Takes the results of the proving processes that have ended, and starts the next tries.
    void poll_proofs();
    /// What a proof of `offer`'s contract means for it: offered, or the next seed to try.
    void take_proof(Offer& offer, const Proof& p);
    /// One proof attempt of the first offer still pending; posts itself again while any is.
    void prove_step();
    void post_proofs();
    /// Checks the next few files of the levels folder; posts itself again until all are.
    void scan_custom();
    /// Fills and opens the screen's briefing with `c` as it will be played, headed `heading`.
    bool brief(const Contract& c, const std::string& heading);
    void begin(Panel panel, const Contract& c, std::string_view prefix);
    void end();
    void note_win();
    template <class F>
    auto alone(F&& work);

    World& world_;
    Options options_;
    std::optional<ContractBlocks> blocks_;
    std::string blocks_error_;
    Offer series_, daily_;
    bool proofs_posted_ = false;
    /// Proofs run on this thread between frames (no process could be started).
    bool in_process_ = false;
    std::string custom_dir_;
    std::optional<std::vector<CustomLevel>> custom_;
    /// The files of the folder being checked, and those checked so far, in the same order.
    std::optional<std::vector<std::string>> scanning_;
    std::vector<CustomLevel> checked_;
    bool scan_posted_ = false;
    std::optional<Playing> playing_;
    Panel return_panel_ = Panel::None;
};

}  // namespace ls

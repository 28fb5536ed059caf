// A contract's proof in a process of its own: the game runs itself with the hidden option
// `--prove SEED:RANK --data DIR` (an argv array, no shell), which proves the contract in a fresh
// headless world and prints one result line. The game's components keep their live instances in
// process-wide statics, so a world of another process is the only one that can step beside the
// player's. The result is read through a pipe that poll() drains without ever waiting; a process
// still running when its ProofProcess goes is killed and reaped.
//
//   auto p = ProofProcess::start("/proc/self/exe", data_dir, id, why);   // null: see `why`
//   if (auto proof = p->poll()) use(*proof);                             // once per frame
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "contracts/contract_prover.h"

namespace ls {

/// The result line `--prove` prints: "proof " and the proof as one JSON object.
std::string proof_line(const Proof& p);
/// The proof of a result line; nothing when `line` is not one.
std::optional<Proof> read_proof_line(std::string_view line);

class ProofProcess {
  public:
    /// Longest a proof may run before it counts as lost. [wall seconds]
    static constexpr double kWallLimit = 180;

    /// Spawns `exe --prove <id> --data <data_dir>`; null, with the reason in `why`, when it
    /// cannot be started.
    static std::unique_ptr<ProofProcess> start(const std::string& exe, const std::string& data_dir,
                                               const ContractId& id, std::string& why);
    ~ProofProcess();
    ProofProcess(const ProofProcess&) = delete;
    ProofProcess& operator=(const ProofProcess&) = delete;

    /// Reads what the process has written so far, without waiting. The proof once it has ended
    /// (a lost one, with the reason, when it ended without a result line or ran too long).
    std::optional<Proof> poll();
    pid_t pid() const { return pid_; }

  private:
    ProofProcess(pid_t pid, int fd);
    Proof ended(int status) const;
    void stop();

    pid_t pid_ = -1;
    int fd_ = -1;
    bool eof_ = false;
    std::string output_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace ls

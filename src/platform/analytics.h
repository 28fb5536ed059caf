// Analytics: the sink of the game's custom events (a name and a string-to-string map). Events
// wait in memory until flush() appends them to the events file as JSON lines:
//   {"time":12.5,"name":"GamePlay","params":{"LevelCompleted":"=3"}}
// (time: real seconds since start). Every event sent is also kept for tests and scenarios.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine_system.h"

namespace ls {

class World;

/// One custom event as sent.
struct AnalyticsEvent {
    std::string name;
    std::map<std::string, std::string> params;
    /// Real seconds since the world started.
    double time = 0;
};

class Analytics : public EngineSystem {
  public:
    static constexpr size_t kDefaultFileBytes = 8u << 20;
    static constexpr size_t kKeptFiles = 2;

    /// `file` empty: events stay in memory. The file's folder is created when missing. A flush
    /// that would take the file past `max_file_bytes` first rolls it over as the log does:
    /// events.jsonl becomes events.1.jsonl (events.1.jsonl becomes events.2.jsonl, up to
    /// kKeptFiles) and a new file starts.
    Analytics(World& world, std::string file, bool initialize_on_startup,
              size_t max_file_bytes = kDefaultFileBytes);
    /// Flushes what is pending, so nothing sent is lost at exit.
    ~Analytics() override;

    /// The service's initialise-on-start-up setting (settings.json "analytics").
    bool initialize_on_startup() const { return initialize_on_startup_; }
    void set_initialize_on_startup(bool on) { initialize_on_startup_ = on; }

    /// Queues one event for the next flush.
    void custom_event(const std::string& name, const std::map<std::string, std::string>& params);
    /// Appends every queued event to the file. A file that cannot be written is reported once
    /// in the log; the events stay in memory.
    void flush();

    /// Every event sent, oldest first.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    /// Events sent but not yet flushed.
    size_t pending() const { return events_.size() - flushed_; }
    const std::string& file() const { return file_; }

  private:
    /// The file's name with its roll-over number before the extension (n = 0: the file itself).
    std::string rolled_name(size_t n) const;
    void roll_over();

    World& world_;
    std::string file_;
    size_t max_file_bytes_;
    bool initialize_on_startup_;
    std::vector<AnalyticsEvent> events_;
    size_t flushed_ = 0;
    bool reported_failure_ = false;
};

/// The current world's analytics sink; throws std::logic_error when none is installed.
Analytics& analytics();

}  // namespace ls

/*
 * Collects events in memory and appends them to a JSON lines file. events_ keeps everything sent,
 * and flushed_ marks how many of them, from the front, are already written, so a flush handles
 * just the tail. flushed_ advances after a complete write, which lets the next flush retry a
 * failed batch. The destructor flushes once more and still uses file_.
 */
#include "platform/analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/log.h"
#include "platform/world.h"

namespace ls {

Analytics::Analytics(World& world, std::string file, bool initialize_on_startup,
                     size_t max_file_bytes)
    : world_(world),
      file_(std::move(file)),
      max_file_bytes_(std::max<size_t>(max_file_bytes, 1)),
      initialize_on_startup_(initialize_on_startup) {}

Analytics::~Analytics() {
    flush();
}

void Analytics::custom_event(const std::string& name,
                             const std::map<std::string, std::string>& params) {
    events_.push_back({name, params, world_.time().real_time()});
}

void Analytics::flush() {
    if (file_.empty()) {
        // With no file there is nothing to write, but the events count as flushed so pending()
        // drops to 0.
        flushed_ = events_.size();
        return;
    }
    if (pending() == 0) return;
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::path(file_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::string batch;
    for (size_t i = flushed_; i < events_.size(); ++i) {
        const AnalyticsEvent& e = events_[i];
        nlohmann::json line{{"time", e.time}, {"name", e.name}, {"params", e.params}};
        // Invalid UTF-8 in a name or parameter is replaced; the default handler would throw here
        // instead.
        batch += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        batch += '\n';
    }
    auto size_before = std::filesystem::file_size(file_, ec);
    if (ec) size_before = 0;  // not there yet: this flush creates it
    // With a limit of 100, a file of 80 and a batch of 30 make 110, so the file rolls first. An
    // empty or new file takes the batch whatever its size, since rolling would gain nothing.
    if (size_before > 0 && size_before + batch.size() > max_file_bytes_) {
        roll_over();
        size_before = 0;
    }
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out.write(batch.data(), std::streamsize(batch.size()));
    out.flush();
    if (out) {
        flushed_ = events_.size();
        return;
    }
    // Read before the close and resize below, which may change errno.
    const int error = errno;
    // A batch cut short is taken back whole, so the next flush writes each event once.
    out.close();
    std::filesystem::resize_file(file_, size_before, ec);
    if (!reported_failure_)
        log_line("Analytics: cannot write " + file_ + ": " + std::strerror(error) +
                 "; events are kept in memory");
    reported_failure_ = true;
}

std::string Analytics::rolled_name(size_t n) const {
    if (n == 0) return file_;
    std::filesystem::path p(file_);
    std::filesystem::path name = p.stem();
    name += "." + std::to_string(n);
    name += p.extension();
    return (p.parent_path() / name).string();
}

void Analytics::roll_over() {
    std::error_code ec;
    std::filesystem::remove(rolled_name(kKeptFiles), ec);
    // Works from the highest number down so that no rename lands on a file still to be moved. With
    // two kept files, .1 becomes .2, then the current file becomes .1.
    for (size_t n = kKeptFiles; n > 0; --n)
        if (std::filesystem::exists(rolled_name(n - 1), ec))
            std::filesystem::rename(rolled_name(n - 1), rolled_name(n), ec);
}

Analytics& analytics() {
    World* w = World::current();
    Analytics* a = w ? w->system<Analytics>() : nullptr;
    if (!a) throw std::logic_error("no analytics sink: build the world with make_world()");
    return *a;
}

}  // namespace ls

#include "platform/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/world.h"

namespace ls {

namespace {
std::atomic<int> next_logger_id{0};
}

Log::Log(const std::string& file, bool to_stderr, size_t max_file_bytes) : to_stderr_(to_stderr) {
    if (file.empty()) return;
    try {
        std::filesystem::path p(file);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        // Some lines repeat every frame (a won mission), so the file rolls over instead of
        // growing without end: the current file and kKeptLogFiles older ones.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            file, std::max<size_t>(max_file_bytes, 1), kKeptLogFiles);
        file_ =
            std::make_shared<spdlog::logger>("longshot-" + std::to_string(next_logger_id++), sink);
        file_->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
        file_->flush_on(spdlog::level::info);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "longshot: cannot open log file %s: %s\n", file.c_str(), e.what());
    }
}

Log::~Log() {
    end_repeats();
}

void Log::line(std::string_view text) {
    if (captured_.size() < capture_limit_) captured_.emplace_back(text);
    if (!file_ && !to_stderr_) return;
    // A line repeated every frame (a won mission) must not push every other line out of the file.
    if (last_ && text == *last_) {
        ++repeats_;
        return;
    }
    end_repeats();
    last_ = text;
    emit(text);
}

void Log::end_repeats() {
    if (repeats_ == 0) return;
    std::string count = "last line repeated " + std::to_string(repeats_) + " times";
    repeats_ = 0;
    emit(count);
}

void Log::emit(std::string_view text) {
    // The text is handed over as a message, never as a format string.
    if (file_) file_->log(spdlog::level::info, spdlog::string_view_t(text.data(), text.size()));
    if (to_stderr_) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

bool Log::contains(std::string_view text, size_t from) const {
    if (from >= captured_.size()) return false;
    return std::find(captured_.begin() + static_cast<std::ptrdiff_t>(from), captured_.end(),
                     text) != captured_.end();
}

size_t Log::count(std::string_view text) const {
    return static_cast<size_t>(std::count(captured_.begin(), captured_.end(), text));
}

void log_line(std::string_view text) {
    if (World* w = World::current()) {
        w->log().line(text);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

}  // namespace ls

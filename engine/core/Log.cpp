/*
 * Fans each line out to the registered sinks in the order they were added, under one mutex that
 * also guards the id counter; the enabled switch only travels along as a flag.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
};

// Built on first use, so static initializers elsewhere can already log or add sinks.
LogState& State() {
  static LogState state;
  return state;
}

std::atomic<bool> gEnabled{true};

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  const bool shown = gEnabled.load(std::memory_order_relaxed);
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Sinks run with the mutex held, so one that logs, adds or removes a sink would lock it again on
  // the same thread, which std::mutex does not allow.
  for (auto& [id, sink] : s.sinks) sink(level, text, shown);
}

void Log::SetEnabled(bool enabled) { gEnabled.store(enabled, std::memory_order_relaxed); }
bool Log::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

int Log::AddStderrSink() {
  return AddSink([](LogLevel level, std::string_view text, bool shown) {
    if (!shown) return;
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  });
}

}  // namespace eng

// The frame profiler: a tree of nested sections per main-loop pass and the
// preloader threads' keyed sections, sent as "PFFR".
#include "devtools/profiler/Profiler.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Clock.h"
#include "base/DebugLink.h"
#include "devtools/profiler/LinkText.h"
#include "devtools/profiler/LuaReports.h"

namespace {

struct TSection {
  int kind = 0;
  uint64_t startUs = 0;
  std::string name;
  double start = 0;
  double duration = 0;
  int id = -1;
  std::vector<std::unique_ptr<TSection>> children;
};

// Lists this many levels below the roots are sorted, deeper ones keep
// their opening order.
constexpr int kSortedLevels = 4;

std::atomic<bool> g_enabled{false};
std::atomic<uint64_t> g_frameStartUs{0};
bool g_frameStarted = false;
std::vector<std::unique_ptr<TSection>> g_roots;
std::vector<TSection*> g_open;
std::mutex g_keyedMutex;
std::vector<std::unique_ptr<TSection>> g_keyed;

uint64_t FrameStart() {
  if (!g_frameStarted) {
    g_frameStarted = true;
    g_frameStartUs = MonotonicUs();
  }
  return g_frameStartUs.load(std::memory_order_relaxed);
}

std::unique_ptr<TSection> MakeSection(int kind, const char* name, int id) {
  auto section = std::make_unique<TSection>();
  section->kind = kind;
  section->startUs = MonotonicUs();
  section->name = name ? name : "";
  section->start = ProfilerElapsedMs(g_frameStartUs.load(std::memory_order_relaxed));
  section->id = id;
  return section;
}

void SortLongestFirst(std::vector<std::unique_ptr<TSection>>& list, int levels) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->duration > b->duration; });
  if (levels == 0) return;
  for (auto& section : list) SortLongestFirst(section->children, levels - 1);
}

void AppendList(std::string& out, const std::vector<std::unique_ptr<TSection>>& list) {
  AppendLinkInt(out, (int64_t)list.size());
  for (const auto& section : list) {
    AppendLinkInt(out, section->kind);
    AppendLinkFixed(out, section->duration);
    AppendLinkFixed(out, section->start);
    AppendLinkText(out, section->name);
    AppendList(out, section->children);
  }
}

std::string BuildPayload(bool release) {
  SortLongestFirst(g_roots, kSortedLevels);
  double total = 0;
  for (const auto& root : g_roots) total += root->duration;
  std::string payload;
  AppendLinkFixed(payload, total);
  AppendList(payload, g_roots);
  std::lock_guard<std::mutex> lock(g_keyedMutex);
  AppendLinkInt(payload, (int64_t)g_keyed.size());
  for (const auto& section : g_keyed) {
    AppendLinkInt(payload, section->kind);
    AppendLinkInt(payload, section->id);
    AppendLinkFixed(payload, section->duration);
    AppendLinkFixed(payload, section->start);
    AppendLinkText(payload, section->name);
  }
  if (release) g_keyed.clear();
  return payload;
}

}  // namespace

void SetFrameProfiling(bool on) {
  FrameStart();
  g_enabled = on;
}

bool FrameProfilingEnabled() { return g_enabled.load(std::memory_order_relaxed); }

uint64_t ProfilerNowUs() { return MonotonicUs(); }

double ProfilerElapsedMs(uint64_t startUs) {
  const uint64_t now = MonotonicUs();
  return now >= startUs ? (double)(now - startUs) / 1000.0 : 0.0;
}

void ProfilerBegin(TProfilerKind kind, const char* name, int lane) {
  if (!FrameProfilingEnabled()) return;
  if (lane >= 0) {
    auto section = MakeSection((int)kind, name, lane);
    std::lock_guard<std::mutex> lock(g_keyedMutex);
    g_keyed.push_back(std::move(section));
    return;
  }
  FrameStart();
  auto section = MakeSection((int)kind, name, -1);
  TSection* raw = section.get();
  (g_open.empty() ? g_roots : g_open.back()->children).push_back(std::move(section));
  g_open.push_back(raw);
}

void ProfilerEnd(TProfilerKind, int lane) {
  if (!FrameProfilingEnabled()) return;
  if (lane >= 0) {
    std::lock_guard<std::mutex> lock(g_keyedMutex);
    for (auto it = g_keyed.rbegin(); it != g_keyed.rend(); ++it) {
      if ((*it)->id != lane) continue;
      (*it)->duration = ProfilerElapsedMs((*it)->startUs);
      break;
    }
    return;
  }
  if (g_open.empty()) return;
  g_open.back()->duration = ProfilerElapsedMs(g_open.back()->startUs);
  g_open.pop_back();
}

std::string PeekFrameProfile() { return BuildPayload(false); }

void ProfilerFlushFrame() {
  if (!FrameProfilingEnabled()) return;
  const std::string payload = BuildPayload(true);
  if (TDebugLink* link = GetDebugLink()) {
    if (link->IsConnected()) link->SendMessage(MakeMessageCode("PFFR"), payload.data(), (int)payload.size());
  }
  g_roots.clear();
  g_open.clear();
  g_frameStartUs = MonotonicUs();
}

void ResetProfiler() {
  g_roots.clear();
  g_open.clear();
  {
    std::lock_guard<std::mutex> lock(g_keyedMutex);
    g_keyed.clear();
  }
  g_frameStarted = true;
  g_frameStartUs = MonotonicUs();
}

TProfilerScope::TProfilerScope(TProfilerKind kind, const char* name) : m_kind(kind) {
  ProfilerBegin(kind, name, kMainThreadLane);
}

void TProfilerScope::End() {
  if (!m_open) return;
  m_open = false;
  if (m_kind == TProfilerKind::Lua) ProfilerStopLuaTimer();
  ProfilerEnd(m_kind, kMainThreadLane);
}

// The engine-event queue: named events with a text that any thread may push
// (a container that failed to open, a script's own events) and that the
// per-frame update hands, in arrival order, to the game's "engineEvent"
// handlers. One queue for the whole run, guarded by one recursive mutex,
// which the drain holds while the handlers run: a thread that pushes
// meanwhile waits; an event that a handler pushes goes to the next frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TEngineEventEntry {
  std::string name;  // UTF-8
  std::string data;  // UTF-8
};

// Appends under the queue's mutex; any thread.
void PushEngineEvent(const std::string& name, const std::string& data);
// Calls deliver for every entry queued when the drain begins, in order, with
// the queue's mutex held, then drops those entries; entries pushed during
// the drain stay queued.
void DrainEngineEvents(const std::function<void(const TEngineEventEntry&)>& deliver);
// The entries waiting (a copy).
std::vector<TEngineEventEntry> PeekEngineEvents();
void ClearEngineEvents();

// Lists of stored callbacks, called in order: parameterless ones and ones
// that take an int (spinner values, resizer handlers, selection changes) or
// a bool (check boxes, radio buttons).
#pragma once

#include <functional>
#include <vector>

using TCallbackList = std::vector<std::function<void()>>;
using TIntCallbackList = std::vector<std::function<void(int)>>;
using TBoolCallbackList = std::vector<std::function<void(bool)>>;

// Each element is called once, in list order, with the same arguments. The
// list is copied first, so a callback may add to or clear the list it was
// called from (or destroy its owner); the change takes effect with the next
// invocation.
template <class... Args>
void InvokeEach(const std::vector<std::function<void(Args...)>>& list, Args... args) {
  if (list.empty()) {
    return;
  }
  const std::vector<std::function<void(Args...)>> snapshot = list;
  for (const auto& callback : snapshot) {
    if (callback) {
      callback(args...);
    }
  }
}

inline void InvokeCallbacks(const TCallbackList& list) { InvokeEach(list); }
inline void InvokeIntCallbacks(const TIntCallbackList& list, int value) { InvokeEach(list, value); }
inline void InvokeBoolCallbacks(const TBoolCallbackList& list, bool value) { InvokeEach(list, value); }

// Lists of stored callbacks, called in order: parameterless ones and ones
// that take an int (spinner values, resizer handlers, selection changes).
#pragma once

#include <functional>
#include <vector>

using TCallbackList = std::vector<std::function<void()>>;
using TIntCallbackList = std::vector<std::function<void(int)>>;

// Each element is called once, in list order. The list is copied first, so a
// callback may add to or clear the list it was called from; the change
// takes effect with the next invocation.
inline void InvokeCallbacks(const TCallbackList& list) {
  if (list.empty()) {
    return;
  }
  const TCallbackList snapshot = list;
  for (const auto& callback : snapshot) {
    if (callback) {
      callback();
    }
  }
}

inline void InvokeIntCallbacks(const TIntCallbackList& list, int value) {
  if (list.empty()) {
    return;
  }
  const TIntCallbackList snapshot = list;
  for (const auto& callback : snapshot) {
    if (callback) {
      callback(value);
    }
  }
}

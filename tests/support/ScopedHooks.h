// The one way tests put in hooks: a guard that installs a process-wide seam
// (a hook slot or an Install.../Set... function) for its scope and puts back
// what was there when it ends, also when a failed ASSERT leaves the test
// early. A seam whose setter hands back what it replaced gets that back; one
// whose setter hands back nothing gets its default (the empty value).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class TScopedHooks {
 public:
  template <class T, class V>
  TScopedHooks(T (*install)(T), V&& value) {
    T previous = install(std::forward<V>(value));
    m_restore = [install, previous] { install(previous); };
  }
  template <class P, class V>
  TScopedHooks(void (*set)(P), V&& value) {
    set(std::forward<V>(value));
    m_restore = [set] { set(std::decay_t<P>()); };
  }
  TScopedHooks(const TScopedHooks&) = delete;
  TScopedHooks& operator=(const TScopedHooks&) = delete;
  ~TScopedHooks() { m_restore(); }

 private:
  std::function<void()> m_restore;
};

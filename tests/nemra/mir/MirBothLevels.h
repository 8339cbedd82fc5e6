// Test helper: the same generated functions at level 0 and at level 2, each
// level in a context and module of its own with the counting division
// handler, for tests that hold level 2 to the direct lowering.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MirFixture.h"
#include "MirShapes.h"

namespace mir_test {

template <class Fn>
class TBothLevels {
 public:
  using TBuild = std::function<void(mir_shapes::TEmitter& e, MIR_context_t ctx, int index)>;

  // build(e, ctx, i) makes the body of function i of `count`; each takes
  // `params` and gives an I64.
  TBothLevels(int count, const std::vector<std::pair<MIR_type_t, const char*>>& params, const TBuild& build) {
    for (int level = 0; level < 2; ++level) {
      m_contexts[level] = std::make_unique<TMir>();
      TMir& m = *m_contexts[level];
      MIR_set_division_handler(m.ctx, &CountDivision);
      mir_shapes::TProtoCache protos;
      MIR_module_t module = m.Module("levels");
      std::vector<MIR_item_t> items;
      for (int i = 0; i < count; ++i) {
        mir_shapes::TEmitter e(m.ctx, protos, "f" + std::to_string(i), MIR_T_I64, params);
        build(e, m.ctx, i);
        e.Finish();
        items.push_back(e.Item());
      }
      m.Link(module);
      for (MIR_item_t item : items) m_fns[level].push_back(reinterpret_cast<Fn>(m.Gen(item, level == 0 ? 0 : 2)));
    }
  }

  // Function i lowered directly (0) or at level 2 (1); null without code.
  Fn At(int which, int i) const { return m_fns[which][i]; }
  bool AllGenerated() const {
    for (const auto& fns : m_fns) {
      for (Fn fn : fns) {
        if (!fn) return false;
      }
    }
    return true;
  }

 private:
  std::unique_ptr<TMir> m_contexts[2];
  std::vector<Fn> m_fns[2];
};

}  // namespace mir_test

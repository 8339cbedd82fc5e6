// One call of ExecuteActionParts over 9,000 kind-170 parts (no operation)
// against reading ActionPartCommand and ActionPartDisabled of the same parts
// through TCorObjRef: with the fetch of the sorted part list that the call
// makes too (ReadPartFields), and over a list fetched once (ReadPartFieldsOnly).
// The interpreter should stay within 3 times the first baseline.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"

namespace {

namespace T = SchemaTable;
namespace F = SchemaId;

constexpr int kParts = 9000;

struct TActionFixture {
  TCorvantineGame game;
  TCorObjRef action;
  TGAction* entry = nullptr;
  std::vector<TCorObjRef> parts;
  TActionFixture() {
    action = game.CreateObject(T::Actions, game.GetGameObjectRef(), F::GameActions, false);
    for (int i = 0; i < kParts; ++i) {
      TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
      part.SetInt(F::ActionPartCommand, TActionCommand::CommentAp);
    }
    action.GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
    entry = AddRunningAction(action);
  }
};

TActionFixture& Fixture() {
  static TActionFixture* fixture = new TActionFixture();
  return *fixture;
}

void ExecuteActionParts9000(benchmark::State& state) {
  TActionFixture& f = Fixture();
  TCorObjRef active = f.entry->GetActiveObject();
  for (auto _ : state) {
    active.SetInt(F::ActionActionPartIndex, -1, kSetQuiet);
    f.entry->SetFinished(false);
    ExecuteActionParts(f.entry, 0, false, nullptr);
  }
  if (!f.entry->IsFinished() || active.GetInt(F::ActionActionPartIndex) != kParts) state.SkipWithError("not run");
}

int ReadFields(const std::vector<TCorObjRef>& parts) {
  int sum = 0;
  for (const TCorObjRef& part : parts) {
    if (!part.GetBool(F::ActionPartDisabled)) sum += part.GetInt(F::ActionPartCommand);
  }
  return sum;
}

void ReadPartFields(benchmark::State& state) {
  TActionFixture& f = Fixture();
  std::vector<TCorObjRef> parts;
  for (auto _ : state) {
    f.action.GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
    benchmark::DoNotOptimize(ReadFields(parts));
  }
}

void ReadPartFieldsOnly(benchmark::State& state) {
  TActionFixture& f = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(ReadFields(f.parts));
}

BENCHMARK(ReadPartFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadPartFieldsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(ExecuteActionParts9000)->Unit(benchmark::kMicrosecond);

}  // namespace

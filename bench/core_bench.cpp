// Frame overhead of the component loop: 10,000 active components with an Update each.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace {

class Ticker : public engine::Component {
 public:
  void Update() override { ++ticks; }
  long ticks = 0;
};

// A component that does nothing per frame must cost nothing per frame.
class Idle : public engine::Component {};

void BM_FrameWithUpdates(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Runtime rt;
  engine::Scene& scene = rt.scenes().CreateScene("bench");
  const auto count = static_cast<int>(state.range(0));
  // 100 objects of 100 components: the shape of a busy scene rather than one flat list.
  for (int o = 0; o < count / 100; ++o) {
    engine::GameObject* object = scene.CreateObject("o" + std::to_string(o));
    for (int c = 0; c < 100; ++c) object->AddComponent<Ticker>();
    for (int c = 0; c < 100; ++c) object->AddComponent<Idle>();
  }
  rt.Step(1.0 / 60.0);  // Start
  for (auto _ : state) rt.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_update"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

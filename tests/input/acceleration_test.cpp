// Which acceleration the game reads: injected (tilt) over the device over a pad over the keys,
// each held until its source changes it.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "input/input_test_support.h"

namespace haulway_test {
namespace {

// Takes one input through a chain of acceleration sources and checks which reading shows after
// each change. The steps share the input and its pad and run in order, so each begins with what
// the earlier ones left, such as the tilt key that is never released. Expected readings are unit
// vectors made from x alone, with z negative, so x must lie within −1 and 1: 0.6 gives z −0.8.
glm::vec3 Tilt(float x) { return {x, 0.0f, -std::sqrt(1.0f - x * x)}; }

TEST_F(InputTest, AccelerationPriorityAndHolding) {
  const int pad = input.AddVirtualPad();
  struct Step {
    const char* what;
    std::function<void(engine::Input&)> act;
    int frames;
    glm::vec3 expected;
  };
  using engine::AccelerationEvent;
  using engine::AccelerationSource;
  // Ten frames of easing at 0.05 give the 0.5 of the second step. The key keeps easing while other
  // sources hide it, so it reads a full 1 when it shows again.
  const std::vector<Step> steps = {
      {"nothing: a device lying flat", [](engine::Input&) {}, 1, {0, 0, -1}},
      {"tilt keys ease like an axis", [](engine::Input& in) { in.InjectKey(engine::Key::Period, true); }, 10, Tilt(0.5f)},
      {"a pad's reading hides the keys",
       [pad](engine::Input& in) {
         in.Inject(AccelerationEvent{AccelerationSource::Pad, pad, Tilt(0.2f)});
       },
       1, Tilt(0.2f)},
      {"the device's sensor hides the pad",
       [](engine::Input& in) {
         in.Inject(AccelerationEvent{AccelerationSource::Device, 0, Tilt(-0.3f)});
       },
       1, Tilt(-0.3f)},
      {"an injected tilt hides everything", [](engine::Input& in) { in.InjectAcceleration(Tilt(0.7f)); }, 1,
       Tilt(0.7f)},
      {"and holds while devices report",
       [pad](engine::Input& in) {
         // Neither report shows yet, but both are remembered and supply the 0.1 of the next two
         // steps.
         in.Inject(AccelerationEvent{AccelerationSource::Device, 0, Tilt(0.1f)});
         in.Inject(AccelerationEvent{AccelerationSource::Pad, pad, Tilt(0.1f)});
       },
       120, Tilt(0.7f)},
      {"cleared, the device's latest shows", [](engine::Input& in) { in.InjectAcceleration(std::nullopt); }, 1,
       Tilt(0.1f)},
      {"device gone: the pad",
       [](engine::Input& in) {
         // An empty reading withdraws the device, which is different from reporting zero.
         in.Inject(AccelerationEvent{AccelerationSource::Device, 0, std::nullopt});
       },
       1, Tilt(0.1f)},
      {"pad unplugged: the keys again (X still held)", [pad](engine::Input& in) { in.RemovePad(pad); }, 1, Tilt(1.0f)},
  };
  for (const Step& s : steps) {
    s.act(input);
    Frames(s.frames);
    const glm::vec3 g = input.acceleration();
    EXPECT_NEAR(glm::distance(g, s.expected), 0.0f, 1e-5f) << s.what << ": got " << g.x << " " << g.y << " " << g.z;
  }
}

}  // namespace
}  // namespace haulway_test

// Keys by name and by code, with down and up edges that last exactly one frame.
#include <string>
#include <vector>

#include "input/input_test_support.h"

namespace haulway_test {
namespace {

TEST(KeyNames, ResolveLikeSdl) {
  struct Row {
    const char* name;
    SDL_Keycode key;
  };
  const Row rows[] = {{"W", SDLK_w},
                      {"w", SDLK_w},
                      {"Up", SDLK_UP},
                      {"Space", SDLK_SPACE},
                      {"Escape", SDLK_ESCAPE},
                      {"Left Shift", SDLK_LSHIFT},
                      {"left shift", SDLK_LSHIFT},
                      {"AC Back", SDLK_AC_BACK},
                      {"Return", SDLK_RETURN},
                      {"NoSuchKey", SDLK_UNKNOWN},
                      {"mouse 0", SDLK_UNKNOWN},
                      {"", SDLK_UNKNOWN}};
  for (const Row& r : rows) EXPECT_EQ(engine::Input::KeyFromName(r.name), r.key) << r.name;
}

struct EdgeCase {
  const char* name;
  std::vector<std::vector<bool>> events;  // per frame, key changes injected before it (true = down)
  std::vector<std::string> seen;          // per frame: "held down up" as 0/1
};

const EdgeCase kEdgeCases[] = {
    {"press, hold, release", {{true}, {}, {}, {false}, {}}, {"110", "100", "100", "001", "000"}},
    // Down and up between two frames: down in one frame, up in the next, never lost.
    {"tap inside one frame", {{true, false}, {}, {}}, {"110", "001", "000"}},
    // Up and down again between two frames: it was let go and pressed anew.
    {"release and press again inside one frame", {{true}, {false, true}, {}}, {"110", "111", "100"}},
    {"a second down is no new press", {{true}, {true}, {false}}, {"110", "100", "001"}},
    {"an up without a down is nothing", {{false}, {}}, {"000", "000"}},
};

class KeyEdges : public InputTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(KeyEdges, LastOneFrame) {
  const EdgeCase& c = GetParam();
  for (std::size_t f = 0; f < c.seen.size(); ++f) {
    if (f < c.events.size())
      for (bool down : c.events[f]) input.InjectKey(SDLK_SPACE, down);
    Frame();
    const std::string got = std::string(input.GetKey(SDLK_SPACE) ? "1" : "0") +
                            (input.GetKeyDown(SDLK_SPACE) ? "1" : "0") + (input.GetKeyUp(SDLK_SPACE) ? "1" : "0");
    EXPECT_EQ(got, c.seen[f]) << "frame " << f;
    // By name the same key reads the same.
    EXPECT_EQ(input.GetKey("Space"), input.GetKey(SDLK_SPACE));
    EXPECT_EQ(input.GetKeyDown("space"), input.GetKeyDown(SDLK_SPACE));
    EXPECT_EQ(input.GetKeyUp("SPACE"), input.GetKeyUp(SDLK_SPACE));
  }
}

INSTANTIATE_TEST_SUITE_P(Space, KeyEdges, ::testing::ValuesIn(kEdgeCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST_F(InputTest, ADeferredReleaseHoldsBackWhatCameAfterIt) {
  // W down, W up, D down all between two frames: the frame sees W pressed; W's release and
  // D's press, which came after it, arrive in the next frame in their order.
  input.InjectKey(SDLK_w, true);
  input.InjectKey(SDLK_w, false);
  input.InjectKey(SDLK_d, true);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(SDLK_w));
  EXPECT_FALSE(input.GetKey(SDLK_d));
  Frame();
  EXPECT_TRUE(input.GetKeyUp(SDLK_w));
  EXPECT_TRUE(input.GetKeyDown(SDLK_d));
  EXPECT_TRUE(input.anyKey());
}

TEST_F(InputTest, OtherKeysKeepTheirOwnEdges) {
  input.InjectKey(SDLK_a, true);
  Frame();
  input.InjectKey(SDLK_b, true);
  Frame();
  EXPECT_FALSE(input.GetKeyDown(SDLK_a));
  EXPECT_TRUE(input.GetKeyDown(SDLK_b));
  EXPECT_TRUE(input.GetKey(SDLK_a));
  input.InjectKey(SDLK_a, false);
  Frame();
  EXPECT_TRUE(input.GetKeyUp(SDLK_a));
  EXPECT_FALSE(input.GetKeyUp(SDLK_b));
  EXPECT_TRUE(input.GetKey(SDLK_b));
}

}  // namespace
}  // namespace haulway_test

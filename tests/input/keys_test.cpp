// Keys by name and by code, with down and up edges that last exactly one frame.
#include <string>
#include <vector>

#include "input/input_test_support.h"

namespace haulway_test {
namespace {

TEST(KeyNames, ResolveByNameAnyCase) {
  struct Row {
    const char* name;
    engine::Key key;
  };
  const Row rows[] = {{"W", engine::Key::W},
                      {"w", engine::Key::W},
                      {"Up", engine::Key::Up},
                      {"Space", engine::Key::Space},
                      {"Escape", engine::Key::Escape},
                      {"Left Shift", engine::Key::LeftShift},
                      {"left shift", engine::Key::LeftShift},
                      {"AC Back", engine::Key::AcBack},
                      {"Return", engine::Key::Return},
                      {"F11", engine::Key::F11},
                      {"7", engine::Key::D7},
                      {"[", engine::Key::LeftBracket},
                      {"keypad enter", engine::Key::KeypadEnter},
                      {"NoSuchKey", engine::Key::Unknown},
                      {"mouse 0", engine::Key::Unknown},
                      {"", engine::Key::Unknown}};
  for (const Row& r : rows) {
    EXPECT_EQ(engine::KeyFromName(r.name).value_or(engine::Key::Unknown), r.key) << r.name;
    // A key's own name leads back to it, so messages and scenario lines can name every key.
    if (r.key != engine::Key::Unknown) {
      EXPECT_EQ(engine::KeyFromName(engine::KeyName(r.key)), r.key) << r.name;
    }
  }
  EXPECT_EQ(engine::KeyName(engine::Key::W), "W");
  EXPECT_EQ(engine::KeyName(engine::Key::LeftShift), "Left Shift");
  EXPECT_EQ(engine::KeyName(engine::Key::Unknown), "");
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
      for (bool down : c.events[f]) input.InjectKey(engine::Key::Space, down);
    Frame();
    const std::string got = std::string(input.GetKey(engine::Key::Space) ? "1" : "0") +
                            (input.GetKeyDown(engine::Key::Space) ? "1" : "0") + (input.GetKeyUp(engine::Key::Space) ? "1" : "0");
    EXPECT_EQ(got, c.seen[f]) << "frame " << f;
    // By name the same key reads the same.
    EXPECT_EQ(input.GetKey("Space"), input.GetKey(engine::Key::Space));
    EXPECT_EQ(input.GetKeyDown("space"), input.GetKeyDown(engine::Key::Space));
    EXPECT_EQ(input.GetKeyUp("SPACE"), input.GetKeyUp(engine::Key::Space));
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
  input.InjectKey(engine::Key::W, true);
  input.InjectKey(engine::Key::W, false);
  input.InjectKey(engine::Key::D, true);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(engine::Key::W));
  EXPECT_FALSE(input.GetKey(engine::Key::D));
  Frame();
  EXPECT_TRUE(input.GetKeyUp(engine::Key::W));
  EXPECT_TRUE(input.GetKeyDown(engine::Key::D));
  EXPECT_TRUE(input.anyKey());
}

TEST_F(InputTest, OtherKeysKeepTheirOwnEdges) {
  input.InjectKey(engine::Key::A, true);
  Frame();
  input.InjectKey(engine::Key::B, true);
  Frame();
  EXPECT_FALSE(input.GetKeyDown(engine::Key::A));
  EXPECT_TRUE(input.GetKeyDown(engine::Key::B));
  EXPECT_TRUE(input.GetKey(engine::Key::A));
  input.InjectKey(engine::Key::A, false);
  Frame();
  EXPECT_TRUE(input.GetKeyUp(engine::Key::A));
  EXPECT_FALSE(input.GetKeyUp(engine::Key::B));
  EXPECT_TRUE(input.GetKey(engine::Key::B));
}

}  // namespace
}  // namespace haulway_test

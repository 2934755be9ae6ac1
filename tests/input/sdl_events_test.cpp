// Hand-made SDL events and their injected equivalents give the same state, frame by frame.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/app/sdl_input.h"
#include "engine/core/runtime.h"
#include "engine/math/format.h"
#include "input/input_test_support.h"

namespace haulway_test {
namespace {

using engine::FingerAction;
using engine::Input;
using engine::MouseButton;

// Zeroing the whole union makes every field a builder does not set read as 0, the window id among
// them. The type has to be written after the memset, which would wipe it.
SDL_Event Blank(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}
// A repeat other than 0 marks the presses SDL sends by itself while a key stays down. The state
// field stays 0, so only the event type tells a press from a release.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e = Blank(type);
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}
// Positions are window pixels with y growing downwards, as SDL reports them. Passing
// SDL_TOUCH_MOUSEID as which makes the event one of the mouse copies SDL derives from a finger.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e = Blank(SDL_MOUSEMOTION);
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e = Blank(type);
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// SDL carries the wheel twice, in whole notches and as a precise float. The cast drops the
// fraction, so a y of 0.5 would give 0 in wheel.y and 0.5 in preciseY.
SDL_Event Wheel(float y) {
  SDL_Event e = Blank(SDL_MOUSEWHEEL);
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  return e;
}
// Finger positions are fractions of the window from 0 to 1, not pixels, with y growing downwards.
// The device and finger ids go in separate fields.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
  SDL_Event e = Blank(type);
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// The value is SDL's raw axis reading, from -32768 to 32767, with no dead zone taken off.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e = Blank(SDL_CONTROLLERAXISMOTION);
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}
SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton button) {
  SDL_Event e = Blank(type);
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}
// The reading is in metres per second squared and includes the reaction to gravity, so a pad at
// rest reports about 9.8 pointing away from the earth.
SDL_Event PadAccelerometer(SDL_JoystickID pad, glm::vec3 metresPerSecond2) {
  SDL_Event e = Blank(SDL_CONTROLLERSENSORUPDATE);
  e.csensor.which = pad;
  e.csensor.sensor = SDL_SENSOR_ACCEL;
  e.csensor.data[0] = metresPerSecond2.x;
  e.csensor.data[1] = metresPerSecond2.y;
  e.csensor.data[2] = metresPerSecond2.z;
  return e;
}
// For a size change data1 is the new width and data2 the new height; other events here leave them
// at 0.
SDL_Event Window(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e = Blank(SDL_WINDOWEVENT);
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}
// In a removal event which is the pad's instance id, the same number its axis and button events
// carry.
SDL_Event PadRemoved(SDL_JoystickID pad) {
  SDL_Event e = Blank(SDL_CONTROLLERDEVICEREMOVED);
  e.cdevice.which = pad;
  return e;
}

// Flattens what the game can read into one string, so two services can be compared with a single
// equality and a mismatch prints both states in full. It covers held, down and up flags, axes, the
// mouse, touches, pads and acceleration.
std::string Snapshot(const Input& in) {
  std::string s;
  // Each key gives three digits for held, down and up: 110 in the frame of the press, 100 while
  // held, 001 in the frame of the release.
  for (engine::Key k : {engine::Key::W, engine::Key::Escape})
    s += std::to_string(in.GetKey(k)) + std::to_string(in.GetKeyDown(k)) + std::to_string(in.GetKeyUp(k)) + " ";
  for (const char* axis : {"Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
    s += std::string(axis) + "=" + engine::FormatNumber(in.GetAxis(axis)) + " ";
  for (const char* button : {"Jump", "Fire2", "Back"})
    s += std::string(button) + std::to_string(in.GetButton(button)) + std::to_string(in.GetButtonDown(button)) +
         std::to_string(in.GetButtonUp(button)) + " ";
  s += "mouse " + engine::FormatNumber(in.mousePosition().x) + "," + engine::FormatNumber(in.mousePosition().y) + " ";
  for (MouseButton b : {MouseButton::Left, MouseButton::Right})
    s += std::to_string(in.GetMouseButton(b)) + std::to_string(in.GetMouseButtonDown(b)) +
         std::to_string(in.GetMouseButtonUp(b)) + " ";
  for (const engine::Touch& t : in.touches())
    s += "touch " + std::to_string(t.fingerId) + std::string(engine::TouchPhaseName(t.phase)) +
         engine::FormatNumber(t.position.x) + "," + engine::FormatNumber(t.position.y) + " ";
  const glm::vec3 g = in.acceleration();
  s += "pads " + std::to_string(in.padCount()) + " g " + engine::FormatNumber(g.x) + "," + engine::FormatNumber(g.y) +
       "," + engine::FormatNumber(g.z);
  return s;
}

// One frame of the comparison: sdl goes through the edge into one service, and inject gives the
// other service what those events should amount to. Both lists are applied in order before the
// frame is stepped.
struct Frame {
  std::vector<SDL_Event> sdl;
  std::function<void(Input&)> inject;
  std::function<void(const Input&)> check;  // absolute expectations on the SDL-fed side
};

TEST(SdlEvents, TranslateToTheSameStateAsInjection) {
  engine::Log::SetEcho(false);
  // Neither service belongs to a runtime, so the loop below steps both by hand with the same frame
  // time.
  Input fromSdl, injected;
  engine::SdlInput edge(fromSdl);
  // The pad ids in these events are made up and belong to no device, so the edge must not try to
  // open them.
  edge.SetOpenDevices(false);
  // The expected stick value after a dead zone of 0.19, with the remaining 0.81 stretched back to
  // the full range: 16384 / 32767 is about 0.5, which gives about 0.383, while a full push still
  // gives 1.
  const float stick = (16384.0f / 32767.0f - 0.19f) / 0.81f;
  // A pad tilted like a wheel, 30° to the right: SDL reports the reaction to gravity.
  const glm::vec3 tilted = glm::vec3(-0.5f, 0.8660254f, 0.0f) * SDL_STANDARD_GRAVITY;

  // The frames build on each other: press, move and tilt, release, loss of focus, then nothing.
  // The size event leads the first frame because the positions after it are measured against that
  // window. The last frame is empty to show that the release edges are gone after one frame.
  const std::vector<Frame> frames = {
      {{Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720), Key(SDL_KEYDOWN, SDLK_w), Key(SDL_KEYDOWN, SDLK_w, 1),
        Motion(100, 200), Finger(SDL_FINGERDOWN, 7, 3, 0.25f, 0.5f), Motion(320, 360, SDL_TOUCH_MOUSEID),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 360, SDL_TOUCH_MOUSEID),
        PadAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 16384), PadButton(SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_A)},
       [](Input& in) {
         in.SetScreenSize({1280, 720});
         in.InjectKey(engine::Key::W, true);
         // SDL's y of 200 from the top becomes 720 - 200 = 520 from the bottom.
         in.InjectMouseMove({100, 520});
         // The fractions 0.25 and 0.5 of a 1280 by 720 window give 320,360. The last argument is
         // the device id, matching the 7 in the SDL event.
         in.InjectFinger(FingerAction::Down, 3, {320, 360}, 7);
         // Only scaled, with no dead zone applied: the service takes that off when the axis is
         // read, so both sides pass through the same step.
         in.InjectPadAxis(0, engine::PadAxis::LeftX, 16384.0f / 32767.0f);
         in.InjectPadButton(0, engine::PadButton::A, true);
       },
       [&](const Input& in) {
         EXPECT_TRUE(in.GetKeyDown(engine::Key::W));
         EXPECT_EQ(in.mousePosition(), glm::vec2(100, 520));  // y flipped against the 720 px window
         ASSERT_EQ(in.touchCount(), 1);                       // SDL's mouse copy of the finger is dropped
         EXPECT_EQ(in.GetTouch(0).position, glm::vec2(320, 360));
         EXPECT_NEAR(in.GetAxis("Horizontal"), stick, 1e-5f);
         EXPECT_TRUE(in.GetButtonDown("Jump"));
       }},
      {{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 110, 200), Finger(SDL_FINGERMOTION, 7, 3, 0.3f, 0.5f),
        Key(SDL_KEYUP, SDLK_w), PadAccelerometer(0, tilted), Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.1f, 0.1f)},
       [](Input& in) {
         // The press brings its own position, since no motion event announces the move from x 100
         // to 110.
         in.Inject(engine::MouseButtonEvent{MouseButton::Left, true, glm::vec2(110, 520)});
         in.InjectFinger(FingerAction::Move, 3, {384, 360}, 7);
         in.InjectKey(engine::Key::W, false);
         // The pad's reading divided by standard gravity and negated, turning the reaction into
         // the pull itself. The finger event with SDL_MOUSE_TOUCHID has no counterpart here: SDL
         // derives it from the mouse, and counting it would add a third touch.
         in.Inject(engine::AccelerationEvent{engine::AccelerationSource::Pad, 0, glm::vec3(0.5f, -0.8660254f, 0.0f)});
       },
       [](const Input& in) {
         ASSERT_EQ(in.touchCount(), 2);  // the finger, and the mouse as the next finger
         EXPECT_EQ(in.GetTouch(0).phase, engine::TouchPhase::Moved);
         EXPECT_EQ(in.GetTouch(1).fingerId, 1);
         EXPECT_NEAR(in.acceleration().x, 0.5f, 1e-5f);
         EXPECT_NEAR(in.acceleration().y, -0.8660254f, 1e-5f);
       }},
      {{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 200), Finger(SDL_FINGERUP, 7, 3, 0.3f, 0.5f),
        PadButton(SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_A), Wheel(2.0f),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 110, 200), Key(SDL_KEYDOWN, SDLK_ESCAPE)},
       [](Input& in) {
         in.Inject(engine::MouseButtonEvent{MouseButton::Left, false, glm::vec2(110, 520)});
         in.InjectFinger(FingerAction::Up, 3, {384, 360}, 7);
         in.InjectPadButton(0, engine::PadButton::A, false);
         in.InjectMouseWheel({0, 2});
         in.Inject(engine::MouseButtonEvent{MouseButton::Right, true, glm::vec2(110, 520)});
         in.InjectKey(engine::Key::Escape, true);
       },
       [](const Input& in) {
         EXPECT_TRUE(in.GetBackDown());
         EXPECT_TRUE(in.GetButtonDown("Fire2"));
         // Two notches read as 0.2, so one notch is worth 0.1 on this axis.
         EXPECT_NEAR(in.GetAxis("Mouse ScrollWheel"), 0.2f, 1e-6f);
         EXPECT_TRUE(in.GetButtonUp("Jump"));
       }},
      {{Window(SDL_WINDOWEVENT_FOCUS_LOST), PadRemoved(0)},
       [](Input& in) {
         // Escape and the right button went down in the frame before and get no up events of their
         // own, so the loss of focus alone has to release them.
         in.Inject(engine::FocusLostEvent{});
         in.RemovePad(0);
       },
       [](const Input& in) {
         EXPECT_TRUE(in.GetKeyUp(engine::Key::Escape));
         EXPECT_TRUE(in.GetMouseButtonUp(MouseButton::Right));
         EXPECT_EQ(in.padCount(), 0);
         EXPECT_EQ(in.touchCount(), 0);
         EXPECT_EQ(in.acceleration(), glm::vec3(0, 0, -1));  // back to the (idle) tilt keys
       }},
      {{}, [](Input&) {}, [](const Input& in) { EXPECT_FALSE(in.GetKeyUp(engine::Key::Escape)); }},
  };
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // Names the frame in any failure below. An ASSERT inside a check leaves only that lambda, so
    // the snapshots are still compared afterwards.
    SCOPED_TRACE("frame " + std::to_string(f));
    for (const SDL_Event& e : frames[f].sdl) edge.HandleEvent(e);
    frames[f].inject(injected);
    fromSdl.Update(kFrame);
    injected.Update(kFrame);
    // Equality alone would also hold if both services were wrong in the same way, so the SDL side
    // is first held to fixed values.
    frames[f].check(fromSdl);
    EXPECT_EQ(Snapshot(fromSdl), Snapshot(injected));
  }
}

TEST(SdlEvents, SensorReadingsFollowTheScreen) {
  // Every row is the device tilted 30° to the right (right edge down) as the player sees the
  // screen, so every row reads the same screen-relative acceleration.
  struct Row {
    SDL_DisplayOrientation orientation;
    glm::vec3 upInDevice;  // the direction away from the earth, in the device's own axes
  };
  // The sine and cosine of 30°.
  const float s = 0.5f, c = 0.8660254f;
  // The rows are one vector in four turns. A flipped orientation negates the one before it, and
  // landscape is portrait turned by 90°: (-s, c) becomes (c, s).
  const Row rows[] = {
      {SDL_ORIENTATION_PORTRAIT, {-s, c, 0}},
      {SDL_ORIENTATION_PORTRAIT_FLIPPED, {s, -c, 0}},
      {SDL_ORIENTATION_LANDSCAPE, {c, s, 0}},  // the device's right side is the screen's top
      {SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-c, -s, 0}},
  };
  for (const Row& r : rows) {
    const glm::vec3 reading = r.upInDevice * SDL_STANDARD_GRAVITY;
    const float data[3] = {reading.x, reading.y, reading.z};
    // The conversion divides by gravity, negates and turns the axes to the screen. For landscape
    // the reading (0.866, 0.5, 0) in units of gravity has to come out as (0.5, -0.866, 0), so the
    // screen's x is the device's y and the screen's y is minus the device's x.
    const glm::vec3 g = engine::AccelerationFromSensor(data, r.orientation);
    EXPECT_NEAR(glm::distance(g, glm::vec3(s, -c, 0)), 0.0f, 1e-5f) << r.orientation;
  }
  // Lying face up, the reading is all on the axis out of the screen, which no screen rotation
  // changes.
  const float faceUp[3] = {0, 0, SDL_STANDARD_GRAVITY};
  EXPECT_NEAR(glm::distance(engine::AccelerationFromSensor(faceUp, SDL_ORIENTATION_LANDSCAPE), glm::vec3(0, 0, -1)),
              0.0f, 1e-6f);
}

// With SDL running: events come from its own queue, positions are measured against the window
// they name, and the edge starts the controller and sensor subsystems at its first event and
// stops them again when it goes.
TEST(SdlEvents, RunningSdlWindowAndDevices) {
  engine::Log::SetEcho(false);
  // Has to be set before SDL_Init, which picks the video driver. The dummy driver needs no
  // display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("input test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
  if (!window) {
    SDL_Quit();
    GTEST_SKIP() << SDL_GetError();
  }
  {
    // The inner block ends the edge's life while SDL is still running, which the check after it
    // needs. The edge is declared last and so goes before the input it refers to.
    engine::Runtime runtime;
    Input& input = Input::Of(runtime);
    // Asking twice gives the same service, not a second one.
    EXPECT_EQ(&Input::Of(runtime), &input);
    engine::SdlInput edge(input);
    SDL_Event motion = Motion(100, 80);
    // With the window id set, the edge can measure positions against the real window, since this
    // test makes no size event of its own.
    motion.motion.windowID = SDL_GetWindowID(window);
    SDL_Event finger = Finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.25f);
    finger.tfinger.windowID = SDL_GetWindowID(window);
    // SDL_PushEvent copies the event into the queue, so a loop variable is enough, and it returns
    // 1 only if the event was really queued.
    for (SDL_Event e : {Key(SDL_KEYDOWN, SDLK_LSHIFT), motion, finger}) ASSERT_EQ(SDL_PushEvent(&e), 1);
    SDL_Event e;
    while (SDL_PollEvent(&e)) edge.HandleEvent(e);
    runtime.Step(1.0 / 60.0);
    EXPECT_TRUE(input.GetButtonDown("KDRShiftUp"));
    EXPECT_EQ(input.screenSize(), glm::ivec2(640, 480));
    // 480 - 80 = 400 from the bottom. The finger at 0.5 and 0.25 lands on 0.5 * 640 = 320 and 0.75
    // * 480 = 360.
    EXPECT_EQ(input.mousePosition(), glm::vec2(100, 400));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(320, 360));
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  }
  // Checked before SDL_Quit, which shuts down every subsystem and would make this hold whatever
  // the edge did.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR), 0u);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace
}  // namespace haulway_test

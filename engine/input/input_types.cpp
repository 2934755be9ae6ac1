/*
 * Translates between the names people write for keys, mouse and pad buttons and the engine's
 * numeric codes, through constant tables that are searched in order. ParseControl is the widest
 * entry: a "mouse " or "pad " prefix picks the kind, and text without one goes to KeyFromName.
 * Names are matched without regard to case, and a name that fits nothing gives nullopt.
 */
#include "engine/input/input_types.h"

#include <cctype>

namespace engine {

std::string_view TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

namespace {

// The casts to unsigned char matter: std::tolower is undefined for a negative value other than
// EOF, which a plain char above 127 can be.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The text must be longer than the word, which also keeps the index of the space in range. "mouse"
// alone therefore fails here, while "mouse " passes and leaves an empty rest for the caller to
// reject.
bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() > word.size() && text[word.size()] == ' ' && SameWord(text.substr(0, word.size()), word);
}

struct KeyNameEntry {
  Key key;
  std::string_view name;
};

// The keys that are not a single printable character.
constexpr KeyNameEntry kNamedKeys[] = {
    {Key::Backspace, "Backspace"},   {Key::Tab, "Tab"},
    {Key::Return, "Return"},         {Key::Escape, "Escape"},
    {Key::Space, "Space"},           {Key::Delete, "Delete"},
    {Key::F1, "F1"},                 {Key::F2, "F2"},
    {Key::F3, "F3"},                 {Key::F4, "F4"},
    {Key::F5, "F5"},                 {Key::F6, "F6"},
    {Key::F7, "F7"},                 {Key::F8, "F8"},
    {Key::F9, "F9"},                 {Key::F10, "F10"},
    {Key::F11, "F11"},               {Key::F12, "F12"},
    {Key::Up, "Up"},                 {Key::Down, "Down"},
    {Key::Left, "Left"},             {Key::Right, "Right"},
    {Key::LeftShift, "Left Shift"},  {Key::RightShift, "Right Shift"},
    {Key::LeftCtrl, "Left Ctrl"},    {Key::RightCtrl, "Right Ctrl"},
    {Key::LeftAlt, "Left Alt"},      {Key::RightAlt, "Right Alt"},
    {Key::LeftGui, "Left GUI"},      {Key::RightGui, "Right GUI"},
    {Key::Insert, "Insert"},         {Key::Home, "Home"},
    {Key::End, "End"},               {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},     {Key::CapsLock, "CapsLock"},
    {Key::KeypadEnter, "Keypad Enter"}, {Key::AcBack, "AC Back"},
};

// Printable keys named by their character (letters upper-case, as on the key cap).
constexpr std::string_view kPrintable = "0123456789abcdefghijklmnopqrstuvwxyz',-./;=[\\]`";
// Must stay aligned with kPrintable, since KeyName finds an index there and reads it here: 'a' and
// "A" are both at 10.
constexpr std::string_view kPrintableNames = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ',-./;=[\\]`";

// Indexed by PadButton value, so the order must follow the enum: "dpleft" is entry 13, as is
// DpadLeft.
constexpr std::string_view kPadButtonNames[kPadButtonCount] = {
    "a",          "b",       "x",        "y",       "back",    "guide",   "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",    "misc1",   "paddle1",  "paddle2", "paddle3", "paddle4", "touchpad"};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    // A printable key's value is its lower-case character, so a match needs only a cast: "W"
    // becomes 'w', which is Key::W. A lone blank is not in the table; that key is called "Space".
    const auto at = kPrintable.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    if (at != std::string_view::npos) return static_cast<Key>(kPrintable[at]);
  }
  for (const KeyNameEntry& e : kNamedKeys)
    if (SameWord(name, e.name)) return e.key;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const auto code = static_cast<int32_t>(key);
  // Narrowing to char would keep just the low byte, so larger codes must stay out: 0x161 would
  // pass for 'a'.
  if (code > 0 && code < 128) {
    const auto at = kPrintable.find(static_cast<char>(code));
    // The view points into static storage and stays valid, but no terminator follows its one
    // character.
    if (at != std::string_view::npos) return kPrintableNames.substr(at, 1);
  }
  for (const KeyNameEntry& e : kNamedKeys)
    if (e.key == key) return e.name;
  return {};
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
  for (int i = 0; i < kPadButtonCount; ++i)
    if (SameWord(name, kPadButtonNames[i])) return static_cast<PadButton>(i);
  return std::nullopt;
}

std::optional<Control> ParseControl(std::string_view name) {
  if (StartsWithWord(name, "mouse")) {
    const std::string_view rest = name.substr(6);
    // Exactly one digit from 0 to 4 is accepted, so "mouse 5", "mouse 12" and an empty rest all
    // fail.
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] < '0' + kMouseButtonCount)
      return Control{Control::Kind::Mouse, rest[0] - '0'};
    return std::nullopt;
  }
  if (StartsWithWord(name, "pad")) {
    // Skips "pad" and its space: "pad dpleft" looks up "dpleft" and yields code 13.
    const std::optional<PadButton> b = PadButtonFromName(name.substr(4));
    if (!b) return std::nullopt;
    return Control{Control::Kind::Pad, static_cast<int32_t>(*b)};
  }
  const std::optional<Key> key = KeyFromName(name);
  if (!key) return std::nullopt;
  return Control{Control::Kind::Key, static_cast<int32_t>(*key)};
}

}  // namespace engine

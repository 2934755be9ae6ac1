/*
 * Plays a text file line by line against the runtime and reports how it went as an exit code. Run
 * splits a line into words, looks the first up in a table of commands and hands over the rest.
 * Commands step frames, change the game or check a condition; a condition reads the game as text
 * through a second table, of named subjects. A mistake or a failed check throws ScenarioExit,
 * which Run alone catches. Callers may add to both tables before Run, a later entry replacing an
 * earlier one of the same name.
 */
#include "engine/app/scenario.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/data/messages.h"
#include "engine/data/registry.h"
#include "engine/host/host.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"

namespace engine {
namespace {

// Thrown to leave a command from any depth. The code is what Run returns: 1 for a failed check, 2
// for a malformed line, 3 for broken game data. The commands' own handlers catch DataError only,
// so this passes through them.
struct ScenarioExit {
  int code;
  std::string message;
};

struct Numbers {
  std::vector<double> values;
  bool ok = false;
};

// Reads text as a list of numbers parted by white space: "1 2.5 -3" gives three values. One word
// that is not a number, as in "3 m", drops the whole list, and blank text is not ok either, so
// both are compared as text.
Numbers ParseNumbers(const std::string& text) {
  Numbers n;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    const std::string word = text.substr(i, j - i);
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // strtod stops at the first character it cannot use; stopping short of the word's end means
    // the word is not wholly a number.
    if (end != word.c_str() + word.size()) return {};
    n.values.push_back(v);
    i = j;
  }
  n.ok = !n.values.empty();
  return n;
}

// Joins the words from `from` up to but not including `to`, cut off at the end of the list; an
// empty range gives empty text.
std::string Join(const std::vector<std::string>& words, std::size_t from, std::size_t to, const char* sep = " ") {
  std::string out;
  for (std::size_t i = from; i < to && i < words.size(); ++i) out += (i > from ? sep : "") + words[i];
  return out;
}

// Exactly one number, with white space around it allowed; `out` is left alone on failure.
bool ParseDouble(const std::string& text, double& out) {
  const Numbers n = ParseNumbers(text);
  if (!n.ok || n.values.size() != 1) return false;
  out = n.values[0];
  return true;
}

// An operator added here needs its own case in Holds too, because the last line there treats
// whatever is left as ">=".
const char* const kOps[] = {"==", "!=", "<=", ">=", "<", ">", "~=", "contains", "!contains"};

}  // namespace

ScenarioRunner::ScenarioRunner(Runtime& runtime, std::filesystem::path file, std::ostream& out, std::ostream& err)
    : runtime_(runtime), file_(std::move(file)), out_(out), err_(err) {
  AddBuiltins();
}

void ScenarioRunner::AddCommand(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

// argCount is how many words ParseCondition takes after the subject's name before it expects the
// operator.
void ScenarioRunner::AddSubject(std::string name, std::size_t argCount, Subject subject) {
  subjects_[std::move(name)] = {argCount, std::move(subject)};
}

// Does not return, and callers count on that: they use an iterator or pointer right after the
// check that calls it. Run keeps line_ and lineText_ on the line being played, so the message
// points there.
void ScenarioRunner::Malformed(const std::string& why) const {
  throw ScenarioExit{2, file_.string() + ":" + std::to_string(line_) + ": " + lineText_ + "\n  " + why};
}

// Does not return either. This is for a well-formed line whose check did not hold, so the message
// tells what was found and leaves out the line's text.
void ScenarioRunner::Failed(const std::string& what) const {
  throw ScenarioExit{1, file_.string() + ":" + std::to_string(line_) + ": " + what};
}

// Commands advance the game through here, so a quit is noticed in the frame it happens. It ends
// the scenario as a failure even if the game's own exit code is 0. Broken data is looked for
// first, so that it is reported as 3 and not as 1.
void ScenarioRunner::StepFrame() {
  if (beforeFrame_) beforeFrame_();
  // The hook may itself have asked to quit, as when the window is closed; then no further step is
  // run.
  if (!runtime_.quitRequested()) runtime_.Step(frameSeconds());
  if (!runtime_.quitRequested()) return;
  CheckBrokenData();
  throw ScenarioExit{1, file_.string() + ":" + std::to_string(line_) + ": the game quit (exit code " +
                            std::to_string(runtime_.exitCode()) + ") before the scenario ended"};
}

// Broken data can stop the game outside a frame too (a scene that is not in the build order).
void ScenarioRunner::CheckBrokenData() const {
  if (runtime_.quitRequested() && !runtime_.failure().empty())
    throw ScenarioExit{3, file_.string() + ":" + std::to_string(line_) + ": the game stopped on broken data (logged above)"};
}

// Rounds up to whole frames. The 1e-6 keeps a product that rounding left a hair above a whole
// number from costing an extra frame. At 60 fps, 0.5 s is 30 frames, 0.01 s is 0.6 and so 1, and 0
// s is none.
void ScenarioRunner::StepSeconds(double seconds) {
  const auto frames = static_cast<long long>(std::ceil(seconds * fps_ - 1e-6));
  for (long long i = 0; i < frames; ++i) StepFrame();
}

// strtod also accepts "nan" and "inf". The range test is written as a negated "inside the range",
// so NaN, for which every comparison is false, is refused as well.
double ScenarioRunner::Seconds(const std::string& text) const {
  double s = 0;
  if (!ParseDouble(text, s) || !(s >= 0.0 && s <= kMaxSeconds))
    Malformed("expected seconds from 0 to " + FormatNumber(static_cast<float>(kMaxSeconds)) + ", got \"" + text + "\"");
  return s;
}

// Finds an object by path, tag or component type, and ends the scenario as malformed when there is
// none, so callers need no null check. For a tag or a type the first match in the runtime's order
// wins, and destroyed objects are passed over.
GameObject& ScenarioRunner::ResolveObject(const std::string& path) {
  GameObject* found = nullptr;
  if (path.starts_with("/")) {
    found = runtime_.Find(path, true);
  } else if (path.starts_with("@")) {
    const auto slash = path.find('/');
    // For "@Player/Body" the slash is at 7, so the tag is the 6 characters from 1, "Player", and
    // "Body" is then looked up below that object.
    const std::string tag = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    runtime_.ForEachObject([&](GameObject& o) {
      if (!found && !o.destroyed() && o.tag() == tag) found = &o;
    });
    if (found && slash != std::string::npos) {
      Transform* t = found->transform().Find(path.substr(slash + 1));
      // A missing child clears the match, so the check at the end reports the whole path.
      found = t ? &t->gameObject() : nullptr;
    }
  } else if (Registry::Global().Find(path)) {
    runtime_.ForEachObject([&](GameObject& o) {
      if (!found && !o.destroyed() && o.GetComponentByTypeName(path)) found = &o;
    });
  } else {
    Malformed("\"" + path + "\" is neither a path (/A/B), a tag (@Tag) nor a registered type");
  }
  if (!found) Malformed("no object at \"" + path + "\"");
  return *found;
}

// Splits much like a shell. Quotes keep spaces in a word, and quoted and bare parts that touch
// make one word: "a b"c is the single word a bc. Single quotes take everything literally; in
// double quotes a backslash escapes only a double quote or a backslash; outside quotes it escapes
// any character after it. A # starts a comment only where a word would start, so a#b stays whole.
bool ScenarioRunner::Split(const std::string& line, Args& words, std::string& error) {
  words.clear();
  std::string word;
  // Kept apart from `word` being empty, so that a pair of quotes with nothing between them still
  // gives an argument.
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        word += line[++i];
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
      inWord = true;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '#' && !inWord) {
      break;
    } else {
      word += c;
      inWord = true;
    }
  }
  // A quote has to close on its own line; it does not carry over to the next.
  if (quote) {
    error = std::string("unclosed ") + quote;
    return false;
  }
  // The last word has no white space after it to end it in the loop.
  if (inWord) words.push_back(std::move(word));
  return true;
}

std::string ScenarioRunner::Condition::Text() const {
  std::string t = subject;
  for (const std::string& a : args) t += " " + a;
  t += " " + op + " " + value;
  if (!toleranceText.empty()) t += " within " + toleranceText;
  return t;
}

// Reads the words from begin up to end as subject, arguments, operator, value and an optional
// tolerance. In "position /Truck ~= 1 0 3 within 0.5" the subject takes one argument, the value is
// "1 0 3" and the tolerance 0.5. Nothing is read from the game yet, so a badly written condition
// fails before any waiting starts.
ScenarioRunner::Condition ScenarioRunner::ParseCondition(const Args& words, std::size_t begin, std::size_t end) const {
  if (begin >= end) Malformed("a condition needs a subject, an operator and a value");
  Condition c;
  c.subject = words[begin];
  auto it = subjects_.find(c.subject);
  if (it == subjects_.end()) Malformed("unknown subject \"" + c.subject + "\"");
  std::size_t i = begin + 1;
  for (std::size_t k = 0; k < it->second.argCount; ++k, ++i) {
    if (i >= end) Malformed("\"" + c.subject + "\" needs " + std::to_string(it->second.argCount) + " argument(s)");
    c.args.push_back(words[i]);
  }
  if (i >= end) Malformed("missing operator after \"" + c.subject + "\"");
  c.op = words[i++];
  bool known = false;
  for (const char* op : kOps) known = known || c.op == op;
  if (!known) Malformed("unknown operator \"" + c.op + "\"");
  std::size_t valueEnd = end;
  // Only the last two words can be a tolerance, and only for ~=; with other operators "within" is
  // part of the value. The size test keeps the look back from reaching the operator or what stands
  // before it.
  if (c.op == "~=" && end >= i + 2 && words[end - 2] == "within") {
    if (!ParseDouble(words[end - 1], c.tolerance) || c.tolerance < 0) Malformed("\"within\" needs a tolerance");
    c.toleranceText = words[end - 1];
    valueEnd = end - 2;
  }
  if (i >= valueEnd) Malformed("missing value after \"" + c.op + "\"");
  // Words are joined by single spaces, so text of several words needs no quotes unless its exact
  // spacing matters.
  c.value = Join(words, i, valueEnd);
  const bool ordered = c.op == "<" || c.op == "<=" || c.op == ">" || c.op == ">=";
  if ((ordered || c.op == "~=") && !ParseNumbers(c.value).ok) Malformed("\"" + c.op + "\" needs a number, got \"" + c.value + "\"");
  if (ordered && ParseNumbers(c.value).values.size() != 1) Malformed("\"" + c.op + "\" compares one number");
  return c;
}

// ParseCondition has already checked the name, so at() finds it. The subject is read anew on each
// call, which lets `until` poll one parsed condition.
std::string ScenarioRunner::Read(const Condition& c) { return subjects_.at(c.subject).read(*this, c.args); }

// Compares number by number when both sides are number lists of the same length. Otherwise == and
// != compare the text, and the ordering operators and ~= do not hold.
bool ScenarioRunner::Holds(const Condition& c, const std::string& actual) const {
  if (c.op == "contains") return actual.find(c.value) != std::string::npos;
  if (c.op == "!contains") return actual.find(c.value) == std::string::npos;
  const Numbers a = ParseNumbers(actual), e = ParseNumbers(c.value);
  const bool numeric = a.ok && e.ok && a.values.size() == e.values.size();
  // So "1" equals "1.0" although the texts differ. != is the exact opposite of ==, and holds too
  // when one side is no number.
  if (c.op == "==" || c.op == "!=") {
    bool equal = actual == c.value;
    if (numeric) {
      equal = true;  // float precision: a stored 0.3f equals a typed 0.3
      for (std::size_t i = 0; i < a.values.size(); ++i)
        equal = equal && static_cast<float>(a.values[i]) == static_cast<float>(e.values[i]);
    }
    return c.op == "==" ? equal : !equal;
  }
  // A reading that is not a number yet, such as the "missing" of an unset pref, is no error:
  // `expect` fails on it and `until` goes on waiting.
  if (!numeric) return false;
  if (c.op == "~=") {
    // Each number must be within the tolerance by itself, not the distance as a whole: within 0.5,
    // "1.4 0.4 3.4" matches "1 0 3". The negated test makes NaN fail.
    for (std::size_t i = 0; i < a.values.size(); ++i)
      if (!(std::abs(a.values[i] - e.values[i]) <= c.tolerance)) return false;
    return true;
  }
  // Both lists hold one number here: ParseCondition allows only one for an ordering, and the sizes
  // were found equal above.
  const double x = a.values[0], y = e.values[0];
  if (c.op == "<") return x < y;
  if (c.op == "<=") return x <= y;
  if (c.op == ">") return x > y;
  return x >= y;
}

int ScenarioRunner::Run() {
  std::error_code ec;
  // On Linux a directory can be opened as a stream that then yields no lines, which would pass as
  // an empty scenario.
  if (std::filesystem::is_directory(file_, ec)) {
    err_ << file_.string() << ": not a file\n";
    return 2;
  }
  std::ifstream in(file_);
  if (!in) {
    err_ << file_.string() << ": cannot be read\n";
    return 2;
  }
  std::string text;
  try {
    while (std::getline(in, text)) {
      // Blank and comment lines are counted too, so the number in a message is the one an editor
      // shows.
      ++line_;
      lineText_ = text;
      Args words;
      std::string error;
      if (!Split(text, words, error)) Malformed(error);
      if (words.empty()) continue;
      auto it = commands_.find(words[0]);
      if (it == commands_.end()) Malformed("unknown command \"" + words[0] + "\"");
      it->second(*this, Args(words.begin() + 1, words.end()));
      // Catches broken data met by a command that stepped no frame. A plain quit is let through
      // here and noticed when a later line steps.
      CheckBrokenData();
    }
  } catch (const ScenarioExit& e) {
    err_ << e.message << "\n";
    return e.code;
  }
  return 0;
}

// ---- the built-in commands and subjects ---------------------------------------------------------

void ScenarioRunner::AddBuiltins() {
  auto needs = [](ScenarioRunner& r, const Args& a, std::size_t min, std::size_t max, const char* usage) {
    if (a.size() < min || a.size() > max) r.Malformed(std::string("usage: ") + usage);
  };
  // Splits "Type.name" at the first dot and finds that component on the object at `path`. The part
  // after the dot goes back through `name`; whether it exists is found out only when the caller
  // uses it.
  auto component = [](ScenarioRunner& r, const std::string& path, const std::string& member, std::string& name) -> Component& {
    const auto dot = member.find('.');
    if (dot == std::string::npos) r.Malformed("expected Type.name, got \"" + member + "\"");
    GameObject& o = r.ResolveObject(path);
    const std::string type = member.substr(0, dot);
    name = member.substr(dot + 1);
    Component* c = o.GetComponentByTypeName(type);
    if (!c) r.Malformed("\"" + path + "\" has no " + type);
    return *c;
  };

  AddCommand("prefs", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 1, "prefs clear");
    if (a[0] != "clear") r.Malformed("usage: prefs clear");
    r.runtime().prefs().DeleteAll();
  });
  AddCommand("pref-set", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 3, 3, "pref-set KEY int|float|text VALUE");
    PrefStore& prefs = r.runtime().prefs();
    if (a[1] == "int") {
      int32_t v = 0;
      // The whole word has to fit a 32-bit integer: "12.5" and 3000000000 are refused, not cut
      // down.
      auto [p, ec] = std::from_chars(a[2].data(), a[2].data() + a[2].size(), v);
      if (ec != std::errc() || p != a[2].data() + a[2].size()) r.Malformed("not a 32-bit integer: \"" + a[2] + "\"");
      prefs.SetInt(a[0], v);
    } else if (a[1] == "float") {
      double v = 0;
      if (!ParseDouble(a[2], v)) r.Malformed("not a number: \"" + a[2] + "\"");
      prefs.SetFloat(a[0], static_cast<float>(v));
    } else if (a[1] == "text") {
      prefs.SetString(a[0], a[2]);
    } else {
      r.Malformed("the kind is int, float or text, not \"" + a[1] + "\"");
    }
  });
  AddCommand("scene", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 1, "scene NAME|INDEX");
    SceneManager& scenes = r.runtime().scenes();
    int index = -1;
    auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), index);
    // A word made wholly of digits is an index, so a scene named "2" cannot be reached by name.
    const bool numeric = ec == std::errc() && p == a[0].data() + a[0].size();
    if (!numeric) index = scenes.IndexOf(a[0]);
    if (index < 0 || index >= scenes.sceneCountInBuildSettings()) r.Malformed("no scene \"" + a[0] + "\" in the build order");
    scenes.LoadScene(index);
    // The load takes effect at the end of a frame, once the scene and its preload work are done.
    for (int frames = 0; scenes.loading() && !r.runtime().quitRequested(); ++frames) {
      // A bound in frames, so a load that does not finish fails the scenario and does not hang it;
      // at 60 fps it is about a minute of game time.
      if (frames > 3600) r.Failed("scene \"" + a[0] + "\" still loading after " + std::to_string(frames) + " frames");
      r.StepFrame();
    }
    r.StepFrame();  // the scene's first frame
  });
  AddCommand("fps", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 1, "fps N");
    double fps = 0;
    if (!ParseDouble(a[0], fps) || !(fps >= kMinFps && fps <= kMaxFps))
      r.Malformed("fps needs a rate from " + FormatNumber(static_cast<float>(kMinFps)) + " to " + FormatNumber(static_cast<float>(kMaxFps)) + ", got \"" + a[0] + "\"");
    // Holds from here to the end or the next `fps`: later waits count their frames at this rate.
    r.fps_ = fps;
  });
  AddCommand("frames", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 1, "frames N");
    long long n = 0;
    auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), n);
    if (ec != std::errc() || p != a[0].data() + a[0].size() || n < 0) r.Malformed("frames needs a whole number");
    for (long long i = 0; i < n; ++i) r.StepFrame();
  });
  AddCommand("wait", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 1, "wait S");
    r.StepSeconds(r.Seconds(a[0]));
  });
  AddCommand("until", [](ScenarioRunner& r, const Args& a) {
    // The shortest form has five words, as in "scene == Menu timeout 10". Everything before
    // "timeout" is the condition.
    if (a.size() < 5 || a[a.size() - 2] != "timeout") r.Malformed("usage: until CONDITION timeout S");
    const double limit = r.Seconds(a.back());
    const Condition c = r.ParseCondition(a, 0, a.size() - 2);
    // Unscaled time, so the limit still runs out while the game is paused with a time scale of 0.
    const double start = r.runtime().time().unscaledTime();
    // The condition is read before the first step, so one that already holds costs no frame, and
    // it is read once more at the limit before giving up. The 1e-9 allows for rounding in the
    // summed frame times.
    while (true) {
      const std::string actual = r.Read(c);
      if (r.Holds(c, actual)) return;
      if (r.runtime().time().unscaledTime() - start >= limit - 1e-9)
        r.Failed("timed out after " + a.back() + " s waiting for " + c.Text() + ", last got " + actual);
      r.StepFrame();
    }
  });
  AddCommand("invoke", [component](ScenarioRunner& r, const Args& a) {
    if (a.size() < 2 || a.size() > 3) r.Malformed("usage: invoke PATH Type.Method [ARG]");
    std::string method;
    Component& c = component(r, a[0], a[1], method);
    try {
      // A missing ARG is passed as no argument at all, which is not the same as an empty text. A
      // DataError counts as a mistake in the scenario, so it ends with 2 and not 1.
      CallMethod(c, method, a.size() == 3 ? std::optional<std::string>(a[2]) : std::nullopt);
    } catch (const DataError& e) {
      r.Malformed(e.what());
    }
  });
  AddCommand("set", [needs, component](ScenarioRunner& r, const Args& a) {
    needs(r, a, 3, 3, "set PATH Type.field VALUE");
    std::string field;
    Component& c = component(r, a[0], a[1], field);
    try {
      SetFieldFromText(c, field, a[2]);
    } catch (const DataError& e) {
      r.Malformed(e.what());
    }
  });
  AddCommand("host", [needs](ScenarioRunner& r, const Args& a) {
    needs(r, a, 1, 2, "host METHOD TEXT");
    // Looked up first so that a missing object and a missing method give different messages.
    if (!r.runtime().Find("Util", false)) r.Malformed("no active object named \"Util\" to receive host messages");
    if (!SendMessage(r.runtime(), "Util", a[0], a.size() == 2 ? a[1] : std::string()))
      r.Malformed("nothing on \"Util\" has a method \"" + a[0] + "\"");
  });
  // Flushed, so whoever watches a long run through a pipe sees how far it got.
  AddCommand("echo", [](ScenarioRunner& r, const Args& a) { r.out_ << Join(a, 0, a.size()) << std::endl; });
  // Checks once, at the present state, without stepping a frame; `until` is the one that waits.
  AddCommand("expect", [](ScenarioRunner& r, const Args& a) {
    const Condition c = r.ParseCondition(a, 0, a.size());
    const std::string actual = r.Read(c);
    if (!r.Holds(c, actual)) r.Failed("expected " + c.Text() + ", got " + actual);
  });
  // Input, UI, driving and pictures need layers this build does not have yet.
  for (const char* name : {"click", "hold", "press", "release", "key", "tap", "touch", "drag", "tilt", "screenshot",
                           "drive", "stop-driving"})
    AddCommand(name, [name](ScenarioRunner& r, const Args&) {
      // Registered so the names give a clear message when nothing else provides them; AddCommand
      // with the same name replaces the entry, as the input commands do for key and tap.
      r.Malformed(std::string("\"") + name + "\" is not available in this build (no window, UI or input layer yet)");
    });

  AddSubject("pref", 1, [](ScenarioRunner& r, const Args& a) -> std::string {
    auto v = r.runtime().prefs().Get(a[0]);
    return v ? FormatPrefValue(*v) : "missing";
  });
  AddSubject("field", 2, [component](ScenarioRunner& r, const Args& a) {
    std::string field;
    Component& c = component(r, a[0], a[1], field);
    try {
      return FormatValue(GetField(c, field));
    } catch (const DataError& e) {
      r.Malformed(e.what());
    }
  });
  AddSubject("active", 1, [](ScenarioRunner& r, const Args& a) -> std::string {
    return r.ResolveObject(a[0]).activeInHierarchy() ? "true" : "false";
  });
  AddSubject("scene", 0, [](ScenarioRunner& r, const Args&) -> std::string {
    Scene* s = r.runtime().scenes().active();
    return s ? s->name() : "";
  });
  AddSubject("timescale", 0, [](ScenarioRunner& r, const Args&) { return FormatNumber(r.runtime().time().timeScale()); });
  // Three numbers parted by spaces, the form ParseNumbers reads, so == and ~= compare axis by
  // axis.
  AddSubject("position", 1, [](ScenarioRunner& r, const Args& a) {
    const glm::vec3 p = r.ResolveObject(a[0]).transform().position();
    return FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z);
  });
  AddSubject("distance", 2, [](ScenarioRunner& r, const Args& a) {
    const glm::vec3 p = r.ResolveObject(a[0]).transform().position();
    const glm::vec3 q = r.ResolveObject(a[1]).transform().position();
    return FormatNumber(glm::length(p - q));
  });
  AddSubject("log", 0, [](ScenarioRunner&, const Args&) { return Log::Joined(); });
  AddSubject("host-sent", 0, [](ScenarioRunner& r, const Args&) {
    std::string out;
    for (const std::string& m : r.runtime().host().sent()) out += m + "\n";
    return out;
  });
  AddSubject("count", 1, [](ScenarioRunner& r, const Args& a) {
    // Without this check a mistyped type would count 0, and "count X == 0" would pass for the
    // wrong reason.
    if (!Registry::Global().Find(a[0])) r.Malformed("unknown component type \"" + a[0] + "\"");
    int n = 0;
    r.runtime().ForEachObject([&](GameObject& o) {
      // Counts components, not objects, so two of the type on one object add 2. The type's name
      // must match exactly.
      for (const auto& c : o.components())
        if (!c->destroyed() && c->type().name == a[0]) ++n;
    });
    return std::to_string(n);
  });
  for (const char* name : {"text", "interactable"})
    AddSubject(name, 1, [name](ScenarioRunner& r, const Args&) -> std::string {
      r.Malformed(std::string("\"") + name + "\" is not available in this build (no UI layer yet)");
    });
}

}  // namespace engine

#pragma once
// Reaching registered fields and methods by name with typed text: the scenario runner, host
// messages and debug tools. Failures throw DataError with a message that says what was wrong.
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/schema.h"

namespace engine {

// A context for values typed at run time: absolute paths resolve in the loaded scenes.
LoadContext RuntimeContext(Runtime& runtime, GameObject* holder);

// Text as a JSON value: texts (and paths, enum names) as they are; otherwise JSON if it parses,
// "1 2 3" as a list of numbers, anything else as a text (for the codec to refuse).
Json TextToJson(std::string_view text, bool textIsString);
// How values read back: numbers in their shortest form, vectors as "x y z", null for nothing.
std::string FormatValue(const Json& value);

void CallMethod(Component& component, std::string_view method, const std::optional<std::string>& argText);
void SetFieldFromText(Component& component, std::string_view field, std::string_view text);
Json GetField(const Component& component, std::string_view field);

// Calls `method` on every component of the first object named `objectName` that has it, with
// `text` as the argument when the method takes one. False when nothing received it.
bool SendMessage(Runtime& runtime, std::string_view objectName, std::string_view method, std::string_view text);

}  // namespace engine

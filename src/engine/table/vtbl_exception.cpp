/*
 * Turns an engine error code into the text of a VTblException: the code table gives a message
 * index (0, "Unknown error", for a code it lacks), the message's %s takes the raising site's
 * argument, an optional component name is put in front, and the code follows as five zero-padded
 * digits. The code and the index are stored beside the text, and MessageOf gives the bare message
 * for a code.
 */
#include "engine/table/vtbl_exception.h"

#include <cstdio>
#include <iterator>

namespace ombrel::engine {
namespace {

// Index 0 is the fallback for unknown codes; kCodes refers to entries by position, and the
// static_assert below keeps their count at 13.
const char* const kMessages[] = {
    "Unknown error",
    "Cannot add index. Field '%s' not found",
    "Invalid session name '%s'",
    "Cannot perform this operation on an active session",
    "Cannot modify SessionName while AutoSessionName is enabled",
    "Duplicate session name '%s'",
    "Session name missing",
    "Cannot enable AutoSessionName property with more than one session on a form or data-module",
    "Cannot add a session to the form or data-module while session '%s' has AutoSessionName enabled",
    "Cannot perform this operation on an open database",
    "Database name missing",
    "Dataset not in edit or insert mode",
    "Internal engine error. Cannot create visible records list",
};

struct CodeEntry {
  int code;
  int messageIndex;
};

// Searched from the start; the first entry with the code wins.
const CodeEntry kCodes[] = {
    {1067, 1},  {1072, 2},  {1073, 3},  {1074, 4},  {1075, 5},  {1076, 6},
    {1078, 7},  {1079, 8},  {1080, 9},  {1081, 10}, {1085, 11}, {1089, 12},
};

// A linear search; a code not in kCodes gives message 0.
int MessageIndexOf(int code) {
  for (const CodeEntry& entry : kCodes) {
    if (entry.code == code) return entry.messageIndex;
  }
  return 0;
}

// Replaces the first "%s" of the pattern with the argument; the messages hold
// at most one.
std::string FormatMessage(const std::string& pattern, const std::string& argument) {
  // Only the first "%s" is replaced, and the argument goes in as it is, so a "%s" inside the
  // argument stays unexpanded. Example: "Invalid session name '%s'" with "X" gives "Invalid
  // session name 'X'".
  const std::size_t at = pattern.find("%s");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}

// "%5d" with its blanks turned into zeros: 1081 -> "01081", -7 -> "000-7".
std::string NativeCode(int code) {
  char text[16];
  // The 16 bytes hold any int with its sign; %5d only pads, so 123456 stays "123456".
  std::snprintf(text, sizeof text, "%5d", code);
  std::string result = text;
  for (char& c : result) {
    if (c == ' ') c = '0';
  }
  return result;
}

std::string BuildText(int code, const std::string& argument, const std::string& componentName) {
  std::string message = FormatMessage(kMessages[MessageIndexOf(code)], argument);
  if (!componentName.empty()) message = componentName + ": " + message;
  return message + " - Native error: " + NativeCode(code);
}

static_assert(std::size(kMessages) == 13);

}  // namespace

// The message index is looked up again for the member, apart from the one used for the text.
VTblException::VTblException(int code, const std::string& argument, const std::string& componentName)
    : EngineError(BuildText(code, argument, componentName)),
      code_(code),
      messageIndex_(MessageIndexOf(code)) {}

const char* VTblException::MessageOf(int code) { return kMessages[MessageIndexOf(code)]; }

}  // namespace ombrel::engine

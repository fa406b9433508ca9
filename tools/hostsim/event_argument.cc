/*
 * Decodes the argument records of a page event into EventArgument values. Each record is copied
 * byte for byte, its kind code is read from offset 8, and the value bytes at offset 0 are
 * reinterpreted according to that code. A code outside the known kinds becomes kUnknown with the
 * raw code kept.
 */
#include "tools/hostsim/event_argument.h"

#include <cstring>

namespace hostsim {
namespace {

EventArgument Read(const Foundation::EventVariant& record) {
  // Copying into a plain byte buffer lets fields be read by offset with memcpy, whatever the
  // declared members of EventVariant are.
  unsigned char bytes[sizeof(Foundation::EventVariant)];
  std::memcpy(bytes, &record, sizeof bytes);
  EventArgument argument;
  std::memcpy(&argument.code, bytes + 8, sizeof argument.code);
  switch (argument.code) {
    case Foundation::EventVariant::kEmpty:
      argument.kind = EventArgument::Kind::kEmpty;
      break;
    case Foundation::EventVariant::kInt:
      argument.kind = EventArgument::Kind::kInt;
      std::memcpy(&argument.int_value, bytes, sizeof argument.int_value);
      break;
    case Foundation::EventVariant::kReal:
      argument.kind = EventArgument::Kind::kReal;
      std::memcpy(&argument.real_value, bytes, sizeof argument.real_value);
      break;
    case Foundation::EventVariant::kBool:
      argument.kind = EventArgument::Kind::kBool;
      // Only the first value byte decides a bool, and any nonzero byte reads as true.
      argument.bool_value = bytes[0] != 0;
      break;
    case Foundation::EventVariant::kText:
    case Foundation::EventVariant::kText2:
      argument.kind = argument.code == Foundation::EventVariant::kText
                          ? EventArgument::Kind::kText
                          : EventArgument::Kind::kText2;
      // Only the pointer is copied, so the characters stay in the plug-in's memory.
      std::memcpy(&argument.text, bytes, sizeof argument.text);
      break;
    default:
      // Not a kind of the contract: kept as the code rather than guessed.
      argument.kind = EventArgument::Kind::kUnknown;
  }
  return argument;
}

}  // namespace

std::vector<EventArgument> ReadEventArguments(const Foundation::EventVariant* records, int count) {
  std::vector<EventArgument> arguments;
  // A null `records` gives no arguments even for a positive count; a count of zero or less also
  // gives none, because the loop never runs.
  if (records == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Read(records[i]));
  return arguments;
}

}  // namespace hostsim

/*
 * Turns plug-in activity into compact JSON lines built with JsonLine and handed to the OutputSink.
 * Each entry point first asks Wants, so no line is built for a kind that quiet mode or the sink
 * drops. It then runs BeforeLine, so that anything the hook reports lands ahead of the line that
 * triggered it.
 */
#include "tools/hostsim/recorder.h"

#include <cstdint>
#include <cstring>

namespace hostsim {
namespace {

// Writes one 16-byte event record as the host reads it: value bytes 0-7,
// kind code at bytes 8-11.
void PutRecord(JsonLine& line, const Foundation::EventVariant& record) {
  // The record is copied to raw bytes and decoded by fixed offsets rather than read through its
  // members, so the output shows what the host would read.
  unsigned char bytes[sizeof(Foundation::EventVariant)];
  std::memcpy(bytes, &record, sizeof bytes);
  std::uint32_t kind;
  std::memcpy(&kind, bytes + 8, sizeof kind);
  line.BeginObject();
  switch (kind) {
    case Foundation::EventVariant::kEmpty:
      line.Key("empty").Bool(true);
      break;
    case Foundation::EventVariant::kInt: {
      std::int32_t value;
      std::memcpy(&value, bytes, sizeof value);
      line.Key("int").Int(value);
      break;
    }
    case Foundation::EventVariant::kReal: {
      double value;
      std::memcpy(&value, bytes, sizeof value);
      line.Key("real").Real(value);
      break;
    }
    case Foundation::EventVariant::kBool:
      // Only byte 0 decides the flag: any nonzero value prints true.
      line.Key("bool").Bool(bytes[0] != 0);
      break;
    case Foundation::EventVariant::kText:
    case Foundation::EventVariant::kText2: {
      const char* text;
      // The text pointer sits in the first pointer-sized bytes of the record.
      std::memcpy(&text, bytes, sizeof text);
      line.Key(kind == Foundation::EventVariant::kText ? "text" : "text2").Text(text);
      break;
    }
    default:
      // Not a kind of the contract: show the code rather than guess.
      line.Key("kind").UInt(kind);
  }
  line.EndObject();
}

}  // namespace

void Recorder::BeforeLine() {
  // in_hook_ keeps lines written by the hook itself from calling the hook again and recursing.
  if (before_line_ && !in_hook_) {
    in_hook_ = true;
    before_line_();
    in_hook_ = false;
  }
}

void Recorder::Emit(const JsonLine& line) {
  BeforeLine();
  sink_->WriteLine(line.text());
}

void Recorder::Text(std::string_view key, const char* text) {
  if (!Wants(key)) return;
  BeforeLine();
  // When the sink takes the raw text, no JSON line is built at all.
  if (!sink_->TakeText(key, text)) sink_->WriteLine(JsonLine().BeginObject().Key(key).Text(text).EndObject().text());
}

void Recorder::Flag(std::string_view key, bool value) {
  if (!Wants(key)) return;
  Emit(JsonLine().BeginObject().Key(key).Bool(value).EndObject());
}

namespace {

// A null list prints false, which keeps it apart from an empty vector, which prints [].
void PutNames(JsonLine& line, const std::vector<std::string>* names) {
  if (names == nullptr) {
    line.Bool(false);
    return;
  }
  line.BeginArray();
  for (const std::string& name : *names) line.String(name);
  line.EndArray();
}

}  // namespace

void Recorder::NameList(std::string_view key, const char* name, std::string_view list_key,
                        const std::vector<std::string>* names) {
  if (!Wants(key)) return;
  JsonLine line;
  line.BeginObject().Key(key).Text(name).Key(list_key);
  PutNames(line, names);
  Emit(line.EndObject());
}

void Recorder::ParamNames(const std::vector<std::string>* names) {
  if (!Wants("paramNames")) return;
  JsonLine line;
  line.BeginObject().Key("paramNames");
  PutNames(line, names);
  Emit(line.EndObject());
}

void Recorder::Event(const char* name, const Foundation::EventVariant* records, int count) {
  if (Wants("event")) {
    JsonLine line;
    line.BeginObject().Key("event").Text(name).Key("args").BeginArray();
    // Null records give an empty "args" array; a count of zero or less adds nothing either.
    if (records != nullptr) {
      for (int i = 0; i < count; ++i) PutRecord(line, records[i]);
    }
    Emit(line.EndArray().EndObject());
  }
  // The error line follows the event line and is written even when events are not wanted or output
  // is quiet. With a count of 3, it reads "FirePageEvent: 3 arguments given without records".
  if (records == nullptr && count > 0) {
    Text("error", "FirePageEvent: " + std::to_string(count) + " arguments given without records");
  }
}

}  // namespace hostsim

/*
 * Reads and writes a script's host keys through one table in which each entry names a key and
 * gives its read, write and compare functions. ReadHostKeys finds each member of the JSON object
 * in the table and lets that entry's read function set the answers. ChangedHostKeys asks each
 * entry whether two sets of answers differ and writes the differing keys with their new values.
 * Plain builds an entry for a key that maps to one field, from a member pointer and a reader
 * function, and the view player, kind paths and view rectangle have their own functions.
 */
#include "tools/hostscript/host_keys.h"

#include <cstdlib>
#include <limits>
#include <string>

#include "tools/hostscript/script_values.h"

namespace hostscript {

using hostsim::HostAnswers;
namespace {

// A number for every view, or an object from view index (as text) to player.
void ReadViewPlayer(const Json::Value& value, const std::string& what, HostAnswers* answers) {
  // The two forms replace each other: a number empties the per-view table, and an object sets the
  // single player to 0.
  answers->view_player_by_view.clear();
  if (!value.isObject()) {
    answers->view_player = IntOf(value, what);
    return;
  }
  answers->view_player = 0;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string view = it.name();
    char* end = nullptr;
    // A key must be a whole decimal number in int range: "2" is accepted, while "", "2a" and " 2"
    // leave `end` short of the terminator or fail the range check and are rejected.
    const long index = std::strtol(view.c_str(), &end, 10);
    if (view.empty() || *end != '\0' || index < std::numeric_limits<int>::min() ||
        index > std::numeric_limits<int>::max()) {
      RejectLine(what + " keys must be view indexes, not \"" + view + "\"");
    }
    answers->view_player_by_view[static_cast<int>(index)] =
        IntOf(*it, "the player of view " + view);
  }
}

Json::Value WriteViewPlayer(const HostAnswers& answers) {
  // With no per-view table the single number is written, which reads back through the number
  // branch above.
  if (answers.view_player_by_view.empty()) return answers.view_player;
  Json::Value players(Json::objectValue);
  for (const auto& [view, player] : answers.view_player_by_view) {
    players[std::to_string(view)] = player;
  }
  return players;
}

bool SameViewPlayer(const HostAnswers& a, const HostAnswers& b) {
  return a.view_player == b.view_player && a.view_player_by_view == b.view_player_by_view;
}

void ReadKindPath(const Json::Value& value, const std::string& what, HostAnswers* answers) {
  // Called only for its check, so a non-object is rejected before anything is cleared.
  ObjectOf(value, what);
  // The object replaces the whole table, so kinds it does not name are dropped.
  answers->kind_path.clear();
  for (auto it = value.begin(); it != value.end(); ++it) {
    answers->kind_path[it.name()] = TextOf(*it, "the path of " + it.name());
  }
}

Json::Value WriteKindPath(const HostAnswers& answers) {
  Json::Value paths(Json::objectValue);
  for (const auto& [kind, path] : answers.kind_path) paths[kind] = path;
  return paths;
}

bool SameKindPath(const HostAnswers& a, const HostAnswers& b) { return a.kind_path == b.kind_path; }

void ReadViewRect(const Json::Value& value, const std::string& what, HostAnswers* answers) {
  answers->view_rect = RectOf(value, what);
}

Json::Value WriteViewRect(const HostAnswers& answers) {
  Json::Value sides(Json::arrayValue);
  const wpRect& rect = answers.view_rect;
  // Written as four numbers in the order left, top, right, bottom.
  for (float side : {rect.left, rect.top, rect.right, rect.bottom}) {
    sides.append(static_cast<double>(side));
  }
  return sides;
}

bool SameViewRect(const HostAnswers& a, const HostAnswers& b) {
  const wpRect& x = a.view_rect;
  const wpRect& y = b.view_rect;
  return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

// A key of one plain field, read by `read` and written as it is.
template <auto field, auto read>
void ReadField(const Json::Value& value, const std::string& what, HostAnswers* answers) {
  // `field` is a member pointer, so one instantiation serves each plain key.
  answers->*field = read(value, what);
}

template <auto field>
Json::Value WriteField(const HostAnswers& answers) {
  return answers.*field;
}

template <auto field>
bool SameField(const HostAnswers& a, const HostAnswers& b) {
  return a.*field == b.*field;
}

// One row of the key table: the JSON name and the three functions that read, write and compare
// that key.
struct HostKey {
  const char* name;
  void (*read)(const Json::Value& value, const std::string& what, HostAnswers* answers);
  Json::Value (*write)(const HostAnswers& answers);
  bool (*same)(const HostAnswers& a, const HostAnswers& b);
};

template <auto field, auto read>
constexpr HostKey Plain(const char* name) {
  return {name, ReadField<field, read>, WriteField<field>, SameField<field>};
}

using A = HostAnswers;

const HostKey kHostKeys[] = {
    Plain<&A::current_view, IntOf>("currentView"),
    {"viewPlayer", ReadViewPlayer, WriteViewPlayer, SameViewPlayer},
    Plain<&A::find_view_player, IntOf>("findViewPlayer"),
    Plain<&A::current_device, UIntOf>("currentDevice"),
    {"kindPath", ReadKindPath, WriteKindPath, SameKindPath},
    {"viewRect", ReadViewRect, WriteViewRect, SameViewRect},
    Plain<&A::display_flag, BoolOf>("displayFlag"),
    Plain<&A::display_value, IntOf>("displayValue"),
    Plain<&A::player_flag, BoolOf>("playerFlag"),
    Plain<&A::ptz_flag, BoolOf>("ptzFlag"),
    Plain<&A::view_object, BoolOf>("viewObject"),
    Plain<&A::shape_visible, BoolOf>("shapeVisible"),
    Plain<&A::analysis_shape, BoolOf>("analysisShape"),
};

}  // namespace

void ReadHostKeys(const Json::Value& keys, HostAnswers* answers) {
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    const std::string name = it.name();
    const std::string what = "\"" + name + "\"";
    const HostKey* found = nullptr;
    for (const HostKey& key : kHostKeys) {
      // The names are distinct, so at most one entry matches.
      if (name == key.name) found = &key;
    }
    // An unknown key is rejected before any reading, so its value is never looked at.
    if (found == nullptr) RejectLine("unknown host key " + what);
    found->read(*it, what, answers);
  }
}

Json::Value ChangedHostKeys(const HostAnswers& before, const HostAnswers& after) {
  Json::Value keys(Json::objectValue);
  for (const HostKey& key : kHostKeys) {
    // Only keys whose compare function reports a difference are written, so equal answers give an
    // empty object.
    if (!key.same(before, after)) keys[key.name] = key.write(after);
  }
  return keys;
}

}  // namespace hostscript

// PairTable: binds host pairs to the simulator's members and remembers them
// by name, so that a script can leave any of them unbound later.
#ifndef SHIMWELL_TOOLS_HOSTSIM_PAIR_TABLE_H_
#define SHIMWELL_TOOLS_HOSTSIM_PAIR_TABLE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/pair.h"

namespace hostsim {

class PairTable {
 public:
  // Binds pair `field` of `record` to `op` on `receiver`.  It is known as
  // "record_name.N", N its pair number, and, when `name` is given, by that name.
  template <auto op, class Record, class C, typename R, typename... A>
  void Bind(Record& record, OrvikComponentInterface::Pair<R, A...> Record::*field, C* receiver,
            std::string_view record_name, std::string_view name = {}) {
    OrvikComponentInterface::Pair<R, A...>& pair = record.*field;
    pair = fastdelegate::MakeDelegate<op>(receiver);
    entries_.push_back({std::string(name),
                        std::string(record_name) + "." + std::to_string(PairNumber(record, pair)),
                        [&pair] { pair.clear(); }});
  }

  // Leaves the pair of that name unbound; false when no pair has the name.
  [[nodiscard]] bool Unbind(std::string_view name) const {
    for (const Entry& entry : entries_) {
      if (entry.name == name || entry.numbered == name) {
        entry.clear();
        return true;
      }
    }
    return false;
  }

 private:
  // The number of `pair` within `record`: its offset counted in pairs.
  template <class Record, class P>
  static std::size_t PairNumber(const Record& record, const P& pair) {
    const auto offset =
        reinterpret_cast<const char*>(&pair) - reinterpret_cast<const char*>(&record);
    return static_cast<std::size_t>(offset) / OrvikComponentInterface::kPairSize;
  }

  struct Entry {
    std::string name;
    std::string numbered;
    std::function<void()> clear;
  };
  std::vector<Entry> entries_;
};

}  // namespace hostsim

#endif  // SHIMWELL_TOOLS_HOSTSIM_PAIR_TABLE_H_

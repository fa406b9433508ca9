// Host pairs: the (object, function) entries of the host context and of the
// interface sets.  Every pair has the layout of a delegate, so a record of
// pairs is addressed by pair number; an unbound pair has a null object.
#ifndef SHIMWELL_HOST_PAIR_H_
#define SHIMWELL_HOST_PAIR_H_

#include <cstddef>
#include <utility>

#include "runtime/delegate.h"
#include "runtime/shared_ptr.h"

namespace OrvikComponentInterface {

template <typename R, typename... Args>
using Pair = fastdelegate::Delegate<R, Args...>;

// A pair that no code of the plug-in calls; it only keeps the numbering.
using UnusedPair = Pair<void>;

// The unused pairs from number `first` up to, not including, `next`.
template <std::size_t first, std::size_t next>
using UnusedPairs = UnusedPair[next - first];

constexpr std::size_t kPairSize = sizeof(UnusedPair);

// Calls `pair` when it is bound; an unbound pair gives R's zero value.
template <typename R, typename... Params, typename... Args>
R CallPair(const Pair<R, Params...>& pair, Args&&... args) {
  if (pair.empty()) return R();
  return pair(std::forward<Args>(args)...);
}

// Calls pair `member` of `set`.  A set not held, like an unbound pair, gives
// the result type's zero value (0, false, null, a zeroed record).
template <class Set, typename R, typename... Params, typename... Args>
R CallSet(const Foundation::CSharedPtr<Set>& set, Pair<R, Params...> Set::*member, Args&&... args) {
  if (!set) return R();
  return CallPair(set.get()->*member, std::forward<Args>(args)...);
}

}  // namespace OrvikComponentInterface

// Every record numbers its pairs once, in an enum of k<field> constants
// and kPairCount, and lays its fields out from those numbers.  These assert
// that the layout agrees: `field` of `Record` sits at pair Record::k<field>,
// and the record holds Record::kPairCount pairs.
#define ORVIK_PAIR_AT(Record, field)                                                      \
  static_assert(                                                                          \
      offsetof(Record, field) == Record::k##field * ::OrvikComponentInterface::kPairSize, \
      #Record "::" #field " is not at its pair number")
#define ORVIK_PAIR_COUNT(Record)                                                             \
  static_assert(sizeof(Record) == Record::kPairCount * ::OrvikComponentInterface::kPairSize, \
                #Record " is not a whole run of its pairs")

#endif  // SHIMWELL_HOST_PAIR_H_

/*
 * Tests that MakeDelegate binds a member function to its object, that class results come back
 * whole, that delegates compare equal only on the same object and function, that clearing empties
 * them, and that each is two pointer-sized words.
 */
#include "runtime/delegate.h"

#include <string>

#include <gtest/gtest.h>

namespace fastdelegate {
namespace {

struct Rect {
  float left, top, right, bottom;
};

class Counter {
 public:
  void Add(int amount) { total += amount; }
  int Sum(int a, int b, int c, int d) { return total + a + b + c + d; }
  int Total() const { return total; }
  // Class results come back through the caller's storage.
  std::string Text(const char* prefix) { return prefix + std::to_string(total); }
  Rect Square(float side) { return Rect{0, 0, side, side}; }
  int total = 0;
};

TEST(Delegate, CallsTheBoundMemberOnItsObject) {
  Counter counter;
  FastDelegate1<int, void> add = MakeDelegate<&Counter::Add>(&counter);
  // A copy holds the same object and code address, so both calls reach one counter: 2 + 3 leaves
  // total 5.
  FastDelegate1<int, void> copy = add;
  add(2);
  copy(3);
  EXPECT_EQ(counter.total, 5);
  FastDelegate4<int, int, int, int, int> sum = MakeDelegate<&Counter::Sum>(&counter);
  // The total is still 5 from above, so 5 + 1 + 2 + 3 + 4 gives 15.
  EXPECT_EQ(sum(1, 2, 3, 4), 15);
  const Counter& constant = counter;
  // A const member binds through a const pointer and is called on a const object.
  EXPECT_EQ(MakeDelegate<&Counter::Total>(&constant)(), 5);
}

TEST(Delegate, ClassResultsArriveWhole) {
  Counter counter;
  counter.total = 42;
  FastDelegate1<const char*, std::string> text = MakeDelegate<&Counter::Text>(&counter);
  EXPECT_EQ(text("total "), "total 42");
  // Rect is a class, so the call goes through CallWithResultPointer.
  const Rect square = MakeDelegate<&Counter::Square>(&counter)(3.5f);
  EXPECT_EQ(square.right, 3.5f);
  EXPECT_EQ(square.bottom, 3.5f);
}

TEST(Delegate, EmptyMeansNullObject) {
  Counter counter;
  Counter other;
  FastDelegate1<int, void> empty;
  EXPECT_TRUE(empty.empty());
  FastDelegate1<int, void> bound = MakeDelegate<&Counter::Add>(&counter);
  EXPECT_FALSE(bound.empty());
  EXPECT_NE(empty, bound);
  // The same member bound to the same object yields the same thunk address and object, so the two
  // compare equal.
  EXPECT_EQ(bound, MakeDelegate<&Counter::Add>(&counter));
  EXPECT_NE(bound, MakeDelegate<&Counter::Add>(&other));
  bound.clear();
  EXPECT_TRUE(bound.empty());
}

// The host's pairs are an object and one code address.
TEST(Delegate, IsTwoWords) {
  EXPECT_EQ(sizeof(FastDelegate0<void>), 2 * sizeof(void*));
  EXPECT_EQ(sizeof(FastDelegate4<int, const char*, int, int, void>), 2 * sizeof(void*));
}

}  // namespace
}  // namespace fastdelegate

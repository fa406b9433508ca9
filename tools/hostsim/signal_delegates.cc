/*
 * Calls a signal delegate that the plug-in stored in a Foundation::Any. CallSignalDelegate tries
 * each supported delegate type in turn with Held, which copies the delegate out only when the
 * Any's type matches exactly. ArgReader then checks the JSON arguments against that type's
 * parameters, reads a missing trailing argument as zero, and puts the first misfit's reason in the
 * caller's error string. All arguments are read and checked before the call, so a bad argument
 * means nothing is called.
 */
#include "tools/hostsim/signal_delegates.h"

#include <cstdint>

#include "host/interface_sets.h"
#include "runtime/delegate.h"

namespace hostsim {
namespace {

// Reads the arguments of one delegate call; the first misfit is kept.
class ArgReader {
 public:
  // args_ is held by reference, so the JSON array must outlive the reader. error_ is written only
  // when an argument does not fit.
  ArgReader(const Json::Value& args, std::string* error) : args_(args), error_(error) {}

  // Each reader zeroes its output first, so an absent argument leaves a defined value and still
  // counts as success.
  bool Int(Json::ArrayIndex i, int* out) {
    *out = 0;
    if (!Has(i)) return true;
    if (!Check(args_[i].isInt(), i, "an int")) return false;
    *out = args_[i].asInt();
    return true;
  }
  bool UInt(Json::ArrayIndex i, unsigned int* out) {
    *out = 0;
    if (!Has(i)) return true;
    if (!Check(args_[i].isUInt(), i, "an unsigned int")) return false;
    *out = args_[i].asUInt();
    return true;
  }
  bool Window(Json::ArrayIndex i, HWND* out) {
    *out = nullptr;
    if (!Has(i)) return true;
    // A window handle is given as an unsigned integer of up to 64 bits and becomes a pointer
    // through uintptr_t.
    if (!Check(args_[i].isUInt64(), i, "a window handle")) return false;
    *out = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(args_[i].asUInt64()));
    return true;
  }
  bool Text(Json::ArrayIndex i, const char** out) {
    *out = "";
    if (!Has(i)) return true;
    // The text pointer points into the JSON value, so it is valid only while args lives.
    if (!Check(args_[i].isString(), i, "a text")) return false;
    *out = args_[i].asCString();
    return true;
  }
  bool Rect(Json::ArrayIndex i, wpRect* out) {
    *out = wpRect{0, 0, 0, 0};
    if (!Has(i)) return true;
    const Json::Value& r = args_[i];
    bool numbers = r.isArray() && r.size() == 4;
    // The loop stops at the first non-number, leaving numbers false.
    for (Json::ArrayIndex k = 0; numbers && k < 4; ++k) numbers = r[k].isNumeric();
    if (!Check(numbers, i, "[left, top, right, bottom]")) return false;
    *out = wpRect{r[0].asFloat(), r[1].asFloat(), r[2].asFloat(), r[3].asFloat()};
    return true;
  }
  // No arguments beyond the first `count`.
  bool AtMost(Json::ArrayIndex count) {
    // For example, AtMost(1) with [5, 6] sets "the delegate takes 1 argument(s), 2 given".
    if (args_.size() <= count) return true;
    *error_ = "the delegate takes " + std::to_string(count) + " argument(s), " +
              std::to_string(args_.size()) + " given";
    return false;
  }

 private:
  bool Has(Json::ArrayIndex i) const { return i < args_.size(); }
  bool Check(bool ok, Json::ArrayIndex i, const char* what) {
    // Positions in messages count from 1, so index 1 is reported as "argument 2".
    if (!ok) *error_ = "argument " + std::to_string(i + 1) + " is not " + what;
    return ok;
  }

  const Json::Value& args_;
  std::string* error_;
};

// The delegate held by `any` when it is of type D, copied out.
template <typename D>
bool Held(const Foundation::Any& any, D* out) {
  // The match is on the exact delegate type: a delegate with any other parameter list is not taken
  // here.
  if (any.empty() || any.type() != Foundation::TypeOf<D>()) return false;
  *out = static_cast<const Foundation::Any::Holder<D>*>(any.content)->held;
  return true;
}

}  // namespace

bool CallSignalDelegate(const Foundation::Any& any, const Json::Value& args, std::string* error) {
  ArgReader read(args, error);
  fastdelegate::FastDelegate0<void> none;
  fastdelegate::FastDelegate1<HWND, void> window;
  fastdelegate::FastDelegate1<unsigned int, void> unsigned_one;
  fastdelegate::FastDelegate1<int, void> int_one;
  fastdelegate::FastDelegate2<int, const wpRect&, void> int_rect;
  fastdelegate::FastDelegate4<int, const char*, int, int, void> int_text_int_int;
  int i0 = 0, i2 = 0, i3 = 0;
  if (Held(any, &none)) {
    // The count is checked first, so too many arguments are refused before any is read.
    if (!read.AtMost(0)) return false;
    // An empty delegate is not called, yet the call still counts as a success.
    if (!none.empty()) none();
  } else if (Held(any, &window)) {
    HWND handle;
    if (!read.AtMost(1) || !read.Window(0, &handle)) return false;
    if (!window.empty()) window(handle);
  } else if (Held(any, &unsigned_one)) {
    unsigned int value;
    if (!read.AtMost(1) || !read.UInt(0, &value)) return false;
    if (!unsigned_one.empty()) unsigned_one(value);
  } else if (Held(any, &int_one)) {
    if (!read.AtMost(1) || !read.Int(0, &i0)) return false;
    if (!int_one.empty()) int_one(i0);
  } else if (Held(any, &int_rect)) {
    wpRect rect;
    // The rectangle is the second argument. When it is missing, it is {0, 0, 0, 0}.
    if (!read.AtMost(2) || !read.Int(0, &i0) || !read.Rect(1, &rect)) return false;
    if (!int_rect.empty()) int_rect(i0, rect);
  } else if (Held(any, &int_text_int_int)) {
    const char* text;
    if (!read.AtMost(4) || !read.Int(0, &i0) || !read.Text(1, &text) || !read.Int(2, &i2) ||
        !read.Int(3, &i3)) {
      return false;
    }
    if (!int_text_int_int.empty()) int_text_int_int(i0, text, i2, i3);
  } else {
    *error = any.empty() ? "the connection holds no delegate"
                         : std::string("the connection holds an unknown type ") +
                               any.type().decorated_name();
    // Reached when the Any is empty or holds none of the types above. In the second case the
    // message gives the type's decorated name.
    return false;
  }
  return true;
}

}  // namespace hostsim

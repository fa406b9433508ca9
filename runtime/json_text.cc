#include "runtime/json_text.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>

#include <json/reader.h>
#include <json/value.h>

namespace Foundation {
namespace {

// Arrays of more elements, or whose one-line form would reach the right
// margin, are written one element per line.
constexpr Json::ArrayIndex kMaxInlineElements = 24;
constexpr std::size_t kRightMargin = 74;
constexpr std::size_t kIndentWidth = 3;

void AppendQuoted(const char* begin, const char* end, std::string* out) {
  out->push_back('"');
  const char* run = begin;
  for (const char* p = begin; p != end; ++p) {
    char escaped;
    switch (*p) {
      case '"':
        escaped = '"';
        break;
      case '\\':
        escaped = '\\';
        break;
      case '/':
        escaped = '/';
        break;
      case '\b':
        escaped = 'b';
        break;
      case '\f':
        escaped = 'f';
        break;
      case '\n':
        escaped = 'n';
        break;
      case '\r':
        escaped = 'r';
        break;
      case '\t':
        escaped = 't';
        break;
      case '\0':
        // Every other byte stands as it is, but a NUL would end the text
        // for a reader that takes it as a C string (the host, the page).
        out->append(run, p);
        out->append("\\u0000");
        run = p + 1;
        continue;
      default:
        continue;
    }
    out->append(run, p);
    out->push_back('\\');
    out->push_back(escaped);
    run = p + 1;
  }
  out->append(run, end);
  out->push_back('"');
}

template <typename Integer>
void AppendInteger(Integer value, std::string* out) {
  char digits[24];
  out->append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "%#.16g", then trailing zeros after the point dropped down to one digit.
// Exponent forms, infinities and NaN stay as printed.
void AppendReal(double value, std::string* out) {
  char text[40];
  int printed = std::snprintf(text, sizeof text, "%#.16g", value);
  if (printed <= 0) return;
  std::size_t length = static_cast<std::size_t>(printed);
  // A locale may print another decimal point; JSON needs '.'.
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == ',') text[i] = '.';
  }
  const char* point = static_cast<const char*>(std::memchr(text, '.', length));
  if (point == nullptr || std::memchr(text, 'e', length) != nullptr) {
    out->append(text, length);
    return;
  }
  const std::size_t first_decimal = static_cast<std::size_t>(point - text) + 1;
  while (length > first_decimal + 1 && text[length - 1] == '0') --length;
  out->append(text, length);
  if (length == first_decimal) out->push_back('0');
}

// Writes null, numbers, booleans and strings; false for arrays and objects.
bool AppendScalar(const Json::Value& value, std::string* out) {
  switch (value.type()) {
    case Json::nullValue:
      out->append("null");
      return true;
    case Json::intValue:
      AppendInteger(value.asLargestInt(), out);
      return true;
    case Json::uintValue:
      AppendInteger(value.asLargestUInt(), out);
      return true;
    case Json::realValue:
      AppendReal(value.asDouble(), out);
      return true;
    case Json::booleanValue:
      out->append(value.asBool() ? "true" : "false");
      return true;
    case Json::stringValue: {
      const char* begin = nullptr;
      const char* end = nullptr;
      value.getString(&begin, &end);
      AppendQuoted(begin, end, out);
      return true;
    }
    case Json::arrayValue:
    case Json::objectValue:
      break;
  }
  return false;
}

void AppendMemberName(const Json::ValueConstIterator& member, std::string* out) {
  const char* end = nullptr;
  const char* begin = member.memberName(&end);
  AppendQuoted(begin, end, out);
  out->append(" : ");
}

bool IsNonEmptyContainer(const Json::Value& value) {
  return (value.isArray() || value.isObject()) && !value.empty();
}

// One line: "{ " members joined by ", " then " }", arrays likewise in
// square brackets.
void WriteCompact(const Json::Value& value, std::string* out) {
  if (AppendScalar(value, out)) return;
  if (value.empty()) {
    out->append(value.isArray() ? "[]" : "{}");
    return;
  }
  const bool object = value.isObject();
  out->append(object ? "{ " : "[ ");
  const auto end = value.end();
  bool first = true;
  for (auto element = value.begin(); element != end; ++element, first = false) {
    if (!first) out->append(", ");
    if (object) AppendMemberName(element, out);
    WriteCompact(*element, out);
  }
  out->append(object ? " }" : " ]");
}

class StyledWriter {
 public:
  explicit StyledWriter(std::string* out) : out_(out) {}

  // Writes `value` from the current position; its inner lines are indented
  // one level deeper than `depth`.
  void Write(const Json::Value& value, std::size_t depth) {
    if (!IsNonEmptyContainer(value)) {
      WriteCompact(value, out_);  // scalars and {} and [] read the same in both forms
    } else if (value.isObject() || !TryInlineArray(value)) {
      WriteLines(value, depth);
    }
  }

 private:
  void NewLine(std::size_t depth) {
    out_->push_back('\n');
    out_->append(depth * kIndentWidth, ' ');
  }

  // Writes "[ a, b ]" when the array is short and flat enough; otherwise
  // leaves the text as it was and returns false.
  bool TryInlineArray(const Json::Value& value) {
    if (value.size() > kMaxInlineElements) return false;
    for (const Json::Value& element : value) {
      if (IsNonEmptyContainer(element)) return false;
    }
    // A flat array's one-line form is its compact form.
    const std::size_t start = out_->size();
    WriteCompact(value, out_);
    if (out_->size() - start < kRightMargin) return true;
    out_->resize(start);
    return false;
  }

  // One member or element per line, one level deeper than the brackets.
  void WriteLines(const Json::Value& value, std::size_t depth) {
    const bool object = value.isObject();
    out_->push_back(object ? '{' : '[');
    const auto end = value.end();
    bool first = true;
    for (auto element = value.begin(); element != end; ++element, first = false) {
      if (!first) out_->push_back(',');
      NewLine(depth + 1);
      if (object) AppendMemberName(element, out_);
      Write(*element, depth + 1);
    }
    NewLine(depth);
    out_->push_back(object ? '}' : ']');
  }

  std::string* out_;
};

}  // namespace

std::string WriteStyled(const Json::Value& value) {
  std::string text;
  text.reserve(256);
  StyledWriter(&text).Write(value, 0);
  text.push_back('\n');
  return text;
}

std::string WriteCompactSpaced(const Json::Value& value) {
  std::string text;
  text.reserve(128);
  WriteCompact(value, &text);
  text.push_back('\n');
  return text;
}

namespace {

// Texts are read by JsonCpp's original reader with all its features: it
// takes comments and ignores whatever follows the first complete value, but
// refuses trailing commas, a leading "+" on a number and a byte-order mark,
// which the newer CharReader accepts whatever its settings ("+1" always).
// Hosts, pages and devices were written against the original reader, so a
// text it refuses must not run anything here either.
//
// Making a reader allocates its two stacks, which costs more than reading a
// short text, so one reader is kept for the next text.  The plug-in keeps no
// locks and a host may call it from more than one thread: a caller takes the
// kept reader if it is there and makes its own otherwise, and gives it back
// if the place is still empty.
class KeptReader {
 public:
  ~KeptReader() { delete kept_.exchange(nullptr); }

  std::unique_ptr<Json::Reader> Take() {
    Json::Reader* reader = kept_.exchange(nullptr, std::memory_order_acquire);
    return std::unique_ptr<Json::Reader>(reader != nullptr ? reader : new Json::Reader);
  }
  void GiveBack(std::unique_ptr<Json::Reader> reader) {
    Json::Reader* empty = nullptr;
    if (kept_.compare_exchange_strong(empty, reader.get(), std::memory_order_release)) {
      reader.release();
    }
  }

 private:
  std::atomic<Json::Reader*> kept_{nullptr};
};

KeptReader& Readers() {
  static KeptReader readers;
  return readers;
}

bool ParseWithReader(const char* begin, const char* end, Json::Value* value,
                     bool collect_comments) {
  // The reader throws rather than fail on nesting deeper than its stack
  // limit; such a text does not parse, like any other.  Each parse starts
  // the reader afresh, so it can be kept after either.
  std::unique_ptr<Json::Reader> reader;
  bool parsed = false;
  try {
    reader = Readers().Take();
    parsed = reader->parse(begin, end, *value, collect_comments);
  } catch (const std::exception&) {
    parsed = false;
  }
  if (reader) Readers().GiveBack(std::move(reader));
  return parsed;
}

}  // namespace

bool ReadJson(const char* begin, const char* end, Json::Value* value, bool collect_comments) {
  return ParseWithReader(begin, end, value, collect_comments);
}

bool ReadJson(std::string_view text, Json::Value* value, bool collect_comments) {
  return ReadJson(text.data(), text.data() + text.size(), value, collect_comments);
}

bool ReadJson(const char* text, Json::Value* value, bool collect_comments) {
  if (text == nullptr) return false;
  return ReadJson(text, text + std::strlen(text), value, collect_comments);
}

}  // namespace Foundation

// The few C++ runtime types the test host names, declared as the Windows
// compiler's runtime declares them: the program has no C++ library of its
// own.  The type_info members come from msvcrt.dll; the exception classes
// are only caught and read, never made here.
#ifndef SHIMWELL_TOOLS_ABI_HOST_CXX_RUNTIME_H_
#define SHIMWELL_TOOLS_ABI_HOST_CXX_RUNTIME_H_

// Layout: table pointer, a spare pointer (msvcrt caches the undecorated name
// there), then the decorated name ".?AV...", NUL-terminated.
class type_info {
 public:
  virtual ~type_info();
  // Compare by decorated name, as msvcrt does.
  int operator==(const type_info& other) const;
  int operator!=(const type_info& other) const;
  // The undecorated name, e.g. "struct OrvikComponentInterface::IAdaptorSet".
  const char* name() const;
  const char* raw_name() const;

 private:
  mutable void* spare_;
  char decorated_name_[1];
};

// The decorated name stored in a type record, read from the record itself.
inline const char* StoredDecoratedName(const type_info& type) {
  return reinterpret_cast<const char*>(&type) + 2 * sizeof(void*);
}

namespace std {

using ::type_info;

class exception {
 public:
  exception();
  virtual ~exception();
  virtual const char* what() const;

 private:
  const char* what_;
  bool do_free_;
};

class bad_cast : public exception {
 public:
  bad_cast();
  ~bad_cast() override;
};

}  // namespace std

#endif  // SHIMWELL_TOOLS_ABI_HOST_CXX_RUNTIME_H_

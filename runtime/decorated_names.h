// The Windows compiler's decorated names of every type whose identity crosses
// the host boundary: the values the plug-in puts into an Any or casts one to,
// and the exception the host catches.  The host compares type identities by
// these names, so each must be exactly the name that compiler gives the type.
//
// SHIMWELL_DECORATED_NAMES(X) expands X(name, type) once per type; the type
// comes last because it may contain commas.  The header declares nothing:
// whoever expands the list has the types declared.  The plug-in's runtime
// builds its type records from it; the test host compiled with that compiler
// checks every name against its own `typeid`.
#ifndef SHIMWELL_RUNTIME_DECORATED_NAMES_H_
#define SHIMWELL_RUNTIME_DECORATED_NAMES_H_

// Pointers and references are decorated with the pointer width.
#if __SIZEOF_POINTER__ == 8 || defined(_WIN64)
#define SHIMWELL_DN_PTR "PEA"
#define SHIMWELL_DN_CONST_PTR "PEB"
#define SHIMWELL_DN_CONST_REF "AEB"
#else
#define SHIMWELL_DN_PTR "PA"
#define SHIMWELL_DN_CONST_PTR "PB"
#define SHIMWELL_DN_CONST_REF "AB"
#endif

#define SHIMWELL_DN_SHARED(inner) ".?AV?$CSharedPtr@" inner "@@@Foundation@@"
#define SHIMWELL_DN_ADAPTER(name) SHIMWELL_DN_SHARED("V" name "@Shimwell")
#define SHIMWELL_DN_SET(name) SHIMWELL_DN_SHARED("U" name "@OrvikComponentInterface")
#define SHIMWELL_DN_DELEGATE(arity, args) ".?AV?$FastDelegate" arity "@" args "@fastdelegate@@"

// clang-format off
#define SHIMWELL_DECORATED_NAMES(X)                                                         \
  /* Protocol2 results. */                                                                  \
  X("._N", bool)                                                                            \
  X(".H", int)                                                                              \
  X(".I", unsigned int)                                                                     \
  X(".N", double)                                                                           \
  X(".?AV?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@", std::string)       \
  X(".?AVValue@Json@@", Json::Value)                                                        \
  /* The adapters, as registered with the host. */                                          \
  X(SHIMWELL_DN_ADAPTER("CShimwell"), Foundation::CSharedPtr<Shimwell::CShimwell>)          \
  X(SHIMWELL_DN_ADAPTER("CPlayback"), Foundation::CSharedPtr<Shimwell::CPlayback>)          \
  X(SHIMWELL_DN_ADAPTER("CRegionClip"), Foundation::CSharedPtr<Shimwell::CRegionClip>)      \
  X(SHIMWELL_DN_ADAPTER("CVideoAnalyse"), Foundation::CSharedPtr<Shimwell::CVideoAnalyse>)  \
  /* The interface sets, as the host returns them. */                                       \
  X(SHIMWELL_DN_SET("IMultiNodeDisplayMgrSet"),                                             \
    Foundation::CSharedPtr<OrvikComponentInterface::IMultiNodeDisplayMgrSet>)               \
  X(SHIMWELL_DN_SET("IPlayerMgrSet"), Foundation::CSharedPtr<OrvikComponentInterface::IPlayerMgrSet>) \
  X(SHIMWELL_DN_SET("IDeviceManagerSet"),                                                   \
    Foundation::CSharedPtr<OrvikComponentInterface::IDeviceManagerSet>)                     \
  X(SHIMWELL_DN_SET("IAdaptorSet"), Foundation::CSharedPtr<OrvikComponentInterface::IAdaptorSet>) \
  X(SHIMWELL_DN_SET("ICustomerInfoSet"),                                                    \
    Foundation::CSharedPtr<OrvikComponentInterface::ICustomerInfoSet>)                      \
  X(SHIMWELL_DN_SET("IPTZLocateSet"), Foundation::CSharedPtr<OrvikComponentInterface::IPTZLocateSet>) \
  X(SHIMWELL_DN_SET("ITimerSet"), Foundation::CSharedPtr<OrvikComponentInterface::ITimerSet>) \
  X(SHIMWELL_DN_SET("IVideoAnalysisShapeFactorySet"),                                       \
    Foundation::CSharedPtr<OrvikComponentInterface::IVideoAnalysisShapeFactorySet>)         \
  /* Signal handlers, as connected with the host. */                                        \
  X(SHIMWELL_DN_DELEGATE("0", "X"), fastdelegate::FastDelegate0<void>)                      \
  X(SHIMWELL_DN_DELEGATE("1", SHIMWELL_DN_PTR "UHWND__@@X"), fastdelegate::FastDelegate1<HWND, void>) \
  X(SHIMWELL_DN_DELEGATE("1", "IX"), fastdelegate::FastDelegate1<unsigned int, void>)       \
  X(SHIMWELL_DN_DELEGATE("1", "HX"), fastdelegate::FastDelegate1<int, void>)                \
  X(SHIMWELL_DN_DELEGATE("2", "H" SHIMWELL_DN_CONST_REF "UwpRect@@X"),                      \
    fastdelegate::FastDelegate2<int, const wpRect&, void>)                                  \
  X(SHIMWELL_DN_DELEGATE("4", "H" SHIMWELL_DN_CONST_PTR "DHHX"),                            \
    fastdelegate::FastDelegate4<int, const char*, int, int, void>)                          \
  /* "bad cast" as the host catches it. */                                                  \
  X(".?AVbad_cast@std@@", std::bad_cast)                                                    \
  X(".?AVexception@std@@", std::exception)
// clang-format on

#endif  // SHIMWELL_RUNTIME_DECORATED_NAMES_H_

# 32-bit Windows (the deliverables' platform) with mingw-w64.  Its programs,
# tests included, run under wine32 through the cross-compiling emulator where
# the kernel runs 32-bit programs; elsewhere they are compiled, linked and
# inspected only.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SHIMWELL_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

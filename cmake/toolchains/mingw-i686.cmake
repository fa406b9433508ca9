# 32-bit Windows (the deliverables' platform) with mingw-w64.  Its programs,
# tests included, run through the cross-compiling emulator: under wine32
# where the kernel runs 32-bit programs, elsewhere under wine's 32-bit
# loader emulated by qemu-i386 (tools/windows/wine-run).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SHIMWELL_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

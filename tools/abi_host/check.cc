/*
 * Prints one line per check and ends the process with the failure exit status at the first
 * mismatch, so a run stops at the first check that fails. CheckInt and CheckText print both the
 * expected and the actual value. Texts are written on one line, with newlines, quotes and
 * backslashes escaped.
 */
#include "tools/abi_host/check.h"

#include "platform/exit_status.h"
#include "tools/abi_host/runtime_shims.h"

namespace {

void Pass(const char* what) {
  Print("ok   ");
  Print(what);
  Print("\n");
}

// A text on one line, line breaks and quotes escaped, so that a failure shows
// every byte that differs.
void PrintQuoted(const char* text) {
  if (text == nullptr) {
    Print("null");
    return;
  }
  Print("\"");
  // A one-character text whose second byte stays zero as its terminator, so each character of the
  // input is printed by itself.
  char one[2] = {0, 0};
  for (; *text != '\0'; ++text) {
    if (*text == '\n') {
      Print("\\n");
    } else if (*text == '"' || *text == '\\') {
      one[0] = *text;
      Print("\\");
      Print(one);
    } else {
      one[0] = *text;
      Print(one);
    }
  }
  Print("\"");
}

}  // namespace

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
  Pass(what);
}

void CheckInt(long actual, long expected, const char* what) {
  if (actual == expected) return Pass(what);
  Print("FAIL ");
  Print(what);
  Print(": expected ");
  PrintInt(expected);
  Print(", got ");
  PrintInt(actual);
  Print("\n");
  ExitProcess(Platform::kExitFailure);
}

void CheckText(const char* actual, const char* expected, const char* what) {
  if (TextEquals(actual, expected)) return Pass(what);
  Print("FAIL ");
  Print(what);
  Print("\n  expected ");
  PrintQuoted(expected);
  Print("\n  got      ");
  PrintQuoted(actual);
  Print("\n");
  ExitProcess(Platform::kExitFailure);
}

const char* WithSubject(const char* subject, const char* what) {
  static char text[512];
  SizeT at = 0;
  const char* parts[] = {subject, ": ", what};
  for (const char* part : parts) {
    // Copying stops at 511 bytes, which leaves room for the terminator written below; longer
    // subjects are cut. The buffer is static, so each call overwrites the text the previous call
    // returned.
    for (; *part != '\0' && at < sizeof(text) - 1; ++part) text[at++] = *part;
  }
  text[at] = '\0';
  return text;
}

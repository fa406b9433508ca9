// Checks that print one line each: "ok   <what>", or "FAIL <what>" with the
// difference, after which the process ends with exit code 1.
#ifndef SHIMWELL_TOOLS_ABI_HOST_CHECK_H_
#define SHIMWELL_TOOLS_ABI_HOST_CHECK_H_

void Check(bool condition, const char* what);
void CheckInt(long actual, long expected, const char* what);
// Null is shown as null and equals only null.
void CheckText(const char* actual, const char* expected, const char* what);

// "<subject>: <what>" in a buffer that the next call reuses, for checks
// repeated over a list.
const char* WithSubject(const char* subject, const char* what);

#endif  // SHIMWELL_TOOLS_ABI_HOST_CHECK_H_

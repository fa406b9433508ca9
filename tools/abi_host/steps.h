// The steps of the scenario, in the order the host runs them.  Each prints
// its checks and ends the process on the first failure.
#ifndef SHIMWELL_TOOLS_ABI_HOST_STEPS_H_
#define SHIMWELL_TOOLS_ABI_HOST_STEPS_H_

#include "tools/abi_host/host.h"

// Page methods through their tables: a login, then an unguarded method whose
// empty reply ends in "bad cast", caught by the host, which goes on.
void CheckPageMethods(Host& host);

// Inbound Protocol2 events through the adaptor set's pair 0, arriving as
// page events whose arguments are checked record by record.
void CheckInboundEvents(Host& host);

// Signals whose delegates take arguments: an int, a wpRect, an unsigned int
// and four arguments with a text.
void CheckSignalsWithArguments(Host& host);

#endif  // SHIMWELL_TOOLS_ABI_HOST_STEPS_H_

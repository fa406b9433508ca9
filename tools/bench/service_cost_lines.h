// What one page's costly but bounded requests do to another page of the
// running service: the other page's longest call while one page imports a
// settings file of many tiny values, while 64 readers hold a large data
// file without reading it, and while one page sends messages of many
// values back to back, each against the same page's longest call on an
// idle service.
#ifndef SHIMWELL_TOOLS_BENCH_SERVICE_COST_LINES_H_
#define SHIMWELL_TOOLS_BENCH_SERVICE_COST_LINES_H_

#include <chrono>

#include <json/value.h>

namespace bench {

class ServiceProcess;

// Adds the lines to `lines`, each load and its floor run for `window`, in
// `service`, a launcher of their own.
void CostLines(ServiceProcess& service, std::chrono::milliseconds window, Json::Value* lines);

}  // namespace bench

#endif  // SHIMWELL_TOOLS_BENCH_SERVICE_COST_LINES_H_

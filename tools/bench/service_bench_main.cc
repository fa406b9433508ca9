// shimwell-bench-service: the running launcher with the service, measured
// from a client process over loopback WebSockets.
//
//   shimwell-bench-service LAUNCHER OUTPUT_JSON
//
// Round trips: page calls (through the service, the plug-in and the
// simulated device and back) against the service's bare echo on the same
// server stack, over one connection and over eight, interleaved
// repetitions, medians of each run's calls per second, p50 and p99.
// Stored shapes: one page's trivial call before and after it stored as many
// analysis shapes as the device keeps.
// Busy page: the view state pushed to a page that stores 128 large shapes,
// the CPU time it costs, and another page's trivial call meanwhile.
// Memory: the process's resident memory idle, with one open page session
// and with fifty.  Cost: another page's longest call while one page's
// costly requests run (service_cost_lines.h).  Every run is bounded in calls and in time, and a
// watchdog ends the launcher when the whole takes too long.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <json/writer.h>

#include "platform/exit_status.h"
#include "tools/bench/bench_client.h"
#include "tools/bench/service_cost_lines.h"
#include "tools/bench/service_process.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

long Setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? value : fallback;
}

// Calls `expire` unless it is destroyed within `patience`.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds patience, std::function<void()> expire)
      : thread_([this, patience, expire = std::move(expire)] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!finished_.wait_for(lock, patience, [this] { return done_; })) expire();
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    finished_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::thread thread_;
};

struct RunFigures {
  double calls_per_second = 0;
  double p50_us = 0;
  double p99_us = 0;
};

double Percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0;
  const auto at =
      values.begin() + static_cast<long>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

// `calls` round trips on each of `connections` connections at once, each
// stopping early at `limit`.
RunFigures RoundTrips(int port, const char* path, int connections, int calls,
                      Clock::duration limit) {
  const bool page = std::string(path) == "/plugin";
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < connections; ++i) {
    clients.push_back(std::make_unique<Client>(port, path));
    if (page) clients.back()->OpenSession();
    for (int warm = 0; warm < 20; ++warm) clients.back()->Call(kMethod, kParams);
  }
  std::vector<std::vector<double>> latencies(clients.size());
  std::vector<std::thread> threads;
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + limit;
  for (std::size_t i = 0; i < clients.size(); ++i) {
    threads.emplace_back([&, i] {
      latencies[i].reserve(static_cast<std::size_t>(calls));
      for (int call = 0; call < calls && Clock::now() < deadline; ++call) {
        const Clock::time_point sent = Clock::now();
        clients[i]->Call(kMethod, kParams);
        latencies[i].push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (const std::vector<double>& some : latencies) all.insert(all.end(), some.begin(), some.end());
  RunFigures figures;
  figures.calls_per_second = static_cast<double>(all.size()) / seconds;
  figures.p50_us = Percentile(all, 0.50);
  figures.p99_us = Percentile(all, 0.99);
  return figures;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// A line of the table: our figure, its floor and which way is better.
Json::Value Line(double ours, double floor, const char* unit, double goal, bool higher_is_better) {
  Json::Value line;
  line["ours"] = ours;
  line["floor"] = floor;
  line["unit"] = unit;
  line["goal"] = goal;
  line["higher_is_better"] = higher_is_better;
  return line;
}

void RoundTripLines(int port, Json::Value* lines) {
  const int repetitions = static_cast<int>(Setting("E2E_REPETITIONS", 5));
  const auto limit = std::chrono::seconds(Setting("E2E_RUN_SECONDS", 5));
  for (const int connections : {1, 8}) {
    const int calls = static_cast<int>(Setting("E2E_CALLS", 4000)) / connections;
    // [echo, page, echo through the main thread]
    std::vector<double> rate[3], p50[3], p99[3];
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      int side = 0;
      for (const char* path : {"/echo", "/plugin", "/echo-main"}) {
        const RunFigures figures = RoundTrips(port, path, connections, calls, limit);
        rate[side].push_back(figures.calls_per_second);
        p50[side].push_back(figures.p50_us);
        p99[side].push_back(figures.p99_us);
        ++side;
      }
    }
    const std::string name =
        "e2e/" + std::to_string(connections) + (connections == 1 ? "conn" : "conns");
    // Goals: at least half the echo's rate, p99 at most twice the echo's.
    (*lines)[name + "/calls_per_s"] = Line(Median(rate[1]), Median(rate[0]), "1/s", 0.5, true);
    (*lines)[name + "/p50_us"] = Line(Median(p50[1]), Median(p50[0]), "us", 0, false);
    (*lines)[name + "/p99_us"] = Line(Median(p99[1]), Median(p99[0]), "us", 2.0, false);
    // What the two hand-overs to the main thread and back cost alone.
    (*lines)[name + "/main_echo/calls_per_s"] =
        Line(Median(rate[2]), Median(rate[0]), "1/s", 0, true);
    (*lines)[name + "/main_echo/p50_us"] = Line(Median(p50[2]), Median(p50[0]), "us", 0, false);
    (*lines)[name + "/main_echo/p99_us"] = Line(Median(p99[2]), Median(p99[0]), "us", 0, false);
  }
}

// Stores 128 analysis shapes (the device's count) whose data carry a note of
// `note_bytes`; returns how many the device kept.
int StoreShapes(Client& page, std::size_t note_bytes) {
  page.Call("EnableVideoAnalyseModule", R"({"flag": true})");
  const std::string data = tools::CompactJson(Json::Value(
      R"({"Rect": [[10, 20], [300, 200]], "Note": ")" + std::string(note_bytes, 'n') + "\"}"));
  const std::string shape = R"({"winID": 0, "eventName": "Cross", "shapeType": "Rect",)"
                            R"( "makedName": "Rect", "param": "", "data": )" +
                            data + "}";
  int stored = 0;
  for (int i = 0; i < 128; ++i) {
    const Json::Value answer = page.Call("CreateMainVideoAnalyseShape", shape);
    stored += answer["result"].isInt() && answer["result"].asInt() > 0 ? 1 : 0;
  }
  return stored;
}

// The trivial call's rate on one page, before and after the page filled the
// device with as many analysis shapes of as much data as it keeps: what the
// service does after each message must not grow with what is stored.
void StoredShapesLines(int port, Json::Value* lines) {
  const int calls = static_cast<int>(Setting("E2E_CALLS", 4000));
  const int repetitions = static_cast<int>(Setting("E2E_REPETITIONS", 5));
  Client page(port, "/plugin");
  page.OpenSession();
  auto rate = [&] {
    const int per_run = std::max(1, calls / repetitions);
    std::vector<double> rates;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      const Clock::time_point start = Clock::now();
      for (int call = 0; call < per_run; ++call) page.Call(kMethod, kParams);
      rates.push_back(static_cast<double>(per_run) /
                      std::chrono::duration<double>(Clock::now() - start).count());
    }
    return Median(rates);
  };
  const double before = rate();
  // Shapes of about 48 KiB each, up to the device's count of 128.
  if (StoreShapes(page, 48 * 1024) == 0) throw std::runtime_error("no analysis shape was stored");
  const double after = rate();
  // Goal: a trivial call keeps at least 80% of its rate.
  (*lines)["stored_shapes/calls_per_s"] = Line(after, before, "1/s", 0.8, true);
}

// Today's figures of the busy page's session, measured on the code that
// pushed the whole view state after every change (see README): the bench
// prints ours against them.
constexpr double kBusyPageReferenceBytes = 440943379;
constexpr double kBusyPageReferenceCpuMs = 6770;
constexpr double kBusyPageReferenceKiB = 47328;
constexpr double kBusyPageReferenceOtherP50Us = 113;
constexpr double kBusyPageReferenceOtherMaxUs = 298600;

// One page stores 128 analysis shapes of about 53 KB each while another
// page makes a trivial call over and over: the view state pushed to the
// busy page, the service's CPU time and memory growth over its run, and how
// long the other page's call took meanwhile.
void BusyPageLines(ServiceProcess& service, Json::Value* lines) {
  Client other(service.port(), "/plugin");
  other.OpenSession();
  Client busy(service.port(), "/plugin");
  busy.OpenSession();
  const long resident_before = service.ResidentKiB();
  const double cpu_before = service.CpuSeconds();
  const std::size_t bytes_before = busy.view_state_bytes();
  std::atomic<bool> done{false};
  std::vector<double> other_us;
  std::thread other_page([&] {
    // A launcher the watchdog ended closes the connection; the busy page's
    // own call then fails too and says so.
    try {
      while (!done) {
        const Clock::time_point sent = Clock::now();
        other.Call("SetVideoWndNum", R"({"num": 4})");
        other_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
      }
    } catch (const std::exception&) {
    }
  });
  int stored = 0;
  try {
    stored = StoreShapes(busy, 52 * 1024);
    // The last shape's view state comes after its answer: a last trivial
    // call collects it.
    busy.Call(kMethod, kParams);
  } catch (const std::exception&) {
    done = true;
    other_page.join();
    throw;
  }
  done = true;
  other_page.join();
  if (stored != 128) throw std::runtime_error("the busy page stored " + std::to_string(stored));
  const double bytes = static_cast<double>(busy.view_state_bytes() - bytes_before);
  (*lines)["busy_page/view_state_bytes"] = Line(bytes, kBusyPageReferenceBytes, "B", 0.05, false);
  (*lines)["busy_page/cpu_ms"] =
      Line(1000 * (service.CpuSeconds() - cpu_before), kBusyPageReferenceCpuMs, "ms", 0.25, false);
  (*lines)["busy_page/resident_growth_kib"] =
      Line(static_cast<double>(service.ResidentKiB() - resident_before), kBusyPageReferenceKiB,
           "KiB", 0, false);
  (*lines)["busy_page/other_call_p50_us"] =
      Line(Percentile(other_us, 0.5), kBusyPageReferenceOtherP50Us, "us", 0, false);
  (*lines)["busy_page/other_call_max_us"] =
      Line(Percentile(other_us, 1.0), kBusyPageReferenceOtherMaxUs, "us", 0, false);
}

// Resident memory idle and per open page session, with one and fifty.
void MemoryLines(ServiceProcess& service, Json::Value* lines) {
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long idle = service.ResidentKiB();
  (*lines)["memory/idle_kib"] = Line(static_cast<double>(idle), -1, "KiB", 16 * 1024, false);
  std::vector<std::unique_ptr<Client>> pages;
  for (const std::size_t sessions : {std::size_t{1}, std::size_t{50}}) {
    while (pages.size() < sessions) {
      pages.push_back(std::make_unique<Client>(service.port(), "/plugin"));
      pages.back()->OpenSession();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double growth =
        static_cast<double>(service.ResidentKiB() - idle) / static_cast<double>(sessions);
    (*lines)["memory/per_session_kib/" + std::to_string(sessions)] =
        Line(growth, -1, "KiB", 1024, false);
  }
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shimwell-bench-service LAUNCHER OUTPUT_JSON\n");
    return Platform::kExitUsage;
  }
  try {
    Json::Value lines(Json::objectValue);
    {
      // The memory figures come from a fresh process, before any round trip.
      bench::ServiceProcess service(argv[1], {{"FERROWYN_MAX_CONNECTIONS", "64"}},
                                    std::chrono::seconds(20));
      bench::MemoryLines(service, &lines);
    }
    bench::ServiceProcess service(argv[1], {{"FERROWYN_MAX_CONNECTIONS", "64"}},
                                  std::chrono::seconds(20));
    // Past its time the launcher is killed, and every blocked client sees
    // its connection end.
    const bench::Watchdog watchdog(std::chrono::seconds(bench::Setting("E2E_TOTAL_SECONDS", 300)),
                                   [&service] { service.Kill(); });
    bench::RoundTripLines(service.port(), &lines);
    bench::StoredShapesLines(service.port(), &lines);
    {
      // A fresh process, so that its CPU time and memory are the busy page's.
      bench::ServiceProcess busy(argv[1], {}, std::chrono::seconds(20));
      const bench::Watchdog busy_watchdog(
          std::chrono::seconds(bench::Setting("E2E_TOTAL_SECONDS", 300)), [&busy] { busy.Kill(); });
      bench::BusyPageLines(busy, &lines);
    }
    {
      bench::ServiceProcess costly(argv[1], {}, std::chrono::seconds(20));
      const bench::Watchdog costly_watchdog(
          std::chrono::seconds(bench::Setting("E2E_TOTAL_SECONDS", 300)),
          [&costly] { costly.Kill(); });
      bench::CostLines(costly, std::chrono::seconds(bench::Setting("E2E_RUN_SECONDS", 5)), &lines);
    }
    std::ofstream out(argv[2]);
    out << Json::StyledWriter().write(lines);
    return out ? Platform::kExitSuccess : Platform::kExitFailure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "shimwell-bench-service: %s\n", error.what());
    return Platform::kExitFailure;
  }
}

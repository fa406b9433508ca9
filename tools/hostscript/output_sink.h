// Where the printed lines of the host simulator go: standard output for the
// tool, a list for tests.
#ifndef SHIMWELL_TOOLS_HOSTSCRIPT_OUTPUT_SINK_H_
#define SHIMWELL_TOOLS_HOSTSCRIPT_OUTPUT_SINK_H_

#include <cstdio>
#include <string>
#include <vector>

namespace hostscript {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // One compact JSON object, without the line feed.
  virtual void WriteLine(const std::string& line) = 0;
};

// Writes each line and a line feed to a stream, flushed at once so that the
// output stands complete up to the last thing that happened.
class StreamSink final : public OutputSink {
 public:
  explicit StreamSink(std::FILE* stream) : stream_(stream) {}
  void WriteLine(const std::string& line) override {
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
  }

 private:
  std::FILE* stream_;
};

// Keeps the lines, for tests.
class LineListSink final : public OutputSink {
 public:
  void WriteLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

}  // namespace hostscript

#endif  // SHIMWELL_TOOLS_HOSTSCRIPT_OUTPUT_SINK_H_

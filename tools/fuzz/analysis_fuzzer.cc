// The video analysis adapter's translation between the page's and the
// service's shape vocabulary: a main shape and a sub-shape created from
// fuzzed names and data, a fuzzed configuration read back, and a fuzzed
// shape notification.  Every request the adapter sends must stay one JSON
// object, whatever the page gave it.
//
// Sections (split at "----" lines; missing ones are empty):
//   0 shape type, 1 marked name, 2 data, 3 param, 4 the creation reply,
//   5 sub-shape marked name, 6 sub-shape data, 7 its creation reply,
//   8 the configuration read-back reply, 9 a notification's params.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <json/value.h>

#include "adapters/analysis/video_analyse.h"
#include "adapters/common/protocol2.h"
#include "runtime/any_cast.h"
#include "runtime/json_text.h"
#include "tools/fuzz/sections.h"

namespace {

namespace host_interface = OrvikComponentInterface;

// A host that answers each request with the next queued reply (then the
// empty reply) and drops page events.
class ReplyHost {
 public:
  ReplyHost() {
    context.SendRequest = fastdelegate::MakeDelegate<&ReplyHost::Answer>(this);
    context.FirePageEvent = fastdelegate::MakeDelegate<&ReplyHost::Fire>(this);
  }

  const char* Answer(const char* request) {
    Json::Value sent;
    if (!Foundation::ReadJson(request, &sent) || !sent.isObject()) std::abort();
    last.clear();
    if (!replies.empty()) {
      last = replies.front();
      replies.pop_front();
    }
    return last.c_str();
  }
  void Fire(const char*, Foundation::EventVariant*, int) {}

  host_interface::HostContext context;
  std::deque<std::string> replies;
  std::string last;
};

// Runs one page method; "bad cast" is what the page sees for a reply of
// another type, not a finding.
template <typename Call>
void CallIgnoringBadCast(Call call) {
  try {
    call();
  } catch (const Foundation::BadCast&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> sections = fuzz::SplitSections(data, size);
  std::vector<std::string> s(sections.begin(), sections.end());
  s.resize(10);
  ReplyHost host;
  host.replies = {s[4], s[7], s[8]};
  Shimwell::CVideoAnalyse adapter(&host.context);
  CallIgnoringBadCast([&] {
    adapter.CreateMainVideoAnalyseShape(0, "event", s[0].c_str(), s[1].c_str(), s[2].c_str(),
                                        s[3].c_str());
  });
  CallIgnoringBadCast(
      [&] { adapter.AddSubVideoAnalyseShape(1, s[5].c_str(), s[6].c_str(), s[3].c_str()); });
  CallIgnoringBadCast([&] { adapter.GetVideoAnalyseShapeConfigData(1); });
  Json::Value params;
  if (Foundation::ReadJson(s[9].c_str(), &params)) adapter.OnVideoAnalyzeConfig(params);
  return 0;
}

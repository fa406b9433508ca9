// Page events as the host receives them: from inbound Protocol2 events and
// from signals whose delegates take arguments.
#include "platform/exit_status.h"
#include "tools/abi_host/check.h"
#include "tools/abi_host/steps.h"

using fastdelegate::FastDelegate1;
using fastdelegate::FastDelegate2;
using fastdelegate::FastDelegate4;
using Foundation::EventVariant;

namespace {

// An argument as the page should see it.  Texts compare by content; an
// empty expected text means a null pointer.
struct ExpectedArg {
  // kind selects which of integer, real and text is compared, and the other fields stay zero.
  unsigned int kind;
  long integer;
  double real;
  const char* text;
};

// The value is held as a long, but ExpectedValueBytes keeps it only as an int, so values must fit
// in an int.
constexpr ExpectedArg Int(long value) { return {EventVariant::kInt, value, 0.0, nullptr}; }
constexpr ExpectedArg Real(double value) { return {EventVariant::kReal, 0, value, nullptr}; }
constexpr ExpectedArg Bool(bool value) {
  return {EventVariant::kBool, value ? 1 : 0, 0.0, nullptr};
}
constexpr ExpectedArg Text(const char* value) { return {EventVariant::kText, 0, 0.0, value}; }

// args has room for seven. Only the first count entries are checked, and the rest stay unused.
struct EventCase {
  const char* inbound;  // the Protocol2 event text
  const char* page_event;
  int count;
  ExpectedArg args[7];
};

bool BytesEqual(const unsigned char* a, const void* b, int size) {
  const unsigned char* other = static_cast<const unsigned char*>(b);
  for (int i = 0; i < size; ++i) {
    if (a[i] != other[i]) return false;
  }
  return true;
}

// The value bytes a record of `expected` must hold; texts are compared apart.
void ExpectedValueBytes(const ExpectedArg& expected, unsigned char bytes[8]) {
  memset(bytes, 0, 8);
  if (expected.kind == EventVariant::kReal) {
    memcpy(bytes, &expected.real, 8);
  } else if (expected.kind == EventVariant::kInt) {
    const int value = static_cast<int>(expected.integer);
    memcpy(bytes, &value, 4);
  } else if (expected.kind == EventVariant::kBool) {
    bytes[0] = static_cast<unsigned char>(expected.integer);
  }
}

// Null when the record holds `expected`, else what differs.
const char* ArgMismatch(const RecordedArg& arg, const ExpectedArg& expected) {
  // The kind is checked first, then the reserved bytes, then the content, so the first difference
  // found is the one named.
  if (arg.kind != expected.kind) return "kind";
  if (arg.reserved != 0) return "reserved bytes are not zero";
  if (expected.kind == EventVariant::kText) {
    // An expected empty text requires a null pointer. For example, SelectedDirectory must pass
    // null for both the file name and the accepts argument.
    const bool empty = expected.text[0] == '\0';
    if (!TextEquals(arg.text, empty ? nullptr : expected.text)) {
      return "text (an empty text is a null pointer)";
    }
    // With 4-byte pointers, the four bytes after the pointer must be zero. With 8-byte pointers
    // the compared length is 8 - 8 = 0, and this check always passes.
    const unsigned char zero[8] = {};
    const int pointer_size = static_cast<int>(sizeof(void*));
    if (!BytesEqual(arg.value + pointer_size, zero, 8 - pointer_size)) {
      return "value bytes after the pointer are not zero";
    }
    return nullptr;
  }
  unsigned char bytes[8];
  ExpectedValueBytes(expected, bytes);
  return BytesEqual(arg.value, bytes, 8) ? nullptr : "value bytes";
}

// Prints one line for each passing check. An argument mismatch prints the argument's index and the
// first field that differs, then ends the process.
void CheckEvent(const RecordedEvent& event, const char* name, int count, const ExpectedArg* args) {
  CheckText(event.name, name, "  page event name");
  CheckInt(event.count, count, "  argument count");
  // An event with arguments must pass a real array, and one without must pass null. For example,
  // RecordDiskFull with count 0 must send null.
  Check(event.null_array == (count == 0), "  null array exactly when there are no arguments");
  for (int i = 0; i < count; ++i) {
    const char* mismatch = ArgMismatch(event.args[i], args[i]);
    if (mismatch != nullptr) {
      Print("FAIL   argument ");
      PrintInt(i);
      Print(": ");
      Print(mismatch);
      Print("\n");
      ExitProcess(Platform::kExitFailure);
    }
  }
  // The per-argument checks print nothing when they pass, so this prints one summary line for all
  // of them.
  if (count > 0) Check(true, "  every argument's kind, value bytes, text and reserved bytes");
}

// Each inbound Protocol2 text must produce exactly one page event. In FocusStatus, the integer
// zoom 2 must arrive as Real(2.0). In SelectedFileInfo, the text after the last backslash (a.txt)
// must come before the full path. In ManualLocate, top is negative so that a signed int is
// checked.
constexpr EventCase kEventCases[] = {
    {"{\"event\": \"FocusStatus\", \"params\": {\"focus\": 1.5, \"zoom\": 2, \"focusStatus\": "
     "\"ok\"}}",
     "FocusZoomStatus",
     3,
     {Real(1.5), Real(2.0), Text("ok")}},
    {"{\"event\": \"SelectedFileInfo\", \"params\": {\"FileName\": \"C:\\\\dir\\\\a.txt\", "
     "\"Accepts\": \"1\"}}",
     "FileDialogInfo",
     3,
     {Text("a.txt"), Text("C:\\dir\\a.txt"), Text("1")}},
    {"{\"event\": \"SelectedDirectory\", \"params\": {\"PathName\": \"D:\\\\rec\"}}",
     "FileDialogInfo",
     3,
     {Text(""), Text("D:\\rec"), Text("")}},
    {"{\"event\": \"ManualLocate\", \"params\": {\"index\": 2, \"left\": 10, \"top\": -20, "
     "\"right\": 30, \"bottom\": 40}}",
     "RegionChanged",
     5,
     {Int(2), Int(10), Int(-20), Int(30), Int(40)}},
    {"{\"event\": \"JpegVideoJoinInfo\", \"params\": {\"result\": true, \"pano\": \"p\", \"dist\": "
     "\"d\", \"pic\": \"c\"}}",
     "JpegVideoJoinInfo",
     4,
     {Bool(true), Text("p"), Text("d"), Text("c")}},
    {"{\"event\": \"RealTimeVideoException\", \"params\": {\"error\": 1}}",
     "ErrorCode",
     2,
     {Int(17), Int(1)}},
    {"{\"event\": \"RecordDiskFull\", \"params\": {}}", "RecordDiskFull", 0, {}},
};

}  // namespace

// Records are cleared before each case, so the event to check is always at index 0. This relies on
// the plug-in having filled pair 0 of IAdaptorSet.
void CheckInboundEvents(Host& host) {
  const OrvikComponentInterface::IAdaptorSet& adaptor = host.adaptor_set();
  for (const EventCase& event_case : kEventCases) {
    host.ClearRecords();
    Print("     inbound ");
    Print(event_case.inbound);
    Print("\n");
    adaptor.InboundText(event_case.inbound);
    CheckInt(host.event_count(), 1, "  one page event through IAdaptorSet pair 0");
    CheckEvent(host.event(0), event_case.page_event, event_case.count, event_case.args);
  }
}

// Each signal is fired with the delegate type the plug-in is expected to have connected; an Any
// holding another type makes FireSignal fail. Records are cleared before each signal, so the
// counts and index 0 refer to that signal alone.
void CheckSignalsWithArguments(Host& host) {
  host.ClearRecords();
  CheckInt(host.FireSignal<FastDelegate1<int, void>>("ModeChangedSignal", 0), 1,
           "ModeChangedSignal (int 0) reached the live-view adapter");
  CheckInt(host.request_count(), 1, "  it sent one request");
  CheckText(host.request(0),
            "{\n"
            "   \"method\" : \"ShowToolbar\",\n"
            "   \"params\" : {\n"
            "      \"visible\" : true\n"
            "   }\n"
            "}\n",
            "  the ShowToolbar request");

  host.ClearRecords();
  const wpRect rect = {1.0f, 2.0f, 3.0f, 4.0f};
  CheckInt(host.FireSignal<FastDelegate2<int, const wpRect&, void>>(
               "videoPlayWinRegionChangeSignal", 1, rect),
           1, "videoPlayWinRegionChangeSignal (int, const wpRect&) reached the live-view adapter");
  Check(host.request_count() == 0 && host.event_count() == 0,
        "  without an image overlay it does nothing");

  host.ClearRecords();
  CheckInt(host.FireSignal<FastDelegate4<int, const char*, int, int, void>>("CatchOnePicture", 3,
                                                                            "snap.jpg", 4, 5),
           1, "CatchOnePicture (int, const char*, int, int) reached the live-view adapter");
  CheckInt(host.event_count(), 1, "  it fired one page event");
  // The picture is reported through the generic message event, whose single text argument holds
  // the styled JSON with its trailing newline.
  const ExpectedArg message[] = {
      Text("{\n"
           "   \"event\" : \"CatchPicture\",\n"
           "   \"params\" : {\n"
           "      \"name\" : \"snap.jpg\"\n"
           "   }\n"
           "}\n")};
  CheckEvent(host.event(0), "message", 1, message);

  // After the pre-logout signal a login no longer logs out first.
  host.ClearRecords();
  CheckInt(host.FireSignal<FastDelegate1<unsigned int, void>>("RemoteDevicePreLogoutSignal", 9u), 1,
           "RemoteDevicePreLogoutSignal (unsigned int) reached the live-view adapter");
  // The login is driven through the registered page method itself, with the host's reply delegate
  // taking its reply. Only the first request it sends is examined.
  Foundation::IComInterface* login = host.FindMethod("LoginDeviceEx");
  login->Invoke(10, "{\"params\": {\"ip\": \"10.0.0.7\"}}", host.reply_delegate());
  Check(
      host.request_count() > 0 && StartsWith(host.request(0), "{\n   \"method\" : \"LoginDevice\""),
      "  the next login starts with LoginDevice, not LogoutDevice");
}

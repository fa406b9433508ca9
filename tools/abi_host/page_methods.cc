// Page methods through their tables, as the host calls them.
#include "platform/exit_status.h"
#include "tools/abi_host/check.h"
#include "tools/abi_host/steps.h"

using Foundation::IComInterface;
using Foundation::kParamNameSlot;

namespace {

// The call text that both CheckParams and Invoke receive. Here port is a JSON number. The refused
// CheckParams case sends the same call with port as text.
constexpr char kLoginCall[] =
    "{\"params\": {\"ip\": \"10.0.0.7\", \"port\": 37777, \"username\": \"admin\", "
    "\"password\": \"pw\", \"specCap\": 0}}";

// Looks up a page method by name in the host. If the method is missing, this prints FAIL and ends
// the process with the failure code, so callers never get null.
IComInterface* MethodOrFail(const Host& host, const char* name) {
  IComInterface* method = host.FindMethod(name);
  if (method == nullptr) {
    Print("FAIL no page method ");
    Print(name);
    Print("\n");
    ExitProcess(Platform::kExitFailure);
  }
  return method;
}

void CheckLoginTable(IComInterface* login) {
  CheckInt(login->GetParamCount(), 5, "LoginDeviceEx: GetParamCount (slot 1)");
  // The template lists its keys in alphabetical order (ip, password, port, specCap, username).
  // GetParamNames below must instead give them in declaration order.
  CheckText(login->GetParamsTemplate(),
            "{\n"
            "   \"ip\" : \"\",\n"
            "   \"password\" : \"\",\n"
            "   \"port\" : 0,\n"
            "   \"specCap\" : 0,\n"
            "   \"username\" : \"\"\n"
            "}\n",
            "LoginDeviceEx: GetParamsTemplate (slot 2)");

  // Five slots of kParamNameSlot bytes, 500 in all. Name i starts at byte i * 100, so "username"
  // starts at byte 200. The buffer is zeroed first so that each slot reads as text up to its first
  // zero byte.
  char names[5 * kParamNameSlot];
  memset(names, 0, sizeof(names));
  Check(login->GetParamNames(names, 5), "LoginDeviceEx: GetParamNames (slot 3) with count 5");
  static const char* const kNames[] = {"ip", "port", "username", "password", "specCap"};
  for (int i = 0; i < 5; ++i) {
    CheckText(names + i * kParamNameSlot, kNames[i], "  a name in its 100-byte slot");
  }
  // A count of 4 is below GetParamCount's 5, so the method must return false instead of writing
  // into a buffer it treats as too short.
  Check(!login->GetParamNames(names, 4), "LoginDeviceEx: GetParamNames with count 4 is refused");

  Check(login->CheckParams(5, kLoginCall), "LoginDeviceEx: CheckParams (slot 4) accepts the call");
  Check(!login->CheckParams(5,
                            "{\"params\": {\"ip\": \"10.0.0.7\", \"port\": \"37777\", "
                            "\"username\": \"admin\", \"password\": \"pw\", \"specCap\": 0}}"),
        "LoginDeviceEx: CheckParams refuses a text port");
}

void CheckLogin(Host& host) {
  IComInterface* login = MethodOrFail(host, "LoginDeviceEx");
  CheckLoginTable(login);

  // Clearing first makes the request and reply counts below cover only this Invoke.
  host.ClearRecords();
  host.SetAnswer("LoginDevice", "{\"result\": 5}");
  // The reply carries the Invoke's id, 7, and result 0. It does not carry the 5 given as
  // LoginDevice's answer.
  Check(login->Invoke(7, kLoginCall, host.reply_delegate()),
        "LoginDeviceEx: Invoke (slot 5) returns true");
  // Three requests are expected, but only the first one's text is checked.
  CheckInt(host.request_count(), 3, "  three requests sent");
  // The LoginDevice request renames port to svrPort and username to userName. Its params keys
  // appear in alphabetical order.
  CheckText(host.request(0),
            "{\n"
            "   \"method\" : \"LoginDevice\",\n"
            "   \"params\" : {\n"
            "      \"ip\" : \"10.0.0.7\",\n"
            "      \"password\" : \"pw\",\n"
            "      \"specCap\" : 0,\n"
            "      \"svrPort\" : 37777,\n"
            "      \"userName\" : \"admin\"\n"
            "   }\n"
            "}\n",
            "  the LoginDevice request");
  CheckInt(host.reply_count(), 1, "  one reply through the reply delegate");
  CheckText(host.last_reply(),
            "{\n"
            "   \"id\" : 7,\n"
            "   \"result\" : 0\n"
            "}\n",
            "  the reply bytes");
}

// GetPlayedTime reads its reply unguarded: an empty reply is "bad cast",
// which the host catches here as `Caught`.
template <typename Caught>
void InvokeExpectingBadCast(Host& host, IComInterface* played_time, const char* what_check) {
  // Clearing here lets reply_count cover only this call; this matters because the function runs
  // twice.
  host.ClearRecords();
  // what stays null unless Caught was caught, because the catch-all branch ends the process. A
  // null value after the try therefore means Invoke returned normally.
  const char* what = nullptr;
  try {
    played_time->Invoke(8, "{\"params\": {\"playerId\": 1}}", host.reply_delegate());
  } catch (const Caught& error) {
    what = error.what();
    CheckText(what, "bad cast", what_check);
  } catch (...) {
    Fail("GetPlayedTime with an empty reply: an exception of another type");
  }
  if (what == nullptr) Fail("GetPlayedTime with an empty reply: no exception reached the host");
  CheckInt(host.reply_count(), 0, "  no reply was sent");
}

void CheckUnguardedBadCast(Host& host) {
  IComInterface* played_time = MethodOrFail(host, "GetPlayedTime");
  host.SetAnswer("GetPlayTime", "");
  // The same call is made twice: first caught as std::bad_cast itself, then through its
  // std::exception base. Both catches must read the same what() text.
  InvokeExpectingBadCast<std::bad_cast>(
      host, played_time, "GetPlayedTime with an empty reply: caught as std::bad_cast, what()");
  InvokeExpectingBadCast<std::exception>(
      host, played_time, "GetPlayedTime with an empty reply: caught as std::exception, what()");

  // A well-formed answer follows, to show that the plug-in still answers after two exceptions
  // crossed into the host.
  host.ClearRecords();
  host.SetAnswer("GetPlayTime", "{\"result\": \"00:01:02\"}");
  Check(played_time->Invoke(9, "{\"params\": {\"playerId\": 1}}", host.reply_delegate()),
        "after the exceptions the host goes on: GetPlayedTime answered");
  CheckText(host.last_reply(),
            "{\n"
            "   \"id\" : 9,\n"
            "   \"result\" : \"00:01:02\"\n"
            "}\n",
            "  the reply bytes");
}

}  // namespace

void CheckPageMethods(Host& host) {
  CheckLogin(host);
  CheckUnguardedBadCast(host);
}

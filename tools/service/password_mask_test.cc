#include "tools/service/password_mask.h"

#include <string>

#include <gtest/gtest.h>

namespace ferrowyn {
namespace {

// The plug-in gets "***" for every password parameter; its requests get the
// real values back by field name, and texts without a password stay as the
// page wrote them, byte for byte.
TEST(PasswordMaskTest, MasksCallTextsAndRestoresRequests) {
  PasswordMask mask;
  const std::string plain = R"({"params": {"channel": 1,  "stream": 0}})";
  EXPECT_EQ(mask.Mask(plain), plain);
  const std::string unrelated = R"({"method":"LoginDevice","params":{"password":"***"}})";
  EXPECT_EQ(mask.Unmask(unrelated), unrelated) << "nothing was masked yet";

  EXPECT_EQ(mask.Mask(R"({"params": {"username": "admin", "password": "admin"}})"),
            R"({"params":{"password":"***","username":"admin"}})");
  EXPECT_EQ(mask.Mask(R"({"params": {"oldPassword": "a1", "NewPwd": "b2", "passwd": 1234}})"),
            R"({"params":{"NewPwd":"***","oldPassword":"***","passwd":"***"}})");
  const struct {
    const char* request;
    const char* device_reads;
  } cases[] = {
      {R"({"method":"LoginDevice","params":{"password":"***","userName":"admin"}})",
       R"({"method":"LoginDevice","params":{"password":"admin","userName":"admin"}})"},
      {R"({"method":"Change","params":{"oldPassword":"***","NewPwd":"***","passwd":"***"}})",
       R"({"method":"Change","params":{"NewPwd":"b2","oldPassword":"a1","passwd":1234}})"},
      {R"({"method":"Other","params":{"userPassword":"***"}})",
       R"({"method":"Other","params":{"userPassword":1234}})"},
      {R"({"method":"Note","params":{"text":"***"}})",
       R"({"method":"Note","params":{"text":"***"}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(mask.Unmask(c.request), c.device_reads) << c.request;
}

}  // namespace
}  // namespace ferrowyn

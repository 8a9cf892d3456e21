// The binding: the toolkit loaded by name per call, its entry points by name.
#include <gtest/gtest.h>

#include <string>

#include "RPToolkitBinding.h"
#include "TestFiles.h"
#include "ToolkitSwap.h"

TEST(RPToolkitBinding, MissingToolkitOrEntryPoint) {
  // An empty checkMessage means the check must succeed; an empty convertMessage means ConvertFile
  // is not called for that row.
  struct Case {
    const char* what;
    const char* substitute;  // null: no toolkit
    std::string checkMessage;
    std::string convertMessage;
  };
  const Case cases[] = {
      {"no toolkit", nullptr, "Error loading RPToolkit.dll", "Error loading RPToolkit.dll"},
      {"no IsPasswordValid", "libRPToolkitNoCheck.so", "Error locating function IsPasswordValid() in RPToolkit.dll",
       ""},
      {"no ConvertFile", "libRPToolkitNoConvert.so", "", "Error locating function ConvertFile() in RPToolkit.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be set up before the calls below, since the binding looks the toolkit up on each call.
    ScopedToolkit toolkit = c.substitute ? ScopedToolkit::Substitute(c.substitute) : ScopedToolkit::Missing();
    velrp::Message message;
    int fits = -1;
    const int checked = velrp::CheckPassword("a.rp", "", fits, message);
    // The return value says whether the check could be made at all; whether the password fits
    // comes back separately in fits.
    EXPECT_EQ(checked, c.checkMessage.empty() ? 1 : 0);
    if (!c.checkMessage.empty()) {
      EXPECT_EQ(std::string(message.data()), c.checkMessage);
    }
    if (!c.convertMessage.empty()) {
      EXPECT_EQ(velrp::ConvertFile("a.rp", "b.stl", "", "", message), 0);
      EXPECT_EQ(std::string(message.data()), c.convertMessage);
    }
  }
}

TEST(RPToolkitBinding, PassesTheToolkitsAnswersAndMessages) {
  veltest::ScratchDir dir;
  const std::string missing = (dir / "missing.rp").string();
  velrp::Message message;
  // Starts at 0 so that the 1 expected below can only come from the call. A missing file counts as
  // fitting, which leaves the error to ConvertFile.
  int fits = 0;
  ASSERT_EQ(velrp::CheckPassword(missing.c_str(), "", fits, message), 1);
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(velrp::ConvertFile(missing.c_str(), (dir / "out.stl").string().c_str(), "", "", message), 0);
  EXPECT_EQ(std::string(message.data()), "Cannot open " + missing);
  // A long message is cut inside the buffer.
  const std::string longName = (dir / (std::string(300, 'q') + ".rp")).string();
  // The name alone has over 300 characters, so the message cannot fit; it has to fill the buffer
  // up to one last byte for the terminator.
  EXPECT_EQ(velrp::ConvertFile(longName.c_str(), "x.stl", "", "", message), 0);
  EXPECT_EQ(std::string(message.data()).size(), velrp::kMessageSize - 1);
}

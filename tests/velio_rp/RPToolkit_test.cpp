// The toolkit's two entry points, loaded by name as its users load it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "RPSamples.h"
#include "RPToolkit.h"
#include "TestFiles.h"
#include "WinCalls.h"

namespace fs = std::filesystem;
using rptk::Bytes;

namespace {

// Loads the toolkit afresh for each test and reaches it only through the two looked-up pointers.
// The function types here must match the exported signatures by hand, as the casts in SetUp hide a
// mismatch from the compiler.
class ToolkitEntryPoints : public ::testing::Test {
 protected:
  using CheckFn = int (*)(const char*, const char*);
  using ConvertFn = int (*)(const char*, const char*, const char*, const char*, char*);

  void SetUp() override {
    module_ = LoadLibraryA("RPToolkit.dll");
    // A fatal failure in SetUp skips the test body, so no test runs with null pointers.
    ASSERT_NE(module_, nullptr) << GetLastLoadErrorText();
    check_ = reinterpret_cast<CheckFn>(GetProcAddress(module_, "IsPasswordValid"));
    convert_ = reinterpret_cast<ConvertFn>(GetProcAddress(module_, "ConvertFile"));
    ASSERT_TRUE(check_ && convert_);
  }
  void TearDown() override {
    // TearDown runs even after SetUp has failed, hence the test for null.
    if (module_) FreeLibrary(module_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string WriteSTL(const std::string& name, const Bytes& records) const {
    veltest::WriteFileBytes(dir_ / name, rptest::AsString(rptk::STLFromRecords(records)));
    return Path(name);
  }
  // Converts and returns the message ("" on success).
  std::string Convert(const std::string& from, const std::string& to, const char* fromPw, const char* toPw,
                      int expected) {
    char message[RPTOOLKIT_MESSAGE_SIZE];
    // Filled with a non-zero byte, so that the terminator looked for below must have been written
    // by the call and was not there by chance.
    std::memset(message, 'Z', sizeof message);
    // Both sides are reduced to true or false: any non-zero return counts as success.
    EXPECT_EQ(convert_(from.c_str(), to.c_str(), fromPw, toPw, message) != 0, expected != 0) << message;
    EXPECT_NE(std::memchr(message, '\0', sizeof message), nullptr);
    return message;
  }
  Bytes RecordsOf(const std::string& stl) const {
    const Bytes bytes = rptest::AsBytes(veltest::ReadFileBytes(stl));
    Bytes records;
    EXPECT_EQ(rptk::RecordsFromSTL(bytes.data(), bytes.size(), records), rptk::Status::Ok);
    return records;
  }

  veltest::ScratchDir dir_;
  HMODULE module_ = nullptr;
  CheckFn check_ = nullptr;
  ConvertFn convert_ = nullptr;
};

}  // namespace

TEST_F(ToolkitEntryPoints, RoundTripWithAndWithoutPassword) {
  const Bytes records = rptest::Records(120);
  const std::string stl = WriteSTL("in.stl", records);
  // Both passes use the same file names, so the second also shows that existing destinations are
  // replaced.
  for (const char* password : {"", "L0ng pass phrase"}) {
    SCOPED_TRACE(*password ? "protected" : "plain");
    EXPECT_EQ(Convert(stl, Path("part.rp"), "", password, 1), "");
    EXPECT_EQ(veltest::ReadFileBytes(Path("part.rp")).find("pass phrase"), std::string::npos);
    // The upper-case extension has to be recognised as STL too; the direction of the conversion
    // depends on it.
    EXPECT_EQ(Convert(Path("part.rp"), Path("back.STL"), password, "", 1), "");
    EXPECT_EQ(RecordsOf(Path("back.STL")), records);
  }
}

TEST_F(ToolkitEntryPoints, PasswordCheck) {
  const std::string stl = WriteSTL("in.stl", rptest::Records(3));
  Convert(stl, Path("plain.rp"), "", "", 1);
  Convert(stl, Path("locked.rp"), "", "right", 1);
  veltest::WriteFileBytes(dir_ / "other.rp", "not an RP file at all");
  struct Case {
    const char* file;
    const char* password;
    int fits;
  };
  // A null password has to act like an empty one: it fits a plain file and fails on a protected
  // one.
  for (const Case& c : {Case{"plain.rp", "", 1}, Case{"plain.rp", "anything", 1}, Case{"plain.rp", nullptr, 1},
                        Case{"locked.rp", "right", 1}, Case{"locked.rp", "wrong", 0}, Case{"locked.rp", "", 0},
                        Case{"locked.rp", nullptr, 0},
                        // Nothing a password could open: ConvertFile says what is wrong.
                        Case{"missing.rp", "", 1}, Case{"other.rp", "x", 1}}) {
    SCOPED_TRACE(std::string(c.file) + " / " + (c.password ? c.password : "(null)"));
    EXPECT_EQ(check_(Path(c.file).c_str(), c.password) != 0, c.fits != 0);
  }
}

// Every failure says why, leaves no destination behind and never names the password.
TEST_F(ToolkitEntryPoints, FailuresAreReportedAndLeaveNothing) {
  const std::string stl = WriteSTL("in.stl", rptest::Records(10));
  Convert(stl, Path("locked.rp"), "", "Tr0ub4dor", 1);
  std::string bytes = veltest::ReadFileBytes(Path("locked.rp"));
  std::string tampered = bytes;
  // For a file of n bytes this is halfway between 88, where the password check value ends, and n:
  // with 400 bytes, 200 + 44 = 244. The flip thus lands in the encrypted payload and leaves the
  // password check intact, so the right password must lead to the integrity message.
  tampered[tampered.size() / 2 + 44] ^= 0x20;
  veltest::WriteFileBytes(dir_ / "tampered.rp", tampered);
  // One missing byte is enough, and it must be reported as truncation, not as a failed integrity
  // check.
  veltest::WriteFileBytes(dir_ / "truncated.rp", bytes.substr(0, bytes.size() - 1));
  veltest::WriteFileBytes(dir_ / "text.stl", "solid x\n  facet normal 0 0 1\nendsolid\n");
  ASSERT_EQ(mkfifo(Path("pipe.rp").c_str(), 0600), 0);  // would block a plain open for reading
  EXPECT_EQ(check_(Path("pipe.rp").c_str(), ""), 1);    // left to ConvertFile

  struct Case {
    const char* what;
    std::string from, to;
    const char* password;
    std::string message;
  };
  // The messages are compared whole, so their wording is part of what callers can rely on. The
  // last row gives the right password, so that creating the destination is the only step left to
  // fail.
  const Case cases[] = {
      {"missing source", Path("none.rp"), Path("out.stl"), "", "Cannot open " + Path("none.rp")},
      {"folder as source", Path(""), Path("out.stl"), "", "Cannot open " + Path("")},
      {"pipe as source", Path("pipe.rp"), Path("out.stl"), "", "Cannot open " + Path("pipe.rp")},
      {"wrong password", Path("locked.rp"), Path("out.stl"), "Tr0ub4dorX", Path("locked.rp") + ": wrong password"},
      {"no password", Path("locked.rp"), Path("out.stl"), "", Path("locked.rp") + ": wrong password"},
      {"tampered", Path("tampered.rp"), Path("out.stl"), "Tr0ub4dor",
       Path("tampered.rp") + ": damaged or altered RP file (integrity check failed)"},
      {"truncated", Path("truncated.rp"), Path("out.stl"), "Tr0ub4dor",
       Path("truncated.rp") + ": damaged or truncated RP file"},
      {"text STL", Path("text.stl"), Path("out.rp"), "",
       Path("text.stl") + " is not a binary STL file, or it is truncated"},
      {"STL to STL", stl, Path("out.stl"), "",
       "Cannot convert " + stl + " to " + Path("out.stl") + ": exactly one of them must be an STL file"},
      {"no STL", Path("locked.rp"), Path("out.rp"), "",
       "Cannot convert " + Path("locked.rp") + " to " + Path("out.rp") + ": exactly one of them must be an STL file"},
      {"destination folder missing", Path("locked.rp"), Path("no/such/out.stl"), "Tr0ub4dor",
       "Cannot create " + Path("no/such/out.stl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's password goes with the source, except when that is the good STL file; then it goes
    // to the destination side.
    const std::string fromPw = c.from == stl ? "" : c.password;
    const std::string message = Convert(c.from, c.to, fromPw.c_str(), c.from == stl ? c.password : "", 0);
    EXPECT_EQ(message, c.message);
    // The search is for a part of the text, so it also catches the wrong password of the row
    // above, which only adds an X.
    EXPECT_EQ(message.find("Tr0ub4dor"), std::string::npos);
    // Many rows share out.stl, so a file left by one would also fail those after it.
    EXPECT_FALSE(fs::exists(c.to));
  }
}

TEST_F(ToolkitEntryPoints, MessageStaysInsideItsBuffer) {
  const std::string longName = Path(std::string(400, 'n') + ".rp");
  // Twice the promised size, so that a write past the limit lands in the second half, where the
  // loop below finds a changed Z, and does not run outside the array.
  char buffer[2 * RPTOOLKIT_MESSAGE_SIZE];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(convert_(longName.c_str(), Path("out.stl").c_str(), "", "", buffer), 0);
  // The 400-letter name makes the message too long, so it must be cut to fill the buffer exactly,
  // with the terminator in its last byte.
  EXPECT_EQ(std::strlen(buffer), size_t(RPTOOLKIT_MESSAGE_SIZE - 1));
  for (size_t i = RPTOOLKIT_MESSAGE_SIZE; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 'Z') << i;
  // Null paths must be answered with a message, not a crash. The buffer still holds the long text,
  // so the exact match also shows that the shorter message was terminated.
  EXPECT_EQ(convert_(nullptr, nullptr, nullptr, nullptr, buffer), 0);
  EXPECT_STREQ(buffer, "ConvertFile needs a source and a destination file");
}

/*
 * Tests that drive an output file through construction, Write, Finish and Commit in scratch
 * folders, then check names, bytes and metadata with plain system calls. A path changes at Commit;
 * a file destroyed earlier leaves it as it was. CreateIn differs: its file has its name without a
 * commit. The replacement tests put an old file in place, alter its metadata, write again and
 * compare. The last test covers the spool's error message and puts TMPDIR back afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/capture/output/output.h"
#include "support/image_decoders.h"
#include "support/tool_runner.h"

namespace adcrawl::capture {
namespace {

using exporting::testing::ReadFile;
using testing::ScratchFolder;

// `bytes` at `path` through an OutputFile, put in place.
void WriteInPlace(const std::string& path, const std::string& bytes) {
  OutputFile file(path);
  file.Write(bytes.data(), bytes.size());
  file.Finish();
  file.Commit();
}

TEST(OutputFileTest, AppearsOnlyWhenCommitted) {
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  {
    // The inner scope destroys the file before the folder is listed again, so the final checks
    // also cover what the destructor leaves.
    OutputFile file(path);
    file.Write("abc", 3);
    file.Finish();
    // Unnamed where the file system allows it, else hidden.
    for (const std::string& name : folder.Names()) {
      // rfind from position 0 can match only at the start, so 0 means the name has the prefix.
      // With an unnamed file the loop has nothing to check.
      EXPECT_EQ(name.rfind(kTemporaryPrefix, 0), 0U) << name;
    }
    file.Commit();
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ReadFile(path), (exporting::testing::Bytes{'a', 'b', 'c'}));
}

TEST(OutputFileTest, LeavesNothingWithoutCommitAndKeepsAnOldFile) {
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  WriteInPlace(path, "old");
  {
    // Without a Commit, the end of this scope has to drop the finished bytes.
    OutputFile second(path);
    second.Write("new!", 4);
    second.Finish();
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ReadFile(path), (exporting::testing::Bytes{'o', 'l', 'd'}));
}

TEST(OutputFileTest, ANewFileInAPrivateFolderIsThereAtOnce) {
  const ScratchFolder folder;
  const UniqueFd fd(::open(folder.Path("").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  {
    // The second argument is the name made in the folder, the third the one shown in errors, which
    // the second attempt below checks.
    OutputFile file = OutputFile::CreateIn(fd.get(), "frame.png", "shown/frame.png");
    file.Write("x", 1);
  }
  EXPECT_EQ(ReadFile(folder.Path("frame.png")), exporting::testing::Bytes{'x'});
  try {
    OutputFile again = OutputFile::CreateIn(fd.get(), "frame.png", "shown/frame.png");
    ADD_FAILURE() << "made twice";
  } catch (const IoError& error) {
    EXPECT_NE(std::string(error.what()).find("shown/frame.png"), std::string::npos);
  }
}

// Replaced as root, a file stays its owner's; set-user-ID and set-group-ID
// bits stay with the owner kept.
TEST(OutputFileTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
  constexpr uid_t kNobody = 65534;
  // Set-user-ID (04000) and set-group-ID (02000) on top of 0750.
  constexpr mode_t kMode = 06750;
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  WriteInPlace(path, "old");
  // Giving a file to another user needs root; otherwise the test keeps its own ids.
  const uid_t owner = ::geteuid() == 0 ? kNobody : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? kNobody : ::getegid();
  // The owner is set before the mode, since chown can clear the set-user-ID and set-group-ID bits.
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(path.c_str(), kMode), 0);
  WriteInPlace(path, "new");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
  EXPECT_EQ(status.st_mode & 07777, kMode);
}

// An ACL as the kernel stores it: version 2, then tag, permissions and id
// for each entry; here the owner rw-, nobody r--, the group r--, the mask r--,
// others ---.
std::string AccessControlList() {
  const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
    std::string bytes(8, '\0');
    std::memcpy(&bytes[0], &tag, 2);
    std::memcpy(&bytes[2], &permissions, 2);
    std::memcpy(&bytes[4], &id, 4);
    return bytes;
  };
  constexpr std::uint32_t kVersion = 2;
  constexpr std::uint32_t kUndefinedId = 0xffffffff;
  std::string acl(4, '\0');
  std::memcpy(&acl[0], &kVersion, 4);
  // The 4 header bytes and five entries of 8 make 44 bytes. Entries go in rising tag order, and
  // the one for a named user makes the mask entry necessary.
  return acl + entry(0x01, 6, kUndefinedId) + entry(0x02, 4, 65534) + entry(0x04, 4, kUndefinedId) +
         entry(0x10, 4, kUndefinedId) + entry(0x20, 0, kUndefinedId);
}

// A failed read gives an empty string, so a lost attribute shows as a mismatch. The buffer's 256
// bytes are ample for the values of 4 and 44 bytes read here.
std::string Attribute(const std::string& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  return size < 0 ? "" : value.substr(0, static_cast<std::size_t>(size));
}

TEST(OutputFileTest, AReplacedFileKeepsItsExtendedAttributesAndAcl) {
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  WriteInPlace(path, "old");
  const std::string acl = AccessControlList();
  if (::setxattr(path.c_str(), "user.adcrawl", "kept", 4, 0) != 0 ||
      ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the scratch folder's file system takes no user attributes or ACLs: "
                 << std::strerror(errno);
  }
  WriteInPlace(path, "new");
  EXPECT_EQ(Attribute(path, "user.adcrawl"), "kept");
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // Owner rw- gives 6, the mask r-- gives 4 and others 0, hence 0640.
  EXPECT_EQ(status.st_mode & 0777, 0640U) << "the group bits show the ACL's mask";
}

// A folder or a FIFO made at the path during the run is found before any
// output is put in place, and left alone.
TEST(OutputFileTest, WhatAppearsAtThePathFailsTheFinish) {
  for (const bool fifo : {false, true}) {
    const ScratchFolder folder;
    const std::string path = folder.Path("b");
    {
      OutputFile file(path);
      file.Write("abc", 3);
      // The path is still free when the file is constructed; the obstacle comes between Write and
      // Finish.
      ASSERT_EQ(fifo ? ::mkfifo(path.c_str(), 0600) : ::mkdir(path.c_str(), 0755), 0);
      EXPECT_THROW(file.Finish(), IoError) << fifo;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"b"});
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(fifo ? S_ISFIFO(status.st_mode) : S_ISDIR(status.st_mode), true);
  }
}

TEST(OutputFileTest, UncreatableNamesThrow) {
  const ScratchFolder folder;
  // In turn: a missing parent folder, the scratch folder itself, a place in /proc that takes no
  // new files, and a descriptor number not expected to be open.
  for (const std::string& path :
       {folder.Path("missing/out.bin"), folder.Path(""), std::string("/proc/adcrawl-capture-test"),
        std::string("/proc/self/fd/987")}) {
    EXPECT_THROW(OutputFile file(path), IoError) << path;
  }
}

// A stream's bytes wait in TMPDIR, so a message about them names that folder,
// not the stream.
TEST(SpoolFileTest, AStreamsSpoolNamesItsFolder) {
  const ScratchFolder folder;
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const char* const before = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer from getenv. The null test on the pointer
  // later tells an unset variable from an empty one.
  const std::string kept = before != nullptr ? before : "";
  ::setenv("TMPDIR", folder.Path("missing").c_str(), 1);
  std::string message;
  try {
    const OutputFile stream("/dev/fd/" + std::to_string(ends[1]));
    const SpoolFile spool(stream);
  } catch (const IoError& error) {
    message = error.what();
  }
  if (before != nullptr) {
    ::setenv("TMPDIR", kept.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ::close(ends[0]);
  ::close(ends[1]);
  // Had nothing been thrown, the message would be empty and fail this comparison.
  EXPECT_EQ(message, "cannot make a temporary file in TMPDIR " + folder.Path("missing") +
                         " for /dev/fd/" + std::to_string(ends[1]) + ": No such file or directory");
}

}  // namespace
}  // namespace adcrawl::capture

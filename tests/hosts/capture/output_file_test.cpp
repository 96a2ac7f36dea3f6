/*
 * Checks how OutputFile puts bytes under a name: written data reaches the target at Commit, and an
 * object destroyed before that leaves the folder as it was. Files made by CreateNew go the other
 * way and need no Commit. Each test judges by the folder's names and the file's bytes.
 */
#include "hosts/capture/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "hosts/capture/io_error.h"
#include "image_decoders.h"
#include "tool_runner.h"

namespace adcrawl::capture {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;

TEST(OutputFileTest, AppearsOnlyWhenCommitted) {
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  {
    OutputFile file(path);
    file.Write("abc", 3);
    file.Finish();
    // Unnamed where the file system allows it, else hidden.
    for (const std::string& name : folder.Names()) {
      // Searching from position 0 only, rfind gives 0 when the name begins with the prefix. With
      // no names at all the loop passes too.
      EXPECT_EQ(name.rfind(kTemporaryPrefix, 0), 0U) << name;
    }
    file.Commit();
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ReadFile(path), (testing::Bytes{'a', 'b', 'c'}));
}

TEST(OutputFileTest, LeavesNothingWithoutCommitAndKeepsAnOldFile) {
  const ScratchFolder folder;
  const std::string path = folder.Path("out.bin");
  {
    OutputFile first(path);
    first.Write("old", 3);
    first.Commit();
  }
  {
    OutputFile second(path);
    second.Write("new!", 4);
    second.Finish();
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ReadFile(path), (testing::Bytes{'o', 'l', 'd'}));
}

TEST(OutputFileTest, ANewFileInAPrivateFolderIsThereAtOnce) {
  const ScratchFolder folder;
  {
    OutputFile file = OutputFile::CreateNew(folder.Path("frame.png"), "shown/frame.png");
    file.Write("x", 1);
  }
  EXPECT_EQ(ReadFile(folder.Path("frame.png")), testing::Bytes{'x'});
  try {
    // The first call took the name, so this one must throw, and the message must carry the second
    // argument.
    OutputFile again = OutputFile::CreateNew(folder.Path("frame.png"), "shown/frame.png");
    ADD_FAILURE() << "made twice";
  } catch (const IoError& error) {
    EXPECT_NE(std::string(error.what()).find("shown/frame.png"), std::string::npos);
  }
}

TEST(OutputFileTest, UncreatableNamesThrow) {
  const ScratchFolder folder;
  // A missing parent, the folder itself with a trailing slash, and two places in /proc where no
  // file can be made.
  for (const std::string& path :
       {folder.Path("missing/out.bin"), folder.Path(""), std::string("/proc/adcrawl-capture-test"),
        std::string("/proc/self/fd/987")}) {
    EXPECT_THROW(OutputFile file(path), IoError) << path;
  }
}

}  // namespace
}  // namespace adcrawl::capture

#include "hosts/capture/output_file.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(folder.Names().size(), 1U) << "only the hidden temporary";
    EXPECT_NE(folder.Names().front(), "out.bin");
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
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.bin"});
  EXPECT_EQ(ReadFile(path), (testing::Bytes{'o', 'l', 'd'}));
}

TEST(OutputFileTest, UncreatableNamesThrow) {
  const ScratchFolder folder;
  for (const std::string& path :
       {folder.Path("missing/out.bin"), std::string("/proc/adcrawl-capture-test")}) {
    EXPECT_THROW(OutputFile file(path), IoError) << path;
  }
}

}  // namespace
}  // namespace adcrawl::capture

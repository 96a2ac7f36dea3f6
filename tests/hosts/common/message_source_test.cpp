/*
 * Writes small message files into a scratch folder and passes their paths to ReadOwnMessage,
 * checking the rows it returns and the exact text of its refusals. A refusal arrives as an
 * exception, which a helper turns into a string so that both outcomes can be compared in one line.
 */
#include "hosts/common/message_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/tool_runner.h"

namespace adcrawl::hosts {
namespace {

using capture::testing::ScratchFolder;

std::string Written(const ScratchFolder& folder, const std::string& name,
                    const std::string& bytes) {
  std::string path = folder.Path(name);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Gives "read" when nothing is refused, so a file accepted by mistake fails the comparison.
std::string Refusal(const std::string& path) {
  try {
    ReadOwnMessage(path);
  } catch (const MessageRefused& refused) {
    return refused.what();
  }
  return "read";
}

TEST(MessageSourceTest, ReadsTheRowsOfAFile) {
  const ScratchFolder folder;
  // Letters become capitals, the line ends go, the leading space stays, and the empty line becomes
  // a row of spaces.
  const std::string path = Written(folder, "ad.txt", "Our Board\r\n\r\n 555 0100\r\n");
  EXPECT_EQ(ReadOwnMessage(path).rows,
            (std::vector<std::string>{"OUR BOARD", "          ", " 555 0100"}));
}

TEST(MessageSourceTest, RefusalsNameTheFile) {
  const ScratchFolder folder;
  const std::string bad = Written(folder, "ad.txt", "AD\nHERE\nALL!\n");
  EXPECT_EQ(Refusal(bad), bad + ":3:4: '!' is not in the crawl's font (A-Z, 0-9 and space)");
  EXPECT_EQ(
      Refusal(folder.Path("missing.txt")),
      "cannot read the message " + folder.Path("missing.txt") + ": No such file or directory");
  // An empty name leaves the folder's own path with a slash after it, which opens as a directory.
  EXPECT_EQ(Refusal(folder.Path("")),
            "cannot read the message " + folder.Path("") + ": Is a directory");
  // Far past what a message may hold: refused at its first fault, however long.
  const std::string long_file = Written(folder, "long.txt", std::string(200'000, '\n'));
  EXPECT_EQ(Refusal(long_file), long_file + ":91:1: a message holds at most 90 lines");
  // This device never reaches an end, so the test finishes only if reading stops at the fault.
  EXPECT_EQ(Refusal("/dev/zero"),
            "/dev/zero:1:1: U+0000 is not in the crawl's font (A-Z, 0-9 and space)");
}

}  // namespace
}  // namespace adcrawl::hosts

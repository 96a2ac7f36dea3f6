#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/capture/output/folder_place.h"
#include "hosts/capture/output/output_file.h"

namespace adcrawl::capture {

// Files made in a folder of their own, beside their destination folder, and
// moved into it together at Commit: until then nothing in the destination is
// created, replaced or removed. Every step goes through descriptors opened at
// the start, so a folder swapped at either path during the run sends nothing
// elsewhere. Dropped without Commit, it removes what it made and nothing else.
class PrivateFolder {
 public:
  // Throws IoError when the destination cannot take the files.
  PrivateFolder(const std::string& destination, const WillMake& will_make);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Throws IoError where a file of that name is already there.
  std::unique_ptr<OutputFile> Create(const std::string& name);
  // After the last file: their data made durable, and nothing in the way of
  // the commit. A file replaced keeps its permission bits.
  void Finish();
  void Commit();

 private:
  // Whether our folder is still at its name beside the destination.
  bool StillAtItsName() const;
  void RemoveItsName() const;
  void MoveFilesInto(int destination) const;

  FolderPlace place_;
  std::string name_;  // of the private folder in place_.place
  UniqueFd folder_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::string> names_;  // only those we created
  bool committed_ = false;
};

}  // namespace adcrawl::capture

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "hosts/capture/output/entry_checks.h"
#include "hosts/capture/output/folder_attributes.h"
#include "hosts/capture/output/folder_place.h"
#include "hosts/capture/output/output.h"
#include "hosts/capture/output/output_target.h"
#include "hosts/capture/output/renames.h"
#include "hosts/capture/output/temporary_names.h"

namespace adcrawl::capture {
namespace {

constexpr mode_t kModeBits = 07777;
constexpr mode_t kPrivatePermissions = 0700;
constexpr std::size_t kFirstNames = 64;

bool SameFolder(int one, int other) {
  struct stat first {};
  struct stat second {};
  return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// "/proc/self/fd/N/name": a name in a folder we hold open, for the calls that take a path.
std::string PathIn(int folder, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(folder) + "/" + name;
}

}  // namespace

PrivateFolder::PrivateFolder(const std::string& destination, const WillMake& will_make)
    : place_(std::make_unique<FolderPlace>(OpenFolderPlace(destination, will_make))) {
  MakeIn(place_->place);
  if (place_->destination.valid() && !SameFolder(place_->place.get(), place_->destination.get()) &&
      !GiveWhatFolderGives(folder_.get(), place_->destination.get())) {
    // Beside the destination it cannot give the files the destination's group
    // or ACL: inside it, where they come by themselves.
    RemoveItsName();
    place_->place = UniqueFd(::fcntl(place_->destination.get(), F_DUPFD_CLOEXEC, 0));
    if (!place_->place.valid()) {
      name_.clear();
      throw IoErrorFromErrno("cannot write into", place_->shown);
    }
    MakeIn(place_->place);
  }
}

void PrivateFolder::MakeIn(const UniqueFd& place) {
  name_.clear();
  for (int attempt = 0; attempt < kNameAttempts && name_.empty(); ++attempt) {
    std::string name = RandomTemporaryName();
    if (::mkdirat(place.get(), name.c_str(), kPrivatePermissions) == 0) {
      name_.swap(name);  // cannot throw once the folder is there
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (name_.empty()) {
    throw IoErrorFromErrno("cannot create folder", place_->shown);
  }
  folder_ = UniqueFd(
      ::openat(place.get(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!folder_.valid() || ::fstat(folder_.get(), &status) != 0 || status.st_uid != ::geteuid()) {
    // Not the folder just made: someone took its name at once. It is not ours to remove.
    name_.clear();
    throw IoError("cannot create folder " + place_->shown + ": its private folder was replaced");
  }
  device_ = status.st_dev;
  inode_ = status.st_ino;
}

PrivateFolder::~PrivateFolder() {
  if (renamed_ || name_.empty()) {
    return;
  }
  // Before the commit, our files; after it, what they replaced.
  for (std::size_t n = 0; n < names_.size(); ++n) {
    const Placed placed = n < placed_.size() ? placed_[n] : Placed::kNothing;
    if (placed == Placed::kNothing || placed == Placed::kExchanged) {
      ::unlinkat(folder_.get(), names_[n].c_str(), 0);
    }
  }
  RemoveItsName();
}

bool PrivateFolder::StillAtItsName() const {
  struct stat status {};
  return ::fstatat(place_->place.get(), name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         status.st_dev == device_ && status.st_ino == inode_;
}

void PrivateFolder::RemoveItsName() const {
  if (StillAtItsName()) {
    ::unlinkat(place_->place.get(), name_.c_str(), AT_REMOVEDIR);
  }
}

std::unique_ptr<OutputFile> PrivateFolder::Create(const std::string& name) {
  // What can run out of memory comes before the file: once it is there, its
  // name must be kept for the cleanup. (The new-expression allocates before
  // it creates the file.)
  std::string kept = name;
  if (names_.size() == names_.capacity()) {
    // Doubling, so that a run of any length costs the same per frame.
    names_.reserve(std::max<std::size_t>(kFirstNames, 2 * names_.capacity()));
  }
  std::unique_ptr<OutputFile> file(
      new OutputFile(OutputFile::CreateIn(folder_.get(), name, place_->shown + "/" + name)));
  // Only once it is ours: a name taken by someone else is theirs to keep.
  names_.push_back(std::move(kept));
  return file;
}

void PrivateFolder::Finish() {
  if (::syncfs(folder_.get()) != 0) {
    throw IoErrorFromErrno("cannot write", place_->shown);
  }
  if (!place_->destination.valid()) {
    MakeAsMkdirWould(folder_.get(), place_->place.get());
    return;
  }
  const int destination = place_->destination.get();
  CheckChangeableFolder(destination, place_->shown);
  for (const std::string& name : names_) {
    const std::string shown = place_->shown + "/" + name;
    CheckReplaceableEntry(destination, name, shown);
    struct stat status {};
    if (::fstatat(destination, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      // A frame replaced keeps its owner, group, mode and attributes, as a file does.
      const UniqueFd frame(
          ::openat(folder_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      if (!frame.valid()) {
        throw IoErrorFromErrno("cannot write", shown);
      }
      TakeOver(frame.get(), ReplacedFile{PathIn(destination, name), status.st_mode & kModeBits,
                                         status.st_uid, status.st_gid});
    }
  }
}

void PrivateFolder::MoveFilesInto(int destination) {
  moved_into_ = UniqueFd(::fcntl(destination, F_DUPFD_CLOEXEC, 0));
  if (!moved_into_.valid()) {
    throw IoErrorFromErrno("cannot write", place_->shown);
  }
  placed_.reserve(names_.size());
  try {
    for (const std::string& name : names_) {
      placed_.push_back(
          MoveIntoPlace(folder_.get(), name, destination, name, place_->shown + "/" + name));
    }
  } catch (const IoError&) {
    TakeBackMoved();
    throw;
  }
}

void PrivateFolder::TakeBackMoved() {
  std::string failed;  // the first that could not be taken back
  while (!placed_.empty()) {
    const std::string& name = names_[placed_.size() - 1];
    try {
      TakeBack(folder_.get(), name, moved_into_.get(), name, placed_.back(),
               place_->shown + "/" + name);
    } catch (const IoError& error) {
      failed = error.what();
    }
    placed_.pop_back();
  }
  if (!failed.empty()) {
    throw IoError(failed);
  }
}

void PrivateFolder::Commit() {
  if (place_->destination.valid()) {
    MoveFilesInto(place_->destination.get());
    return;
  }
  if (!StillAtItsName()) {
    throw IoError("cannot create folder " + place_->shown + ": its private folder was moved");
  }
  if (::renameat2(place_->place.get(), name_.c_str(), place_->parent.get(), place_->name.c_str(),
                  RENAME_NOREPLACE) == 0) {
    renamed_ = true;
    return;
  }
  if (errno != EEXIST) {
    throw IoErrorFromErrno("cannot create folder", place_->shown);
  }
  // Something has appeared at the name since the start: only a folder takes the files.
  const UniqueFd appeared(::openat(place_->parent.get(), place_->name.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!appeared.valid()) {
    throw IoError("cannot create folder " + place_->shown +
                  ": something other than a folder has appeared at its name");
  }
  MoveFilesInto(appeared.get());
}

void PrivateFolder::Revert() {
  if (renamed_) {
    // Back to its hidden name, where the destructor removes it.
    if (::renameat2(place_->parent.get(), place_->name.c_str(), place_->place.get(), name_.c_str(),
                    RENAME_NOREPLACE) != 0) {
      throw IoErrorFromErrno("cannot take back", place_->shown);
    }
    renamed_ = false;
    return;
  }
  TakeBackMoved();
}

}  // namespace adcrawl::capture

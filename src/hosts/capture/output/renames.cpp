/*
 * Places a file under its final name by rename and undoes that again. MoveIntoPlace returns how
 * the name was taken, and TakeBack needs exactly that value, with the same folders and names, to
 * pick the reverse step. An exchange is tried first because it keeps the earlier file alive at the
 * source name.
 */
#include "hosts/capture/output/renames.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "hosts/capture/output/temporary_names.h"

namespace adcrawl::capture {
namespace {

// A link to a folder does not count, as it is not followed, and neither does a name that cannot be
// looked up.
bool IsFolder(int folder, const std::string& name) {
  struct stat status {};
  return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(status.st_mode);
}

}  // namespace

Placed MoveIntoPlace(int from, const std::string& from_name, int to, const std::string& to_name,
                     const std::string& shown) {
  const char* const source = from_name.c_str();
  const char* const target = to_name.c_str();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (::renameat2(from, source, to, target, RENAME_EXCHANGE) == 0) {
      // After the exchange, what stood at the target is at from_name, so the check looks there.
      if (IsFolder(from, from_name)) {
        ::renameat2(from, source, to, target, RENAME_EXCHANGE);
        throw IoError(shown + " is a folder");
      }
      return Placed::kExchanged;
    }
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      // No exchange on this file system: a plain replace.
      if (::renameat(from, source, to, target) == 0) {
        return Placed::kReplaced;
      }
      break;
    }
    // ENOENT is what an exchange gives when the target name is free; only then is a plain move
    // worth trying.
    if (errno != ENOENT) {
      break;
    }
    // Without RENAME_NOREPLACE, a file that appeared since the exchange failed would be lost. With
    // it the call fails with EEXIST and the next round exchanges.
    if (::renameat2(from, source, to, target, RENAME_NOREPLACE) == 0) {
      return Placed::kNew;
    }
    // Something has come to the name since: exchange with it.
    if (errno != EEXIST) {
      break;
    }
  }
  throw IoErrorFromErrno("cannot write", shown);
}

void TakeBack(int from, const std::string& from_name, int to, const std::string& to_name,
              Placed placed, const std::string& shown) {
  const char* const source = from_name.c_str();
  const char* const target = to_name.c_str();
  switch (placed) {
    case Placed::kNothing:
      return;
    case Placed::kExchanged:
      if (::renameat2(from, source, to, target, RENAME_EXCHANGE) == 0) {
        return;
      }
      break;
    // Nothing was there before, so the file just moves back, but not over something now at its old
    // name.
    case Placed::kNew:
      if (::renameat2(to, target, from, source, RENAME_NOREPLACE) == 0) {
        return;
      }
      break;
    // The plain rename dropped the earlier file, so there is nothing to restore and the new one
    // stays.
    case Placed::kReplaced:
      throw IoError("cannot put back what " + shown +
                    " replaced: its file system cannot exchange two names");
  }
  throw IoErrorFromErrno("cannot put back what was at", shown);
}

}  // namespace adcrawl::capture

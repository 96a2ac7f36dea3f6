#pragma once

#include <string>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

// The folders a folder output works in, opened once at the start so that
// nothing done at a path later can send the files elsewhere.
struct FolderPlace {
  std::string shown;     // the folder as given, for messages
  UniqueFd destination;  // the folder, when it exists: what was at its name at the start
  UniqueFd parent;       // when it does not: the folder it is made in
  std::string name;      // and its name there
  UniqueFd place;        // where the private folder goes
};

// Opens what a folder output at `path` needs, a trailing slash or "."
// allowed, a symbolic link followed. Throws IoError when it cannot take the
// files: not a folder, not writable, immutable, or holding something at the
// name of a file it makes that a rename could not replace.
FolderPlace OpenFolderPlace(const std::string& path, const WillMake& will_make);

// `path` without trailing slashes and "." components at its end: "frames/."
// and "frames//" are "frames".
std::string FolderPath(const std::string& path);

}  // namespace adcrawl::capture

#pragma once

#include <string>

namespace adcrawl::capture {

// Refusals that the file system would only give at the commit, found before
// the run. Each throws IoError naming `shown`.

// A folder whose entries are to be added, renamed or replaced: not immutable,
// not append-only.
void CheckChangeableFolder(int folder_fd, const std::string& shown);

// The entry `name` of `folder_fd` that a rename is to replace, where there is
// one: not a mount point, not a folder, nor a device, FIFO or socket, nor
// immutable or append-only, nor another user's in a sticky folder that is not
// ours.
void CheckReplaceableEntry(int folder_fd, const std::string& name, const std::string& shown);

}  // namespace adcrawl::capture

#pragma once

#include <string>

namespace adcrawl::capture {

// Gives the file open at `fd` the extended attributes of the file at `path`
// (its ACLs among them) where the file system lets us set them. The file's
// capabilities go with its owner, as set-user-ID bits do: they are copied
// only when `same_owner`.
void CopyExtendedAttributes(const std::string& path, int fd, bool same_owner);

}  // namespace adcrawl::capture

#pragma once

#include <string>

#include "hosts/capture/output/output.h"

namespace adcrawl::capture {

// Renames `from_name` in folder `from` to `to_name` in folder `to`. Where
// something is at that name, the two are exchanged, so that it can be put
// back until it is removed; a folder found there is put back at once and
// refused. Throws IoError naming `shown`.
Placed MoveIntoPlace(int from, const std::string& from_name, int to, const std::string& to_name,
                     const std::string& shown);

// Undoes MoveIntoPlace: what was at `to_name` is there again, and the moved
// file at `from_name`. Throws IoError where the file system could not keep it.
void TakeBack(int from, const std::string& from_name, int to, const std::string& to_name,
              Placed placed, const std::string& shown);

}  // namespace adcrawl::capture

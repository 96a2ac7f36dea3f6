#pragma once

namespace adcrawl::capture {

// Makes the folder `folder` give the files made in it what the folder
// `destination` gives its own: its group where it has the set-group-ID bit,
// and its default ACL, or none. False where we may not.
bool GiveWhatFolderGives(int folder, int destination);

// Gives `folder`, made private in `parent`, the mode, set-group-ID bit and ACL
// that mkdir would have given a new folder there.
void MakeAsMkdirWould(int folder, int parent);

}  // namespace adcrawl::capture

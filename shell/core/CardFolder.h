#pragma once
// Where the memory cards are read from when the ini names no folder yet.
struct ConfigState;

namespace shell {

// The removable drive found last becomes the card folder (with a closing '/'), stored in the ini
// at once; false when the ini could not be written. With no removable drive, or a drive list too
// long for the system's buffer, nothing changes and nothing is written.
bool findCardFolder(ConfigState &config);

} // namespace shell

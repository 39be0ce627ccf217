#pragma once

namespace localization {

// The highest text number the programs use: that of the last text in the
// German source (KelvorInstall.049.txt), which the build reads. A language
// file with fewer texts cannot serve the programs.
int HighestProgramTextNumber();

} // namespace localization

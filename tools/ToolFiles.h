// File names and whole-file writes of the board tools (netlists, was/is files, teardrop and
// matched-length reports, aperture lists). Names are in drive form ("C:\folder\name.ext") and
// keep their letter case. Every file is written whole under a temporary name and renamed when
// complete, so a failed write never leaves a partial file; the failure is told in the second
// status pane and answered false.
#pragma once

#include <string>
#include <string_view>

namespace trazelle {

class TBoard;

// The folder part with its trailing separator ("C:\a\" of "C:\a\b.txt"); empty when none.
std::string FileFolder(std::string_view Path);
// The name without its folder.
std::string FileNameOnly(std::string_view Path);
// The name with its extension (the part after the last point of the name) replaced by
// Extension, given without the point; an empty Extension removes it with its point.
std::string ChangeFileExtension(std::string_view Path, std::string_view Extension);

// The board's file name; for a board without one, "PCB" in the settings folder (the working
// folder is never written to).
std::string BoardFileNameOrDefault(const TBoard& Board);

// Writes the whole file atomically; false (and the reason in the status bar and in Error)
// when it could not be written.
bool WriteToolFile(std::string_view Path, std::string_view Data, std::string* Error = nullptr);

}  // namespace trazelle

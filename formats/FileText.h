// Small text helpers of the file readers and writers.
#pragma once

#include "model/base/ServerHelpers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

// The line of a record file that starts at Start (below the text's size), cut to its first
// MaxLength characters; Start moves past the line's end. CR LF or LF end a line, a lone CR
// stays inside it (option records hold several lines split by lone CRs).
inline std::string_view NextRecordLine(std::string_view Text, std::size_t& Start, std::size_t MaxLength) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    std::size_t Stop = End;
    if (Stop > Start && Text[Stop - 1] == '\r') --Stop;
    const std::string_view Line = Text.substr(Start, std::min(Stop - Start, MaxLength));
    Start = End + 1;
    return Line;
}

// The lines of a record file, each cut to its first MaxLength characters (NextRecordLine).
inline std::vector<std::string_view> SplitRecordLines(std::string_view Text, std::size_t MaxLength) {
    std::vector<std::string_view> Lines;
    for (std::size_t Start = 0; Start < Text.size();) Lines.push_back(NextRecordLine(Text, Start, MaxLength));
    return Lines;
}

// The readers ask about the Esc key at the first record and at every 64th after it: a poll goes
// through the host's message queue, which costs more than reading a record.
inline void PollEscapeKeyAtRecord(std::size_t Record) {
    if (Record % 64 == 0) PollEscapeKey();
}

// The file name without its folder ("\" or "/" separate).
inline std::string FileNameOnly(std::string_view Path) {
    const std::size_t Cut = Path.find_last_of("\\/");
    return std::string(Cut == std::string_view::npos ? Path : Path.substr(Cut + 1));
}

}  // namespace trazelle

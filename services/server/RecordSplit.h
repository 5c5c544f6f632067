// A record text that its reader has split into its pieces already, handed to the parameter
// codec so that the codec need not walk the text again. The text is "|NAME=value" pieces alone
// (a leading "|", no NUL, every piece with "="): each piece's name runs to its first "=" and
// its value to the next "|" or the end of the text, as the codec's own walk would split them.
// The codec may answer from the pieces themselves while the split is in use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trazelle {

struct TRecordPiece {
    std::string_view Name;  // as in the text (untrimmed)
    // Up to the next "|", then cut to 255 characters and trimmed: the value as the codec's
    // getters answer it.
    std::string_view Value;
};

struct TRecordSplit {
    std::string_view Text;
    const TRecordPiece* Pieces = nullptr;  // in text order, views into Text
    std::size_t Count = 0;
    // Two splits with the same shape (not 0) have the same names in the same order, byte for
    // byte; 0 tells nothing.
    std::uint64_t Shape = 0;
};

// A shape number that no other split of the module has used.
inline std::uint64_t NewRecordSplitShape() {
    static std::atomic<std::uint64_t> Last{0};
    return ++Last;
}

}  // namespace trazelle

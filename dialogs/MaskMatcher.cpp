/*
 * Matches names against masks with "*" and "?" by cutting the mask into the pieces between its
 * stars and finding those pieces in the name from left to right. Parsing happens when the mask
 * changes, and each match then consumes the name piece by piece. The free function at the end
 * sends its calls through one static matcher, whose mask, text and case setting it sets each time
 * before matching.
 */
#include "dialogs/MaskMatcher.h"

namespace dorvatz {

namespace {

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

std::string UpperAscii(std::string_view S) {
    std::string Out(S);
    for (char& C : Out) C = Upper(C);
    return Out;
}

// Whether Segment matches Text at Start, "?" matching any character.
bool MatchesAt(std::string_view Text, std::size_t Start, std::string_view Segment) {
    // A segment longer than what is left of the text fails here, which keeps the indexing below in
    // range.
    if (Start + Segment.size() > Text.size()) return false;
    for (std::size_t I = 0; I < Segment.size(); ++I)
        if (Segment[I] != '?' && Segment[I] != Text[Start + I]) return false;
    return true;
}

// The first position at which Segment matches in Text, npos for none.
std::size_t Find(std::string_view Text, std::string_view Segment) {
    if (Segment.find('?') == std::string_view::npos) return Text.find(Segment);
    // The bound is written as a sum because the sizes are unsigned, and a subtraction would wrap
    // for a segment longer than the text.
    for (std::size_t P = 0; P + Segment.size() <= Text.size(); ++P)
        if (MatchesAt(Text, P, Segment)) return P;
    return std::string_view::npos;
}

TShortWildCard& Matcher() {
    static TShortWildCard M;
    return M;
}

}  // namespace

void TShortWildCard::SetMask(std::string_view Mask) {
    // The initial mask "*" has no parsed segments, and setting "*" again returns here; Matches
    // answers for that mask before it looks at them.
    if (Mask == FMask) return;
    FMask = Mask;
    FSegments.clear();
    std::string Copy;
    // Runs of stars shrink to one, so "A**B" is cut like "A*B".
    for (char C : Mask)
        if (C != '*' || Copy.empty() || Copy.back() != '*') Copy += C;
    std::size_t I = 0;
    // The empty first segment takes index 0, so the first real piece is not anchored at the start
    // of the name.
    if (!Copy.empty() && Copy[0] == '*') {
        FSegments.emplace_back();
        I = 1;
    }
    // "*AB*C" gives "", "AB", "C", and "AB*" gives "AB", "".
    while (I < Copy.size()) {
        if (Copy[I] == '*') ++I;
        const std::size_t End = Copy.find('*', I);
        FSegments.push_back(Copy.substr(I, End == std::string::npos ? std::string::npos : End - I));
        if (End == std::string::npos) break;
        I = End;
        if (I + 1 == Copy.size()) {
            // A mask that ends in "*" is not anchored at the end.
            FSegments.emplace_back();
            break;
        }
    }
}

bool TShortWildCard::Matches() const {
    if (FMask.empty() || FMask == "*") return true;
    // Without a star the whole name must fit: "R?" matches "R1" but not "R12".
    if (FMask.find('*') == std::string::npos) {
        if (FMask.size() != FText.size()) return false;
        for (std::size_t I = 0; I < FMask.size(); ++I) {
            const char M = FMask[I], T = FText[I];
            if (M == '?' || M == T || (!FCaseSensitive && Upper(M) == Upper(T))) continue;
            return false;
        }
        return true;
    }
    const std::string Text = FCaseSensitive ? FText : UpperAscii(FText);
    // Rest is a view into the local Text, which must outlive it, and shrinks as segments are
    // matched.
    std::string_view Rest = Text;
    const std::size_t Count = FSegments.size();
    for (std::size_t I = 0; I < Count; ++I) {
        if (FSegments[I].empty()) continue;
        const std::string Segment = FCaseSensitive ? FSegments[I] : UpperAscii(FSegments[I]);
        if (I == 0) {
            // Anchored at the start.
            if (!MatchesAt(Rest, 0, Segment)) return false;
            Rest.remove_prefix(Segment.size());
        } else if (I + 1 == Count) {
            // Anchored at the end.
            if (Rest.size() < Segment.size() || !MatchesAt(Rest, Rest.size() - Segment.size(), Segment)) return false;
            Rest = {};
        } else {
            // Taking the leftmost hit leaves the longest remainder for later segments, so no
            // backtracking is needed. For "A*B*C" and "AxBBC", B is found at 1 in "xBBC" and the
            // remaining "BC" still ends in C.
            const std::size_t At = Find(Rest, Segment);
            if (At == std::string_view::npos) return false;
            Rest.remove_prefix(At + Segment.size());
        }
    }
    return true;
}

bool MatchesShortWildCard(std::string_view Mask, std::string_view Name) {
    TShortWildCard& M = Matcher();
    M.SetMask(Mask);
    M.SetText(Name);
    M.SetCaseSensitive(false);
    return M.Matches();
}

}  // namespace dorvatz

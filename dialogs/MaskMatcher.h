// The name mask of the info list: "*" stands for any run of characters, "?" for any one
// character; letters compare without regard to case (ASCII) unless the matcher is told
// otherwise. The matcher keeps the last mask it parsed, so that filtering a long list parses
// the mask once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvatz {

class TShortWildCard {
public:
    // Stores the mask and cuts it at its "*"s (a mask equal to the stored one is not parsed again).
    void SetMask(std::string_view Mask);
    void SetText(std::string_view Text) { FText = Text; }
    // False: letters compare without regard to case.
    void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
    bool Matches() const;

    const std::string& Mask() const { return FMask; }
    // The mask's segments: the runs between its "*"s, an empty first one when the mask begins
    // with "*", an empty last one when it ends with "*".
    const std::vector<std::string>& Segments() const { return FSegments; }

private:
    bool FCaseSensitive = false;
    std::string FMask = "*";
    std::string FText;
    std::vector<std::string> FSegments;
};

// Whether Name matches Mask, letters compared without regard to case, through the library's one
// matcher.
bool MatchesShortWildCard(std::string_view Mask, std::string_view Name);

}  // namespace dorvatz

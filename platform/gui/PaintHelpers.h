// Small drawing helpers shared by the self-painted controls: a font handle for a control font,
// solid fills and frames in a (system or plain) colour, and text measured in a font.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"

#include <string_view>

namespace platform {

// A font handle for a control font with Extra styles added (the caller deletes it).
HFONT CreateFontFor(const TFont& Font, TFontStyles Extra = 0);
void FillSolid(HDC Dc, const TRect& R, TColor Color);
void FrameSolid(HDC Dc, const TRect& R, TColor Color);
// The extent of Text in Font, measured on a memory context (so also headless); cy is the
// character height also for an empty text.
SIZE TextExtentIn(const TFont& Font, std::string_view Text);

// Measures many texts in one font on one memory context.
class TTextMeasurer {
public:
    explicit TTextMeasurer(const TFont& Font);
    ~TTextMeasurer();
    TTextMeasurer(const TTextMeasurer&) = delete;
    TTextMeasurer& operator=(const TTextMeasurer&) = delete;
    Integer Width(std::string_view Text) const;
    Integer Height() const;

private:
    HDC FDc{};
    HFONT FFont{};
    HFONT FOld{};
};

}  // namespace platform

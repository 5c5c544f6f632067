/*
 * Creates controls for the rule frames and converts between edit text and real numbers. A new
 * control gets the frame as both owner and parent, so callers keep the returned pointer for access
 * and do not delete it.
 */
#include "server/ruleframes/FrameControls.h"

#include "model/base/TextValues.h"
#include "model/base/UnitText.h"

#include <string>
#include <string_view>

namespace trazelle {

platform::TImage* AddFramePicture(platform::TWinControl& Frame, const char* Name, Integer Left, Integer Top) {
    auto* I = new platform::TImage(&Frame);
    I->SetName(Name);
    I->SetBounds(Left, Top, 230, 110);
    I->Center = true;
    I->SetParent(&Frame);
    return I;
}

platform::TRadioGroup* AddFrameRadioGroup(platform::TWinControl& Frame, const char* Name, const char* Caption,
                                          Integer Left, Integer Top, std::initializer_list<const char*> Items,
                                          Integer Columns) {
    auto* G = new platform::TRadioGroup(&Frame);
    G->SetName(Name);
    G->SetCaption(Caption);
    G->SetBounds(Left, Top, 150, 41);
    G->SetParent(&Frame);
    for (const char* Item : Items) G->Items().Add(Item);
    G->SetColumns(Columns);
    return G;
}

bool ReadRealEdit(const platform::TEdit& Edit, bool Percent, double& Value) {
    // The named string keeps the characters alive for T, which only points into it.
    const std::string Text = Edit.Text();
    std::string_view T = Text;
    while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
    while (!T.empty() && T.back() == ' ') T.remove_suffix(1);
    // Removed after the outer blanks, so " 12.5% " passes on "12.5"; nothing here divides by 100.
    // A lone "%" leaves an empty text and is refused.
    if (Percent && !T.empty() && T.back() == '%') T.remove_suffix(1);
    // Parsed into a local, so a failed conversion cannot disturb Value.
    double Read = 0;
    if (T.empty() || !TextToFloat(T, Read)) return false;
    Value = Read;
    return true;
}

std::string PercentEditText(double Value) {
    std::string S;
    RealToPercentString(S, Value);
    return S;
}

// Null entries are skipped.
void ShowControls(std::initializer_list<platform::TControl*> Controls, bool Visible) {
    for (platform::TControl* C : Controls)
        if (C) C->SetVisible(Visible);
}

}  // namespace trazelle

/*
 * Asks for a board location in two edit fields and converts between absolute coordinates and texts
 * relative to the board origin. The constructor reads the board first, because filling the fields
 * and reading them back both use its origin and unit. After OK the fields are turned into X and Y,
 * and their texts are stored in a settings file that prefills the next run. The exported function
 * copies X and Y to the caller only after OK.
 */
#include "dialogs/JumpLocation.h"

#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

#include <algorithm>

namespace dorvatz {

namespace {
constexpr const char* Section = "Settings";
}

std::string JumpLocationFile() {
    const std::string Folder = platform::GetSettingsFolder();
    // Without a settings folder the name is empty, which the methods below take to mean that
    // nothing is remembered.
    return Folder.empty() ? std::string() : Folder + "\\TrazelleOxbel.ini";
}

TJumpLocation::TJumpLocation(THandle Board, std::int32_t AX, std::int32_t AY)
    : TLibraryDialog("JumpLocation", "Jump To Location"), X(AX), Y(AY), FBoard(Board), FFile(JumpLocationFile()) {
    FBoard.Transfer(DirectionRead);
    SetClientWidth(260);
    SetClientHeight(110);
    TFormRows Rows(*this, 8, 10, 80, 160);
    XLocation = &Rows.Field<TTeThemeEdit>("XLocation", "X-Location");
    YLocation = &Rows.Field<TTeThemeEdit>("YLocation", "Y-Location");
    AddOkCancel(*this);
    FinishForm();
}

void TJumpLocation::SetState_AllControls() {
    SetLocationEdit(*XLocation, X, FBoard.OriginX, FBoard.Imperial());
    SetLocationEdit(*YLocation, Y, FBoard.OriginY, FBoard.Imperial());
    // The texts typed last time, when there are any, replace the computed ones.
    if (FFile.empty()) return;
    const std::string LastX = platform::GetPrivateProfileString(Section, "X_Location", "", FFile);
    const std::string LastY = platform::GetPrivateProfileString(Section, "Y_Location", "", FFile);
    if (!LastX.empty()) XLocation->SetText(LastX);
    if (!LastY.empty()) YLocation->SetText(LastY);
}

void TJumpLocation::GetState_AllControls() {
    // A field that still shows the location passed in gives it back exactly; any other text
    // (typed now, or remembered from the last run) is read.
    Coord NewX = X, NewY = Y;
    const bool Imperial = FBoard.Imperial();
    const auto Read = [Imperial](const TTeThemeEdit& Edit, Coord Origin, Coord& Value) {
        // Returning here skips a trip through the displayed text, so any digits the text does not
        // show are not lost.
        if (Edit.Unchanged()) return;
        const std::string Text = Edit.Text();
        Coord V = 0;
        // The board's unit is the starting value for the parser, which takes Unit by reference.
        bool Unit = Imperial;
        // The typed number is relative: 500 with an origin of 1000 gives 1500. The sum is made in
        // 64 bits and clamped to the board extent before it is narrowed, so it cannot overflow. A
        // text that does not parse leaves Value at the location passed in.
        if (DlgStrToCoordWithUnit(Text, V, Unit))
            Value = static_cast<Coord>(std::clamp<std::int64_t>(std::int64_t(V) + Origin, -BoardExtent, BoardExtent));
    };
    Read(*XLocation, FBoard.OriginX, NewX);
    Read(*YLocation, FBoard.OriginY, NewY);
    X = NewX;
    Y = NewY;
    FBoard.Transfer(DirectionWrite);
    if (!FFile.empty()) {
        // The text itself is kept, not the coordinate, so next time it is read against the origin
        // of the board then open.
        platform::WritePrivateProfileString(Section, "X_Location", XLocation->Text(), FFile);
        platform::WritePrivateProfileString(Section, "Y_Location", YLocation->Text(), FFile);
    }
}

}  // namespace dorvatz

DORVATZ_EXPORT void DORVATZ_RunJumpLocationDialog(PcbApiHandle Board, std::int32_t* X, std::int32_t* Y,
                                                  std::uint8_t* Ok) {
    using namespace dorvatz;
    // All three pointers are required; if one is null nothing is written, not even Ok.
    if (!X || !Y || !Ok) return;
    *Ok = 0;
    GuardedEntry<int>(0, [&] {
        auto Form = MakeDialog<TJumpLocation>(Board, *X, *Y);
        if (Form->RunDialog()) {
            *X = Form->X;
            *Y = Form->Y;
            *Ok = 1;
        }
        return 0;
    });
}

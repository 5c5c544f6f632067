/*
 * Gathers the apertures a board's objects need and writes them as a numbered text list.
 * CreateApertureFile drives it: Collect walks the objects and passes each wanted aperture to
 * AddAperture, which drops repeats; SortAndNumber then settles usage, order and final D codes;
 * Text formats the lines for WriteToolFile. The order matters, since the codes given while
 * collecting are replaced after the sort. Collect sets StatusDecimals for its own duration, and
 * AddAperture shows status text only while it is not negative.
 */
#include "tools/board/ApertureTable.h"

#include "model/base/StrokeFont.h"
#include "model/board/Boardobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "services/server/ProgressServices.h"
#include "services/server/StatusBarServices.h"
#include "setup/preferences/BoardOptions.h"
#include "tools/BoardToolCommands.h"
#include "tools/ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace trazelle {

namespace {

constexpr const char* ShapeNames[] = {"", "ROUNDED", "RECTANGULAR", "OCTAGONAL", "RELIEF"};
constexpr const char* UsageNames[] = {"", "MULTI", "LINE", "FLASH"};
constexpr const char* StatusShapeNames[] = {"", "Rounded", "Rectangle", "Octagonal", "Relief"};

// The double remainder brings negative angles into the range from 0 to 360, so -90 becomes 270.
// The comparison is exact: 89.999 is no right angle.
bool RightAngle(double R) {
    const double N = std::fmod(std::fmod(R, 360.0) + 360.0, 360.0);
    return N == 0 || N == 90 || N == 180 || N == 270;
}

std::string Mils(Coord V) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%12.3f", V / 10000.0);
    return Text;
}

}  // namespace

// Two apertures are the same only if all seven values agree, so callers without relief data pass
// the same fixed values each time. The D code is provisional, counting from 10.
void TApertureTable::AddAperture(Coord XSize, Integer Entries, Coord AirGap, Coord ConductorWidth, Byte Usage,
                                 Byte Shape, Coord YSize) {
    for (const TAperture& A : Apertures)
        if (A.XSize == XSize && A.YSize == YSize && A.Shape == Shape && A.Entries == Entries &&
            A.ConductorWidth == ConductorWidth && A.AirGap == AirGap && A.Usage == Usage)
            return;
    TAperture A;
    A.XSize = XSize, A.YSize = YSize, A.Shape = Shape, A.Entries = Entries, A.ConductorWidth = ConductorWidth;
    A.AirGap = AirGap, A.Usage = Usage;
    A.DCode = static_cast<Integer>(Apertures.size()) + 10;
    Apertures.push_back(A);
    if (StatusDecimals >= 0) SetStatusPaneText(1, NewApertureStatusText(A, StatusDecimals));
}

std::string NewApertureStatusText(const TAperture& A, Integer Decimals) {
    char Text[96];
    const int D = static_cast<int>(std::min<Integer>(Decimals, 6));
    std::snprintf(Text, sizeof Text, "%s %.*fx%.*f", StatusShapeNames[std::min<Byte>(A.Shape, 4)], D, A.XSize / 10000.0,
                  D, A.YSize / 10000.0);
    // Blanks after the text clear what a longer earlier text left in the pane.
    std::string S = Text;
    S.resize(std::max<std::size_t>(S.size() + 4, 40), ' ');
    return S;
}

void TApertureTable::Collect(TBoard& Board) {
    const TGerberOptions* Gerber = GetGerberOptions(Board);
    const bool Reliefs = Gerber && Gerber->ReliefShapesAllowed;
    const Integer Units = Gerber ? Gerber->GerberUnits : 0;
    std::vector<TPrimitive*> Objects;
    Board.ForEachObject([&](TPrimitive* P) { Objects.push_back(P); },
                        ObjectBit(eArcObject) | ObjectBit(eFillObject) | ObjectBit(ePadObject) |
                            ObjectBit(eTextObject) | ObjectBit(eTrackObject) | ObjectBit(eViaObject),
                        LayerSet::Range(1, LastObjectLayer), 0);
    std::string Name;
    Board.GetExternalFileName(Name);
    PercentBegin("Creating Aperture File From " + Name);
    PercentSetTotal(static_cast<Integer>(Objects.size()));
    Apertures.clear();
    // Gerber decimals count inch digits on an imperial board, three of which the mils take.
    const Integer GerberDecimals = Gerber ? Gerber->GerberDecs : 0;
    // Five decimals leave 2 on an imperial board and stay 5 on a metric one. Fewer than three on
    // an imperial board give 0, as a negative value would silence the status text.
    StatusDecimals = std::max<Integer>(0, Board.IsImperialUnits() ? GerberDecimals - 3 : GerberDecimals);
    const auto Round = [&](Coord S, Byte Usage) { AddAperture(S, 4, 100000, 100000, Usage, apRounded, S); };
    // Where reliefs are not allowed, the relief is drawn instead with a round line aperture as
    // wide as the air gap.
    const auto Relief = [&](const TPrimitive& P, Coord X, Coord Y) {
        if (Reliefs)
            AddAperture(X, P.GetReliefEntries(), P.GetReliefAirGap(), P.GetReliefConductorWidth(), apFlash, apRelief,
                        Y);
        else
            Round(P.GetReliefAirGap(), apLine);
    };
    for (TPrimitive* P : Objects) {
        PercentStep();
        switch (P->ObjectId) {
            case eArcObject: Round(static_cast<TArc*>(P)->Width, apLine); break;
            case eTrackObject: Round(static_cast<TTrack*>(P)->Width, apLine); break;
            case eTextObject: Round(static_cast<TText*>(P)->Width, apLine); break;
            case eFillObject: {
                const auto* F = static_cast<TFill*>(P);
                const Coord W = std::abs(F->X2 - F->X1), H = std::abs(F->Y2 - F->Y1);
                const Coord Small = std::min(W, H);
                Coord A = Small;
                const Coord Step = Units * 10000;
                // Sides longer than the step are rounded down to a multiple of it: with a step of
                // 50000, 230000 becomes 200000. A fill not at a right angle uses the unrounded
                // side with a round aperture.
                if (Step > 0 && A > Step) A = A / Step * Step;
                if (RightAngle(F->Rotation))
                    AddAperture(A, 4, 100000, 100000, apLine, apRectangular, A);
                else
                    Round(Small, apLine);
                break;
            }
            case ePadObject: {
                const auto* Pad = static_cast<TPad*>(P);
                std::vector<Integer> Layers{eTopLayer, eMidLayer1, Pad->Layer, eBottomLayer};
                for (Integer L = eTopOverlay; L <= eMultiLayer; ++L) Layers.push_back(L);
                for (Integer L : Layers) {
                    const Coord X = Pad->GetXSizeOnLayer(L), Y = Pad->GetYSizeOnLayer(L);
                    if (X < 1 || Y < 1) continue;
                    const Byte Shape = Pad->GetShapeOnLayer(L);
                    if (Shape == apRelief) {
                        Relief(*Pad, X, Y);
                        continue;
                    }
                    // A quarter turn swaps the sides: 600000 by 300000 at 90 degrees is entered as
                    // 300000 by 600000. At other angles the pad is drawn with a line aperture, for
                    // a rectangle a round one a quarter of its shorter side, so 400000 by 200000
                    // gives 50000.
                    const double R = std::fmod(std::fmod(Pad->Rotation, 360.0) + 360.0, 360.0);
                    if (R == 0 || R == 180)
                        AddAperture(X, 4, 100000, 100000, apFlash, Shape, Y);
                    else if (R == 90 || R == 270)
                        AddAperture(Y, 4, 100000, 100000, apFlash, Shape, X);
                    else if (Shape == PadShape::Round || Shape == PadShape::Octagonal)
                        AddAperture(std::min(X, Y), 4, 100000, 100000, apLine, Shape, std::min(X, Y));
                    else if (Shape == PadShape::Rectangular)
                        Round(std::min(X / 4, Y / 4), apLine);
                }
                break;
            }
            case eViaObject: {
                const auto* V = static_cast<TVia*>(P);
                Round(V->Diameter, apFlash);
                const Coord E = V->GetSolderMaskExpansion();
                // The mask opening counts only when the via is untented and the result is above
                // zero: a diameter of 500000 with an expansion of 40000 gives 580000, while an
                // expansion of -250000 gives 0 and is left out.
                if (!V->GetTenting() && E != 0 && 2 * E + V->Diameter > 0) Round(V->Diameter + 2 * E, apFlash);
                for (Integer L = eInternalPlane1; L <= eInternalPlane16; ++L) {
                    const Coord S = V->GetSizeOnLayer(L);
                    if (S < 1) continue;
                    const Byte Shape = V->GetShapeOnLayer(L);
                    if (Shape == apRelief)
                        Relief(*V, S, S);
                    else if (Shape == PadShape::Round)
                        Round(S, apFlash);
                    // The clearance is measured from the hole, not the via's diameter: a hole of
                    // 280000 with a clearance of 200000 gives 680000.
                    const Coord C = V->GetPowerPlaneClearance();
                    if (C != 0) Round(2 * C + V->HoleSize, apFlash);
                }
                break;
            }
            default: break;
        }
    }
    // The drill drawing's legend: its texts of the symbol height are drawn with this stroke.
    if (const TOutputOptions* Output = GetOutputOptions(Board))
        Round(DefaultStrokeWidth(Output->DrillDrawSymbolSize), apLine);
    StatusDecimals = -1;
    PercentEnd();
}

// Unless flashes are to stay apart they become multi-use, while line apertures keep their usage.
// This must come before the sort, whose key includes the usage, negated so that the higher value
// comes first among otherwise equal entries. Only then are the final codes given, the first entry
// getting 10.
void TApertureTable::SortAndNumber(bool PadsFlashOnly) {
    if (!PadsFlashOnly)
        for (TAperture& A : Apertures)
            if (A.Usage == apFlash) A.Usage = apMulti;
    const auto Key = [](const TAperture& A) {
        return std::make_tuple(A.Shape, A.XSize, A.YSize, A.Entries, A.AirGap, A.ConductorWidth, -Integer(A.Usage));
    };
    std::stable_sort(Apertures.begin(), Apertures.end(),
                     [&](const TAperture& A, const TAperture& B) { return Key(A) < Key(B); });
    for (std::size_t I = 0; I < Apertures.size(); ++I) Apertures[I].DCode = static_cast<Integer>(I) + 10;
}

// A code such as D10 is padded to six characters and the shape to 13, so the sizes line up, each
// twelve wide. Only relief lines carry the conductor width, air gap and entry count.
std::string TApertureTable::Text() const {
    std::string S;
    for (const TAperture& A : Apertures) {
        std::string Code = "D" + std::to_string(A.DCode);
        Code.resize(std::max<std::size_t>(Code.size(), 1 + 5), ' ');
        std::string Shape = ShapeNames[std::min<Byte>(A.Shape, 4)];
        Shape.resize(std::max<std::size_t>(Shape.size(), 13), ' ');
        S += Code + Shape + Mils(A.XSize) + Mils(A.YSize) + Mils(A.HoleSize) + " " +
             UsageNames[std::min<Byte>(A.Usage, 3)];
        if (A.Shape == apRelief) S += Mils(A.ConductorWidth) + Mils(A.AirGap) + " " + std::to_string(A.Entries);
        S += "\r\n";
    }
    return S;
}

bool CreateApertureFile(TBoard& Board, std::string_view FileName) {
    TApertureTable Table;
    Table.Collect(Board);
    const TGerberOptions* Gerber = GetGerberOptions(Board);
    // Without Gerber options the flag counts as false, so flashes are listed as multi-use.
    Table.SortAndNumber(Gerber && Gerber->PadsFlashOnly);
    return WriteToolFile(FileName, Table.Text());
}

bool RunCreateApertureList(const TServiceCommand& Command, std::string& Reply) {
    const std::string File = ToolFileNameParameter(Command.Parameters);
    // An empty name ends the command with nothing written; it still counts as handled, as does a
    // failed write, which goes to ToolCommandFailed.
    if (File.empty()) return true;
    if (!CreateApertureFile(*Command.Board, File)) ToolCommandFailed(Reply);
    return true;
}

}  // namespace trazelle

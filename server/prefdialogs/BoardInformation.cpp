/*
 * Counts the board's objects, shows its extent and the counts as ready-made texts in the dialog
 * library's dialog, and goes on to the board report only when that dialog returns true.
 */
#include "server/prefdialogs/BoardInformation.h"

#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "server/DialogLibraryBinding.h"
#include "server/reports/BoardReport.h"
#include "server/reports/BoardStatistics.h"
#include "services/server/ModuleServices.h"

#include <array>
#include <string>

namespace trazelle {

void RunBoardInformation(TBoard& Board) {
    Board.Validate();
    Coord X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Board.GetBoundingRect(X1, Y1, X2, Y2);
    CountBoardObjects(Board);
    // S refers to shared statistics and not to a copy made here, so CountBoardObjects has to run
    // before the texts below are built from it.
    const TBoardStatistics& S = BoardStatistics();
    const bool Imperial = Board.IsImperialUnits();
    const auto Length = [Imperial](double V) {
        std::string T;
        RealToUnitString(Imperial, T, V);
        return T;
    };
    // The dialog gets plain texts without names, so the position carries the meaning: left,
    // bottom, width and height first, then the counts. The order must stay in step with the dialog
    // library. Width and height are subtracted as double, which keeps a very wide board from
    // overflowing Coord.
    const std::array<std::string, 15> Texts{Length(X1),
                                            Length(Y1),
                                            Length(double(X2) - X1),
                                            Length(double(Y2) - Y1),
                                            std::to_string(S.ArcCount),
                                            std::to_string(S.FillCount),
                                            std::to_string(S.PadCount),
                                            std::to_string(S.TrackCount),
                                            std::to_string(S.ComponentCount),
                                            std::to_string(S.HoleCount),
                                            std::to_string(S.TextCount),
                                            std::to_string(S.ViaCount),
                                            std::to_string(S.NetCount),
                                            std::string(),
                                            std::to_string(S.DRCErrorCount)};
    TDialogLibraryBinding* Dialogs = DialogLibraryBinding();
    if (!Dialogs || !Dialogs->RunPCBInformationDialog(Texts)) return;
    std::string FileName, Report;
    Board.GetFileName(FileName);
    ClientForceFileNameExtension(FileName, "REP", Report);
    RunBoardReport("", Board, Report);
}

}  // namespace trazelle

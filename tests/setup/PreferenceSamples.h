// A system-preferences record with every stored field away from its default, with values the
// settings file keeps exactly (reals of two decimals that single precision holds).
#pragma once

#include "setup/preferences/SystemOptions.h"

namespace setup_test {

// Meant for a record that still holds its defaults: the flags are flipped and the drawing order is
// shifted, so a second call would turn the flags back. The other fields get fixed values.
inline void ChangeEveryField(trazelle::TSystemOptions& O) {
    using namespace trazelle;
    // The flags are listed by hand, so a new stored flag has to be added here or it keeps its
    // default and a lost value goes unnoticed.
    for (bool* B : {&O.SingleLayerMode,
                    &O.CleanRedraw,
                    &O.ShowInvisibleObjects,
                    &O.DisplaySpecialStrings,
                    &O.RedrawLayerOnToggle,
                    &O.UseCurrentForMultiLayer,
                    &O.UseNetColorForHighlight,
                    &O.HighlightFull,
                    &O.UseTransparent,
                    &O.UseDithered,
                    &O.ShowPadNets,
                    &O.ShowPadNumbers,
                    &O.ShowTestPoints,
                    &O.ShowViaNets,
                    &O.ShowStatusInfo,
                    &O.AutoPan,
                    &O.RepeatRotateItem,
                    &O.RepeatCircular,
                    &O.CheckPatterns,
                    &O.CheckComments,
                    &O.NetlistReportFile,
                    &O.NetlistReportDialog,
                    &O.DeleteUnconnectedComps,
                    &O.DeleteUnconnectedPrims,
                    &O.GlobalEditIncludeArcsWithTracks,
                    &O.ValidateOnLoad,
                    &O.SaveDefs,
                    &O.DoOnlineDRC,
                    &O.LoopRemoval,
                    &O.UseTopologyMap,
                    &O.DeleteDeadEnds,
                    &O.QuestionDelete,
                    &O.QuestionGlobalChange,
                    &O.QuestionDrag,
                    &O.NearestComponent,
                    &O.RemoveDuplicatesOnOutput,
                    &O.DuplicateDesignatorsAllowed,
                    &O.AutoVia,
                    &O.SnapToCentre,
                    &O.ReportsCSV,
                    &O.ClickClearsSelection,
                    &O.DoubleClickRunsInspector,
                    &O.DefaultPrimsPermanent,
                    &O.OnlySelectVisible,
                    &O.PlowThroughPolygons,
                    &O.ProtectLockedPrimitives})
        *B = !*B;
    // Odd entries become 2 and even ones 1, so neighbours differ and none of them is 0. Entry 0 is
    // not touched.
    for (Integer I = 1; I <= 17; ++I) O.DrawMode[I] = static_cast<Byte>(1 + I % 2);
    // Comes after the loop, so this value stands even if the loop has written the same entry.
    O.DrawMode[eBoardOutlineDrawEntry] = 2;
    O.FromTosDisplayMode = 2;
    O.PadTypesDisplayMode = 1;
    O.DraftTrackThreshold = 35000;
    O.ShowStatusInterval = 250;
    O.BoardCursorType = 2;
    O.TextToRectSize = 9;
    // Each entry moves on by one layer and the last wraps to 0. All of them change, yet stay
    // within 0 to LastLayer, and entries that were distinct remain so.
    for (Integer I = 0; I < DrawingOrderCount; ++I)
        O.LayerDrawingOrder[I] = static_cast<TLayer>((O.LayerDrawingOrder[I] + 1) % (LastLayer + 1));
    // Binary fractions survive single precision: 500.75 is 500 + 1/2 + 1/4, whereas a value such
    // as 0.1 would come back slightly changed.
    O.RepeatDegrees = 22.5;
    O.RepeatX = 1234.5;
    O.RepeatY = -500.75;
    O.RepeatXUnit = 0;
    O.RepeatYUnit = 0;
    O.RepeatCountDefault = 12;
    O.RepeatInc = "A2";
    // Port 0 gets 1, 2, 3, 4, 200 and port 3 gets 4, 5, 6, 7, 203, so swapped fields or swapped
    // ports show up in a comparison.
    for (Integer Port = 0; Port < 4; ++Port)
        O.Com[Port] = {Byte(Port + 1), Byte(Port + 2), Byte(Port + 3), Byte(Port + 4), Byte(200 + Port)};
    O.ComponentDragMode = 2;
    O.RotationStep = 15.25;
    O.PlaceShoveDepth = 3;
    // The factor gives each layer its own colour, 1012 for layer 1 and 2021 for layer 2, so a
    // colour stored under the wrong layer is seen. The loop leaves entry 0 alone.
    for (Integer L = 1; L <= LastLayer; ++L) O.LayerColors[L] = static_cast<Cardinal>(L * 1009 + 3);
    O.AutoPanMode = 3;
    O.AutoPanSmallStep = 31;
    O.AutoPanLargeStep = 101;
    O.AutoPanUnit = 0;
    O.AutoPanSpeed = 1500;
    O.InteractiveRouteMode = 2;
    O.UndoRedoStackSize = 50;
    O.ComponentTypeMap.Add("R", 3);
    O.ComponentTypeMap.Add("U", 7);
    O.PolygonThreshold = 6000;
    O.PolygonRepour = 1;
    O.SameNamePadstackReplacementMode = 1;
    O.PadstackUpdateFromGlobalsOnLoad = 2;
    O.PlaneDrawMode = 0;
    // The six colours use the bytes 01 to 12 hexadecimal once each, so an exchanged colour or an
    // exchanged channel cannot go unseen.
    O.BoardAreaColor = 0x010203;
    O.BoardLineColor = 0x040506;
    O.SheetAreaColor = 0x070809;
    O.SheetLineColor = 0x0A0B0C;
    O.WorkspaceColor1 = 0x0D0E0F;
    O.WorkspaceColor2 = 0x101112;
}

}  // namespace setup_test

// The value prompts: one number asked for in the module's one-line text box before a command
// acts (the snap grid, the component move step, the zoom value, the shove depth, a rotation
// angle). The box shows the current value; on OK a text that reads as a number becomes the
// value, kept within the prompt's limits. A text that does not read leaves the value as it
// was, and Cancel changes nothing (nor clamps a value that lies outside the limits).
//
//     double Grid = Board.SnapGridSize;
//     if (AskSnapGrid(Board, Grid)) Board.SnapGridSize = Grid;
#pragma once

#include "model/base/BaseType.h"

#include <string_view>

namespace trazelle {

class TBoard;

// The unit of the coordinate prompts (true imperial, mils; false metric, millimetres): each
// prompt sets it before it asks (the coordinate prompts to the board's unit, the others to
// imperial), and a coordinate typed with a unit sets it to that unit.
inline bool PromptUnitImperial = true;

// ---- the shared prompts (each answers true on OK) ----
// The value in decimal; read back as an integer, clamped to Minimum .. Maximum.
bool AskIntegerValue(Integer& Value, Integer Minimum, Integer Maximum, std::string_view Caption);
// The value with five decimals; read back from the text's first word.
bool AskRealValue(double& Value, std::string_view Caption);
// AskRealValue, then raised to Minimum and lowered to Maximum.
bool AskRealInRange(double& Value, std::string_view Caption, double Maximum, double Minimum);
// A coordinate (internal units) shown in the board's unit with three more decimals than its
// usual display ("12.5mil", "0.3175mm"); a "mil" or "mm" typed chooses the unit, else the
// board's. Imperial becomes the unit read.
bool AskCoordValue(const TBoard& Board, double& Value, bool& Imperial, std::string_view Caption);
// AskCoordValue with the prompt unit, then clamped to Minimum .. Maximum.
bool AskCoordInRange(const TBoard& Board, double& Value, double Minimum, std::string_view Caption, double Maximum);

// ---- the prompts ----
// "Snap Grid (1..1000)": 10 internal units to 1000 mil; the board then shows the unit typed.
bool AskSnapGrid(TBoard& Board, double& Value);
// "Component Move (5..1000)": 1 mil to 1000 mil; the board's unit stays.
bool AskComponentMoveStep(TBoard& Board, double& Value);
// "Zoom Value (0.001x..4x)": 0.004 to 320.
bool AskZoomValue(double& Value);
// "Shove Depth (1..1000)": 1 to 1000.
bool AskShoveDepth(Integer& Value);
// "Rotation Angle (Degrees)": -1000 to 1000, then brought into 0 .. 360.
bool AskRotationAngle(double& Value);

}  // namespace trazelle

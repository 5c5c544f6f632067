/*
 * Asks for one number in a text box, reads it back and keeps it within limits. Each prompt sets
 * PromptUnitImperial, then calls a shared asker that separates Cancel, unreadable text and a value
 * read. That three-way answer matters because unreadable text still counts as OK to the caller,
 * yet must not lead to clamping or normalising the old value. Results go to the caller's variable,
 * and storing them is the caller's task.
 */
#include "editing/ValuePrompts.h"

#include "geometry/plane/BaseGeometry.h"
#include "model/base/TextValues.h"
#include "model/base/UnitText.h"
#include "model/board/Boardobj.h"
#include "platform/core/Text.h"
#include "services/server/ModuleServices.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace trazelle {

namespace {

constexpr double Mil = 10000;

// The text's first word (blanks before it skipped).
std::string FirstWord(const std::string& Text) {
    const std::size_t Start = Text.find_first_not_of(' ');
    if (Start == std::string::npos) return {};
    // Without a later blank the count is huge and substr stops at the end of the text. "  25 mil"
    // gives "25".
    return Text.substr(Start, Text.find(' ', Start) - Start);
}

// What came back from the box: Cancel, a text that does not read, or a value.
enum class TAnswer { Cancelled, Unread, Read };

TAnswer AskReal(double& Value, std::string_view Caption) {
    std::string Text = RealToTrimmedText(Value, 5);
    if (!EditStringDialog(Text, Caption)) return TAnswer::Cancelled;
    double Read = 0;
    // Infinity and NaN are refused here because a NaN would pass unchanged through the min and max
    // of the callers.
    if (!platform::TryStrToFloat(FirstWord(Text), Read) || !std::isfinite(Read)) return TAnswer::Unread;
    Value = Read;
    return TAnswer::Read;
}

TAnswer AskCoord(const TBoard& Board, double& Value, bool& Imperial, std::string_view Caption) {
    std::string Text;
    if (Board.IsImperialUnits())
        CoordToMilStringPrecise(3, Text, Value);
    else
        CoordToMMStringPrecise(3, Text, Value);
    if (!EditStringDialog(Text, Caption)) return TAnswer::Cancelled;
    double Read = 0;
    // Read into copies, so text that does not read leaves both the value and the caller's unit
    // untouched.
    bool ReadImperial = Imperial;
    if (!StrToRealWithUnit(Board.IsImperialUnits(), FirstWord(Text), Read, ReadImperial) || !std::isfinite(Read))
        return TAnswer::Unread;
    Value = Read;
    Imperial = ReadImperial;
    return TAnswer::Read;
}

// Maximum comes before Minimum, the reverse of AskIntegerValue; both are doubles, so the compiler
// will not notice a swap.
TAnswer AskRealWithin(double& Value, std::string_view Caption, double Maximum, double Minimum) {
    const TAnswer A = AskReal(Value, Caption);
    if (A == TAnswer::Read) Value = std::min(std::max(Value, Minimum), Maximum);
    return A;
}

}  // namespace

bool AskIntegerValue(Integer& Value, Integer Minimum, Integer Maximum, std::string_view Caption) {
    std::string Text = platform::IntToStr(Value);
    if (!EditStringDialog(Text, Caption)) return false;
    const std::string Word = FirstWord(Text);
    Integer Read = 0;
    // std::clamp requires the lower limit not to exceed the upper one, so crossed limits collapse
    // to Minimum. With limits 1 and 1000, typing 5000 gives 1000.
    if (!Word.empty() && TextToIntegerStrict(Word, Read)) Value = std::clamp(Read, Minimum, std::max(Minimum, Maximum));
    return true;
}

bool AskRealValue(double& Value, std::string_view Caption) { return AskReal(Value, Caption) != TAnswer::Cancelled; }

bool AskRealInRange(double& Value, std::string_view Caption, double Maximum, double Minimum) {
    return AskRealWithin(Value, Caption, Maximum, Minimum) != TAnswer::Cancelled;
}

bool AskCoordValue(const TBoard& Board, double& Value, bool& Imperial, std::string_view Caption) {
    return AskCoord(Board, Value, Imperial, Caption) != TAnswer::Cancelled;
}

bool AskCoordInRange(const TBoard& Board, double& Value, double Minimum, std::string_view Caption, double Maximum) {
    // Passes the shared unit by reference, so the caller must set it beforehand and can read the
    // typed unit from it afterwards.
    const TAnswer A = AskCoord(Board, Value, PromptUnitImperial, Caption);
    if (A == TAnswer::Read) Value = std::min(std::max(Value, Minimum), Maximum);
    return A != TAnswer::Cancelled;
}

bool AskSnapGrid(TBoard& Board, double& Value) {
    PromptUnitImperial = Board.IsImperialUnits();
    if (!AskCoordInRange(Board, Value, 10, "Snap Grid (1..1000)", 1000 * Mil)) return false;
    // Reached only on OK, so Cancel leaves the board's unit alone. The grid size itself is not
    // stored on the board here.
    Board.SetImperialUnits(PromptUnitImperial);
    return true;
}

// Starts from the board's unit like the snap grid, but a unit typed here only changes
// PromptUnitImperial.
bool AskComponentMoveStep(TBoard& Board, double& Value) {
    PromptUnitImperial = Board.IsImperialUnits();
    return AskCoordInRange(Board, Value, Mil, "Component Move (5..1000)", 1000 * Mil);
}

bool AskZoomValue(double& Value) {
    PromptUnitImperial = true;
    return AskRealInRange(Value, "Zoom Value (0.001x..4x)", 320, 0.004);
}

bool AskShoveDepth(Integer& Value) {
    PromptUnitImperial = true;
    return AskIntegerValue(Value, 1, 1000, "Shove Depth (1..1000)");
}

bool AskRotationAngle(double& Value) {
    PromptUnitImperial = true;
    const TAnswer A = AskRealWithin(Value, "Rotation Angle (Degrees)", 1000, -1000);
    // Clamping comes first, so 1200 becomes 1000 and then 280, not 120; -90 becomes 270. A
    // cancelled or unreadable answer is not normalised.
    if (A == TAnswer::Read) NormalizeAngle(Value);
    return A != TAnswer::Cancelled;
}

}  // namespace trazelle

// Module-wide helpers shared by every subsystem: the abort flag and the Esc polling that sets
// it during long operations, key-state tests, the run-time file mode and I/O result, the
// texts of the string table with the standard message and confirmation boxes built on them,
// the report of I/O errors, prompt texts, small modal questions, display names of layers, pad
// shapes and rule categories, and the module's temporary, default and settings file names.
// The unit-aware number texts are in model/UnitText.h.
//
// The abort flag is set by Esc polling and I/O error reports, read by long loops and iterator
// walks, and cleared by whoever starts a new long operation.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/StringTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
enum class HDC : std::uint64_t;
}  // namespace platform

namespace trazelle {

class IPCBDocumentInterface;

extern bool AbortFlag;

// ---- Keyboard and abort --------------------------------------------------------------------

// Drains the pending keyboard messages of the host's main window and asks for each Esc
// key-down whether to abort; a Yes sets the abort flag (the rest is drained without asking).
// Returns at once while the flag is set. Always true.
bool PollEscapeKey();
// Takes one pending key-down of the thread (a system key-down when there is no plain one):
// Esc asks whether to abort, any other key goes on to its window followed by a beep.
void ProcessPendingKey();
// "Confirm Abort Process" (Yes/No): true on Yes.
bool ConfirmAbort();
// "Convert Library to New Format (It takes a while)" (Yes/No): IDYES or IDNO.
Integer ConfirmConvertLibrary();

// The system hourglass / arrow cursor.
void SetWaitCursor();
void SetArrowCursor();

// The key is held now.
bool IsKeyDown(Integer VirtualKey);
bool IsControlPressed();
bool IsShiftPressed();

// The standard message beep.
void Beep();

// ---- Run-time file mode and I/O result -----------------------------------------------------

inline constexpr Byte fmOpenRead = 0;
inline constexpr Byte fmOpenWrite = 1;
inline constexpr Byte fmOpenReadWrite = 2;

// The mode in which the module's file code opens existing files (read/write at start).
extern Byte FileMode;
// The pending run-time I/O result: the file code stores the error code of a failed operation
// here (2 file not found, 5 access denied, 106 invalid format ...); IOResult reads and clears it.
extern Integer InOutRes;
Integer IOResult();

// Saves the file mode and sets read-only, clearing any pending I/O result / puts it back.
void SetFileModeReadOnly();
void RestoreFileMode();

// ---- Texts and boxes ------------------------------------------------------------------------

// The standard information box with an OK button.
void ShowMessageText(const std::string& Text);
// Beep, then the information box with text Id.
void ShowResMessage(Integer Id);
// The confirmation box with text Id, Yes and No: IDYES or IDNO.
Integer ConfirmResString(Integer Id);

void ShowComponentNotFoundInLibrary();
void ShowPadNotFound();
void ShowComponentNotFound();
void ShowStringNotFound();
void ShowNoComponentsPlaced();
void ShowOutOfMemory();
void ShowNetNameNotFound();
void ShowUnrecognisedLibraryFormat();
void ShowNoNetsLoaded();
void ShowNoPinsSelected();
void ShowProtectedFileMessage();
void ShowNoLibraryMatch();
void ShowFileCorruption(std::string_view Name);
void ShowReadOnlyFile(std::string_view Name);
void ShowIOErrorNumber(Integer Code);

// Reads (and so clears) the I/O result. When it is not 0 and the abort flag is clear, shows
// the message for the code and sets the abort flag; with IgnoreAccessDenied an access-denied
// failure (5) is passed over silently.
void ReportIOError(bool IgnoreAccessDenied, std::string_view Name);
inline void ReportIOErrorFor(std::string_view Name) { ReportIOError(false, Name); }

// ---- Prompt and label texts -------------------------------------------------------------------

std::string LoadStrSelectFirstCorner();
std::string LoadStrSelectSecondCorner();
std::string LoadStrSelectMeasureStartPoint();
std::string LoadStrSelectMeasureEndPoint();
std::string LoadStrDistanceMeasured();
std::string LoadStrSelectFirstZoomCorner();
std::string LoadStrSelectSecondZoomCorner();
std::string LoadStrSelectReferencePoint();
std::string LoadStrSelectNewRelativeOrigin();
std::string LoadStrSelectArrayCenter();
std::string LoadStrSelectArrayStart();
std::string LoadStrTotalConnectionLength();
std::string LoadStrLoading();
std::string LoadStrSavingPcbFile();
std::string LoadStrComponentsPlaced();
std::string LoadStrSelectedPins();
std::string LoadStrNetsLoaded();
std::string LoadStrDrcReportTitle();

// ---- Small modal questions --------------------------------------------------------------------

// Cuts Text to MaxLength characters and shows it in the host's one-line text editor captioned
// with text CaptionId; true and the edited text (cut likewise) on OK.
bool EditTextWithCaption(std::string& Text, Integer CaptionId, Integer MaxLength);
bool AskPadNumber(std::string& Text);
bool AskString(std::string& Text);
bool AskNetName(std::string& Text);
bool AskDesignator(std::string& Text);

// The open dialog captioned "Load File Name"; true and the chosen name.
bool LoadFileNameDialog(std::string& Name);
// Name's extension is replaced by Extension (kept as it was when the host cannot do that),
// then the save dialog runs captioned with text CaptionId; true and the chosen name.
bool SaveFileNameDialog(std::string& Name, std::string_view Extension, Integer CaptionId);
bool AskNetlistFileName(std::string& Name);
bool AskNewLibraryFileName(std::string& Name);

// The host's colour dialog; true and the chosen colour when the user chose one, Color
// unchanged otherwise.
bool RunColorDialog(Cardinal& Color);

// The board document interface of the open document of that file (nil when none).
void GetPCBDocumentByName(std::string_view Name, IPCBDocumentInterface*& Document);

// ---- Display names ----------------------------------------------------------------------------

inline constexpr Integer LayerDisplayNameCount = 83;  // TLayer 0..82
void GetLayerDisplayName(Integer Layer, std::string& Name);
std::string GetLayerDisplayName(Integer Layer);
void GetPadShapeName(Integer Shape, std::string& Name);

inline constexpr Integer RuleCategoryCount = 10;
inline constexpr std::string_view RuleCategoryNames[RuleCategoryCount] = {
    "Electrical", "Routing",       "SMT",        "Mask",      "Plane",
    "Testpoint",  "Manufacturing", "High Speed", "Placement", "Signal Integrity",
};
// The display category 0..9 of a rule kind (0 for a number that is no rule kind).
Integer GetRuleCategory(Integer RuleKind);

// ---- Files --------------------------------------------------------------------------------------

// A fresh file name with the prefix "Qvx" whose file does not exist; empty when the system
// refuses. The name lies in a private folder of this process inside the temporary folder,
// so no other user can take it before the caller creates the file.
void GetTempFileNameOnly(std::string& Name);
// The default-primitives file the module reads and saves: the settings folder followed by
// "\TRAZELLE.DFT". Nothing is ever written beside the module, which may be read-only.
void GetDftFileName(std::string& Name);
// The module file's name with the extension "DFT": the defaults shipped with the module, read
// when the settings folder holds none yet.
void GetShippedDftFileName(std::string& Name);
// The settings folder followed by "\TRAZELLE.INI".
void GetServerIniPath(std::string& Path);

// The module keeps no palette: nothing is selected, and the answer is nil / false.
void* SelectBoardPalette(platform::HDC Dc);
bool HasBoardPalette();

}  // namespace trazelle

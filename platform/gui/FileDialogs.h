// The file-open dialog: a file chooser of the window system on a display; in a headless or
// scripted run a text prompt (InputQuery) that the message-box script answers, so that a run
// without a screen can still name a file.
#pragma once

#include "platform/gui/Controls.h"

#include <string>

namespace platform {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

    std::string Title = "Open";
    // Pairs of description and patterns, "|"-separated:
    // "Boards (*.PcbDoc;*.pcb)|*.PcbDoc;*.pcb|All files (*.*)|*.*".
    std::string Filter;
    std::string InitialDir;  // drive form; empty: the current folder
    // The file chosen, in drive form (the prompt's answer as typed); also the starting name.
    std::string FileName;

    // True when a file was chosen; false when the user cancelled (FileName unchanged).
    bool Execute();
};

// The Qt name filters of a "|"-separated filter text ("Boards (*.PcbDoc;*.pcb)" becomes
// "Boards (*.PcbDoc *.pcb)"), ";;"-separated as the Qt file dialog takes them.
std::string FileDialogFilter(const std::string& Filter);

}  // namespace platform

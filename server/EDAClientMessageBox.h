// The module's own message window. On a display the server's presenter draws every box of the
// platform's message service (server/MessageBoxes.h) as a TEDAClientMessageForm: owned by the
// host's main window, in the form font, laid out in dialog units from the measured text, with
// the kind's icon and one push button per button kind of the set. Headless runs and tests
// answer the boxes by script before any window is made.
#pragma once

#include "model/base/MessageBoxes.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Forms.h"

#include <optional>
#include <string>

namespace trazelle {

// A form without a form resource: an optional image "Image", a word-wrapping label "Message"
// and the buttons "Yes", "No", "OK" ... of the set.
class TEDAClientMessageForm : public platform::TForm {
public:
    explicit TEDAClientMessageForm(platform::TComponent* AOwner) : TForm(AOwner) {}
    // The window that owns the box: the host's main window (0 without a host).
    platform::HWND OwnerWindow = nullptr;
};

// The laid-out form, owned by the application object; the caller frees it. Text goes to the
// label as given (a single "&" marks a letter). The form sits at the centre of the screen with
// the application title as its caption; callers replace both.
platform::TComponentPtr<TEDAClientMessageForm> CreateClientMessageForm(const std::string& Text, TMessageKind Kind,
                                                                       TMessageButtons Buttons);

// Builds the form of a request, places it, runs it modally and frees it (also when the modal
// loop raises); answers the modal result. Placement nil: centred, without help.
int RunClientMessageForm(const platform::TMessageRequest& Request, const TClientMessagePlacement* Placement);

// The button set of a request, from its buttons' names (kinds the table does not know are
// left out).
TMessageButtons ClientMessageButtonsOf(const platform::TMessageRequest& Request);

// Makes the message form the platform's presenter (boxes on a display), and takes it away.
void InstallClientMessagePresenter();
void ResetClientMessagePresenter();

}  // namespace trazelle

// The server's answers to the board clipboard and the jump commands
// (services/server/ClipboardHostServices.h): the dialog library's paste special, paste array
// and jump location dialogs, and the nets of the open documents' boards.
#pragma once

namespace trazelle {

void StartClipboardHost();
void StopClipboardHost();

}  // namespace trazelle

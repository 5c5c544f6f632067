// The shape of the mouse cursor. The system's code asks for a stock shape (the arrow, the
// hourglass while it works); the screen layer installs a presenter that shows it on a real
// display. Without a display only the current shape is kept, so code and tests can ask for it.
#pragma once

#include <functional>

namespace platform {

// A cursor handle names a stock shape by its resource number; it is never dereferenced.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_HAND = 32649;

// The handle of a stock shape; nullptr for a number that is not one of the shapes above.
HCURSOR LoadCursor(int Id);
// Makes Shape the current cursor and answers the previous one (nullptr hides the cursor).
HCURSOR SetCursor(HCURSOR Shape);
HCURSOR GetCursor();
// The stock number of a handle (0 for nullptr or an unknown handle).
int CursorId(HCURSOR Shape);

// Called with the stock number (0: hidden) whenever the current cursor changes.
void SetCursorPresenter(std::function<void(int Id)> Presenter);
// The arrow again, no presenter: for tests.
void ResetCursor();

}  // namespace platform

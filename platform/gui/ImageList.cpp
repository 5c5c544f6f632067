/*
 * Keeps its own bitmaps, each created at the Width and Height of the moment, and copies them to a
 * device context by index. The list owns these bitmaps until Clear or the destructor deletes them;
 * the caller keeps the one passed to Add.
 */
#include "platform/gui/ImageList.h"

namespace platform {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() { Clear(); }

Integer TImageList::Add(HBITMAP Image) {
    HBITMAP Copy = CreateFilledBitmap(Width, Height, RGB(255, 255, 255));
    HDC Dest = CreateCompatibleDC(HDC{});
    HDC Src = CreateCompatibleDC(HDC{});
    HBITMAP OldD = SelectObject(Dest, Copy);
    HBITMAP OldS = SelectObject(Src, Image);
    BitBlt(Dest, 0, 0, Width, Height, Src, 0, 0, SRCCOPY);
    // The previous bitmaps go back before the contexts are deleted, so neither Copy nor the
    // caller's Image is still selected when its context goes.
    SelectObject(Src, OldS);
    SelectObject(Dest, OldD);
    DeleteDC(Src);
    DeleteDC(Dest);
    FImages.push_back(Copy);
    return Count() - 1;
}

Integer TImageList::AddSolid(COLORREF Color) {
    FImages.push_back(CreateFilledBitmap(Width, Height, Color));
    return Count() - 1;
}

void TImageList::Clear() {
    for (HBITMAP B : FImages) DeleteObject(B);
    FImages.clear();
}

void TImageList::Draw(HDC Dc, Integer X, Integer Y, Integer Index) const {
    if (Index < 0 || Index >= Count()) return;
    HDC Src = CreateCompatibleDC(HDC{});
    HBITMAP Old = SelectObject(Src, FImages[std::size_t(Index)]);
    BitBlt(Dc, X, Y, Width, Height, Src, 0, 0, SRCCOPY);
    SelectObject(Src, Old);
    DeleteDC(Src);
}

}  // namespace platform

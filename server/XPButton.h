// Flat push button with hot, pressed and latched (down) looks and per-state glyphs; a panel
// that shows its parent's background with an optional border; a panel filled with a gradient.
#pragma once

#include "platform/gui/Controls.h"
#include "server/XPUtils.h"

#include <functional>

namespace trazelle {

enum class TXPButtonState { bsNormal, bsHot, bsPressed };

// A glyph the button owns (a copy of what was assigned); empty when it has no bitmap.
class TXPGlyph {
public:
    TXPGlyph() = default;
    ~TXPGlyph();
    TXPGlyph(const TXPGlyph&) = delete;
    TXPGlyph& operator=(const TXPGlyph&) = delete;
    void Assign(platform::HBITMAP Bitmap);
    bool Empty() const { return IsNull(FBitmap); }
    platform::HBITMAP Handle() const { return FBitmap; }
    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }

private:
    platform::HBITMAP FBitmap{};
    Integer FWidth = 0, FHeight = 0;
};

class TXPButton : public platform::TCustomControl {
public:
    explicit TXPButton(platform::TComponent* AOwner);
    platform::TColor FrameColor = platform::clWindowFrame;
    platform::TColor HotColor = platform::RGB(182, 189, 210);
    platform::TColor HotFrameColor = platform::RGB(10, 36, 106);
    platform::TColor PressedColor = platform::RGB(133, 146, 181);
    platform::TColor DownColor = platform::clBtnFace;
    bool CanBeDown = false;
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TXPGlyph Bitmap, HotBitmap, PressedBitmap, DownBitmap, LightBitmap, DarkBitmap;
    // State 0 when the pointer enters, 1 when it leaves.
    std::function<void(platform::TObject* Sender, Integer State)> OnMouseHover;

    TXPButtonState State() const { return FState; }
    void ApplyFaceColorScheme();
    // The glyph the current state shows (null when none).
    const TXPGlyph* ChosenGlyph() const;

    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, Integer X, Integer Y) override;
    void Paint(platform::HDC Dc) override;

protected:
    virtual void DoMouseHover(Integer State);
    virtual void AdjustPaintRect(platform::TRect& /*Rect*/) {}
    void EnabledChanged() override;

private:
    TXPButtonState FState = TXPButtonState::bsNormal;
    bool FDown = false;
    bool FHeld = false;
    bool FPointerInside = false;
};

class TXPTransparentPanel : public platform::TCustomControl {
public:
    explicit TXPTransparentPanel(platform::TComponent* AOwner);
    bool Transparent = true;
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool Value);
    platform::TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(platform::TColor Value);
    void Paint(platform::HDC Dc) override;

private:
    bool FShowBorder = false;
    platform::TColor FBorderColor = platform::clWindowFrame;
};

enum class TGradientPanelStyle { gsLeftToRight, gsTopToBottom, gsTopShadow };

class TXPGradientPanel : public platform::TCustomControl {
public:
    explicit TXPGradientPanel(platform::TComponent* AOwner);
    platform::TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(platform::TColor Value);
    platform::TColor EndColor() const { return FEndColor; }
    void SetEndColor(platform::TColor Value);
    TGradientPanelStyle GradientStyle() const { return FStyle; }
    void SetGradientStyle(TGradientPanelStyle Value);
    void Paint(platform::HDC Dc) override;

private:
    platform::TColor FBeginColor = platform::clBtnFace;
    platform::TColor FEndColor = platform::clBtnShadow;
    TGradientPanelStyle FStyle = TGradientPanelStyle::gsTopShadow;
};

// 256 bands from Begin to End across Rect (vertically when Vertical): band i ends at
// (i + 1) * extent / 256 and has Begin + i * (End - Begin) / 255 per channel, rounded.
void FillBandGradient(platform::HDC Dc, const platform::TRect& Rect, platform::COLORREF Begin, platform::COLORREF End,
                      bool Vertical);

}  // namespace trazelle

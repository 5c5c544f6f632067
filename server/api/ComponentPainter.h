// The footprint preview: a view that shows one footprint of a library file in a window of the
// client's (the footprint link dialog's preview, the exported painter entries). The view owns
// its form, the form one painting control, and the control its own empty board (no document)
// that owns the footprints it loads.
#pragma once

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "server/FootprintLinkDialog.h"
#include "server/ServerBase.h"

#include <memory>
#include <string>
#include <string_view>

namespace trazelle {

class TBoard;
class TLibComponent;
class TPainter;

// The footprint of a library file of version 5, 4 or 3 (tried in that order); nil when the
// file is of no known kind, lacks the name, or cannot be read.
std::unique_ptr<TLibComponent> LoadLibraryFootprint(TBoard* Board, std::string_view FileName,
                                                    std::string_view PatternName);

class TComponentPainterControl : public platform::TCustomControl {
public:
    explicit TComponentPainterControl(platform::TComponent* AOwner);
    ~TComponentPainterControl() override;

    // Replaces the footprint shown by PatternName of FileName (none when it cannot be loaded)
    // and repaints.
    void LoadFootprint(std::string_view PatternName, std::string_view FileName);
    // Frames the footprint in the client area and draws its children.
    void Paint(platform::HDC Dc) override;
    platform::LRESULT WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) override;

    TLibComponent* Footprint() const { return FFootprint.get(); }
    const std::string& FileName() const { return FFileName; }
    // Nil until the window is first made.
    TPainter* Painter() const { return FPainter.get(); }
    // Sets the painter's scale and board window so that the footprint fits a client area of
    // Width by Height pixels, centred; nothing without a painter or a footprint.
    void Frame(Integer Width, Integer Height);

private:
    // The first window makes the painter: the client area, every layer shown but the paste and
    // solder masks.
    void WindowCreated();

    std::unique_ptr<TPainter> FPainter;
    std::unique_ptr<TBoard> FBoard;
    std::unique_ptr<TLibComponent> FFootprint;
    std::string FFileName;
};

class TComponentPainterForm : public platform::TCustomForm {
public:
    explicit TComponentPainterForm(platform::TComponent* AOwner);
    platform::LRESULT WndProc(platform::UINT Message, platform::WPARAM WParam, platform::LPARAM LParam) override;
    TComponentPainterControl* Control = nullptr;
};

class TComponentPainterView : public TExternalForm, public virtual IFootprintPreview {
public:
    TComponentPainterView();
    ~TComponentPainterView() override;
    void ShowFootprint(std::string_view PatternName, std::string_view FileName) override;
    TComponentPainterControl& Control() const { return *static_cast<TComponentPainterForm*>(FForm)->Control; }

protected:
    void* GetInterface(const GUID& Iid) override;
};

// A new preview view, handed out by its IExternalForm reference.
ComPtr<IExternalForm> MakeComponentPainter();
// The live preview view behind a form reference a client passes back; nil for any pointer that
// is not one (never followed).
TComponentPainterView* LiveComponentPainter(const IExternalForm* Form);

}  // namespace trazelle

// Shared fixtures of the rendering tests: the module's system options, a painter on a
// recording context for exact call checks, and a raster surface saved to PNG.
#pragma once

#include "platform/gui/DeviceContext.h"
#include "platform/gui/Png.h"
#include "render/DrawPrimitive.h"
#include "render/Painter.h"
#include "setup/preferences/SystemOptions.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

inline const bool QtEnvironment = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto Dir = std::filesystem::temp_directory_path() / "trazelle-render-tests";
    std::filesystem::create_directories(Dir);
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", Dir.c_str(), 0);
    return true;
}();

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        trazelle::CreateGlobalOptions();
        Recorder = platform::TDeviceContext::CreateRecording();
        P.SetScale(0.001);  // ten pixels to the mil
        P.SetBoardWindow(0, 0, 800000, 600000);
        P.DeviceRect = platform::RECT{0, 0, 800, 600};
        P.AttachDC(Recorder->Handle());
        Recorder->ClearCalls();
    }
    void TearDown() override {
        P.DetachDC();
        trazelle::FreeGlobalOptions();
    }
    // Every layer shown, each in a colour that names it, and the drawer table made.
    void DrawLayersNamedByColour() {
        trazelle::CreateDrawerTable();
        for (trazelle::Integer L = 1; L <= trazelle::LastLayer; ++L) {
            trazelle::GlobalSystemOptions->LayerColors[L] = trazelle::Cardinal(L);
            P.LayerShown[L] = true;
        }
        P.SetDrawArea(0, 0, 800000, 600000);
        P.CurrentLayer = trazelle::eTopLayer;
    }
    // The recorded calls with the given names, as texts.
    std::vector<std::string> Calls(std::initializer_list<std::string> Names) const {
        std::vector<std::string> Out;
        for (const auto& C : Recorder->Calls())
            for (const auto& N : Names)
                if (C.Name == N) Out.push_back(C.ToString());
        return Out;
    }
    std::size_t Count(const std::string& Name) const {
        std::size_t N = 0;
        for (const auto& C : Recorder->Calls()) N += C.Name == Name;
        return N;
    }

    std::unique_ptr<platform::TDeviceContext> Recorder;
    trazelle::TPainter P;
};

// A memory context over a bitmap, for pictures and pixel checks.
class TRaster {
public:
    TRaster(int W, int H, platform::COLORREF Fill = platform::RGB(0, 0, 0)) : Width(W), Height(H) {
        Dc = platform::CreateCompatibleDC(platform::HDC{});
        Bitmap = platform::CreateFilledBitmap(W, H, Fill);
        Old = platform::SelectObject(Dc, Bitmap);
    }
    ~TRaster() {
        platform::SelectObject(Dc, Old);
        platform::DeleteObject(Bitmap);
        platform::DeleteDC(Dc);
    }
    std::vector<platform::COLORREF> Pixels() const {
        std::vector<platform::COLORREF> Out;
        for (int Y = 0; Y < Height; ++Y)
            for (int X = 0; X < Width; ++X) Out.push_back(platform::GetPixel(Dc, X, Y));
        return Out;
    }
    // Saved beside the test's other outputs, for looking at.
    std::string Save(const std::string& Name) const {
        const auto Dir = std::filesystem::temp_directory_path() / "trazelle-render-pictures";
        std::filesystem::create_directories(Dir);
        const std::string Path = (Dir / Name).string();
        platform::SavePng(Dc, Path);
        return Path;
    }
    int Width, Height;
    platform::HDC Dc{};
    platform::HBITMAP Bitmap{};
    platform::HBITMAP Old{};
};

}  // namespace render_test

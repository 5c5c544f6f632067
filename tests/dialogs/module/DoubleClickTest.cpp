// A double click in the board view on a track opens the Track dialog, on a component the
// Component dialog: the view's own double click, at the place where the object shows once the
// view is zoomed to it, in the offscreen window; the edit is one undo step.
#include "ModuleSession.h"
#include "platform/gui/Application.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace dialogtest;
using namespace dorvatz;

namespace {

class DoubleClick : public ModuleDialogs {
protected:
    static void Settle() {
        for (int I = 0; I < 30; ++I) {
            platform::Application().ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    platform::TControl* View() const {
        platform::TControl* Found = nullptr;
        Session.Window->ForEachChild([&](platform::TControl& C) {
            if (!Found && C.ClassName() == "TPcbView" && C.Showing()) Found = &C;
        });
        return Found;
    }
    // Selects the object alone, zooms the view to it and double-clicks the middle of the view
    // with the modal script answering Form; answers the caption of the dialog shown.
    std::string DoubleClickOn(TPCBObject& Object, const std::string& Form,
                              std::vector<std::pair<std::string, std::string>> Values,
                              const std::string& Button = "OK") {
        Object.Transfer(DirectionRead);
        Object.SetSelected(true);
        Object.Transfer(DirectionWrite);
        // The window system lays the window out first (on a display it comes asynchronously).
        Settle();
        EXPECT_EQ(Session.Client->RunProcess("PCB:Zoom|Action=Selected").Status, vexlor::TRunStatus::Ran);
        Settle();
        platform::TControl* V = View();
        EXPECT_NE(V, nullptr);
        if (!V) return {};
        platform::TModalAnswer A;
        A.Form = Form;
        A.Values = std::move(Values);
        A.Button = Button;
        platform::TModalScript::Instance().Answer(std::move(A));
        const std::size_t Before = platform::TModalScript::Instance().Shown().size();
        // The second press of a double click, in the middle of the client area, where the zoom
        // put the object (on a display the scroll bars take the right and bottom edges).
        const platform::Integer X = V->ClientWidth() / 2, Y = V->ClientHeight() / 2;
        V->MouseDown(platform::TMouseButton::mbLeft, platform::ssLeft | platform::ssDouble, X, Y);
        V->MouseUp(platform::TMouseButton::mbLeft, platform::ssLeft, X, Y);
        const auto& Shown = platform::TModalScript::Instance().Shown();
        return Shown.size() > Before ? Shown.back().Caption : std::string();
    }
};

TEST_F(DoubleClick, OnATrackOpensTheTrackDialogAndOnAComponentTheComponentDialog) {
    // The longest free track on a copper layer without a polygon (else the pick would have to
    // ask which of the two objects is meant).
    std::array<bool, 83> Poured{};
    for (THandle H : Objects(IdPolygon)) {
        TPcbPolygon P(H);
        P.Transfer(DirectionRead);
        Poured[P.Layer] = true;
    }
    THandle Longest = 0;
    double Length = 0;
    for (THandle H : Objects(IdTrack)) {
        TPcbTrack T(H);
        T.Transfer(DirectionRead);
        const double L = std::abs(double(T.X2) - T.X) + std::abs(double(T.Y2) - T.Y);
        if (!T.Component && T.Layer <= 32 && !Poured[T.Layer] && L > Length) Longest = H, Length = L;
    }
    ASSERT_NE(Longest, 0u);
    TPcbTrack Track(Longest);
    // A narrow track: the double click has to meet it where it is drawn.
    Track.Transfer(DirectionRead);
    Track.Width = 80000;
    Track.Transfer(DirectionWrite);
    EXPECT_EQ("Track", DoubleClickOn(Track, "Track", {{"TrackWidth", "12mil"}}));
    Track.Transfer(DirectionRead);
    EXPECT_EQ(Track.Width, 120000);
    // A Cancel records nothing: the one Undo after it takes back the edit before it.
    EXPECT_EQ("Track", DoubleClickOn(Track, "Track", {{"TrackWidth", "20mil"}}, "Cancel"));
    Track.Transfer(DirectionRead);
    EXPECT_EQ(Track.Width, 120000);
    ASSERT_TRUE(Undo());
    Track.Transfer(DirectionRead);
    EXPECT_EQ(Track.Width, 80000);
    Track.SetSelected(false);
    Track.Transfer(DirectionWrite);

    TPcbComponent Component(First(IdComponent));
    Component.Transfer(DirectionRead);
    TPcbText Name(Component.NameText);
    Name.Transfer(DirectionRead);
    EXPECT_EQ("Component " + Name.GetText(), DoubleClickOn(Component, "ChangeComponent", {}));
}

}  // namespace

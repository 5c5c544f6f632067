/*
 * Connects an input script to the board view of the client's current document. The constructor
 * hands the player a function that finds the view's window and turns each move into a screen
 * point; the player calls it while steps are played. The client is held by reference and must
 * outlive this object.
 */
#include "host/HostInput.h"

#include "host/HostClient.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"

#include <cmath>

namespace vexlor {

namespace {

constexpr double UnitsPerMil = 10000.0;
constexpr double MilsPerMillimetre = 1 / 0.0254;

}  // namespace

THostInput::THostInput(THostClient& Client, std::vector<platform::TInputStep> Steps,
                       std::function<bool(const std::string& File, std::string& Why)> Picture)
    : FakeClock(!Steps.empty()) {
    // The fake clock starts at the present tick count, so time does not jump when it takes over.
    if (FakeClock) platform::SetFakeClock(platform::GetTickCount64());
    auto Locate = [&Client](const platform::TInputStep& S, platform::HWND& Window, platform::POINT& Screen) {
        const ComPtr<trazelle::IServerDocumentView> View = Client.GetCurrentView();
        const ComPtr<trazelle::IBoardViewInput> Input =
            View ? View.As<trazelle::IBoardViewInput>() : ComPtr<trazelle::IBoardViewInput>();
        if (!Input || !(Window = Input->GetInputWindow())) return false;
        // Only a move carries a position; other steps need just the window.
        if (S.Kind != platform::TInputStep::Move) return true;
        platform::POINT P{};
        if (S.Unit == platform::TInputStep::Pixels) {
            P = platform::POINT{int(S.X), int(S.Y)};
        } else {
            // Board units are 10000 to the mil: 25.4 mm is 1000 mils and so 10000000 units.
            const double Scale = UnitsPerMil * (S.Unit == platform::TInputStep::Millimetres ? MilsPerMillimetre : 1);
            trazelle::Integer X = 0, Y = 0;
            if (!Input->BoardToClient(trazelle::Integer(std::lround(S.X * Scale)),
                                      trazelle::Integer(std::lround(S.Y * Scale)), X, Y))
                return false;
            P = platform::POINT{X, Y};
        }
        platform::ClientToScreen(Window, &P);
        Screen = P;
        return true;
    };
    Player = std::make_unique<platform::TInputScriptPlayer>(std::move(Steps), Locate, std::move(Picture));
}

THostInput::~THostInput() {
    // The player goes first, while the clock it played on is still in place.
    Player.reset();
    if (FakeClock) platform::UseRealClock();
}

void THostInput::PlayOnIdleView() {
    if (Player) Player->PlayOnIdleView();
}

std::string THostInput::Problem() const { return Player ? Player->Problem() : std::string(); }

}  // namespace vexlor

/*
 * Turns script text into a list of steps, then plays them into the calling thread's message queue.
 * ParseInputScript works line by line and stops at the first bad one. The player keeps its state
 * in a shared TState and installs an input source whose Poll hands over at most one step per call,
 * with a wait spread over several calls. Hand turns a step into posted messages, a picture, or
 * time still to wait. The destructor puts the earlier source back, so the player must outlive the
 * run it drives.
 */
#include "platform/core/InputScript.h"

#include "platform/core/Clock.h"
#include "platform/core/Messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// The slice of time a wait step lets pass at a time.
constexpr DWORD WaitSlice = 10;

std::string Lower(std::string_view Text) {
    std::string L(Text);
    for (char& C : L) C = char(std::tolower(static_cast<unsigned char>(C)));
    return L;
}

// Carriage returns count as blanks here, so a script with CRLF line ends splits into the same
// words as one with LF.
std::vector<std::string> Words(std::string_view Line) {
    std::vector<std::string> W;
    std::size_t I = 0;
    while (I < Line.size()) {
        while (I < Line.size() && std::isspace(static_cast<unsigned char>(Line[I]))) ++I;
        const std::size_t Start = I;
        while (I < Line.size() && !std::isspace(static_cast<unsigned char>(Line[I]))) ++I;
        if (I > Start) W.emplace_back(Line.substr(Start, I - Start));
    }
    return W;
}

// A number with an optional unit; false when the text is not one.
bool ReadNumber(const std::string& Text, double& Value, TInputStep::TUnit& Unit) {
    const std::string L = Lower(Text);
    std::string Digits = L;
    Unit = TInputStep::Pixels;
    // The size tests demand something before the unit, so a bare "mil" stays whole and fails as a
    // number. "12.5mil" gives the digits "12.5" in Mils; a number without a unit is taken as
    // Pixels.
    if (L.size() > 3 && L.compare(L.size() - 3, 3, "mil") == 0) {
        Unit = TInputStep::Mils;
        Digits = L.substr(0, L.size() - 3);
    } else if (L.size() > 2 && L.compare(L.size() - 2, 2, "mm") == 0) {
        Unit = TInputStep::Millimetres;
        Digits = L.substr(0, L.size() - 2);
    }
    if (Digits.empty()) return false;
    char* End = nullptr;
    Value = std::strtod(Digits.c_str(), &End);
    // The number must use up the whole text, so "12px" fails; "inf", "nan" and values too large
    // for a double are refused as not finite.
    if (End != Digits.c_str() + Digits.size() || !std::isfinite(Value)) return false;
    // Pixels are whole numbers.
    return Unit != TInputStep::Pixels || Value == std::floor(Value);
}

bool ReadInteger(const std::string& Text, long Min, long Max, long& Value) {
    if (Text.empty()) return false;
    char* End = nullptr;
    // strtol saturates on overflow, and the result then falls outside the limits the callers pass,
    // so a huge number is refused like other values out of range.
    Value = std::strtol(Text.c_str(), &End, 10);
    return End == Text.c_str() + Text.size() && Value >= Min && Value <= Max;
}

int KeyOfName(const std::string& Name) {
    const std::string L = Lower(Name);
    if (L.size() == 1 && std::isalnum(static_cast<unsigned char>(L[0])))
        return std::toupper(static_cast<unsigned char>(L[0]));
    static const struct {
        const char* Name;
        int Key;
    } Names[] = {{"esc", VK_ESCAPE},    {"escape", VK_ESCAPE}, {"enter", VK_RETURN},      {"return", VK_RETURN},
                 {"tab", VK_TAB},       {"space", VK_SPACE},   {"backspace", VK_BACK},    {"delete", VK_DELETE},
                 {"insert", VK_INSERT}, {"home", VK_HOME},     {"end", VK_END},           {"pageup", VK_PRIOR},
                 {"pagedown", VK_NEXT}, {"left", VK_LEFT},     {"right", VK_RIGHT},       {"up", VK_UP},
                 {"down", VK_DOWN},     {"add", VK_ADD},       {"subtract", VK_SUBTRACT}, {"multiply", VK_MULTIPLY}};
    for (const auto& N : Names)
        if (L == N.Name) return N.Key;
    long F = 0;
    // "f5" reads 5 and gives VK_F1 + 4; "f13" fails the range and falls through to 0, the answer
    // for an unknown name. A lone "f" was already answered as the letter.
    if (L.size() >= 2 && L[0] == 'f' && ReadInteger(L.substr(1), 1, 12, F)) return VK_F1 + int(F) - 1;
    return 0;
}

bool ReadButton(const std::vector<std::string>& W, int& Button) {
    if (W.size() == 1) return (Button = 0), true;
    if (W.size() != 2) return false;
    const std::string B = Lower(W[1]);
    if (B == "left") return (Button = 0), true;
    if (B == "right") return (Button = 1), true;
    if (B == "middle") return (Button = 2), true;
    return false;
}

}  // namespace

// On failure Steps holds the steps before the bad line; on success Error is left as it was.
bool ParseInputScript(std::string_view Text, std::vector<TInputStep>& Steps, std::string& Error) {
    Steps.clear();
    int LineNo = 0;
    std::size_t Start = 0;
    // The test allows Start to equal the size, so a last line without a line break is still read;
    // End + 1 then carries Start past the size and ends the loop. For "a\nb", Start goes 0, 2, 4.
    while (Start <= Text.size()) {
        std::size_t End = Text.find('\n', Start);
        if (End == std::string_view::npos) End = Text.size();
        std::string_view Line = Text.substr(Start, End - Start);
        Start = End + 1;
        ++LineNo;
        if (const std::size_t Hash = Line.find('#'); Hash != std::string_view::npos) Line = Line.substr(0, Hash);
        const std::vector<std::string> W = Words(Line);
        if (W.empty()) continue;
        const std::string Where = "line " + std::to_string(LineNo) + ": ";
        auto Fail = [&](const std::string& Why) {
            Error = Where + Why;
            return false;
        };
        TInputStep S;
        S.Line = LineNo;
        const std::string Verb = Lower(W[0]);
        if (Verb == "move") {
            S.Kind = TInputStep::Move;
            TInputStep::TUnit UX, UY;
            if (W.size() != 3 || !ReadNumber(W[1], S.X, UX) || !ReadNumber(W[2], S.Y, UY))
                return Fail("move takes two positions: X Y in view pixels, or both with mil or mm");
            if (UX != UY) return Fail("move takes both positions in one unit");
            S.Unit = UX;
        } else if (Verb == "press" || Verb == "release" || Verb == "click") {
            S.Kind = Verb == "press" ? TInputStep::Press : Verb == "release" ? TInputStep::Release : TInputStep::Click;
            if (!ReadButton(W, S.Button)) return Fail(Verb + " takes a button: left, right or middle");
        } else if (Verb == "key") {
            S.Kind = TInputStep::Key;
            if (W.size() != 2) return Fail("key takes one key, with its modifiers joined by '+' (key Shift+Space)");
            std::string Rest = W[1];
            for (;;) {
                // The search begins at the second character, so a leading '+' is not a separator.
                // "Ctrl+Shift+F5" peels off Ctrl, then Shift, and leaves F5; "Shift+" leaves an
                // empty name, which KeyOfName answers with 0.
                const std::size_t Plus = Rest.find('+', 1);
                if (Plus == std::string::npos) break;
                const std::string Mod = Lower(Rest.substr(0, Plus));
                if (Mod == "shift")
                    S.Shift = true;
                else if (Mod == "ctrl" || Mod == "control")
                    S.Ctrl = true;
                else if (Mod == "alt")
                    S.Alt = true;
                else
                    return Fail("'" + Rest.substr(0, Plus) + "' is not a modifier (Shift, Ctrl, Alt)");
                Rest = Rest.substr(Plus + 1);
            }
            S.VirtualKey = KeyOfName(Rest);
            if (S.VirtualKey == 0) return Fail("'" + W[1] + "' is not a key name");
        } else if (Verb == "wheel") {
            S.Kind = TInputStep::Wheel;
            long N = 0;
            if (W.size() != 2 || !ReadInteger(W[1], -32768, 32767, N) || N == 0)
                return Fail("wheel takes a turn: a whole number, 120 a notch away from the user");
            S.WheelDelta = int(N);
        } else if (Verb == "wait") {
            S.Kind = TInputStep::Wait;
            long N = 0;
            if (W.size() != 2 || !ReadInteger(W[1], 0, 3600000, N))
                return Fail("wait takes milliseconds: a whole number from 0 to 3600000");
            S.Milliseconds = DWORD(N);
        } else if (Verb == "picture") {
            S.Kind = TInputStep::Picture;
            // The name is taken from the line and not from the words, so blanks inside it survive:
            // "picture my board.png" gives "my board.png".
            const std::string_view Rest = Line.substr(Line.find_first_not_of(" \t"));
            const std::size_t After = Rest.find_first_of(" \t");
            std::string File(After == std::string_view::npos ? std::string_view() : Rest.substr(After));
            while (!File.empty() && std::isspace(static_cast<unsigned char>(File.front()))) File.erase(0, 1);
            while (!File.empty() && std::isspace(static_cast<unsigned char>(File.back()))) File.pop_back();
            if (File.size() < 5 || Lower(File.substr(File.size() - 4)) != ".png")
                return Fail("picture takes the name of a .png file");
            S.File = File;
        } else {
            return Fail("'" + W[0] + "' is not a step (move, press, release, click, key, wheel, wait, picture)");
        }
        Steps.push_back(S);
    }
    return true;
}

// ---- Playing ----------------------------------------------------------------------------------------

struct TInputScriptPlayer::TState {
    std::vector<TInputStep> Steps;
    TInputLocator Locate;
    std::function<bool(const std::string&, std::string&)> TakePicture;
    // True while TakePicture runs, so that a Poll reached from inside it hands over nothing.
    bool InPicture = false;
    TInputSource Previous;
    std::size_t Next = 0;
    // What is left of the wait step being played, in milliseconds.
    DWORD WaitLeft = 0;
    int EscapesPressed = 0;
    // Steps are handed over without a capture too (the idle view takes them).
    bool Idle = false;
    std::string Problem;

    // Hands the next step over when the queue is empty and a window waits for input.
    void Poll() {
        if (Previous.Poll) Previous.Poll();
        if (InPicture || (!Idle && !GetCapture())) return;
        MSG Waiting{};
        // Anything still queued must be taken first, so the messages of one step are fetched
        // before the next step is handed over.
        if (PeekMessage(&Waiting, nullptr, 0, 0, PM_NOREMOVE)) return;
        if (WaitLeft > 0) {
            // A wait passes in slices, each waking the queue, so that a process waiting for
            // input sees the time go by (its idle time, auto-pan, the click wait).
            const DWORD Slice = std::min<DWORD>(WaitLeft, WaitSlice);
            // A wait of 25 ms passes as 10, 10 and 5 over three polls; the next step comes no
            // sooner than the fourth.
            WaitLeft -= Slice;
            if (IsFakeClock())
                AdvanceFakeClock(Slice);
            else
                Sleep(Slice);
            WakeQueue(GetCurrentThreadId());
            return;
        }
        // Each poll with a capture still held presses Esc once; after 20 of them the 21st such
        // poll posts the quit request instead. The count runs over the player's whole life.
        if (Next >= Steps.size()) {
            if (!GetCapture()) return;
            // The script ran out while a process still waits: it is given up, as the user
            // would with Esc (and, should Esc not end it, with a quit request).
            if (++EscapesPressed > 20) {
                PostQuitMessage(0);
                return;
            }
            TInputStep Esc;
            Esc.Kind = TInputStep::Key;
            Esc.VirtualKey = VK_ESCAPE;
            Hand(Esc);
            return;
        }
        Hand(Steps[Next++]);
    }

    void Hand(const TInputStep& S) {
        if (S.Kind == TInputStep::Picture) {
            if (!TakePicture) return;
            InPicture = true;
            std::string Why;
            const bool Taken = TakePicture(S.File, Why);
            InPicture = false;
            if (!Taken && Problem.empty()) Problem = "line " + std::to_string(S.Line) + ": " + Why;
            return;
        }
        if (S.Kind == TInputStep::Wait) {
            WaitLeft = S.Milliseconds;
            return;
        }
        HWND Window = nullptr;
        POINT Screen{};
        // Filled with the pointer's present place first, so that steps other than a move have a
        // point unless Locate sets another.
        GetCursorPos(&Screen);
        // A step without a window is dropped, not tried again: Next has already moved past it, and
        // the script goes on with the following step.
        if (!Locate || !Locate(S, Window, Screen) || !Window) {
            if (Problem.empty()) Problem = "line " + std::to_string(S.Line) + ": there is no board view for the input";
            return;
        }
        static constexpr UINT Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr UINT Up[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static constexpr int Keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        switch (S.Kind) {
            case TInputStep::Move: PostMouseInput(Window, WM_MOUSEMOVE, Screen); break;
            case TInputStep::Press:
            case TInputStep::Release:
            case TInputStep::Click:
                // Click passes both tests, so "click right" sets VK_RBUTTON down, posts
                // WM_RBUTTONDOWN, sets it up again and posts WM_RBUTTONUP.
                if (S.Kind != TInputStep::Release) {
                    SetKeyDown(Keys[S.Button], true);
                    PostMouseInput(Window, Down[S.Button], Screen);
                }
                if (S.Kind != TInputStep::Press) {
                    SetKeyDown(Keys[S.Button], false);
                    PostMouseInput(Window, Up[S.Button], Screen);
                }
                break;
            case TInputStep::Wheel: PostMouseInput(Window, WM_MOUSEWHEEL, Screen, S.WheelDelta); break;
            case TInputStep::Key: {
                // A modifier that is not held is 0 and skipped. "key Ctrl+S" posts Ctrl down, S
                // down, S up, Ctrl up, so the modifier encloses the key.
                const int Mods[] = {S.Shift ? VK_SHIFT : 0, S.Ctrl ? VK_CONTROL : 0, S.Alt ? VK_MENU : 0};
                for (int M : Mods)
                    if (M) PostKeyInput(Window, WM_KEYDOWN, M);
                PostKeyInput(Window, WM_KEYDOWN, S.VirtualKey);
                PostKeyInput(Window, WM_KEYUP, S.VirtualKey);
                for (int M : Mods)
                    if (M) PostKeyInput(Window, WM_KEYUP, M);
                break;
            }
            case TInputStep::Wait:
            case TInputStep::Picture: break;
        }
    }
};

TInputScriptPlayer::TInputScriptPlayer(std::vector<TInputStep> Steps, TInputLocator Locate,
                                       std::function<bool(const std::string&, std::string&)> TakePicture)
    : State(std::make_shared<TState>()) {
    State->Steps = std::move(Steps);
    State->Locate = std::move(Locate);
    State->TakePicture = std::move(TakePicture);
    State->Previous = GetInputSource();
    TInputSource Source = State->Previous;
    // The weak pointer keeps the source from holding the state alive: a copy of it left after the
    // player is gone does nothing. While Poll runs, the locked pointer keeps the state from being
    // destroyed under it.
    std::weak_ptr<TState> Weak = State;
    Source.Poll = [Weak] {
        if (auto S = Weak.lock()) S->Poll();
    };
    SetInputSource(std::move(Source));
}

// Puts back what was installed at construction, whatever is installed now, so players that overlap
// must end in the reverse order of their start.
TInputScriptPlayer::~TInputScriptPlayer() { SetInputSource(State->Previous); }

void TInputScriptPlayer::PlayOnIdleView() {
    State->Idle = true;
    // Nothing here calls Poll directly: steps arrive only through the installed input source while
    // PeekMessage looks for messages.
    for (;;) {
        MSG Msg{};
        if (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {
            if (Msg.message == WM_QUIT) {
                // The quit message has been removed from the queue, so it is posted again with its
                // exit code for the loop outside.
                PostQuitMessage(int(Msg.wParam));
                break;
            }
            TranslateMessage(&Msg);
            DispatchMessage(&Msg);
            continue;
        }
        // Finished turns true as soon as the last step is handed over, so a closing wait needs the
        // second test to run its time out.
        if (Finished() && State->WaitLeft == 0) break;
    }
    State->Idle = false;
}

bool TInputScriptPlayer::Finished() const { return State->Next >= State->Steps.size(); }

std::string TInputScriptPlayer::Problem() const {
    if (!State->Problem.empty()) return State->Problem;
    if (!Finished())
        return "the input script was not used up: line " + std::to_string(State->Steps[State->Next].Line) +
               " and after were left";
    return {};
}

}  // namespace platform

/*
 * Runs the main loop of the program: queued messages are taken one at a time and dispatched under
 * an exception guard, and an empty queue is the moment to free released forms and call OnIdle
 * before waiting. Terminate and a quit message both just set a flag, which Run tests between
 * messages. Forms given to ReleaseLater wait in a list until FreeReleased runs, and free
 * notifications drop the pointers to forms destroyed elsewhere in the meantime.
 */
#include "platform/gui/Application.h"

#include "platform/core/Messages.h"
#include "platform/gui/Input.h"
#include "platform/gui/Modal.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    FMainForm = nullptr;
    FReleased.clear();
}

TApplication& Application() {
    // Made on first use and kept to the end of the process: forms may refer to it while the
    // static objects go away.
    static TApplication* Instance = new TApplication();
    return *Instance;
}

void TApplication::EnsureGui() {
    if (QCoreApplication::instance()) return;
    // QApplication keeps referring to the argument count and array it is given, so they must live
    // as long as it does.
    static int Argc = 1;
    static char Arg0[] = "vexlor";
    static char* Argv[] = {Arg0, nullptr};
    // Kept for the whole process, as the one application object.
    static QApplication* App = new QApplication(Argc, Argv);
    (void)App;
    InstallQtInput();
}

bool TApplication::Headless() const {
    if (TModalScript::Instance().Headless()) return true;
    const char* Platform = std::getenv("QT_QPA_PLATFORM");
    // Only the start of the name is compared, so "minimalegl" counts as headless too.
    if (Platform && (std::strncmp(Platform, "offscreen", 9) == 0 || std::strncmp(Platform, "minimal", 7) == 0))
        return true;
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    return (!Display || !*Display) && (!Wayland || !*Wayland);
}

void TApplication::SetHeadless(bool Value) { TModalScript::Instance().SetHeadless(Value); }

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    ProcessPendingMessages();
    FreeReleased();
}

void TApplication::HandleMessage() {
    MSG Msg;
    if (PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Msg.message == WM_QUIT) {
            FTerminated = true;
            return;
        }
        TranslateMessage(&Msg);
        Guard(this, [&Msg] { DispatchMessage(&Msg); });
        return;
    }
    // Reached when the queue gave no message. Released forms go before the wait, or they would
    // stay alive until something else happens.
    FreeReleased();
    if (OnIdle) Guard(this, [this] { OnIdle(this); });
    WaitMessage();
}

void TApplication::Run() {
    EnsureGui();
    while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
    FTerminated = true;
    WakeQueue(GetCurrentThreadId());
}

void TApplication::SetMainForm(TCustomForm* Form) {
    if (FMainForm == Form) return;
    if (FMainForm) RemoveFreeNotification(FMainForm);
    FMainForm = Form;
    if (Form) FreeNotification(Form);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FMainForm) FMainForm = nullptr;
    FReleased.erase(std::remove(FReleased.begin(), FReleased.end(), AComponent), FReleased.end());
}

void TApplication::ReleaseLater(TCustomForm* Form) {
    // A second entry for the same form would lead to a second Free.
    if (!Form || std::find(FReleased.begin(), FReleased.end(), Form) != FReleased.end()) return;
    FReleased.push_back(Form);
    FreeNotification(Form);
    WakeQueue(GetCurrentThreadId());
}

void TApplication::FreeReleased() {
    std::vector<TCustomForm*> Keep;
    // The list is read afresh on each pass because destroying a form can change it through
    // Notification or ReleaseLater. Modal forms are collected in Keep, since putting them straight
    // back would make this loop endless.
    while (!FReleased.empty()) {
        TCustomForm* F = FReleased.back();
        FReleased.pop_back();
        if (F->Modal()) {
            Keep.push_back(F);  // freed once its modal loop has ended
            continue;
        }
        RemoveFreeNotification(F);
        F->Free();
    }
    FReleased = std::move(Keep);
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
    // With a handler assigned, LastExceptionMessage keeps its former text.
    if (OnException) {
        OnException(Sender, E);
        return;
    }
    LastExceptionMessage = E.what();
    std::fprintf(stderr, "%s\n", E.what());
}

// Catches only what derives from std::exception; anything else, or an exception thrown by
// OnException itself, passes on to the caller.
void TApplication::Guard(TObject* Sender, const std::function<void()>& Action) {
    try {
        Action();
    } catch (const std::exception& E) {
        HandleException(Sender, E);
    }
}

}  // namespace platform

// The application object: the main form, message processing, termination and the handling
// of exceptions that escape an event. The Qt application behind it is made on first need.
#pragma once

#include "platform/gui/Forms.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Handles every event and message waiting now, then returns.
    void ProcessMessages();
    // Waits for the next event (without spinning) and handles it.
    void HandleMessage();
    // Runs the main loop until Terminate is called or the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Clears the terminated flag (for tests and a host that runs again).
    void ResetTerminated() { FTerminated = false; }

    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Form);
    template <class T, class... Args>
    T* CreateForm(Args&&... args) {
        T* Form = TComponent::Create<T>(std::forward<Args>(args)...);
        if (!FMainForm) SetMainForm(Form);
        return Form;
    }

    std::string Title = "Vexlor";
    std::string HelpFile;
    // Runs for an exception that escapes an event handler; without one the message goes to
    // the standard error stream and is kept in LastExceptionMessage.
    std::function<void(TObject* Sender, const std::exception& E)> OnException;
    std::string LastExceptionMessage;
    TNotifyEvent OnIdle;
    void HandleException(TObject* Sender, const std::exception& E);
    // Runs Action and hands any exception to HandleException.
    void Guard(TObject* Sender, const std::function<void()>& Action);

    // True when there is no display (an offscreen or minimal Qt platform, no X or Wayland
    // display) or the host asked for headless mode: modal forms are answered by script.
    bool Headless() const;
    void SetHeadless(bool Value);

    // Makes the Qt application when there is none yet (internal).
    static void EnsureGui();
    // Frees a released form once the current event has been handled (internal).
    void ReleaseLater(TCustomForm* Form);
    // Frees the released forms now.
    void FreeReleased();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    std::vector<TCustomForm*> FReleased;
};

// The one application object, made on first use.
TApplication& Application();

}  // namespace platform

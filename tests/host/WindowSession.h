// The main window with the real module loaded, as vexlor makes it, for the tests that run in a
// window: a private settings folder, the module, the window shown; all undone at the end.
#pragma once

#include "HostTestSupport.h"
#include "host/HostClient.h"
#include "host/HostWindow.h"
#include "platform/gui/Application.h"

#include <cstdlib>
#include <string>

namespace hosttest {

class TWindowSession {
public:
    TWindowSession() {
        Settings.Write("TRAZELLE.INI", "[SystemOptions]\r\n");
        setenv("TRAZELLE_SETTINGS_DIR", Settings.Path.c_str(), 1);
        platform::TApplication::EnsureGui();
        vexlor::SetExportedClient(Client.Get());
        Loaded = Client->LoadServer("Trazelle.dll", TRAZELLE_MODULE_FOLDER, Error);
        if (!Loaded) return;
        Window = platform::Application().CreateForm<vexlor::THostWindow>(nullptr, *Client);
        Client->SetMainWindow(Window->Handle());
        Client->SetOutput(Window);
        Window->RebuildProcessMenu();
        Window->Show();
    }
    ~TWindowSession() {
        Client->UnloadServers();
        Client->SetOutput(nullptr);
        if (Window) Window->Free();
        vexlor::SetExportedClient(nullptr);
        Client = nullptr;
        unsetenv("TRAZELLE_SETTINGS_DIR");
    }
    TWindowSession(const TWindowSession&) = delete;
    TWindowSession& operator=(const TWindowSession&) = delete;

    TTempFolder Settings;
    trazelle::ComPtr<vexlor::THostClient> Client{new vexlor::THostClient()};
    vexlor::THostWindow* Window = nullptr;
    bool Loaded = false;
    std::string Error;  // why the module did not load
};

}  // namespace hosttest

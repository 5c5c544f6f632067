// The objects through which the host sees the module: the server module, its documents, the
// forms the host embeds in its own windows, and the views of the documents. Each is
// reference-counted and freed with its last interface reference.
//
// Construction runs in two steps, because the virtual operations of a class (the launcher a
// module makes, the processes it registers, the views a document creates) must reach the
// derived class: make every object with CreateServerObject<T>(...), which constructs it and
// then runs its AfterConstruction while holding a reference.
//
// References that point back up (a view to its document) do not count, or the two would keep
// each other alive for ever; the document clears them in its views when it goes.
#pragma once

#include "model/base/FastList.h"
#include "platform/core/DynLib.h"
#include "platform/core/Exception.h"
#include "server/HostInterfaces.h"
#include "server/ProcessControl.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class TCustomForm;
}  // namespace platform

namespace trazelle {

// ---- Interfaces --------------------------------------------------------------------------------

struct IServerModule : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{CF7702C4-5044-49E3-BE46-37B9F8FB8203}");
    virtual void ProcessIdle() = 0;
    virtual void ReceiveNotification(INotification* Notification) = 0;
    virtual ComPtr<IServerDocument> CreateServerDocument(std::string_view Kind, std::string_view FileName) = 0;
    virtual void DestroyServerDocument(IServerDocument* Document) = 0;
    virtual ComPtr<IClient> GetClient() = 0;
    virtual ICommandLauncher* GetCommandLauncher() = 0;
    virtual Integer GetDocumentCount() = 0;
    virtual ComPtr<IServerDocument> GetDocument(Integer Index) = 0;
    virtual platform::HMODULE GetModuleHandle() = 0;
    virtual std::string GetServerName() = 0;
    virtual IProcessControl* GetProcessControl() = 0;
    virtual Integer GetServerViewCount() = 0;
    virtual ComPtr<IUnknown> GetServerView(Integer Index) = 0;
    virtual Integer GetServerFlag() = 0;
};

struct IServerDocument : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{AFC2251E-CC50-4C65-B58F-4C87F5F19584}");
    virtual void AddView(IServerDocumentView* View) = 0;
    virtual void SetModified(Integer Value) = 0;
    virtual void SetHostValue1(Integer Value) = 0;
    virtual void SetHostValue2(Integer Value) = 0;
    // Does nothing.
    virtual void Idle() = 0;
    virtual Boolean LoadFromFile() = 0;
    virtual Boolean SaveToFile(std::string_view FormatKind) = 0;
    // Answers -1.
    virtual Integer GetFlags() = 0;
    virtual Integer GetViewCount() = 0;
    virtual std::string GetFileName() = 0;
    virtual void SetFileName(std::string_view NewName) = 0;
    virtual std::string GetKind() = 0;
    virtual Integer GetModified() = 0;
    virtual Integer GetHostValue1() = 0;
    virtual Integer GetHostValue2() = 0;
    virtual ComPtr<IServerModule> GetServerModule() = 0;
    virtual ComPtr<IServerDocumentView> GetView(Integer Index) = 0;
    virtual ComPtr<IServerDocumentView> GetViewByName(std::string_view Name) = 0;
    virtual void NotifyViews(INotification* Notification) = 0;
};

struct IExternalForm : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{85961389-4EF1-4825-837C-ACB084EAD26D}");
    virtual void SetHolder(IExternalFormHolder* Holder) = 0;
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    virtual void GetBounds(Integer& Left, Integer& Top, Integer& Width, Integer& Height) = 0;
    virtual std::string GetFormCaption() = 0;
    virtual platform::HWND GetHandle() = 0;
    virtual void Hide() = 0;
    virtual void SetBounds(Integer Left, Integer Top, Integer Width, Integer Height) = 0;
    virtual void SetFocus() = 0;
    virtual void Show() = 0;
};

// The extensions derive virtually, so that one implementation of the operations they
// inherit serves every interface of the object.
struct IServerView : virtual IExternalForm {
    using Base = IExternalForm;
    static constexpr GUID IID = MakeGuid("{E41CD335-2DA9-45DA-84BB-7A2065F0E107}");
    virtual Integer IsPanel() = 0;
    virtual std::string GetViewName() = 0;
    virtual std::string GetViewDocumentKind() = 0;
    virtual void ReceiveNotification(INotification* Notification) = 0;
};

struct IServerDocumentView : virtual IServerView {
    using Base = IServerView;
    static constexpr GUID IID = MakeGuid("{CBB0773D-D227-45E6-8479-0C6BB13DC8D3}");
    virtual ComPtr<IServerDocument> GetOwnerDocument() = 0;
    virtual void FitToDocument() = 0;
};

// ---- Construction ----------------------------------------------------------------------------------

// Makes a server object and runs its AfterConstruction while a reference holds it.
template <class T, class... Args>
ComPtr<T> CreateServerObject(Args&&... A) {
    ComPtr<T> Object(new T(std::forward<Args>(A)...));
    Object->AfterConstruction();
    return Object;
}

// ---- TServerModule ---------------------------------------------------------------------------------

class TServerModule : public platform::TImplements<platform::TInterfacedObject, IServerModule> {
public:
    // Sets the client holder and the server-module holder, keeps the client and the name.
    TServerModule(IClient* AClient, std::string_view AServerName);
    // Frees the lists, the launcher and the process control; clears the server-module holder.
    ~TServerModule() override;
    // Makes the command launcher and the process control, then registers the processes.
    virtual void AfterConstruction();

    void ProcessIdle() override;
    void ReceiveNotification(INotification* /*Notification*/) override {}
    ComPtr<IServerDocument> CreateServerDocument(std::string_view Kind, std::string_view FileName) override;
    void DestroyServerDocument(IServerDocument* Document) override;
    ComPtr<IClient> GetClient() override { return FClient; }
    ICommandLauncher* GetCommandLauncher() override { return FCommandLauncher.get(); }
    Integer GetDocumentCount() override { return static_cast<Integer>(FDocuments.size()); }
    ComPtr<IServerDocument> GetDocument(Integer Index) override;
    platform::HMODULE GetModuleHandle() override;
    std::string GetServerName() override { return FServerName; }
    IProcessControl* GetProcessControl() override { return FProcessControl.get(); }
    Integer GetServerViewCount() override { return static_cast<Integer>(FServerViews.size()); }
    ComPtr<IUnknown> GetServerView(Integer Index) override;
    Integer GetServerFlag() override { return 0; }

    TCommandLauncher* CommandLauncher() const { return FCommandLauncher.get(); }
    TServerProcessControl* ProcessControl() const { return FProcessControl.get(); }
    // Replaces the process control (the board editor puts its own in place of the default
    // one); the model reads the process depth from the new one.
    void SetProcessControl(std::unique_ptr<TServerProcessControl> Control);

protected:
    // Virtual operations in slot order (the interface operations above are the others).
    virtual ComPtr<IServerDocument> CreateDocument(std::string_view Kind, std::string_view FileName) = 0;
    virtual void RegisterProcesses() {}
    virtual std::unique_ptr<TCommandLauncher> CreateCommandLauncher();

    ComPtr<IClient> FClient;
    std::vector<ComPtr<IServerDocument>> FDocuments;
    std::string FServerName;
    std::vector<ComPtr<IUnknown>> FServerViews;
    std::unique_ptr<TCommandLauncher> FCommandLauncher;
    std::unique_ptr<TServerProcessControl> FProcessControl;
};

// ---- TServerDocument -------------------------------------------------------------------------------

class TServerDocumentView;

class TServerDocument : public platform::TImplements<platform::TInterfacedObject, IServerDocument> {
public:
    TServerDocument(IServerModule* AServerModule, std::string_view AKind, std::string_view AFileName);
    // Frees the views list; views that outlive the document no longer name it.
    ~TServerDocument() override;
    // Creates the views.
    virtual void AfterConstruction() { CreateViews(); }

    void AddView(IServerDocumentView* View) override;
    // Stores the value only when its truth differs from the stored one.
    void SetModified(Integer Value) override;
    void SetHostValue1(Integer Value) override { FHostValue1 = Value; }
    void SetHostValue2(Integer Value) override { FHostValue2 = Value; }
    void Idle() override {}
    Boolean LoadFromFile() override { return false; }
    Boolean SaveToFile(std::string_view /*FormatKind*/) override { return false; }
    Integer GetFlags() override { return -1; }
    Integer GetViewCount() override { return static_cast<Integer>(FViews.size()); }
    std::string GetFileName() override { return FFileName; }
    // Keeps the new name; unless the old or the new one is a temporary backup (".$$$"),
    // tells the host with a document notification of code 4 carrying the old name.
    void SetFileName(std::string_view NewName) override;
    std::string GetKind() override { return FKind; }
    Integer GetModified() override { return FModified; }
    Integer GetHostValue1() override { return FHostValue1; }
    Integer GetHostValue2() override { return FHostValue2; }
    ComPtr<IServerModule> GetServerModule() override { return FServerModule; }
    ComPtr<IServerDocumentView> GetView(Integer Index) override;
    ComPtr<IServerDocumentView> GetViewByName(std::string_view Name) override;
    void NotifyViews(INotification* Notification) override;

protected:
    virtual void CreateViews() = 0;

    std::string FFileName;
    std::string FKind;
    Integer FModified = 0;
    ComPtr<IServerModule> FServerModule;
    Integer FHostValue1 = 0;
    Integer FHostValue2 = 0;
    std::vector<ComPtr<IServerDocumentView>> FViews;
};

// ---- TExternalForm ---------------------------------------------------------------------------------

// The form classes implement their interfaces by hand rather than through TImplements: the
// view interfaces extend IExternalForm virtually, and so must the class that implements it.
class TExternalForm : public platform::TInterfacedObject, public virtual IExternalForm {
public:
    // Takes the form (owned from now on) and its caption; the form gets no border and an
    // activation handler that does nothing.
    explicit TExternalForm(platform::TCustomForm* AForm);
    ~TExternalForm() override;
    virtual void AfterConstruction() {}

    void SetHolder(IExternalFormHolder* AHolder) override;
    void Attach() override;
    void Detach() override;
    void GetBounds(Integer& Left, Integer& Top, Integer& Width, Integer& Height) override;
    std::string GetFormCaption() override { return FCaption; }
    platform::HWND GetHandle() override;
    void Hide() override;
    void SetBounds(Integer Left, Integer Top, Integer Width, Integer Height) override;
    void SetFocus() override;
    void Show() override;

    platform::TCustomForm* Form() const { return FForm; }
    // The window the form was placed in by Attach; null when it has none.
    platform::HWND ParentWindow() const { return FParentWindow; }

protected:
    void* GetInterface(const GUID& Iid) override;

    std::string FCaption;
    ComPtr<IExternalFormHolder> FHolder;
    platform::TCustomForm* FForm;
    platform::HWND FParentWindow = nullptr;
};

// ---- Views -------------------------------------------------------------------------------------------

class TAbstractServerView : public TExternalForm, public virtual IServerView {
public:
    // A form with help gets its help enabled for a panel and disabled for any other view.
    TAbstractServerView(Integer AIsPanel, std::string_view AViewName, platform::TCustomForm* AForm);

    Integer IsPanel() override { return FIsPanel; }
    std::string GetViewName() override { return FViewName; }
    void ReceiveNotification(INotification* /*Notification*/) override {}

protected:
    void* GetInterface(const GUID& Iid) override;

    Integer FIsPanel;
    std::string FViewName;
};

class TServerDocumentView : public TAbstractServerView, public virtual IServerDocumentView {
public:
    TServerDocumentView(Integer AIsPanel, std::string_view AViewName, IServerDocument* AOwnerDocument,
                        platform::TCustomForm* AForm);

    std::string GetViewDocumentKind() override;
    ComPtr<IServerDocument> GetOwnerDocument() override;
    void FitToDocument() override {}

    // The document is going: the view no longer names it.
    void ForgetOwnerDocument() { FOwnerDocument = nullptr; }

protected:
    void* GetInterface(const GUID& Iid) override;

    IServerDocument* FOwnerDocument;  // not counted: the document holds the view
};

// Help flag of the form bases: a form that answers F1 itself. The form bases set the
// operations; the views switch the flag.
class IHelpForm {
public:
    virtual void SetHelpEnabled(bool Value) = 0;

protected:
    ~IHelpForm() = default;
};

}  // namespace trazelle

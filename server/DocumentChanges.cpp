// The board document's engineering-change interface: every operation goes to the document's
// changes object, the board tools' implementation made with the document.
#include "server/Document.h"
#include "tools/eco/ECOImplementation.h"

namespace trazelle {

TPCBDocument::TPCBDocument(IServerModule* AServerModule, std::string_view AFileName, std::string_view AKind)
    : TDocument(AServerModule, AFileName, AKind),
      ECO(std::make_unique<TECOImplementation>(static_cast<IServerDocument*>(this))) {
    ECO->BoardOfDocument = [this] { return GetBoard(); };
}

TPCBDocument::~TPCBDocument() = default;

void* TPCBDocument::GetInterface(const GUID& Iid) {
    if (Iid == IEngineeringChangeOrder::IID) return static_cast<IEngineeringChangeOrder*>(this);
    return TDocument::GetInterface(Iid);
}

void TPCBDocument::BeginChanges() { ECO->BeginChanges(); }
void TPCBDocument::EndChanges() { ECO->EndChanges(); }

// Done starts false: a change that is not carried out is never reported as done.
void TPCBDocument::AddObject(Integer Mode, IUnknown* Object, Boolean& Done) {
    Done = false;
    ECO->AddObject(Mode, Object, Done);
}
void TPCBDocument::RemoveObject(Integer Mode, IUnknown* Object, Boolean& Done) {
    Done = false;
    ECO->RemoveObject(Mode, Object, Done);
}
void TPCBDocument::AddMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) {
    Done = false;
    ECO->AddMember(Mode, Member, Container, Done);
}
void TPCBDocument::RemoveMember(Integer Mode, IUnknown* Member, IUnknown* Container, Boolean& Done) {
    Done = false;
    ECO->RemoveMember(Mode, Member, Container, Done);
}
void TPCBDocument::ChangeObject(Integer Mode, Integer ChangeKind, IUnknown* Object, IUnknown* NewObject,
                                Boolean& Done) {
    Done = false;
    ECO->ChangeObject(Mode, ChangeKind, Object, NewObject, Done);
}

}  // namespace trazelle

// The engineering-change implementation of a board document: the object through which the
// host applies changes that come from the schematic (objects and group members added, removed
// or changed). The board tools install the maker of the real one.
//
// Until they do, a document's changes object accepts the brackets and carries out no change:
// every operation answers Done = false, so the host never takes a change for applied.
#pragma once

#include <functional>
#include <memory>

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"
#include "services/ServiceSlot.h"

namespace trazelle {

class TBoard;

class TEngineeringChanges {
public:
    virtual ~TEngineeringChanges() = default;
    // The document's board, asked afresh at every use (the document sets it when it is made).
    std::function<TBoard*()> BoardOfDocument;
    virtual void BeginChanges() {}
    virtual void EndChanges() {}
    virtual void AddObject(Integer /*Mode*/, platform::IUnknown* /*Object*/, bool& Done) { Done = false; }
    virtual void RemoveObject(Integer /*Mode*/, platform::IUnknown* /*Object*/, bool& Done) { Done = false; }
    virtual void AddMember(Integer /*Mode*/, platform::IUnknown* /*Member*/, platform::IUnknown* /*Container*/,
                           bool& Done) {
        Done = false;
    }
    virtual void RemoveMember(Integer /*Mode*/, platform::IUnknown* /*Member*/, platform::IUnknown* /*Container*/,
                              bool& Done) {
        Done = false;
    }
    virtual void ChangeObject(Integer /*Mode*/, Integer /*ChangeKind*/, platform::IUnknown* /*Object*/,
                              platform::IUnknown* /*NewObject*/, bool& Done) {
        Done = false;
    }
};

class TECOServices {
public:
    virtual ~TECOServices() = default;
    // The changes object of a board document, given the document (its IServerDocument).
    virtual std::unique_ptr<TEngineeringChanges> CreateECOImplementation(platform::IUnknown* /*Document*/) {
        return std::make_unique<TEngineeringChanges>();
    }
};

TRAZELLE_SERVICE_SLOT(TECOServices, ECOServices)

}  // namespace trazelle

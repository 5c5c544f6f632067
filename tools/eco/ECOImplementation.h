// The engineering-change implementation: the changes the host's design synchroniser sends to a
// board document (components, nets, classes, rules and rooms added or removed, class members
// and net pins added or removed, one property of an object changed), each in one of three
// modes: apply (0) changes the board and logs the additions, check (1) validates and posts
// every problem to the host's message list, accept (2) answers true without looking. Any
// other mode changes nothing and answers false.
//
// The log is the board's file name with " ECO.Log" in place of its extension (a board without
// a file name logs into the settings folder); its lines are kept while a batch is open and the
// file is written whole when the batch ends, so a failed or interrupted batch never leaves a
// partial log behind. A line is written only for what was really added.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trazelle {

class TBoard;
class TComp;
class TNet;
class TPad;
class TPrimitive;
struct IComponent;
struct INet;
struct IPin;
struct IObjectClass;
struct IRule;
struct IRoom;

inline constexpr Integer ecoApply = 0;
inline constexpr Integer ecoCheck = 1;
inline constexpr Integer ecoAccept = 2;

// The change kinds of ChangeObject.
inline constexpr Integer eckFootprint = 8;
inline constexpr Integer eckComment = 9;
inline constexpr Integer eckDesignator = 10;
inline constexpr Integer eckAlternateDesignator = 11;
inline constexpr Integer eckNetName = 13;
inline constexpr Integer eckClassName1 = 19;
inline constexpr Integer eckClassName3 = 21;
inline constexpr Integer eckRoom = 29;
inline constexpr Integer eckRule = 36;

// The changes object of a board document. This base accepts the brackets and carries out no
// change: every operation answers Done = false, so the host never takes a change for applied.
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

// A wide text of the host in the module's code page, cut to a short string's 255 characters.
std::string HostText(const std::wstring& Text, std::size_t MaxLength = 255);

class TECOImplementation : public TEngineeringChanges {
public:
    explicit TECOImplementation(platform::IUnknown* Controller);
    ~TECOImplementation() override;

    void BeginChanges() override;
    void EndChanges() override;
    void AddObject(Integer Mode, platform::IUnknown* Object, bool& Done) override;
    void RemoveObject(Integer Mode, platform::IUnknown* Object, bool& Done) override;
    void AddMember(Integer Mode, platform::IUnknown* Member, platform::IUnknown* Container, bool& Done) override;
    void RemoveMember(Integer Mode, platform::IUnknown* Member, platform::IUnknown* Container, bool& Done) override;
    void ChangeObject(Integer Mode, Integer ChangeKind, platform::IUnknown* Object, platform::IUnknown* NewObject,
                      bool& Done) override;

    // The file the log of the open batch goes to (empty outside a batch).
    const std::string& LogFileName() const { return FLogName; }
    // The log file of a board of that file name.
    static std::string LogFileNameFor(std::string_view BoardFileName);

private:
    TBoard* Board() const;
    void ReportEcoError(std::string_view Action, std::string_view Text);
    void Log(const std::string& Line);
    void WriteLog();

    bool AddComponent(Integer Mode, IComponent& Component);
    bool AddNet(Integer Mode, INet& Net);
    bool AddClass(Integer Mode, IObjectClass& Class, Byte Kind);
    bool AddRule(Integer Mode, IRule& Rule);
    bool AddRoom(Integer Mode, IRoom& Room);
    bool AddClassMember(Integer Mode, platform::IUnknown* Member, platform::IUnknown* Container);
    bool AddPinToNet(Integer Mode, platform::IUnknown* Member, INet& Container);
    bool RemoveClassMember(Integer Mode, platform::IUnknown* Member, platform::IUnknown* Container);
    bool RemovePinFromNet(Integer Mode, platform::IUnknown* Member, INet& Container);
    bool ChangeComponentText(Integer Mode, Integer Kind, platform::IUnknown* Object, platform::IUnknown* NewObject);
    bool ChangeFootprint(Integer Mode, platform::IUnknown* Object, platform::IUnknown* NewObject);
    bool ChangeNetName(Integer Mode, platform::IUnknown* Object, platform::IUnknown* NewObject);
    bool ChangeLinked(Integer Mode, Integer Kind, platform::IUnknown* Object, platform::IUnknown* NewObject);

    // Look-ups by name, without regard to case, as the board's own look-ups answer them; inside
    // a batch they go through an index of the board's nets and components built on first use.
    TNet* FindNet(std::string_view Name);
    TComp* FindComponent(std::string_view Designator);
    TComp* FindComponentOf(IComponent& Component);
    // The pads of the pin's component whose names equal the pin name without regard to case.
    std::vector<TPad*> FindPinPads(platform::IUnknown* Member);
    void ForgetIndex() { FIndexBuilt = false, FNets.clear(), FComps.clear(); }
    void BuildIndex();

    platform::IUnknown* FController;
    bool FInBatch = false;
    std::string FLogName;
    std::string FLogText;
    bool FIndexBuilt = false;
    std::unordered_map<std::string, TNet*> FNets;
    std::unordered_map<std::string, TComp*> FComps;
};

}  // namespace trazelle

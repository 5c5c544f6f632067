// The host's design objects as the engineering-change interface receives them: components,
// nets, pins, class members, classes, rules and rooms of the schematic project. The host's
// design synchroniser hands them over as IUnknown pointers; each kind is recognised by its
// interface identifier. Texts arrive as wide strings.
#pragma once

#include "model/base/BaseType.h"
#include "platform/core/Interfaces.h"

#include <string>

namespace trazelle {

class TPrimitive;

// The base of every design object.
struct IDMObject : virtual platform::IUnknown {
    static constexpr platform::GUID IID = platform::MakeGuid("{6E2A41C7-93B0-4F58-A1D6-2C8E5B97F310}");
    // The object's text for messages.
    virtual std::wstring DisplayText() = 0;
    // The board object the design object stands for; nil when it stands for none.
    virtual TPrimitive* BoardObject() = 0;
};

// A model of a component, e.g. its footprint ("PCBLib").
struct IComponentModel : virtual platform::IUnknown {
    static constexpr platform::GUID IID = platform::MakeGuid("{A4D07B9E-1C35-4E62-8F0B-7D19C2E64A58}");
    virtual std::wstring ModelName() = 0;
    // Where a model of that name and kind is found; empty when it is not found.
    virtual std::wstring LookupLibrary(Integer Flag, const std::wstring& Name, const std::wstring& Kind,
                                       std::wstring& Location) = 0;
};

struct IComponent : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{C91F3E0A-5B27-4D84-9E6C-08A7D3F152B6}");
    // The current model of that kind; nil when the component has none (a counted reference).
    virtual platform::ComPtr<IComponentModel> CurrentModel(const std::wstring& Kind) = 0;
    virtual std::wstring FootprintName() = 0;
    virtual std::wstring Comment() = 0;
    virtual std::wstring Designator() = 0;
    virtual std::wstring SourceDesignator() = 0;
    virtual std::wstring LibraryReference() = 0;
    virtual std::wstring ComponentLibrary() = 0;
    virtual std::wstring Description() = 0;
    virtual Integer ChannelOffset() = 0;
    virtual std::wstring SecondDesignator() = 0;
    virtual std::wstring HierarchicalPath() = 0;
    virtual std::wstring UniqueId() = 0;
};

struct IPin : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{3F6B82D1-E047-4A9C-B5F3-61D0E82A7C94}");
    virtual std::wstring PinName() = 0;
    virtual std::wstring ComponentDesignator() = 0;
};

struct INet : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{8B1D5F27-046C-4E3A-9D82-F5A7C0B3E619}");
    virtual platform::ComPtr<IPin> PinAt(Integer Index) = 0;
    virtual Integer PinCount() = 0;
    virtual std::wstring NetName() = 0;
};

struct IComponentMember : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{D2709C4B-8A1E-4F65-B3D0-97E25A6C18F4}");
    virtual std::wstring ComponentDesignator() = 0;
};

// A class of the design, read through IObjectClass; its kind is told by which of the three
// marker interfaces it also answers.
struct IObjectClass : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{5A93E1F6-27BD-4C08-A61E-D4F80B29C753}");
    virtual std::wstring ClassName() = 0;
    virtual Integer MemberCount() = 0;
    virtual std::wstring MemberName(Integer Index) = 0;
};
struct IComponentClass : IObjectClass {
    using Base = IObjectClass;
    static constexpr platform::GUID IID = platform::MakeGuid("{E07C4A92-B3D5-4186-8F2A-5C61D9E03B47}");
};
struct INetClass : IObjectClass {
    using Base = IObjectClass;
    static constexpr platform::GUID IID = platform::MakeGuid("{1C84F6B3-D92A-4E07-A5B1-3E70C8F2D596}");
};
struct IChannelClass : IObjectClass {
    using Base = IObjectClass;
    static constexpr platform::GUID IID = platform::MakeGuid("{97B2D05E-6F1C-4A83-B4E9-0D58A3C7F261}");
};

struct IRule : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{4E6F0A8D-C135-4B92-87DE-A2B9F5061C3E}");
    virtual Integer RuleKind() = 0;
    virtual std::wstring Scope1Expression() = 0;
    virtual std::wstring Scope2Expression() = 0;
    // The rule in its parametric record form (version 5).
    virtual std::wstring ParameterText() = 0;
    virtual std::wstring RuleName() = 0;
    virtual std::wstring UniqueId() = 0;
};

struct IRoom : IDMObject {
    using Base = IDMObject;
    static constexpr platform::GUID IID = platform::MakeGuid("{B85C3D19-70E4-4F2B-9A6D-E1F42C8B0573}");
    virtual Coord X1() = 0;
    virtual Coord Y1() = 0;
    virtual Coord X2() = 0;
    virtual Coord Y2() = 0;
    virtual std::wstring RoomName() = 0;
    virtual std::wstring ScopeExpression() = 0;
    virtual Integer Layer() = 0;
};

}  // namespace trazelle

/*
 * Checks GUID parsing, formatting and hashing, then the lifetime and interface lookup of
 * reference-counted objects. The small interfaces and classes below exist for these tests. Their
 * constructors and destructors move the shared counter Alive, so a test can see when an object
 * dies. A test that counts objects sets Alive to 0 first and reads it again after its smart
 * pointers have left their scope.
 */
#include "platform/core/Interfaces.h"

#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// Virtual inheritance lets IFoo and IBarEx share one IUnknown inside TFooBar.
struct IFoo : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{11111111-2222-3333-4444-555555555555}");
    virtual int Foo() = 0;
};
struct IBar : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
    virtual int Bar() = 0;
};
// TFooBar lists only this interface, yet a query for IBar has to succeed too; Base names the
// interface extended here. The two IIDs differ only in the last digit, so a lookup that compared
// less than the whole value would confuse them.
struct IBarEx : IBar {
    using Base = IBar;
    static constexpr GUID IID = MakeGuid("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEF}");
    virtual int BarEx() = 0;
};
// No class here implements it, so a query for it must miss.
struct IOther : virtual IUnknown {
    static constexpr GUID IID = MakeGuid("{99999999-9999-9999-9999-999999999999}");
};

int Alive = 0;

class TFoo : public TImplements<TInterfacedObject, IFoo> {
public:
    TFoo() { ++Alive; }
    ~TFoo() override { --Alive; }
    int Foo() override { return 1; }
};

// A subclass adding an interface that extends another.
class TFooBar : public TImplements<TFoo, IBarEx> {
public:
    int Bar() override { return 2; }
    int BarEx() override { return 3; }
};

// AddRef and Release both answer 0 for this class, so releasing it never frees it; an owner has to
// delete it.
class TUncounted : public TImplements<TInterfacedObjectNoRef, IFoo> {
public:
    TUncounted() { ++Alive; }
    ~TUncounted() override { --Alive; }
    int Foo() override { return 4; }
};

}  // namespace

// Evaluated at compile time, which also proves that MakeGuid works in a constant expression.
static_assert(IFoo::IID.Data1 == 0x11111111u && IFoo::IID.Data4[7] == 0x55);

TEST(Guid, ParsesAndFormatsTheBracedForm) {
    struct Case {
        const char* Text;
        bool Valid;
    } cases[] = {
        {"{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980}", true},
        {"{7b2b58cb-9d1c-4afa-be0f-1a627b52c980}", true},
        {"7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980", false},  // no braces
        {"{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C98}", false},  // one digit short
        {"{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C9800}", false},  // one digit long
        {"{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C98G}", false},  // not hex
        {"{7B2B58CB9-D1C-4AFA-BE0F-1A627B52C980}", false},  // hyphen misplaced
        {"{7B2B58CB-9D1C-4AFA-BE0F1A627B52C980 }", false},  // hyphen missing
        {"(7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980)", false},  // wrong brackets
        {" {7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980}", false},  // leading blank
        {"", false},
    };
    const GUID expected = MakeGuid("{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980}");
    // The first three groups become whole numbers; the last two fill Data4 byte by byte, from BE
    // to 80.
    EXPECT_EQ(expected.Data1, 0x7B2B58CBu);
    EXPECT_EQ(expected.Data2, 0x9D1C);
    EXPECT_EQ(expected.Data3, 0x4AFA);
    EXPECT_EQ(expected.Data4[0], 0xBE);
    EXPECT_EQ(expected.Data4[7], 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        GUID g{};
        EXPECT_EQ(TryParseGuid(c.Text, g), c.Valid);
        if (c.Valid) {
            EXPECT_TRUE(g == expected);
            // Lowercase input also comes back in uppercase.
            EXPECT_EQ(GuidToString(g), "{7B2B58CB-9D1C-4AFA-BE0F-1A627B52C980}");
            EXPECT_NO_THROW(MakeGuid(c.Text));
        } else {
            EXPECT_THROW(MakeGuid(c.Text), EGuidError);
        }
    }
}

TEST(Guid, HashesEqualGuidsAlike) {
    const GUID a = MakeGuid("{C12F553B-385D-4F65-BD9C-057BC50D3983}");
    const GUID b = MakeGuid("{c12f553b-385d-4f65-bd9c-057bc50d3983}");
    // The two texts differ only in letter case, so they parse to the same value and must hash
    // alike.
    EXPECT_EQ(std::hash<GUID>{}(a), std::hash<GUID>{}(b));
    EXPECT_NE(std::hash<GUID>{}(a), std::hash<GUID>{}(IFoo::IID));
}

TEST(Interfaces, ReferenceCountFreesWithTheLastReference) {
    Alive = 0;
    {
        ComPtr<IFoo> a = MakeInterfaced<TFoo>();
        EXPECT_EQ(Alive, 1);
        EXPECT_EQ(static_cast<TFoo*>(a.Get())->RefCount(), 1u);
        {
            ComPtr<IFoo> b = a;  // copy adds one
            EXPECT_EQ(static_cast<TFoo*>(a.Get())->RefCount(), 2u);
            ComPtr<IFoo> c = std::move(b);  // a move does not
            EXPECT_EQ(static_cast<TFoo*>(a.Get())->RefCount(), 2u);
            // The moved-from pointer is empty, so only c gives a reference back at the end of the
            // block: 2 falls to 1.
            EXPECT_FALSE(b);
        }
        EXPECT_EQ(static_cast<TFoo*>(a.Get())->RefCount(), 1u);
        // Detach gives the pointer up without releasing it. The raw pointer now carries the one
        // reference, which would leak if nothing attached it.
        IFoo* raw = a.Detach();
        EXPECT_EQ(Alive, 1);
        ComPtr<IFoo> d;
        d.Attach(raw);  // takes the reference over without adding one
        EXPECT_EQ(static_cast<TFoo*>(d.Get())->RefCount(), 1u);
        d = nullptr;
        EXPECT_EQ(Alive, 0);
    }
    EXPECT_EQ(Alive, 0);
}

TEST(Interfaces, QueryInterfaceHitsAndMisses) {
    Alive = 0;
    {
        ComPtr<IFoo> foo = MakeInterfaced<TFooBar>();
        TFooBar* object = static_cast<TFooBar*>(foo.Get());

        ComPtr<IBarEx> ex = foo.As<IBarEx>();
        ASSERT_TRUE(ex);
        EXPECT_EQ(ex->BarEx(), 3);
        ComPtr<IBar> bar = foo.As<IBar>();  // the interface IBarEx extends
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->Bar(), 2);
        ComPtr<IFoo> back = bar.As<IFoo>();  // from the base class's list
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Foo(), 1);
        // One reference each for foo, ex, bar and back.
        EXPECT_EQ(object->RefCount(), 4u);

        // IUnknown is one identity whichever interface asks.
        EXPECT_EQ(foo.As<IUnknown>().Get(), bar.As<IUnknown>().Get());

        // Starts as a non-null value to show that a failed query writes null instead of leaving
        // the output alone.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(foo->QueryInterface(IOther::IID, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(foo->QueryInterface(IFoo::IID, nullptr), E_POINTER);
        EXPECT_FALSE(foo.As<IOther>());
        ComPtr<IOther> other;
        EXPECT_EQ(foo.QueryInterface(other), E_NOINTERFACE);
        EXPECT_EQ(object->RefCount(), 4u);  // misses add no reference

        ComPtr<IBar> viaHelper = QueryInterfaceAs<IBar>(foo.Get());
        EXPECT_TRUE(viaHelper);
    }
    EXPECT_EQ(Alive, 0);
}

TEST(Interfaces, NoRefObjectIsFreedByItsOwnerOnly) {
    Alive = 0;
    auto owner = std::make_unique<TUncounted>();
    {
        ComPtr<IFoo> a(static_cast<IFoo*>(owner.get()));
        EXPECT_EQ(a->AddRef(), 0u);
        // If this call freed the object, the unique_ptr would delete it a second time.
        EXPECT_EQ(a->Release(), 0u);
        ComPtr<IFoo> b = a.As<IFoo>();
        EXPECT_EQ(b->Foo(), 4);
    }
    EXPECT_EQ(Alive, 1);  // every reference gone, the object stays
    owner.reset();
    EXPECT_EQ(Alive, 0);
}

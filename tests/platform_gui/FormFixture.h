// A form that owns the controls of one test: each control is made on it and freed with it.
#pragma once

#include "platform/gui/Forms.h"

namespace testforms {

struct TFormFixture {
    platform::TComponentPtr<platform::TForm> Form{platform::TComponent::Create<platform::TForm>(nullptr)};
    template <class T>
    T* Make(const char* Name) {
        auto* C = new T(Form.get());
        C->SetName(Name);
        C->SetParent(Form.get());
        return C;
    }
};

}  // namespace testforms

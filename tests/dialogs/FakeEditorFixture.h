// Binds the dialog library to the fake editor module, with its recorded state cleared.
#pragma once

#include "FakeEditorState.h"
#include "dialogs/EditorBinding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

class FakeEditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        void* Fake = dlopen(DORVATZ_FAKE_EDITOR_DIR "/libtrazelle.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Fake, nullptr) << dlerror();
        dorvatz::BindEditorApi(DORVATZ_FAKE_EDITOR_DIR);
        dorvatz::BindColorDialog(DORVATZ_FAKE_EDITOR_DIR);
        State = reinterpret_cast<fakeeditor::TState* (*)()>(dlsym(Fake, "FakeEditor_State"))();
        *State = {};
    }
    void TearDown() override { dorvatz::UnbindEditorApi(); }
    fakeeditor::TState* State = nullptr;
};

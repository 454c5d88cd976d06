// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_module.h"

#include "component_name_index.h"
#include "property_filer.h"

#include <algorithm>
#include <vector>

namespace velmo {

namespace {

// The data modules alive in the program, whose names are unique among them.
std::vector<const TDataModule*>& LiveDataModules() {
    // Built on first use, before the first module's constructor ends, so it outlives even modules
    // with static lifetime.
    static std::vector<const TDataModule*> modules;
    return modules;
}

} // namespace

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {
    LiveDataModules().push_back(this);
}

TDataModule::~TDataModule() {
    auto& modules = LiveDataModules();
    // The search has to succeed, as erasing end() is undefined; the constructor's push_back
    // ensures it. The entry goes before the base destructor runs, so name checks no longer reach a
    // half-destroyed module.
    modules.erase(std::find(modules.begin(), modules.end(), this));
}

// Names are read from the modules at each call, so a rename counts at once: with a module called
// "Data1" alive, "DATA1" is taken.
bool TDataModule::IsGlobalNameTaken(std::string_view name) {
    return std::any_of(
        LiveDataModules().begin(), LiveDataModules().end(),
        [&](const TDataModule* module) { return SameTextAscii(module->Name(), name); });
}

void TDataModule::ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                                     const TComponent*) const {
    for (int i = 0; i < ComponentCount(); ++i) {
        const TComponent* component = Components(i);
        // A component with a stream parent is passed over, leaving the top level of the stream.
        if (!component->HasStreamParent()) {
            proc(*component);
        }
    }
}

void TDataModule::DefineExtraProperties(TPropertyFiler& filer) {
    TComponent::DefineExtraProperties(filer);
    // The last argument is fixed at true for Height and Width, but depends on the value for the
    // offsets: in a new module all four are 0, and just the offsets pass false.
    filer.DefinedInteger(
        "Height", height_, [this](std::int32_t value) { height_ = value; }, true);
    filer.DefinedInteger(
        "HorizontalOffset", horizontalOffset_,
        [this](std::int32_t value) { horizontalOffset_ = value; }, horizontalOffset_ != 0);
    filer.DefinedInteger(
        "VerticalOffset", verticalOffset_, [this](std::int32_t value) { verticalOffset_ = value; },
        verticalOffset_ != 0);
    filer.DefinedInteger(
        "Width", width_, [this](std::int32_t value) { width_ = value; }, true);
}

} // namespace velmo

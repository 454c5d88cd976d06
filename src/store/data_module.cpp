#include "data_module.h"

#include "check_strings.h"
#include "component_name_index.h"
#include "property_filer.h"

#include <algorithm>
#include <vector>

namespace velmo {

namespace {

// The data modules alive in the program, whose names are unique among them.
std::vector<const TDataModule*>& LiveDataModules() {
    static std::vector<const TDataModule*> modules;
    return modules;
}

} // namespace

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {
    LiveDataModules().push_back(this);
}

TDataModule::~TDataModule() {
    auto& modules = LiveDataModules();
    modules.erase(std::find(modules.begin(), modules.end(), this));
    // The trees go first, each freed from its root down. Freed last one first instead, an item
    // leaves its parent's list of children, and once the list is in another order than the
    // items were made in (a sort, a move), each one searches and shifts a million siblings.
    std::vector<TCheckStrings*> trees;
    for (int i = 0; i < ComponentCount(); ++i) {
        if (auto* tree = dynamic_cast<TCheckStrings*>(Components(i))) {
            trees.push_back(tree);
        }
    }
    for (auto tree = trees.rbegin(); tree != trees.rend(); ++tree) {
        delete *tree;
    }
}

bool TDataModule::IsGlobalNameTaken(std::string_view name) {
    return std::any_of(
        LiveDataModules().begin(), LiveDataModules().end(),
        [&](const TDataModule* module) { return SameTextAscii(module->Name(), name); });
}

void TDataModule::ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                                     const TComponent*) const {
    for (int i = 0; i < ComponentCount(); ++i) {
        const TComponent* component = Components(i);
        if (!component->HasStreamParent()) {
            proc(*component);
        }
    }
}

void TDataModule::DefineExtraProperties(TPropertyFiler& filer) {
    TComponent::DefineExtraProperties(filer);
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

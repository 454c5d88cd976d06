// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "component.h"
#include "kept_text_bytes.h"

#include <cstdint>
#include <string_view>

namespace velmo {

// The database container: owns every vessel and item. Its name is unique among the data
// modules alive in the program, ASCII letter case ignored.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner);
    ~TDataModule() override;

    // Design size and offset, kept only for the file.
    std::int32_t Height() const { return height_; }
    void SetHeight(std::int32_t value) { height_ = value; }
    std::int32_t Width() const { return width_; }
    void SetWidth(std::int32_t value) { width_ = value; }
    std::int32_t HorizontalOffset() const { return horizontalOffset_; }
    void SetHorizontalOffset(std::int32_t value) { horizontalOffset_ = value; }
    std::int32_t VerticalOffset() const { return verticalOffset_; }
    void SetVerticalOffset(std::int32_t value) { verticalOffset_ = value; }

    // The bytes of the texts read into this container that would be written otherwise.
    KeptTextBytes& KeptTexts() { return keptTexts_; }
    const KeptTextBytes& KeptTexts() const { return keptTexts_; }

    // Whether a data module alive in the program, this one included, has this name (ASCII case
    // ignored): a name read from a file is made unique among them.
    static bool IsGlobalNameTaken(std::string_view name);

    std::string_view ClassName() const override { return "TDataModule"; }
    // The owned components that answer false to HasStreamParent, in creation order.
    void ListStreamChildren(FunctionRef<void(const TComponent&)> proc,
                            const TComponent* root) const override;
    // + Left, Top, Height, HorizontalOffset, VerticalOffset, Width
    void DefineExtraProperties(TPropertyFiler& filer) override;

private:
    std::int32_t height_ = 0;
    std::int32_t width_ = 0;
    std::int32_t horizontalOffset_ = 0;
    std::int32_t verticalOffset_ = 0;
    KeptTextBytes keptTexts_;
};

} // namespace velmo

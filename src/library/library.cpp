// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library.h"

#include <utility>

namespace velmo {

// Points the library at a container with an empty file index, and counts each change before
// calling the listener, which so sees the new count.
void Library::SetContainer(TDataModule* container) {
    container_ = container;
    fileIndex_ = MidiFileIndex();
}

void Library::NoteChange() {
    ++changeCount_;
    if (changeListener_) {
        changeListener_();
    }
}

void Library::SetChangeListener(std::function<void()> listener) {
    changeListener_ = std::move(listener);
}

} // namespace velmo

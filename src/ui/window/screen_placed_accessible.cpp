// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/screen_placed_accessible.h"

#include "ui/window/screen_pixels.h"

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace velmo {
namespace {

const QWidget* widgetLeftToQt = nullptr;

// Passes everything to Qt's interface but the place. Qt's cache keeps both: this one for the
// widget, Qt's under its own id, ended with this one. The entries of a view have no object of
// their own and the view's interface owns them, so they are wrapped here, once each, and a wrapper
// whose entry Qt has dropped (the view's model changed) is no longer valid.
class ScreenPlacedAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    ScreenPlacedAccessible(QAccessibleInterface* inner, QWidget* placing, bool ownsInner)
        : inner_(inner), innerId_(QAccessible::uniqueId(inner)), placing_(placing),
          ownsInner_(ownsInner) {}

    ~ScreenPlacedAccessible() override {
        for (const QAccessible::Id entry : std::as_const(entries_)) {
            QAccessible::deleteAccessibleInterface(entry);
        }
        if (ownsInner_) {
            QAccessible::deleteAccessibleInterface(innerId_);
        }
    }

    ScreenPlacedAccessible(const ScreenPlacedAccessible&) = delete;
    ScreenPlacedAccessible& operator=(const ScreenPlacedAccessible&) = delete;

    // Qt's interface as given to Qt's own code, which reads its entries by their own class.
    static QAccessibleInterface* Unwrapped(const QAccessibleInterface* exposed) {
        const auto* wrapper = dynamic_cast<const ScreenPlacedAccessible*>(exposed);
        return wrapper != nullptr ? wrapper->Inner() : const_cast<QAccessibleInterface*>(exposed);
    }

    bool isValid() const override { return Inner() != nullptr && Inner()->isValid(); }
    QObject* object() const override { return Inner() != nullptr ? Inner()->object() : nullptr; }
    QWindow* window() const override { return Inner() != nullptr ? Inner()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return Inner() != nullptr ? Inner()->relations(match)
                                  : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override {
        return Inner() != nullptr ? Wrapped(Inner()->focusChild()) : nullptr;
    }

    // A widget's children are placed in screen pixels already; a view's entries are found from
    // the view's scaled pixels.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (Inner() == nullptr) {
            return nullptr;
        }
        if (Inner()->tableInterface() == nullptr || placing_ == nullptr) {
            return Wrapped(Inner()->childAt(x, y));
        }
        const QPoint scaled = ScaledPixels(QPoint(x, y), *placing_);
        return Wrapped(Inner()->childAt(scaled.x(), scaled.y()));
    }

    QAccessibleInterface* parent() const override {
        return Inner() != nullptr ? Inner()->parent() : nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        return Inner() != nullptr ? Wrapped(Inner()->child(index)) : nullptr;
    }
    int childCount() const override { return Inner() != nullptr ? Inner()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return Inner() != nullptr && child != nullptr ? Inner()->indexOfChild(Unwrapped(child))
                                                      : -1;
    }

    QString text(QAccessible::Text kind) const override {
        return Inner() != nullptr ? Inner()->text(kind) : QString();
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (Inner() != nullptr) {
            Inner()->setText(kind, text);
        }
    }
    QRect rect() const override {
        if (Inner() == nullptr) {
            return {};
        }
        return placing_ != nullptr ? ScreenPixels(Inner()->rect(), *placing_) : Inner()->rect();
    }
    QAccessible::Role role() const override {
        return Inner() != nullptr ? Inner()->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        if (Inner() != nullptr) {
            return Inner()->state();
        }
        QAccessible::State gone;
        gone.invalid = true;
        return gone;
    }
    QColor foregroundColor() const override {
        return Inner() != nullptr ? Inner()->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override {
        return Inner() != nullptr ? Inner()->backgroundColor() : QColor();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (Inner() == nullptr) {
            return nullptr;
        }
        if (type == QAccessible::TableInterface) {
            return Table() != nullptr ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        }
        return Inner()->interface_cast(type);
    }

    // The table of a list or a tree, with its cells wrapped as its children are.
    QAccessibleInterface* caption() const override { return Wrapped(Table()->caption()); }
    QAccessibleInterface* summary() const override { return Wrapped(Table()->summary()); }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return Wrapped(Table()->cellAt(row, column));
    }
    int selectedCellCount() const override { return Table()->selectedCellCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells = Table()->selectedCells();
        for (QAccessibleInterface*& cell : cells) {
            cell = Wrapped(cell);
        }
        return cells;
    }
    QString columnDescription(int column) const override {
        return Table()->columnDescription(column);
    }
    QString rowDescription(int row) const override { return Table()->rowDescription(row); }
    int selectedColumnCount() const override { return Table()->selectedColumnCount(); }
    int selectedRowCount() const override { return Table()->selectedRowCount(); }
    int columnCount() const override { return Table()->columnCount(); }
    int rowCount() const override { return Table()->rowCount(); }
    QList<int> selectedColumns() const override { return Table()->selectedColumns(); }
    QList<int> selectedRows() const override { return Table()->selectedRows(); }
    bool isColumnSelected(int column) const override { return Table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Table()->isRowSelected(row); }
    bool selectRow(int row) override { return Table()->selectRow(row); }
    bool selectColumn(int column) override { return Table()->selectColumn(column); }
    bool unselectRow(int row) override { return Table()->unselectRow(row); }
    bool unselectColumn(int column) override { return Table()->unselectColumn(column); }

    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        Table()->modelChange(event);
        // Qt drops the cells a change moves; their wrappers go with them.
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            const auto* wrapper = static_cast<const ScreenPlacedAccessible*>(
                QAccessible::accessibleInterface(entry.value()));
            if (wrapper == nullptr || wrapper->Inner() == nullptr) {
                QAccessible::deleteAccessibleInterface(entry.value());
                entry = entries_.erase(entry);
            } else {
                ++entry;
            }
        }
    }

private:
    // Qt's interface while Qt keeps it.
    QAccessibleInterface* Inner() const {
        return QAccessible::accessibleInterface(innerId_) == inner_ ? inner_ : nullptr;
    }
    QAccessibleTableInterface* Table() const { return Inner()->tableInterface(); }

    // An entry that has no object of its own, wrapped once while Qt keeps it; a widget's
    // interface comes wrapped from the factory already.
    QAccessibleInterface* Wrapped(QAccessibleInterface* child) const {
        if (child == nullptr || child->object() != nullptr ||
            dynamic_cast<ScreenPlacedAccessible*>(child) != nullptr) {
            return child;
        }
        const QAccessible::Id childId = QAccessible::uniqueId(child);
        if (const auto known = entries_.constFind(childId); known != entries_.cend()) {
            auto* wrapper =
                static_cast<ScreenPlacedAccessible*>(QAccessible::accessibleInterface(*known));
            if (wrapper != nullptr && wrapper->inner_ == child) {
                return wrapper;
            }
            QAccessible::deleteAccessibleInterface(*known);
        }
        auto* wrapper = new ScreenPlacedAccessible(child, placing_, false);
        entries_.insert(childId, QAccessible::registerAccessibleInterface(wrapper));
        return wrapper;
    }

    QAccessibleInterface* inner_;
    QAccessible::Id innerId_;
    QPointer<QWidget> placing_;
    bool ownsInner_;
    // Qt's id of each entry wrapped, with its wrapper's id.
    mutable QHash<QAccessible::Id, QAccessible::Id> entries_;
};

} // namespace

QAccessibleInterface* QtInterfaceInScreenPixels(QWidget* widget) {
    const QWidget* const outer = widgetLeftToQt;
    widgetLeftToQt = widget;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(widget);
    widgetLeftToQt = outer;
    return own != nullptr ? new ScreenPlacedAccessible(own, widget, true) : nullptr;
}

const QWidget* WidgetLeftToQt() {
    return widgetLeftToQt;
}

} // namespace velmo

// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/accessible_interfaces.h"

#include "ui/window/panel.h"
#include "ui/window/popup_menu.h"
#include "ui/window/screen_pixels.h"
#include "ui/window/screen_placed_accessible.h"
#include "ui/window/speed_button.h"
#include "ui/window/status_bar.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace velmo {
namespace {

// A widget of the program with the role it is to be known by, placed in screen pixels.
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // The subclasses below inherit this, so speed buttons, panels, menus and the status bar all
    // report their place through the same conversion.
    QRect rect() const override { return ScreenPixels(QAccessibleWidget::rect(), *widget()); }
};

// A speed button: a push button, a check box when it toggles, or one radio button of a group of
// choices whose chosen one only its picture shows. Its press carries the window's key for it.
class SpeedButtonAccessible : public RoleAccessible {
public:
    explicit SpeedButtonAccessible(TSpeedButton* button)
        : RoleAccessible(button, QAccessible::Button) {}

    // IsChoice() is asked first, so a choice is a radio button even when it is also checkable.
    // state() tests in the same order; the two must agree, or a reader would hear a role that does
    // not match the checked flag.
    QAccessible::Role role() const override {
        if (Button()->IsChoice()) {
            return QAccessible::RadioButton;
        }
        return Button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State state = RoleAccessible::state();
        if (Button()->IsChoice() || Button()->isCheckable()) {
            state.checkable = true;
            // A choice takes its mark from IsChosen(), not from isChecked(), which need not say
            // which one of the group is chosen.
            state.checked = Button()->IsChoice() ? Button()->IsChosen() : Button()->isChecked();
        }
        state.pressed = Button()->isDown();
        return state;
    }

    // The hint stands in for the name only while no accessible name is set; a name given to the
    // widget goes through the base class and wins.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && Button()->accessibleName().isEmpty()) {
            return Button()->Hint();
        }
        if (kind == QAccessible::Accelerator) {
            return Button()->ShortcutHint().toString(QKeySequence::NativeText);
        }
        return RoleAccessible::text(kind);
    }

    // The press comes first in the list, before whatever the base class offers for the widget.
    // doAction() and keyBindingsForAction() recognise it by the same PressName().
    QStringList actionNames() const override {
        return QStringList{PressName()} + RoleAccessible::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == PressName()) {
            // click() takes the path of a mouse click: it toggles a checkable button, emits the
            // button's signals and does nothing on a disabled one.
            Button()->click();
            return;
        }
        RoleAccessible::doAction(action);
    }

    // In the form "mnemonic;full path;accelerator": the buttons have no mnemonic and no menu.
    QStringList keyBindingsForAction(const QString& action) const override {
        // The key belongs to the press alone; other actions, and a button without a key, get the
        // base class's answer.
        const QString keys = AccessibleKeyBinding(Button()->ShortcutHint());
        if (action != PressName() || keys.isEmpty()) {
            return RoleAccessible::keyBindingsForAction(action);
        }
        return {QString(), QString(), keys};
    }

private:
    // The cast holds because the constructor accepts nothing but a TSpeedButton.
    TSpeedButton* Button() const { return static_cast<TSpeedButton*>(widget()); }
    // This depends on isCheckable() alone: a choice that is not checkable is announced as a radio
    // button, yet its action is a press.
    QString PressName() const { return Button()->isCheckable() ? toggleAction() : pressAction(); }
};

// The status bar: its panels that can hold text, each read with what it shows; the blank ones
// are left out.
class StatusBarAccessible : public RoleAccessible {
public:
    explicit StatusBarAccessible(TStatusBar* bar) : RoleAccessible(bar, QAccessible::StatusBar) {}

    // The list of panels is fetched anew on each call, here and below. A child's index is its
    // place among the readable panels, not its panel number in the bar.
    int childCount() const override { return static_cast<int>(Panels().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QLabel*> panels = Panels();
        if (index < 0 || index >= panels.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(panels[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        const QList<QLabel*> panels = Panels();
        // An interface whose object is no label casts to null, which is not in the list, so the
        // result is -1.
        return static_cast<int>(panels.indexOf(qobject_cast<QLabel*>(child->object())));
    }

private:
    QList<QLabel*> Panels() const { return static_cast<TStatusBar*>(widget())->ReadablePanels(); }
};

// One item of a pop-up menu: its caption, its key, whether it is the highlighted one.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuItemAccessible(TPopupMenu* menu, QAction* action) : menu_(menu), action_(action) {}

    // Turns false once the menu or the action is destroyed. Most other methods use both pointers
    // without a test, so an interface kept for longer must be asked this first.
    bool isValid() const override { return menu_ != nullptr && action_ != nullptr; }
    // The menu's indexOfChild() finds an item by this object, so it has to be the action itself.
    QObject* object() const override { return action_; }
    QWindow* window() const override { return menu_->windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(menu_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            // iconText() gives the caption without the mnemonic's ampersand, unless the action has
            // an icon text of its own.
            return action_->iconText();
        case QAccessible::Accelerator:
            return action_->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    // Captions cannot be changed from outside; the call is ignored.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        // actionGeometry() is relative to the menu, so the corner is mapped to global coordinates
        // first; ScreenPixels() then converts the whole rectangle.
        const QRect place = menu_->actionGeometry(action_);
        return ScreenPixels(QRect(menu_->mapToGlobal(place.topLeft()), place.size()), *menu_);
    }

    QAccessible::Role role() const override {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        // An item counts as invisible while its menu is closed, even if the action itself is
        // visible.
        state.invisible = !action_->isVisible() || !menu_->isVisible();
        state.disabled = !action_->isEnabled();
        if (!action_->isSeparator()) {
            state.focusable = true;
            state.selectable = true;
            // The highlighted item is both focused and selected, matching focusChild() of the
            // menu. Separators are skipped, so they never claim the focus.
            state.focused = state.selected = menu_->activeAction() == action_;
        }
        return state;
    }

    // Qt reaches the action methods below only through this cast. The static_cast matters: with
    // two base classes the action interface lies at another address than the object, and a plain
    // this would turn into a wrong pointer behind the void*.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return action_->isSeparator() ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // The menu is hidden before the action is triggered, so it is already closed when the
            // command runs.
            menu_->hide();
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const QString keys = AccessibleKeyBinding(action_->shortcut());
        if (action != pressAction() || keys.isEmpty()) {
            return {};
        }
        return {QString(), QString(), keys};
    }

private:
    // Neither object is owned here. QPointer becomes null when its object is destroyed, which is
    // what isValid() tests.
    QPointer<TPopupMenu> menu_;
    QPointer<QAction> action_;
};

// A pop-up menu whose children are its items, as the items above.
class PopupMenuAccessible : public RoleAccessible {
public:
    explicit PopupMenuAccessible(TPopupMenu* menu) : RoleAccessible(menu, QAccessible::PopupMenu) {}

    // Separators and hidden actions count as well, so a child's index is its position in
    // actions(); child() and indexOfChild() rely on the same numbering.
    int childCount() const override { return static_cast<int>(Menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> actions = Menu()->actions();
        return index >= 0 && index < actions.size()
                   ? QAccessible::queryAccessibleInterface(actions[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == nullptr ? -1
                                : static_cast<int>(Menu()->actions().indexOf(
                                      qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* focusChild() const override {
        return Menu()->activeAction() != nullptr
                   ? QAccessible::queryAccessibleInterface(Menu()->activeAction())
                   : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* item = child(i);
            // The point is compared with the item's converted rectangle, so x and y must be in
            // screen pixels too. A point outside the items yields null.
            if (item != nullptr && item->rect().contains(x, y)) {
                return item;
            }
        }
        return nullptr;
    }

private:
    TPopupMenu* Menu() const { return static_cast<TPopupMenu*>(widget()); }
};

// An action does not know its menu, so the objects it was added to are searched. The first pop-up
// menu found wins; an action in no such menu gives null and gets no interface from this factory.
TPopupMenu* MenuHolding(QAction* action) {
    for (QObject* holder : action->associatedObjects()) {
        if (auto* menu = qobject_cast<TPopupMenu*>(holder)) {
            return menu;
        }
    }
    return nullptr;
}

// Qt calls this with the object's class name and, while no interface comes back, again with the
// name of each base class in turn. Null therefore means "not under this name", not a failure. This
// is how an object of a subclass still finds the branch of its base class.
QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        // Waiting for the plain name QAction lets a subclass of it pass through the earlier rounds
        // and be handled once, in the last fitting one.
        TPopupMenu* menu = className == QLatin1String("QAction") ? MenuHolding(action) : nullptr;
        return menu != nullptr ? new MenuItemAccessible(menu, action) : nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // The name matches the class or one of its bases, so the static_cast is valid here and in the
    // branches below.
    if (className == QLatin1String("velmo::TSpeedButton")) {
        return new SpeedButtonAccessible(static_cast<TSpeedButton*>(widget));
    }
    if (className == QLatin1String("velmo::TPanel")) {
        return new RoleAccessible(widget, static_cast<TPanel*>(widget)->AccessibleRole());
    }
    if (className == QLatin1String("velmo::TPopupMenu")) {
        return new PopupMenuAccessible(static_cast<TPopupMenu*>(widget));
    }
    if (className == QLatin1String("velmo::TStatusBar")) {
        return new StatusBarAccessible(static_cast<TStatusBar*>(widget));
    }
    // A top-level widget is a window: only a window becomes the active one that screen readers
    // follow the focus in.
    if (className == QLatin1String("velmo::MainWindow")) {
        return new RoleAccessible(widget, QAccessible::Window);
    }
    // Qt's own interfaces for the rest, placed in screen pixels as the ones above; asked for
    // once, with the widget's own class.
    if (widget != WidgetLeftToQt() &&
        className == QLatin1String(widget->metaObject()->className())) {
        // The widget that WidgetLeftToQt() names is declined above and falls through to the null
        // below, which leaves it to Qt's own lookup.
        return QtInterfaceInScreenPixels(widget);
    }
    return nullptr;
}

// Key names as X11 has them, where they differ from Qt's.
QString KeyName(int key) {
    switch (key) {
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    case Qt::Key_Comma:
        return QStringLiteral("comma");
    case Qt::Key_Period:
        return QStringLiteral("period");
    case Qt::Key_Space:
        return QStringLiteral("space");
    case Qt::Key_Return:
        return QStringLiteral("Return");
    default:
        break;
    }
    // Single characters are lowered and longer names kept: Key_O gives "O" and becomes "o", while
    // Key_F2 stays "F2".
    const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    return name.size() == 1 ? name.toLower() : name;
}

} // namespace

void InstallAccessibleInterfaces() {
    // The same function is passed each time, so a repeated call adds no second factory.
    QAccessible::installFactory(&CreateInterface);
}

QString AccessibleKeyBinding(const QKeySequence& keys) {
    if (keys.isEmpty()) {
        return {};
    }
    // Only the first combination of a sequence is described. keys[0] needs a sequence that is not
    // empty, hence the test above.
    const QKeyCombination combination = keys[0];
    QString binding;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // The modifiers are written in a fixed order, whatever order the key was defined in:
    // Ctrl+Shift+Delete becomes "<Control><Shift>Delete".
    if (modifiers & Qt::ControlModifier) {
        binding += QStringLiteral("<Control>");
    }
    if (modifiers & Qt::ShiftModifier) {
        binding += QStringLiteral("<Shift>");
    }
    if (modifiers & Qt::AltModifier) {
        binding += QStringLiteral("<Alt>");
    }
    return binding + KeyName(combination.key());
}

} // namespace velmo

// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window under a real window manager (openbox on a virtual X server): the dialogs' outer
// size with the frame, their placement, what the window manager lets the user do with them.

#include "scripted_prompter.h"
#include "ui/desktop/launch_feedback.h"
#include "ui/desktop/window_frame.h"
#include "ui/dialogs/record_properties_dialog.h"
#include "ui/dialogs/selection_dialog.h"
#include "ui/dialogs/sort_dialog.h"
#include "ui/dialogs/text_input_box.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <ostream>
#include <xcb/xcb.h>

namespace velmo {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Shows real windows and reads back, from X properties, what the window manager made of them.
// Small helpers wrap the xcb round trips on Qt's own connection, which is null on another
// platform; SetUp therefore checks the platform before it uses them, then waits for the manager.
// ShowFramed must come before a test compares sizes or positions, because the frame arrives some
// time after show() and placedAtShow_ is filled there. The dialogs share one parameterised test;
// the others cover the main window and the end of launch feedback, heard on a second connection.
xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request fails. The caller owns an xcb reply and releases it with free, which accepts null.
xcb_atom_t Atom(const char* name) {
    const auto cookie =
        xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(Connection(), cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Returns the property's 32-bit values, at most 1024 of them. The result is empty when the
// property is absent, has another type or format, or the request fails, so callers can poll until
// it fills.
std::vector<std::uint32_t> Property(xcb_window_t window, const char* name, xcb_atom_t type) {
    const auto cookie = xcb_get_property(Connection(), 0, window, Atom(name), type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(Connection(), cookie, nullptr);
    std::vector<std::uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes are three values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::string AtomName(xcb_atom_t atom) {
    const auto cookie = xcb_get_atom_name(Connection(), atom);
    xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(Connection(), cookie, nullptr);
    std::string name;
    if (reply != nullptr) {
        // The name in the reply has no terminating null, so its length must be passed.
        name.assign(xcb_get_atom_name_name(reply),
                    static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    }
    std::free(reply);
    return name;
}

// Stays empty until the window manager has set the property, which ShowFramed uses as its signal.
std::vector<std::string> AllowedActions(const QWidget* window) {
    std::vector<std::string> names;
    for (std::uint32_t atom : Property(static_cast<xcb_window_t>(window->winId()),
                                       "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) {
        names.push_back(AtomName(atom));
    }
    return names;
}

class UnderWindowManager : public WindowTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
        // A window manager that follows the EWMH conventions sets this property on the root
        // window, so its presence shows that one is running.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !Property(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); },
            10000))
            << "no window manager came up";
        // openbox announces itself before it has finished starting; until then it answers late.
        static bool settled = false;
        // Static, so the second is spent once per process and not before each test.
        if (!settled) {
            QTest::qWait(1000);
            settled = true;
        }
    }

    // Shows window and waits until the window manager has framed it and said what it allows.
    void ShowFramed(QWidget& window) {
        window.show();
        // Read before any further events are handled, so this is the place the program chose. A
        // later difference shows that the window was moved or resized after it appeared.
        placedAtShow_ = window.geometry();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !CurrentWindowFrame(&window).isNull(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !AllowedActions(&window).empty(); }, 5000));
        // Room for a correction, should one come.
        QTest::qWait(200);
    }

    static void ExpectCentred(const QWidget& window) {
        const QPoint offset =
            window.frameGeometry().center() - window.screen()->availableGeometry().center();
        // Whole pixels cannot always centre exactly. In an area 1024 wide with its centre at 511,
        // a frame 337 wide has its centre at 511 from x = 343 and at 512 from x = 344; both pass.
        // The sum over both axes may be 1 at most.
        EXPECT_LE(offset.manhattanLength(), 1) << offset.x() << ", " << offset.y();
    }

    // The contents' rectangle without the frame, as ShowFramed found it right after show().
    QRect placedAtShow_;
};

struct DialogCase {
    const char* name;
    // A factory and not a widget, since widgets cannot be copied and need a QApplication. The
    // prompter is for dialogs that take one.
    std::function<std::unique_ptr<QWidget>(Prompter&)> make;
    QSize outer; // empty: whatever the contents need
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

class Dialogs : public UnderWindowManager, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialogs, OpenCentredAtTheirOuterSizeWithoutJumpingAndCannotBeResizedOrMaximised) {
    // Declared before the dialog, so that it outlives the dialog that may have been given a
    // reference to it.
    ScriptedPrompter messages;
    const std::unique_ptr<QWidget> dialog = GetParam().make(messages);
    ShowFramed(*dialog);

    // A default QSize is -1 by -1 and not valid, so TextInput skips this check.
    if (GetParam().outer.isValid()) {
        EXPECT_EQ(dialog->frameGeometry().size(), GetParam().outer);
    }
    ExpectCentred(*dialog);
    // The frame was allowed for before the window appeared.
    EXPECT_EQ(dialog->geometry(), placedAtShow_);

    const std::vector<std::string> actions = AllowedActions(dialog.get());
    // The two actions expected here also keep an empty list from passing the three checks for
    // absence below.
    EXPECT_THAT(actions, Contains("_NET_WM_ACTION_MOVE"));
    EXPECT_THAT(actions, Contains("_NET_WM_ACTION_CLOSE"));
    EXPECT_THAT(actions, Not(Contains("_NET_WM_ACTION_RESIZE")));
    EXPECT_THAT(actions, Not(Contains("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    EXPECT_THAT(actions, Not(Contains("_NET_WM_ACTION_MAXIMIZE_VERT")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialog, Dialogs,
    ::testing::Values(
        DialogCase{"RecordProperties",
                   [](Prompter&) { return std::make_unique<RecordPropertiesDialog>(); },
                   QSize(337, 298)},
        DialogCase{"Selection",
                   [](Prompter& messages) { return std::make_unique<SelectionDialog>(messages); },
                   QSize(475, 260)},
        DialogCase{"Sort", [](Prompter&) { return std::make_unique<SortDialog>(); },
                   QSize(352, 260)},
        DialogCase{"TextInput",
                   [](Prompter&) {
                       return std::make_unique<TextInputBox>(
                           QStringLiteral("New"), QStringLiteral("アルバムタイトル"), QString());
                   },
                   QSize()}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(UnderWindowManager, TheMainWindowIsCentredWithItsFrame) {
    Start();
    ShowFramed(*window_);
    ExpectCentred(*window_);
    EXPECT_EQ(window_->geometry(), placedAtShow_);
    // The counterpart to the dialogs, for which this action must be missing.
    EXPECT_THAT(AllowedActions(window_.get()), Contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
}

// A launcher follows a start by its startup ID until a window says it is there; a later start
// hands its ID to the running window, which ends the feedback and comes to the front.
TEST_F(UnderWindowManager, TheWindowEndsTheLaunchFeedbackOfALaterStartAndComesToTheFront) {
    Start();
    ShowFramed(*window_);
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    ShowFramed(other);
    // Takes the activation away from the main window; otherwise the last check could pass without
    // the window being raised.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    // A listener of its own, as the launcher is: startup messages go to the root window.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> listener(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    ASSERT_EQ(xcb_connection_has_error(listener.get()), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(listener.get())).data->root;
    // Startup messages are sent to the root window with this event mask, so a client receives them
    // only if it selected property changes there.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(listener.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(listener.get());
    // Flushing only sends the requests. Waiting for a reply proves that the server has handled
    // those before it; the focus itself is not used.
    std::free(xcb_get_input_focus_reply(listener.get(), xcb_get_input_focus(listener.get()),
                                        nullptr)); // the selection is in place

    // The space and the quotes are there to exercise the quoting: in the message below, each inner
    // quote has a backslash before it.
    const QString id = QStringLiteral("velmo-test-4711 \"later\" start");
    TakeOverLaunch(*window_, {id, QString()});
    window_->RaiseWindow();

    QByteArray message;
    const auto window = static_cast<xcb_window_t>(window_->winId());
    // The text comes in pieces of 20 bytes and ends at a null byte. The one expected here has 44
    // bytes, 45 with the null, so it takes three pieces.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(listener.get())) {
                // The top bit marks an event sent by a client, as these are; without the mask the
                // comparison would not match.
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto* piece = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (piece->window == window && piece->format == 8) {
                        message.append(reinterpret_cast<const char*>(piece->data.data8), 20);
                    }
                }
                // Each polled event belongs to the caller, including those that were skipped.
                std::free(event);
            }
            return message.contains('\0');
        },
        5000));
    EXPECT_EQ(message.left(message.indexOf('\0')),
              QByteArray(R"(remove: ID="velmo-test-4711 \"later\" start")"));

    // Read directly because Property returns only 32-bit values, and this is 8-bit text.
    const auto cookie = xcb_get_property(Connection(), 0, window, Atom("_NET_STARTUP_ID"),
                                         Atom("UTF8_STRING"), 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(Connection(), cookie, nullptr);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                xcb_get_property_value_length(reply)),
              id);
    std::free(reply);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
}

} // namespace
} // namespace velmo

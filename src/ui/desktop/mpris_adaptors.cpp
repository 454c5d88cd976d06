// SPDX-FileCopyrightText: 2026 The Velmo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/desktop/mpris_adaptors.h"

#include "ui/application/window_application.h"
#include "ui/desktop/mpris_service.h"

namespace velmo {

// Passes what arrives at the two D-Bus adaptors on to the one MprisService they were built with.
// That service is also their QObject parent, which is what makes Qt export them when the service
// registers itself with ExportAdaptors, and which deletes them with it. The root adaptor answers
// its descriptive properties from constants and hands on only Raise and Quit. The player adaptor
// keeps no state of its own, so a read here tells what the service says at that moment.
MprisRootAdaptor::MprisRootAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisRootAdaptor::Identity() const {
    return QStringLiteral("Velmo");
}

QString MprisRootAdaptor::DesktopEntry() const {
    return QString::fromLatin1(kDesktopFileName);
}

// Local files only, in step with MprisService::OpenUri, which drops a URI of another scheme
// without telling the client.
QStringList MprisRootAdaptor::SupportedUriSchemes() const {
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const {
    return {QStringLiteral("audio/midi"), QStringLiteral("audio/x-midi"),
            QStringLiteral("audio/mid")};
}

void MprisRootAdaptor::Raise() {
    service_.Raise();
}

void MprisRootAdaptor::Quit() {
    service_.Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return service_.PlaybackStatus();
}
double MprisPlayerAdaptor::Volume() const {
    return service_.Volume();
}
void MprisPlayerAdaptor::SetVolume(double volume) {
    service_.SetVolume(volume);
}
QVariantMap MprisPlayerAdaptor::Metadata() const {
    return service_.Metadata();
}
qlonglong MprisPlayerAdaptor::Position() const {
    return service_.Position();
}
bool MprisPlayerAdaptor::CanGoNext() const {
    return service_.CanGoNext();
}
bool MprisPlayerAdaptor::CanGoPrevious() const {
    return service_.CanGoPrevious();
}
bool MprisPlayerAdaptor::CanPlay() const {
    return service_.CanPlay();
}
bool MprisPlayerAdaptor::CanPause() const {
    return service_.CanPause();
}

void MprisPlayerAdaptor::Play() {
    service_.Play();
}
void MprisPlayerAdaptor::Pause() {
    service_.Pause();
}
void MprisPlayerAdaptor::PlayPause() {
    service_.PlayPause();
}
void MprisPlayerAdaptor::Stop() {
    service_.Stop();
}
void MprisPlayerAdaptor::Next() {
    service_.Next();
}
void MprisPlayerAdaptor::Previous() {
    service_.Previous();
}
void MprisPlayerAdaptor::Seek(qlonglong offset) {
    service_.Seek(offset);
}
// The object path is unwrapped to its text because the service compares it with the text that it
// builds for the current record.
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    service_.SetPosition(track.path(), position);
}
void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    service_.OpenUri(uri);
}

} // namespace velmo

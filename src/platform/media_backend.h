#pragma once
// The media backend that plays the voice CQ, chosen before the program's first player is made.
#include <QString>
#include <QStringList>

namespace platform {

// The backend to use among those that can play here (`usable`): the one the user names
// (QT_MEDIA_BACKEND) when it is one of them, otherwise "ffmpeg", otherwise any usable one,
// otherwise empty (nothing can play). A name the media library does not know makes it abort, and
// the GStreamer backend, its default on Linux, crashes at the first player on a machine whose
// GStreamer plugins are missing (its package does not bring them): neither is ever passed on.
QString ChosenMediaBackend(const QString& userChoice, const QStringList& usable);
// The media backends whose plugin files are installed ("ffmpeg", "gstreamer", ...).
QStringList InstalledMediaBackends();
// Of `installed`, those that can play here: "gstreamer" only with GStreamer's playing and
// audio output elements (`gstreamerCanPlay`).
QStringList UsableMediaBackends(const QStringList& installed, bool gstreamerCanPlay);
// Whether GStreamer's plugin folders hold the elements its backend plays through.
bool GStreamerCanPlay();
// Sets QT_MEDIA_BACKEND to the chosen backend; call before the application object is made.
// Returns the backend in use; empty when none can play, and then no player is ever made (the
// voice CQ says there is no audio output).
QString ChooseMediaBackend();
// False after ChooseMediaBackend() found nothing that can play.
bool MediaBackendUsable();

}  // namespace platform

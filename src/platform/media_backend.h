#pragma once
// The media backend that plays the voice CQ, chosen before the program's first player is made.
#include <QString>
#include <QStringList>

namespace platform {

// The backend to use: the one the user names (QT_MEDIA_BACKEND) when set, otherwise "ffmpeg" when
// installed, otherwise empty (the media library's own choice). The GStreamer backend, the library's
// default on Linux, crashes as soon as a player is made on a machine whose GStreamer plugins are
// missing, and its package does not bring them; the FFmpeg one needs only the package's own
// dependencies.
QString ChosenMediaBackend(const QString& userChoice, const QStringList& installed);
// The media backends whose plugin files are installed ("ffmpeg", "gstreamer", ...).
QStringList InstalledMediaBackends();
// Sets QT_MEDIA_BACKEND to the chosen backend; call before the application object is made.
// Returns the backend in use (empty: the library's own choice).
QString ChooseMediaBackend();

}  // namespace platform

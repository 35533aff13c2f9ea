#pragma once
// The Morse key: the DTR or RTS line of the contest window's own serial port, and varCW.cfg,
// which keeps the port and the line between sessions.
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {
class SerialLine;
}

namespace keyer {

// The first entry of the port list: no port is opened, the key only lights the lamp.
inline const QString kNoKeyerPort = QStringLiteral("NINGUNO");

// Safe to use from the window's thread and the keying thread at once.
class KeyingPort {
 public:
  KeyingPort();
  ~KeyingPort();

  // Closes the open port, then opens `portText` ("COM1".."COM20" or a device path) with both lines
  // low, so choosing a port never keys the transmitter. "NINGUNO" (or empty) only closes.
  // False when the port cannot be opened; it then stays closed and status() says why.
  bool choosePort(const QString& portText);
  void close();
  bool isOpen() const;
  QString portText() const;
  // A short status for the window: empty while the port is open or none is wanted, otherwise
  // the port and why it could not be opened.
  QString status() const;

  // DTR when true, RTS otherwise. A change while the key is down releases the old line first.
  void setUseDtr(bool dtr);
  bool useDtr() const;

  // Key down / up on the chosen line; the lamp follows the key even without a port.
  void keyDown();
  void keyUp();
  bool isDown() const;
  // Drops both lines and the lamp.
  void releaseAll();

  // Told of every key change (the key lamp), on the thread that changed the key.
  void setLamp(std::function<void(bool on)> lamp);

 private:
  void setLine(bool dtr, bool on);
  void closeLocked();
  void keyDownLocked();
  void keyUpLocked();

  mutable std::recursive_mutex mutex_;
  std::unique_ptr<platform::SerialLine> line_;
  std::function<void(bool)> lamp_;
  QString portText_;
  QString status_;
  bool useDtr_ = true;
  bool down_ = false;
  bool downOnDtr_ = true;
};

// varCW.cfg: line 1 the port text, line 2 the "DTR" box value (1 ticked, else RTS).
struct CwPortSettings {
  // No port until the operator chooses one: the first serial device may be a console, a GPS or
  // another program's line.
  QString port = kNoKeyerPort;
  bool dtr = true;
};
// The settings of varCW.cfg in the program folder; no port, DTR, when the file is missing.
CwPortSettings ReadCwPortSettings();
// Writes varCW.cfg (through a temporary name); false with *error when it cannot be written.
bool SaveCwPortSettings(const QString& portText, int dtrBoxValue, QString* error = nullptr);

}  // namespace keyer

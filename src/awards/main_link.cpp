/*
 * Keeps the one table of functions through which this module reaches the main window. It is filled
 * with the defaults on first use, and callers get a reference, so an entry they replace stays
 * replaced until a reset.
 */
#include "awards/main_link.h"

#include <QLabel>
#include <QTreeWidget>

#include "main_window/main_window.h"
#include "main_window/state.h"

namespace awards {
namespace {

MainWindowLink Defaults() {
  MainWindowLink l;
  l.currentLogName = [] { return main_window::MainState().CurrentLogName; };
  l.setLogListVisible = [](bool visible) { main_window::MainForm().ListView2->setVisible(visible); };
  l.setProgressText = [](const QString& text) {
    QLabel* label = main_window::MainForm().Label9;
    label->setText(text);
    label->setVisible(!text.isEmpty());
    // The work that follows does not yield, so the text is drawn now.
    label->repaint();
  };
  l.ownerWindow = []() -> QWidget* { return &main_window::MainForm(); };
  return l;
}

}  // namespace

MainWindowLink& MainLink() {
  static MainWindowLink link = Defaults();
  return link;
}

// Assigns into the existing object, so references obtained earlier stay valid.
void ResetMainLink() { MainLink() = Defaults(); }

}  // namespace awards

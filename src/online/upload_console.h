#pragma once
// The search window's reply panel: a progress bar, "Cerrar" and the coloured reply lines.
#include <QColor>
#include <QGroupBox>

class QProgressBar;
class QPushButton;
class QTextEdit;

namespace online {

inline const QColor kBlack{0, 0, 0};
inline const QColor kDarkGreen{0, 64, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kDarkBlue{0, 0, 192};

class UploadConsole : public QGroupBox {
  Q_OBJECT
 public:
  explicit UploadConsole(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1;
  QPushButton* Command7;  // "Cerrar"
  QTextEdit* RichTextBox1;

  // Puts the panel at its place over the search window's filters.
  void placeOverParent();
  // Every line starts with a line break, so the first one after clearing stands on line two.
  void AppendUploadLogLine(const QColor& color, const QString& text);
  void clearLines();
  QString plainText() const;

 public slots:
  void Command7_Click();
};

// The panel of a window, made on first use.
UploadConsole& ConsoleOf(QWidget& window);

}  // namespace online

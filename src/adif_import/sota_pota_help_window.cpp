/*
 * Shows a fixed help text in a modal black dialog with green monospaced letters. The constructor
 * builds the frame and label, and each showing sets the text again before the base class handles
 * the event. Escape hides the window without destroying it, so the same object can be shown again.
 */
#include "adif_import/sota_pota_help_window.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace adif_import {

Form21::Form21(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form21"));
  setWindowTitle(QStringLiteral("Importar SOTA/POTA de Tolvaran Mobile"));
  setModal(true);
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(QStringLiteral("QDialog, QFrame { background: black; }"));
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Label1 = new QLabel(Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setStyleSheet(QStringLiteral("color: #00FF00; background: black;"));
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(11);
  Label1->setFont(font);
  auto* inner = new QVBoxLayout(Frame1);
  inner->addWidget(Label1);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(Frame1);
  Label1->setText(HelpText());
  // The label must have its text and font by now, because the layouts compute the size from them.
  adjustSize();
  setMinimumWidth(340);
}

QString Form21::HelpText() {
  return QStringList{QStringLiteral("Usa los campos ADIF"),
                     QString(),
                     QStringLiteral("SOTA:"),
                     QStringLiteral("[COMMENT:] para [MY_SOTA_REF]"),
                     QStringLiteral("    [NAME:] para [SOTA_REF]"),
                     QString(),
                     QStringLiteral("POTA:"),
                     QStringLiteral("[COMMENT:] para [MY_SIG_INFO]"),
                     QStringLiteral("    [NAME:] para [SIG_INFO]")}
      .join(QStringLiteral("\r\n"));
}

void Form21::Form_Activate() { Label1->setText(HelpText()); }

void Form21::showEvent(QShowEvent* e) {
  Form_Activate();
  QDialog::showEvent(e);
}

// QDialog's own handler is not called, so Enter presses no default button and Escape hides the
// window without going through reject().
void Form21::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) hide();
  e->accept();
}

}  // namespace adif_import

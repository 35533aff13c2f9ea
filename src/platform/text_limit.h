#pragma once
// A length limit on a text box that never keeps half of a character.
//
// A box cuts what is typed or pasted at its limit by UTF-16 units, so a character outside the BMP
// (two units, an emoji say) that reaches the limit or a one-unit gap is kept as its first half,
// which no text holds and which is stored as a replacement mark.
#include <QString>

class QLineEdit;

namespace platform {

// The text without unpaired surrogates; `cursor`, when given, moves with what is removed before it.
QString WithoutHalfCharacters(const QString& text, int* cursor = nullptr);

// Sets the box's limit, and after each change of its text drops a half character the cut left.
void SetTextLimit(QLineEdit* box, int maxLength);

// Shows a stored text whole in a limited box: a longer one (written before the limit, or by another
// program) raises the limit to its length, so it is neither cut on the screen nor saved back cut.
void SetStoredText(QLineEdit* box, const QString& text, int maxLength);

}  // namespace platform

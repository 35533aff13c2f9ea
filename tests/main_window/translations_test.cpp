/*
 * Checks that, once the translations are installed on the application, Qt's own button texts come
 * out in Spanish, with the & shortcut mark kept.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "main_window/translations.h"

namespace main_window {
namespace {

TEST(Translations, QtsOwnTextsAreSpanish) {
  ASSERT_TRUE(InstallSpanishTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sí"));
}

}  // namespace
}  // namespace main_window

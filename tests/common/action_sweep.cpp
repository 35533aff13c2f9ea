/*
 * Walks a window's child objects and turns what can be triggered into named closures to be run
 * later, on that window or on another instance of it. Closures for child objects hold a textual
 * path instead of a pointer; it is looked up in the window given at run time, and nothing happens
 * when it leads nowhere. RunActionCatching runs one closure while a timer hides the dialogs it
 * opens. It also leaves the action's name in a static string, which the terminate handler prints
 * if an exception gets past the catch.
 */
#include "common/action_sweep.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace testenv {
namespace {

// One step of a path: class, object name and place among the siblings that share both.
QString segment(const QObject* o) {
  // The number tells apart siblings alike in class and name: three unnamed push buttons give
  // QPushButton:#0, #1 and #2. It follows the order of children(), so two instances must create
  // such siblings in the same order for a path to mean the same in both.
  const QObject* parent = o->parent();
  int index = 0;
  if (parent) {
    for (const QObject* sibling : parent->children()) {
      if (sibling == o) break;
      if (sibling->metaObject() == o->metaObject() && sibling->objectName() == o->objectName()) ++index;
    }
  }
  return QStringLiteral("%1:%2#%3").arg(QLatin1String(o->metaObject()->className()), o->objectName()).arg(index);
}

// The window's own step is left out, so the path does not depend on which instance it came from.
QString pathOf(const QObject* window, const QObject* o) {
  QStringList steps;
  for (const QObject* at = o; at && at != window; at = at->parent()) steps.prepend(segment(at));
  return steps.join(u'/');
}

// Follows the path one level at a time and gives null at the first step without a match. An empty
// path gives the window itself. Object names must not contain a slash, which would be taken for a
// step.
QObject* find(QObject* window, const QString& path) {
  QObject* at = window;
  for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
    QObject* next = nullptr;
    for (QObject* child : at->children())
      if (segment(child) == step) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at;
}

// qobject_cast gives null for null, so a missing object and one of another class both end in doing
// nothing.
template <class T>
std::function<void(QWidget*)> on(const QString& path, std::function<void(T*)> act) {
  return [path, act](QWidget* window) {
    if (T* o = qobject_cast<T*>(find(window, path))) act(o);
  };
}

}  // namespace

std::vector<WindowAction> WindowActions(QWidget* window) {
  std::vector<WindowAction> out;
  for (QAction* a : window->findChildren<QAction*>()) {
    // A separator does nothing, and an action with a submenu only opens it; the submenu's own
    // commands are listed separately.
    if (a->isSeparator() || a->menu()) continue;
    const QString path = pathOf(window, a);
    out.push_back({QStringLiteral("command ") + path + QStringLiteral(" \"") + a->text() + u'"',
                   on<QAction>(path, [](QAction* x) {
                     // Checked when run and not when listed, because actions run before may have
                     // enabled or disabled it.
                     if (x->isEnabled()) x->trigger();
                   })});
  }
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    // The header's corner and the scroll bars' arrows are the list's own.
    if (qobject_cast<QAbstractItemView*>(b->parentWidget())) continue;
    const QString path = pathOf(window, b);
    out.push_back({QStringLiteral("button ") + path + QStringLiteral(" \"") + b->text() + u'"',
                   on<QAbstractButton>(path, [](QAbstractButton* x) {
                     if (x->isEnabled()) x->click();
                   })});
  }
  for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
    const QString path = pathOf(window, h);
    for (int s = 0; s < h->count(); ++s)
      out.push_back({QStringLiteral("header %1 section %2").arg(path).arg(s), on<QHeaderView>(path, [s](QHeaderView* x) {
                       // The sections were counted when listing; the header may have fewer by now.
                       if (s >= x->count()) return;
                       // A click where the operator sees the section; a section not shown still
                       // has its handler.
                       const int at = x->sectionViewportPosition(s);
                       // A real click needs a section whose left edge lies inside the viewport;
                       // otherwise the signal is emitted directly.
                       if (x->isVisible() && !x->isSectionHidden(s) && at >= 0 && at < x->viewport()->width())
                         QTest::mouseClick(x->viewport(), Qt::LeftButton, {},
                                           QPoint(at + x->sectionSize(s) / 2, x->height() / 2));
                       else
                         emit x->sectionClicked(s);
                     })});
  }
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
    // A header is an item view too and was dealt with above.
    if (qobject_cast<QHeaderView*>(v)) continue;
    const QString path = pathOf(window, v);
    out.push_back({QStringLiteral("double click on the first row of ") + path,
                   on<QAbstractItemView>(path, [](QAbstractItemView* x) {
                     if (!x->model() || x->model()->rowCount() == 0) return;
                     const QModelIndex first = x->model()->index(0, 0);
                     // Made current first, as a real double click would, for handlers that read
                     // the current row and not the index passed.
                     x->setCurrentIndex(first);
                     emit x->doubleClicked(first);
                   })});
  }
  for (int f = 1; f <= 12; ++f)
    out.push_back({QStringLiteral("key F%1").arg(f), [f](QWidget* w) {
                     // Keys go to the widget with the focus, as from the keyboard, but only when
                     // it belongs to this window.
                     QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == w
                                           ? QApplication::focusWidget()
                                           : w;
                     QTest::keyClick(target, Qt::Key(Qt::Key_F1 + f - 1));
                   }});
  for (QTimer* t : window->findChildren<QTimer*>()) {
    const QString path = pathOf(window, t);
    // QTimer::timeout is a private signal that other code cannot emit, so it is invoked by name.
    // The timer need not be running.
    out.push_back({QStringLiteral("timer ") + path,
                   on<QTimer>(path, [](QTimer* x) { QMetaObject::invokeMethod(x, "timeout", Qt::DirectConnection); })});
  }
  return out;
}

QString RunActionCatching(const WindowAction& action, QWidget* window) {
  TerminateNamesAction::Current() = action.name;
  // A window shown with exec() would wait for the operator: it is closed as soon as it shows.
  QTimer closer;
  closer.setInterval(0);
  // exec() runs its own event loop, in which this timer still fires, so hiding the dialog lets
  // exec() return. The window under test may be modal itself and is left alone.
  QObject::connect(&closer, &QTimer::timeout, [window] {
    QWidget* modal = QApplication::activeModalWidget();
    // Hidden, not rejected: some windows refuse to be left without saving.
    if (auto* d = qobject_cast<QDialog*>(modal); d && d != window && d->isVisible()) d->hide();
  });
  closer.start();
  QString escaped;
  QPointer<QWidget> alive = window;
  try {
    action.run(window);
    // Several turns, because posted work may post more. The closer is still running, so dialogs
    // opened here are hidden too.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  } catch (const std::exception& e) {
    escaped = QString::fromUtf8(e.what());
  } catch (...) {
    escaped = QStringLiteral("(an exception of an unknown type)");
  }
  closer.stop();
  // Otherwise a later abort would name an action that had already ended.
  TerminateNamesAction::Current().clear();
  return escaped;
}

namespace {
// Room for one saved handler, so only one TerminateNamesAction may be alive at a time.
std::terminate_handler g_previous = nullptr;
}

TerminateNamesAction::TerminateNamesAction() {
  // A terminate handler is a plain function and can capture nothing, which is why the name is
  // reached through a static.
  g_previous = std::set_terminate([] {
    std::fprintf(stderr, "std::terminate while running: %s\n", Current().toLocal8Bit().constData());
    // abort() need not flush streams, so the line is pushed out first.
    std::fflush(stderr);
    std::abort();
  });
}

TerminateNamesAction::~TerminateNamesAction() { std::set_terminate(g_previous); }

QString& TerminateNamesAction::Current() {
  static QString current;
  return current;
}

}  // namespace testenv

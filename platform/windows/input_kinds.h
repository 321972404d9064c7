#pragma once
// What kind of key an event is, and how far a wheel notch scrolls: small
// questions that the frame's, the dialogs' and the controls' widgets ask
// alike, inline here.

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <algorithm>

namespace pm {

inline bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

inline bool IsArrow(const QKeyEvent* e) {
  return e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_Left ||
         e->key() == Qt::Key_Right;
}

inline bool Unmodified(const QKeyEvent* e) { return !(e->modifiers() & ~Qt::KeypadModifier); }

// The line steps of one wheel notch: the desktop's setting, at least one.
inline int WheelLines() { return std::max(1, QApplication::wheelScrollLines()); }

}  // namespace pm

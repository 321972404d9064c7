#pragma once
// The classic look (PmUseClassicLook): the layer's windows drawn as on the
// 16-colour desktop the program was written for.
//
// It is a style, a palette and a font given to the whole application, and
// nothing else: no window, dialog or control of the layer is made or laid out
// differently, and what a window procedure draws into its own image (the
// client, the status line) is left alone. Every colour the style, the palette
// and the font can put on the screen is one of the sixteen of the colour
// table (colours/colour_table.h), with nothing blended: text is drawn without
// antialiasing, and every line and mark is filled as whole rectangles of
// pels, so that a scale factor multiplies pels and adds no colour.

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPalette>

class QStyle;

namespace pm {

// A new style of the classic look, owned by the caller (QApplication, when
// given to it). Its style hints of behaviour, what a click or a key does, are
// those of the style named behaviour (the desktop's own, such as "Fusion").
QStyle* NewClassicStyle(const QString& behaviour);

// The palette of dialogs, controls and the frame; the palette of menus and
// the menu bar (black on white, the highlighted item inverted).
QPalette ClassicPalette();
QPalette ClassicMenuPalette();

// A small proportional sans, drawn without antialiasing and fully hinted.
QFont ClassicFont();

// Gives the running application the classic style, palettes and font.
void ApplyClassicLook();

// Applies the classic look when PmUseClassicLook asked for it; called by
// WinInitialize once the application exists.
void ApplyChosenLook();

}  // namespace pm

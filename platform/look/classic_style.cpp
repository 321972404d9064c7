// The classic look: a style of the layer's own over Qt's plain "Windows"
// style, whose controls are already flat faces and bevels in palette
// colours. What that style draws in another manner than the 16-colour
// desktop (menus, push buttons, entry fields, scroll bars), or with colours it
// computes (the focus rectangle's inverted dots) or blends (round marks), is
// drawn here, as whole rectangles of pels in the colour table's colours.
//
// The system colours of each element:
//
//   element                  face               lines, text and marks
//   -----------------------  -----------------  ---------------------------------------------
//   dialog, message box,     CLR_PALEGRAY,      text CLR_BLACK; dialog border CLR_DARKGRAY
//   frame                    one flat colour
//   push button              CLR_PALEGRAY       outline CLR_BLACK, 2 pels for the default
//                                               button; light edge CLR_WHITE top and left;
//                                               shadow CLR_DARKGRAY, 2 pels, bottom and right;
//                                               pressed: the shadow top and left, 1 pel
//   check box, radio button  CLR_WHITE          box or circle, tick or dot CLR_BLACK
//   entry field, list box    CLR_WHITE          border CLR_BLACK, 1 pel; text CLR_BLACK;
//                                               selection inverted: CLR_BLACK, text CLR_WHITE
//   group box                CLR_PALEGRAY       frame CLR_DARKGRAY with CLR_WHITE inside it;
//                                               title CLR_BLACK on its top line
//   scroll bar               track CLR_PALEGRAY track edged CLR_BLACK along its length; arrow
//                            (CLR_DARKGRAY      buttons and slider as push buttons with a
//                            while paging)      1-pel shadow; arrows CLR_BLACK, CLR_DARKGRAY
//                                               when disabled
//   menu bar, menu           CLR_WHITE          text CLR_BLACK; highlighted item inverted:
//                                               CLR_BLACK, text CLR_WHITE; menu outline
//                                               CLR_BLACK; separator CLR_DARKGRAY over CLR_WHITE
//   disabled text            -                  CLR_DARKGRAY
//   focus                    -                  dotted CLR_BLACK, CLR_WHITE on a selection
//
// The font is DejaVu Sans at 9 points, drawn without antialiasing and with
// its own full hinting: its hints were made for black-and-white pels and keep
// stems one pel wide and letters apart at small sizes, where the sans
// Helvetica likes Debian ships (Nimbus Sans, FreeSans) break up unsmoothed.
// The system's fontconfig refuses bitmap fonts, so an outline font it must be.
//
// Behaviour (what a click or a key does) is not the look's: every style hint
// the look does not name is answered by the style the desktop would have
// used, so that the program acts the same in both looks.

#include "platform/look/classic_style.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>
#include <cmath>
#include <memory>

#include "platform/colours/colour_table.h"
#include "platform/pmgpi.h"
#include "platform/pmwin.h"

namespace pm {

namespace {

QColor Colour(LONG index) { return QColor::fromRgb(colours::Rgb(index)); }

// ---------------------------------------------------------------- Pels

void Fill(QPainter* p, int x, int y, int w, int h, const QColor& colour) {
  p->fillRect(QRect(x, y, w, h), colour);
}

// A rectangle's edge, width pels wide, inside it.
void Outline(QPainter* p, const QRect& r, const QColor& colour, int width = 1) {
  Fill(p, r.x(), r.y(), r.width(), width, colour);
  Fill(p, r.x(), r.bottom() - width + 1, r.width(), width, colour);
  Fill(p, r.x(), r.y() + width, width, r.height() - 2 * width, colour);
  Fill(p, r.right() - width + 1, r.y() + width, width, r.height() - 2 * width, colour);
}

// Every other pel of a rectangle's edge.
void Dots(QPainter* p, const QRect& r, const QColor& colour) {
  for (int x = r.left(); x <= r.right(); x += 2) {
    Fill(p, x, r.top(), 1, 1, colour);
    Fill(p, x, r.bottom(), 1, 1, colour);
  }
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    Fill(p, r.left(), y, 1, 1, colour);
    Fill(p, r.right(), y, 1, 1, colour);
  }
}

// A raised box: the outline, a light edge top and left, a shadow bottom and
// right, the face between. Pressed, only the shadow shows, top and left.
// Rounded leaves the outline's four corner pels to what lies behind.
void Bevel(QPainter* p, QRect r, bool pressed, int outline, int shadow, bool rounded) {
  const QColor black = Colour(CLR_BLACK), white = Colour(CLR_WHITE), dark = Colour(CLR_DARKGRAY);
  if (r.width() < 2 * outline + 2 || r.height() < 2 * outline + 2) return;
  for (int i = 0; i < outline; ++i) {
    const bool corners = rounded && i == 0;
    Fill(p, r.x() + corners, r.y(), r.width() - 2 * corners, 1, black);
    Fill(p, r.x() + corners, r.bottom(), r.width() - 2 * corners, 1, black);
    Fill(p, r.x(), r.y() + 1, 1, r.height() - 2, black);
    Fill(p, r.right(), r.y() + 1, 1, r.height() - 2, black);
    r.adjust(1, 1, -1, -1);
  }
  p->fillRect(r, Colour(CLR_PALEGRAY));
  if (pressed) {
    Fill(p, r.x(), r.y(), r.width(), 1, dark);
    Fill(p, r.x(), r.y() + 1, 1, r.height() - 1, dark);
    return;
  }
  Fill(p, r.x(), r.y(), r.width() - shadow, 1, white);
  Fill(p, r.x(), r.y() + 1, 1, r.height() - 1 - shadow, white);
  Fill(p, r.x() + 1, r.bottom() - shadow + 1, r.width() - 1, shadow, dark);
  Fill(p, r.right() - shadow + 1, r.y() + 1, shadow, r.height() - 1 - shadow, dark);
}

// A solid triangle pointing along arrow, centred in r, in rows of pels.
void Arrow(QPainter* p, const QRect& r, QStyle::PrimitiveElement arrow, const QColor& colour) {
  const bool vertical = arrow == QStyle::PE_IndicatorArrowUp || arrow == QStyle::PE_IndicatorArrowDown;
  const int across = vertical ? r.width() : r.height();
  const int along = vertical ? r.height() : r.width();
  const int depth = std::max(1, std::min({(across + 2) / 3, (across + 1) / 2, along / 2}));
  const int base = 2 * depth - 1;
  const int start = (along - depth) / 2, side = (across - base) / 2;
  const bool pointsBack = arrow == QStyle::PE_IndicatorArrowUp || arrow == QStyle::PE_IndicatorArrowLeft;
  for (int i = 0; i < depth; ++i) {
    const int row = start + (pointsBack ? i : depth - 1 - i);  // i = 0 is the tip
    const int from = side + depth - 1 - i, length = 2 * i + 1;
    if (vertical) Fill(p, r.x() + from, r.y() + row, length, 1, colour);
    else Fill(p, r.x() + row, r.y() + from, 1, length, colour);
  }
}

// A tick seven pels wide and three high in each column, its lowest point at
// the third column, with its top left at (x, y).
void Tick(QPainter* p, int x, int y, const QColor& colour) {
  for (int i = 0; i < 7; ++i) Fill(p, x + i, y + (i <= 2 ? 2 + i : 6 - i), 1, 3, colour);
}

// A disc of the given diameter in rows of pels, its top left at (x, y).
void Disc(QPainter* p, int x, int y, int diameter, const QColor& colour) {
  const double radius = diameter / 2.0;
  for (int row = 0; row < diameter; ++row) {
    const double dy = row + 0.5 - radius;
    const int half = int(std::lround(std::sqrt(std::max(0.0, radius * radius - dy * dy))));
    const int from = int(std::lround(radius)) - half;
    Fill(p, x + from, y + row, 2 * half, 1, colour);
  }
}

// ---------------------------------------------------------------- The style

class ClassicStyle : public QProxyStyle {
 public:
  explicit ClassicStyle(QStyle* behaviour)
      : QProxyStyle(QStyleFactory::create("Windows")), behaviour_(behaviour) {}

  QPalette standardPalette() const override { return ClassicPalette(); }

  int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* widget) const override {
    switch (metric) {
      case PM_DefaultFrameWidth:
      case PM_MenuPanelWidth: return 1;
      case PM_ButtonDefaultIndicator:
      case PM_MenuBarPanelWidth: return 0;
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: return 13;
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight: return 12;
      default: return QProxyStyle::pixelMetric(metric, opt, widget);
    }
  }

  int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    switch (hint) {
      case SH_EtchDisabledText:
      case SH_DitherDisabledText: return 0;
      case SH_UnderlineShortcut: return 1;
      default:
        return behaviour_ ? behaviour_->styleHint(hint, opt, widget, ret)
                          : QProxyStyle::styleHint(hint, opt, widget, ret);
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* opt, QPainter* p,
                     const QWidget* widget) const override {
    const QColor black = Colour(CLR_BLACK), white = Colour(CLR_WHITE);
    switch (element) {
      case PE_FrameFocusRect: {
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(opt);
        const bool onBlack = focus && focus->backgroundColor == black;
        Dots(p, opt->rect, onBlack || (opt->state & State_Selected) ? white : black);
        return;
      }
      case PE_PanelButtonCommand:
      case PE_PanelButtonBevel:
        Bevel(p, opt->rect, opt->state & (State_Sunken | State_On), 1, 2, true);
        return;
      case PE_FrameDefaultButton: return;
      case PE_IndicatorCheckBox: {
        const QRect& r = opt->rect;
        Outline(p, r, black);
        p->fillRect(r.adjusted(1, 1, -1, -1), opt->state & State_Sunken ? Colour(CLR_PALEGRAY) : white);
        if (opt->state & (State_On | State_NoChange))
          Tick(p, r.x() + (r.width() - 7) / 2, r.y() + (r.height() - 7) / 2 - 1,
               opt->state & State_NoChange ? Colour(CLR_DARKGRAY) : opt->palette.color(QPalette::Text));
        return;
      }
      case PE_IndicatorRadioButton: {
        const QRect& r = opt->rect;
        const int d = std::min(r.width(), r.height());
        Disc(p, r.x(), r.y(), d, black);
        Disc(p, r.x() + 1, r.y() + 1, d - 2, opt->state & State_Sunken ? Colour(CLR_PALEGRAY) : white);
        const int dot = d / 2;
        if (opt->state & State_On)
          Disc(p, r.x() + (d - dot) / 2, r.y() + (d - dot) / 2, dot, opt->palette.color(QPalette::Text));
        return;
      }
      case PE_IndicatorMenuCheckMark: {
        const QRect& r = opt->rect;
        Tick(p, r.x() + (r.width() - 7) / 2, r.y() + (r.height() - 7) / 2 - 1,
             opt->palette.color(opt->state & State_Selected ? QPalette::HighlightedText : QPalette::Text));
        return;
      }
      case PE_PanelLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt);
        p->fillRect(opt->rect, opt->palette.brush(QPalette::Base));
        if (frame && frame->lineWidth > 0) Outline(p, opt->rect, black);
        return;
      }
      case PE_FrameLineEdit:
      case PE_Frame:
      case PE_FrameMenu: Outline(p, opt->rect, black); return;
      case PE_PanelMenuBar: return;
      case PE_IndicatorArrowUp:
      case PE_IndicatorArrowDown:
      case PE_IndicatorArrowLeft:
      case PE_IndicatorArrowRight:
        Arrow(p, opt->rect, element, opt->palette.color(QPalette::ButtonText));
        return;
      default: QProxyStyle::drawPrimitive(element, opt, p, widget);
    }
  }

  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                   const QWidget* widget) const override {
    switch (element) {
      case CE_PushButtonBevel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
          const bool isDefault = button->features & QStyleOptionButton::DefaultButton;
          Bevel(p, opt->rect, opt->state & (State_Sunken | State_On), isDefault ? 2 : 1, 2, true);
          return;
        }
        break;
      case CE_MenuBarItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
          const bool on = (opt->state & State_Selected) && (opt->state & State_Enabled);
          p->fillRect(opt->rect, opt->palette.brush(on ? QPalette::Highlight : QPalette::Window));
          int align = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
          if (!proxy()->styleHint(SH_UnderlineShortcut, opt, widget)) align |= Qt::TextHideMnemonic;
          proxy()->drawItemText(p, opt->rect, align, opt->palette, opt->state & State_Enabled, item->text,
                                on ? QPalette::HighlightedText : QPalette::ButtonText);
          return;
        }
        break;
      case CE_MenuBarEmptyArea: p->fillRect(opt->rect, opt->palette.brush(QPalette::Window)); return;
      case CE_ScrollBarAddLine:
      case CE_ScrollBarSubLine: {
        const bool add = element == CE_ScrollBarAddLine;
        const bool horizontal = opt->state & State_Horizontal;
        const PrimitiveElement arrow = horizontal ? (add ? PE_IndicatorArrowRight : PE_IndicatorArrowLeft)
                                                  : (add ? PE_IndicatorArrowDown : PE_IndicatorArrowUp);
        const bool pressed = opt->state & State_Sunken;
        Bevel(p, opt->rect, pressed, 1, 1, false);
        const QRect face = opt->rect.adjusted(2, 2, -2, -2).translated(pressed, pressed);
        Arrow(p, face, arrow, opt->palette.color(QPalette::ButtonText));
        return;
      }
      case CE_ScrollBarAddPage:
      case CE_ScrollBarSubPage: {
        // The track between the buttons, edged in their outline's black so
        // that it shows on a face of its own colour.
        const QRect& r = opt->rect;
        p->fillRect(r, Colour(opt->state & State_Sunken ? CLR_DARKGRAY : CLR_PALEGRAY));
        if (opt->state & State_Horizontal) {
          Fill(p, r.x(), r.y(), r.width(), 1, Colour(CLR_BLACK));
          Fill(p, r.x(), r.bottom(), r.width(), 1, Colour(CLR_BLACK));
        } else {
          Fill(p, r.x(), r.y(), 1, r.height(), Colour(CLR_BLACK));
          Fill(p, r.right(), r.y(), 1, r.height(), Colour(CLR_BLACK));
        }
        return;
      }
      case CE_ScrollBarSlider:
        if (opt->state & State_Enabled) Bevel(p, opt->rect, false, 1, 1, false);
        else p->fillRect(opt->rect, Colour(CLR_PALEGRAY));
        return;
      default: break;
    }
    QProxyStyle::drawControl(element, opt, p, widget);
  }

 private:
  std::unique_ptr<QStyle> behaviour_;
};

// ---------------------------------------------------------------- Palettes

// Black text on a face of the colour given, white fields, the selection
// inverted; dark grey for what is disabled.
QPalette Palette(LONG face) {
  QPalette pal;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool on = group != QPalette::Disabled;
    const QColor written = Colour(on ? CLR_BLACK : CLR_DARKGRAY);
    pal.setColor(group, QPalette::Window, Colour(face));
    pal.setColor(group, QPalette::Button, Colour(face));
    pal.setColor(group, QPalette::Base, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::AlternateBase, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::ToolTipBase, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::WindowText, written);
    pal.setColor(group, QPalette::ButtonText, written);
    pal.setColor(group, QPalette::Text, written);
    pal.setColor(group, QPalette::ToolTipText, Colour(CLR_BLACK));
    pal.setColor(group, QPalette::PlaceholderText, Colour(CLR_DARKGRAY));
    pal.setColor(group, QPalette::BrightText, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::Light, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::Midlight, Colour(CLR_PALEGRAY));
    pal.setColor(group, QPalette::Mid, Colour(CLR_DARKGRAY));
    pal.setColor(group, QPalette::Dark, Colour(CLR_DARKGRAY));
    pal.setColor(group, QPalette::Shadow, Colour(CLR_BLACK));
    pal.setColor(group, QPalette::Highlight, Colour(on ? CLR_BLACK : CLR_DARKGRAY));
    pal.setColor(group, QPalette::HighlightedText, Colour(CLR_WHITE));
    pal.setColor(group, QPalette::Link, Colour(CLR_BLUE));
    pal.setColor(group, QPalette::LinkVisited, Colour(CLR_DARKPINK));
  }
  return pal;
}

}  // namespace

QStyle* NewClassicStyle(const QString& behaviour) {
  return new ClassicStyle(QStyleFactory::create(behaviour));
}

QPalette ClassicPalette() { return Palette(CLR_PALEGRAY); }

QPalette ClassicMenuPalette() { return Palette(CLR_WHITE); }

QFont ClassicFont() {
  QFont font(QStringLiteral("DejaVu Sans"), 9);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

void ApplyClassicLook() {
  QApplication::setStyle(NewClassicStyle(QApplication::style()->name()));
  QApplication::setPalette(ClassicPalette());
  QApplication::setPalette(ClassicMenuPalette(), "QMenu");
  QApplication::setPalette(ClassicMenuPalette(), "QMenuBar");
  QApplication::setFont(ClassicFont());
}

namespace {
bool classicLookChosen = false;
}  // namespace

void ApplyChosenLook() {
  if (classicLookChosen) ApplyClassicLook();
}

}  // namespace pm

void PmUseClassicLook() { pm::classicLookChosen = true; }

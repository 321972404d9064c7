#include "ui/dialogs/select_figure.h"

#include <string>

#include "figures/catalogue.h"
#include "figures/offset_text.h"
#include "resources/select_figure_dialog.h"
#include "ui/message_box.h"
#include "ui/number_text.h"

namespace {

// The 0-based index of the selected list item, or LIT_NONE.
USHORT SelectedItem(HWND dialog) {
  return SHORT1FROMMR(
      WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

// The catalogue entry of list item index, or null when the list and the
// catalogue disagree.
const CatalogueEntry* EntryOfItem(USHORT index) {
  if (index == LIT_NONE || index >= figureCatalogue.count) return nullptr;
  return &figureCatalogue.entries[index + 1];
}

void FillFigureList(HWND dialog) {
  for (int i = 1; i <= figureCatalogue.count; ++i) {
    const CatalogueEntry& entry = figureCatalogue.entries[i];
    std::string item(Text(entry.fileName));
    item += ' ';
    item += Text(entry.description);
    WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
  }
}

// Reads the first OFFSET_FIELD_CHARS characters of an offset field into value.
bool ReadOffsetField(HWND dialog, USHORT item, std::uint16_t& value) {
  char text[OFFSET_FIELD_CHARS + 1] = {};
  WinQueryDlgItemText(dialog, item, sizeof text, text);
  return ParseOffsetText(text, value);
}

FigureChoice* ChoiceOf(HWND dialog) {
  return static_cast<FigureChoice*>(WinQueryWindowPtr(dialog, QWL_USER));
}

MRESULT ControlNotified(HWND dialog, USHORT id, USHORT code, MPARAM mp1, MPARAM mp2) {
  FigureChoice* choice = ChoiceOf(dialog);
  if (choice == nullptr) return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
  switch (id) {
    case IDC_FIGURE_LIST:
      if (code == LN_SELECT) ShowFigureDefaults(dialog, *choice);
      if (code == LN_ENTER) AcceptFigureChoice(dialog, *choice);
      return 0;
    case IDC_ROTATE_0:
    case IDC_ROTATE_90:
    case IDC_ROTATE_180:
    case IDC_ROTATE_270: choice->rotation = static_cast<std::uint8_t>(id - IDC_ROTATE_0); return 0;
    case IDC_MIRROR_HORIZ:
      // Toggled on every click rather than read from the box: both start
      // cleared, so the flag follows the check mark.
      if (code == BN_CLICKED) choice->mirrorHoriz = 1 - choice->mirrorHoriz;
      return 0;
    case IDC_MIRROR_VERT:
      if (code == BN_CLICKED) choice->mirrorVert = 1 - choice->mirrorVert;
      return 0;
    default: return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
  }
}

}  // namespace

void ShowFigureDefaults(HWND dialog, FigureChoice& choice) {
  const CatalogueEntry* entry = EntryOfItem(SelectedItem(dialog));
  if (entry == nullptr) return;
  SetItemNumber(dialog, IDC_OFFSET_X, entry->defaultX);
  choice.offsetX = entry->defaultX;
  SetItemNumber(dialog, IDC_OFFSET_Y, entry->defaultY);
  choice.offsetY = entry->defaultY;
}

void AcceptFigureChoice(HWND dialog, FigureChoice& choice) {
  const USHORT index = SelectedItem(dialog);
  if (index == LIT_NONE) return;
  WinSendDlgItemMsg(dialog, IDC_FIGURE_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(index, ITEM_TEXT_SIZE),
                    MPFROMP(choice.itemText));
  // Both fields are read, so that a good one is stored even when the other is not.
  const bool okX = ReadOffsetField(dialog, IDC_OFFSET_X, choice.offsetX);
  const bool okY = ReadOffsetField(dialog, IDC_OFFSET_Y, choice.offsetY);
  if (okX && okY) {
    WinDismissDlg(dialog, 1);
  } else {
    ShowMessageBox(dialog, "", "Error in Numerical Format.");
  }
}

MRESULT SelectFigureDlgProc(HWND dialog, USHORT msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
      FillFigureList(dialog);
      return 0;
    case WM_CONTROL: return ControlNotified(dialog, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp1, mp2);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          if (FigureChoice* choice = ChoiceOf(dialog)) AcceptFigureChoice(dialog, *choice);
          break;
        case DID_CANCEL: WinDismissDlg(dialog, 0); break;
        default: break;
      }
      return 0;
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}

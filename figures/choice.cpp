/*
 * Carries a dialog choice through to the world. The item's first word names the file, whose cells
 * are loaded into a temporary figure, given an origin, turned and mirrored there. Only the final
 * placement touches the world, so an earlier failure just returns its result.
 */
#include "figures/choice.h"

#include <memory>

#include "engine/world.h"
#include "figures/transforms.h"
#include "figures/wait_pointer.h"

FigureResult PlaceFigureFile(const std::string& name, const FigureChoice& choice, bool clear) {
  auto figure = std::make_unique<Figure>();
  FigureResult result = LoadFigure(name, *figure);
  if (result != FigureResult::Done) return result;
  return PlaceLoadedFigure(*figure, choice, clear);
}

FigureResult PlaceLoadedFigure(Figure& figure, const FigureChoice& choice, bool clear) {
  return PlaceLoadedFigure(programEngine, figure, choice, clear);
}

FigureResult PlaceLoadedFigure(const Engine& engine, Figure& figure, const FigureChoice& choice, bool clear) {
  // Each axis falls back alone: offsets 0 and 100 give origin (255, 100).
  figure.originX = choice.offsetX != 0 ? choice.offsetX : DEFAULT_ORIGIN_X;
  figure.originY = choice.offsetY != 0 ? choice.offsetY : DEFAULT_ORIGIN_Y;
  // Turning must precede mirroring: after one quarter turn, a horizontal mirror equals a vertical
  // one made before it.
  RotateFigure(figure, choice.rotation);
  if (choice.mirrorHoriz != 0) MirrorFigure(figure, MirrorDirection::Horizontal);
  if (choice.mirrorVert != 0) MirrorFigure(figure, MirrorDirection::Vertical);
  if (!PlaceFigure(engine, figure, clear)) return FigureResult::WorldFull;
  return FigureResult::Done;
}

FigureResult ApplyFigureChoice(const FigureChoice& choice, bool clear) {
  std::uintptr_t previous = ShowWaitPointer();
  FigureResult result = PlaceFigureFile(FirstWord(choice.itemText), choice, clear);
  RestorePointer(previous);
  return result;
}

std::string FirstWord(const char* text) {
  std::string word;
  if (text == nullptr) return word;
  // The word's length doubles as the read index, so the size test comes first and stops index 255
  // from being read.
  while (word.size() < static_cast<std::size_t>(ITEM_TEXT_SIZE) && text[word.size()] != '\0' &&
         text[word.size()] != ' ') {
    word += text[word.size()];
  }
  return word;
}

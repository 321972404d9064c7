// What a dialog of the same make as Select Figure costs when it is built on
// the toolkit directly, with none of the program's layer between: a main
// window named "QUILBY" with a menu bar, and one dialog made once and kept,
// shown by Ctrl+I and hidden by Esc, as the program keeps its own. The dialog
// holds what Select Figure holds: the figure files of the current folder in a
// list, four rotations, two mirrorings, two offsets, OK and Cancel. Like the
// program's, it is a transient window of the main window and not modal in the
// toolkit's sense. Its list shows no scroll bars: Qt 6.4 fills a tall
// scroll bar of the desktop style on its thread pool, which the program's
// layer avoids (platform/look/band_painter.cpp), so that without them the
// floor is the toolkit's cost with no pool at all.
//
// It is the floor for bench/dialog_cost.sh, which drives it the same way:
//
//   bench/dialog_cost.sh build/release/bench/dialog_floor 20
//
// This is the one program outside platform/ that uses Qt itself: measuring
// the toolkit without the layer is its purpose.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QGroupBox* Choices(const char* title, std::initializer_list<const char*> labels, bool exclusive) {
  auto* box = new QGroupBox(QString::fromLatin1(title));
  auto* column = new QVBoxLayout(box);
  for (const char* label : labels) {
    QWidget* choice = exclusive ? static_cast<QWidget*>(new QRadioButton(QString::fromLatin1(label)))
                                : new QCheckBox(QString::fromLatin1(label));
    column->addWidget(choice);
  }
  if (exclusive) box->findChild<QRadioButton*>()->setChecked(true);
  return box;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("QUILBY"));
  frame.menuBar()->addMenu(QStringLiteral("&File"));
  frame.menuBar()->addMenu(QStringLiteral("&LiFe"));
  frame.setCentralWidget(new QWidget);
  frame.statusBar()->showMessage(QStringLiteral("Generation 0"));
  frame.resize(560, 520);

  QDialog dialog(&frame);
  dialog.setWindowTitle(QStringLiteral("Select Figure"));
  auto* grid = new QGridLayout(&dialog);
  auto* list = new QListWidget;
  list->addItems(QDir::current().entryList({QStringLiteral("*.lif")}, QDir::Files, QDir::Name));
  list->setCurrentRow(0);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->addWidget(new QLabel(QStringLiteral("Figure")), 0, 0);
  grid->addWidget(list, 1, 0, 4, 1);
  grid->addWidget(Choices("Rotation", {"0", "90", "180", "270"}, true), 1, 1);
  grid->addWidget(Choices("Mirror", {"X", "Y"}, false), 2, 1);
  auto* offsets = new QGroupBox(QStringLiteral("Offset"));
  auto* offsetRows = new QGridLayout(offsets);
  offsetRows->addWidget(new QLabel(QStringLiteral("X")), 0, 0);
  offsetRows->addWidget(new QLineEdit(QStringLiteral("0")), 0, 1);
  offsetRows->addWidget(new QLabel(QStringLiteral("Y")), 1, 0);
  offsetRows->addWidget(new QLineEdit(QStringLiteral("0")), 1, 1);
  grid->addWidget(offsets, 3, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  grid->addWidget(ok, 5, 0);
  grid->addWidget(new QPushButton(QStringLiteral("Cancel")), 5, 1);

  QShortcut open(QKeySequence(QStringLiteral("Ctrl+I")), &frame);
  QObject::connect(&open, &QShortcut::activated, [&dialog, list] {
    dialog.show();
    dialog.activateWindow();
    list->setFocus();
  });
  QShortcut close(QKeySequence(Qt::Key_Escape), &dialog);
  QObject::connect(&close, &QShortcut::activated, &dialog, &QDialog::hide);
  QShortcut quit(QKeySequence(QStringLiteral("Ctrl+Q")), &frame);
  QObject::connect(&quit, &QShortcut::activated, &app, &QApplication::quit);

  frame.show();
  return app.exec();
}

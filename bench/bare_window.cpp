// The yardstick of the start-up benchmark: the least a Qt desktop program
// does before its main window is on screen.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(900, 620);
  window.show();
  return QApplication::exec();
}

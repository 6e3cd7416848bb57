#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_test_support.h"

// Runs every registered test class; the exit code counts the failed ones.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Flights opened by the tests go to a logbook of their own, never the
  // user's.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  int failed = 0;
  for (const auto& [name, factory] : kavro::test::AppTestRegistry()) {
    std::unique_ptr<QObject> test = factory();
    char* arguments[] = {argv[0]};
    if (QTest::qExec(test.get(), 1, arguments) != 0)
      ++failed;
  }
  return failed;
}

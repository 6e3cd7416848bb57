#include <QApplication>
#include <QTest>

#include "app/app_test_support.h"

// Runs every registered test class; the exit code counts the failed ones.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int failed = 0;
  for (const auto& [name, factory] : kavro::test::AppTestRegistry()) {
    std::unique_ptr<QObject> test = factory();
    char* arguments[] = {argv[0]};
    if (QTest::qExec(test.get(), 1, arguments) != 0)
      ++failed;
  }
  return failed;
}

#include <string_view>
#include <vector>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_test_support.h"

// Runs every registered test class; the exit code counts the failed ones.
// `app_tests CLASS [qtest options]` runs one class, e.g. `app_tests
// KavroChartTest -v1` or `app_tests KavroChartTest SomeSlot`.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool oneClass = argc > 1 && argv[1][0] != '-';
  std::vector<char*> arguments{argv[0]};
  for (int i = oneClass ? 2 : 1; i < argc; ++i)
    arguments.push_back(argv[i]);
  // Flights opened by the tests go to a logbook of their own, never the
  // user's.
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  int failed = 0;
  for (const auto& [name, factory] : kavro::test::AppTestRegistry()) {
    if (oneClass && std::string_view(name) != argv[1])
      continue;
    std::unique_ptr<QObject> test = factory();
    if (QTest::qExec(test.get(), static_cast<int>(arguments.size()), arguments.data()) != 0)
      ++failed;
  }
  return failed;
}

/*
 * Runs the report from the command line without opening a window. AsksForReport looks for
 * "--report" in the raw arguments. RunReportCommand parses the arguments into a flight request and
 * an output path, loads the flight with the saved on-pad setting and units, and writes the PDF.
 * Every problem goes to stderr after "DataAnalyzer: ". The return value is the exit code: 0 when
 * the report was written, 1 when writing failed, and 2 for bad arguments or a flight that would
 * not load.
 */
#include "app/report_command.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "analysis/flight_estimate.h"
#include "app/app_settings.h"
#include "app/flight_report.h"
#include "core/flight_file_source.h"
#include "core/flight_formats.h"

namespace kavro {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// The format names joined by the separator: "auto|kdf|...".
std::string JoinedFormatNames(std::string_view separator) {
  std::string joined;
  // The separator goes before every name after the first, so two names a and b give "a|b".
  for (std::string_view name : FlightFormatNames())
    joined.append(joined.empty() ? "" : separator).append(name);
  return joined;
}

std::string Usage() {
  return "usage: DataAnalyzer --report FLIGHT -o OUT.pdf [--format " + JoinedFormatNames("|") +
         "] [--cal FILE.cal]";
}

struct ReportRequest {
  FlightFileRequest flight;
  std::string output;
};

int Fail(const std::string& message, int code) {
  std::fprintf(stderr, "DataAnalyzer: %s\n", message.c_str());
  // Usage follows only usage errors. Load failures also pass kBadUsage, so they print it too.
  if (code == kBadUsage)
    std::fprintf(stderr, "%s\n", Usage().c_str());
  return code;
}

// Arguments are turned into the local file-name encoding, so paths reach the loader as the file
// system's bytes.
std::string Local(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

// The request, or the message that says what is wrong with the arguments.
std::optional<ReportRequest> Parse(const QStringList& arguments, std::string& problem) {
  ReportRequest request;
  bool haveFlight = false;
  // Starts at 1 to skip the program name. Each option takes the next word as its value, and a
  // repeated option overwrites the earlier value.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& word = arguments.at(i);
    std::string* value = nullptr;
    if (word == QLatin1String("--report")) {
      value = &request.flight.path;
      haveFlight = true;
    } else if (word == QLatin1String("-o") || word == QLatin1String("--output")) {
      value = &request.output;
    } else if (word == QLatin1String("--format")) {
      value = &request.flight.format;
    } else if (word == QLatin1String("--cal")) {
      value = &request.flight.cal;
    } else {
      problem = "unexpected argument " + Local(word);
      return std::nullopt;
    }
    // An option given as the last word has no value and is refused.
    if (i + 1 >= arguments.size()) {
      problem = Local(word) + " needs a value";
      return std::nullopt;
    }
    *value = Local(arguments.at(++i));
  }
  // The flag alone is not enough: an empty path after "--report" is refused as well.
  if (!haveFlight || request.flight.path.empty()) {
    problem = "--report needs a flight file";
    return std::nullopt;
  }
  if (request.output.empty()) {
    problem = "-o OUT.pdf is required";
    return std::nullopt;
  }
  // The format name is checked here, before any file is read.
  if (!FlightFormatFromName(request.flight.format)) {
    problem = "--format must be one of " + JoinedFormatNames(", ");
    return std::nullopt;
  }
  return request;
}

} // namespace

bool AsksForReport(int argc, char* argv[]) {
  // Matches the exact word anywhere after the program name, with no parsing of the other
  // arguments.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--report") == 0)
      return true;
  return false;
}

int RunReportCommand(const QStringList& arguments) {
  std::string problem;
  const std::optional<ReportRequest> request = Parse(arguments, problem);
  if (!request)
    return Fail(problem, kBadUsage);
  // The on-pad reading and the units are the program's settings, as the
  // window's report of the same file takes them.
  const AppSettings settings = ReadSettings(DefaultSettingsLocation());
  RocketDB db;
  db.OnPadIsZeroG = settings.OnPadIsZeroG ? 1 : 0;
  std::vector<std::string> remarks;
  const Status loaded = LoadFlightFile(request->flight, db, remarks);
  // Remarks are printed before the load status is checked, so they appear even when the load
  // fails.
  for (const std::string& remark : remarks)
    std::fprintf(stderr, "%s\n", remark.c_str());
  if (!loaded.ok())
    return Fail(loaded.error, kBadUsage);
  // The report names the flight by its base file name, decoded back from the local encoding.
  const QString fileName = QFileInfo(QFile::decodeName(request->flight.path.c_str())).fileName();
  // With no window, the estimate is worked out here from the loaded record.
  const Status written = WriteFlightReport(db, EstimateFlight(db), fileName, request->output,
                                           QLocale(), UnitsFor(settings.MetricUnits));
  if (!written.ok())
    return Fail(written.error, kFailed);
  return kSuccess;
}

} // namespace kavro

/*
 * Parses a simulator's exported CSV text into a SimulationRun. ParseSimulationCsv strips a UTF-8
 * mark and hands each line, numbered from 1, to a Reader. The Reader treats comments as events, as
 * a point-count note, or as candidates for the header. The first non-comment line is the header
 * unless its first field is a number. In that case the header is the last earlier comment that
 * names a time column. Data lines go into the run's series by the columns ChooseSimulationColumns
 * picked. Finish needs at least two lines, shifts altitude to start at 0 and names the source.
 */
#include "analysis/simulation_import.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "analysis/simulation_columns.h"
#include "core/file_io.h"

namespace kavro {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kEventStart = "Event ";
constexpr std::string_view kEventAt = " occurred at t=";
constexpr std::string_view kEventEnd = " seconds";
constexpr std::string_view kPointsWritten = " data points written for ";
// The notes a simulator puts after a simulation's name.
constexpr std::string_view kStatusNotes[] = {" (Up to date)", " (Out of date)",
                                             " (Data loaded from a file)", " (Imported data)",
                                             " (Not simulated yet)"};

// Dropping a trailing '\r' lets CRLF files read like LF files.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The text after a comment's starter, or none for a line that is not one.
std::optional<std::string_view> CommentBody(std::string_view line) {
  line = Trimmed(line);
  // For example, "# Time (s),Altitude (m)" gives "Time (s),Altitude (m)".
  for (std::string_view starter : {"//", "#", "%", ";"})
    if (line.starts_with(starter))
      return Trimmed(line.substr(starter.size()));
  return std::nullopt;
}

enum class Cell { Number, Empty, Bad };

// A number as the simulators write it ("1.5", "-2.3e-4", "NaN"), or an
// empty cell. A decimal comma reads as a point where commas do not separate.
Cell ReadCell(std::string_view field, bool decimalComma, double& value) {
  // A quoted cell loses its quotes, so "\"1.5\"" reads 1.5. An empty cell gives NaN and Empty
  // rather than Bad.
  field = Trimmed(field);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = Trimmed(field.substr(1, field.size() - 2));
  if (field.empty()) {
    value = NAN;
    return Cell::Empty;
  }
  // std::from_chars rejects a leading '+', so it is dropped first.
  if (field.front() == '+')
    field.remove_prefix(1);
  char buffer[64];
  // The comma is replaced only when the field has no point and fits the 64-byte buffer. "1,5"
  // reads 1.5, while "1,234.5" stays as it is and reads Bad.
  if (decimalComma && field.find(',') != std::string_view::npos &&
      field.find('.') == std::string_view::npos && field.size() < sizeof buffer) {
    std::copy(field.begin(), field.end(), buffer);
    std::replace(buffer, buffer + field.size(), ',', '.');
    field = std::string_view(buffer, field.size());
  }
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be used: "12abc" is Bad, not 12.
  return error == std::errc() && end == field.data() + field.size() ? Cell::Number : Cell::Bad;
}

// Ties keep the earlier candidate, and a header with none of the three gives ','. For example,
// "Time;Altitude,m" has one of each and stays ','.
char ChooseSeparator(std::string_view header) {
  char best = ',';
  size_t most = 0;
  for (char separator : {',', ';', '\t'}) {
    const auto count = static_cast<size_t>(std::count(header.begin(), header.end(), separator));
    if (count > most) {
      most = count;
      best = separator;
    }
  }
  return best;
}

// There is always at least one field: "a,,b" gives three with an empty middle, and "a," gives "a"
// and "".
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      return fields;
    start = end + 1;
  }
}

// The events a simulator writes: "Event APOGEE occurred at t=12.3 seconds".
enum class EventLine { NotOne, Read, Bad };
// "Event APOGEE occurred at t=12.3 seconds" gives APOGEE at 12.3. A line that starts like an event
// but has an empty name or a non-finite time is Bad, which fails the parse.
EventLine ReadEvent(std::string_view body, SimulationEvent& event) {
  if (!body.starts_with(kEventStart) || body.find(kEventAt) == std::string_view::npos)
    return EventLine::NotOne;
  const size_t at = body.find(kEventAt);
  event.name = std::string(Trimmed(body.substr(kEventStart.size(), at - kEventStart.size())));
  std::string_view time = body.substr(at + kEventAt.size());
  if (time.ends_with(kEventEnd))
    time.remove_suffix(kEventEnd.size());
  double seconds = 0;
  if (event.name.empty() || ReadCell(time, false, seconds) != Cell::Number ||
      !std::isfinite(seconds))
    return EventLine::Bad;
  event.time = seconds;
  return EventLine::Read;
}

// "Simulation 1 (Up to date)" becomes "Simulation 1".
std::string WithoutStatusNote(std::string_view title) {
  for (std::string_view note : kStatusNotes)
    if (title.ends_with(note))
      title.remove_suffix(note.size());
  return std::string(title);
}

class Reader {
public:
  explicit Reader(SimulationRun& out) : out_(out) {}

  Status Line(std::string_view line, size_t number) {
    if (Trimmed(line).empty())
      return Status::Ok();
    if (const auto body = CommentBody(line))
      return Comment(*body, number);
    if (headings_.empty()) {
      // A first field that is not a number marks this line as the header. Otherwise the header
      // must come from the comments, and this line is then read as data.
      const std::string_view first = Split(Trimmed(line), ChooseSeparator(line)).front();
      double value = 0;
      if (ReadCell(first, false, value) != Cell::Number)
        return Header(line, number);
      Status header = HeaderFromComments();
      if (!header.ok())
        return header;
    }
    return Data(line, number);
  }

  Status Finish() {
    // A file with no data lines still looks for a header in its comments, so the header error
    // comes before the line-count error.
    if (headings_.empty()) {
      Status header = HeaderFromComments();
      if (!header.ok())
        return header;
    }
    if (out_.time.size() < 2)
      return Status::Fail(fmt::format("the file holds {} lines of data; a flight needs at least 2",
                                      out_.time.size()));
    // Altitude becomes relative to the first line: a first value of 120 m makes 500 m read 380 m.
    const double start = out_.altitude.front();
    for (double& altitude : out_.altitude)
      altitude -= start;
    out_.source = openRocket_ ? "OpenRocket" : "CSV";
    return Status::Ok();
  }

private:
  Status Comment(std::string_view body, size_t number) {
    SimulationEvent event;
    switch (ReadEvent(body, event)) {
    case EventLine::Read:
      // An event line, or the point-count note below, marks the file as OpenRocket's.
      openRocket_ = true;
      out_.events.push_back(std::move(event));
      return Status::Ok();
    case EventLine::Bad:
      return Status::Fail(fmt::format("line {}: an event line without a time in seconds", number));
    case EventLine::NotOne:
      break;
    }
    if (body.find(kPointsWritten) != std::string_view::npos) {
      openRocket_ = true;
      return Status::Ok();
    }
    // Comments are kept only until a header is found. They are views into the parsed text, so that
    // text must outlive the Reader.
    if (headings_.empty() && !body.empty())
      comments_.push_back({body, number});
    return Status::Ok();
  }

  // The last comment before the data that names a time column: a
  // simulator writes its header as a comment.
  Status HeaderFromComments() {
    // Comments are searched from the last to the first.
    for (auto comment = comments_.rbegin(); comment != comments_.rend(); ++comment) {
      const char separator = ChooseSeparator(comment->text);
      std::vector<std::string> headings;
      for (std::string_view field : Split(comment->text, separator))
        headings.emplace_back(field);
      // A comment whose fields include a time column is taken as the header.
      if (ChooseSimulationColumns(headings).Find(SimulationQuantity::Time))
        return Header(comment->text, comment->number);
    }
    return Status::Fail("no header line names the columns; the first line, or a comment line "
                        "before the data, must read like \"Time (s),Altitude (m)\"");
  }

  Status Header(std::string_view line, size_t number) {
    separator_ = ChooseSeparator(line);
    for (std::string_view field : Split(Trimmed(line), separator_))
      headings_.emplace_back(field);
    // Header fails when ChooseSimulationColumns reports an error or finds no time or altitude
    // column.
    SimulationColumns chosen = ChooseSimulationColumns(headings_);
    if (!chosen.error.empty())
      return Status::Fail(fmt::format("line {}: {}", number, chosen.error));
    std::string missing;
    for (SimulationQuantity needed : {SimulationQuantity::Time, SimulationQuantity::Altitude})
      if (!chosen.Find(needed))
        missing += std::string(missing.empty() ? "" : " and ") + SimulationQuantityName(needed);
    if (!missing.empty())
      return Status::Fail(fmt::format("line {}: the header has no {} column; a simulation needs "
                                      "time and altitude",
                                      number, missing));
    columns_ = std::move(chosen.columns);
    // The first comment becomes the title unless it is the header line itself.
    if (!comments_.empty() && comments_.front().number != number)
      out_.title = WithoutStatusNote(comments_.front().text);
    return Status::Ok();
  }

  std::vector<double>* Target(SimulationQuantity quantity) {
    switch (quantity) {
    case SimulationQuantity::Time:
      return &out_.time;
    case SimulationQuantity::Altitude:
      return &out_.altitude;
    case SimulationQuantity::VerticalVelocity:
      return &out_.velocity;
    case SimulationQuantity::VerticalAcceleration:
      return &out_.acceleration;
    case SimulationQuantity::MachNumber:
      return &out_.mach;
    case SimulationQuantity::DragCoefficient:
      return &out_.dragCoefficient;
    // The reference area has no series; Data keeps it apart.
    case SimulationQuantity::ReferenceArea:
      return nullptr;
    }
    return nullptr;
  }

  Status Data(std::string_view line, size_t number) {
    std::vector<std::string_view> fields = Split(Trimmed(line), separator_);
    // A separator after the last field leaves an empty one.
    if (fields.size() == headings_.size() + 1 && Trimmed(fields.back()).empty())
      fields.pop_back();
    if (fields.size() != headings_.size())
      return Status::Fail(fmt::format("line {}: {} fields where the header names {}", number,
                                      fields.size(), headings_.size()));
    // A decimal comma is read only when commas do not separate the fields.
    const bool decimalComma = separator_ != ',';
    for (const SimulationColumn& column : columns_) {
      double value = 0;
      const std::string_view field = fields[column.index];
      const Cell cell = ReadCell(field, decimalComma, value);
      // Time and altitude must be finite. The other columns may be empty or NaN.
      const bool required = column.quantity == SimulationQuantity::Time ||
                            column.quantity == SimulationQuantity::Altitude;
      if (cell == Cell::Bad || (required && !std::isfinite(value)))
        return Status::Fail(fmt::format("line {}: the {} \"{}\" is not a number", number,
                                        SimulationQuantityName(column.quantity), Trimmed(field)));
      value *= column.factor;
      if (column.quantity == SimulationQuantity::ReferenceArea) {
        // The first positive finite reference area is kept; later ones are ignored.
        if (!out_.referenceAreaM2 && std::isfinite(value) && value > 0)
          out_.referenceAreaM2 = value;
        continue;
      }
      // Target is not null here, because the reference area has already continued. Each chosen
      // column adds one value per data line.
      Target(column.quantity)->push_back(value);
    }
    const size_t n = out_.time.size();
    // Times may repeat but never fall.
    if (n >= 2 && out_.time[n - 1] < out_.time[n - 2])
      return Status::Fail(fmt::format("line {}: the time goes back from {} s to {} s", number,
                                      out_.time[n - 2], out_.time[n - 1]));
    return Status::Ok();
  }

  struct CommentLine {
    std::string_view text;
    size_t number;
  };
  SimulationRun& out_;
  std::vector<CommentLine> comments_;
  std::vector<std::string> headings_;
  std::vector<SimulationColumn> columns_;
  char separator_ = ',';
  bool openRocket_ = false;
};

} // namespace

Status ParseSimulationCsv(std::string_view text, SimulationRun& out) {
  // Out is reset first, so a failed parse leaves it empty.
  out = SimulationRun{};
  if (text.starts_with(kUtf8Mark))
    text.remove_prefix(kUtf8Mark.size());
  SimulationRun read;
  Reader reader(read);
  size_t number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // A last line without a newline is still read, because find returns npos.
    Status line = reader.Line(text.substr(0, end), ++number);
    if (!line.ok())
      return line;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  Status finished = reader.Finish();
  // The run moves into out only when Finish succeeds.
  if (finished.ok())
    out = std::move(read);
  return finished;
}

Status ReadSimulationFile(const std::string& path, SimulationRun& out) {
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(path, bytes);
  if (!read.ok())
    return read;
  Status parsed = ParseSimulationCsv(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out);
  if (!parsed.ok())
    return Status::Fail(path + ": " + parsed.error);
  return Status::Ok();
}

} // namespace kavro

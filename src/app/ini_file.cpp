/*
 * Keeps an INI file as its list of lines plus the line ending it was read with, so writing it back
 * changes only the lines set. Load splits the text; Value and SetValue both find the section's
 * header with SectionLine and then the key below it with KeyLine; Text joins the lines again and
 * Save writes them in one atomic step. Names compare without case, and the first matching section
 * and key win.
 */
#include "app/ini_file.h"

#include <string_view>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/file_io.h"

namespace kavro {

namespace {

// Takes an already trimmed line; a line starting with ';' or '#' is a comment.
bool IsComment(const QString& trimmed) {
  return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<QString> HeaderName(const QString& line) {
  // A header starts with '[' and has a ']'; text after the ']' is ignored, so "[ Motor ] ;x" names
  // "Motor".
  const QString trimmed = line.trimmed();
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
  if (!trimmed.startsWith(QLatin1Char('[')) || close < 0)
    return std::nullopt;
  return trimmed.mid(1, close - 1).trimmed();
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::Load(const QString& path) {
  IniFile file;
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly))
    return file;
  const QString text = QString::fromUtf8(source.readAll());
  // A single CRLF anywhere makes the whole file be written back with CRLF endings.
  if (text.contains(QStringLiteral("\r\n")))
    file.lineEnd_ = QStringLiteral("\r\n");
  // The empty piece after a final newline is dropped, so Text does not add a blank line at each
  // save.
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty())
    lines.removeLast();
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    file.lines_.push_back(line);
  }
  return file;
}

// The first header that matches wins; a repeated section further down is never read or written.
int IniFile::SectionLine(const QString& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i]);
    if (name && SameName(*name, section))
      return static_cast<int>(i);
  }
  return -1;
}

int IniFile::KeyLine(int header, const QString& key) const {
  // Stops at the next header; "equals > 0" needs a name before '=', so a line like "=x" never
  // matches.
  for (size_t i = static_cast<size_t>(header) + 1; i < lines_.size(); ++i) {
    if (HeaderName(lines_[i]))
      break;
    const QString trimmed = lines_[i].trimmed();
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals > 0 && !IsComment(trimmed) && SameName(trimmed.left(equals).trimmed(), key))
      return static_cast<int>(i);
  }
  return -1;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
  const int header = SectionLine(section);
  const int line = header < 0 ? -1 : KeyLine(header, key);
  if (line < 0)
    return std::nullopt;
  const QString& text = lines_[static_cast<size_t>(line)];
  // Splits at the first '=', so "a=b=c" gives "b=c".
  QString value = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
  // A value may be quoted to keep its blanks.
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    value = value.mid(1, value.size() - 2);
  return value;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  // The value is written unquoted and the key in the caller's spelling, replacing the line's old
  // spelling.
  const QString entry = key + QLatin1Char('=') + value;
  const int header = SectionLine(section);
  if (header < 0) {
    // A new section is set off by one blank line unless the file is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !lines_.back().trimmed().isEmpty())
      lines_.emplace_back();
    lines_.push_back(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.push_back(entry);
    return;
  }
  const int existing = KeyLine(header, key);
  if (existing >= 0) {
    lines_[static_cast<size_t>(existing)] = entry;
    return;
  }
  // After the section's last line that is not blank.
  size_t end = static_cast<size_t>(header) + 1;
  while (end < lines_.size() && !HeaderName(lines_[end]))
    ++end;
  while (end > static_cast<size_t>(header) + 1 && lines_[end - 1].trimmed().isEmpty())
    --end;
  lines_.insert(lines_.begin() + static_cast<long>(end), entry);
}

QString IniFile::Text() const {
  QString text;
  for (const QString& line : lines_)
    text += line + lineEnd_;
  return text;
}

QString IniFile::Save(const QString& path) const {
  // The folder of a settings file in the user's configuration folder may
  // not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray bytes = Text().toUtf8();
  const Status written = WriteFileAtomically(
      path.toStdString(), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  // An empty string means the file was written.
  return written.ok() ? QString() : QString::fromStdString(written.error);
}

} // namespace kavro

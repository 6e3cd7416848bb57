#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace kavro {

// An INI file edited line by line, as a person edits one: comments, other
// sections and unknown keys stay as they are, a key written again keeps its
// place, and a new key goes at the end of its section in the order written.
// Section and key names match without regard to case.
class IniFile {
public:
  // A missing or unreadable file reads as an empty one.
  static IniFile Load(const QString& path);

  // The value after "=", without surrounding blanks; nullopt when the key
  // is not in the section.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  void SetValue(const QString& section, const QString& key, const QString& value);

  // Writes the file atomically; returns "" or why it could not be written.
  QString Save(const QString& path) const;
  QString Text() const;

private:
  // The line holding the section's header, or -1.
  int SectionLine(const QString& section) const;
  // The line holding the key within the section starting after header, or -1.
  int KeyLine(int header, const QString& key) const;

  std::vector<QString> lines_;
  QString lineEnd_ = QStringLiteral("\n");
};

} // namespace kavro

#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace kavro {

// "Dec 14 2009 13:05:42" from the compiler's build date and time.
QString BuildDateText(const char* date, const char* time);

// The About box: product, version, build date and where the settings live.
class TAboutBox : public QDialog {
  Q_OBJECT

public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Names the settings file when it is not the one beside the executable.
  void SetSettingsNote(const QString& note);
  QString BuiltOnText() const;

private:
  QLabel* builtOn_ = nullptr;
  QLabel* settingsNote_ = nullptr;
};

} // namespace kavro

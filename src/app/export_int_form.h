#pragma once

#include <array>
#include <optional>

#include <QDialog>

#include "core/csv_export.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kavro {

class FlightDocument;
class UserDialogs;

// The interpreted data export: which columns, in which units, with which
// delimiter and over which time window. Created once and kept, so the
// column and unit choices persist between showings.
class TExportIntForm : public QDialog {
  Q_OBJECT

public:
  TExportIntForm(FlightDocument& document, UserDialogs& dialogs, QWidget* parent = nullptr);

  const InterpretedExportOptions& Options() const { return options_; }

  std::array<QCheckBox*, InterpretedExportOptions::ColumnCount> CheckBoxes{};
  // RadioGroup1 to RadioGroup5 (units), then RadioGroup6 (delimiter).
  std::array<QButtonGroup*, 6> RadioGroups{};
  QLineEdit* Edit1 = nullptr; // "Start at time"
  QLineEdit* Edit2 = nullptr; // "End at time"
  QPushButton* Button1 = nullptr;

public slots:
  void Button1Click();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormShow();
  void Edit1Change(const QString& text);
  void Edit2Change(const QString& text);
  void RadioGroup6Click(int index);
  // The number in a time box; nullopt (after telling the user, unless the
  // text is only the start of a number) when it is not one.
  std::optional<float> ReadTime(const QString& text);

  FlightDocument& document_;
  UserDialogs& dialogs_;
  InterpretedExportOptions options_;
};

} // namespace kavro
